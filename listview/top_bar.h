#pragma once
// The top bar across the main window: eight picture buttons for the most used commands,
// the speed-search box with its history, and the three check boxes that choose which
// number of the selected contact is dialled. The search state is SpeedSearch's; the bar
// shows it and forwards what the user does.

#include <QWidget>
#include <array>
#include <functional>
#include <map>

#include "core/command_ids.h"
#include "listview/number_choice.h"

class QCheckBox;
class QComboBox;
class QKeyEvent;

namespace tv {
class App;
struct FileViewState;
}  // namespace tv

namespace listview {

class PictureButton;
class RecordList;
class SpeedSearch;

inline constexpr int kTopBarHeight = 55;

// Child ids of the bar: its buttons are cmd::TopBarAdd .. cmd::TopBarClipboardDial (also the
// commands they send), its box and check boxes ctl::TopBarSpeedBox .. ctl::TopBarExtBox.

// Notifications of TOPBARWNDPROC (those of the original's buttons and combo box).
inline constexpr int kClicked = 0;      // BN_CLICKED
inline constexpr int kOtherNotice = 1;  // any other button notification
inline constexpr int kSelEndOk = 9;     // CBN_SELENDOK: a search text was accepted

class TopBar : public QWidget {
    Q_OBJECT
  public:
    /// All references must outlive the bar.
    TopBar(tv::App& app, SpeedSearch& search, RecordList& list, QWidget* parent);

    /// The bar's command handling for its children: `id` 101-112, with the notification.
    /// Button commands act only on kClicked; after each the focus goes back to the list.
    void TOPBARWNDPROC(int id, int notification = kClicked);

    /// The command a button runs when it belongs to another subsystem (add, edit, search,
    /// note, manual dial, clipboard dial). A button without one stays greyed.
    void setAction(int id, std::function<void()> action);
    /// Whether button `id` has a command now (delete and dial always have).
    bool serves(int id) const;
    /// Enables or greys the buttons that change the file (add, delete).
    void setWritable(bool writable);

    /// Sends a command to the main window (dial 4016, number choice 111-113).
    std::function<void(int command, long lParam)> sendToMain;
    /// Repaints the status panel after the bar emptied the status text.
    std::function<void()> repaintStatus;
    /// Runs the list's type-ahead for one character typed in the box.
    std::function<void(QChar)> typeAhead;
    void setListWidget(QWidget* w) { listWidget_ = w; }

    /// Makes the number of choice command 111-113 the only one (in the contact file's view
    /// state, where dialling reads it) and shows it.
    void SetNumberChoice(int command);
    NumberChoice numberChoice() const;
    /// Ticks the check boxes as the contact file's view state says.
    void showNumberChoice();

    /// Copies the history into / out of a data file's view state and shows its number
    /// choice.
    void collectViewState(tv::FileViewState& s) const;
    void applyViewState(const tv::FileViewState& s);

    /// The box's edit field gets every key first: Tab moves the focus to the list, Enter
    /// accepts the text as a search (command 108, CBN_SELENDOK) and moves the focus to the
    /// list; both are consumed (true). Other keys go on to the edit field.
    bool COMBOSUBCLASSFUNC(const QKeyEvent& key);

    PictureButton* button(int id) const;
    QComboBox* speedBox() const { return box_; }
    QCheckBox* numberBox(int id) const;

  signals:
    /// setAction gave button `id` a command or took it away (the main window greys the
    /// menu entries that forward to a button without one).
    void actionChanged(int id, bool served);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void dial();
    void boxEdited(const QString& text);
    void searchAccepted(int selectedIndex);
    void showSearchState();
    void showCaptions();
    void updateButtonStates();
    void focusList();

    tv::App& app_;
    SpeedSearch& search_;
    RecordList& list_;
    QWidget* listWidget_ = nullptr;
    std::map<int, PictureButton*> buttons_;
    std::map<int, std::function<void()>> actions_;
    QComboBox* box_ = nullptr;
    std::array<QCheckBox*, 3> numberBoxes_{};
    bool writable_ = true;
    int acceptedIndex_ = -1;
};

}  // namespace listview

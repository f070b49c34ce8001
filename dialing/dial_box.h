#pragma once
// The dial box: the small captionless window in which one call runs. It shows what the
// DialSession says (party and number, progress, attempt, connect clock), offers Pick up,
// Save / Exit, Stop Timer and Notes, and holds the note typed for the call and the
// contact's own note (read only). It closes when the session ends the call.

#include <QPointer>
#include <QWidget>
#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace dialing {

class DialSession;

inline constexpr char kDialBoxTitle[] = "Telvora Dial";
inline constexpr int kCallNoteControl = 4;
inline constexpr int kAttachedNoteControl = 5;
inline constexpr int kCallNoteMax = 2048;
inline constexpr int kBoxWidth = 450;
inline constexpr int kCollapsedHeight = 208;
inline constexpr int kOpenHeight = 470;

class DialBox : public QWidget {
    Q_OBJECT
  public:
    /// A box for the call `session` has just started, owned by `mainWindow` (placed below
    /// its top-left corner). `session` must outlive the box.
    DialBox(DialSession& session, QWidget* mainWindow);

    /// The box's commands: 0 Pick up, 1 Save / Exit, 2 Stop Timer, 3 Notes. Buttons, keys
    /// and tests all come through here (the sequence ends a call through the session).
    void DIALBOXWNDPROC(int command);

    bool notesOpen() const { return notesOpen_; }
    QPushButton* button(int id) const;
    QPlainTextEdit* callNote() const { return callNote_; }
    QPlainTextEdit* attachedNote() const { return attachedNote_; }
    QLabel* statusLine() const { return status_; }
    QLabel* attemptLine() const { return attempt_; }
    QLabel* clock() const { return clock_; }
    QLabel* callerText() const { return caller_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void showState(int focus);
    void toggleNotes();
    void focusControl(int id);
    QWidget* control(int id) const;
    void moveFocus(int from, bool backwards);
    bool handleKey(int id, const class QKeyEvent& key);

    DialSession& session_;
    std::array<QPushButton*, 4> buttons_{};
    QLabel* status_ = nullptr;
    QLabel* attempt_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* caller_ = nullptr;
    QPlainTextEdit* callNote_ = nullptr;
    QPlainTextEdit* attachedNote_ = nullptr;
    bool notesOpen_ = false;
};

}  // namespace dialing

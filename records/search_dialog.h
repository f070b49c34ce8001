#pragma once
// "Extended Search": finds every contact whose stored text (and, when asked, whose note)
// holds a keyword, in the current sort order, lists at most 100 matches, and lets the user
// jump the record list to one, delete matches, or look at a match's record information.
// The search runs in steps inside the Search command; between steps the program's events
// are handled so Cancel can stop it.

#include <QString>
#include <memory>

#include "listview/framed_dialog.h"
#include "records/keyword_history.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {
class App;
class RecordListOps;
}  // namespace tv

namespace records {

class ResultList;

inline constexpr int kSearchHelpTopic = 2250;
inline constexpr int kKeywordBox = 103;
inline constexpr int kIgnoreCaseCheck = 114;
inline constexpr int kStopOnFirstCheck = 110;
inline constexpr int kIncludeNotesCheck = 113;
inline constexpr int kSelectAllCheck = 102;
inline constexpr int kResultList = 106;
inline constexpr int kSearchButton = 108;
inline constexpr int kGoToButton = 109;
inline constexpr int kDeleteButton = 101;
inline constexpr int kSearchHelpButton = 1018;
inline constexpr int kSearchExitButton = 2;
inline constexpr int kPassedCounter = 1028;
inline constexpr int kMatchCounter = 112;
inline constexpr int kRecordInfoRequest = 1061;  // right click on a row
inline constexpr int kKeywordLimit = 40;

/// The keyword of the last search, kept while the program runs.
QString& LastKeyword();

class SearchDialog : public listview::FramedDialog {
  public:
    /// `app` and `list` (may be null) must outlive the dialog.
    SearchDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner);
    ~SearchDialog() override;

    /// The dialog's command handling: 108 Search, 101 Delete, 102 Select All, 109 Go-To,
    /// 1061 record information of the caret row, 1018 Help, 2 Exit or Cancel.
    void SEARCHMSGPROC(int control);

    bool searching() const { return searching_; }
    /// Records tested between two looks at the event queue.
    void setStepSize(int records) { stepSize_ = records; }

    ResultList* results() const { return results_; }
    QComboBox* keywordBox() const { return keyword_; }
    QCheckBox* check(int control) const;
    QPushButton* button(int control) const;
    QLineEdit* counter(int control) const;
    const KeywordHistory& history() const { return history_; }

    /// Told after each search step (tests use it to press Cancel in the middle).
    std::function<void()> afterStep;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void search();
    void deleteSelected();
    void goTo();
    void recordInfo();
    void exit();
    /// Writes the keyword history; tells the user when TVPX.INI refused a keyword this
    /// dialog added (an unchanged list lost nothing).
    void saveHistory();
    void showKeywords();
    void setSearchingLook(bool on);

    tv::App& app_;
    tv::RecordListOps* list_;
    KeywordHistory history_;
    bool historyChanged_ = false;
    QComboBox* keyword_ = nullptr;
    ResultList* results_ = nullptr;
    bool searching_ = false;
    bool listChanged_ = false;
    int stepSize_ = 2000;
};

}  // namespace records

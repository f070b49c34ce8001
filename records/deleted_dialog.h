#pragma once
// "Deleted Records": lists the records marked deleted (at most 101), brings selected ones
// back ("UnDelete") or removes every deleted record for good ("Remove": the file is
// reopened exclusively and packed).

#include "listview/framed_dialog.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tv {
class App;
class RecordListOps;
}  // namespace tv

namespace records {

class ResultList;

inline constexpr int kDeletedHelpTopic = 2417;
inline constexpr int kDeletedList = 106;
inline constexpr int kDeletedSelectAll = 101;
inline constexpr int kUnDeleteButton = 108;
inline constexpr int kRemoveButton = 109;
inline constexpr int kDeletedExit = 2;
inline constexpr int kDeletedCounter = 112;

class DeletedDialog : public listview::FramedDialog {
  public:
    /// Lists the deleted records of `app`'s contact file. `app` and `list` (may be null)
    /// must outlive the dialog.
    DeletedDialog(tv::App& app, tv::RecordListOps* list, QWidget* owner);

    /// 108 UnDelete, 109 Remove, 101 Select All, 2 Exit.
    void DELETEDMSGPROC(int control);

    ResultList* rows() const { return rows_; }
    QLabel* counter() const { return counter_; }
    QCheckBox* selectAll() const { return selectAll_; }
    QPushButton* button(int control) const;
    bool changed() const { return changed_; }

  protected:
    void reject() override;

  private:
    void listRows();
    void unDelete();
    void remove();
    void exit();

    tv::App& app_;
    tv::RecordListOps* list_;
    ResultList* rows_ = nullptr;
    QLabel* counter_ = nullptr;
    QCheckBox* selectAll_ = nullptr;
    bool changed_ = false;
};

}  // namespace records

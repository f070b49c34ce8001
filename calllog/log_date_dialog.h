#pragma once
// LOGDATE: the start and end date of a query with their day and thirty-day steps, and
// the last name. Its logic is LogDateForm; this is the dialog around it.

#include <QPointer>

#include "calllog/log_date_form.h"
#include "listview/framed_dialog.h"

class QLineEdit;

namespace tv {

class LogDateDialog : public listview::FramedDialog {
    Q_OBJECT
  public:
    /// Shows `kept` (the query kept for the program's run) with today as `today`.
    LogDateDialog(QWidget* owner, const LogQuery& kept, const std::string& today = TodayDate());

    /// The dialog's dispatch (LOGDATEMSGPROC): a control id of logctl's LOGDATE part.
    void LOGDATEMSGPROC(int control);

    /// After OK: the query the dialog gave.
    const LogQuery& result() const { return result_; }
    const LogDateForm& form() const { return form_; }

  private:
    void showDates();

    LogDateForm form_;
    LogQuery result_;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* name_ = nullptr;
};

}  // namespace tv

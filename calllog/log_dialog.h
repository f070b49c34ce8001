#pragma once
// LOG: the log viewer dialog. It shows a LogViewer: the calls newest first, the selected
// call's note, the report, and the buttons OK, View, Delete, Flush, Print and Help.

#include <QListView>
#include <functional>

#include "calllog/log_viewer.h"
#include "listview/framed_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace tv {

/// What the Print button runs: the dialog (owner of the print job's boxes), the listed calls
/// and their totals, and the selected row (-1 when none).
using LogPrintHandler = std::function<void(QWidget* dialog, const CallListing& listing, int row)>;

class LogDialog : public listview::FramedDialog {
    Q_OBJECT
  public:
    /// The viewer over the log at `path`; `kept` is the query kept for the program's run
    /// (View shows it and replaces it on OK). Print is greyed when `print` is empty.
    LogDialog(QWidget* owner, LogQuery& kept, LogPrintHandler print = {},
              std::string path = CallLogPath());
    ~LogDialog() override;

    /// Opens the log and lists every call (WM_INITDIALOG). False when no log could be used
    /// (the dialog then shows empty).
    bool start();

    /// The dialog's dispatch (LOGMSGPROC): a control id of logctl's LOG part.
    void LOGMSGPROC(int control);

    /// Runs LOGDATE for View; tests replace it (return false for Cancel).
    std::function<bool(LogQuery& query)> askQuery;

    LogViewer& viewer() { return viewer_; }
    QListView* list() const { return list_; }
    QPlainTextEdit* noteBox() const { return note_; }
    QPlainTextEdit* reportBox() const { return report_; }
    /// The selected row, -1 when none.
    int selectedRow() const;

  protected:
    void done(int result) override;

  private:
    void showViewer();

    LogViewer viewer_;
    LogQuery& kept_;
    LogPrintHandler print_;
    QListView* list_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
};

}  // namespace tv

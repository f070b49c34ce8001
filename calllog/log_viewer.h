#pragma once
// The log viewer's logic, without widgets: the open log, the listed calls as a list model,
// the selected call's note and connect time, the report, and the Delete, View and Flush
// actions with their messages. The LOG dialog (log_dialog.h) shows it; tests drive it.
//
// The log stays open while the viewer exists. A long list is read in pieces: the first
// page at once, the rest while the program is idle (finishListing() reads it all now).

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "calllog/call_listing.h"
#include "calllog/call_log_store.h"

class QWidget;

namespace tv {

/// The calls read when a listing starts: one page of the list at the dialog's size (24 rows).
inline constexpr std::size_t kFirstPageCalls = 25;

/// The listed calls as rows of call lines (CallLine), read from a CallListing.
class CallListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit CallListModel(CallListing& listing, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    /// Starts `query` afresh (see CallListing::start); the rows are replaced.
    [[nodiscard]] int start(const LogQuery& query);
    /// Reads on (CallListing::fetch) and shows the new rows.
    [[nodiscard]] int fetch(std::size_t visits);
    /// Deletes the call of `row` in the log and removes its row. 0 or the code.
    [[nodiscard]] int deleteRow(int row);
    /// Forgets every row (after a flush).
    void clear();

  private:
    void showNewRows();

    CallListing& listing_;
    int shown_ = 0;  // rows announced to views (the listing may hold more until announced)
};

class LogViewer : public QObject {
    Q_OBJECT
  public:
    /// A viewer of the log at `path`; message boxes go through the application's Ui,
    /// owned by `owner` (may be null).
    explicit LogViewer(QWidget* owner, std::string path = CallLogPath());
    ~LogViewer() override;

    /// Opening (ListAllCalls): opens the log and lists every call newest first. When the
    /// log cannot be used, "No Log in use" (string 26) with the reason is shown and the
    /// viewer stays empty. True when the log is open.
    bool open();
    /// View's OK (ListCallsByQuery): lists the calls of `query`, keeping it as the query.
    /// A query that cannot run lists nothing and says why.
    void runQuery(const LogQuery& query);
    /// Selecting row `row` (ShowCallNote): its note ("No Call Notes" when empty) and its
    /// connect time ("Not Recorded" when none was recorded) go to the note and the report.
    void selectRow(int row);
    /// Delete: marks the call of `row` deleted and removes the row (no confirmation; the
    /// report stays). Nothing for row -1. A failure says why and keeps the row.
    void deleteRow(int row);
    /// Flush: asks (string 24, "Telvora Warning"); on Yes replaces the log by an empty one.
    /// Refused while another station has the log open: says so, keeps the list. On success
    /// the list, the note and the report are emptied.
    void flushLog();
    /// Closes the log (OK or closing the dialog).
    void close();
    /// Reads the rest of the listing now (the report then holds the final totals).
    void finishListing();

    CallListModel& model() { return *model_; }
    const CallListing& listing() const { return listing_; }
    CallLogStore& store() { return store_; }
    /// The note box's text and the report box's text (six lines, CR LF).
    const QString& noteText() const { return note_; }
    QString reportText() const;
    bool reportShown() const { return reportShown_; }

  signals:
    /// The note or the report changed: the dialog shows noteText() and reportText().
    void changed();

  private:
    void startListing(const LogQuery& query);
    void readPiece();
    void say(const QString& text, const QString& caption, unsigned flags);

    QWidget* owner_;
    CallLogStore store_;
    CallListing listing_;
    std::unique_ptr<CallListModel> model_;
    QTimer idle_;  // reads the rest of the listing piece by piece
    QString note_;
    QString selectedConnect_;
    bool reportShown_ = false;  // false after a flush: the report box is empty
};

}  // namespace tv

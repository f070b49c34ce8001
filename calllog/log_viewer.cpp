/*
 * Lists the call log in pieces and acts on its rows. Opening and querying both go through
 * startListing, which loads a first page through the model and leaves the rest to a timer that
 * runs readPiece until the listing is complete. The store, the listing and the model all work on
 * one open log, so the timer is stopped before that log is replaced or closed. Most steps end with
 * changed(), after which the dialog fetches the note and report again.
 */
#include "calllog/log_viewer.h"

#include <cstring>

#include "calllog/call_log_schema.h"
#include "calllog/log_messages.h"
#include "calllog/log_report.h"
#include "core/app.h"
#include "platform/ansi_text.h"
#include "resources/strings.h"

namespace tv {
namespace {

// Entries read per idle piece after the first page.
constexpr std::size_t kPieceVisits = 5000;
// What a selected call's note box shows (at most this many bytes of the memo).
constexpr std::size_t kNoteShown = 2050;

constexpr int kNoLogInUse = 26;
constexpr int kFlushWarning = 24;

ui::Ui& theUi() {
    return App::current().ui();
}

QString decoded(const char* s, std::size_t len) {
    return ansi::Decode(s, qsizetype(len));
}

}  // namespace

// ---- model ----

CallListModel::CallListModel(CallListing& listing, QObject* parent)
    : QAbstractListModel(parent), listing_(listing) {}

// A flat list: a valid parent has no children. The count is what views were told, not what the
// listing holds.
int CallListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shown_;
}

QVariant CallListModel::data(const QModelIndex& index, int role) const {
    // Checked against the announced count, so a call already read but not yet announced is not
    // handed out.
    if (!index.isValid() || index.row() >= shown_)
        return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    return CallLine(listing_.calls()[std::size_t(index.row())], listing_.query().isQuery());
}

int CallListModel::start(const LogQuery& query) {
    beginResetModel();
    const int rc = listing_.start(query, kFirstPageCalls);
    // Taken even when the start failed, so the rows match whatever the listing then holds.
    shown_ = int(listing_.calls().size());
    endResetModel();
    return rc;
}

// Brings the announced count in line with the listing. With 25 rows shown and 40 calls read, rows
// 25 to 39 are inserted.
void CallListModel::showNewRows() {
    const int now = int(listing_.calls().size());
    if (now > shown_) {
        beginInsertRows(QModelIndex(), shown_, now - 1);
        shown_ = now;
        endInsertRows();
    } else if (now < shown_) {  // a failed piece lists nothing
        beginResetModel();
        shown_ = now;
        endResetModel();
    }
}

int CallListModel::fetch(std::size_t visits) {
    const int rc = listing_.fetch(visits);
    showNewRows();
    return rc;
}

// The log is changed first and the row goes only on success, so a failure leaves view and listing
// untouched. A row out of range returns 0, which callers take as success.
int CallListModel::deleteRow(int row) {
    if (row < 0 || row >= shown_)
        return 0;
    const int rc = listing_.deleteInLog(std::size_t(row));
    if (rc != 0)
        return rc;
    beginRemoveRows(QModelIndex(), row, row);
    // Must stay between the begin and end calls, together with the count, or views and model
    // disagree about the rows.
    listing_.dropRow(std::size_t(row));
    --shown_;
    endRemoveRows();
    return 0;
}

void CallListModel::clear() {
    beginResetModel();
    listing_.clear();
    shown_ = 0;
    endResetModel();
}

// ---- viewer ----

LogViewer::LogViewer(QWidget* owner, std::string path)
    : owner_(owner),
      store_(std::move(path)),
      listing_(store_),
      model_(std::make_unique<CallListModel>(listing_)) {
    // An interval of 0 fires whenever the event loop has nothing else waiting, so the window stays
    // usable between pieces.
    idle_.setInterval(0);
    connect(&idle_, &QTimer::timeout, this, &LogViewer::readPiece);
}

LogViewer::~LogViewer() {
    close();
}

void LogViewer::say(const QString& text, const QString& caption, unsigned flags) {
    theUi().messageBox(owner_, text, caption, flags);
}

bool LogViewer::open() {
    const int rc = store_.openLog();
    if (rc != 0) {
        say(res::LoadString(kNoLogInUse) + QStringLiteral("\n") +
                LogFailureText(rc, store_.errorText()),
            res::LoadString(res::kCaptionInformation), ui::MB_ICONINFORMATION);
        // The report then shows its labels over a listing that was never started.
        reportShown_ = true;
        emit changed();
        return false;
    }
    startListing(LogQuery{});
    return true;
}

void LogViewer::startListing(const LogQuery& query) {
    // The timer must not go on for the old listing; it starts again below only if the first page
    // did not reach the end.
    idle_.stop();
    note_.clear();
    selectedConnect_.clear();
    reportShown_ = true;
    const int rc = model_->start(query);
    if (rc != 0) {
        say(QStringLiteral("The calls could not be listed.\n") +
                QString::fromLocal8Bit(listing_.errorText().c_str()),
            res::LoadString(res::kCaptionInformation), ui::MB_ICONINFORMATION);
    }
    if (!listing_.complete())
        idle_.start();
    emit changed();
}

void LogViewer::readPiece() {
    const int rc = model_->fetch(kPieceVisits);
    if (listing_.complete())
        idle_.stop();
    if (rc != 0) {
        say(QStringLiteral("The calls could not be listed.\n") +
                QString::fromLocal8Bit(listing_.errorText().c_str()),
            res::LoadString(res::kCaptionInformation), ui::MB_ICONINFORMATION);
    }
    emit changed();
}

// Runs the same step as the timer, in a loop; the last pass also stops the timer.
void LogViewer::finishListing() {
    while (!listing_.complete())
        readPiece();
}

// If the log still cannot be opened, the list, note and report stay as they were.
void LogViewer::runQuery(const LogQuery& query) {
    if (!store_.isOpen()) {
        // The log could not be opened with the viewer: try again for the query.
        if (const int rc = store_.openLog(); rc != 0) {
            say(res::LoadString(kNoLogInUse) + QStringLiteral("\n") +
                    LogFailureText(rc, store_.errorText()),
                res::LoadString(res::kCaptionInformation), ui::MB_ICONINFORMATION);
            return;
        }
    }
    startListing(query);
}

void LogViewer::selectRow(int row) {
    if (row < 0 || row >= model_->rowCount() || !store_.isOpen())
        return;
    db::Data4* d = store_.data();
    const long recno = listing_.calls()[std::size_t(row)].recno;
    if (db::D4GO(d, recno) != 0) {
        // Clears the engine's error code so that this failed move does not carry over into later
        // calls; the previous note and connect time stay.
        db::E4SET(db::D4CODE(d), 0);
        return;
    }
    std::string connect = db::F4STR(db::D4FIELD_J(d, kCallConnect));
    // The field comes padded with blanks to its full width; they are cut before the test and the
    // display.
    while (!connect.empty() && connect.back() == ' ')
        connect.pop_back();
    selectedConnect_ = ConnectRecorded(connect) ? decoded(connect.data(), connect.size())
                                                : QStringLiteral("Not Recorded");
    db::Field4* memo = db::D4FIELD_J(d, kCallMemo);
    const char* text = memo ? db::F4MEMO_STR(memo) : "";
    // The limit counts bytes before decoding: a memo of 3000 bytes shows its first 2050.
    const std::size_t len = std::min(std::strlen(text), kNoteShown);
    note_ = len == 0 ? QStringLiteral("No Call Notes") : decoded(text, len);
    reportShown_ = true;
    emit changed();
}

// Does not signal a change, so the note and the connect time of the deleted call stay on show.
void LogViewer::deleteRow(int row) {
    if (row < 0)
        return;
    theUi().setCursor(ui::Cursor::Wait);
    const int rc = model_->deleteRow(row);
    theUi().setCursor(ui::Cursor::Arrow);
    if (rc != 0) {
        say(QStringLiteral("The call could not be deleted.\n") +
                LogFailureText(rc, listing_.errorText()),
            res::LoadString(res::kCaptionError), ui::MB_ICONEXCLAMATION);
    }
}

void LogViewer::flushLog() {
    const int answer =
        theUi().messageBox(owner_, res::LoadString(kFlushWarning),
                           QStringLiteral("Telvora Warning"), ui::MB_ICONHAND | ui::MB_YESNO);
    if (answer != ui::IDYES)
        return;
    theUi().setCursor(ui::Cursor::Wait);
    // Stopped before the log is replaced and kept stopped while a failure is shown, so no piece is
    // read until it is known whether a log is open.
    idle_.stop();
    const int rc = store_.FlushLog();
    theUi().setCursor(ui::Cursor::Arrow);
    if (rc != 0) {
        say(QStringLiteral("The call log was not flushed.\n") +
                LogFailureText(rc, store_.errorText()),
            res::LoadString(res::kCaptionInformation), ui::MB_ICONINFORMATION);
        // The old log is open again; the list stays as it was and may read on.
        if (!listing_.complete() && store_.isOpen())
            idle_.start();
        return;
    }
    model_->clear();
    note_.clear();
    selectedConnect_.clear();
    // Makes reportText() return an empty text instead of labels with zero totals, until the next
    // listing or selection.
    reportShown_ = false;
    emit changed();
}

void LogViewer::close() {
    // Comes first, since a later tick would read from a closed log.
    idle_.stop();
    (void)store_.close();
}

// Built on each call from the current listing, so while pieces are still being read the totals are
// those reached so far.
QString LogViewer::reportText() const {
    return reportShown_ ? LogReportText(listing_, selectedConnect_) : QString();
}

}  // namespace tv

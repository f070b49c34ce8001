#include "calllog/call_log_store.h"

#include <QFile>
#include <QFileInfo>

#include "calllog/call_log_schema.h"
#include "platform/paths.h"

namespace tv {
namespace {

// Lock attempts of the log's context for appends: the append held by another station is
// tried a few times (about a second apart), never waited for without end.
constexpr int kLogLockAttempts = 3;

void assign(db::Data4* d, int field, const std::string& text) {
    if (db::Field4* f = db::D4FIELD_J(d, field))
        db::F4ASSIGN(f, text.c_str());
}

bool exists(const std::string& path) {
    return QFileInfo::exists(QFile::decodeName(path.c_str()));
}

}  // namespace

std::string CallLogPath() {
    return QFile::encodeName(paths::inProgramDir(QStringLiteral("TVLOG.DBF"))).toStdString();
}

CallLogStore::CallLogStore(std::string path) : path_(std::move(path)) {
    db::D4INIT(code());
    code().lockAttempts = kLogLockAttempts;
    code().errOpen = 0;
    code().errCreate = 0;
    code().errTagName = 0;
    code().safety = 1;
}

CallLogStore::~CallLogStore() {
    (void)close();  // every change was written when it was made
    db::D4INIT_UNDO(code());
}

// Keeps the engine's text of a failure (when the context still has one) and clears it.
int CallLogStore::failed(int code) {
    const std::string text = lastErrorText();
    if (!text.empty())
        errorText_ = text;
    takeError();
    return code;
}

int CallLogStore::openLog() {
    (void)close();
    indexRebuilt_ = false;
    errorText_.clear();
    if (!exists(path_)) {
        if (create(path_, LogFields(), LogTags()) == 0)
            return 0;
        // Another station may have created it in between: open theirs.
        if (!exists(path_))
            return failed(db::e4create);
    }
    return openExisting();
}

int CallLogStore::openExisting() {
    code().autoOpen = 1;
    if (const int rc = open(path_); rc != 0)
        return rc == db::r4noOpen ? rebuildIndex() : rc;
    if (!HasLogLayout(data()))
        return notCallLog();
    for (const db::Tag4Info* t = LogTags(); t->name; ++t) {
        if (!db::D4TAG(data(), t->name)) {
            // An index without one of the log's tags is rebuilt like a damaged one.
            takeError();
            if (const int rc = db::I4CREATE(data(), nullptr, LogTags()); rc != 0) {
                failed(rc);
                (void)close();
                return rc;
            }
            indexRebuilt_ = true;
            break;
        }
    }
    return 0;
}

// Opens the table without its index (missing or damaged) and builds a fresh one with the
// log's four tags. The table itself is never changed. Returns 0 with the log open.
int CallLogStore::rebuildIndex() {
    code().autoOpen = 0;
    const int rc = open(path_);
    code().autoOpen = 1;
    if (rc != 0)
        return rc;
    if (!HasLogLayout(data()))
        return notCallLog();
    if (const int built = db::I4CREATE(data(), nullptr, LogTags()); built != 0) {
        failed(built);
        (void)close();
        return built;
    }
    indexRebuilt_ = true;
    return 0;
}

int CallLogStore::notCallLog() {
    (void)close();
    errorText_ = path_ + " is not a call log";
    return kNotCallLog;
}

int CallLogStore::append(const CallEntry& entry) {
    db::Data4* d = data();
    if (!d)
        return db::e4parm;
    db::D4APPEND_START(d, 0);
    db::D4BLANK(d);
    assign(d, kCallDate, entry.date);
    assign(d, kCallTime, entry.time);
    switch (entry.mode) {
        case CallMode::Manual:
            assign(d, kCallLname, kManualDialName);
            break;
        case CallMode::Clipboard:
            assign(d, kCallLname, kClipboardDialName);
            break;
        case CallMode::Record:
            assign(d, kCallLname, entry.lastName);
            assign(d, kCallFname, entry.firstName);
            assign(d, kCallCompany, entry.company);
            if (db::Field4* f = db::D4FIELD_J(d, kCallRecno))
                db::F4ASSIGN_LONG(f, entry.recno);
            break;
    }
    assign(d, kCallPhone, entry.number);
    assign(d, kCallConnect, entry.connectTime);
    const std::string note = entry.note.substr(0, kCallNoteMax);
    if (db::Field4* memo = db::D4FIELD_J(d, kCallMemo))
        db::F4MEMO_ASSIGN(memo, note.c_str());
    if (const int rc = db::D4APPEND(d); rc != 0)
        return failed(rc);
    appendedRecno_ = db::D4RECNO(d);
    return UnlockRecord();
}

int CallLogStore::FlushLog() {
    (void)close();
    errorText_.clear();
    code().safety = 0;
    int rc = create(path_, LogFields(), LogTags());
    code().safety = 1;
    if (rc == 0)
        return 0;
    if (rc != db::r4locked)
        rc = db::e4create;
    (void)openLog();  // the old log, as it was; its own failure shows at the next operation
    errorText_.clear();
    return rc;
}

}  // namespace tv

#include "calllog/call_log_store.h"

#include <QFile>
#include <QFileInfo>

#include "calllog/call_log_schema.h"
#include "platform/paths.h"

namespace tv {
namespace {

// Lock attempts of the log's context: an entry or the append held by another station is
// tried a few times, never waited for without end.
constexpr int kLogLockAttempts = 3;

void assign(db::Data4* d, int field, const std::string& text) {
    if (db::Field4* f = db::D4FIELD_J(d, field))
        db::F4ASSIGN(f, text.c_str());
}

}  // namespace

std::string CallLogPath() {
    return QFile::encodeName(paths::inProgramDir(QStringLiteral("TVLOG.DBF"))).toStdString();
}

CallLogStore::CallLogStore(std::string path) : path_(std::move(path)) {
    db::D4INIT(code_);
    code_.lockAttempts = kLogLockAttempts;
    code_.errOpen = 0;
    code_.errCreate = 0;
    code_.errTagName = 0;
    code_.safety = 1;
}

CallLogStore::~CallLogStore() {
    close();
    db::D4INIT_UNDO(code_);
}

// Keeps the engine's text of the failure, clears its error state and returns `code`.
int CallLogStore::fail(int code) {
    const char* text = db::E4TEXT(code_);
    if (text && *text)
        errorText_ = text;
    db::E4SET(code_, 0);
    return code;
}

void CallLogStore::close() {
    if (data_)
        db::D4CLOSE(data_);
    data_ = nullptr;
    db::E4SET(code_, 0);
}

int CallLogStore::open() {
    close();
    indexRebuilt_ = false;
    errorText_.clear();
    if (!QFileInfo::exists(QFile::decodeName(path_.c_str()))) {
        if (create() == 0)
            return 0;
        // Another station may have created it in between: open theirs.
        if (!QFileInfo::exists(QFile::decodeName(path_.c_str())))
            return fail(db::e4create);
    }
    return openExisting();
}

int CallLogStore::openExisting() {
    db::E4SET(code_, 0);
    code_.autoOpen = 1;
    data_ = db::D4OPEN(code_, path_);
    if (!data_) {
        const int code = code_.errorCode;
        if (code != db::r4noOpen)
            return fail(code != 0 ? code : db::r4noOpen);
        fail(code);
        return rebuildIndex();
    }
    if (!HasLogLayout(data_))
        return notCallLog();
    for (const db::Tag4Info* t = LogTags(); t->name; ++t) {
        if (!db::D4TAG(data_, t->name)) {
            // An index without one of the log's tags is rebuilt like a damaged one.
            db::E4SET(code_, 0);
            const int rc = db::I4CREATE(data_, nullptr, LogTags());
            if (rc != 0) {
                const int code = fail(rc);
                close();
                return code;
            }
            indexRebuilt_ = true;
            break;
        }
    }
    return 0;
}

int CallLogStore::notCallLog() {
    close();
    errorText_ = path_ + " is not a call log";
    return kNotCallLog;
}

// Opens the table without its index (missing or damaged) and builds a fresh one with the
// log's four tags. The table itself is never changed. Returns 0 with the log open.
int CallLogStore::rebuildIndex() {
    code_.autoOpen = 0;
    data_ = db::D4OPEN(code_, path_);
    code_.autoOpen = 1;
    if (!data_)
        return fail(code_.errorCode != 0 ? code_.errorCode : db::r4noOpen);
    if (!HasLogLayout(data_))
        return notCallLog();
    const int rc = db::I4CREATE(data_, nullptr, LogTags());
    if (rc != 0) {
        const int code = fail(rc);
        close();
        return code;
    }
    indexRebuilt_ = true;
    return 0;
}

int CallLogStore::create() {
    db::E4SET(code_, 0);
    code_.safety = 1;
    data_ = db::D4CREATE(code_, path_, LogFields(), LogTags());
    return data_ ? 0 : fail(db::e4create);
}

int CallLogStore::append(const CallEntry& entry) {
    if (!data_)
        return db::e4parm;
    db::D4UNLOCK(data_);
    db::D4APPEND_START(data_, 0);
    db::D4BLANK(data_);
    assign(data_, kCallDate, entry.date);
    assign(data_, kCallTime, entry.time);
    switch (entry.mode) {
        case CallMode::Manual:
            assign(data_, kCallLname, kManualDialName);
            break;
        case CallMode::Clipboard:
            assign(data_, kCallLname, kClipboardDialName);
            break;
        case CallMode::Record:
            assign(data_, kCallLname, entry.lastName);
            assign(data_, kCallFname, entry.firstName);
            assign(data_, kCallCompany, entry.company);
            if (db::Field4* f = db::D4FIELD_J(data_, kCallRecno))
                db::F4ASSIGN_LONG(f, entry.recno);
            break;
    }
    assign(data_, kCallPhone, entry.number);
    assign(data_, kCallConnect, entry.connectTime);
    const std::string note = entry.note.substr(0, kCallNoteMax);
    if (db::Field4* memo = db::D4FIELD_J(data_, kCallMemo))
        db::F4MEMO_ASSIGN(memo, note.c_str());
    const int rc = db::D4APPEND(data_);
    if (rc != 0)
        return fail(rc);
    appendedRecno_ = db::D4RECNO(data_);
    db::D4UNLOCK(data_);
    return 0;
}

int CallLogStore::remove(long recno) {
    if (!data_)
        return db::e4parm;
    int rc = db::D4GO(data_, recno);
    if (rc != 0)
        return fail(rc < 0 ? rc : db::e4parm);
    db::D4DELETE(data_);
    rc = db::D4FLUSH(data_);
    if (rc != 0) {
        // The mark must not be written later by a move: take it back out of the buffer.
        db::D4RECALL(data_);
        return fail(rc);
    }
    db::D4UNLOCK(data_);
    return 0;
}

int CallLogStore::flush() {
    close();
    errorText_.clear();
    code_.safety = 0;
    data_ = db::D4CREATE(code_, path_, LogFields(), LogTags());
    code_.safety = 1;
    if (data_)
        return 0;
    const int refused = fail(code_.errorCode == db::r4locked ? db::r4locked : db::e4create);
    const std::string why = errorText_;
    (void)open();  // the old log, as it was; its own failure shows at the next operation
    errorText_ = why;
    return refused;
}

long CallLogStore::recordCount() {
    return data_ ? db::D4RECCOUNT(data_) : 0;
}

}  // namespace tv

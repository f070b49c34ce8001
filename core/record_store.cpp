#include "core/record_store.h"

#include "core/app.h"
#include "core/sort_order.h"
#include "resources/strings.h"

namespace tv {
namespace {

ContactFile& file() {
    return App::current().contactFile;
}
db::Data4* data() {
    return App::current().contactFile.data;
}

// Runs `f` with one lock attempt and restores the context's attempts afterwards.
template <class F>
int withOneAttempt(F f) {
    db::Code4& c4 = file().code;
    const int saved = c4.lockAttempts;
    c4.lockAttempts = 1;
    int rc = f();
    c4.lockAttempts = saved;
    return rc;
}

void assign(const char* name, const char* text) {
    if (db::Field4* f = db::D4FIELD(data(), name))
        db::F4ASSIGN(f, text);
}

}  // namespace

QString RestingStatusText(unsigned long total) {
    return QStringLiteral("Total number of records. ") + QString::number(total);
}

unsigned long CountContacts() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    long n = cf.data ? db::D4RECCOUNT(cf.data) : 0;
    cf.total = n > 0 ? static_cast<unsigned long>(n) : 0;
    app.restingStatusText = RestingStatusText(cf.total);
    app.statusText = app.restingStatusText;
    return cf.total;
}

void AssignContactFields() {
    if (!data())
        return;
    const ContactRecord& r = App::current().contactRecord;
    assign("FNAME", r.FNAME);
    assign("LNAME", r.LNAME);
    assign("COMPANY", r.COMPANY);
    assign("ADDRESS", r.ADDRESS);
    assign("ADDRES2", r.ADDRES2);
    assign("CITY", r.CITY);
    assign("STATE", r.STATE);
    assign("ZIP", r.ZIP);
    assign("PHONE", r.PHONE);
    assign("PREFIX", r.PREFIX);
    assign("SUFFIX", r.SUFFIX);
    assign("HOMEPH", r.HOMEPH);
    assign("EXT", r.EXT);
    assign("TITLE", r.TITLE);
    assign("FAX", r.FAX);
    assign("DEPART", r.DEPART);
    assign("LOCAL", r.LOCAL);
    const char ismemo[2] = {r.ISMEMO, 0};
    assign("ISMEMO", ismemo);
}

long AppendContact() {
    db::Data4* d = data();
    if (!d)
        return 0;
    db::D4APPEND_START(d, 0);
    // The buffer starts as a copy of the current record, deletion mark included; a new
    // contact is never born deleted.
    db::D4RECALL(d);
    AssignContactFields();
    long recno = 0;
    if (db::D4APPEND(d) == 0)
        recno = db::D4RECNO(d);
    db::D4UNLOCK(d);
    return recno;
}

void DeleteContact(long recno) {
    db::Data4* d = data();
    if (!d || db::D4GO(d, recno) != 0)
        return;  // never mark whichever record is current
    db::D4DELETE(d);
    db::D4UNLOCK(d);
    db::D4FLUSH_DATA(d);
    db::D4UNLOCK(d);
}

void RecallContact(long recno) {
    db::Data4* d = data();
    if (!d || db::D4GO(d, recno) != 0)
        return;
    db::D4RECALL(d);
    // Written now, like every other change, so other users see it at once.
    db::D4FLUSH(d);
}

const char* ReadNote(long recno) {
    db::Data4* d = data();
    if (!d)
        return nullptr;
    db::D4UNLOCK(d);
    db::Field4* memo = db::D4FIELD(d, "MEMO");
    if (!memo || db::D4GO(d, recno) != 0)
        return nullptr;
    db::Code4& c4 = file().code;
    db::E4SET(c4, 0);
    const char* text = db::F4MEMO_PTR(memo);
    // The engine reports a memo it could not read (locked by a writer, or damaged) in its
    // error code and gives an empty text.
    if (!text || db::E4SET(c4, 0) != 0) {
        ContactHooks* h = App::current().contactHooks;
        App::current().ui().messageBox(h ? h->recordListWidget() : nullptr, res::LoadString(39),
                                       res::LoadString(res::kCaptionError), ui::MB_OK);
        return nullptr;
    }
    return text;
}

void WriteNote(long recno, const char* text) {
    db::Data4* d = data();
    if (!d)
        return;
    db::D4UNLOCK(d);
    db::Field4* memo = db::D4FIELD(d, "MEMO");
    if (!memo || db::D4GO(d, recno) != 0)
        return;
    db::F4MEMO_ASSIGN(memo, text ? text : "");
    db::D4FLUSH(d);
    db::D4UNLOCK(d);
}

int LockRecord(long recno) {
    db::Data4* d = data();
    if (!d)
        return 0;
    return withOneAttempt([&] { return db::D4LOCK(d, recno); }) == db::r4locked ? 1 : 0;
}

int UnlockRecord() {
    db::Data4* d = data();
    if (!d)
        return 0;
    return db::D4UNLOCK(d) == db::r4locked ? 1 : 0;
}

int LockAllRecords() {
    db::Data4* d = data();
    if (!d)
        return 0;
    return withOneAttempt([&] { return db::D4LOCK_ALL(d); }) == db::r4locked ? 1 : 0;
}

int UnlockFiles() {
    return db::D4UNLOCK_FILES(file().code) == db::r4locked ? 1 : 0;
}

int PackContacts() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    if (!cf.data)
        return db::e4parm;
    app.statusText = QStringLiteral("Indexing new records...");
    if (app.contactHooks)
        app.contactHooks->statusChanged();
    if (LockAllRecords()) {
        UnlockFiles();
        LockAllRecords();
    }
    const int rc = db::D4PACK(cf.data);
    if (rc != 0) {
        // The file is as the engine left it; the panel shows the record count again
        // rather than a pack that is not running.
        UnlockFiles();
        db::E4SET(cf.code, 0);
        CountContacts();
        if (app.contactHooks)
            app.contactHooks->statusChanged();
        return rc;
    }
    db::D4MEMO_COMPRESS(cf.data);
    db::D4FLUSH(cf.data);
    db::D4UPDATE_HEADER(cf.data, 1, 1);
    if (UnlockFiles() != 1)
        SelectSortTag();
    db::E4SET(cf.code, 0);
    CountContacts();
    if (app.contactHooks)
        app.contactHooks->statusChanged();
    return 0;
}

int ReadContact(long recno) {
    App& app = App::current();
    return ReadContact(app.contactFile.data, recno, app.contactRecord);
}

int WriteContact(long recno) {
    App& app = App::current();
    return WriteContact(app.contactFile.data, recno, app.contactRecord);
}

}  // namespace tv

/*
 * Answers the record list's requests by passing them to the application object: its contact file,
 * settings, user interface and main window link. Nothing is cached here, so a call sees the
 * application's state at that moment. The one step with work of its own is the contact summary,
 * put together from the record that a read leaves in the application object.
 */
#include "listview/app_list_host.h"

#include <cstring>

#include "core/app.h"
#include "core/record_store.h"
#include "listview/row_text.h"
#include "platform/ansi_text.h"

namespace listview {
namespace {

QString Ansi(const char* s) {
    return ansi::Decode(s, static_cast<qsizetype>(std::strlen(s)));
}

}  // namespace

AppListHost::AppListHost(tv::App& app) : app_(app) {}

db::Data4* AppListHost::contactData() {
    return app_.contactFile.data();
}

ColumnConfig& AppListHost::columns() {
    return app_.contactFile.view.columns;
}

bool AppListHost::horizontalScrollOn() {
    return app_.settings.Scroll != 0;
}

bool AppListHost::fileReadOnly() {
    return app_.contactFile.readOnly;
}

bool AppListHost::dialBoxOpen() {
    return app_.mainWindowLink.dialBoxOpen();
}

ui::Ui& AppListHost::ui() {
    return app_.ui();
}

int AppListHost::LockRecord(long recno) {
    return app_.contactFile.LockRecord(recno);
}

void AppListHost::UnlockRecord() {
    // Only a lock is held (the probe changed nothing): there is no change to lose.
    (void)app_.contactFile.UnlockRecord();
}

int AppListHost::ReadContactSummary(long recno, QString& summary) {
    // The read must come first, because the fields below are taken from the shared contact record.
    // On failure its code is returned and `summary` keeps its old text.
    const int rc = tv::ReadContact(recno);
    if (rc != 0)
        return rc;
    const tv::ContactRecord& r = app_.contactRecord;
    summary = Ansi(r.FNAME) + QLatin1Char(' ') + Ansi(r.LNAME) + QLatin1Char('\n') + Ansi(r.PHONE) +
              QLatin1Char('\n') + Ansi(r.COMPANY) + QLatin1Char('\n') + Ansi(r.ADDRESS);
    return 0;
}

int AppListHost::DeleteContact(long recno) {
    return app_.contactFile.DeleteContact(recno);
}

}  // namespace listview

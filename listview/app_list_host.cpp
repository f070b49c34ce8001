#include "listview/app_list_host.h"

#include <cstring>

#include "core/app.h"
#include "core/record_store.h"
#include "listview/row_text.h"

namespace listview {
namespace {

QString Ansi(const char* s) {
    return DecodeAnsi(s, static_cast<int>(std::strlen(s)));
}

}  // namespace

AppListHost::AppListHost(tv::App& app) : app_(app) {}

db::Data4* AppListHost::contactData() {
    return app_.contactFile.data;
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

ui::Ui& AppListHost::ui() {
    return app_.ui();
}

int AppListHost::LockRecord(long recno) {
    return tv::LockRecord(recno);
}

void AppListHost::UnlockRecord() {
    tv::UnlockRecord();
}

QString AppListHost::ReadContactSummary(long recno) {
    tv::ReadContact(recno);
    const tv::ContactRecord& r = app_.contactRecord;
    return Ansi(r.FNAME) + QLatin1Char(' ') + Ansi(r.LNAME) + QLatin1Char('\n') + Ansi(r.PHONE) +
           QLatin1Char('\n') + Ansi(r.COMPANY) + QLatin1Char('\n') + Ansi(r.ADDRESS);
}

void AppListHost::DeleteContact(long recno) {
    tv::DeleteContact(recno);
}

}  // namespace listview

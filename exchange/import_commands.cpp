/*
 * Runs the delimited and vCard imports on the open contact file and tells the user how they ended.
 * The delimited import takes the file exclusively, copies, packs, opens it shared again and
 * refills the list; the vCard import appends without changing how the file is open, so it needs
 * neither pack nor reopen. In both, the result of the copy is reported only after the list is
 * refilled and the arrow cursor is back.
 */
#include "exchange/import_commands.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include "core/app.h"
#include "core/contact_file.h"
#include "core/data_file_lifecycle.h"
#include "core/record_store.h"
#include "core/status.h"
#include "exchange/exchange_texts.h"
#include "exchange/status_progress.h"
#include "exchange/vcard_file.h"
#include "resources/strings.h"

namespace tv::exchange {
namespace {

bool readable(const QString& path) {
    QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

void unableToOpen() {
    App::current().ui().messageBox(MessageOwner(), QString::fromLatin1(text::kUnableToOpen),
                                   QString::fromLatin1(text::kCaptionTelvora), ui::MB_OK);
}

// What a text import needs before it starts: a file it can read (else the user is told)
// and an open contact file. 0, db::e4open or db::e4parm.
int importCanStart(const QString& path) {
    if (!readable(path)) {
        unableToOpen();
        return db::e4open;
    }
    return App::current().contactFile.data() ? 0 : db::e4parm;
}

}  // namespace

void RefillList() {
    CountContacts();
    if (ContactHooks* h = App::current().contactHooks) {
        h->readFirstLast();
        h->fillFromTop();
    }
}

// Falls back to the main window when no widget of the application has the keyboard focus.
QWidget* MessageOwner() {
    if (QWidget* focus = QApplication::focusWidget())
        return focus->window();
    return App::current().mainWindow;
}

void ReportFailure(const QString& what, int code) {
    App& app = App::current();
    const char* engineText = db::E4TEXT(app.contactFile.code());
    ReportWriteFailure(MessageOwner(), what, code,
                       engineText ? QString::fromLocal8Bit(engineText) : QString());
}

// The first failure decides: with copied 0, packed -5 and reopened false, the box names the pack
// and the answer is -5. Callers must already have tried the reopen, since its result is only
// passed on here.
int ReportImportEnd(int copied, int packed, bool reopened) {
    if (copied != 0) {
        ReportFailure(QString::fromLatin1(text::kImportFailed), copied);
        return copied;
    }
    if (packed != 0) {
        ReportFailure(QString::fromLatin1(text::kPackFailed), packed);
        return packed;
    }
    return reopened ? 0 : db::r4noOpen;
}

bool ReopenAfterImport() {
    if (ReopenShared())
        return true;
    ReportContactFileLost(MessageOwner());
    return false;
}

void ReportReplaced(long long replaced) {
    if (replaced <= 0)
        return;
    App::current().ui().messageBox(
        MessageOwner(), QString::fromLatin1(text::kReplaced).arg(replaced),
        res::LoadString(res::kCaptionInformation), ui::MB_OK | ui::MB_ICONINFORMATION);
}

int RunDelimitedImport(const QString& path, const DelimitedImportSettings& settings) {
    if (const int rc = importCanStart(path); rc != 0)
        return rc;
    App& app = App::current();
    // From here on the file is held exclusively, so every later path has to go through
    // ReopenAfterImport.
    if (const int rc = ReopenExclusive(); rc != 0) {
        RefillList();
        return rc;
    }
    app.ui().setCursor(ui::Cursor::Wait);
    StatusProgress progress(QString::fromLatin1(text::kImportingRecord));
    ImportTotals totals;
    int rc = ImportDelimited(
        app.contactFile.data(), EnginePath(path), settings,
        [&](long long n) { progress.update(n); }, totals);
    progress.finish();
    // Stays 0 when the copy failed and the pack is skipped, so ReportImportEnd then sees the
    // copy's code alone.
    int packed = 0;
    if (rc == 0)
        packed = PackContacts();
    else
        db::E4SET(app.contactFile.code(), 0);
    // Comes before RefillList, which counts and reads the contacts again, and runs whether or not
    // the copy worked.
    const bool reopened = ReopenAfterImport();
    RefillList();
    app.ui().setCursor(ui::Cursor::Arrow);
    SetMember(app.contactRecord.HOMEPREFIX, ChoiceText(settings.homePrefix).c_str());
    SetMember(app.contactRecord.HOMESUFFIX, ChoiceText(settings.homeSuffix).c_str());
    // The text file passed the first check but could still fail to open in the import itself; that
    // gets the plain message instead of the import failure box.
    if (rc == db::e4open) {
        unableToOpen();
        return rc;
    }
    if (const int end = ReportImportEnd(rc, packed, reopened); end != 0)
        return end;
    ReportReplaced(totals.replaced);
    return 0;
}

int RunVCardImport(const QString& path) {
    if (const int rc = importCanStart(path); rc != 0)
        return rc;
    App& app = App::current();
    app.ui().setCursor(ui::Cursor::Wait);
    ImportTotals totals;
    const int rc = ImportVCardFile(app.contactFile.data(), EnginePath(path), totals);
    RefillList();
    app.ui().setCursor(ui::Cursor::Arrow);
    if (rc == db::e4open) {
        unableToOpen();
        return rc;
    }
    if (rc != 0) {
        // ReportFailure fetches the engine's text from this same context, so the report comes
        // before the code is set back to 0. The message also carries the record count reached in
        // totals.
        ReportFailure(QString::fromLatin1(text::kVCardImportFailed).arg(totals.records), rc);
        db::E4SET(app.contactFile.code(), 0);
        return rc;
    }
    ReportReplaced(totals.replaced);
    return 0;
}

}  // namespace tv::exchange

#include "core/data_file_lifecycle.h"

#include <QDir>

#include "core/app.h"
#include "core/contact_schema.h"
#include "core/record_store.h"
#include "core/sort_order.h"
#include "core/status.h"
#include "resources/strings.h"

namespace tv {
namespace {

ContactFile& file() {
    return App::current().contactFile;
}
db::Code4& engine() {
    return App::current().contactFile.code();
}

QWidget* mainWindow() {
    return App::current().mainWindow;
}
QWidget* recordList() {
    ContactHooks* h = App::current().contactHooks;
    return h ? h->recordListWidget() : nullptr;
}

// Closes every table of the contact context and forgets the handle (and the tag handle
// that belonged to it). Returns the first failed close's code, 0 when all closed cleanly.
[[nodiscard]] int closeAll() {
    const int rc = db::D4CLOSE_ALL(engine());
    file().setData(nullptr);
    file().sortTagHandle = nullptr;
    return rc;
}

// Closes the open table (none: nothing) and forgets its handles. Returns the engine's close
// result: not 0 when a change left in the record buffer could not be written.
[[nodiscard]] int closeData() {
    const int rc = file().data() ? db::D4CLOSE(file().data()) : 0;
    file().setData(nullptr);
    file().sortTagHandle = nullptr;
    return rc;
}

// Closes a file the check opened just now: nothing was changed in it, so nothing can be lost.
void closeChecked() {
    (void)closeData();
}

enum class Rebuild { Done, OpenFailed, BuildFailed };

Rebuild rebuildIndex(int& openError) {
    db::Code4& c4 = engine();
    db::E4SET(c4, 0);
    // Whatever is still open here was opened by the attempt that failed: nothing to write.
    (void)closeAll();
    db::E4SET(c4, 0);
    c4.autoOpen = 0;
    file().setData(db::D4OPEN(c4, EnginePath(file().path)));
    openError = db::E4SET(c4, 0);
    c4.autoOpen = 1;
    if (!file().data())
        return Rebuild::OpenFailed;
    StringBox(mainWindow(), 40, res::kCaptionInformation, ui::MB_OK);
    if (db::I4CREATE(file().data(), nullptr, ContactTags()) != 0) {
        StringBox(nullptr, 41, res::kCaptionError, ui::MB_OK);
        (void)closeAll();  // opened without its index just now: nothing changed in it
        db::E4SET(c4, 0);
        return Rebuild::BuildFailed;
    }
    return Rebuild::Done;
}

bool createContactFileUnderWait(const QString& path);

}  // namespace

QString DefaultContactPath(const QString& dir) {
    QString d = dir;
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d + QStringLiteral("TELVORA.DBF");
}

void EngineInit() {
    db::Code4& c4 = engine();
    db::D4INIT(c4);
    c4.hWnd = mainWindow();
    c4.hInst = nullptr;
    c4.exclusive = 0;
    c4.lockAttempts = -1;
    c4.memSizeBuffer = 0xF400;
    c4.readLock = 1;
    c4.lockEnforce = 1;
}

void SetReadOnlyUi(bool writable) {
    App& app = App::current();
    app.contactFile.readOnly = !writable;
    app.readOnlyUi.set(writable);
}

void ShowNoContactFile() {
    App& app = App::current();
    app.contactFile.path.clear();
    SetReadOnlyUi(false);
    CountContacts();
    if (ContactHooks* h = app.contactHooks)
        h->clearAndRepaintList();
}

void ReportContactFileLost(QWidget* owner) {
    ShowNoContactFile();
    StringBox(owner ? owner : mainWindow(), 50, res::kCaptionError, ui::MB_ICONSTOP);
}

bool OpenContactFile(bool check) {
    ContactFile& cf = file();
    db::Code4& c4 = engine();
    c4.readOnly = 0;
    c4.errOpen = 0;
    c4.errOffLimits = 0;
    // An error left over from an earlier call would otherwise be taken for this open's.
    db::E4SET(c4, 0);
    const std::string path = EnginePath(cf.path);
    cf.setData(db::D4OPEN(c4, path));
    if (cf.data()) {
        SetReadOnlyUi(true);
    } else {
        // The check judges the read-only attempt: a file that opens read-only is usable
        // whatever made the read-write attempt fail.
        db::E4SET(c4, 0);
        c4.readOnly = 1;
        cf.setData(db::D4OPEN(c4, path));
        if (cf.data()) {
            SetReadOnlyUi(false);
        } else {
            c4.readOnly = 0;
        }
    }
    if (check && !CheckContactFile())
        return false;
    if (!cf.data()) {
        c4.errOpen = 1;
        return false;
    }
    db::D4OPT_START(c4);
    db::D4OPTIMIZE(cf.data(), 1);
    LoadFileState();
    SelectSortTag();
    CountContacts();
    c4.errOpen = 1;
    return true;
}

bool CheckContactFile() {
    ContactFile& cf = file();
    db::Code4& c4 = engine();
    const int code = db::E4SET(c4, 0);
    if (code == db::r4locked) {
        StringBox(recordList(), 53, res::kCaptionError, ui::MB_ICONSTOP);
        closeChecked();
        return false;
    }
    if (code != 0) {
        StringBox(recordList(), 50, res::kCaptionError, ui::MB_ICONSTOP);
        if (code == db::r4noOpen) {
            int openError = 0;
            switch (rebuildIndex(openError)) {
                case Rebuild::Done:
                    break;  // the file is open with a fresh index; check it below
                case Rebuild::BuildFailed:
                    return false;
                case Rebuild::OpenFailed:
                    if (openError != db::r4noOpen) {
                        // It opens neither with nor without its index for another reason:
                        // damaged or foreign, never replaced by a new file.
                        StringBox(recordList(), 10, res::kCaptionError, ui::MB_ICONSTOP);
                        return false;
                    }
                    {
                        const QString ask = QStringLiteral("Unable to open Telvora data file ") +
                                            cf.path +
                                            QStringLiteral(
                                                "\nWould you like for Telvora to create a new "
                                                "data file?");
                        int answer = App::current().ui().messageBox(
                            mainWindow(), ask, res::LoadString(res::kCaptionError),
                            ui::MB_YESNO | ui::MB_ICONEXCLAMATION);
                        if (answer != ui::IDYES) {
                            StringBox(recordList(), 9, res::kCaptionError, ui::MB_ICONEXCLAMATION);
                            return false;
                        }
                    }
                    return CreateContactFile(cf.path);
            }
        } else if (code < 0) {
            StringBox(recordList(), 10, res::kCaptionError, ui::MB_ICONSTOP);
            closeChecked();
            return false;
        } else {
            // Any other positive code leaves no usable file.
            closeChecked();
            return false;
        }
    }
    if (!cf.data())
        return false;
    if (db::D4NUM_FIELDS(cf.data()) != kContactFieldCount) {
        StringBox(recordList(), 51, res::kCaptionError, ui::MB_ICONEXCLAMATION);
        closeChecked();
        return false;
    }
    c4.errOpen = 1;
    c4.errTagName = 0;
    for (const char* tag : kSortTags) {
        if (!db::D4TAG(cf.data(), tag)) {
            c4.errTagName = 1;
            closeChecked();
            db::E4SET(c4, 0);
            return false;
        }
    }
    return true;
}

bool RebuildIndex() {
    int openError = 0;
    return rebuildIndex(openError) == Rebuild::Done;
}

bool CreateContactFile(const QString& path) {
    ui::Ui& ui = App::current().ui();
    ui.setCursor(ui::Cursor::Wait);
    bool ok = createContactFileUnderWait(path);
    ui.setCursor(ui::Cursor::Arrow);
    return ok;
}

namespace {

bool createContactFileUnderWait(const QString& path) {
    ContactFile& cf = file();
    db::Code4& c4 = engine();
    const std::string enginePath = EnginePath(path);
    auto created = [&](db::Data4* d) {
        cf.setData(d);
        SetReadOnlyUi(true);
        SelectSortTag();
        CountContacts();
    };
    db::E4SET(c4, 0);
    c4.safety = 1;
    c4.errCreate = 0;
    if (db::Data4* d = db::D4CREATE(c4, enginePath, ContactFields(), ContactTags())) {
        created(d);
        return true;
    }
    // The file exists: replace it only when nobody else has it open.
    auto refuse = [&] {
        db::E4SET(c4, 0);
        StringBox(mainWindow(), 54, res::kCaptionError, ui::MB_ICONEXCLAMATION);
        return false;
    };
    db::E4SET(c4, 0);
    c4.errOpen = 0;
    c4.exclusive = 1;
    db::Data4* probe = db::D4OPEN(c4, enginePath);
    c4.exclusive = 0;
    if (!probe)
        return refuse();
    if (cf.data())
        if (const int rc = CloseContactFile())
            ReportCloseFailure(rc);
    cf.setData(probe);
    if (const int rc = CloseContactFile())
        ReportCloseFailure(rc);
    c4.safety = 0;
    db::Data4* d = db::D4CREATE(c4, enginePath, ContactFields(), ContactTags());
    c4.safety = 1;
    if (!d)
        return refuse();
    db::E4SET(c4, 0);
    created(d);
    return true;
}

}  // namespace

int CloseContactFile() {
    ContactFile& cf = file();
    if (!cf.data())
        return 0;
    SaveFileState();
    db::D4OPTIMIZE(cf.data(), 0);
    db::D4OPT_SUSPEND(engine());
    db::E4SET(engine(), 0);
    int rc = db::D4CLOSE(cf.data());
    cf.setData(nullptr);
    cf.sortTagHandle = nullptr;
    return rc;
}

void ReportCloseFailure(int code) {
    App& app = App::current();
    ReportWriteFailure(app.mainWindow,
                       QStringLiteral("The last change to %1 was not saved when the file closed.")
                           .arg(app.contactFile.path),
                       code, QString::fromStdString(app.contactFile.lastErrorText()));
}

int ReopenExclusive() {
    ContactFile& cf = file();
    db::Code4& c4 = engine();
    if (!cf.data())
        return db::e4parm;
    const std::string remembered = cf.openPath();
    // Kept on disk so that opening shared again brings back this session's view state.
    SaveFileState();
    db::E4SET(c4, 0);
    if (const int rc = closeData())
        ReportCloseFailure(rc);
    c4.exclusive = 1;
    c4.errOpen = 0;
    cf.setData(db::D4OPEN(c4, remembered));
    if (cf.data()) {
        SelectSortTag();
        return 0;
    }
    int refused = db::E4SET(c4, 0);
    if (refused == 0)
        refused = db::r4locked;
    StringBox(mainWindow(), 52, res::kCaptionInformation, ui::MB_ICONEXCLAMATION);
    c4.exclusive = 0;
    c4.errOpen = 1;
    cf.path = UserPath(remembered);
    db::E4SET(c4, 0);
    cf.setData(db::D4OPEN(c4, remembered));
    if (cf.data())
        SelectSortTag();
    return refused;
}

bool ReopenShared() {
    db::Code4& c4 = engine();
    db::E4SET(c4, 0);
    if (const int rc = closeData())
        ReportCloseFailure(rc);
    c4.errOpen = 1;
    c4.exclusive = 0;
    return OpenContactFile(false);
}

void SaveFileState() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    if (!cf.data())
        return;
    if (app.contactHooks)
        app.contactHooks->collectViewState(cf.view);
    if (cf.view.history.size() > kHistoryEntries)
        cf.view.history.resize(kHistoryEntries);
    for (std::string& h : cf.view.history)
        if (h.size() > kHistoryTextMax)
            h.resize(kHistoryTextMax);
    // The sort order, columns, number choice and history of this file would silently come
    // back as they were at the next open: say so now.
    if (!StoreFileState(FileStatePath(), cf.openPath(), cf.view))
        ReportWriteFailure(
            app.mainWindow,
            QStringLiteral("The view of %1 (sort order, columns, number choice and "
                           "search history) was not saved.")
                .arg(UserPath(cf.openPath())),
            db::e4write,
            QString::fromLatin1(kFileStateName) + QStringLiteral(" could not be written."));
}

void LoadFileState() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    cf.view = FindFileState(FileStatePath(), cf.openPath());
    if (app.contactHooks)
        app.contactHooks->applyViewState(cf.view);
    ShowSortCheck();
}

bool StartContactFile() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    EngineInit();
    cf.path = app.contactPath.isEmpty() ? DefaultContactPath(QDir::currentPath()) : app.contactPath;
    if (!OpenContactFile(true))
        return false;
    if (app.contactHooks)
        app.contactHooks->readFirstLast();
    return true;
}

void ShutdownContactFile() {
    SaveFileState();
    db::E4SET(engine(), 0);
    if (const int rc = closeAll())
        ReportCloseFailure(rc);  // before the context goes: it holds the reason
    db::D4INIT_UNDO(engine());
}

}  // namespace tv

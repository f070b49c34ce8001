/*
 * Holds one source table from its choice until copy() or cancel() closes it, and feeds its records
 * into the open contact file. A successful open() has to come before copy(); between the two the
 * caller edits the mapping, which copy() passes on unchanged. The source handle is null whenever
 * nothing is open, and the methods here test it before use.
 */
#include "exchange/dbase_import_session.h"

#include <QDir>
#include <QFileInfo>

#include "core/app.h"
#include "core/contact_file.h"
#include "core/data_file_lifecycle.h"
#include "core/file_commands.h"
#include "core/record_store.h"
#include "exchange/dbase_copy.h"
#include "exchange/exchange_texts.h"
#include "exchange/export_file.h"
#include "exchange/import_commands.h"
#include "exchange/status_progress.h"
#include "platform/paths.h"
#include "resources/strings.h"

namespace tv::exchange {
namespace {

void warn(const QString& message) {
    App::current().ui().messageBox(App::current().mainWindow, message,
                                   res::LoadString(res::kCaptionInformation),
                                   ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

// The mapping comes from whichever contact file is open at this moment, so after a change of file
// resetMapping() must build it again.
DbaseImportSession::DbaseImportSession() {
    db::D4INIT(code_);
    mapping_ = DbaseMapping::ForTable(App::current().contactFile.data(),
                                      App::current().settings.FieldCaptions);
}

// The table was opened through code_, so it has to be closed before code_ is undone.
DbaseImportSession::~DbaseImportSession() {
    closeSource();
    db::D4INIT_UNDO(code_);
}

// A second call does nothing because the handle is nulled; the destructor relies on this after
// copy() or cancel().
void DbaseImportSession::closeSource() {
    if (source_)
        db::D4CLOSE(source_);
    source_ = nullptr;
}

bool DbaseImportSession::open(const QString& path) {
    App& app = App::current();
    // The comparisons and D4OPEN share this form of the path, so the file tested is the file
    // opened.
    const std::string enginePath = EnginePath(path);
    const std::vector<std::string> log =
        TableFiles(EnginePath(paths::inProgramDir(QStringLiteral("TVLOG.DBF"))));
    // The name may stand anywhere in the path: "D:/old/TvLog.dbf" is refused although it is not
    // the program's own log.
    if (path.toLower().contains(QStringLiteral("tvlog.dbf")) || IsOneOf(enginePath, log)) {
        warn(QStringLiteral("%1 %2 %3")
                 .arg(QStringLiteral("This file"), path, QString::fromLatin1(text::kLogFile)));
        return false;
    }
    if (app.contactFile.data() && IsOneOf(enginePath, TableFiles(app.contactFile.openPath()))) {
        warn(QStringLiteral("%1 %2 ").arg(QString::fromLatin1(text::kSameFile), path));
        return false;
    }
    // Closing waits until both refusals are passed, so a refused path leaves an earlier source
    // open.
    closeSource();
    // The source is only read, through its table alone (a foreign index is not needed).
    code_.autoOpen = 0;
    code_.errOpen = 0;
    code_.readOnly = 1;
    source_ = db::D4OPEN(code_, enginePath);
    code_.autoOpen = 1;
    // code_ serves the source alone, so readOnly can stay at 1 while the two open flags go back.
    code_.errOpen = 1;
    if (!source_) {
        // Clears the code of the failed open, so that the next try on code_ does not start with an
        // error set.
        db::E4SET(code_, 0);
        warn(QString::fromLatin1(text::kUnknownDbase));
        return false;
    }
    sourcePath_ = path;
    return true;
}

void DbaseImportSession::resetMapping() {
    mapping_ = DbaseMapping::ForTable(App::current().contactFile.data(),
                                      App::current().settings.FieldCaptions);
}

QString DbaseImportSession::targetName() const {
    return QFileInfo(App::current().contactFile.path).fileName();
}

QString DbaseImportSession::sourceName() const {
    return QFileInfo(sourcePath_).fileName();
}

int DbaseImportSession::copy() {
    App& app = App::current();
    // Set before the checks, so that cancel() knows of an OK that ended early.
    okPressed_ = true;
    if (!source_ || !app.contactFile.data())
        return db::e4parm;
    // Returning here keeps the source and the mapping, so the user can press OK again.
    if (const int rc = ReopenExclusive(); rc != 0)
        return rc;
    app.ui().setCursor(ui::Cursor::Wait);
    StatusProgress progress(QString::fromLatin1(text::kImportingDbase));
    long long copied = 0;
    int rc = CopyDbaseRecords(
        app.contactFile.data(), source_, mapping_,
        [&](long long n) {
            // The panel counts in fives, as it always did: 5, 10, 15 ...
            if (n > 0 && n % 5 == 0)
                progress.update(n);
        },
        copied);
    progress.finish();
    int packed = 0;
    if (rc == 0)
        rc = db::D4UNLOCK(app.contactFile.data());  // writes the last record copied, if pending
    // Packing follows only when the copy and the unlock both gave 0.
    if (rc == 0) {
        packed = PackContacts();
    } else {
        // The contact file's engine must not carry the copy's error into the reopening below; rc
        // still holds it for the report.
        db::E4SET(app.contactFile.code(), 0);
    }
    // From here on success and failure take the same path: source closed, contact file reopened,
    // list refilled, cursor restored, and only then the outcome told.
    closeSource();
    const bool reopened = ReopenAfterImport();
    RefillList();
    app.ui().setCursor(ui::Cursor::Arrow);
    return ReportImportEnd(rc, packed, reopened);
}

void DbaseImportSession::cancel() {
    closeSource();
    // Without an earlier OK the list was not touched by this session and needs no refill.
    if (okPressed_ && App::current().contactHooks)
        App::current().contactHooks->fillFromTop();
}

QString ChooseDbaseSource(int filter) {
    App& app = App::current();
    ui::FileRequest r;
    r.caption = QString::fromLatin1(text::kDbaseOpenTitle);
    r.startPath = QDir::currentPath();
    const QStringList parts =
        QString::fromLatin1(text::kDbaseFilters).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The parts come in pairs of description and pattern, hence the step of two.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            desc = desc.left(open);
        const QString pattern = parts[i + 1];
        // Both letter cases are offered: "*.DBF" becomes "*.DBF *.dbf", while "*.*" has no letters
        // and stays single.
        const QString patterns =
            pattern.toLower() == pattern ? pattern : pattern + QLatin1Char(' ') + pattern.toLower();
        r.filters << desc + QLatin1Char('(') + patterns + QLatin1Char(')');
    }
    // The menu's filters count from 1, the request's from 0: kFilterDbs (2) selects index 1.
    r.filterIndex = filter - 1;
    ui::FileChoice choice = app.ui().openFile(app.mainWindow, r);
    if (choice.path.isEmpty())
        return {};
    QString path = choice.path;
    // A typed "CLIENTS" becomes "CLIENTS.DBF" unless a file of that bare name exists. Only the
    // file name is searched for a dot, so one in a directory name does not count.
    if (!QFileInfo::exists(path) && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".DBF");
    return path;
}

}  // namespace tv::exchange

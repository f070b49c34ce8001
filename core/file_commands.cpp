#include "core/file_commands.h"

#include <QDir>
#include <QFileInfo>

#include "core/app.h"
#include "core/data_file_lifecycle.h"
#include "core/recent_files.h"
#include "core/record_store.h"
#include "core/status.h"
#include "resources/strings.h"

namespace tv {
namespace {

// The current directory, or none after string 37 was shown.
std::optional<QString> currentDirectory() {
    QString dir = QDir::currentPath();
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
        App::current().ui().messageBox(nullptr, res::LoadString(37),
                                       QStringLiteral("Telvora Error File I/O"), ui::MB_OK);
        return std::nullopt;
    }
    return dir;
}

// Adds ".ext" to a chosen name whose last component has no extension.
QString withDefaultExtension(const QString& path, const QString& ext) {
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + ext;
}

ui::FileRequest request(const QString& caption, const QString& dir, int filterId) {
    ui::FileRequest r;
    r.caption = caption;
    r.startPath = dir;
    r.filters = DialogFilters(filterId);
    return r;
}

// Closes the open file before another takes its place; a change the close could not write
// is reported (the file is closed either way).
void closeForSwitch() {
    if (const int rc = CloseContactFile())
        ReportCloseFailure(rc);
}

// After a failed switch: the file that was open before comes back, without the check. When
// it cannot be opened either the user is told and the window shows no file; with no file
// open before, the window shows none again (the refused file may have been open a moment).
void reopenPrevious(const QString& path) {
    App& app = App::current();
    app.contactFile.path = path;
    if (path.isEmpty())
        ShowNoContactFile();
    else if (!OpenContactFile(false))
        ReportContactFileLost(app.mainWindow);
}

// The list shows another file now (or the same one through a new handle).
void refillList() {
    App& app = App::current();
    if (ContactHooks* h = app.contactHooks) {
        h->clearAndRepaintList();
        h->readFirstLast();
        h->fillFromTop();
        h->statusChanged();
        h->selectRow(0);
    }
}

}  // namespace

QStringList DialogFilters(int id) {
    QString filterText = res::LoadString(id);
    QStringList out;
    if (filterText.isEmpty())
        return out;
    const QChar sep = filterText.back();
    const QStringList parts = filterText.split(sep, Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString pattern = parts[i + 1];
        const QString patterns =
            pattern.toLower() == pattern ? pattern : pattern + QLatin1Char(' ') + pattern.toLower();
        const qsizetype open = desc.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            desc = desc.left(open) + QLatin1Char('(') + patterns + QLatin1Char(')');
        else
            desc += QStringLiteral(" (") + patterns + QLatin1Char(')');
        out << desc;
    }
    return out;
}

bool NewFileCommand() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    const QString remembered = UserPath(cf.openPath());
    const QString dir = currentDirectory().value_or(QString());
    ui::FileChoice choice = app.ui().saveFile(
        app.mainWindow, request(QStringLiteral("Telvora - Create New Data File"), dir, 14));
    if (choice.path.isEmpty())
        return false;
    closeForSwitch();
    cf.path = withDefaultExtension(choice.path, QStringLiteral("DBF"));
    if (CreateContactFile(cf.path))
        return true;
    reopenPrevious(remembered);
    return false;
}

bool OpenFileCommand() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    const QString kept = cf.path;
    const QString dir = currentDirectory().value_or(QString());
    ui::FileChoice choice =
        app.ui().openFile(app.mainWindow, request(QStringLiteral("Telvora - Open File"), dir, 4));
    if (choice.path.isEmpty())
        return false;
    const QString name = withDefaultExtension(choice.path, QStringLiteral("DBF"));
    const QString lowered = name.toLower();
    if (lowered.contains(QStringLiteral("tvlog.dbf"))) {
        app.ui().messageBox(app.mainWindow,
                            QStringLiteral("%1 %2 %3")
                                .arg(QStringLiteral("This file"), lowered,
                                     QStringLiteral("is the Telvora log file,\nand NOT useable "
                                                    "as a Telvora data file.")),
                            res::LoadString(res::kCaptionInformation), ui::MB_ICONEXCLAMATION);
        return false;
    }
    closeForSwitch();
    // Opened as chosen: file names on this system are case-sensitive.
    cf.path = name;
    if (!OpenContactFile(true)) {
        reopenPrevious(kept);
        return true;
    }
    CountContacts();
    if (const int rc = AddRecentFile(cf.path); rc != 0)
        ReportWriteFailure(app.mainWindow,
                           QStringLiteral("The list of recent files was not saved."), rc,
                           QStringLiteral("TVPX.INI could not be written."));
    return true;
}

bool OpenRecentCommand(int n) {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    if (n < 0 || n >= kRecentCount || app.settings.File[n].isEmpty())
        return false;
    const QString entry = app.settings.File[n];
    if (cf.path == entry) {
        app.ui().messageBox(app.mainWindow, QStringLiteral("%1 %2").arg(res::LoadString(43), entry),
                            res::LoadString(res::kCaptionInformation), ui::MB_ICONEXCLAMATION);
        return false;
    }
    const QString remembered = UserPath(cf.openPath());
    closeForSwitch();
    cf.path = entry;
    if (!OpenContactFile(true)) {
        reopenPrevious(remembered);
        refillList();  // the previous file is back through a new handle
        return false;
    }
    CountContacts();
    refillList();
    return true;
}

std::optional<QString> ChooseImportFile(unsigned flags, const QString& title) {
    App& app = App::current();
    const QString dir = currentDirectory().value_or(QString());
    ui::FileChoice choice = app.ui().openFile(app.mainWindow, request(title, dir, 15));
    if (choice.path.isEmpty())
        return std::nullopt;
    QString path = choice.path;
    if (!QFileInfo::exists(path) && !QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path = withDefaultExtension(path, QStringLiteral("TXT"));
    if ((flags & OFN_FILEMUSTEXIST) && !QFileInfo::exists(path))
        return std::nullopt;
    if ((flags & OFN_PATHMUSTEXIST) && !QFileInfo(path).absoluteDir().exists())
        return std::nullopt;
    app.exchangePath = path;
    return path;
}

std::optional<QString> ChooseExportFile(const QString& title) {
    App& app = App::current();
    const QString dir = currentDirectory().value_or(QString());
    ui::FileChoice choice = app.ui().saveFile(app.mainWindow, request(title, dir, 16));
    if (choice.path.isEmpty())
        return std::nullopt;
    app.exchangePath = choice.path;
    return choice.path;
}

}  // namespace tv

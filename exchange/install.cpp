/*
 * Binds each import and export command to a handler that asks for a file and, once one is chosen,
 * starts the run. Cancelling a dialog ends the handler with nothing done. The delimited import
 * shows its settings dialog before the file dialog, while the dBase import chooses its source
 * first and opens a session for its dialog. The vCard commands and the text exports first require
 * an open contact file.
 */
#include "exchange/install.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "core/app.h"
#include "core/command_ids.h"
#include "core/command_registry.h"
#include "core/file_commands.h"
#include "exchange/dbase_import_dialog.h"
#include "exchange/dbase_import_session.h"
#include "exchange/exchange_texts.h"
#include "exchange/export_commands.h"
#include "exchange/import_commands.h"
#include "exchange/import_dialog.h"

namespace tv {
namespace {

using namespace exchange;

void delimitedImport(CommandRegistry& r, DelimitedImportSettings& kept) {
    // The dialog closes at once while a call is running.
    if (r.dialBox())
        return;
    // The dialog and the run below use the same `kept` object, so what the dialog leaves in it is
    // what the import reads.
    ImportDialog dialog(r.app(), kept, r.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto path = ChooseImportFile(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                                       QString::fromLatin1(text::kDelimitedImportTitle));
    if (path)
        (void)RunDelimitedImport(*path, kept);
}

void dbaseImport(CommandRegistry& r, int filter) {
    const QString path = ChooseDbaseSource(filter);
    if (path.isEmpty())
        return;
    // Declared before the dialog, which works on it: locals are destroyed in reverse order, so the
    // session outlives the dialog.
    DbaseImportSession session;
    if (!session.open(path))
        return;
    DbaseImportDialog dialog(
        session, [&r] { r.runCommand(cmd::New); }, r.window());
    dialog.exec();
}

ui::FileRequest vcardRequest(const char* title) {
    ui::FileRequest req;
    req.caption = QString::fromLatin1(title);
    req.startPath = QDir::currentPath();
    req.filters = {QStringLiteral("vCard Files(*.VCF *.vcf)"), QStringLiteral("All Files(*.*)")};
    return req;
}

// The exports and the vCard import work on the open contact file: without one (it could not
// be opened again after a failed switch) they ask for nothing, as printing and Find do.
bool haveContactFile() {
    // Asked anew at each command, since the contact file can be opened or closed between two of
    // them.
    return App::current().contactFile.isOpen();
}

void vcardImport(CommandRegistry& r) {
    if (!haveContactFile())
        return;
    const ui::FileChoice c =
        r.app().ui().openFile(r.window(), vcardRequest(text::kVCardImportTitle));
    if (!c.path.isEmpty())
        (void)RunVCardImport(c.path);
}

void textExport(ExportLayout layout, const char* title) {
    if (!haveContactFile())
        return;
    const auto path = ChooseExportFile(QString::fromLatin1(title));
    if (path)
        (void)RunTextExport(layout, *path);
}

void vcardExport(CommandRegistry& r) {
    if (!haveContactFile())
        return;
    const ui::FileChoice c =
        r.app().ui().saveFile(r.window(), vcardRequest(text::kVCardExportTitle));
    if (c.path.isEmpty())
        return;
    QString path = c.path;
    // Looks at the file name alone, so a dot in a folder name does not count: "a.b/cards" becomes
    // "a.b/cards.vcf", while "cards.txt" stays as it is.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.')))
        path += QStringLiteral(".vcf");
    (void)RunVCardExport(path);
}

}  // namespace

void InstallExchangeCommands(CommandRegistry& r) {
    // Held by the handler through a shared pointer, because this function returns long before the
    // command runs. Copies of the handler share the one settings object.
    auto kept = std::make_shared<DelimitedImportSettings>();
    r.setCommandHandler(cmd::ImportDelimited, [&r, kept](long) { delimitedImport(r, *kept); });
    const struct {
        int command;
        int filter;
    } sources[] = {{cmd::ImportDbase, kFilterDbf},
                   {cmd::ImportTelvoraDbf, kFilterDbf},
                   {cmd::ImportDirektoDbf, kFilterDbf},
                   {cmd::ImportDirektoDbs, kFilterDbs},
                   {cmd::ImportTelvoraTvb, kFilterTvb}};
    for (const auto& s : sources) {
        // Copied so that the handler captures a plain number; `sources` is gone by the time the
        // command runs.
        const int filter = s.filter;
        r.setCommandHandler(s.command, [&r, filter](long) { dbaseImport(r, filter); });
    }
    r.setCommandHandler(cmd::ImportVCard, [&r](long) { vcardImport(r); });
    r.setCommandHandler(cmd::ExportDelimited, [](long) {
        textExport(ExportLayout::Delimited, text::kDelimitedExportTitle);
    });
    r.setCommandHandler(cmd::ExportFixed, [](long) {
        textExport(ExportLayout::FixedLength, text::kFixedExportTitle);
    });
    r.setCommandHandler(cmd::ExportVCard, [&r](long) { vcardExport(r); });
}

}  // namespace tv

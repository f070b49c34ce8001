#include "app/contact_commands.h"

#include <QPointer>

#include "app/main_window.h"
#include "core/app.h"
#include "core/command_ids.h"
#include "core/contact_hooks.h"
#include "core/file_commands.h"
#include "core/read_only_ui.h"
#include "core/recent_files.h"
#include "core/record_store.h"
#include "core/sort_order.h"
#include "core/status.h"

namespace tv {
namespace {

// The list and status panel after another file was opened or the file was packed: the
// first page, read afresh.
void showOpenedFile(MainWindow& w) {
    RecordListOps* list = w.children().listOps;
    if (list)
        list->setEraseOnce(true);
    CountContacts();
    if (list) {
        list->ReadFirst();
        list->ReadLast();
        list->clear();
        list->repaint();
        list->FillFromTop();
    }
    w.restoreRestingStatus();
    if (list && list->rowCount() > 0)
        list->selectRow(0);
}

}  // namespace

void InstallContactCommands(MainWindow& w) {
    App& app = w.app();

    w.setCommandHandler(cmd::New, [&w](long) {
        if (!NewFileCommand())
            return;
        CountContacts();
        if (RecordListOps* list = w.children().listOps) {
            list->clear();
            list->repaint();
            list->FillFromTop();
        }
        w.restoreRestingStatus();
    });
    w.setCommandHandler(cmd::Open, [&w](long) {
        if (OpenFileCommand())
            showOpenedFile(w);
    });
    for (int id = cmd::RecentFirst; id <= cmd::RecentLast; ++id)
        w.setCommandHandler(id, [id](long) {
            // It refills the list itself and reports what failed.
            (void)OpenRecentCommand(id - cmd::RecentFirst);
        });

    for (int id : kSortCommands)
        w.setCommandHandler(id, [id](long) { ChangeSortOrder(SortChoiceOfCommand(id)); });

    auto pack = [&app, &w](long) {
        app.ui().setCursor(ui::Cursor::Wait);
        const int rc = PackContacts();
        app.ui().setCursor(ui::Cursor::Arrow);
        // Packing renumbers the records: the rows' numbers would name other contacts (a
        // dial, an edit or a delete would reach the wrong one), so the page is read afresh.
        if (rc == 0)
            showOpenedFile(w);
        else
            ReportWriteFailure(&w, QStringLiteral("The data file was not packed."), rc);
    };
    w.setCommandHandler(cmd::Pack, pack);
    w.setCommandHandler(cmd::PackHidden, pack);

    // A read-only file greys the commands that would change it.
    QPointer<MainWindow> guarded(&w);
    for (int id : kWritingCommands)
        app.readOnlyUi.addCommand(id, [guarded, id](bool enabled) {
            if (guarded)
                guarded->setCommandEnabled(id, enabled);
        });

    BuildRecentFileMenu();
}

}  // namespace tv

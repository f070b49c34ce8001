#include "core/record_store.h"

#include "core/app.h"
#include "core/sort_order.h"
#include "resources/strings.h"

namespace tv {

unsigned long CountContacts() {
    App& app = App::current();
    const unsigned long total = app.contactFile.CountContacts();
    app.restingStatusText = RestingStatusText(total);
    app.statusText = app.restingStatusText;
    // The panel shows the new total now, not at whatever repaints it next.
    if (app.contactHooks)
        app.contactHooks->statusChanged();
    return total;
}

int PackContacts() {
    App& app = App::current();
    ContactFile& cf = app.contactFile;
    if (!cf.data())
        return db::e4parm;
    app.statusText = QStringLiteral("Indexing new records...");
    if (app.contactHooks)
        app.contactHooks->statusChanged();
    const int rc = cf.PackContacts();
    // The index was rebuilt: the tag handles are new. The panel shows the record count
    // again, also after a failed pack, rather than a pack that is not running.
    SelectSortTag();
    CountContacts();
    return rc;
}

int ReadNote(long recno, QByteArray& text) {
    App& app = App::current();
    const int rc = app.contactFile.ReadNote(recno, text);
    if (rc != 0 && rc != db::e4parm) {
        ContactHooks* h = app.contactHooks;
        app.ui().messageBox(h ? h->recordListWidget() : nullptr, res::LoadString(39),
                            res::LoadString(res::kCaptionError), ui::MB_OK);
    }
    return rc;
}

int ReadContact(long recno) {
    App& app = App::current();
    return app.contactFile.ReadContact(recno, app.contactRecord);
}

int WriteContact(long recno) {
    App& app = App::current();
    return app.contactFile.WriteContact(recno, app.contactRecord);
}

}  // namespace tv

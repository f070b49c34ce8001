/*
 * Keeps the recent file list, its stored keys and its menu items in step; the menu part is skipped
 * while no contactHooks are set.
 */
#include "core/recent_files.h"
#include "core/command_ids.h"

#include "core/app.h"
#include "core/settings_keys.h"

namespace tv {

QString RecentFileLabel(int entry, const QString& path) {
    // A path of 30 characters is shown as 3 + 3 + 22 = 28; one of exactly 25 stays whole.
    QString shown = path.size() > 25 ? path.left(3) + QStringLiteral("...") + path.right(22) : path;
    return QStringLiteral("&%1 %2").arg(entry + 1).arg(shown);
}

void BuildRecentFileMenu() {
    App& app = App::current();
    ContactHooks* h = app.contactHooks;
    if (!h)
        return;
    const auto& files = app.settings.File;
    if (!files[0].isEmpty())
        h->appendRecentSeparator();
    for (int i = 0; i < kRecentCount; ++i)
        if (!files[i].isEmpty())
            h->setRecentItem(cmd::RecentFirst + i, RecentFileLabel(i, files[i]));
}

int AddRecentFile(const QString& path) {
    App& app = App::current();
    ContactHooks* h = app.contactHooks;
    auto& files = app.settings.File;
    for (const QString& f : files)
        if (f == path)
            return 0;
    // Tested before the list moves down: an empty entry 0 means BuildRecentFileMenu added no
    // separator.
    if (files[0].isEmpty() && h)
        h->appendRecentSeparator();
    // Newest first, oldest last: the list moves down one and the oldest entry falls out
    // when all four are filled.
    for (int i = kRecentCount - 1; i > 0; --i)
        files[i] = files[i - 1];
    files[0] = path;
    int rc = 0;
    for (int i = 0; i < kRecentCount; ++i) {
        if (files[i].isEmpty())
            continue;
        // The first failure is kept and the loop goes on, so the remaining keys and menu items are
        // still updated.
        if (const int w = WriteNumberedKey(kRecentFileKeys, i, files[i]); w != 0 && rc == 0)
            rc = w;
        if (h)
            h->setRecentItem(cmd::RecentFirst + i, RecentFileLabel(i, files[i]));
    }
    return rc;
}

}  // namespace tv

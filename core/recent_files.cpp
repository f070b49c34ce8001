#include "core/recent_files.h"
#include "core/command_ids.h"

#include "core/app.h"

namespace tv {
namespace {

void writeKey(int entry, const QString& path) {
    WriteSettingString(QStringLiteral("File"), QStringLiteral("File%1").arg(entry), path);
}

}  // namespace

QString RecentFileLabel(int entry, const QString& path) {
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

void AddRecentFile(const QString& path) {
    App& app = App::current();
    ContactHooks* h = app.contactHooks;
    auto& files = app.settings.File;
    for (const QString& f : files)
        if (f == path)
            return;
    if (files[0].isEmpty() && h)
        h->appendRecentSeparator();
    // Newest first, oldest last: the list moves down one and the oldest entry falls out
    // when all four are filled.
    for (int i = kRecentCount - 1; i > 0; --i)
        files[i] = files[i - 1];
    files[0] = path;
    for (int i = 0; i < kRecentCount; ++i) {
        if (files[i].isEmpty())
            continue;
        writeKey(i, files[i]);
        if (h)
            h->setRecentItem(cmd::RecentFirst + i, RecentFileLabel(i, files[i]));
    }
}

}  // namespace tv

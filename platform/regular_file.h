#pragma once
// Opening the program's own settings and state files only when they are regular files of
// their own: a FIFO or a device planted in their place would block the open or never end, and
// a symbolic link planted in a shared program directory would make our writes land in a file
// of someone else's choosing.

#include <QFile>

namespace platform {

/// Opens `f` (its file name set, not yet open) in `mode`, ReadOnly or ReadWrite (ReadWrite
/// creates a missing file, as QFile does), without waiting in the open and without following a
/// symbolic link in the name's last part. True when `f` is then open on a regular file; false,
/// with `f` closed, for a missing file, an error, a symbolic link, or anything that is not a
/// regular file.
[[nodiscard]] bool OpenRegularFile(QFile& f, QIODevice::OpenMode mode);

/// True when `path` itself (its last part not followed) is a symbolic link.
bool IsSymbolicLink(const QString& path);

/// Removes `path` when it is a symbolic link (the link, never the file it names), so that a
/// file of our own can be made in its place. True when no link is left there.
[[nodiscard]] bool RemoveSymbolicLink(const QString& path);

}  // namespace platform

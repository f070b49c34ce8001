#pragma once
// Opening the program's own settings and state files only when they are regular files: a FIFO
// or a device planted in their place (or a link to one) would block the open or never end.

#include <QFile>

namespace platform {

/// Opens `f` (its file name set, not yet open) in `mode`, ReadOnly or ReadWrite (ReadWrite
/// creates a missing file, as QFile does), without waiting in the open. True when `f` is then
/// open on a regular file; false, with `f` closed, for a missing file, an error, or anything
/// that is not a regular file.
[[nodiscard]] bool OpenRegularFile(QFile& f, QIODevice::OpenMode mode);

}  // namespace platform

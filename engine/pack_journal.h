#pragma once
// The journal of a pack's batch of moved records, so that a pack killed at any moment leaves
// every live record live exactly once: the next open redoes the interrupted batch.
//
// A pack moves live records down in batches. Before a batch is written, the batch itself
// (its first slot, the slot each record came from and the records' bytes, with a checksum)
// is written past the table's end marker, where no record lies and the pack's last cut
// removes it; it is cut off again when the batch is done. A journal found at open is whole
// only when the pack wrote it completely, and then the batch may be half done: writing its
// records again and marking their old slots deleted completes it (the records are those the
// journal holds, so doing it twice does no harm).

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace db {

class Data4;

/// Writes the journal of a batch at byte `at` (the first byte past the end marker): `sources`
/// the slots the records of `records` (`width` bytes each) come from, `first` the slot the
/// first goes to. False when the write failed.
bool writePackJournal(int fd, off_t at, long first, const std::vector<long>& sources,
                      const char* records, unsigned width);
/// Cuts the journal off again (the file ends at `at`). False when the cut failed.
bool clearPackJournal(int fd, off_t at);

/// Writes the records of `buf` (`n` of `width` bytes) to their slots from `pos` so that a kill
/// never leaves a live slot made of two records (see pack.cpp).
bool writeRecordsWhole(int fd, char* buf, size_t n, unsigned width, off_t pos);

/// At open: completes a batch a killed pack left (redo, then the journal is cut off). A
/// shared handle takes the whole-file lock for it (one attempt); a read-only handle, or one
/// that cannot have the lock at once, leaves it to the next writable open (it may then see
/// the batch's records twice). `fileSize` is the table file's size as the open last took it.
/// 0, or e4write (set in the context) when writing failed.
int completeInterruptedPack(Data4& d, uint64_t fileSize);

}  // namespace db

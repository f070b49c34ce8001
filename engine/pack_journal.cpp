/*
 * Saves a pack's current batch of moved records past the table's end marker and replays it after
 * an interruption. D4PACK writes the journal before it touches the batch's slots and cuts it off
 * once the old slots are marked deleted. At open, the journal is looked for at the same offset,
 * and nothing in the table is written until its header, length, checksum and source slots have all
 * passed.
 */
#include "engine/pack_journal.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/byte_order.h"
#include "engine/code4_impl.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/table.h"

namespace db {
namespace {

// Journal layout: magic, first slot, record count n, record width, n source slots (4 bytes
// each), n records, then the FNV-1a checksum of everything before it.
constexpr char kMagic[8] = {'T', 'V', 'P', 'A', 'C', 'K', 'J', '1'};
constexpr size_t kHead = 8 + 4 + 4 + 4;

uint32_t checksum(const char* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) {
        h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
    }
    return h;
}

}  // namespace

bool writePackJournal(int fd, off_t at, long first, const std::vector<long>& sources,
                      const char* records, unsigned width) {
    const size_t n = sources.size();
    // For 3 records of 50 bytes this is 20 + 12 + 150 + 4 = 186 bytes.
    std::vector<char> j(kHead + 4 * n + n * width + 4);
    std::memcpy(j.data(), kMagic, 8);
    putLe32(reinterpret_cast<uint8_t*>(j.data() + 8), uint32_t(first));
    putLe32(reinterpret_cast<uint8_t*>(j.data() + 12), uint32_t(n));
    putLe32(reinterpret_cast<uint8_t*>(j.data() + 16), width);
    for (size_t i = 0; i < n; ++i) {
        putLe32(reinterpret_cast<uint8_t*>(j.data() + kHead + 4 * i), uint32_t(sources[i]));
    }
    std::memcpy(j.data() + kHead + 4 * n, records, n * width);
    const size_t body = j.size() - 4;
    putLe32(reinterpret_cast<uint8_t*>(j.data() + body), checksum(j.data(), body));
    return pwriteAll(fd, j.data(), j.size(), at);
}

bool clearPackJournal(int fd, off_t at) {
    return ::ftruncate(fd, at) == 0;
}

// Finding no usable journal is not an error: each failed check returns 0 and leaves the file
// untouched.
int completeInterruptedPack(Data4& d, uint64_t size) {
    // The header keeps the old record count until the pack's end, so this gives the offset D4PACK
    // used.
    const off_t at = off_t(d.recordPosition(d.heldCount() + 1)) + 1;
    if (size < uint64_t(at) + kHead + 4) {
        return 0;
    }
    char head[kHead];
    if (!preadAll(d.fd(), head, kHead, at) || std::memcmp(head, kMagic, 8) != 0) {
        return 0;  // no journal (bytes past the end marker that are not ours stay as they are)
    }
    const auto* u = reinterpret_cast<const uint8_t*>(head);
    const long first = long(getLe32(u + 8));
    const size_t n = getLe32(u + 12);
    const unsigned width = getLe32(u + 16);
    const uint64_t len = kHead + 4 * uint64_t(n) + uint64_t(n) * width + 4;
    // The size test also bounds the allocation below, since n comes from bytes not yet
    // checksummed.
    if (width != d.recordWidth() || n == 0 || first < 1 || size < uint64_t(at) + len) {
        return 0;
    }
    std::vector<char> j(len);
    if (!preadAll(d.fd(), j.data(), j.size(), at) ||
        getLe32(reinterpret_cast<const uint8_t*>(j.data() + len - 4)) !=
            checksum(j.data(), len - 4)) {
        return 0;  // torn: the pack was killed before the batch began
    }
    const long last = first + long(n) - 1;
    std::vector<long> sources(n);
    for (size_t i = 0; i < n; ++i) {
        sources[i] = long(getLe32(reinterpret_cast<const uint8_t*>(j.data() + kHead + 4 * i)));
        // A pack only moves records down, so record i never comes from a slot below its target;
        // writeRecordsWhole relies on this.
        if (sources[i] < first + long(i) || sources[i] > d.heldCount()) {
            return 0;  // not a batch of this table
        }
    }
    Code4& c4 = d.code();
    // True only when the lock has to be taken here, so a lock the caller already holds is not
    // released below.
    const bool locked = !d.exclusive() && !d.locks().file;
    if (d.readOnly() || (locked && d.locks().lockFile(1) != LockResult::granted)) {
        return 0;  // the next writable open completes it
    }
    char* records = j.data() + kHead + 4 * n;
    bool ok = writeRecordsWhole(d.fd(), records, n, width, off_t(d.recordPosition(first)));
    const char deleted = '*';
    for (size_t i = 0; ok && i < n; ++i) {
        // With first 3 and sources 4, 6, 7, last is 5: slot 4 already holds a moved record and
        // must stay live, while 6 and 7 are flagged.
        if (sources[i] > last) {
            ok = pwriteAll(d.fd(), &deleted, 1, off_t(d.recordPosition(sources[i])));
        }
    }
    // Cut last, so a kill during the redo leaves the journal for another try.
    ok = ok && clearPackJournal(d.fd(), at);
    if (locked) {
        d.locks().releaseAll();
    }
    return ok ? 0
              : setError(c4, e4write,
                         "cannot complete the interrupted pack of " + d.path() + ": " +
                             std::strerror(errno));
}

}  // namespace db

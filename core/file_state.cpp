#include "core/file_state.h"

#include <sys/file.h>

#include <QFile>
#include <algorithm>
#include <cstring>

#include "engine/byte_order.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace tv {
namespace {

constexpr std::size_t kPathSlot = 261;
constexpr std::size_t kOffColumns = 261;
constexpr std::size_t kOffFlags = 289;
constexpr std::size_t kOffFields = 303;
constexpr std::size_t kOffSpeedTag = 317;
constexpr std::size_t kOffSortTag = 327;
constexpr std::size_t kOffNumbers = 337;
constexpr std::size_t kOffHistory = 343;
constexpr std::size_t kTagSlot = 10;
constexpr std::size_t kHistorySlot = 40;

void putText(char* slot, std::size_t size, const std::string& text) {
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(slot, text.data(), n);  // the rest of the slot is already zero
}

std::string getText(const char* slot, std::size_t size) {
    return std::string(slot, strnlen(slot, size));
}

// Column edges are stored signed.
void putSigned32(char* p, std::int32_t v) {
    db::putLe32(p, static_cast<std::uint32_t>(v));
}
std::int32_t getSigned32(const char* p) {
    return static_cast<std::int32_t>(db::getLe32(p));
}

// Paths are compared as the user sees them, without regard to letter case.
bool samePath(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// Holds a lock on the whole state file while it is scanned and written: two instances
// closing different data files at the same moment would otherwise both append at the
// same place and one record would be lost.
class FileLock {
  public:
    FileLock(QFile& f, int op) : fd_(f.handle()) {
        if (fd_ >= 0)
            flock(fd_, op);
    }
    ~FileLock() {
        if (fd_ >= 0)
            flock(fd_, LOCK_UN);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

// Whether `text` (`size` bytes of a slot, or the part of it that was written) can be a text
// slot as EncodeFileState writes it: printable bytes up to a NUL, zeros after it, and the NUL
// within the slot when the whole slot is there.
bool isTextSlot(const char* text, std::size_t size, std::size_t slot) {
    std::size_t i = 0;
    for (; i < size && text[i] != 0; ++i)
        if (static_cast<unsigned char>(text[i]) < 0x20)
            return false;
    if (i == size)
        return size < slot;  // a whole slot always holds its terminator
    for (; i < size; ++i)
        if (text[i] != 0)
            return false;
    return true;
}

// Whether the first `size` bytes at `r` can be the start of a record of ours (all 743 of them
// for a whole record): the text slots as EncodeFileState writes them, column contents 0-12,
// history entries after the first empty one all zero. Anything else in the state file is not
// ours and is never written over.
bool isRecordStart(const char* r, std::size_t size) {
    struct Slot {
        std::size_t at, length;
    };
    std::vector<Slot> texts{{0, kPathSlot}, {kOffSpeedTag, kTagSlot}, {kOffSortTag, kTagSlot}};
    for (int i = 0; i < kHistoryEntries; ++i)
        texts.push_back({kOffHistory + kHistorySlot * i, kHistorySlot});
    for (const Slot& t : texts) {
        if (size <= t.at)
            break;
        if (!isTextSlot(r + t.at, std::min(t.length, size - t.at), t.length))
            return false;
    }
    for (int i = 0; i < kListColumns && kOffFields + 2 * i + 2 <= size; ++i)
        if (db::getLe16(r + kOffFields + 2 * i) >= 13)
            return false;
    bool empty = false;
    for (int i = 0; i < kHistoryEntries; ++i) {
        const std::size_t at = kOffHistory + kHistorySlot * i;
        if (size <= at)
            break;
        if (empty && r[at] != 0)
            return false;
        empty = empty || r[at] == 0;
    }
    return true;
}

// The path as a record stores it (cut to its slot), so that long paths still match.
std::string storedForm(const std::string& path) {
    return path.substr(0, kPathSlot - 1);
}

}  // namespace

std::array<char, kFileStateRecordSize> EncodeFileState(const std::string& dataPath,
                                                       const FileViewState& s) {
    std::array<char, kFileStateRecordSize> r{};
    putText(r.data(), kPathSlot, dataPath);
    for (int i = 0; i < kListColumns; ++i) {
        putSigned32(r.data() + kOffColumns + 4 * i, s.columns.edges[i]);
        db::putLe16(r.data() + kOffFlags + 2 * i, s.columns.dragMarks[i]);
        db::putLe16(r.data() + kOffFields + 2 * i, s.columns.choices[i]);
    }
    putText(r.data() + kOffSpeedTag, kTagSlot, s.speedTag);
    putText(r.data() + kOffSortTag, kTagSlot, s.sortTag);
    db::putLe16(r.data() + kOffNumbers, s.numberBusiness);
    db::putLe16(r.data() + kOffNumbers + 2, s.numberResidence);
    db::putLe16(r.data() + kOffNumbers + 4, s.numberExt);
    for (std::size_t i = 0; i < s.history.size() && i < kHistoryEntries; ++i) {
        if (s.history[i].empty())
            break;
        putText(r.data() + kOffHistory + kHistorySlot * i, kHistorySlot, s.history[i]);
    }
    return r;
}

void DecodeFileState(const char* r, std::string& dataPath, FileViewState& s) {
    dataPath = getText(r, kPathSlot);
    for (int i = 0; i < kListColumns; ++i) {
        s.columns.edges[i] = ClampColumnEdge(getSigned32(r + kOffColumns + 4 * i));
        s.columns.dragMarks[i] = db::getLe16(r + kOffFlags + 2 * i);
        // A column can only show one of the 13 list fields; anything else (a damaged
        // record) falls back to that column's default rather than reach past the list.
        std::uint16_t field = db::getLe16(r + kOffFields + 2 * i);
        s.columns.choices[i] = field < 13 ? field : ColumnConfig{}.choices[i];
    }
    s.speedTag = getText(r + kOffSpeedTag, kTagSlot);
    s.sortTag = getText(r + kOffSortTag, kTagSlot);
    s.numberBusiness = db::getLe16(r + kOffNumbers);
    s.numberResidence = db::getLe16(r + kOffNumbers + 2);
    s.numberExt = db::getLe16(r + kOffNumbers + 4);
    s.history.clear();
    for (int i = 0; i < kHistoryEntries; ++i) {
        std::string h = getText(r + kOffHistory + kHistorySlot * i, kHistorySlot);
        if (h.empty())
            break;
        s.history.push_back(std::move(h));
    }
}

QString FileStatePath() {
    return paths::inProgramDir(QString::fromLatin1(kFileStateName));
}

bool StoreFileState(const QString& stateFile, const std::string& dataPath, const FileViewState& s) {
    // A link in the state file's place (planted in a shared program directory) is replaced
    // by a file of our own; the file it named is not touched.
    if (!platform::RemoveSymbolicLink(stateFile))
        return false;
    QFile f(stateFile);
    if (!platform::OpenRegularFile(f, QIODevice::ReadWrite))
        return false;
    FileLock lock(f, LOCK_EX);
    const std::string key = storedForm(dataPath);
    char buf[kFileStateRecordSize];
    qint64 at = -1;
    qint64 pos = 0;
    for (;;) {
        const qint64 got = f.read(buf, kFileStateRecordSize);
        if (got < 0 || !isRecordStart(buf, static_cast<std::size_t>(got)))
            return false;  // not a state file of ours: leave it as it is
        if (got < static_cast<qint64>(kFileStateRecordSize))
            break;  // the end, or the start of a record a write left torn: written over
        if (samePath(getText(buf, kPathSlot), key)) {
            at = pos;
            break;
        }
        pos += kFileStateRecordSize;
    }
    if (!f.seek(at >= 0 ? at : pos))
        return false;
    auto rec = EncodeFileState(key, s);
    if (f.write(rec.data(), rec.size()) != static_cast<qint64>(rec.size()))
        return false;
    return f.flush();
}

FileViewState FindFileState(const QString& stateFile, const std::string& dataPath) {
    FileViewState s;
    QFile f(stateFile);
    if (!platform::OpenRegularFile(f, QIODevice::ReadOnly))
        return s;
    FileLock lock(f, LOCK_SH);
    const std::string key = storedForm(dataPath);
    char buf[kFileStateRecordSize];
    while (f.read(buf, kFileStateRecordSize) == static_cast<qint64>(kFileStateRecordSize)) {
        std::string path;
        FileViewState found;
        DecodeFileState(buf, path, found);
        if (samePath(path, key))
            return found;
    }
    return s;
}

}  // namespace tv

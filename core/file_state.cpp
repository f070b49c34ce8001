#include "core/file_state.h"

#include <sys/file.h>

#include <QFile>
#include <cstring>

#include "platform/paths.h"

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

void put16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void put32(char* p, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::uint16_t get16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int32_t get32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    std::uint32_t u = b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t(b[3]) << 24);
    return static_cast<std::int32_t>(u);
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
        put32(r.data() + kOffColumns + 4 * i, s.columns.edges[i]);
        put16(r.data() + kOffFlags + 2 * i, s.columns.dragMarks[i]);
        put16(r.data() + kOffFields + 2 * i, s.columns.choices[i]);
    }
    putText(r.data() + kOffSpeedTag, kTagSlot, s.speedTag);
    putText(r.data() + kOffSortTag, kTagSlot, s.sortTag);
    put16(r.data() + kOffNumbers, s.numberBusiness);
    put16(r.data() + kOffNumbers + 2, s.numberResidence);
    put16(r.data() + kOffNumbers + 4, s.numberExt);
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
        s.columns.edges[i] = get32(r + kOffColumns + 4 * i);
        s.columns.dragMarks[i] = get16(r + kOffFlags + 2 * i);
        // A column can only show one of the 13 list fields; anything else (a damaged
        // record) falls back to that column's default rather than reach past the list.
        std::uint16_t field = get16(r + kOffFields + 2 * i);
        s.columns.choices[i] = field < 13 ? field : ColumnConfig{}.choices[i];
    }
    s.speedTag = getText(r + kOffSpeedTag, kTagSlot);
    s.sortTag = getText(r + kOffSortTag, kTagSlot);
    s.numberBusiness = get16(r + kOffNumbers);
    s.numberResidence = get16(r + kOffNumbers + 2);
    s.numberExt = get16(r + kOffNumbers + 4);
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
    QFile f(stateFile);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    FileLock lock(f, LOCK_EX);
    const std::string key = storedForm(dataPath);
    char buf[kFileStateRecordSize];
    qint64 at = -1;
    qint64 pos = 0;
    // A short piece at the end (a torn earlier write) is overwritten by the new record so
    // that every record keeps its 743-byte place.
    while (f.read(buf, kFileStateRecordSize) == static_cast<qint64>(kFileStateRecordSize)) {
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
    if (!f.open(QIODevice::ReadOnly))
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

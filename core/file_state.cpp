#include "core/file_state.h"

#include <sys/file.h>

#include <QFile>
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

// Column edges are signed (a column may start left of the list's edge).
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
        s.columns.edges[i] = getSigned32(r + kOffColumns + 4 * i);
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
    QFile f(stateFile);
    if (!platform::OpenRegularFile(f, QIODevice::ReadWrite))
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

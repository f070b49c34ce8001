// The production index as the table drives it: updates under the index lock, moves in tag
// order, seeks and positions, the factories D4OPEN / D4CREATE / I4CREATE use.

#include "engine/production_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/code4_impl.h"
#include "engine/companion.h"
#include "engine/file_io.h"
#include "engine/lock_set.h"
#include "engine/table.h"

namespace db {
namespace {

// Reads a table's records straight from its file, in blocks, for bulk builds.
class TableSource final : public mdx::RecordSource {
  public:
    explicit TableSource(Data4& d) : d_(d) {}
    long count() override { return std::max(0L, d_.recordCount()); }
    unsigned width() override { return d_.recordWidth(); }
    int read(long first, long n, char* buf) override {
        return preadAll(d_.fd(), buf, size_t(n) * d_.recordWidth(), off_t(d_.recordPosition(first)))
                   ? 0
                   : e4read;
    }

  private:
    Data4& d_;
};

std::vector<mdx::TagDef> defsOf(const Tag4Info* tags) {
    std::vector<mdx::TagDef> defs;
    for (const Tag4Info* t = tags; t && t->name; ++t) {
        mdx::TagDef d;
        d.name = t->name;
        for (char& c : d.name) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        d.key = t->expression ? t->expression : "";
        d.filter = t->filter ? t->filter : "";
        d.descending = t->descending != 0;
        d.unique = t->unique != 0;
        defs.push_back(std::move(d));
    }
    return defs;
}

}  // namespace

std::vector<expr::FieldRef> fieldRefsOf(const Data4& d) {
    std::vector<expr::FieldRef> out;
    for (const FieldDesc& f : d.fields()) {
        out.push_back({f.name, f.type, f.offset, f.length, f.decimals});
    }
    return out;
}

ProductionIndex::ProductionIndex(Data4& d, std::unique_ptr<mdx::MdxFile> file)
    : d_(d), file_(std::move(file)) {}

ProductionIndex::~ProductionIndex() {
    if (sharedHeld_ || writeDepth_ > 0 || rebuildHeld_) {
        unlockRange(file_->fd(), kMdxLockByte, 1);
    }
}

int ProductionIndex::fail(int code) {
    return setError(d_.code(), code, err_);
}

int ProductionIndex::lockShared() {
    if (writeDepth_ > 0 || rebuildHeld_) {
        return 0;  // our write lock covers reading
    }
    if (lockRange(file_->fd(), kMdxLockByte, 1, false, -1) != LockResult::granted) {
        err_ = "cannot lock the index " + file_->path() + " for reading";
        return fail(e4lock);
    }
    sharedHeld_ = true;
    return 0;
}

void ProductionIndex::unlockShared() {
    if (sharedHeld_) {
        unlockRange(file_->fd(), kMdxLockByte, 1);
        sharedHeld_ = false;
    }
}

int ProductionIndex::lockForWriting() {
    LockResult lr = lockRange(file_->fd(), kMdxLockByte, 1, true, -1);
    if (lr == LockResult::granted) {
        return 0;
    }
    err_ = lr == LockResult::busy ? "the index " + file_->path() + " is locked by another user"
                                  : "cannot lock the index " + file_->path();
    return fail(lr == LockResult::busy ? r4locked : e4lock);
}

int ProductionIndex::lockAndRefresh() {
    int rc = lockShared();
    if (rc == 0) {
        rc = refresh();
    }
    if (rc != 0) {
        unlockShared();
    }
    return rc;
}

int ProductionIndex::refresh() {
    int rc = file_->refresh(err_);
    if (rc) {
        return fail(rc);
    }
    if (file_->updateMarked()) {
        // We hold the lock, so no writer is at work: one died half-way.
        err_ = "index " + file_->path() + " was left half-written; rebuild it (I4CREATE / reindex)";
        return fail(e4index);
    }
    return 0;
}

// ---- updates ------------------------------------------------------------------------------

int ProductionIndex::beginUpdate() {
    if (writeDepth_++ > 0) {
        return 0;
    }
    if (int rc = lockForWriting()) {
        writeDepth_ = 0;
        return rc;
    }
    failed_ = false;
    appended_ = 0;
    int rc = refresh();
    if (rc == 0) {
        rc = file_->markUpdate(err_) ? fail(e4write) : 0;
    }
    if (rc != 0) {
        // The table does not go on (and does not call endUpdate): leave the file as it is.
        writeDepth_ = 0;
        unlockRange(file_->fd(), kMdxLockByte, 1);
    }
    return rc;
}

int ProductionIndex::applyAppend(long recno, const char* record) {
    if (failed_ || writeDepth_ == 0) {
        return failed_ ? e4index : e4parm;
    }
    for (auto& t : file_->tags()) {
        if (t->keyOf(record, recno, keyA_)) {
            int rc = t->insert(keyA_.data(), uint32_t(recno), err_);
            if (rc) {
                failed_ = true;
                return fail(rc);
            }
        }
    }
    appended_ = std::max(appended_, recno);
    return 0;
}

int ProductionIndex::applyChange(long recno, const char* oldRecord, const char* newRecord) {
    if (failed_ || writeDepth_ == 0) {
        return failed_ ? e4index : e4parm;
    }
    for (auto& t : file_->tags()) {
        bool wasIn = t->keyOf(oldRecord, recno, keyA_);
        bool isIn = t->keyOf(newRecord, recno, keyB_);
        if (wasIn && isIn && keyA_ == keyB_) {
            continue;
        }
        int rc = 0;
        if (wasIn) {
            rc = t->remove(keyA_.data(), uint32_t(recno), err_);
        }
        if (rc == 0 && isIn) {
            rc = t->insert(keyB_.data(), uint32_t(recno), err_);
        }
        if (rc) {
            failed_ = true;
            return fail(rc);
        }
    }
    return 0;
}

int ProductionIndex::endUpdate() {
    if (writeDepth_ == 0) {
        return 0;
    }
    if (--writeDepth_ > 0) {
        return 0;
    }
    int rc = 0;
    if (!failed_) {
        // The count the index now reflects; appends raise it, nothing else changes it.
        uint32_t count = std::max<uint32_t>(file_->recordCount(), uint32_t(appended_));
        rc = file_->finishUpdate(count, err_) ? fail(e4write) : 0;
    }
    // On failure the update mark stays: the next open reports the index damaged (rebuild).
    unlockRange(file_->fd(), kMdxLockByte, 1);
    return failed_ ? e4index : rc;
}

int ProductionIndex::beginRebuild() {
    if (rebuildHeld_) {
        return 0;
    }
    if (int rc = lockForWriting()) {
        return rc;
    }
    // The mark stays until rebuild() writes the new index; the lock keeps other handles from
    // reading pages that no longer match the records while they move.
    if (file_->markUpdate(err_) != 0) {
        unlockRange(file_->fd(), kMdxLockByte, 1);
        return fail(e4write);
    }
    rebuildHeld_ = true;
    return 0;
}

int ProductionIndex::rebuild() {
    // A rebuild also mends a damaged index, so it does not refuse a file left marked.
    if (!rebuildHeld_) {
        if (int rc = lockForWriting()) {
            return rc;
        }
    }
    TableSource src(d_);
    int rc = file_->rebuild(src, err_);
    unlockRange(file_->fd(), kMdxLockByte, 1);
    rebuildHeld_ = false;
    for (auto& t : file_->tags()) {
        t->cursorValid = false;
    }
    return rc ? fail(rc) : 0;
}

// ---- moving -------------------------------------------------------------------------------

bool ProductionIndex::entryFitsRecord(Data4& d, Tag4& t) {
    const long recno = long(t.curRecno());
    fitRecord_.resize(d.recordWidth());
    fitRecno_ = 0;
    if (d.readRecord(recno, fitRecord_.data()) != 0) {
        return true;
    }
    fitRecno_ = recno;
    return t.keyOf(fitRecord_.data(), recno, fitKey_) &&
           std::memcmp(fitKey_.data(), t.curKey(), t.keyLen()) == 0;
}

int ProductionIndex::step(Tag4& t, bool forward) {
    const bool from = t.onEntry();
    if (from) {
        stepKey_.assign(t.curKey(), t.keyLen());
    }
    const uint32_t fromRecno = t.curRecno();
    int rc = forward ? t.next(err_) : t.prev(err_);
    if (rc == 0 && from) {
        int order = t.compare(stepKey_.data(), fromRecno, t.curKey(), t.curRecno());
        if (forward ? order >= 0 : order <= 0) {
            t.cursorValid = false;
            err_ = "tag " + t.name() + " has its entries out of order (rebuild the index)";
            return e4index;
        }
    }
    return rc;
}

int ProductionIndex::mismatch(Tag4& t, long recno) {
    t.cursorValid = false;
    err_ = "tag " + t.name() + " does not match record " + std::to_string(recno) +
           " (the record was changed without its index; rebuild the index)";
    return fail(e4index);
}

int ProductionIndex::standOn(Data4& d, Tag4& t, bool fitChecked) {
    long recno = long(t.curRecno());
    uint32_t counter = file_->counter();
    if (!fitChecked && !entryFitsRecord(d, t)) {
        unlockShared();
        return mismatch(t, recno);
    }
    unlockShared();
    // The record read for the check is the one the caller gets: one read per move.
    int rc = fitRecno_ == recno ? d.adopt(recno, fitRecord_.data()) : d.go(recno);
    fitRecno_ = 0;
    if (rc == r4eof) {
        err_ = "tag " + t.name() + " points at record " + std::to_string(recno) +
               ", past the end of the table (rebuild the index)";
        return fail(e4index);
    }
    t.cursorValid = rc == 0;
    t.cursorCounter = counter;
    return rc;
}

int ProductionIndex::finishMove(Data4& d, Tag4& t, int rc) {
    if (rc == 0) {
        return standOn(d, t);
    }
    unlockShared();
    if (rc == r4eof || rc == r4bof) {
        d.goEof();
        return r4eof;
    }
    return fail(rc);
}

int ProductionIndex::top(Data4& d) {
    Tag4& t = *d.selectedTag;
    int rc = lockAndRefresh();
    return finishMove(d, t, rc == 0 ? t.first(err_) : rc);
}

int ProductionIndex::bottom(Data4& d) {
    Tag4& t = *d.selectedTag;
    int rc = lockAndRefresh();
    return finishMove(d, t, rc == 0 ? t.last(err_) : rc);
}

int ProductionIndex::placeAtCurrent(Data4& d, Tag4& t, bool& exact) {
    // The cursor still stands on this record's entry when nothing changed since it was
    // placed (any change, ours included, raises the counter).
    if (t.cursorValid && t.cursorCounter == file_->counter() && t.onEntry() &&
        long(t.curRecno()) == d.recno()) {
        exact = true;
        return 0;
    }
    const uint32_t recno = uint32_t(d.recno());
    const bool stoodHere = t.onEntry() && t.curRecno() == recno;
    const std::string stood = stoodHere ? std::string(t.curKey(), t.keyLen()) : std::string();
    bool in = t.keyOf(d.current(), d.recno(), keyA_);
    int rc = t.seekEntry(keyA_.data(), recno, exact, err_);
    if (rc < 0 || (exact && in)) {
        exact = exact && in;
        return rc;
    }
    // The record's key has no entry. Keep in step with the entry the cursor stood on.
    if (stoodHere && stood != keyA_) {
        rc = t.seekEntry(stood.data(), recno, exact, err_);
        if (rc < 0 || exact) {
            return rc;
        }
    }
    // This handle's copy may be older than the file: when another user changed the record
    // and its entry, the move goes on from where the record was. When the file's record
    // should be listed and has no entry, the tag does not match the table.
    fitRecord_.resize(d.recordWidth());
    fitRecno_ = 0;
    if (d.readRecord(d.recno(), fitRecord_.data()) == 0 &&
        t.keyOf(fitRecord_.data(), d.recno(), fitKey_)) {
        rc = t.seekEntry(fitKey_.data(), recno, exact, err_);
        if (rc < 0) {
            return rc;
        }
        if (!exact) {
            return mismatch(t, d.recno());
        }
    }
    const std::string& was = stoodHere ? stood : keyA_;
    rc = t.seekEntry(was.data(), recno, exact, err_);
    exact = false;
    return rc;
}

int ProductionIndex::skip(Data4& d, long n) {
    Tag4& t = *d.selectedTag;
    // Fast path: nothing changed since the cursor was placed on this very record and the
    // entries needed are in cached pages. Those pages are a consistent picture of the last
    // finished change, so no lock is needed; anything else takes the careful way below.
    if (!d.eof() && writeDepth_ == 0 && t.cursorValid && t.onEntry() &&
        long(t.curRecno()) == d.recno() && t.cursorCounter == file_->counter() &&
        file_->unchangedSinceRefresh()) {
        file_->setCacheOnly(true);
        int frc = 0;
        for (long k = n; k != 0 && frc == 0; k += k > 0 ? -1 : 1) {
            frc = step(t, k > 0);
        }
        bool missed = file_->setCacheOnly(false);
        // Without the lock a record that does not fit its entry may be another user's change
        // in progress: the careful way below decides.
        if (!missed && frc == 0 && entryFitsRecord(d, t)) {
            return standOn(d, t, true);
        }
        if (!missed && frc == r4eof) {
            d.goEof();
            return r4eof;
        }
        t.cursorValid = false;
    }
    int rc = lockAndRefresh();
    if (rc != 0) {
        return rc;
    }
    bool exact = false;
    if (d.eof()) {
        if (n > 0) {
            unlockShared();
            return r4eof;
        }
        rc = r4eof;  // "after the last entry"
    } else {
        rc = placeAtCurrent(d, t, exact);
    }
    if (rc < 0) {
        unlockShared();
        return fail(rc);
    }
    // rc: 0 standing on `exact` ? the record's entry : the entry after it; r4eof: after all.
    for (; n > 0 && rc == 0; --n) {
        if (exact) {
            rc = step(t, true);
        }
        exact = true;
    }
    if (n > 0 && rc == 0) {
        rc = r4eof;
    }
    for (; n < 0 && (rc == 0 || rc == r4eof); ++n) {
        rc = rc == r4eof ? t.last(err_) : step(t, false);
        if (rc == r4eof) {
            rc = r4bof;  // an empty tag
        }
    }
    if (rc == 0) {
        return standOn(d, t);
    }
    if (rc == r4eof) {
        unlockShared();
        d.goEof();
        return r4eof;
    }
    if (rc == r4bof) {
        int frc = t.first(err_);
        if (frc == 0) {
            frc = standOn(d, t);
            if (frc != 0) {
                return frc;
            }
            d.setBof();
            return r4bof;
        }
        unlockShared();
        d.goEof();
        return frc == r4eof ? r4bof : fail(frc);
    }
    unlockShared();
    return fail(rc);
}

int ProductionIndex::seek(Data4& d, const std::string& text) {
    Tag4& t = *d.selectedTag;
    int rc = lockAndRefresh();
    if (rc != 0) {
        return rc;
    }
    std::string key = t.seekKey(text);
    rc = t.seekPrefix(key.data(), unsigned(key.size()), err_);
    if (rc == r4eof) {
        unlockShared();
        d.goEof();
        return r4eof;
    }
    if (rc != 0) {
        unlockShared();
        return fail(rc);
    }
    bool found = std::memcmp(t.curKey(), key.data(), key.size()) == 0;
    rc = standOn(d, t);
    return rc != 0 ? rc : (found ? 0 : r4after);
}

double ProductionIndex::position(Data4& d) {
    Tag4& t = *d.selectedTag;
    if (d.eof()) {
        return 1.0;
    }
    if (lockAndRefresh() != 0) {
        return 0.0;
    }
    bool exact = false;
    int rc = placeAtCurrent(d, t, exact);
    double pos = rc == 0 ? t.position() : (rc == r4eof ? 1.0 : 0.0);
    if (rc == 0) {
        t.cursorValid = true;
        t.cursorCounter = file_->counter();
    }
    unlockShared();
    return pos;
}

int ProductionIndex::setPosition(Data4& d, double pos) {
    Tag4& t = *d.selectedTag;
    int rc = lockAndRefresh();
    return finishMove(d, t, rc == 0 ? t.setPosition(pos, err_) : rc);
}

int ProductionIndex::verify(std::vector<std::string>& problems) {
    int rc = lockAndRefresh();
    if (rc != 0) {
        problems.push_back(err_);
        return rc;
    }
    const long count = std::max(0L, d_.recordCount());
    if (long(file_->recordCount()) != count) {
        problems.push_back("index reflects " + std::to_string(file_->recordCount()) +
                           " records, the table has " + std::to_string(count));
    }
    if (file_->checkFreeList(err_) != 0) {
        problems.push_back(err_);
    }
    TableSource src(d_);
    const unsigned width = src.width();
    std::vector<char> buf;
    for (auto& t : file_->tags()) {
        std::vector<std::pair<std::string, uint32_t>> have, want;
        if (t->walk(have, err_) != 0) {
            problems.push_back("tag " + t->name() + ": " + err_);
            continue;
        }
        std::string k;
        for (long first = 1; first <= count; first += 4096) {
            long n = std::min(4096L, count - first + 1);
            buf.resize(size_t(n) * width);
            if (src.read(first, n, buf.data()) != 0) {
                problems.push_back("records cannot be read");
                break;
            }
            for (long i = 0; i < n; ++i) {
                if (t->keyOf(buf.data() + size_t(i) * width, first + i, k)) {
                    want.emplace_back(k, uint32_t(first + i));
                }
            }
        }
        Tag4& tag = *t;
        std::sort(want.begin(), want.end(), [&](const auto& a, const auto& b) {
            return tag.compare(a.first.data(), a.second, b.first.data(), b.second) < 0;
        });
        if (tag.def().unique) {
            want.erase(std::unique(want.begin(), want.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       want.end());
        }
        if (have != want) {
            size_t i = 0;
            while (i < have.size() && i < want.size() && have[i] == want[i]) {
                ++i;
            }
            problems.push_back("tag " + t->name() + ": " + std::to_string(have.size()) +
                               " entries, a fresh build has " + std::to_string(want.size()) +
                               "; first difference at entry " + std::to_string(i + 1));
        }
        t->cursorValid = false;
    }
    unlockShared();
    return problems.empty() ? 0 : e4index;
}

// ---- factories ----------------------------------------------------------------------------

std::unique_ptr<TableIndex> openProductionIndex(Data4& d) {
    std::string path = findCompanion(d.path(), "MDX");
    if (path.empty()) {
        setError(d.code(), r4noOpen, "the production index of " + d.path() + " is missing");
        return nullptr;
    }
    // The state is only meaningful while no writer is at work: it is checked under the lock
    // the header was read under.
    auto check = [&d, &path](const mdx::MdxFile& f) -> std::string {
        if (f.updateMarked()) {
            return "index " + path + " was left half-written (a change was interrupted)";
        }
        long count = d.recordCount();
        if (long(f.recordCount()) != count) {
            return "index " + path + " reflects " + std::to_string(f.recordCount()) +
                   " records but the table has " + std::to_string(count);
        }
        return "";
    };
    std::string err;
    auto file = mdx::MdxFile::open(path, d.readOnly(), fieldRefsOf(d), err, check);
    if (!file) {
        setError(d.code(), r4noOpen, err);
        return nullptr;
    }
    return std::make_unique<ProductionIndex>(d, std::move(file));
}

std::unique_ptr<TableIndex> createProductionIndex(Data4& d, const Tag4Info* tags) {
    std::vector<mdx::TagDef> defs = defsOf(tags);
    std::vector<expr::FieldRef> fields = fieldRefsOf(d);
    std::string problem = mdx::MdxFile::checkDefs(defs, fields);
    if (!problem.empty()) {
        setError(d.code(), e4expr, problem);
        return nullptr;
    }
    std::string path = findCompanion(d.path(), "MDX");
    if (path.empty()) {
        path = companionPathForCreate(d.path(), "MDX");
    }
    // Other handles may be reading the old file: rewrite it under its lock.
    std::string why;
    int lockFd = openRegular(path, O_RDWR | O_CREAT, why);
    if (lockFd < 0) {
        setError(d.code(), e4create, "cannot create " + path + ": " + why);
        return nullptr;
    }
    if (lockRange(lockFd, kMdxLockByte, 1, true, -1) != LockResult::granted) {
        ::close(lockFd);
        setError(d.code(), r4locked, "the index " + path + " is in use by another user");
        return nullptr;
    }
    std::string table = std::filesystem::path(d.path()).stem().string();
    for (char& c : table) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    TableSource src(d);
    std::string err;
    auto file = mdx::MdxFile::create(path, table, defs, fields, src, err);
    unlockRange(lockFd, kMdxLockByte, 1);
    ::close(lockFd);
    if (!file) {
        setError(d.code(), e4create, err);
        return nullptr;
    }
    if (d.setProductionIndexFlag(true) != 0) {
        return nullptr;
    }
    return std::make_unique<ProductionIndex>(d, std::move(file));
}

}  // namespace db

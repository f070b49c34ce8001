// The .MDX file: header and tag table, page cache, page allocation, bulk builds.

#include "engine/mdx_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>

#include "core/dbengine.h"
#include "engine/lock_set.h"
#include "engine/tag4.h"

namespace db::mdx {
namespace {

constexpr size_t kCacheLimit = 8192;  // pages (8 MB) before the cache is emptied

bool preadAll(int fd, char* buf, size_t n, off_t at) {
    while (n > 0) {
        ssize_t r = ::pread(fd, buf, n, at);
        if (r <= 0) {
            if (r < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        buf += r;
        n -= size_t(r);
        at += r;
    }
    return true;
}

bool pwriteAll(int fd, const char* buf, size_t n, off_t at) {
    while (n > 0) {
        ssize_t r = ::pwrite(fd, buf, n, at);
        if (r <= 0) {
            if (r < 0 && errno == EINTR) {
                continue;
            }
            return false;
        }
        buf += r;
        n -= size_t(r);
        at += r;
    }
    return true;
}

std::string cString(const char* p, size_t max) {
    size_t n = 0;
    while (n < max && p[n] != 0) {
        ++n;
    }
    return std::string(p, n);
}

void putDate(char* p) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    p[0] = static_cast<char>(tm.tm_year);  // years since 1900, as dBase writes them
    p[1] = static_cast<char>(tm.tm_mon + 1);
    p[2] = static_cast<char>(tm.tm_mday);
}

// One key with its record number, for sorting a bulk build.
struct SortEntry {
    uint64_t prefix;  // first 8 key bytes, big-endian: most comparisons end here
    uint32_t recno;
    uint32_t slot;  // index of the key in the arena
};

uint64_t prefixOf(const char* k, unsigned len) {
    uint64_t v = 0;
    for (unsigned i = 0; i < 8; ++i) {
        v = v << 8 | (i < len ? static_cast<unsigned char>(k[i]) : 0);
    }
    return v;
}

// Sequential writer of whole pages at the end of the file, in large chunks.
class PageWriter {
  public:
    PageWriter(int fd, uint32_t firstUnit) : fd_(fd), next_(firstUnit), bufStart_(firstUnit) {}
    uint32_t nextUnit() const { return next_; }
    char* add() {
        buf_.resize(buf_.size() + kPage, '\0');
        next_ += kUnitsPerPage;
        return buf_.data() + buf_.size() - kPage;
    }
    bool flush() {
        bool ok = pwriteAll(fd_, buf_.data(), buf_.size(), off_t(bufStart_) * kUnit);
        buf_.clear();
        bufStart_ = next_;
        return ok;
    }
    bool maybeFlush() { return buf_.size() < (4u << 20) || flush(); }

  private:
    int fd_;
    uint32_t next_;
    uint32_t bufStart_;
    std::vector<char> buf_;
};

// The build of one tag: its sorted keys, then its pages.
struct TagBuild {
    const TagDef* def = nullptr;
    const std::vector<expr::FieldRef>* fields = nullptr;
    MdxFile* file = nullptr;
    unsigned keyLen = 0, itemLen = 0, maxKeys = 0;
    char keyType = 'C';
    std::string arena;  // keys, keyLen bytes each
    std::vector<SortEntry> ents;
    uint32_t firstUnit = 0;
    uint32_t root = 0;
    int rc = 0;
    std::string error;
};

// Pages of a tree over n keys built bottom-up with evenly filled pages.
uint32_t treePages(size_t n, unsigned maxKeys) {
    size_t level = n == 0 ? 1 : (n + maxKeys - 1) / maxKeys;
    size_t total = level;
    while (level > 1) {
        level = (level + maxKeys) / (maxKeys + 1);
        total += level;
    }
    return uint32_t(total);
}

void runParallel(size_t n, const std::function<void(size_t)>& job) {
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        threads.emplace_back(job, i);
    }
    for (auto& t : threads) {
        t.join();
    }
}

// Reads every record (in blocks) and keeps the key of each the filter lets in; sorts them
// in tag order, equal keys by record number.
void collectKeys(TagBuild& b, RecordSource& source, long count) {
    const TagDef& d = *b.def;
    std::string err;
    auto key = expr::Expression::compile(d.key, *b.fields, err);
    std::unique_ptr<expr::Expression> filter;
    if (!d.filter.empty()) {
        filter = expr::Expression::compile(d.filter, *b.fields, err);
    }
    if (!key || (!d.filter.empty() && !filter)) {
        b.rc = e4expr;
        b.error = "tag " + d.name + ": " + err;
        return;
    }
    Tag4 tag(*b.file, d, std::move(key), std::move(filter));
    b.keyLen = tag.keyLen();
    b.itemLen = tag.itemLen();
    b.maxKeys = tag.maxKeys();
    b.keyType = tag.keyType();
    const unsigned kl = b.keyLen;
    const unsigned width = source.width();
    const long perChunk = std::max<long>(1, long((1u << 20) / std::max(1u, width)));
    std::vector<char> chunk;
    std::string k;
    b.ents.reserve(size_t(count));
    b.arena.reserve(size_t(count) * kl);
    for (long first = 1; first <= count; first += perChunk) {
        long n = std::min(perChunk, count - first + 1);
        chunk.resize(size_t(n) * width);
        if (source.read(first, n, chunk.data()) != 0) {
            b.rc = e4read;
            b.error = "records cannot be read for the build";
            return;
        }
        for (long i = 0; i < n; ++i) {
            if (tag.keyOf(chunk.data() + size_t(i) * width, first + i, k)) {
                b.ents.push_back(
                    {prefixOf(k.data(), kl), uint32_t(first + i), uint32_t(b.arena.size() / kl)});
                b.arena.append(k);
            }
        }
    }
    const bool desc = d.descending;
    const char* a = b.arena.data();
    std::sort(b.ents.begin(), b.ents.end(), [&](const SortEntry& x, const SortEntry& y) {
        if (x.prefix != y.prefix) {
            return desc ? x.prefix > y.prefix : x.prefix < y.prefix;
        }
        if (kl > 8) {
            int c = std::memcmp(a + size_t(x.slot) * kl + 8, a + size_t(y.slot) * kl + 8, kl - 8);
            if (c != 0) {
                return desc ? c > 0 : c < 0;
            }
        }
        return x.recno < y.recno;
    });
    if (d.unique) {
        auto same = [&](const SortEntry& x, const SortEntry& y) {
            return x.prefix == y.prefix &&
                   std::memcmp(a + size_t(x.slot) * kl, a + size_t(y.slot) * kl, kl) == 0;
        };
        b.ents.erase(std::unique(b.ents.begin(), b.ents.end(), same), b.ents.end());
    }
}

// Writes the leaves (evenly filled), then each branch level, from b.firstUnit on; the last
// page written is the root.
void writeTree(TagBuild& b, int fd) {
    const unsigned kl = b.keyLen, il = b.itemLen, mk = b.maxKeys;
    const char* a = b.arena.data();
    PageWriter out(fd, b.firstUnit);
    struct Child {
        uint32_t unit;
        uint32_t slot;  // arena index of its highest key
    };
    std::vector<Child> level;
    const size_t total = b.ents.size();
    size_t leaves = total == 0 ? 1 : (total + mk - 1) / mk;
    size_t done = 0;
    auto failed = [&] {
        b.rc = e4write;
        b.error = std::string("cannot be written: ") + std::strerror(errno);
    };
    for (size_t li = 0; li < leaves; ++li) {
        size_t take = (total - done) / (leaves - li);
        uint32_t unit = out.nextUnit();
        char* p = out.add();
        put32(p, uint32_t(take));
        for (size_t i = 0; i < take; ++i) {
            const SortEntry& e = b.ents[done + i];
            char* it = p + 8 + i * il;
            put32(it, e.recno);
            std::memcpy(it + 4, a + size_t(e.slot) * kl, kl);
        }
        level.push_back({unit, take ? b.ents[done + take - 1].slot : 0});
        done += take;
        if (!out.maybeFlush()) {
            return failed();
        }
    }
    while (level.size() > 1) {
        std::vector<Child> up;
        size_t groups = (level.size() + mk) / (mk + 1);
        size_t at = 0;
        for (size_t g = 0; g < groups; ++g) {
            size_t take = (level.size() - at) / (groups - g);
            uint32_t unit = out.nextUnit();
            char* p = out.add();
            put32(p, uint32_t(take - 1));
            for (size_t i = 0; i + 1 < take; ++i) {
                char* it = p + 8 + i * il;
                put32(it, level[at + i].unit);
                std::memcpy(it + 4, a + size_t(level[at + i].slot) * kl, kl);
            }
            put32(p + 8 + (take - 1) * il, level[at + take - 1].unit);
            up.push_back({unit, level[at + take - 1].slot});
            at += take;
            if (!out.maybeFlush()) {
                return failed();
            }
        }
        level.swap(up);
    }
    if (!out.flush()) {
        return failed();
    }
    b.root = level[0].unit;
    // free the memory as soon as the tree is out
    std::string().swap(b.arena);
    std::vector<SortEntry>().swap(b.ents);
}

}  // namespace

MdxFile::~MdxFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::vector<TagDef> MdxFile::defs() const {
    std::vector<TagDef> out;
    for (const auto& t : tags_) {
        out.push_back(t->def());
    }
    return out;
}

std::string MdxFile::checkDefs(const std::vector<TagDef>& defs,
                               const std::vector<expr::FieldRef>& fields) {
    if (defs.empty()) {
        return "a production index needs at least one tag";
    }
    if (defs.size() > kMaxTags) {
        return "a production index holds at most " + std::to_string(kMaxTags) + " tags";
    }
    for (size_t i = 0; i < defs.size(); ++i) {
        const TagDef& d = defs[i];
        if (d.name.empty() || d.name.size() > 10) {
            return "tag name \"" + d.name + "\" must have 1 to 10 characters";
        }
        for (size_t j = 0; j < i; ++j) {
            if (defs[j].name == d.name) {
                return "tag name " + d.name + " is given twice";
            }
        }
        if (d.key.size() > kMaxExprLen || d.filter.size() > kMaxExprLen) {
            return "tag " + d.name + ": expressions are limited to " + std::to_string(kMaxExprLen) +
                   " characters";
        }
        std::string err;
        auto key = expr::Expression::compile(d.key, fields, err);
        if (!key) {
            return "tag " + d.name + ": " + err;
        }
        if (key->type() == expr::Type::Log) {
            return "tag " + d.name + ": a key cannot be logical";
        }
        if (key->width() > kMaxKeyLen) {
            return "tag " + d.name + ": key is " + std::to_string(key->width()) +
                   " characters wide (at most " + std::to_string(kMaxKeyLen) + ")";
        }
        if (!d.filter.empty()) {
            auto f = expr::Expression::compile(d.filter, fields, err);
            if (!f) {
                return "tag " + d.name + " filter: " + err;
            }
            if (f->type() != expr::Type::Log) {
                return "tag " + d.name + ": the filter must be a logical expression";
            }
        }
    }
    return "";
}

std::unique_ptr<MdxFile> MdxFile::open(const std::string& path, bool readOnly,
                                       const std::vector<expr::FieldRef>& fields,
                                       std::string& error) {
    std::unique_ptr<MdxFile> f(new MdxFile());
    f->path_ = path;
    f->readOnly_ = readOnly;
    f->fields_ = fields;
    f->fd_ = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (f->fd_ < 0) {
        error = "cannot open the index " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The header and the file size are only consistent while no writer is at work.
    if (lockRange(f->fd_, kLockByte, 1, false, -1) != LockResult::granted) {
        error = "cannot lock the index " + path;
        return nullptr;
    }
    int rc = f->loadHeader(fields, error);
    unlockRange(f->fd_, kLockByte, 1);
    return rc == 0 ? std::move(f) : nullptr;
}

std::vector<TagDef> MdxFile::readDefs(const std::string& path, std::string& error) {
    std::vector<TagDef> out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return out;
    }
    struct stat st {};
    std::vector<char> h(kHeaderUnits * kUnit);
    std::vector<char> th(kPage);
    bool ok = ::fstat(fd, &st) == 0 && preadAll(fd, h.data(), h.size(), 0);
    unsigned ntags = ok ? get16(&h[kHdrTagsUsed]) : 0;
    if (!ok || ntags == 0 || ntags > kMaxTags) {
        error = "the tag table of " + path + " cannot be read";
        ok = false;
    }
    for (unsigned i = 0; ok && i < ntags; ++i) {
        const char* e = &h[kTagTableAt + i * kTagEntryLen];
        uint32_t hu = get32(e);
        if (uint64_t(hu) * kUnit + kPage > uint64_t(st.st_size) ||
            !preadAll(fd, th.data(), kPage, off_t(hu) * kUnit)) {
            error = "a tag header of " + path + " lies outside the file";
            ok = false;
            break;
        }
        TagDef def;
        def.name = cString(e + 4, 11);
        def.key = cString(&th[kTagKeyExpr], kTagHasFor - kTagKeyExpr);
        if (th[kTagHasFor] != 0) {
            def.filter = cString(&th[kTagForExpr], kPage - kTagForExpr);
        }
        def.descending = (th[kTagFormat] & kFormatDescending) != 0;
        def.unique = (th[kTagFormat] & kFormatUnique) != 0;
        if (def.name.empty() || def.key.empty()) {
            error = "a tag of " + path + " has no name or key";
            ok = false;
            break;
        }
        out.push_back(std::move(def));
    }
    ::close(fd);
    if (!ok) {
        out.clear();
    }
    return out;
}

int MdxFile::loadHeader(const std::vector<expr::FieldRef>& fields, std::string& error) {
    const std::string where = "index " + path_ + ": ";
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < off_t(kHeaderUnits * kUnit)) {
        error = where + "shorter than its header";
        return e4index;
    }
    std::vector<char> h(kHeaderUnits * kUnit);
    if (!preadAll(fd_, h.data(), h.size(), 0)) {
        error = where + "header cannot be read";
        return e4index;
    }
    if (h[0] != 2 && h[0] != 3) {
        error = where + "not a dBase IV production index (version " +
                std::to_string(static_cast<unsigned char>(h[0])) + ")";
        return e4index;
    }
    if (get16(&h[20]) != kUnitsPerPage || get16(&h[22]) != kPage) {
        error = where + "block size " + std::to_string(get16(&h[22])) + " is not supported (1024)";
        return e4index;
    }
    if (static_cast<unsigned char>(h[26]) != kTagEntryLen) {
        error = where + "tag table entries of " +
                std::to_string(static_cast<unsigned char>(h[26])) + " bytes";
        return e4index;
    }
    unsigned ntags = get16(&h[kHdrTagsUsed]);
    units_ = get32(&h[kHdrUnits]);
    if (ntags > kMaxTags) {
        error = where + std::to_string(ntags) + " tags (at most " + std::to_string(kMaxTags) + ")";
        return e4index;
    }
    if (units_ < kHeaderUnits || uint64_t(units_) * kUnit > uint64_t(st.st_size)) {
        error = where + "header claims " + std::to_string(units_) +
                " blocks of 512 bytes but the file has " + std::to_string(st.st_size / kUnit);
        return e4index;
    }
    counter_ = get32(&h[kHdrCounter]);
    mark_ = h[kHdrMark] != 0;
    recCount_ = get32(&h[kHdrRecCount]);
    firstFree_ = get32(&h[kHdrFirstFree]);
    freeCount_ = get32(&h[kHdrFreeCount]);
    if (firstFree_ != 0 && (firstFree_ < kHeaderUnits || firstFree_ + kUnitsPerPage > units_)) {
        firstFree_ = 0;  // a free list we cannot trust is dropped; its pages are only lost space
        freeCount_ = 0;
    }

    cache_.clear();
    std::vector<std::unique_ptr<Tag4>> loaded;
    std::vector<char> th(kPage);
    for (unsigned i = 0; i < ntags; ++i) {
        const char* e = &h[kTagTableAt + i * kTagEntryLen];
        uint32_t hu = get32(e);
        std::string name = cString(e + 4, 11);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        if (hu < kHeaderUnits || hu + kUnitsPerPage > units_) {
            error = where + "tag " + name + " has its header outside the file";
            return e4index;
        }
        if (!preadAll(fd_, th.data(), kPage, off_t(hu) * kUnit)) {
            error = where + "tag " + name + " header cannot be read";
            return e4index;
        }
        TagDef def;
        def.name = name;
        def.key = cString(&th[kTagKeyExpr], kTagHasFor - kTagKeyExpr);
        if (th[kTagHasFor] != 0) {
            def.filter = cString(&th[kTagForExpr], kPage - kTagForExpr);
        }
        def.descending = (th[kTagFormat] & kFormatDescending) != 0;
        def.unique = (th[kTagFormat] & kFormatUnique) != 0 || th[kTagUnique] != 0;
        std::string err;
        auto key = expr::Expression::compile(def.key, fields, err);
        if (!key) {
            error = where + "tag " + name + ": " + err;
            return e4index;
        }
        std::unique_ptr<expr::Expression> filter;
        if (!def.filter.empty()) {
            filter = expr::Expression::compile(def.filter, fields, err);
            if (!filter || filter->type() != expr::Type::Log) {
                error = where + "tag " + name + " filter: " + (filter ? "not logical" : err);
                return e4index;
            }
        }
        unsigned keyLen = get16(&th[kTagKeyLen]);
        unsigned itemLen = get16(&th[kTagItemLen]);
        auto tag = std::make_unique<Tag4>(*this, def, std::move(key), std::move(filter));
        if (keyLen != tag->keyLen() || itemLen != tag->itemLen() ||
            get16(&th[kTagMaxKeys]) != tag->maxKeys() || th[kTagKeyType] != tag->keyType()) {
            error = where + "tag " + name + " key layout (length " + std::to_string(keyLen) +
                    ", type " + std::string(1, th[kTagKeyType] ? th[kTagKeyType] : '?') +
                    ") does not match its expression " + def.key;
            return e4index;
        }
        tag->headerUnit = hu;
        tag->root = get32(&th[kTagRoot]);
        if (tag->root < kHeaderUnits || tag->root + kUnitsPerPage > units_) {
            error = where + "tag " + name + " root page is outside the file";
            return e4index;
        }
        loaded.push_back(std::move(tag));
    }
    if (tags_.empty()) {
        tags_ = std::move(loaded);
        return 0;
    }
    // Reloading after another handle's change: keep our Tag4 objects (callers hold pointers
    // to them) and take over where their pages now are.
    bool same = loaded.size() == tags_.size();
    for (size_t i = 0; same && i < loaded.size(); ++i) {
        const TagDef& a = loaded[i]->def();
        const TagDef& b = tags_[i]->def();
        same = a.name == b.name && a.key == b.key && a.filter == b.filter &&
               a.descending == b.descending && a.unique == b.unique;
    }
    if (!same) {
        error = "index " + path_ + " was rebuilt with other tags; open the table again";
        return e4index;
    }
    for (size_t i = 0; i < loaded.size(); ++i) {
        tags_[i]->headerUnit = loaded[i]->headerUnit;
        tags_[i]->root = loaded[i]->root;
        tags_[i]->cursorValid = false;
    }
    return 0;
}

int MdxFile::refresh(std::string& error) {
    char s[kHdrStateLen];
    if (!preadAll(fd_, s, sizeof s, 0)) {
        error = "index " + path_ + ": header cannot be read";
        return e4index;
    }
    uint32_t counter = get32(s + kHdrCounter);
    mark_ = s[kHdrMark] != 0;
    recCount_ = get32(s + kHdrRecCount);
    if (counter == counter_ && get32(s + kHdrUnits) == units_) {
        return 0;
    }
    // Someone changed the file: forget every page and re-read the shape.
    return loadHeader(fields_, error);
}

int MdxFile::writeState(std::string& error) {
    char s[kHdrStateLen];
    if (!preadAll(fd_, s, sizeof s, 0)) {
        error = "index " + path_ + ": header cannot be read";
        return e4index;
    }
    put32(s + kHdrUnits, units_);
    put32(s + kHdrFirstFree, firstFree_);
    put32(s + kHdrFreeCount, freeCount_);
    putDate(s + kHdrUpdated);
    put32(s + kHdrCounter, counter_);
    s[kHdrMark] = mark_ ? 1 : 0;
    put32(s + kHdrRecCount, recCount_);
    if (!pwriteAll(fd_, s, sizeof s, 0)) {
        error = "index " + path_ + ": header cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

int MdxFile::markUpdate(std::string& error) {
    mark_ = true;
    char one = 1;
    if (!pwriteAll(fd_, &one, 1, kHdrMark)) {
        error = "index " + path_ + ": cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

int MdxFile::finishUpdate(uint32_t tableCount, std::string& error) {
    ++counter_;
    mark_ = false;
    recCount_ = tableCount;
    return writeState(error);
}

bool MdxFile::unchangedSinceRefresh() {
    char s[kHdrStateLen];
    if (!preadAll(fd_, s, sizeof s, 0)) {
        return false;
    }
    return get32(s + kHdrCounter) == counter_ && get32(s + kHdrUnits) == units_ &&
           s[kHdrMark] == 0 && !mark_;
}

const char* MdxFile::page(uint32_t unit, std::string& error) {
    auto it = cache_.find(unit);
    if (it != cache_.end()) {
        return it->second.data();
    }
    if (cacheOnly_) {
        missed_ = true;
        error = "page not cached";
        return nullptr;
    }
    if (unit < kHeaderUnits || uint64_t(unit) + kUnitsPerPage > units_) {
        error = "index " + path_ + ": page " + std::to_string(unit) + " lies outside the file";
        return nullptr;
    }
    if (cache_.size() >= kCacheLimit) {
        cache_.clear();
    }
    std::vector<char> buf(kPage);
    if (!preadAll(fd_, buf.data(), kPage, off_t(unit) * kUnit)) {
        error = "index " + path_ + ": page " + std::to_string(unit) + " cannot be read";
        return nullptr;
    }
    return cache_.emplace(unit, std::move(buf)).first->second.data();
}

int MdxFile::writePage(uint32_t unit, const char* data, std::string& error) {
    if (!pwriteAll(fd_, data, kPage, off_t(unit) * kUnit)) {
        error = "index " + path_ + ": page cannot be written: " + std::strerror(errno);
        cache_.erase(unit);
        return e4write;
    }
    auto it = cache_.find(unit);
    if (it != cache_.end()) {
        std::memcpy(it->second.data(), data, kPage);
    }
    return 0;
}

uint32_t MdxFile::allocPage(std::string& error) {
    if (firstFree_ != 0) {
        const char* p = page(firstFree_, error);
        if (p) {
            uint32_t unit = firstFree_;
            uint32_t next = get32(p + 4);
            firstFree_ = (next >= kHeaderUnits && next + kUnitsPerPage <= units_) ? next : 0;
            freeCount_ = freeCount_ > 0 ? freeCount_ - 1 : 0;
            return unit;
        }
        firstFree_ = 0;
    }
    uint32_t unit = units_;
    std::vector<char> zero(kPage, '\0');
    if (!pwriteAll(fd_, zero.data(), kPage, off_t(unit) * kUnit)) {
        error = "index " + path_ + ": cannot grow: " + std::strerror(errno);
        return 0;
    }
    units_ += kUnitsPerPage;
    return unit;
}

int MdxFile::freePage(uint32_t unit, std::string& error) {
    std::vector<char> p(kPage, '\0');
    put32(p.data() + 4, firstFree_);
    if (writePage(unit, p.data(), error)) {
        return e4write;
    }
    firstFree_ = unit;
    ++freeCount_;
    return 0;
}

int MdxFile::writeRoot(const Tag4& t, std::string& error) {
    char b[4];
    put32(b, t.root);
    if (!pwriteAll(fd_, b, 4, off_t(t.headerUnit) * kUnit + kTagRoot)) {
        error = "index " + path_ + ": tag header cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

std::unique_ptr<MdxFile> MdxFile::create(const std::string& path, const std::string& tableName,
                                         const std::vector<TagDef>& defs,
                                         const std::vector<expr::FieldRef>& fields,
                                         RecordSource& source, std::string& error) {
    error = checkDefs(defs, fields);
    if (!error.empty()) {
        return nullptr;
    }
    std::unique_ptr<MdxFile> f(new MdxFile());
    f->path_ = path;
    f->fields_ = fields;
    f->fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (f->fd_ < 0) {
        error = "cannot create the index " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // Continue the change counter of a file we replace, so its other users notice.
    char s[kHdrStateLen] = {};
    uint32_t counter = 0;
    if (preadAll(f->fd_, s, sizeof s, 0)) {
        counter = get32(s + kHdrCounter);
    }
    if (f->writeAll(tableName, defs, source, counter + 1, error) != 0) {
        return nullptr;
    }
    if (f->loadHeader(fields, error) != 0) {
        return nullptr;
    }
    return f;
}

int MdxFile::rebuild(RecordSource& source, std::string& error) {
    std::vector<TagDef> d = defs();
    char h[kHdrStateLen] = {};
    preadAll(fd_, h, sizeof h, 0);
    std::string tableName = cString(h + 4, 16);
    int rc = writeAll(tableName, d, source, std::max(counter_, get32(h + kHdrCounter)) + 1, error);
    if (rc) {
        return rc;
    }
    return loadHeader(fields_, error);
}

int MdxFile::writeAll(const std::string& tableName, const std::vector<TagDef>& defs,
                      RecordSource& source, uint32_t counter, std::string& error) {
    const std::string where = "index " + path_ + ": ";
    cache_.clear();
    // 1. The header first, marked "update under way": a crash from here on is seen at open.
    std::vector<char> h(kHeaderUnits * kUnit, '\0');
    h[0] = 2;
    putDate(&h[1]);
    std::memcpy(&h[4], tableName.data(), std::min<size_t>(tableName.size(), 16));
    put16(&h[20], kUnitsPerPage);
    put16(&h[22], kPage);
    h[24] = 1;
    h[25] = 48;
    h[26] = kTagEntryLen;
    put16(&h[kHdrTagsUsed], uint16_t(defs.size()));
    putDate(&h[kHdrUpdated]);
    put32(&h[kHdrCounter], counter);
    h[kHdrMark] = 1;
    if (!pwriteAll(fd_, h.data(), kHdrStateLen, 0) || ::ftruncate(fd_, off_t(h.size())) != 0) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }

    // 2. Each tag's keys are collected and sorted (tags in parallel), then its tree is
    //    written bottom-up into a range of pages fixed in advance from its key count.
    const long count = source.count();
    std::vector<TagBuild> builds(defs.size());
    for (size_t ti = 0; ti < defs.size(); ++ti) {
        builds[ti].def = &defs[ti];
        builds[ti].fields = &fields_;
        builds[ti].file = this;
    }
    runParallel(builds.size(), [&](size_t ti) { collectKeys(builds[ti], source, count); });
    uint32_t next = kHeaderUnits + uint32_t(defs.size()) * kUnitsPerPage;
    for (TagBuild& b : builds) {
        if (b.rc != 0) {
            error = where + b.error;
            return b.rc;
        }
        b.firstUnit = next;
        next += treePages(b.ents.size(), b.maxKeys) * kUnitsPerPage;
    }
    runParallel(builds.size(), [&](size_t ti) { writeTree(builds[ti], fd_); });
    std::vector<std::vector<char>> headers;
    for (size_t ti = 0; ti < defs.size(); ++ti) {
        const TagDef& d = defs[ti];
        const TagBuild& b = builds[ti];
        if (b.rc != 0) {
            error = where + b.error;
            return b.rc;
        }
        std::vector<char> th(kPage, '\0');
        put32(&th[kTagRoot], b.root);
        th[kTagFormat] = static_cast<char>((d.descending ? kFormatDescending : 0) |
                                           (d.unique ? kFormatUnique : 0));
        th[kTagKeyType] = b.keyType;
        put16(&th[kTagKeyLen], uint16_t(b.keyLen));
        put16(&th[kTagMaxKeys], uint16_t(b.maxKeys));
        put16(&th[kTagItemLen], uint16_t(b.itemLen));
        th[kTagUnique] = d.unique ? 1 : 0;
        std::memcpy(&th[kTagKeyExpr], d.key.data(), d.key.size());
        if (!d.filter.empty()) {
            th[kTagHasFor] = 1;
            std::memcpy(&th[kTagForExpr], d.filter.data(), d.filter.size());
        }
        headers.push_back(std::move(th));

        char* e = &h[kTagTableAt + ti * kTagEntryLen];
        put32(e, kHeaderUnits + uint32_t(ti) * kUnitsPerPage);
        std::memcpy(e + 4, d.name.data(), std::min<size_t>(d.name.size(), 10));
        e[15] = headers.back()[kTagFormat];
        e[19] = 2;
        e[20] = b.keyType;
    }
    units_ = next;
    // Tag entries also form a binary search tree of their names (left, right, parent;
    // 1-based entry numbers), which dBase uses to find a tag by name.
    for (size_t i = 1; i < defs.size(); ++i) {
        size_t at = 0;
        for (;;) {
            char* node = &h[kTagTableAt + at * kTagEntryLen];
            int side = defs[i].name < defs[at].name ? 16 : 17;
            if (node[side] == 0) {
                node[side] = static_cast<char>(i + 1);
                h[kTagTableAt + i * kTagEntryLen + 18] = static_cast<char>(at + 1);
                break;
            }
            at = static_cast<unsigned char>(node[side]) - 1;
        }
    }
    for (size_t ti = 0; ti < headers.size(); ++ti) {
        put32(&headers[ti][kTagUnits], units_);
        if (!pwriteAll(fd_, headers[ti].data(), kPage,
                       off_t(kHeaderUnits + ti * kUnitsPerPage) * kUnit)) {
            error = where + "cannot be written: " + std::strerror(errno);
            return e4write;
        }
    }
    // 3. The header last, unmarked: from here on the index is whole.
    counter_ = counter;
    mark_ = false;
    recCount_ = uint32_t(std::max<long>(0, count));
    firstFree_ = 0;
    freeCount_ = 0;
    put32(&h[kHdrUnits], units_);
    put32(&h[kHdrRecCount], recCount_);
    h[kHdrMark] = 0;
    if (!pwriteAll(fd_, h.data(), h.size(), 0)) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

}  // namespace db::mdx

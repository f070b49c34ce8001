// Bulk builds of an .MDX: every key of every tag sorted (tags in parallel, in bounded memory), each
// tree written bottom-up into a range of pages fixed in advance, the header last.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_file.h"
#include "engine/mdx_key_sort.h"
#include "engine/mdx_text.h"

namespace db::mdx {
namespace {

// Memory for the keys of a build, shared out among its tags: beyond it each tag sorts in
// runs spilled to a temporary file beside the index.
constexpr size_t kKeyBudget = 12u << 20;
// Bytes of records each tag's reader holds at a time.
constexpr size_t kRecordChunk = 256u << 10;

// Sequential writer of whole pages at the end of the file: pages gather into 512 KiB and
// go out in writes of 64 KiB. The page cache keeps a file's pages in folios as large as the
// writes that made them, and every later write of one 1 KiB page walks the block buffers of
// its whole folio: into a 64 KiB folio a single append's page writes cost about 0.3 us less
// each than into the 512 KiB folios one write per batch made, for a few more writes.
constexpr size_t kPieceBytes = 64u << 10;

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
        bool ok = true;
        for (size_t at = 0; ok && at < buf_.size(); at += kPieceBytes) {
            ok = pwriteAll(fd_, buf_.data() + at, std::min(kPieceBytes, buf_.size() - at),
                           off_t(bufStart_) * kUnit + off_t(at));
        }
        buf_.clear();
        bufStart_ = next_;
        return ok;
    }
    bool maybeFlush() { return buf_.size() < (512u << 10) || flush(); }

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
    std::unique_ptr<KeySorter> keys;  // the tag's keys, sorted once collectKeys is done
    size_t budget = 0;                // bytes for its keys
    std::string tempDir;              // where its sorter spills runs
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
    const long perChunk = std::max<long>(1, long(kRecordChunk / std::max(1u, width)));
    std::vector<char> chunk;
    std::string k;
    b.keys = std::make_unique<KeySorter>(kl, d.descending, d.unique, b.budget, b.tempDir);
    for (long first = 1; first <= count; first += perChunk) {
        long n = std::min(perChunk, count - first + 1);
        chunk.resize(size_t(n) * width);
        if (source.read(first, n, chunk.data()) != 0) {
            b.rc = e4read;
            b.error = "records cannot be read for the build";
            return;
        }
        for (long i = 0; i < n; ++i) {
            if (tag.keyOf(chunk.data() + size_t(i) * width, first + i, k) &&
                b.keys->add(k.data(), uint32_t(first + i)) != 0) {
                b.rc = e4write;
                b.error = b.keys->error();
                return;
            }
        }
    }
    if (int rc = b.keys->finish()) {
        b.rc = rc;
        b.error = b.keys->error();
    }
}

// Writes the leaves (evenly filled) from the tag's sorted keys, then each branch level, from
// b.firstUnit on; the last page written is the root.
void writeTree(TagBuild& b, int fd) {
    const unsigned kl = b.keyLen, il = b.itemLen, mk = b.maxKeys;
    PageWriter out(fd, b.firstUnit);
    struct Child {
        uint32_t unit;
        uint32_t slot;  // index of its highest key in the level's key list
    };
    std::vector<Child> level;
    std::string levelKeys;  // the children's highest keys, kl bytes each
    const size_t total = b.keys->count();
    size_t leaves = total == 0 ? 1 : (total + mk - 1) / mk;
    size_t done = 0;
    auto failed = [&] {
        b.rc = e4write;
        b.error = std::string("cannot be written: ") + std::strerror(errno);
    };
    const char* key = nullptr;
    uint32_t recno = 0;
    for (size_t li = 0; li < leaves; ++li) {
        size_t take = (total - done) / (leaves - li);
        uint32_t unit = out.nextUnit();
        char* p = out.add();
        putLe32(p + kPageCount, uint32_t(take));
        for (size_t i = 0; i < take; ++i) {
            if (!b.keys->next(key, recno)) {
                b.rc = e4read;
                b.error =
                    b.keys->error().empty() ? "keys ran out during the build" : b.keys->error();
                return;
            }
            char* it = p + itemOffset(il, uint32_t(i));
            putLe32(it + kItemPointer, recno);
            std::memcpy(it + kItemKey, key, kl);
        }
        level.push_back({unit, uint32_t(levelKeys.size() / kl)});
        if (take) {
            levelKeys.append(key, kl);
        } else {
            levelKeys.append(kl, '\0');
        }
        done += take;
        if (!out.maybeFlush()) {
            return failed();
        }
    }
    while (level.size() > 1) {
        std::vector<Child> up;
        std::string upKeys;
        size_t groups = (level.size() + mk) / (mk + 1);
        size_t at = 0;
        for (size_t g = 0; g < groups; ++g) {
            size_t take = (level.size() - at) / (groups - g);
            uint32_t unit = out.nextUnit();
            char* p = out.add();
            putLe32(p + kPageCount, uint32_t(take - 1));
            for (size_t i = 0; i + 1 < take; ++i) {
                char* it = p + itemOffset(il, uint32_t(i));
                putLe32(it + kItemPointer, level[at + i].unit);
                std::memcpy(it + kItemKey, levelKeys.data() + size_t(level[at + i].slot) * kl, kl);
            }
            putLe32(p + itemOffset(il, uint32_t(take - 1)), level[at + take - 1].unit);
            up.push_back({unit, uint32_t(upKeys.size() / kl)});
            upKeys.append(levelKeys, size_t(level[at + take - 1].slot) * kl, kl);
            at += take;
            if (!out.maybeFlush()) {
                return failed();
            }
        }
        level.swap(up);
        levelKeys.swap(upKeys);
    }
    if (!out.flush()) {
        return failed();
    }
    b.root = level[0].unit;
    b.keys.reset();  // frees the keys (and the runs file) as soon as the tree is out
}

}  // namespace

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
    std::string why;
    f->fd_ = openRegular(path, O_RDWR | O_CREAT, why);
    if (f->fd_ < 0) {
        error = "cannot create the index " + path + ": " + why;
        return nullptr;
    }
    // Continue the change counter of a file we replace, so its other users notice.
    char s[kHdrStateLen] = {};
    uint32_t counter = 0;
    if (preadAll(f->fd_, s, sizeof s, 0)) {
        counter = getLe32(s + kHdrCounter);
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
    std::string tableName = cString(h + kHdrTableName, kHdrTableNameLen);
    int rc =
        writeAll(tableName, d, source, std::max(counter_, getLe32(h + kHdrCounter)) + 1, error);
    if (rc) {
        return rc;
    }
    return loadHeader(fields_, error);
}

int MdxFile::writeAll(const std::string& tableName, const std::vector<TagDef>& defs,
                      RecordSource& source, uint32_t counter, std::string& error) {
    const std::string where = "index " + path_ + ": ";
    cache_.clear();
    // The tag definitions stay readable at every moment (a killed build is rebuilt from
    // them): the old header is marked, then the new tag headers and the new header (still
    // marked) are written before any tree page, and the file is cut only at the end.
    // 1. The old header marked "update under way": a crash from here on is seen at open.
    const char one = 1;
    if (::lseek(fd_, 0, SEEK_END) > off_t(kHdrMark) && !pwriteAll(fd_, &one, 1, kHdrMark)) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }
    std::vector<char> h(kHeaderUnits * kUnit, '\0');
    h[kHdrVersion] = 2;
    putDate(&h[kHdrCreated]);
    std::memcpy(&h[kHdrTableName], tableName.data(),
                std::min<size_t>(tableName.size(), kHdrTableNameLen));
    putLe16(&h[kHdrBlockUnits], kUnitsPerPage);
    putLe16(&h[kHdrBlockBytes], kPage);
    h[kHdrProduction] = 1;
    h[kHdrTagSlots] = 48;
    h[kHdrTagEntryLen] = kTagEntryLen;
    putLe16(&h[kHdrTagsUsed], uint16_t(defs.size()));
    putDate(&h[kHdrUpdated]);
    putLe32(&h[kHdrCounter], counter);
    h[kHdrMark] = 1;

    // 2. Each tag's keys are collected and sorted (tags in parallel), then its tree is
    //    written bottom-up into a range of pages fixed in advance from its key count.
    const long count = source.count();
    std::vector<TagBuild> builds(defs.size());
    const std::string dir = path_.find('/') == std::string::npos
                                ? std::string(".")
                                : path_.substr(0, std::max<size_t>(1, path_.rfind('/')));
    for (size_t ti = 0; ti < defs.size(); ++ti) {
        builds[ti].def = &defs[ti];
        builds[ti].fields = &fields_;
        builds[ti].file = this;
        builds[ti].budget = kKeyBudget / std::max<size_t>(1, defs.size());
        builds[ti].tempDir = dir;
    }
    runParallel(builds.size(), [&](size_t ti) { collectKeys(builds[ti], source, count); });
    uint32_t next = kHeaderUnits + uint32_t(defs.size()) * kUnitsPerPage;
    for (TagBuild& b : builds) {
        if (b.rc != 0) {
            error = where + b.error;
            return b.rc;
        }
        b.firstUnit = next;
        next += treePages(b.keys->count(), b.maxKeys) * kUnitsPerPage;
    }
    // Tag headers and tag table, first without their trees.
    std::vector<std::vector<char>> headers;
    for (size_t ti = 0; ti < defs.size(); ++ti) {
        const TagDef& d = defs[ti];
        const TagBuild& b = builds[ti];
        std::vector<char> th(kPage, '\0');
        th[kTagFormat] = static_cast<char>((d.descending ? kFormatDescending : 0) |
                                           (d.unique ? kFormatUnique : 0));
        th[kTagKeyType] = b.keyType;
        putLe16(&th[kTagKeyLen], uint16_t(b.keyLen));
        putLe16(&th[kTagMaxKeys], uint16_t(b.maxKeys));
        putLe16(&th[kTagItemLen], uint16_t(b.itemLen));
        th[kTagUnique] = d.unique ? 1 : 0;
        std::memcpy(&th[kTagKeyExpr], d.key.data(), d.key.size());
        if (!d.filter.empty()) {
            th[kTagHasFor] = 1;
            std::memcpy(&th[kTagForExpr], d.filter.data(), d.filter.size());
        }
        headers.push_back(std::move(th));

        char* e = &h[kTagTableAt + ti * kTagEntryLen];
        putLe32(e + kEntryHeader, kHeaderUnits + uint32_t(ti) * kUnitsPerPage);
        std::memcpy(e + kEntryName, d.name.data(), std::min<size_t>(d.name.size(), 10));
        e[kEntryFormat] = headers.back()[kTagFormat];
        e[kEntryReserved] = 2;
        e[kEntryKeyType] = b.keyType;
    }
    // Tag entries also form a binary search tree of their names (left, right, parent;
    // 1-based entry numbers), which dBase uses to find a tag by name.
    for (size_t i = 1; i < defs.size(); ++i) {
        size_t at = 0;
        for (;;) {
            char* node = &h[kTagTableAt + at * kTagEntryLen];
            unsigned side = defs[i].name < defs[at].name ? kEntryLeft : kEntryRight;
            if (node[side] == 0) {
                node[side] = static_cast<char>(i + 1);
                h[kTagTableAt + i * kTagEntryLen + kEntryParent] = static_cast<char>(at + 1);
                break;
            }
            at = static_cast<unsigned char>(node[side]) - 1;
        }
    }
    auto writeTagHeaders = [&] {
        for (size_t ti = 0; ti < headers.size(); ++ti) {
            if (!pwriteAll(fd_, headers[ti].data(), kPage,
                           off_t(kHeaderUnits + ti * kUnitsPerPage) * kUnit)) {
                return false;
            }
        }
        return true;
    };
    putLe32(&h[kHdrUnits], kHeaderUnits + uint32_t(defs.size()) * kUnitsPerPage);
    if (!writeTagHeaders() || !pwriteAll(fd_, h.data(), h.size(), 0)) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }
    // 3. The trees, then the tag headers that point at them.
    runParallel(builds.size(), [&](size_t ti) { writeTree(builds[ti], fd_); });
    units_ = next;
    for (size_t ti = 0; ti < defs.size(); ++ti) {
        if (builds[ti].rc != 0) {
            error = where + builds[ti].error;
            return builds[ti].rc;
        }
        putLe32(&headers[ti][kTagRoot], builds[ti].root);
        putLe32(&headers[ti][kTagUnits], units_);
    }
    if (!writeTagHeaders()) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }
    // 4. The header last, unmarked: from here on the index is whole; then what lies past the
    //    new trees is cut.
    counter_ = counter;
    mark_ = false;
    recCount_ = uint32_t(std::max<long>(0, count));
    firstFree_ = 0;
    freeCount_ = 0;
    putLe32(&h[kHdrUnits], units_);
    putLe32(&h[kHdrRecCount], recCount_);
    h[kHdrMark] = 0;
    if (!pwriteAll(fd_, h.data(), h.size(), 0) ||
        ::ftruncate(fd_, off_t(uint64_t(units_) * kUnit)) != 0) {
        error = where + "cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

}  // namespace db::mdx

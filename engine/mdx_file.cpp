// The .MDX file: header and tag table, page cache, page allocation.

#include "engine/mdx_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/cut_guard.h"
#include "engine/dbengine.h"
#include "engine/file_io.h"
#include "engine/lock_set.h"
#include "engine/mapped_file.h"
#include "engine/mdx_btree.h"
#include "engine/mdx_text.h"

namespace db::mdx {
namespace {

constexpr size_t kCacheLimit = 8192;  // pages (8 MB) before the cache is emptied
// writeAll puts the tag headers straight after the file header, one page each, so eight pages
// cover the first eight tags. An index built with ten tags costs loadHeader two more reads.
constexpr size_t kHeadReadPages = 8;  // pages read with the header (their tag headers)

}  // namespace

// open and create drop a half-built handle when they fail, so the mapping or the descriptor may be
// missing here and each is tested on its own.
MdxFile::~MdxFile() {
    if (stateMap_) {
        ::munmap(stateMap_, kHdrStateLen);
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// Returns copies, in tag table order. rebuild passes such a copy to writeAll, so the new headers
// are written from definitions that do not depend on the Tag4 objects.
std::vector<TagDef> MdxFile::defs() const {
    std::vector<TagDef> out;
    for (const auto& t : tags_) {
        out.push_back(t->def());
    }
    return out;
}

// Returns the first fault found as a message, or an empty string when the definitions can be
// built. create calls it before opening the file, so a bad definition leaves an index already at
// that path untouched.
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
        // writeAll stores at most ten bytes of a name. Without this limit two names that differ
        // only in their eleventh character would become the same entry in the tag table.
        if (d.name.empty() || d.name.size() > 10) {
            return "tag name \"" + d.name + "\" must have 1 to 10 characters";
        }
        // Names must differ because the tag table is also a search tree ordered by name, where
        // equal names could not be told apart. The comparison is exact, so names that differ in
        // case count as different here.
        for (size_t j = 0; j < i; ++j) {
            if (defs[j].name == d.name) {
                return "tag name " + d.name + " is given twice";
            }
        }
        // writeAll copies both texts into the tag header page at their full length, with no check
        // of its own, so a new index depends on this limit to keep them inside their fields.
        if (d.key.size() > kMaxExprLen || d.filter.size() > kMaxExprLen) {
            return "tag " + d.name + ": expressions are limited to " + std::to_string(kMaxExprLen) +
                   " characters";
        }
        std::string err;
        auto key = expr::Expression::compile(d.key, fields, err);
        if (!key) {
            return "tag " + d.name + ": " + err;
        }
        // wholeTagHeader accepts the key types C, N and D and has none for a logical value. A
        // filter is the reverse case: it must be logical, since it decides whether a record gets a
        // key.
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

// Gives back a loaded handle, or null with the reason in error. The lock is held from before the
// header is read until after the caller's check, so both see one state of the file, and it is
// released whether they succeed or not. On failure the destructor closes the descriptor when f
// goes out of scope.
std::unique_ptr<MdxFile> MdxFile::open(const std::string& path, bool readOnly,
                                       const std::vector<expr::FieldRef>& fields,
                                       std::string& error, const OpenCheck& check) {
    std::unique_ptr<MdxFile> f(new MdxFile());
    f->path_ = path;
    f->readOnly_ = readOnly;
    f->fields_ = fields;
    std::string why;
    f->fd_ = openRegular(path, readOnly ? O_RDONLY : O_RDWR, why);
    if (f->fd_ < 0) {
        error = "cannot open the index " + path + ": " + why;
        return nullptr;
    }
    // The header and the file size are only consistent while no writer is at work.
    if (lockRange(f->fd_, kLockByte, 1, false, -1) != LockResult::granted) {
        error = "cannot lock the index " + path;
        return nullptr;
    }
    int rc = f->loadHeader(fields, error);
    // The check gets a handle whose tags are already loaded and runs while the lock is still held.
    // An empty string from it means the index is accepted; other text becomes the error of open.
    if (rc == 0 && check) {
        error = check(*f);
        rc = error.empty() ? 0 : e4index;
    }
    unlockRange(f->fd_, kLockByte, 1);
    return rc == 0 ? std::move(f) : nullptr;
}

namespace {

// A text field of a tag header: NUL-terminated inside its `len` bytes, not empty, no control
// characters.
bool wholeText(const char* p, size_t len) {
    size_t n = 0;
    while (n < len && p[n] != '\0') {
        // The cast matters where char is signed: a byte from 0x80 up would be negative there and
        // would be refused as a control character, although such bytes occur in text beyond ASCII.
        if (static_cast<unsigned char>(p[n]) < 0x20) {
            return false;
        }
        ++n;
    }
    // n reaches len when no NUL was found, so an unterminated field fails. With len 4, "abc" and
    // its NUL pass, while four letters without a NUL do not.
    return n > 0 && n < len;
}

}  // namespace

// Tests a page of kPage bytes by its own consistency, without compiling its expressions. Item
// length and keys per page are recomputed from the key length and must match the stored values,
// which a page overwritten with other data is unlikely to satisfy. The filter text is examined
// only when the flag says there is one, so leftover bytes there do not matter.
bool MdxFile::wholeTagHeader(const char* th) {
    const unsigned keyLen = getLe16(th + kTagKeyLen);
    const char type = th[kTagKeyType];
    const unsigned char hasFor = static_cast<unsigned char>(th[kTagHasFor]);
    return (type == 'C' || type == 'N' || type == 'D') && keyLen >= 1 && keyLen <= kMaxKeyLen &&
           getLe16(th + kTagItemLen) == itemLength(keyLen) &&
           getLe16(th + kTagMaxKeys) == keysPerPage(itemLength(keyLen)) && hasFor <= 1 &&
           wholeText(th + kTagKeyExpr, kTagHasFor - kTagKeyExpr) &&
           (hasFor == 0 || wholeText(th + kTagForExpr, kPage - kTagForExpr));
}

// Recovers the tag definitions from an index whose trees may be unusable: unlike loadHeader it
// ignores the version, the unit count, the mark and the root pages. The result is all or nothing,
// because a rebuild from a partial list would silently lose tags; an empty vector means error is
// set.
std::vector<TagDef> MdxFile::readDefs(const std::string& path, std::string& error) {
    std::vector<TagDef> out;
    std::string why;
    int fd = openRegular(path, O_RDONLY, why);
    if (fd < 0) {
        error = "cannot open " + path + ": " + why;
        return out;
    }
    struct stat st {};
    std::vector<char> h(kHeaderUnits * kUnit);
    std::vector<char> th(kPage);
    bool ok = ::fstat(fd, &st) == 0 && preadAll(fd, h.data(), h.size(), 0);
    unsigned ntags = ok ? getLe16(&h[kHdrTagsUsed]) : 0;
    if (!ok || ntags == 0 || ntags > kMaxTags) {
        error = "the tag table of " + path + " cannot be read";
        ok = false;
    }
    for (unsigned i = 0; ok && i < ntags; ++i) {
        const char* e = &h[kTagTableAt + i * kTagEntryLen];
        uint32_t hu = getLe32(e + kEntryHeader);
        // The product is taken in 64 bits because hu comes straight from the file: 8388608 units
        // of 512 bytes are 2^32, which would wrap to 0 in 32 bits and pass. The bound is the real
        // file size, as the header's own unit count is not relied on here.
        if (uint64_t(hu) * kUnit + kPage > uint64_t(st.st_size) ||
            !preadAll(fd, th.data(), kPage, off_t(hu) * kUnit)) {
            error = "a tag header of " + path + " lies outside the file";
            ok = false;
            break;
        }
        if (!wholeTagHeader(th.data())) {
            error = "tag header " + std::to_string(i + 1) + " of " + path +
                    " is not whole (overwritten or damaged); its tag cannot be rebuilt from it";
            ok = false;
            break;
        }
        TagDef def;
        def.name = cString(e + kEntryName, kEntryNameLen);
        def.key = cString(&th[kTagKeyExpr], kTagHasFor - kTagKeyExpr);
        if (th[kTagHasFor] != 0) {
            def.filter = cString(&th[kTagForExpr], kPage - kTagForExpr);
        }
        def.descending = (th[kTagFormat] & kFormatDescending) != 0;
        def.unique = (th[kTagFormat] & kFormatUnique) != 0;
        // The name comes from the tag table in the file header, which wholeTagHeader did not look
        // at, so it is tested separately.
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

// Reads and checks the header and the tags, then either installs the tags (first load) or moves
// the open Tag4 objects to their new places (reload). The caller must keep writers out meanwhile,
// as open does with the index lock.
int MdxFile::loadHeader(const std::vector<expr::FieldRef>& fields, std::string& error) {
    // This call does not fill state_, so those bytes may no longer match the file. refresh sets
    // the flag again once the load succeeds.
    stateKnown_ = false;
    const std::string where = "index " + path_ + ": ";
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_size < off_t(kHeaderUnits * kUnit)) {
        error = where + "shorter than its header";
        return e4index;
    }
    // The header and the pages after it in one read: a build writes the tag headers there,
    // so they usually come with it. A tag header elsewhere is read on its own.
    const size_t headBytes = kHeaderUnits * kUnit;
    std::vector<char> h(
        size_t(std::min<off_t>(st.st_size, off_t(headBytes + kHeadReadPages * kPage))));
    if (!preadAll(fd_, h.data(), h.size(), 0)) {
        error = where + "header cannot be read";
        return e4index;
    }
    if (h[kHdrVersion] != 2 && h[kHdrVersion] != 3) {
        error = where + "not a dBase IV production index (version " +
                std::to_string(static_cast<unsigned char>(h[kHdrVersion])) + ")";
        return e4index;
    }
    if (getLe16(&h[kHdrBlockUnits]) != kUnitsPerPage || getLe16(&h[kHdrBlockBytes]) != kPage) {
        error = where + "block size " + std::to_string(getLe16(&h[kHdrBlockBytes])) +
                " is not supported (1024)";
        return e4index;
    }
    if (static_cast<unsigned char>(h[kHdrTagEntryLen]) != kTagEntryLen) {
        error = where + "tag table entries of " +
                std::to_string(static_cast<unsigned char>(h[kHdrTagEntryLen])) + " bytes";
        return e4index;
    }
    unsigned ntags = getLe16(&h[kHdrTagsUsed]);
    units_ = getLe32(&h[kHdrUnits]);
    // Must come before the loop below, which uses the count to index into the tag table in h. A
    // count of zero passes here, while readDefs refuses it.
    if (ntags > kMaxTags) {
        error = where + std::to_string(ntags) + " tags (at most " + std::to_string(kMaxTags) + ")";
        return e4index;
    }
    // The file may be longer than the header claims, but not shorter. A claim of 100 units needs
    // at least 51200 bytes; bytes past that are ignored, as page refuses units beyond units_.
    if (units_ < kHeaderUnits || uint64_t(units_) * kUnit > uint64_t(st.st_size)) {
        error = where + "header claims " + std::to_string(units_) +
                " blocks of 512 bytes but the file has " + std::to_string(st.st_size / kUnit);
        return e4index;
    }
    counter_ = getLe32(&h[kHdrCounter]);
    mark_ = h[kHdrMark] != 0;
    recCount_ = getLe32(&h[kHdrRecCount]);
    firstFree_ = getLe32(&h[kHdrFirstFree]);
    freeCount_ = getLe32(&h[kHdrFreeCount]);

    cache_.clear();
    // Each distinct expression text is compiled once (tags commonly share their FOR filter);
    // a reload after another handle's change takes the open tags' own compiled expressions.
    std::vector<std::shared_ptr<const expr::Expression>> compiled;
    // Matches by exact text. Sharing with the open tags is right because a reload passes the same
    // field list they were compiled against; another list could give the same text another
    // meaning. A failed compile returns null, leaves its message in error and is not remembered.
    auto compileOnce = [&](const std::string& text) -> std::shared_ptr<const expr::Expression> {
        for (const auto& e : compiled) {
            if (e->source() == text) {
                return e;
            }
        }
        std::shared_ptr<const expr::Expression> e = expr::Expression::compile(text, fields, error);
        if (e) {
            compiled.push_back(e);
        }
        return e;
    };
    for (const auto& t : tags_) {
        compiled.push_back(t->keyShared());
        if (t->filterShared()) {
            compiled.push_back(t->filterShared());
        }
    }
    // The new tags are gathered apart from tags_, so a fault in a later tag does not leave the
    // open tags half replaced.
    std::vector<std::unique_ptr<Tag4>> loaded;
    std::vector<char> own;
    for (unsigned i = 0; i < ntags; ++i) {
        const char* e = &h[kTagTableAt + i * kTagEntryLen];
        uint32_t hu = getLe32(e + kEntryHeader);
        std::string name = cString(e + kEntryName, kEntryNameLen);
        while (!name.empty() && name.back() == ' ') {
            name.pop_back();
        }
        if (hu < kHeaderUnits || hu + kUnitsPerPage > units_) {
            error = where + "tag " + name + " has its header outside the file";
            return e4index;
        }
        const char* th = nullptr;
        if (uint64_t(hu) * kUnit + kPage <= h.size()) {
            th = &h[size_t(hu) * kUnit];
        } else {
            own.resize(kPage);
            if (!preadAll(fd_, own.data(), kPage, off_t(hu) * kUnit)) {
                error = where + "tag " + name + " header cannot be read";
                return e4index;
            }
            th = own.data();
        }
        TagDef def;
        def.name = name;
        def.key = cString(&th[kTagKeyExpr], kTagHasFor - kTagKeyExpr);
        if (th[kTagHasFor] != 0) {
            def.filter = cString(&th[kTagForExpr], kPage - kTagForExpr);
        }
        def.descending = (th[kTagFormat] & kFormatDescending) != 0;
        // Either sign makes the tag unique, the bit in the format byte or the separate byte.
        // writeAll sets both.
        def.unique = (th[kTagFormat] & kFormatUnique) != 0 || th[kTagUnique] != 0;
        auto key = compileOnce(def.key);
        if (!key) {
            error = where + "tag " + name + ": " + error;
            return e4index;
        }
        std::shared_ptr<const expr::Expression> filter;
        if (!def.filter.empty()) {
            filter = compileOnce(def.filter);
            if (!filter || filter->type() != expr::Type::Log) {
                error = where + "tag " + name + " filter: " + (filter ? "not logical" : error);
                return e4index;
            }
        }
        unsigned keyLen = getLe16(&th[kTagKeyLen]);
        unsigned itemLen = getLe16(&th[kTagItemLen]);
        auto tag = std::make_unique<Tag4>(*this, def, std::move(key), std::move(filter));
        // Items are placed in a page by the item length, and Tag4 derives that from the
        // expression. If the file was built with another layout, its pages would be cut at the
        // wrong offsets and other bytes taken for keys and pointers, so a mismatch is refused.
        if (keyLen != tag->keyLen() || itemLen != tag->itemLen() ||
            getLe16(&th[kTagMaxKeys]) != tag->maxKeys() || th[kTagKeyType] != tag->keyType()) {
            error = where + "tag " + name + " key layout (length " + std::to_string(keyLen) +
                    ", type " + std::string(1, th[kTagKeyType] ? th[kTagKeyType] : '?') +
                    ") does not match its expression " + def.key;
            return e4index;
        }
        tag->headerUnit = hu;
        tag->root = getLe32(&th[kTagRoot]);
        if (tag->root < kHeaderUnits || tag->root + kUnitsPerPage > units_) {
            error = where + "tag " + name + " root page is outside the file";
            return e4index;
        }
        loaded.push_back(std::move(tag));
    }
    // Only a handle without tags takes over the new objects and has its free list checked; a
    // reload ends below without that check.
    if (tags_.empty()) {
        tags_ = std::move(loaded);
        return checkFreeList(error);
    }
    // Reloading after another handle's change: keep our Tag4 objects (callers hold pointers
    // to them) and take over where their pages now are.
    bool same = loaded.size() == tags_.size();
    // Order counts as well as content, since the i-th open tag takes over the i-th loaded root.
    // The size comparison comes first and keeps tags_[i] in range.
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
        // A cursor's position belongs to the tree as it was before the other handle's change, so
        // it must be sought again.
        tags_[i]->cursorValid = false;
    }
    return 0;
}

// Maps the state bytes on first use and tries only once; null tells callers to read and write
// through the descriptor. The mapping can be readable but not writable, which is why storeState
// tests stateMapWritable_ too.
const unsigned char* MdxFile::stateMap() {
    if (!stateMapTried_) {
        stateMapTried_ = true;
        const StartMapping m = mapFileStart(fd_, kHdrStateLen, !readOnly_);
        stateMap_ = m.bytes;
        stateMapWritable_ = m.writable;
    }
    return stateMap_;
}

// stateMapTried_ stays set, so this handle does not map the file again and uses system calls from
// here on. Call it only while stateMap_ is set.
void MdxFile::dropStateMap() {
    ::munmap(stateMap_, kHdrStateLen);
    stateMap_ = nullptr;
    stateMapWritable_ = false;
}

// Stores the bytes from up to, but not including, to of state_, in whole 4-byte words, so the span
// must be a multiple of four. False means the caller has to write the bytes itself; words stored
// before a failure are then covered by the write of the full state in writeState.
bool MdxFile::storeState(unsigned from, unsigned to) {
    if (!stateMap() || !stateMapWritable_) {
        return false;
    }
    // Word by word in ascending order, as a write of the bytes copies them: a reader that
    // loads the counter and then the mark without the lock sees a change that is over only
    // once its counter is raised.
    for (unsigned at = from; at < to; at += 4) {
        uint32_t w;
        std::memcpy(&w, state_.data() + at, 4);
        if (!guardedStore32(stateMap_ + at, w, stateMap_, stateMap_ + kHdrStateLen)) {
            dropStateMap();  // a foreign program cut the file: the bytes are written instead
            return false;
        }
    }
    return true;
}

int MdxFile::refresh(std::string& error) {
    // Under the index lock no one writes the header, so a copy through the mapping is as
    // good as a read (and needs no system call).
    char* s = state_.data();
    const unsigned char* m = stateMap();
    if (m && !guardedCopy(s, m, kHdrStateLen, m, m + kHdrStateLen)) {
        dropStateMap();
        m = nullptr;
    }
    if (!m && !preadAll(fd_, s, kHdrStateLen, 0)) {
        stateKnown_ = false;
        error = "index " + path_ + ": header cannot be read";
        return e4index;
    }
    stateKnown_ = true;
    uint32_t counter = getLe32(s + kHdrCounter);
    // Taken before the early return below because a change that stopped midway has set the mark
    // without raising the counter: the mark may be the only sign of it in these bytes.
    mark_ = s[kHdrMark] != 0;
    recCount_ = getLe32(s + kHdrRecCount);
    // finishUpdate and a build both raise the counter, so an equal one means the cached pages and
    // roots still hold. With counter_ at 7, reading 7 returns at once and reading 8 reloads the
    // header and empties the cache.
    if (counter == counter_ && getLe32(s + kHdrUnits) == units_) {
        return 0;
    }
    // Someone changed the file: forget every page and re-read the shape.
    int rc = loadHeader(fields_, error);
    stateKnown_ = rc == 0;  // state_ was read under the same lock as the header
    return rc;
}

int MdxFile::writeState(std::string& error) {
    // The bytes this change's refresh read under the index lock are the file's (the change
    // holds the lock throughout); only without them is the header read again.
    char* s = state_.data();
    if (!stateKnown_ && !preadAll(fd_, s, kHdrStateLen, 0)) {
        error = "index " + path_ + ": header cannot be read";
        return e4index;
    }
    // The bytes serve one write only. The lock may be released after this change, and another
    // process may then alter them, so the next change needs its own refresh or the read above.
    stateKnown_ = false;
    putLe32(s + kHdrUnits, units_);
    putLe32(s + kHdrFirstFree, firstFree_);
    putLe32(s + kHdrFreeCount, freeCount_);
    putDate(s + kHdrUpdated);
    putLe32(s + kHdrCounter, counter_);
    s[kHdrMark] = mark_ ? 1 : 0;
    putLe32(s + kHdrRecCount, recCount_);
    // Bytes 0-31 are the file's as read: only the state words are stored.
    if (!storeState(kHdrUnits, kHdrStateLen) && !pwriteAll(fd_, s, kHdrStateLen, 0)) {
        error = "index " + path_ + ": header cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

// From here until finishUpdate the file carries the mark, so a change that breaks off can be told
// from a finished one. The counter is not raised yet. stateKnown_ is left as it is, so the closing
// writeState can still use the bytes refresh read.
int MdxFile::markUpdate(std::string& error) {
    mark_ = true;
    // storeState copies from state_, not from mark_, so the byte has to be set here before the
    // call.
    state_[kHdrMark] = 1;
    // The mark's word through the mapping when the bytes beside it are known (read under
    // this lock), else the one byte is written.
    if (stateKnown_ && storeState(kHdrMark, kHdrMark + 4)) {
        return 0;
    }
    char one = 1;
    if (!pwriteAll(fd_, &one, 1, kHdrMark)) {
        error = "index " + path_ + ": cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

// Ends a change: the raised counter makes other handles reload, and it goes out together with the
// cleared mark and the table's record count. The change's pages and roots must be written before
// this call, because afterwards other handles take the index as whole. shrink runs first so that
// writeState stores the unit count and free list as it leaves them.
int MdxFile::finishUpdate(uint32_t tableCount, std::string& error) {
    if (firstFree_ != 0) {
        if (int rc = shrink(error)) {
            return rc;  // the mark stays set: the index is rebuilt
        }
    }
    ++counter_;
    mark_ = false;
    recCount_ = tableCount;
    return writeState(error);
}

// Tells whether what was read from cached pages still holds, without taking the lock. A set mark
// counts as changed even if the counter is equal, since pages may already differ while a change is
// under way. A failed read also gives false, so doubt sends the caller the slow way.
bool MdxFile::unchangedSinceRefresh() {
    char s[kHdrStateLen];
    bool mapped = stateMap() != nullptr;
    // Word loads the compiler cannot keep from an earlier call; another process writes these
    // bytes with one write.
    for (unsigned at : {kHdrUnits, kHdrCounter, kHdrMark}) {
        uint32_t w = 0;
        if (mapped && !guardedLoad32(w, stateMap_ + at, stateMap_, stateMap_ + kHdrStateLen)) {
            dropStateMap();
            mapped = false;
        }
        // Only these three words of s are filled through the mapping, and the test at the end
        // looks at nothing else. If the mapping fails partway, the read below replaces all of s.
        std::memcpy(s + at, &w, 4);
    }
    if (!mapped && !preadAll(fd_, s, sizeof s, 0)) {
        return false;
    }
    return getLe32(s + kHdrCounter) == counter_ && getLe32(s + kHdrUnits) == units_ &&
           s[kHdrMark] == 0 && !mark_;
}

// The pointer leads into cache_ and is lost when the cache is emptied, which happens on a miss
// with 8192 pages held and in loadHeader. A caller that needs one page while fetching another must
// copy it or fetch it again.
const char* MdxFile::page(uint32_t unit, std::string& error) {
    auto it = cache_.find(unit);
    if (it != cache_.end()) {
        return it->second.data();
    }
    // Comes after the lookup, so cached pages are still served in this mode. missed_ lets the
    // caller tell a page that merely has to be read from a real fault.
    if (cacheOnly_) {
        missed_ = true;
        error = "page not cached";
        return nullptr;
    }
    // The sum is taken in 64 bits: unit 4294967295 plus the 2 units of a page would wrap to 1 in
    // 32 bits and pass. Units below kHeaderUnits belong to the file header and cannot be tree
    // pages.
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

// The file is written first and a cached copy is then brought up to date; a page not cached is not
// added. If the write fails, the file may hold part of the new page, so the cached copy is dropped
// and the next use reads the file.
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

// Takes the head of the free list, or else a page past the end. Each path returns a unit, so the
// result is not a sign of failure. The changed list and unit count reach the file only with
// writeState.
uint32_t MdxFile::allocPage(std::string& error) {
    if (firstFree_ != 0) {
        const char* p = page(firstFree_, error);
        if (p) {
            uint32_t unit = firstFree_;
            uint32_t next = getLe32(p + kPageFreeNext);
            // A link outside the file ends the list, as does 0. With units_ at 100, a link to 98
            // is kept because its page ends at 100, and a link to 99 is dropped.
            firstFree_ = (next >= kHeaderUnits && next + kUnitsPerPage <= units_) ? next : 0;
            freeCount_ = freeCount_ > 0 ? freeCount_ - 1 : 0;
            return unit;
        }
        // The head cannot be read, so its link is unknown and the list is given up; the file grows
        // instead.
        firstFree_ = 0;
    }
    // A page past the end: the file grows when the caller writes it (every caller writes a
    // page it took before its change ends, so no zeros need to go there first).
    uint32_t unit = units_;
    units_ += kUnitsPerPage;
    return unit;
}

// Wipes the page and puts it at the head of the free list, so the tree must no longer point to it.
// With the head at 40, freeing 60 stores 40 in page 60 and makes 60 the head, which the next
// allocPage returns. The head moves only after the page is written, so a failed write leaves the
// list as it was.
int MdxFile::freePage(uint32_t unit, std::string& error) {
    std::vector<char> p(kPage, '\0');
    putLe32(p.data() + kPageFreeNext, firstFree_);
    if (writePage(unit, p.data(), error)) {
        return e4write;
    }
    firstFree_ = unit;
    ++freeCount_;
    return 0;
}

// Writes just the four root bytes, leaving the rest of the tag header alone; the caller sets
// t.root first. Other handles pick up the new root in loadHeader once the counter has been raised.
int MdxFile::writeRoot(const Tag4& t, std::string& error) {
    char b[4];
    putLe32(b, t.root);
    if (!pwriteAll(fd_, b, 4, off_t(t.headerUnit) * kUnit + kTagRoot)) {
        error = "index " + path_ + ": tag header cannot be written: " + std::strerror(errno);
        return e4write;
    }
    return 0;
}

}  // namespace db::mdx

#pragma once
// One .MDX production index file: its header state, its tags, and a cache of its pages.
//
// Coherence: cached pages are only used while the change counter in the file header is the
// one they were read under; refresh() re-reads the header state and drops the cache (and
// re-reads each tag's root) when the counter moved. Callers hold the index lock (shared for
// reading, exclusive for changing) around every use; this class takes no locks itself.
//
// Damage: every page number is checked against the file's size before it is read, every
// page's entry count against the tag's capacity, and walks are bounded in depth, so a
// damaged or hostile file gives e4index with a text, never a crash or a loop.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/expression.h"
#include "engine/mdx_format.h"

namespace db {

class Tag4;

namespace mdx {

/// What a tag is made of (as given to create / I4CREATE).
struct TagDef {
    std::string name;  // upper case
    std::string key;
    std::string filter;  // "" when none
    bool descending = false;
    bool unique = false;
};

/// The records a build reads: `count` records, fetched in blocks into caller buffers.
class RecordSource {
  public:
    virtual ~RecordSource() = default;
    virtual long count() = 0;
    virtual unsigned width() = 0;
    /// Reads records first..first+n-1 into buf (n * width() bytes). 0 or an error code.
    virtual int read(long first, long n, char* buf) = 0;
};

class MdxFile {
  public:
    ~MdxFile();
    MdxFile(const MdxFile&) = delete;
    MdxFile& operator=(const MdxFile&) = delete;

    /// What an opener checks of the header state it was opened with ("" when it will use
    /// the file, else the reason it will not).
    using OpenCheck = std::function<std::string(const MdxFile&)>;
    /// Opens and checks an existing index. Null with `error` set when it is missing,
    /// damaged or names fields the table does not have, or when `check` (called while the
    /// header just read is still under the index lock, so no writer has changed it since)
    /// gives a reason.
    static std::unique_ptr<MdxFile> open(const std::string& path, bool readOnly,
                                         const std::vector<expr::FieldRef>& fields,
                                         std::string& error, const OpenCheck& check = {});
    /// The tag definitions written in an index file, read without checking its pages (so a
    /// damaged index can still be rebuilt with its own tags). Empty with `error` set when the
    /// tag table cannot be read or a tag header is not whole (see wholeTagHeader).
    static std::vector<TagDef> readDefs(const std::string& path, std::string& error);
    /// Whether a tag header (kPage bytes) is whole: a key type, key layout and expressions a
    /// build writes. A rebuild takes definitions only from whole tag headers.
    static bool wholeTagHeader(const char* th);
    /// Checks the tag definitions (names, expressions, key widths) against the fields.
    /// Returns "" when they can be built, else the reason.
    static std::string checkDefs(const std::vector<TagDef>& defs,
                                 const std::vector<expr::FieldRef>& fields);
    /// Creates (or truncates and rewrites) the index at `path` with `defs`, built from
    /// `source`. A replaced file's change counter is continued (raised by one), so other
    /// handles of the rewritten file notice. The caller holds the index lock for writing
    /// (or has the table to itself). Null with `error` set on failure.
    static std::unique_ptr<MdxFile> create(const std::string& path, const std::string& tableName,
                                           const std::vector<TagDef>& defs,
                                           const std::vector<expr::FieldRef>& fields,
                                           RecordSource& source, std::string& error);

    /// Rewrites every tag of this file from `source` (same definitions). 0 or e4index/e4write.
    int rebuild(RecordSource& source, std::string& error);

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::vector<std::unique_ptr<Tag4>>& tags() { return tags_; }
    /// The definitions of the open tags, in tag-table order.
    std::vector<TagDef> defs() const;

    // ---- header state ---------------------------------------------------------------------
    /// Re-reads the state bytes; drops the cache and re-reads tag roots when the counter moved.
    /// 0, or e4index with `error` set (unreadable, or the file changed shape under us).
    int refresh(std::string& error);
    bool updateMarked() const { return mark_; }
    /// Reads the state bytes (without taking any lock) and tells whether the file is still
    /// as this object last saw it: same counter and size, no change under way. On a local
    /// file system (sharedMappingCoherent) the bytes are read through a shared read-only
    /// mapping of the header (the page cache itself, as fresh as a read and without a system
    /// call), elsewhere, and once the mapping faulted (the file was cut), by a read.
    bool unchangedSinceRefresh();
    /// While on, page() serves only cached pages (a miss returns null and is remembered).
    /// Turning it off returns whether a page was missed.
    bool setCacheOnly(bool on) {
        bool missed = missed_;
        cacheOnly_ = on;
        missed_ = false;
        return missed;
    }
    uint32_t recordCount() const { return recCount_; }
    uint32_t counter() const { return counter_; }
    /// Writes the update mark (beginning of a change).
    int markUpdate(std::string& error);
    /// Ends a change: raises the counter, clears the mark, records the table's count.
    int finishUpdate(uint32_t tableCount, std::string& error);

    // ---- pages ----------------------------------------------------------------------------
    /// The page at `unit` (checked to lie inside the file), from the cache or the file.
    /// Null with `error` set when it cannot be read.
    const char* page(uint32_t unit, std::string& error);
    /// Writes a page (and keeps the cache in step).
    int writePage(uint32_t unit, const char* data, std::string& error);
    /// A fresh page (from the free list or the end of the file); 0 with `error` on failure.
    /// The caller writes the page (writePage) within the same change: a page past the end
    /// comes into the file only with that write.
    uint32_t allocPage(std::string& error);
    /// Puts a page no tag uses any more on the free list. 0 or e4write.
    int freePage(uint32_t unit, std::string& error);
    /// Checks the free list against the pages in use (tag headers and every page of every
    /// tree): 0, or e4index with `error` set when it names a page in use or outside the file
    /// or runs in a circle (the index then needs a rebuild). Done at open and by checks.
    int checkFreeList(std::string& error);
    /// Moves tree pages from the end of the file into free pages and cuts the file, while
    /// pages are free (and each page's parent is found within bounds). Part of a change.
    int shrink(std::string& error);
    /// Writes a tag's root pointer into its tag header.
    int writeRoot(const Tag4& t, std::string& error);
    uint32_t units() const { return units_; }

  private:
    MdxFile() = default;
    int loadHeader(const std::vector<expr::FieldRef>& fields, std::string& error);
    int writeAll(const std::string& tableName, const std::vector<TagDef>& defs,
                 RecordSource& source, uint32_t counter, std::string& error);
    int writeState(std::string& error);
    /// The shared mapping of the header's state bytes (null where it is not coherent, could
    /// not be made, or was dropped); made at the first call.
    const unsigned char* stateMap();
    void dropStateMap();
    /// Stores state_'s words [from, to) into the header through the writable mapping.
    /// False when there is none (read-only handle, no coherent mapping) or a store faulted
    /// (the mapping is dropped); the caller then writes the bytes.
    bool storeState(unsigned from, unsigned to);
    /// Where the pointer to tree page `unit` is: `owner` null when not found; `parent` 0 when
    /// it is owner's root, else the branch page and entry `index` there.
    int findPointerTo(uint32_t unit, uint32_t& parent, uint32_t& index, Tag4*& owner,
                      std::string& error);

    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    // The header's first bytes mapped shared (null until first needed, and where mapping
    // is not coherent or failed: stateMapTried_). Every change and rebuild keeps the file
    // at least a header long; a foreign program's cut is met by guarded loads.
    unsigned char* stateMap_ = nullptr;
    bool stateMapTried_ = false;
    bool stateMapWritable_ = false;  // mapped writable: a change stores its mark and state
    // The header's state bytes as refresh() read them under the index lock; writeState()
    // writes them back with this change's values (stateKnown_: read since the last write).
    std::array<char, kHdrStateLen> state_{};
    bool stateKnown_ = false;
    std::vector<std::unique_ptr<Tag4>> tags_;
    std::unordered_map<uint32_t, std::vector<char>> cache_;
    uint32_t counter_ = 0;
    bool mark_ = false;
    uint32_t recCount_ = 0;
    uint32_t units_ = 0;
    uint32_t firstFree_ = 0;
    uint32_t freeCount_ = 0;
    std::vector<expr::FieldRef> fields_;
    bool cacheOnly_ = false;
    bool missed_ = false;
};

}  // namespace mdx
}  // namespace db

#pragma once
// Layout of a dBase IV production index (.MDX) as this engine reads and writes it.
//
// The file is made of 512-byte units; every page ("block") is 1,024 bytes = 2 units, and
// every page number in the file counts units from the start of the file.
//
// File header (units 0-3, 2,048 bytes):
//   0      version (2)
//   1-3    creation date YY MM DD (YY = year - 1900)
//   4-19   table name without extension, NUL-padded
//   20-21  block size in units (2)          22-23  block size in bytes (1024)
//   24     production index flag (1)        25     tag table slots (48)
//   26     tag table entry length (32)      28-29  tags in use
//   32-35  units in the file (the next unit to allocate at the end)
//   36-39  first free page (0: none)        40-43  free pages
//   44-46  date of last update YY MM DD
//   48-51  change counter: raised by every change of any tag (readers drop cached pages
//          when it moves)                                      [engine's own, reserved area]
//   52     update mark: 1 while a change is under way; found set at open (with nobody
//          holding the index lock) it means a writer died half-way: the index is damaged
//   56-59  table record count the index reflects (a mismatch at open means damage)
//   544+   tag table, 32 bytes per tag (up to 47 tags):
//          0-3 tag header page, 4-14 tag name (NUL-padded), 15 key format,
//          16-18 left/right/parent links of a binary tree of the names (1-based entries),
//          19 reserved (2), 20 key type ('C', 'N', 'D')
//
// Tag header (one page):
//   0-3    root page                        4-7    units in the file when written
//   8      key format: 0x08 descending, 0x40 unique
//   9      key type                         12-13  key length
//   14-15  keys per page                    16-17  secondary key type (0)
//   18-19  key item length (4 + key length, rounded up to a multiple of 4)
//   23     unique flag
//   24     key expression (NUL-terminated, up to 220 bytes)
//   246    1 when a FOR expression follows
//   588    FOR expression (NUL-terminated, up to 220 bytes)
//
// B-tree page:
//   0-3    number of entries n              4-7    reserved (0; a free page: next free page)
//   8 + i*itemLen: entry i = 4-byte pointer, then the key bytes
//   Leaf page: the pointers are record numbers; the 4 bytes after entry n-1 are 0.
//   Branch page: entry i points to child page i, and its key is the highest key of that
//   child in tag order; the pointer after entry n-1 (at 8 + n*itemLen) is the last child,
//   holding the keys above the last separator. A nonzero pointer there marks a branch.
// Keys are stored in tag order: a descending tag keeps its pages in descending key order.
// Equal keys are kept in record-number order.

#include <cstdint>
#include <cstring>

#include "engine/byte_order.h"

namespace db::mdx {

/// The index lock: an OFD lock on this byte of the .MDX (past any page); shared while a
/// handle reads pages, exclusive while it changes the file.
inline constexpr int64_t kLockByte = 0x40000000;

inline constexpr unsigned kUnit = 512;
inline constexpr unsigned kPage = 1024;
inline constexpr unsigned kUnitsPerPage = kPage / kUnit;
inline constexpr unsigned kHeaderUnits = 4;
inline constexpr unsigned kTagTableAt = 544;
inline constexpr unsigned kTagEntryLen = 32;
inline constexpr unsigned kMaxTags = 47;
inline constexpr unsigned kMaxKeyLen = 100;
inline constexpr unsigned kMaxExprLen = 219;
inline constexpr unsigned kMaxDepth = 24;

// header offsets
inline constexpr unsigned kHdrVersion = 0;
inline constexpr unsigned kHdrCreated = 1;
inline constexpr unsigned kHdrTableName = 4;
inline constexpr unsigned kHdrTableNameLen = 16;
inline constexpr unsigned kHdrBlockUnits = 20;
inline constexpr unsigned kHdrBlockBytes = 22;
inline constexpr unsigned kHdrProduction = 24;
inline constexpr unsigned kHdrTagSlots = 25;
inline constexpr unsigned kHdrTagEntryLen = 26;
inline constexpr unsigned kHdrTagsUsed = 28;
inline constexpr unsigned kHdrUnits = 32;
inline constexpr unsigned kHdrFirstFree = 36;
inline constexpr unsigned kHdrFreeCount = 40;
inline constexpr unsigned kHdrUpdated = 44;
inline constexpr unsigned kHdrCounter = 48;
inline constexpr unsigned kHdrMark = 52;
inline constexpr unsigned kHdrRecCount = 56;
inline constexpr unsigned kHdrStateLen = 64;  // bytes re-read to check the state

// tag header offsets
inline constexpr unsigned kTagRoot = 0;
inline constexpr unsigned kTagUnits = 4;
inline constexpr unsigned kTagFormat = 8;
inline constexpr unsigned kTagKeyType = 9;
inline constexpr unsigned kTagKeyLen = 12;
inline constexpr unsigned kTagMaxKeys = 14;
inline constexpr unsigned kTagItemLen = 18;
inline constexpr unsigned kTagUnique = 23;
inline constexpr unsigned kTagKeyExpr = 24;
inline constexpr unsigned kTagHasFor = 246;
inline constexpr unsigned kTagForExpr = 588;

// tag table entry offsets
inline constexpr unsigned kEntryHeader = 0;
inline constexpr unsigned kEntryName = 4;
inline constexpr unsigned kEntryNameLen = 11;
inline constexpr unsigned kEntryFormat = 15;
inline constexpr unsigned kEntryLeft = 16;
inline constexpr unsigned kEntryRight = 17;
inline constexpr unsigned kEntryParent = 18;
inline constexpr unsigned kEntryReserved = 19;
inline constexpr unsigned kEntryKeyType = 20;

inline constexpr uint8_t kFormatDescending = 0x08;
inline constexpr uint8_t kFormatUnique = 0x40;

// B-tree page offsets
inline constexpr unsigned kPageCount = 0;     // entries on the page (uint32)
inline constexpr unsigned kPageFreeNext = 4;  // a free page: the next free page (0: none)
inline constexpr unsigned kPageItems = 8;     // entry 0
// entry offsets
inline constexpr unsigned kItemPointer = 0;  // record number (leaf) or child page (branch)
inline constexpr unsigned kItemKey = 4;      // the key bytes
inline constexpr unsigned kPointerLen = 4;   // a record number or page pointer

/// Offset of entry `i` in a page of entries `itemLen` bytes long; entry n (one past the
/// last) is where a branch keeps its last child pointer.
inline constexpr size_t itemOffset(unsigned itemLen, uint32_t i) {
    return kPageItems + size_t(i) * itemLen;
}

/// Keys per page for a given item length: n items plus the trailing pointer must fit.
inline unsigned keysPerPage(unsigned itemLen) {
    return (kPage - kPageItems - kPointerLen) / itemLen;
}
inline unsigned itemLength(unsigned keyLen) {
    return (keyLen + kItemKey + 3) / 4 * 4;
}

}  // namespace db::mdx

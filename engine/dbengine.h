#pragma once
// The dBase engine as the application sees it: a CodeBase-style interface over
// dBase III/IV data files (.DBF), dBase IV memo files (.DBT) and dBase IV
// production indexes (.MDX). The implementation lives in engine/.
//
// Handles are non-owning pointers: a Code4 context owns every Data4 it opened,
// a Data4 owns its fields, tags and relations. D4CLOSE / D4CLOSE_ALL /
// RELATE4FREE end their lifetime; a handle must not be used afterwards.
//
// Return codes (unless a function says otherwise):
//   0   (r4success)  done / found
//   1   (r4found)    -- not used by these functions
//   2   (r4after)    D4SEEK: no key begins with the text; stands on the next key
//   3   (r4eof)      at end of file / end of a relation
//   4   (r4bof)      before the first record
//   50  (r4locked)   the lock is held by another user (another handle, any process)
//   70  (r4noOpen)   the file could not be opened (missing, or its production index is
//                    missing or damaged)
//   -20 (e4create)   the file could not be created
//   other negatives: damaged or foreign file, bad argument, I/O error
// After a failure, E4TEXT gives a readable text of the last error and E4SET(code, 0)
// gives the code and clears it.
//
// Sharing: any number of handles in any number of processes may open one file
// shared. Every read goes to the file; nothing another handle wrote is ever hidden
// by a cache (see engine/README.md for the lock scheme).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace db {

inline constexpr int r4success = 0;
inline constexpr int r4after = 2;
inline constexpr int r4eof = 3;
inline constexpr int r4bof = 4;
inline constexpr int r4locked = 50;
inline constexpr int r4noOpen = 70;
inline constexpr int e4create = -20;
inline constexpr int e4open = -60;      // open refused: not a dBase file we read, or unreadable
inline constexpr int e4data = -200;     // damaged data file (lengths that do not add up, ...)
inline constexpr int e4memo = -210;     // damaged memo file or memo pointer
inline constexpr int e4index = -300;    // damaged index file
inline constexpr int e4expr = -400;     // expression could not be compiled or evaluated
inline constexpr int e4tagName = -310;  // unknown tag name (D4TAG with report option on)
inline constexpr int e4parm = -500;     // bad argument
inline constexpr int e4read = -10;      // I/O error reading
inline constexpr int e4write = -30;     // I/O error writing
inline constexpr int e4lock = -50;      // lock call failed for a reason other than contention

class Code4;
class Data4;
class Tag4;
class Relate4;
struct FieldDesc;

/// Bytes readable past every record the engine serves (the record buffer, the read-ahead
/// block) and the least size of a field's text buffer, so F4STR copies a field of fewer
/// bytes with one fixed-size move.
inline constexpr size_t kFieldCopyPad = 64;

/// One field handle. Its members belong to the engine (engine/table.h says how a table
/// keeps them); they are here so that F4STR, called for every field of every record a walk
/// reads, is inline.
class Field4 {
  public:
    Data4* table = nullptr;
    const char* const* record = nullptr;  // the table's current record (its current())
    unsigned index = 0;                   // position in the table's fields, from 0
    unsigned offset = 0;                  // copies of the field's offset and length
    unsigned length = 0;
    std::vector<char> text;     // F4STR result: length bytes + NUL, at least kFieldCopyPad
    std::string memoText;       // F4MEMO_STR result, or the assigned memo text
    bool memoAssigned = false;  // memoText is a pending assignment for the current record
    // The memo block memoText was read from for the current record (0: no memo), with the
    // memo file's write count then; -1 when it has not been read since the last move.
    long memoReadBlock = -1;
    uint64_t memoReadWrites = 0;
    const FieldDesc& desc() const;
};

/// One field of a table to create. name: up to 10 characters; type: 'C','N','F','L','D','M'.
/// For L, D and M the length is fixed (1, 8, 10) and len is ignored.
struct Field4Info {
    const char* name;
    char type;
    int len;
    int dec;
};

/// One tag of a production index. filter may be null or "" (no filter).
struct Tag4Info {
    const char* name;        // up to 10 characters
    const char* expression;  // dBase key expression
    const char* filter;      // dBase FOR expression, or null
    int unique;              // 0: duplicates kept (the only kind the program uses)
    int descending;          // 1: descending order
};

/// Engine context. The public members are its options; they take effect at the next call
/// that uses them (D4OPEN, D4CREATE, D4LOCK, D4TAG, ...).
class Code4 {
  public:
    Code4();
    ~Code4();
    Code4(const Code4&) = delete;
    Code4& operator=(const Code4&) = delete;

    void* hWnd = nullptr;   // owner window for the engine's own reports (opaque)
    void* hInst = nullptr;  // owner instance (opaque)
    int autoOpen = 1;       // open the production index with its table when flagged
    int exclusive = 0;      // D4OPEN takes the file exclusively
    int readOnly = 0;       // D4OPEN opens read-only
    int errOpen = 1;        // report open failures (kept for callers; the engine never shows boxes)
    int errCreate = 1;      // report create failures
    int errTagName = 1;     // D4TAG of an unknown name is an error (e4tagName) when 1
    int errOffLimits = 1;   // report reads past the record count (old-format import)
    int safety = 1;         // D4CREATE refuses to overwrite an existing file when 1
    int lockAttempts =
        -1;  // -1: wait until granted; n > 0: try n times (about 1 s apart after the first)
    unsigned memSizeBuffer = 0xF400;  // size of the optimisation buffers
    int readLock = 0;                 // engine-specific flags the application sets; no effect on
    int lockEnforce = 0;              //   correctness here (every change is locked as it must be)
    int errorCode = 0;                // last error code (E4SET reads and sets it)

    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// ---- context -------------------------------------------------------------------------------
/// Readies the context (clears the error, keeps the options). Returns 0.
int D4INIT(Code4& c4);
/// Releases what D4INIT set up; every file must have been closed (D4CLOSE_ALL). Returns 0.
int D4INIT_UNDO(Code4& c4);
/// Sets the error code to `code` and returns the previous one (E4SET(c4, 0) clears it).
int E4SET(Code4& c4, int code);
/// Readable text of the last error ("" when none).
const char* E4TEXT(const Code4& c4);

// ---- files ---------------------------------------------------------------------------------
/// Opens a table (and, with autoOpen, its flagged production index; a missing or damaged
/// .MDX then fails with 70). Companion files are found whatever their letter case.
/// Returns null on failure with the error code set: 50 when another handle holds the file
/// in a way that conflicts (exclusive vs shared), 70 when it cannot be opened, negative
/// when it is not a table we read or it is damaged.
Data4* D4OPEN(Code4& c4, const std::string& path);
/// Creates a table with the given fields (terminated by an entry with name == nullptr)
/// and, when tags is not null, a production index with those tags (terminated by a null
/// name). With safety on an existing file is refused (-20). The new table is left open,
/// shared (exclusively when the context's exclusive option is set). Returns null on failure
/// with -20 (or 50 when the existing file is in use by another handle).
Data4* D4CREATE(Code4& c4, const std::string& path, const Field4Info* fields, const Tag4Info* tags);
/// Flushes and closes one table with its memo and index files; releases its locks. Returns 0
/// or a negative code when a final write failed (the handle is gone either way).
int D4CLOSE(Data4* d);
/// Closes every table of the context.
int D4CLOSE_ALL(Code4& c4);
/// Full path of the table's data file as it was opened.
const char* D4FILE_NAME(const Data4* d);
/// Context of a table.
Code4& D4CODE(Data4* d);

// ---- structure -----------------------------------------------------------------------------
int D4NUM_FIELDS(const Data4* d);
/// Field by name (case-insensitive); null when absent.
Field4* D4FIELD(Data4* d, const char* name);
/// Field by position, j from 1; null when out of range.
Field4* D4FIELD_J(Data4* d, int j);
const char* F4NAME(const Field4* f);
/// Type letter as an int ('C' = 67, 'N', 'F', 'L', 'D', 'M'; other letters as found).
int F4TYPE(const Field4* f);
int F4LEN(const Field4* f);
int F4DECIMALS(const Field4* f);

// ---- moving --------------------------------------------------------------------------------
// In the selected tag's order when a tag is selected, else in record-number order.
// A record that another process appended is seen at the next move.
int D4TOP(Data4* d);           // 0, or 3 when there is no record (then D4EOF is true)
int D4BOTTOM(Data4* d);        // 0, or 3 when there is no record
int D4SKIP(Data4* d, long n);  // 0; 3 past the end (D4EOF true); 4 before the start (D4BOF true)
/// Reads record `recno` (1..D4RECCOUNT). Returns 0; r4eof when recno is past the end.
int D4GO(Data4* d, long recno);
long D4RECNO(const Data4* d);
int D4EOF(const Data4* d);
int D4BOF(const Data4* d);
int D4DELETED(const Data4* d);
/// Number of records in the file (deleted ones included), re-read from the shared header.
long D4RECCOUNT(Data4* d);
/// Sets the count the engine holds for this handle (used by bulk appends, see FILE4SEQ_WRITE).
void D4RECCOUNT_SET(Data4* d, long count);
/// Position of the current record in the selected order, 0.0 (first) .. 1.0 (last); an
/// estimate from the B-tree path when a tag is selected.
double D4POSITION(Data4* d);
/// Moves to about `pos` (0.0-1.0) of the selected order. Returns 0, or 3 when empty.
int D4POSITION_SET(Data4* d, double pos);

// ---- tags ----------------------------------------------------------------------------------
/// Tag by name (case-insensitive); null when absent (with errTagName on, also e4tagName).
Tag4* D4TAG(Data4* d, const char* name);
/// Selects the tag for moving and seeking; null selects record-number order.
void D4TAG_SELECT(Data4* d, Tag4* t);
Tag4* D4TAG_SELECTED(Data4* d);
/// The tag after `t`, the first when `t` is null; null after the last.
Tag4* D4TAG_NEXT(Data4* d, Tag4* t);
const char* T4ALIAS(const Tag4* t);
const char* T4EXPR(const Tag4* t);
const char* T4FILTER(const Tag4* t);  // "" when none
int T4DESCENDING(const Tag4* t);
/// Seeks `text` in the selected tag: 0 when a key begins with the text (standing on the
/// first such record in tag order), 2 when none does (standing on the next key), 3 when
/// nothing follows (at end of file).
int D4SEEK(Data4* d, const char* text);
/// Rebuilds the production index from scratch with the given tags (filename: null for the
/// production index beside the table). Returns 0.
int I4CREATE(Data4* d, const char* filename, const Tag4Info* tags);

// ---- fields --------------------------------------------------------------------------------
// The record buffer belongs to the handle. Assignments change the buffer; the record is
// written by D4FLUSH, D4APPEND or on moving away.
/// The field's text, blank-padded to its width (stable until the next call on the field).
inline const char* F4STR(Field4* f) {
    // A copy into the field's own buffer with one fixed-size move of 16, 32, 48 or 64 bytes
    // (both buffers have kFieldCopyPad bytes of room past the field), then the NUL.
    const unsigned length = f->length;
    const char* src = *f->record + f->offset;
    char* dst = f->text.data();
    if (length < 16) {
        std::memcpy(dst, src, 16);
    } else if (length < 32) {
        std::memcpy(dst, src, 32);
    } else if (length < 48) {
        std::memcpy(dst, src, 48);
    } else if (length < kFieldCopyPad) {
        std::memcpy(dst, src, kFieldCopyPad);
    } else {
        std::memcpy(dst, src, length);
    }
    dst[length] = '\0';
    return dst;
}
/// Pointer to the field's bytes in the record buffer (F4LEN bytes, not NUL-terminated).
const char* F4PTR(const Field4* f);
/// Copies text into the field, cut or blank-padded to its width (numbers right-aligned).
void F4ASSIGN(Field4* f, const char* text);
void F4ASSIGN_CHAR(Field4* f, int ch);
void F4ASSIGN_LONG(Field4* f, long value);
void F4BLANK(Field4* f);
/// Logical field: 1 when it holds T/t/Y/y, else 0.
int F4TRUE(Field4* f);
/// Memo text of the current record ("" when none); stable until the next memo call on the field.
const char* F4MEMO_PTR(Field4* f);
const char* F4MEMO_STR(Field4* f);
/// Length of the memo text: of the text F4MEMO_STR last gave for this record (not read again),
/// else read as F4MEMO_STR does.
size_t F4MEMO_LEN(Field4* f);
/// Sets the memo text of the current record; written with the record. Returns 0.
int F4MEMO_ASSIGN(Field4* f, const char* text);

// ---- records -------------------------------------------------------------------------------
/// Readies the record buffer for an append (use_memo_entries 0: memos start empty). Returns 0.
int D4APPEND_START(Data4* d, int useMemoEntries);
/// Blanks every field of the record buffer.
void D4BLANK(Data4* d);
/// Appends the record buffer as a new record (memo blocks first, then the record, then the
/// header count; every tag updated under the index lock). Returns 0 or an error code.
int D4APPEND(Data4* d);
/// Marks / unmarks the current record deleted (in the buffer; written like a field change).
void D4DELETE(Data4* d);
void D4RECALL(Data4* d);
/// Writes the changed record buffer (and its memos, and the tag changes) now, under the
/// record's lock (taken for the write when the handle does not hold it). Returns 0, or 50
/// when another user holds the record (the change stays in the buffer).
int D4FLUSH(Data4* d);
int D4FLUSH_DATA(Data4* d);
/// The changed flag of the record buffer: `flag` 1 marks it changed, 0 drops the change
/// and any append in progress (the next move reads the record from the file instead of
/// writing the buffer, e.g. after a write the file refused), -1 only asks. Returns the flag
/// as it was before the call.
int D4CHANGED(Data4* d, int flag);
/// Writes the header: date stamp when doTimeStamp, record count when doCount (the count the
/// handle holds, with the end marker after the last record; this also releases the append
/// lock a sequential writer took). Returns 0.
int D4UPDATE_HEADER(Data4* d, int doTimeStamp, int doCount);

// ---- locks ---------------------------------------------------------------------------------
/// Locks record `recno` for this handle (attempts from the context). 0, or 50.
int D4LOCK(Data4* d, long recno);
/// Locks the whole file (every record and appends). 0, or 50.
int D4LOCK_ALL(Data4* d);
/// Writes pending changes and releases every lock of this handle. Returns 0.
int D4UNLOCK(Data4* d);
/// D4UNLOCK for every table of the context.
int D4UNLOCK_FILES(Code4& c4);

// ---- upkeep --------------------------------------------------------------------------------
/// Removes deleted records, rebuilds the indexes, compresses nothing else. Needs the table
/// open exclusively or locked whole by this handle (D4LOCK_ALL), else 50. Returns 0.
int D4PACK(Data4* d);
/// Rewrites the memo file with only the live memos. Needs what D4PACK needs. Returns 0.
int D4MEMO_COMPRESS(Data4* d);
/// Read buffering. It never hides another user's change: records are read ahead only while
/// no one else can write the table (exclusive open or D4LOCK_ALL held); otherwise every read
/// goes to the file.
int D4OPT_START(Code4& c4);
int D4OPTIMIZE(Data4* d, int on);
int D4OPT_SUSPEND(Code4& c4);

// ---- bulk append ---------------------------------------------------------------------------
/// File offset of record `recno` (1-based) in the data file.
long D4RECORD_POSITION(const Data4* d, long recno);
/// The record buffer (D4RECORD_WIDTH bytes, deleted flag first).
char* D4RECORD(Data4* d);
unsigned D4RECORD_WIDTH(const Data4* d);

/// Sequential writer over a table's data file. Raw records written with it become visible
/// once the caller raises the count (D4RECCOUNT_SET) and writes the header
/// (D4UPDATE_HEADER(d, 1, 1)); the index is not updated (the caller packs or re-indexes).
class File4SeqWrite {
  public:
    File4SeqWrite();
    ~File4SeqWrite();
    File4SeqWrite(const File4SeqWrite&) = delete;
    File4SeqWrite& operator=(const File4SeqWrite&) = delete;
    struct Impl;
    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};
/// Starts writing at file offset `pos` of d's data file through a buffer of `bufferSize` bytes.
int FILE4SEQ_WRITE_INIT(File4SeqWrite& w, Data4* d, long pos, unsigned bufferSize);
int FILE4SEQ_WRITE(File4SeqWrite& w, const void* data, unsigned len);
/// Writes what is buffered. 0 = done.
int FILE4SEQ_WRITE_FLUSH(File4SeqWrite& w);

// ---- query ---------------------------------------------------------------------------------
/// A query over one table: the records for which a dBase expression is true, in the order
/// of a sort expression (record-number order when none).
Relate4* RELATE4INIT(Data4* d);
int RELATE4QUERY_SET(Relate4* r, const char* expr);
int RELATE4SORT_SET(Relate4* r, const char* expr);
/// Moves the table to the first matching record: 0, or 3 when none.
int RELATE4TOP(Relate4* r);
/// Moves the table to the next (n > 0) or previous matching record: 0, or 3 at the end.
int RELATE4SKIP(Relate4* r, long n);
int RELATE4UNLOCK(Relate4* r);
/// Frees the relation; closeFiles 1 also closes its table.
int RELATE4FREE(Relate4* r, int closeFiles);

// ---- dates ---------------------------------------------------------------------------------
// Dates are 8-character CCYYMMDD texts (buffers of at least 9 bytes).
void DATE4TODAY(char* result);     // today, CCYYMMDD
void DATE4TIME_NOW(char* result);  // now, HH:MM:SS
/// Formats a CCYYMMDD date by picture (CC, YY, MM, DD, MMM month name ...), e.g. "MM/DD/CCYY".
void DATE4FORMAT(const char* date, char* result, const char* picture);
/// Parses `value` by `picture` into CCYYMMDD (blanks when it is not a date).
void DATE4INIT(char* result, const char* value, const char* picture);
/// Julian day number of a CCYYMMDD date (0 for a blank or invalid date).
long DATE4LONG(const char* date);
/// CCYYMMDD of a Julian day number.
void DATE4ASSIGN(char* result, long julian);

}  // namespace db

#pragma once
// The call log's store: its own engine context and the open TVLOG.DBF, with the few
// operations the program does on it. Opening never destroys a log: the file is created only
// when it does not exist, a missing or damaged index is rebuilt from the table, and a file
// that is locked, damaged or not a call log is left as it is. Only Flush replaces the file.
//
// Every call that can fail returns 0 or the engine's code (or kNotCallLog), and leaves the
// engine's readable text in errorText().

#include <string>

#include "calllog/call_entry.h"
#include "engine/dbengine.h"

namespace tv {

/// The file at the log's path is a dBase table but not a call log (other fields).
inline constexpr int kNotCallLog = -1001;

/// Where the call log lives: TVLOG.DBF in the program directory.
std::string CallLogPath();

class CallLogStore {
  public:
    /// A store for the log at `path` (CallLogPath() by default); nothing is opened yet.
    explicit CallLogStore(std::string path = CallLogPath());
    ~CallLogStore();
    CallLogStore(const CallLogStore&) = delete;
    CallLogStore& operator=(const CallLogStore&) = delete;

    /// Opens the log shared, creating it (15 fields, four tags) when the file does not
    /// exist, and rebuilding its production index when that is missing, damaged or lacks a
    /// tag. Returns 0 when the log is open; 50 when another station holds it exclusively
    /// (a flush is under way); kNotCallLog when the file has other fields; the engine's code
    /// when it is damaged or cannot be read or created. Nothing is open after a failure.
    [[nodiscard]] int open();
    /// Closes the log (nothing when none is open).
    void close();
    bool isOpen() const { return data_ != nullptr; }
    /// The open table (null when none). Valid until close().
    db::Data4* data() const { return data_; }
    /// Whether the last open() had to rebuild the index.
    bool indexRebuilt() const { return indexRebuilt_; }

    /// Appends `entry` with its note in one append (fields and memo together, so the note
    /// can only land on its own entry). Returns 0 with appendedRecno() set, else the
    /// engine's code. Needs the log open.
    [[nodiscard]] int append(const CallEntry& entry);
    long appendedRecno() const { return appendedRecno_; }

    /// Marks entry `recno` deleted and writes the mark now: it leaves every tag at once and
    /// stays in the file until the log is flushed. 0, or the engine's code (50 while another
    /// station holds the entry).
    [[nodiscard]] int remove(long recno);

    /// Replaces the log by a new empty one. Refused with 50 while another station has the
    /// log open: the old log is then opened again and stays as it was. Returns 0 with the
    /// new log open, else the code (the old log is open again when it could be).
    [[nodiscard]] int flush();

    /// Records in the file, deleted entries included (0 when none is open).
    long recordCount();

    /// The engine's readable text of the last failure ("" when there was none).
    const std::string& errorText() const { return errorText_; }
    const std::string& path() const { return path_; }

  private:
    int fail(int code);
    int openExisting();
    int rebuildIndex();
    int notCallLog();
    int create();

    std::string path_;
    db::Code4 code_;
    db::Data4* data_ = nullptr;
    long appendedRecno_ = 0;
    bool indexRebuilt_ = false;
    std::string errorText_;
};

}  // namespace tv

#pragma once
// The call log's store: TVLOG.DBF with its own engine context (a TableStore), and the
// operations the program does on the log. Opening never destroys a log: the file is
// created only when it does not exist, a missing or damaged index is rebuilt from the
// table, and a file that is locked, damaged or not a call log is left as it is. Only
// FlushLog replaces the file.
//
// Every call that can fail returns 0 or the engine's code (or kNotCallLog, core/status.h),
// and leaves a readable reason in errorText() when there is one. Deleting an entry is the
// TableStore's DeleteRecord (only marked: it leaves every tag at once).

#include <string>

#include "calllog/call_entry.h"
#include "core/table_store.h"

namespace tv {

/// The file at the log's path is a dBase table but not a call log (other fields).
inline constexpr int kNotCallLog = -1001;

/// Where the call log lives: TVLOG.DBF in the program directory.
std::string CallLogPath();

class CallLogStore : public TableStore {
  public:
    /// A store for the log at `path` (CallLogPath() by default); nothing is opened yet.
    explicit CallLogStore(std::string path = CallLogPath());
    ~CallLogStore() override;

    /// Opens the log shared, creating it (15 fields, four tags) when the file does not
    /// exist, and rebuilding its production index when that is missing, damaged or lacks a
    /// tag. Returns 0 when the log is open; 50 when another station holds it exclusively
    /// (a flush is under way); kNotCallLog when the file has other fields; the engine's code
    /// when it is damaged or cannot be read or created. Nothing is open after a failure.
    [[nodiscard]] int openLog();
    /// Whether the last openLog() had to rebuild the index.
    bool indexRebuilt() const { return indexRebuilt_; }

    /// Appends `entry` with its note in one append (fields and memo together, so the note
    /// can only land on its own entry). Returns 0 with appendedRecno() set, else the
    /// engine's code. Needs the log open.
    [[nodiscard]] int append(const CallEntry& entry);
    long appendedRecno() const { return appendedRecno_; }

    /// Replaces the log by a new empty one. Refused with 50 while another station has the
    /// log open: the old log is then opened again and stays as it was. Returns 0 with the
    /// new log open, else the code (the old log is open again when it could be).
    [[nodiscard]] int FlushLog();

    /// A readable reason of the last failure ("" when there is none to add to the code).
    const std::string& errorText() const { return errorText_; }
    const std::string& path() const { return path_; }

  private:
    /// Opens the log that exists at the path; a missing or damaged index, or one without
    /// the log's four tags, is built afresh. 0 with the log open, else the code (closed).
    int openExisting();
    /// Opens the table without its index and builds a fresh one; the table is not changed.
    /// 0 with the log open, else the code (closed).
    int rebuildIndex();
    /// Closes the table, which does not have the log's layout: kNotCallLog.
    int notCallLog();
    /// Keeps the engine's text of the failure (when there is one), clears it, returns `code`.
    int failed(int code);

    std::string path_;
    long appendedRecno_ = 0;
    bool indexRebuilt_ = false;
    std::string errorText_;
};

}  // namespace tv

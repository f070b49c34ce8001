#pragma once
// Logging a call: what the dial box calls at Save / Exit.

#include <string>

#include "calllog/call_entry.h"

namespace tv {

/// Appends `entry` to the call log (TVLOG.DBF in the program directory, created when it
/// does not exist) as one entry holding its fields and its note, then closes the log.
/// While another station flushes the log it is tried again for a few seconds. Returns 0
/// when the entry is in the log, else the engine's code (or kNotCallLog); `why`, when given,
/// receives the readable reason. The caller tells the user (LogCallFailedText): a call is
/// never lost without a word.
[[nodiscard]] int LogCall(const CallEntry& entry, std::string* why = nullptr);

/// Same, for the log at `path`.
[[nodiscard]] int LogCallAt(const std::string& path, const CallEntry& entry,
                            std::string* why = nullptr);

}  // namespace tv

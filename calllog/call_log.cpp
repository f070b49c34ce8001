#include "calllog/call_log.h"

#include <chrono>
#include <thread>

#include "calllog/call_log_store.h"

namespace tv {
namespace {

// A flush holds the log exclusively for a moment; an append waits that long at most.
constexpr int kOpenTries = 30;
constexpr auto kOpenPause = std::chrono::milliseconds(100);

}  // namespace

int LogCallAt(const std::string& path, const CallEntry& entry, std::string* why) {
    CallLogStore store(path);
    int rc = store.openLog();
    for (int i = 1; rc == db::r4locked && i < kOpenTries; ++i) {
        std::this_thread::sleep_for(kOpenPause);
        rc = store.openLog();
    }
    if (rc == 0)
        rc = store.append(entry);
    if (rc != 0 && why)
        *why = store.errorText();
    return rc;
}

int LogCall(const CallEntry& entry, std::string* why) {
    return LogCallAt(CallLogPath(), entry, why);
}

}  // namespace tv

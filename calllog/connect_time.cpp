/*
 * Parses stored connect times into seconds, which CallTotals sums and FormatConnectTotal turns
 * back into text.
 */
#include "calllog/connect_time.h"

#include <cstdio>

namespace tv {

std::optional<std::int64_t> ConnectSeconds(std::string_view text) {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::int64_t parts[3] = {0, 0, 0};
    int count = 0;
    std::int64_t value = 0;
    int digits = 0;
    // Running one step past the end lets the last number close in the same branch as one before a
    // colon.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ':') {
            // An empty part, as in "5:" or "1::2", or a fourth number spoils the whole text.
            if (digits == 0 || count == 3)
                return std::nullopt;
            parts[count++] = value;
            value = 0;
            digits = 0;
        } else if (text[i] >= '0' && text[i] <= '9') {
            if (++digits > 9)  // no clock runs that long; not a connect time
                return std::nullopt;
            value = value * 10 + (text[i] - '0');
        } else {
            return std::nullopt;
        }
    }
    std::int64_t seconds = 0;
    // "1:02:03" goes 1, then 62, then 3723; "2:05" has two parts and gives 125.
    for (int i = 0; i < count; ++i)
        seconds = seconds * 60 + parts[i];
    return seconds;
}

// A leading letter counts as recorded, though ConnectSeconds gives nothing for such a text.
bool ConnectRecorded(std::string_view text) {
    if (text.empty())
        return false;
    const unsigned char c = static_cast<unsigned char>(text.front());
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string FormatConnectTotal(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    char buf[48];
    // 3725 seconds give "1:02:05".
    std::snprintf(buf, sizeof buf, "%lld:%02u:%02u", static_cast<long long>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
    return buf;
}

void CallTotals::add(std::string_view connectText) {
    ++listed;
    if (std::optional<std::int64_t> s = ConnectSeconds(connectText))
        connectSeconds += *s;
}

}  // namespace tv

#pragma once
// Connect times as the log stores them ("%d:%.2d" minutes and seconds, or "%d:%.2d:%.2d"
// with hours in front) and the totals of listed calls, summed in seconds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

/// The seconds of a connect time text: at most three numbers split at ":" (the last is
/// seconds, the one before minutes, the one before that hours), trailing blanks ignored.
/// Nothing for an empty text or one that is not such numbers (it adds nothing to a total).
std::optional<std::int64_t> ConnectSeconds(std::string_view text);

/// Whether a connect time was recorded: the text starts with a letter or a digit.
bool ConnectRecorded(std::string_view text);

/// `seconds` as hours, minutes and seconds: "%u:%.02u:%.02u" (hours as many digits as needed).
std::string FormatConnectTotal(std::int64_t seconds);

/// The totals of a listing: connect time of the listed calls in seconds (64 bits, so no
/// office log overflows it), the calls listed and the calls in the file.
struct CallTotals {
    std::int64_t connectSeconds = 0;
    std::int32_t listed = 0;
    long logged = 0;  // records in the file, deleted entries included

    /// Counts one listed call and adds its connect time (a malformed one adds nothing).
    void add(std::string_view connectText);
};

}  // namespace tv

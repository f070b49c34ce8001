#pragma once
// The two time texts of the status strip and the minimised window: a short "%I:%M" and a
// long "%A %B %d %Y  %I:%M %p", always with English day and month names.

#include <QString>
#include <ctime>

namespace listview {

struct ClockTexts {
    QString shortTime;  // "09:05"
    QString longTime;   // "Wednesday December 23 2026  09:05 AM"
};

/// The texts of local time `t`.
ClockTexts MakeClockTexts(std::time_t t);

/// The texts of a broken-down time (fields as std::tm; only the ones the formats use).
ClockTexts MakeClockTexts(const std::tm& tm);

}  // namespace listview

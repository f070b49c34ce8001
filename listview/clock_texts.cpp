/*
 * Turns a time into the short and long clock texts. A time_t is first converted to local
 * broken-down time, and the names come from fixed English tables, so the locale has no effect.
 */
#include "listview/clock_texts.h"

namespace listview {

namespace {
const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January",   "February", "March",    "April",
                               "May",       "June",     "July",     "August",
                               "September", "October",  "November", "December"};

QString two(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}
}  // namespace

ClockTexts MakeClockTexts(const std::tm& tm) {
    // Hours 0 and 12 both show as 12, and 13 shows as 01.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    ClockTexts c;
    c.shortTime = two(hour12) + QLatin1Char(':') + two(tm.tm_min);
    // AM or PM follows the 24-hour value. tm_year counts from 1900, so 126 prints as 2026.
    c.longTime = QString::fromLatin1(kDays[tm.tm_wday % 7]) + QLatin1Char(' ') +
                 QString::fromLatin1(kMonths[tm.tm_mon % 12]) + QLatin1Char(' ') + two(tm.tm_mday) +
                 QLatin1Char(' ') + QString::number(tm.tm_year + 1900) + QStringLiteral("  ") +
                 c.shortTime + (tm.tm_hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
    return c;
}

ClockTexts MakeClockTexts(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    return MakeClockTexts(tm);
}

}  // namespace listview

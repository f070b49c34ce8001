#pragma once
// Julian day numbers of Gregorian calendar dates, for date texts (dates.cpp) and date
// arithmetic in expressions.

namespace db {

/// Julian day number of the date y-m-d (a valid Gregorian date; 0001-01-01 is 1721426).
long julianDay(int y, int m, int d);
/// The Gregorian date of Julian day number `julian` (> 0); years may fall outside 1..9999.
void civilDate(long julian, int& y, int& m, int& d);

}  // namespace db

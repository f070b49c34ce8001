#pragma once
// The values of the LOGDATE dialog without its widgets: the start and end date with their
// day and thirty-day steps, the last name, and the check made on OK.

#include <QString>
#include <string>

#include "calllog/call_listing.h"

namespace tv {

/// The last-name box takes at most this many characters.
inline constexpr int kQueryNameMax = 31;

class LogDateForm {
  public:
    /// Shows the kept query `kept`: its dates, or today minus 30 days and today (`today`,
    /// CCYYMMDD) where none is kept, and its name.
    LogDateForm(const LogQuery& kept, const std::string& today);

    /// Moves the start or the end date by `days` (1 and 30 back or forward).
    void stepStart(long days);
    void stepEnd(long days);
    /// The dates as the dialog shows them, "MM/DD/CCYY".
    QString startText() const;
    QString endText() const;
    std::string start() const { return start_; }
    std::string end() const { return end_; }

    QString name;  // as typed

    /// OK: the query the dialog gives (dates CCYYMMDD, the name trimmed, cut to 31
    /// characters and a-z upper-cased). False when the start is after the end (string 25
    /// is then shown and the dialog stays).
    bool accept(LogQuery& out) const;

  private:
    std::string start_;
    std::string end_;
};

/// Today as CCYYMMDD.
std::string TodayDate();

}  // namespace tv

/*
 * Keeps the two dates as CCYYMMDD strings, steps them through the engine's day numbers and builds
 * the query on OK.
 */
#include "calllog/log_date_form.h"

#include "engine/dbengine.h"
#include "platform/ansi_text.h"

namespace tv {
namespace {

constexpr long kDefaultPeriodDays = 30;

std::string stepped(const std::string& date, long days) {
    const long day = db::DATE4LONG(date.c_str());
    // A date without a positive day number is returned as it is, so stepping has no effect on it.
    if (day <= 0)
        return date;
    char out[16] = {};
    // Going through day numbers crosses month ends: 20240310 less 30 days is 20240209.
    db::DATE4ASSIGN(out, day + days);
    return out;
}

QString shown(const std::string& date) {
    return QString::fromLatin1(DisplayDate(date));
}

}  // namespace

std::string TodayDate() {
    char today[16] = {};
    db::DATE4TODAY(today);
    return today;
}

LogDateForm::LogDateForm(const LogQuery& kept, const std::string& today)
    : start_(kept.start.empty() ? stepped(today, -kDefaultPeriodDays) : kept.start),
      end_(kept.end.empty() ? today : kept.end) {
    name = ansi::Decode(kept.name.data(), qsizetype(kept.name.size()));
}

void LogDateForm::stepStart(long days) {
    start_ = stepped(start_, days);
}

void LogDateForm::stepEnd(long days) {
    end_ = stepped(end_, days);
}

QString LogDateForm::startText() const {
    return shown(start_);
}

QString LogDateForm::endText() const {
    return shown(end_);
}

bool LogDateForm::accept(LogQuery& out) const {
    // Text order equals date order in CCYYMMDD; equal dates pass as a one-day period, and `out` is
    // unchanged on refusal.
    if (start_.compare(end_) > 0)
        return false;
    out.start = start_;
    out.end = end_;
    const QByteArray typed = ansi::Encode(name.trimmed().left(kQueryNameMax));
    out.name = UpperAscii(typed.toStdString());
    return true;
}

}  // namespace tv

/*
 * Formats a listing's period and totals as labelled lines, then joins them for the report box; it
 * keeps no state, so each call reflects the listing as it is then.
 */
#include "calllog/log_report.h"

namespace tv {

QStringList LogReportLines(const CallListing& listing, const QString& selectedConnect) {
    const CallTotals& t = listing.totals();
    return {
        QStringLiteral("Period Starting: ") +
            QString::fromLatin1(DisplayDate(listing.periodStart())),
        QStringLiteral("Period Ending:  ") + QString::fromLatin1(DisplayDate(listing.periodEnd())),
        QStringLiteral("Connect Time For Selected record:  ") + selectedConnect,
        QStringLiteral("Total Connect Time For Listed Calls:   ") +
            QString::fromLatin1(FormatConnectTotal(t.connectSeconds)),
        QStringLiteral("Total Calls Listed:   ") + QString::number(t.listed),
        QStringLiteral("Total Logged Calls:   ") + QString::number(t.logged),
    };
}

QString LogReportText(const CallListing& listing, const QString& selectedConnect) {
    QString text;
    // The last line gets its CR LF too, so the six lines give six line ends and the text ends in
    // one.
    for (const QString& line : LogReportLines(listing, selectedConnect))
        text += line + QStringLiteral("\r\n");
    return text;
}

}  // namespace tv

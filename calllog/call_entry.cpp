/*
 * Formats one moment as fixed-width texts whose byte order is also time order.
 */
#include "calllog/call_entry.h"

namespace tv {

void StampCallEnd(CallEntry& entry, const QDateTime& end) {
    entry.date = end.date().toString(QStringLiteral("yyyyMMdd")).toStdString();
    entry.time = end.time().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

}  // namespace tv

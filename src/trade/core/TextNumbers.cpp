/*
 * Cuts the sign and digits off the front of the trimmed text for Qt to convert: "12abc" gives 12,
 * 3000000000 is clamped to INT32_MAX, but digits past 64 bits give 0.
 */
#include "trade/core/TextNumbers.h"

#include <algorithm>
#include <climits>

#include <QString>

namespace tradetext {

std::int64_t LeadingInteger(QStringView text) {
    text = text.trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
    while (end < text.size() && text[end].isDigit()) ++end;
    bool ok = false;
    const qlonglong value = text.left(end).toLongLong(&ok);
    return ok ? value : 0;
}

std::int32_t LeadingInt32(QStringView text) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(LeadingInteger(text), INT32_MIN, INT32_MAX));
}

}  // namespace tradetext

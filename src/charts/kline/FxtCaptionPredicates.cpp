// What the caption writers ask before they format an output or place a
// market-dependent label: the next captioned output line, a missing value,
// the market class, the weekday of a date; and the texts they share.
#include "charts/kline/FxtCaption.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "formula/calc_series.h"
#include "quote/core/Gb18030Text.h"

namespace kiv::charts {

FxtCaption::FxtCaption(FxtLayout& layout) : layout_(layout), m_(layout.model()) {}

// True means the output gets no caption. Kinds 1 to 19 are excluded whatever their name; other
// kinds need a name of 1 to 7 characters. Kind 0 named MA5 is captioned, kind 0 with an
// eight-character name is not.
bool FxtCaption::IsNoLineType(int kind, const QString& name) {
    if (kind >= 1 && kind <= 12) return true;
    if (name.isEmpty() || name.size() > 7) return true;
    return kind >= 13 && kind <= 19;
}

// The scan stops at the field's size, so a field filled to its last byte needs no terminator.
// Bytes that fail to decode give an empty text, which IsNoLineType treats as an output without a
// caption.
QString FxtCaption::recordText(const char* field, int size) {
    const std::size_t length = strnlen(field, static_cast<std::size_t>(size));
    return kiv::quote::DecodeGb18030Bytes(QByteArrayView(field, static_cast<qsizetype>(length))).value_or(QString());
}

// Returns a zero-based line index. When nothing qualifies it returns nLineNum + 1, which lies past
// the last line, so callers must test for it before indexing. The scan is capped at
// kMaxFormulaLines, the limit name also applies, and a negative from starts at 0.
int FxtCaption::GetFirstLineIndex(const tag_INDEXINFO* rec, int from, const zb_Unit* unit) const {
    if (!rec) return 1;
    const int n = std::min<int>(rec->nLineNum, kMaxFormulaLines);
    if (!unit || from >= n) return rec->nLineNum + 1;
    for (int i = std::max(from, 0); i < n; ++i) {
        if (!IsNoLineType(unit->GetZbType(i + 1), name(rec, i))) return i;
    }
    return rec->nLineNum + 1;
}

QString FxtCaption::name(const tag_INDEXINFO* rec, int line) const {
    if (!rec || line < 0 || line >= kMaxFormulaLines) return {};
    return recordText(rec->aLine[line].acLineName, sizeof rec->aLine[line].acLineName);
}

bool FxtCaption::IsNanZb(const zb_Unit* unit, int index) {
    if (!unit) return true;
    const float v = unit->GetValue(index + 1);
    // The marker for a missing value is matched by its exact bits, not by a float comparison.
    return std::isnan(v) || std::bit_cast<std::uint32_t>(v) == kNoValueBits;
}

std::int16_t FxtCaption::getMarketTypeFromSetCode(std::int16_t c) const {
    const QString code = m_.currInfo ? m_.currInfo->gpcode : QString();
    // Set code 70 covers two classes, told apart by the instrument code: a US prefix gives 103,
    // everything else 101.
    if (c == 70) return code.left(2) == QStringLiteral("US") && code.size() >= 2 ? 103 : 101;
    const QString p = code.left(1);
    // F tests the model's set code, not the argument c. Without a quote the code is empty, so F
    // holds for the whole range 10 to 20.
    const bool F = m_.m_nsetcode >= 10 && m_.m_nsetcode <= 20 && p != QStringLiteral("0") && p != QStringLiteral("6") &&
                   p != QStringLiteral("3");
    const auto u = static_cast<std::uint16_t>(c);
    // The unsigned cast sends negative codes here as well: -1 becomes 65535 and gets class 102.
    if (u > 76) return 102;
    struct Range {
        int from, to;
        std::int16_t cls;
    };
    // Bounds are inclusive. Together with the cases handled separately the ranges cover 0 to 76
    // without gaps, so supporting a higher code means changing the limit above as well as this
    // table.
    static const Range kTable[] = {
        {0, 1, 100},   {2, 3, 102},   {4, 9, 100},   {21, 21, 102}, {22, 22, 101}, {23, 26, 102}, {27, 27, 101},
        {28, 30, 102}, {31, 32, 101}, {33, 34, 100}, {35, 36, 102}, {37, 37, 103}, {38, 38, 100}, {39, 39, 102},
        {40, 41, 103}, {42, 42, 102}, {43, 43, 101}, {44, 44, 100}, {45, 47, 102}, {48, 49, 101}, {50, 55, 102},
        {56, 58, 100}, {59, 69, 102}, {71, 71, 101}, {72, 73, 102}, {74, 76, 103}};
    if (u == 10 || u == 11) return F ? 104 : 100;
    if (u == 12) return F ? 105 : 100;
    if (u >= 13 && u <= 20) return F ? 102 : 100;
    for (const Range& r : kTable)
        if (u >= r.from && u <= r.to) return r.cls;
    return 102;
}

bool FxtCaption::IsQhSetcode(std::int16_t c) { return c == 28 || c == 29 || c == 30 || c == 47; }

// Returns 0 for Sunday to 6 for Saturday, or -1 for a date outside the accepted range. The day is
// checked only against 31, not against the month's length.
int FxtCaption::GetWeek(int date) {
    const int day = date % 100, month = (date % 10000) / 100, year = date / 10000;
    if (day < 1 || day > 31 || date - 16000000 < 0 || date - 16000000 > 24009999 || month < 1 || month > 12) return -1;
    const auto leap = [](int y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); };
    // Leap years from 1600 up to and including y.
    const auto leapsTo = [](int y) { return y / 4 - y / 100 + y / 400; };
    // Counts the days in full years since 1600. Subtracting the leap years up to 1599 keeps 1600
    // itself in the count, and the current year's leap day is added in the month loop.
    long days = 365L * (year - 1600) + (year > 1600 ? leapsTo(year - 1) - leapsTo(1599) : 0);
    static const int kMonths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m < month; ++m) days += kMonths[m - 1] + (m == 2 && leap(year) ? 1 : 0);
    // The 5 aligns the count with the weekday: 1 January 1600 gives 0 + 1 + 5 = 6, a Saturday. For
    // 20170512 the total is 152444, which leaves 5, a Friday.
    days += day + 5;
    return static_cast<int>(std::max(0L, days) % 7);
}

QString FxtCaption::GetWeekStr(int date) {
    static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
    const int w = GetWeek(date);
    return w < 0 ? QString() : QString::fromUtf8(kDays[w]);
}

QString FxtCaption::fixed(double value, int decimals) {
    return QString::asprintf("%.*f", std::clamp(decimals, 0, 6), value);
}

// Decimals shrink as the number grows: 1.23亿, 25.0亿, 150亿. The choice uses the scaled value before
// rounding.
QString FxtCaption::amountText(float a) {
    if (a >= 100000000.0f) {
        const float v = a / 100000000.0f;
        return fixed(v, v < 10 ? 2 : v < 100 ? 1 : 0) + QStringLiteral("亿");
    }
    const float v = a / 10000.0f;
    return fixed(v, v < 10 ? 2 : v < 100 ? 1 : 0) + QStringLiteral("万");
}

QString FxtCaption::percentText(float close, float previous) {
    // Written as a negation so that a NaN previous close also gives an empty text. A rise from 10
    // to 10.5 yields 5.00% without a plus sign, which fullHeader adds.
    if (!(previous > 0.00001f)) return {};
    return fixed((close - previous) * 100 / previous, 2) + QLatin1Char('%');
}

}  // namespace kiv::charts

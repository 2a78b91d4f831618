#include "ui/platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {

qsizetype SkipBlanks(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    return i;
}

bool IsDigit(QStringView text, qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; }

// The most decimal digits that always fit the signed type.
constexpr qsizetype kSafeDigits64 = 18;
constexpr std::size_t kSafeDigits32 = 9;

}  // namespace

std::int64_t TextInt64Value(QStringView text) {
    // Digits alone, eighteen at most (the common form), cannot pass the
    // range: read in one loop without the tests below.
    if (!text.isEmpty() && text.size() <= kSafeDigits64) {
        std::int64_t nValue = 0;
        qsizetype at = 0;
        for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
            nValue = nValue * 10 + (text[at].unicode() - u'0');
        if (at == text.size()) return nValue;
    }
    qsizetype i = SkipBlanks(text);
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) bNegative = text[i++] == u'-';
    // Accumulated as a negative number, whose range holds the minimum.
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // From here up no digit can take a step past the minimum: only the
    // longest numbers need the test of the digit.
    constexpr std::int64_t kSafe = (kMin + 9) / 10;
    std::int64_t nValue = 0;
    for (; IsDigit(text, i); ++i) {
        const int nDigit = text[i].unicode() - u'0';
        if (nValue < kSafe && nValue < (kMin + nDigit) / 10) {
            return bNegative ? kMin : std::numeric_limits<std::int64_t>::max();
        }
        nValue = nValue * 10 - nDigit;
    }
    if (bNegative) return nValue;
    return nValue == kMin ? std::numeric_limits<std::int64_t>::max() : -nValue;
}

std::int32_t TextIntValue(QStringView text) {
    const std::int64_t nValue = TextInt64Value(text);
    if (nValue > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (nValue < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(nValue);
}

std::optional<std::int32_t> AsciiTextIntValue(std::string_view utf8) {
    // Digits alone, nine at most (the common form), cannot pass the range.
    if (!utf8.empty() && utf8.size() <= kSafeDigits32) {
        std::int32_t nValue = 0;
        std::size_t at = 0;
        for (; at < utf8.size() && utf8[at] >= '0' && utf8[at] <= '9'; ++at) nValue = nValue * 10 + (utf8[at] - '0');
        if (at == utf8.size()) return nValue;
    }
    std::size_t i = 0;
    // The blanks of ASCII that QChar::isSpace takes.
    while (i < utf8.size() && (utf8[i] == ' ' || (utf8[i] >= '\t' && utf8[i] <= '\r'))) ++i;
    if (i < utf8.size() && static_cast<unsigned char>(utf8[i]) >= 0x80) return std::nullopt;
    bool bNegative = false;
    if (i < utf8.size() && (utf8[i] == '+' || utf8[i] == '-')) bNegative = utf8[i++] == '-';
    // Ten digits and more may pass the 32-bit range: the sum stays in 64
    // bits, clamped once it passes it.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t nValue = 0;
    for (; i < utf8.size() && utf8[i] >= '0' && utf8[i] <= '9'; ++i) {
        nValue = nValue * 10 + (utf8[i] - '0');
        if (nValue > kLimit) nValue = kLimit;
    }
    if (bNegative) return static_cast<std::int32_t>(-nValue);
    return static_cast<std::int32_t>(std::min(nValue, kLimit - 1));
}

double TextDoubleValue(QStringView text) {
    qsizetype i = SkipBlanks(text);
    std::string number;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') number += '-';
        ++i;
    }
    const auto takeDigits = [&] {
        bool bAny = false;
        for (; IsDigit(text, i); ++i, bAny = true) number += static_cast<char>(text[i].unicode());
        return bAny;
    };
    bool bMantissa = takeDigits();
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        ++i;
        bMantissa = takeDigits() || bMantissa;
    }
    if (!bMantissa) return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        const std::size_t nMark = number.size();
        number += 'e';
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) number += static_cast<char>(text[j++].unicode());
        i = j;
        if (!takeDigits()) number.resize(nMark);
    }
    double dValue = 0;
    std::from_chars(number.data(), number.data() + number.size(), dValue);
    return dValue;
}

bool TextBoolValue(QStringView text) {
    qsizetype i = SkipBlanks(text);
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    while (i < text.size() && text[i] == u'0') ++i;
    if (i >= text.size()) return false;
    const QChar c = text[i];
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

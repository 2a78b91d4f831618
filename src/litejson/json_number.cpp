#include "litejson/json_number.h"

#include <clocale>

namespace {

constexpr int kMaxDigits = 15;
constexpr int kMaxDecimals = 22;

// Powers of ten that doubles hold exactly, and the whole ones below 10^16.
constexpr double kPowersOfTen[kMaxDecimals + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

unsigned digitOf(char c) { return static_cast<unsigned char>(c - '0'); }

}  // namespace

bool JsonDecimalPointIsDot() {
    const std::lconv* pConv = std::localeconv();
    return pConv && pConv->decimal_point && pConv->decimal_point[0] == '.' &&
           pConv->decimal_point[1] == '\0';
}

const char* JsonScanPlainNumber(const char* p, CJsonPlainNumber* pNumber) {
    const bool bNegative = *p == '-';
    if (bNegative) ++p;
    const char* const pFirst = p;
    // Leading zeros are no significant digits; past the limit the digits
    // may wrap, and are then not used.
    while (*p == '0') ++p;
    std::uint64_t nDigits = 0;
    const char* const pSignificant = p;
    for (unsigned d; (d = digitOf(*p)) < 10; ++p) nDigits = nDigits * 10 + d;
    int nCount = static_cast<int>(p - pSignificant);
    int nDecimals = 0;
    bool bAnyDigit = p != pFirst;
    // A whole part of one zero or without leading zeros, and digits after a
    // point, are written as the number gives them back.
    bool bCanonical = bAnyDigit && (pSignificant == pFirst || p - pFirst == 1);
    if (*p == '.') {
        const char* const pPoint = ++p;
        if (!nCount)
            while (*p == '0') ++p;
        const char* const pFraction = p;
        for (unsigned d; (d = digitOf(*p)) < 10; ++p) nDigits = nDigits * 10 + d;
        nCount += static_cast<int>(p - pFraction);
        nDecimals = static_cast<int>(p - pPoint);
        bAnyDigit |= p != pPoint;
        bCanonical &= p != pPoint;
    }
    if (!bAnyDigit || nCount > kMaxDigits || nDecimals > kMaxDecimals) return nullptr;
    pNumber->nDigits = nDigits;
    pNumber->nDecimals = nDecimals;
    pNumber->bNegative = bNegative;
    pNumber->bCanonical = bCanonical;
    return p;
}

bool JsonPlainNumber(const char* pText, int nLength, CJsonPlainNumber* pNumber) {
    if (!pText || nLength <= 0 || !JsonDecimalPointIsDot()) return false;
    CJsonPlainNumber number;
    if (JsonScanPlainNumber(pText, &number) != pText + nLength) return false;
    *pNumber = number;
    return true;
}

double JsonNumberValue(std::uint8_t byNumber, std::uint64_t nDigits) {
    // Both are exact: the quotient is the nearest double to the text.
    const double dValue =
        static_cast<double>(nDigits) / kPowersOfTen[byNumber & kJsonNumberDecimals];
    return byNumber & kJsonNumberNegative ? -dValue : dValue;
}

long long JsonNumberWhole(std::uint8_t byNumber, std::uint64_t nDigits) {
    std::uint64_t nWhole = nDigits;
    // Past 15 decimals no whole digit is left (at most 15 digits in all).
    for (int i = byNumber & kJsonNumberDecimals; i > 0 && nWhole; --i) nWhole /= 10;
    const auto nValue = static_cast<long long>(nWhole);
    return byNumber & kJsonNumberNegative ? -nValue : nValue;
}

int JsonNumberTextLength(std::uint8_t byNumber, std::uint64_t nDigits) {
    // As JsonNumberWrite: the digits, at least one more than the decimals,
    // a point before the decimals and the minus.
    int nCount = 1;
    while (nDigits >= 10) {
        nDigits /= 10;
        ++nCount;
    }
    const int nDecimals = byNumber & kJsonNumberDecimals;
    if (nCount <= nDecimals) nCount = nDecimals + 1;
    return nCount + (nDecimals ? 1 : 0) + (byNumber & kJsonNumberNegative ? 1 : 0);
}

int JsonNumberWrite(std::uint8_t byNumber, std::uint64_t nDigits, char* pText) {
    // The digits from the last, at least one more than the decimals so that
    // the whole part has one; the point goes in before the decimals.
    char digits[kMaxDecimals + kMaxDigits + 2];
    const int nDecimals = byNumber & kJsonNumberDecimals;
    int nCount = 0;
    do {
        digits[nCount++] = static_cast<char>('0' + nDigits % 10);
        nDigits /= 10;
    } while (nDigits);
    while (nCount <= nDecimals) digits[nCount++] = '0';
    int n = 0;
    if (byNumber & kJsonNumberNegative) pText[n++] = '-';
    for (int i = nCount; i-- > 0;) {
        pText[n++] = digits[i];
        if (i == nDecimals && i) pText[n++] = '.';
    }
    return n;
}

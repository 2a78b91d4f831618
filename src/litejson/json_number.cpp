#include "litejson/json_number.h"

#include <clocale>
#include <cstdint>

namespace {

constexpr int kMaxDigits = 15;
constexpr int kMaxDecimals = 22;

// Powers of ten that doubles hold exactly.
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

const char* JsonScanPlainNumber(const char* p, double* pdValue) {
    const bool bNegative = *p == '-';
    if (bNegative) ++p;
    const char* const pFirst = p;
    // Leading zeros are no significant digits; past the limit the mantissa
    // may wrap, and is then not used.
    while (*p == '0') ++p;
    std::uint64_t nMantissa = 0;
    const char* const pSignificant = p;
    for (unsigned d; (d = digitOf(*p)) < 10; ++p) nMantissa = nMantissa * 10 + d;
    int nDigits = static_cast<int>(p - pSignificant);
    int nDecimals = 0;
    bool bAnyDigit = p != pFirst;
    if (*p == '.') {
        const char* const pPoint = ++p;
        if (!nDigits)
            while (*p == '0') ++p;
        const char* const pFraction = p;
        for (unsigned d; (d = digitOf(*p)) < 10; ++p) nMantissa = nMantissa * 10 + d;
        nDigits += static_cast<int>(p - pFraction);
        nDecimals = static_cast<int>(p - pPoint);
        bAnyDigit |= p != pPoint;
    }
    if (!bAnyDigit || nDigits > kMaxDigits || nDecimals > kMaxDecimals) return nullptr;
    // Both are exact: the quotient is the nearest double to the text.
    const double dValue = static_cast<double>(nMantissa) / kPowersOfTen[nDecimals];
    *pdValue = bNegative ? -dValue : dValue;
    return p;
}

bool JsonPlainNumber(const char* pText, int nLength, double* pdValue) {
    if (!pText || nLength <= 0 || !JsonDecimalPointIsDot()) return false;
    double dValue = 0;
    if (JsonScanPlainNumber(pText, &dValue) != pText + nLength) return false;
    *pdValue = dValue;
    return true;
}

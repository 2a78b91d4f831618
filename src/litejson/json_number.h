// Numbers of the value tree read once: a number's text that is a plain
// decimal leaves its digits in the node as one whole number and a count of
// decimals, so that reading its value costs no conversion of the text. A
// number written the way its digits and decimals give it back keeps no text
// until one is asked for.
#pragma once

#include <cstdint>

struct JsonVariant;

// A plain decimal: an optional minus, digits and an optional point with
// digits (at least one digit in all), of at most 15 significant digits and
// 22 decimals. Its value is the quotient of two exact doubles, its digits
// over a power of ten, which is the double nearest to the text and what atof
// returns while the decimal point of the C library's locale is '.'; its
// whole part, the digits divided by the power in whole numbers, is what atoi
// and atol read. Other numbers (exponents, longer digits, bare words) are
// converted where they are read.
struct CJsonPlainNumber {
    std::uint64_t nDigits = 0;
    int nDecimals = 0;
    bool bNegative = false;
    // The text is the one JsonNumberWrite gives: a whole part without
    // leading zeros (or a single zero) and, after a point, at least one
    // digit.
    bool bCanonical = false;
};

// Scans the longest plain decimal at p: the byte after it, the number in
// *pNumber; null when p starts none, or one past the limits. The text ends
// at the first byte that cannot continue it (a terminator does).
const char* JsonScanPlainNumber(const char* p, CJsonPlainNumber* pNumber);
// The number when the text is exactly a plain decimal and the decimal point
// is '.'; else false.
bool JsonPlainNumber(const char* pText, int nLength, CJsonPlainNumber* pNumber);
// Whether the decimal point of the locale is '.'.
bool JsonDecimalPointIsDot();

// The number kept in a node (JsonVariant::m_byNumber and m_nDigits): the
// byte is 0 for none, else the flag, the sign, whether the node holds no
// text yet and the decimals.
constexpr std::uint8_t kJsonNumberKept = 0x80;
constexpr std::uint8_t kJsonNumberNegative = 0x40;
constexpr std::uint8_t kJsonNumberTextless = 0x20;
constexpr std::uint8_t kJsonNumberDecimals = 0x1F;
// The byte of the number; without its text when bTextless (only for a
// canonical number).
inline std::uint8_t JsonNumberByte(const CJsonPlainNumber& number, bool bTextless = false) {
    return static_cast<std::uint8_t>(kJsonNumberKept |
                                     (number.bNegative ? kJsonNumberNegative : 0) |
                                     (bTextless ? kJsonNumberTextless : 0) | number.nDecimals);
}
// The value, as atof gives it.
double JsonNumberValue(std::uint8_t byNumber, std::uint64_t nDigits);
// The whole part, as atol gives it.
long long JsonNumberWhole(std::uint8_t byNumber, std::uint64_t nDigits);
// Bytes JsonNumberWrite writes at most.
constexpr int kJsonNumberTextBytes = 40;
// The canonical text of the number into pText (no terminator): a minus, the
// whole part and the decimals after a point; its length.
int JsonNumberWrite(std::uint8_t byNumber, std::uint64_t nDigits, char* pText);
// The length of that text, counted without writing it.
int JsonNumberTextLength(std::uint8_t byNumber, std::uint64_t nDigits);
// Gives a number node that holds no text yet its text (json_variant.cpp);
// any other node is left as it is.
void JsonNumberMakeText(JsonVariant* h);

// The numbers and truth values of configuration texts, read the way every
// loader of the user interface reads them: the leading number of the text
// (leading blanks skipped, a sign allowed, anything after it ignored),
// 0 when the text has none. Independent of the C locale, so "1.2" reads
// as 1.2 whatever the user's locale.
//
// Thread-safety: reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <QStringView>

// The leading decimal integer, clamped to the 32-bit range.
std::int32_t TextIntValue(QStringView text);
// The leading decimal integer, clamped to the 64-bit range.
std::int64_t TextInt64Value(QStringView text);
// TextIntValue of the UTF-8 text, read from its bytes; nullopt when a
// character beyond ASCII comes before the number (it may be a blank that
// the text of the bytes skips).
std::optional<std::int32_t> AsciiTextIntValue(std::string_view utf8);
// The leading decimal number (digits, a point, an exponent).
double TextDoubleValue(QStringView text);
// True when, after blanks, a sign and leading zeros, the text starts with
// "Y", "y", "T", "t" or a digit 1 to 9.
bool TextBoolValue(QStringView text);

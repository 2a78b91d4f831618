// Numbers of the value tree read once: the value a number's text gives,
// worked out where the text is a plain decimal and kept in the node, so that
// reading it costs no conversion.
#pragma once

// A plain decimal: an optional minus, digits and an optional point with
// digits (at least one digit in all), of at most 15 significant digits and
// 22 decimals. Each has one nearest double, which the division of two exact
// doubles gives and atof returns while the decimal point of the C library's
// locale is '.'; and its whole part is what atoi and atol read (the nearest
// double never reaches the next whole number). Other numbers (exponents,
// longer digits, bare words) are converted where they are read.

// Scans the longest plain decimal at p: the byte after it, its value in
// *pdValue; null when p starts none, or one past the limits. The text ends
// at the first byte that cannot continue it (a terminator does).
const char* JsonScanPlainNumber(const char* p, double* pdValue);
// The value atof gives the text when it is exactly a plain decimal and the
// decimal point is '.'; else false.
bool JsonPlainNumber(const char* pText, int nLength, double* pdValue);
// Whether the decimal point of the locale is '.'.
bool JsonDecimalPointIsDot();

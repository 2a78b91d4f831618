// Conversions between texts and numbers, versions, colours, rectangles,
// points, sizes and booleans; decimal rounding and scaling; integer helpers
// and sorting by a parallel key array.
//
// Packed version: minor number in bits 0-7, major in bits 8-15, build in
// bits 16-31 (the 16-bit form has no build). Colour: 0xAABBGGRR (red in the
// low byte, optional alpha in the high byte).
//
// Every routine is thread-safe. Text goes into the caller's buffer through
// clibSnprintf, cut to its size and always terminated, and the buffer is
// returned.
#pragma once

#include <cstdint>

#include "vezeveza/gnu2win.h"

// Text to number.
// atol of the text; 0 for null. The unchecked form needs a text.
long clibAtol(const char* text);
long clibAtolUnchecked(const char* text);
// Decimal (atol, cut to 32 bits) or, after "0x" in any case, hexadecimal;
// surrounding spaces are ignored; 0 for null.
DWORD clibStrToUInt(const char* text);
// Decimal with '+' skipped and each '-' toggling the sign, or hexadecimal
// after "0x"; surrounding spaces are ignored; 0 for null.
std::int64_t clibStrToInt64(const char* text);
// Decimal without sign handling, or hexadecimal after "0x"; 0 for null.
std::uint64_t clibStrToUInt64(const char* text);
// True for "YES", "TRUE" and "1" in any case.
BOOL clibStrToBool(const char* text);

// Number to text. With the plus-sign flag a value that is not negative gets
// a '+' in front.
char* clibByteToStr(BYTE value, char* buffer, int size);
char* clibUIntToStr(UINT value, char* buffer, int size);
char* clibULongToStr(DWORD value, char* buffer, int size);
char* clibIntToStr(int value, char* buffer, int size, BOOL plusSign = FALSE);
char* clibInt64ToStr(std::int64_t value, char* buffer, int size, BOOL plusSign = FALSE);
char* clibUInt64ToStr(std::uint64_t value, char* buffer, int size, BOOL plusSign = FALSE);
// Fixed-point with the given number of decimals (negative counts as 0).
char* clibFloatToStr(float value, char* buffer, int size, int decimals, BOOL plusSign = FALSE);
char* clibDoubleToStr(double value, char* buffer, int size, int decimals, BOOL plusSign = FALSE);
// "0X" and upper-case hexadecimal digits.
char* clibUIntToHexStr(DWORD value, char* buffer, int size);
// "YES" or "NO".
char* clibBoolToStr(BOOL value, char* buffer, int size);

// Versions.
// "7.25.1": (major mod 256) x 256 + minor, where a one-digit minor counts
// ten times (7.5 is minor 50); the third part, or 0, goes to *build (may be
// null). More than three parts give 0 for everything.
WORD clibParseVersionStr(const char* text, WORD* build);
// The packed 32-bit version of the text; 0 for null.
DWORD clibStrToVersion(const char* text);
// 7.25 gives 0x0719.
WORD clibFloatToVersion(double value);
// "%d.%02d.%d" of the 16-bit version and a build.
char* clibVersionToStr(WORD version, WORD build, char* buffer, int size);
// "%d.%02d.%d" of a packed version.
char* clibVersionDwordToStr(DWORD version, char* buffer, int size);
// Negative, 0 or positive as a is below, equal to or above b: majors first,
// then minors, then builds.
int clibCompareVersion(DWORD a, DWORD b);

// Colours, rectangles, points, sizes.
// "RRGGBB", "AARRGGBB" (hexadecimal, optional "0x") or "RGB(r,g,b)"; 0 for
// null, another length, or fewer than three numbers.
DWORD clibStrToColor(const char* text);
// "RRGGBB" when the alpha byte is 0, else "AARRGGBB".
char* clibColorToStr(DWORD color, char* buffer, int size);
// "l,t,r,b", "x,y" and "cx,cy"; numbers the text does not supply are 0.
RECT clibStrToRect(const char* text);
char* clibRectToStr(const RECT& rect, char* buffer, int size);
POINT clibStrToPoint(const char* text);
char* clibPointToStr(const POINT& point, char* buffer, int size);
SIZE clibStrToSize(const char* text);
char* clibSizeToStr(const SIZE& size, char* buffer, int bufferSize);

// Decimals (n is the number of decimals).
// value x 10^n rounded half away from zero.
std::int64_t clibFloatToFixed(int n, float value);
std::int64_t clibDoubleToFixed(int n, double value);
// value / 10^n.
float clibFixedToFloat(std::int64_t value, int n);
double clibFixedToDouble(std::int64_t value, int n);
// floor(value x 10^n + 0.5) / 10^n.
double clibRoundHalfUp(int n, double value);
// (value x 10^n + 0.5) truncated toward zero, / 10^n: -1.235 gives -1.23.
double clibRoundDecimals(int n, double value);
double clibFloorDecimals(int n, double value);
double clibCeilDecimals(int n, double value);
// The price after a change by rate (0.1 is 10 %), the change rounded to n
// decimals: up for a rise, truncated toward zero for a fall.
double clibApplyRate(int n, double base, double rate);

// Integers.
// 1 when a or b is below 2, else the greatest common divisor.
std::int64_t clibGcd(std::int64_t a, std::int64_t b);
std::int64_t clibLcm(std::int64_t a, std::int64_t b);
// Folds clibGcd over the values; 1 for count <= 0 or as soon as a value or
// the running divisor is below 2.
std::int64_t clibGcdArray(const int* values, int count);
// Folds the least common multiple over the values; 1 for count <= 0.
std::int64_t clibLcmArray(const int* values, int count);

// Reorders values by their keys (unsigned 32-bit, or signed 64-bit), the
// keys array itself unchanged.
void clibSortByKeys(DWORD* values, const DWORD* keys, int count, BOOL ascending);
void clibSortByKeys64(DWORD* values, const std::int64_t* keys, int count, BOOL ascending);

// Stores value written "%d" with WritePrivateProfileString.
BOOL WritePrivateProfileInt(const char* section, const char* key, int value, const char* file);

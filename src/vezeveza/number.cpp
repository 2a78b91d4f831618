#include "vezeveza/number.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/encoding.h"
#include "vezeveza/profile.h"
#include "vezeveza/textsplit.h"

namespace {

// The text without surrounding spaces, a to z in upper case.
std::string spacedUpper(const char* text) {
    std::string s(text);
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

bool hexPrefixed(const std::string& s) { return s.size() >= 2 && s[0] == '0' && s[1] == 'X'; }

// Folds every character after "0X": c - 55 for letters, c - 48 for the rest.
// Characters are not validated; the value wraps at 64 bits.
std::uint64_t foldHex(const std::string& s) {
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        value = value * 16 + (c >= 'A' && c <= 'Z' ? c - 55u : c - 48u);
    }
    return value;
}

// 10^n, with the four commonest scales exact.
double scaleOf(int n) {
    static const double kScales[] = {1.0, 10.0, 100.0, 1000.0};
    return n >= 0 && n <= 3 ? kScales[n] : exp10(n);
}

template <typename Key, typename Less>
void sortByKeys(DWORD* values, const Key* keys, int count, BOOL ascending, Less less) {
    if (!values || !keys || count <= 1) return;
    std::vector<std::pair<DWORD, Key>> pairs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) pairs[i] = {values[i], keys[i]};
    std::stable_sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
        return ascending ? less(a.second, b.second) : less(b.second, a.second);
    });
    for (int i = 0; i < count; ++i) values[i] = pairs[i].first;
}

}  // namespace

long clibAtol(const char* text) { return text ? std::atol(text) : 0; }

long clibAtolUnchecked(const char* text) { return std::atol(text); }

DWORD clibStrToUInt(const char* text) {
    if (!text) return 0;
    std::string s = spacedUpper(text);
    if (hexPrefixed(s)) return static_cast<DWORD>(foldHex(s));
    return static_cast<DWORD>(std::atol(s.c_str()));
}

std::int64_t clibStrToInt64(const char* text) {
    if (!text) return 0;
    std::string s = spacedUpper(text);
    if (hexPrefixed(s)) return static_cast<std::int64_t>(foldHex(s));
    std::uint64_t value = 0;
    bool negative = false;
    for (char c : s) {
        if (c == '+') continue;
        if (c == '-') {
            negative = !negative;
            continue;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - 48);
    }
    return static_cast<std::int64_t>(negative ? 0 - value : value);
}

std::uint64_t clibStrToUInt64(const char* text) {
    if (!text) return 0;
    std::string s = spacedUpper(text);
    if (hexPrefixed(s)) return foldHex(s);
    std::uint64_t value = 0;
    for (char c : s) value = value * 10 + static_cast<std::uint64_t>(c - 48);
    return value;
}

BOOL clibStrToBool(const char* text) {
    if (!text) return FALSE;
    return strcasecmp(text, "YES") == 0 || strcasecmp(text, "TRUE") == 0 ||
           std::strcmp(text, "1") == 0;
}

char* clibByteToStr(BYTE value, char* buffer, int size) {
    clibSnprintf(buffer, size, "%d", value);
    return buffer;
}

char* clibUIntToStr(UINT value, char* buffer, int size) {
    clibSnprintf(buffer, size, "%u", value);
    return buffer;
}

char* clibULongToStr(DWORD value, char* buffer, int size) {
    clibSnprintf(buffer, size, "%lu", static_cast<unsigned long>(value));
    return buffer;
}

// With the flag, the sign is always shown ("+5", "-5"): a '+' put in front
// of the formatted value would make a negative value read "+-5".
char* clibIntToStr(int value, char* buffer, int size, BOOL plusSign) {
    clibSnprintf(buffer, size, plusSign ? "%+d" : "%d", value);
    return buffer;
}

char* clibInt64ToStr(std::int64_t value, char* buffer, int size, BOOL plusSign) {
    clibSnprintf(buffer, size, plusSign ? "%+lld" : "%lld", static_cast<long long>(value));
    return buffer;
}

char* clibUInt64ToStr(std::uint64_t value, char* buffer, int size, BOOL plusSign) {
    clibSnprintf(buffer, size, plusSign ? "+%llu" : "%llu", static_cast<unsigned long long>(value));
    return buffer;
}

char* clibFloatToStr(float value, char* buffer, int size, int decimals, BOOL plusSign) {
    return clibDoubleToStr(value, buffer, size, decimals, plusSign);
}

char* clibDoubleToStr(double value, char* buffer, int size, int decimals, BOOL plusSign) {
    clibSnprintf(buffer, size, plusSign ? "%+.*f" : "%.*f", std::max(decimals, 0), value);
    return buffer;
}

char* clibUIntToHexStr(DWORD value, char* buffer, int size) {
    clibSnprintf(buffer, size, "0X%X", value);
    return buffer;
}

char* clibBoolToStr(BOOL value, char* buffer, int size) {
    clibSnprintf(buffer, size, "%s", value ? "YES" : "NO");
    return buffer;
}

WORD clibParseVersionStr(const char* text, WORD* build) {
    if (build) *build = 0;
    if (!text) return 0;
    std::string copy(text);
    char* parts[3] = {};
    int n = clibSplitStr(copy.data(), '.', FALSE, parts, 3);
    if (n < 0) return 0;
    long major = n > 0 ? std::atol(parts[0]) : 0;
    long minor = 0;
    if (n > 1) {
        minor = std::atol(parts[1]);
        if (std::strlen(parts[1]) == 1) minor *= 10;
    }
    if (build && n > 2) *build = static_cast<WORD>(std::atol(parts[2]));
    // The parts may be any number a text holds (atol gives LONG_MAX for a
    // longer one): the sum is taken modulo 2^16 as the result keeps it,
    // without the overflow of a signed sum.
    return static_cast<WORD>(static_cast<unsigned long>(major % 256) * 256 +
                             static_cast<unsigned long>(minor));
}

DWORD clibStrToVersion(const char* text) {
    if (!text) return 0;
    WORD build = 0;
    WORD version = clibParseVersionStr(text, &build);
    return DWORD{build} << 16 | version;
}

WORD clibFloatToVersion(double value) {
    auto major = static_cast<long>(value);
    auto minor = static_cast<long>((value - static_cast<double>(major % 256)) * 100 + 0.5);
    return static_cast<WORD>(major * 256 | (minor & 0xFF));
}

char* clibVersionToStr(WORD version, WORD build, char* buffer, int size) {
    clibSnprintf(buffer, size, "%d.%02d.%d", version / 256, version % 256, build);
    return buffer;
}

char* clibVersionDwordToStr(DWORD version, char* buffer, int size) {
    clibSnprintf(buffer, size, "%d.%02d.%d", static_cast<int>(version >> 8 & 0xFF),
                 static_cast<int>(version & 0xFF), static_cast<int>(version >> 16));
    return buffer;
}

int clibCompareVersion(DWORD a, DWORD b) {
    int majorA = static_cast<int>(a >> 8 & 0xFF), majorB = static_cast<int>(b >> 8 & 0xFF);
    int minorA = static_cast<int>(a & 0xFF), minorB = static_cast<int>(b & 0xFF);
    if (majorA != majorB) return majorA - majorB;
    if (minorA == minorB) return static_cast<int>(a >> 16) - static_cast<int>(b >> 16);
    return minorA - minorB;
}

DWORD clibStrToColor(const char* text) {
    if (!text) return 0;
    const char* p = text;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    if (strncasecmp(p, "RGB", 3) == 0) {
        int r = 0, g = 0, b = 0;
        if (std::sscanf(p + 3, "(%d,%d,%d)", &r, &g, &b) != 3) return 0;
        return DWORD(r & 0xFF) | DWORD(g & 0xFF) << 8 | DWORD(b & 0xFF) << 16;
    }
    std::size_t length = std::strlen(p);
    if (length != 6 && length != 8) return 0;
    DWORD argb = clibHexToUInt(p, static_cast<int>(length));
    DWORD alpha = argb >> 24, red = argb >> 16 & 0xFF, green = argb >> 8 & 0xFF, blue = argb & 0xFF;
    return alpha << 24 | blue << 16 | green << 8 | red;
}

char* clibColorToStr(DWORD color, char* buffer, int size) {
    unsigned red = color & 0xFF, green = color >> 8 & 0xFF, blue = color >> 16 & 0xFF;
    unsigned alpha = color >> 24;
    if (alpha == 0) {
        clibSnprintf(buffer, size, "%02X%02X%02X", red, green, blue);
    } else {
        clibSnprintf(buffer, size, "%02X%02X%02X%02X", alpha, red, green, blue);
    }
    return buffer;
}

RECT clibStrToRect(const char* text) {
    RECT r = {0, 0, 0, 0};
    if (text) std::sscanf(text, "%d,%d,%d,%d", &r.left, &r.top, &r.right, &r.bottom);
    return r;
}

char* clibRectToStr(const RECT& rect, char* buffer, int size) {
    clibSnprintf(buffer, size, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    return buffer;
}

POINT clibStrToPoint(const char* text) {
    POINT p = {0, 0};
    if (text) std::sscanf(text, "%d,%d", &p.x, &p.y);
    return p;
}

char* clibPointToStr(const POINT& point, char* buffer, int size) {
    clibSnprintf(buffer, size, "%d,%d", point.x, point.y);
    return buffer;
}

SIZE clibStrToSize(const char* text) {
    SIZE s = {0, 0};
    if (text) std::sscanf(text, "%d,%d", &s.cx, &s.cy);
    return s;
}

char* clibSizeToStr(const SIZE& size, char* buffer, int bufferSize) {
    clibSnprintf(buffer, bufferSize, "%d,%d", size.cx, size.cy);
    return buffer;
}

std::int64_t clibFloatToFixed(int n, float value) { return clibDoubleToFixed(n, value); }

std::int64_t clibDoubleToFixed(int n, double value) {
    if (value == 0) return 0;
    auto magnitude = static_cast<std::int64_t>(std::fabs(value) * scaleOf(n) + 0.5);
    return value < 0 ? -magnitude : magnitude;
}

float clibFixedToFloat(std::int64_t value, int n) {
    return static_cast<float>(clibFixedToDouble(value, n));
}

double clibFixedToDouble(std::int64_t value, int n) {
    return static_cast<double>(value) / scaleOf(n);
}

double clibRoundHalfUp(int n, double value) {
    double scale = exp10(n);
    return std::floor(value * scale + 0.5) / scale;
}

double clibRoundDecimals(int n, double value) {
    double scale = exp10(n);
    return std::trunc(value * scale + 0.5) / scale;
}

double clibFloorDecimals(int n, double value) {
    double scale = exp10(n);
    return std::floor(value * scale) / scale;
}

double clibCeilDecimals(int n, double value) {
    double scale = exp10(n);
    return std::ceil(value * scale) / scale;
}

double clibApplyRate(int n, double base, double rate) {
    double scale = exp10(n);
    double sign = rate > 0.00001 ? 1.0 : -1.0;
    double change = std::trunc(std::fabs(rate) * base * sign * scale + 0.5);
    return base + change / scale;
}

std::int64_t clibGcd(std::int64_t a, std::int64_t b) {
    if (a < 2 || b < 2) return 1;
    while (b != 0) {
        std::int64_t r = a % b;
        a = b;
        b = r;
    }
    return a;
}

std::int64_t clibLcm(std::int64_t a, std::int64_t b) { return a * b / clibGcd(a, b); }

std::int64_t clibGcdArray(const int* values, int count) {
    if (!values || count <= 0) return 1;
    std::int64_t running = values[0];
    if (running < 2) return 1;
    for (int i = 1; i < count; ++i) {
        if (values[i] < 2) return 1;
        running = clibGcd(running, values[i]);
        if (running < 2) return 1;
    }
    return running;
}

std::int64_t clibLcmArray(const int* values, int count) {
    if (!values || count <= 0) return 1;
    std::int64_t running = values[0];
    for (int i = 1; i < count; ++i) running = running * values[i] / clibGcd(running, values[i]);
    return running;
}

void clibSortByKeys(DWORD* values, const DWORD* keys, int count, BOOL ascending) {
    sortByKeys(values, keys, count, ascending, [](DWORD a, DWORD b) { return a < b; });
}

void clibSortByKeys64(DWORD* values, const std::int64_t* keys, int count, BOOL ascending) {
    sortByKeys(values, keys, count, ascending,
               [](std::int64_t a, std::int64_t b) { return a < b; });
}

BOOL WritePrivateProfileInt(const char* section, const char* key, int value, const char* file) {
    char text[260];
    clibSnprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString(section, key, text, file);
}

// Readers of the build stamps and date-time texts that name a dictionary's
// version.
#include <cstdlib>
#include <cstring>

#include "feature/ixfunc.h"
#include "vezeveza/datetime.h"

DWORD IXParseBuildDate(const char* lpszText, DWORD* pdwValue) { return clibParseBuildDate(lpszText, pdwValue); }

// Packs a clock text into one decimal number, hours * 10000 + minutes * 100 + seconds: "12:34:56"
// gives 123456 and "9: 5" gives 90500. Null or a text without a colon gives 0, the same value as
// midnight.
DWORD IXParseBuildTime(const char* lpszText, DWORD* pdwValue) {
    DWORD value = 0;
    const char* colon = lpszText ? std::strchr(lpszText, ':') : nullptr;
    if (colon) {
        DWORD hours = static_cast<DWORD>(std::atol(lpszText));
        const char* p = colon + 1;
        while (*p == ' ') ++p;
        DWORD minutes = static_cast<DWORD>(std::atol(p));
        DWORD seconds = 0;
        const char* second = std::strchr(p, ':');
        if (second) {
            p = second + 1;
            while (*p == ' ') ++p;
            seconds = static_cast<DWORD>(std::atol(p));
        }
        value = hours * 10000 + minutes * 100 + seconds;
    }
    if (pdwValue) *pdwValue = value;
    return value;
}

namespace {

// Reads exactly three numbers separated by chSep from [p, end); FALSE for
// any other shape.
bool ReadThreeNumbers(const char* p, const char* end, char chSep, int values[3]) {
    for (int i = 0; i < 3; ++i) {
        const char* start = p;
        int value = 0;
        while (p < end && *p >= '0' && *p <= '9') {
            // Tested before the next digit is taken in, so value never passes 1000009 and the int
            // cannot overflow however many digits the text has.
            if (value > 100000) return false;
            value = value * 10 + (*p++ - '0');
        }
        if (p == start) return false;
        values[i] = value;
        if (i < 2) {
            if (p >= end || *p != chSep) return false;
            ++p;
        }
    }
    return p == end;
}

}  // namespace

time_t IXParseDateTime(const char* lpszText) {
    if (!lpszText) return 0;
    const char* blank = std::strchr(lpszText, ' ');
    // Exactly one blank may stand between date and time; a second one refuses the text.
    if (!blank || std::strchr(blank + 1, ' ')) return 0;
    int date[3];
    int time[3];
    if (!ReadThreeNumbers(lpszText, blank, '-', date) ||
        !ReadThreeNumbers(blank + 1, blank + 1 + std::strlen(blank + 1), ':', time)) {
        return 0;
    }
    struct tm local = {};
    // mktime normalises fields beyond their range instead of failing, so "2023-02-30 00:00:00"
    // reads as 2 March.
    local.tm_year = date[0] - 1900;
    local.tm_mon = date[1] - 1;
    local.tm_mday = date[2];
    local.tm_hour = time[0];
    local.tm_min = time[1];
    local.tm_sec = time[2];
    // The text is taken as local standard time, never as daylight saving time.
    local.tm_isdst = 0;
    time_t value = std::mktime(&local);
    // A failed conversion gives 0, as an unreadable text does.
    return value == static_cast<time_t>(-1) ? 0 : value;
}

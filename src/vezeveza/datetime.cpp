/*
 * Converts between time_t values, split calendar fields, integers such as 20240507 (date) and
 * 93005 (09:30:05), and several text forms. Conversions that start from the clock or a time_t go
 * through clibLocalTime or clibGmTime, and most of those that build a time_t from fields end in
 * makeLocal, so the process's time zone decides their result. Day arithmetic avoids time_t:
 * dayNumber turns a date integer into a day count and dateOfDay turns it back. Parsers report
 * unusable text mostly as 0, which callers cannot tell from a genuine zero. The code keeps no
 * state between calls.
 */
#include "vezeveza/datetime.h"

#include <strings.h>
#include <sys/time.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vezeveza/check.h"
#include "vezeveza/textsplit.h"

// Calendar arithmetic counts days from 1970-01-01 with the closed-form
// conversion between civil dates and day numbers, which gives the results
// of walking years and months day by day on the proleptic Gregorian
// calendar in constant time.

namespace {

// Indexed by tm_wday, so Sunday must stay first; clibParseHttpDate also looks names up here.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by tm_mon (0 to 11). The HTTP date functions and clibParseBuildDate share it, so the
// order and the English spelling must stay.
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Days from 1970-01-01 to the first of the month (month 1 to 12).
std::int64_t daysFromCivil(std::int64_t y, unsigned m) {
    // Years are counted from March, which puts the leap day at the end of the year: January and
    // February belong to the year before.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years too, so yoe stays
    // within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Days before the month, counted from 1 March: April gives (153 + 2) / 5 = 31, May (306 + 2) /
    // 5 = 61.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // January 1970: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of daysFromCivil, for any day of the month. Day 0 gives era 4, doe 135080, yoe 369,
// doy 306 and mp 10, hence 1970-01-01.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const unsigned d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const unsigned m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

// Guards daysFromCivil, whose formula holds only for months 1 to 12. The day is not checked.
bool validMonth(DWORD date) {
    DWORD month = date / 100 % 100;
    return month >= 1 && month <= 12;
}

// Day number of a date integer; a day beyond the month's end counts on.
std::int64_t dayNumber(DWORD date) {
    // 20240230 yields the day number of 2024-03-01; day 0 yields the last day of the month before.
    return daysFromCivil(date / 10000, date / 100 % 100) + date % 100 - 1;
}

DWORD dateOfDay(std::int64_t day) {
    Civil c = civilFromDays(day);
    return static_cast<DWORD>(c.year * 10000 + c.month * 100 + c.day);
}

time_t makeLocal(int year, int month, int day, int hour, int minute, int second) {
    struct tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Zero makes mktime read the fields as standard time, even on dates when daylight saving
    // applies. mktime also carries fields that are out of range: month 13 becomes January of the
    // next year.
    t.tm_isdst = 0;
    return mktime(&t);
}

struct tm localNow() {
    struct tm t;
    clibLocalTime(&t, time(nullptr));
    return t;
}

// Splits a copy of text at separator into at most three trimmed parts and
// combines them as a × 10,000 + b × 100 + c, each cut to 16 bits; 0 for
// more than three parts.
DWORD threePartInt(const char* text, char separator) {
    if (!text) return 0;
    std::string copy(text);
    char* parts[3] = {};
    int n = clibSplitStr(copy.data(), separator, FALSE, parts, 3);
    if (n < 0) return 0;
    DWORD value[3] = {};
    // Parts that are absent stay 0: "2024-05" gives 20240500.
    for (int i = 0; i < n; ++i) value[i] = static_cast<WORD>(std::atol(parts[i]));
    return value[0] * 10000 + value[1] * 100 + value[2];
}

int lookupName(const char* name, std::size_t length, const char* const* table, int count) {
    for (int i = 0; i < count; ++i) {
        // The length must match because name is not terminated there; comparing only length
        // characters would let "J" pass for "Jan".
        if (std::strlen(table[i]) == length && strncasecmp(name, table[i], length) == 0) return i;
    }
    return -1;
}

// Two characters at position of text as a number (fewer when it ends).
int twoDigits(const std::string& text, std::size_t position) {
    // substr throws for a position beyond the end, so short text has to be caught here.
    if (position >= text.size()) return 0;
    return std::atoi(text.substr(position, 2).c_str());
}

void eraseLeadingBlanks(std::string& text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
}

}  // namespace

// Wall-clock time since 1970, which jumps when the system clock is set.
std::int64_t clibGetTimeMs() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return std::int64_t{tv.tv_sec} * 1000 + tv.tv_usec / 1000;
}

// clock() counts processor time used by the process, in millionths of a second on POSIX; it stands
// still while the process sleeps.
DWORD clibClockSeconds() { return static_cast<DWORD>(clock() / 1000000); }

// Built on whole seconds, so the result is always a multiple of 1000.
std::int64_t clibClockMs() { return std::int64_t{clibClockSeconds()} * 1000; }

DWORD clibGetTodayInt() { return clibTimeToDateInt(time(nullptr)); }

// Leading zeros vanish in the integer: 09:05:07 becomes 90507.
DWORD clibGetNowTimeInt() {
    struct tm t = localNow();
    return static_cast<DWORD>(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec);
}

void clibGetTodayRecord(CLIBDATE* date) {
    if (!date) return;
    struct tm t = localNow();
    date->wYear = static_cast<WORD>(t.tm_year + 1900);
    date->bMonth = static_cast<BYTE>(t.tm_mon + 1);
    date->bDay = static_cast<BYTE>(t.tm_mday);
}

void clibGetTimeBytes(BYTE* bytes) {
    if (!bytes) return;
    struct tm t = localNow();
    bytes[0] = static_cast<BYTE>(t.tm_hour);
    bytes[1] = static_cast<BYTE>(t.tm_min);
    bytes[2] = static_cast<BYTE>(t.tm_sec);
}

// Fills the caller's structure, so threads share no static buffer as they would with localtime.
// The structure is cleared first and returned for use within an expression.
struct tm* clibLocalTime(struct tm* out, time_t value) {
    std::memset(out, 0, sizeof *out);
    localtime_r(&value, out);
    return out;
}

struct tm* clibGmTime(struct tm* out, time_t value) {
    std::memset(out, 0, sizeof *out);
    gmtime_r(&value, out);
    return out;
}

// Year, month and day stand in falling weight, so these integers compare in calendar order.
DWORD clibTimeToDateInt(time_t value) {
    struct tm t;
    clibLocalTime(&t, value);
    return static_cast<DWORD>((t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday);
}

// Splits both integers by decimal places without checking them; makeLocal carries excess values,
// so 20240132 means 1 February.
time_t clibDateTimeIntToTime(DWORD date, DWORD time) {
    return makeLocal(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100),
                     static_cast<int>(date % 100), static_cast<int>(time / 10000),
                     static_cast<int>(time / 100 % 100), static_cast<int>(time % 100));
}

time_t clibMakeTime(int year, int month, int day, int hour, int minute, int second) {
    return makeLocal(year, month, day, hour, minute, second);
}

// A four-digit year needs 20 bytes of buffer, terminator included.
char* clibTimeToDateTimeStr(time_t value, char* buffer, int size) {
    struct tm t;
    clibLocalTime(&t, value);
    clibSnprintf(buffer, size, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

char* clibTimeToDateStr(time_t value, char* buffer, int size) {
    struct tm t;
    clibLocalTime(&t, value);
    clibSnprintf(buffer, size, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return buffer;
}

char* clibTimeToTimeStr(time_t value, char* buffer, int size) {
    struct tm t;
    clibLocalTime(&t, value);
    clibSnprintf(buffer, size, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

// Needs a date and a time separated by a blank, each with three parts. Anything else gives 0,
// which is also the value of the epoch itself. Ranges are not checked: month 13 rolls into the
// next year.
time_t clibDateTimeStrToTime(const char* text) {
    if (!text) return 0;
    std::string copy(text);
    char* fields[2] = {};
    if (clibSplitStr(copy.data(), ' ', FALSE, fields, 2) != 2) return 0;
    char* date[3] = {};
    char* time[3] = {};
    if (clibSplitStr(fields[0], '-', FALSE, date, 3) != 3) return 0;
    if (clibSplitStr(fields[1], ':', FALSE, time, 3) != 3) return 0;
    return makeLocal(static_cast<int>(std::atol(date[0])), static_cast<int>(std::atol(date[1])),
                     static_cast<int>(std::atol(date[2])), static_cast<int>(std::atol(time[0])),
                     static_cast<int>(std::atol(time[1])), static_cast<int>(std::atol(time[2])));
}

// Purely decimal splitting with no calendar check: 0 prints as "0000-00-00".
char* clibDateIntToStr(DWORD date, char* buffer, int size) {
    clibSnprintf(buffer, size, "%04d-%02d-%02d", static_cast<int>(date / 10000),
                 static_cast<int>(date / 100 % 100), static_cast<int>(date % 100));
    return buffer;
}

char* clibTimeIntToStr(DWORD time, char* buffer, int size) {
    clibSnprintf(buffer, size, "%02d:%02d:%02d", static_cast<int>(time / 10000),
                 static_cast<int>(time / 100 % 100), static_cast<int>(time % 100));
    return buffer;
}

DWORD clibDateStrToInt(const char* text) { return threePartInt(text, '-'); }

DWORD clibTimeStrToInt(const char* text) { return threePartInt(text, ':'); }

char* clibFormatTimeMs(std::int64_t ms, char* buffer, int size) {
    // Zero stands for "no time" here and gives empty text, whereas clibFormatDateTimeMs prints the
    // epoch for it.
    if (ms == 0) {
        if (buffer && size > 0) buffer[0] = '\0';
        return buffer;
    }
    struct tm t;
    clibLocalTime(&t, static_cast<time_t>(ms / 1000));
    clibSnprintf(buffer, size, "%02d:%02d:%02d.%03d", t.tm_hour, t.tm_min, t.tm_sec,
                 static_cast<int>(ms % 1000));
    return buffer;
}

char* clibFormatDateTimeMs(std::int64_t ms, char* buffer, int size) {
    struct tm t;
    clibLocalTime(&t, static_cast<time_t>(ms / 1000));
    clibSnprintf(buffer, size, "%04d-%02d-%02d/%02d:%02d:%02d.%03d", t.tm_year + 1900, t.tm_mon + 1,
                 t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(ms % 1000));
    return buffer;
}

int clibDaysInYear(int year) { return isLeap(year) ? 366 : 365; }

int clibDaysInMonth(int year, int month) {
    static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the table index in range; callers see 0 for a month that does not exist.
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeap(year) ? 29 : kLengths[month - 1];
}

// A negative n goes back. A bad month gives 0, but n == 0 returns the date untouched, even an
// impossible one. 20240130 plus 3 gives 20240202.
DWORD clibDateAddDays(DWORD date, int n) {
    if (n == 0) return date;
    if (!validMonth(date)) return 0;
    return dateOfDay(dayNumber(date) + n);
}

DWORD clibDateSubDays(DWORD date, int n) {
    if (n == 0) return date;
    if (!validMonth(date)) return 0;
    return dateOfDay(dayNumber(date) - std::int64_t{n});
}

// Positive when a is the later date: 20240301 against 20240228 gives 2. Zero means equal dates or
// a bad month in either.
int clibDateIntDiffDays(DWORD a, DWORD b) {
    if (a == b || !validMonth(a) || !validMonth(b)) return 0;
    return static_cast<int>(dayNumber(a) - dayNumber(b));
}

int clibDayOfWeek(DWORD date) {
    DWORD year = date / 10000;
    DWORD month = date / 100 % 100;
    DWORD day = date % 100;
    // The lower bound keeps the day difference from going negative, and with it the remainder
    // below. Day 31 passes in every month and counts on: 20240431 is treated as 1 May.
    if (year < 1600 || year > 4000 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
    // 1600-01-01 was a Saturday (6).
    std::int64_t days = dayNumber(date) - daysFromCivil(1600, 1);
    // 0 is Sunday. For 19700101 the difference is 135140 days, and (6 + 135140) % 7 = 4, a
    // Thursday.
    return static_cast<int>((6 + days) % 7);
}

int clibDayOfWeekLocal(DWORD date) {
    // Noon leaves room for a daylight saving shift of an hour without landing on a neighbouring
    // day.
    time_t noon = clibDateTimeIntToTime(date, 120000);
    struct tm t;
    clibLocalTime(&t, noon);
    return t.tm_wday;
}

// The start belongs to the window, the end does not, so equal bounds make it empty. A start after
// the end spans midnight: 220000 to 60000 holds 233000 and 50000 but not 60000.
BOOL clibInTimeWindow(DWORD start, DWORD end, DWORD t) {
    if (start <= end) return start <= t && t < end;
    return t >= start || t < end;
}

// Uses the process's local time. Besides weekends, only 1 to 7 October and 1 to 3 May are left
// out.
BOOL clibIsTradingTime() {
    struct tm t = localNow();
    if (t.tm_wday < 1 || t.tm_wday > 5) return FALSE;
    int month = t.tm_mon + 1;
    if (month == 10 && t.tm_mday <= 7) return FALSE;
    if (month == 5 && t.tm_mday <= 3) return FALSE;
    // Minutes since 09:00. Earlier times wrap to huge unsigned values, so the single comparison
    // below tests both ends: 09:00 up to and including 15:05 (minute 365).
    unsigned minutes = static_cast<unsigned>(t.tm_hour * 60 + t.tm_min - 540);
    return minutes < 366;
}

// Reads value as seconds since 1970 in UTC. The names come from the tables above, so the locale
// has no influence; 0 gives "Thu, 1 Jan 1970 00:00:00 GMT".
char* clibFormatHttpDate(DWORD value, char* buffer, int size) {
    struct tm t;
    clibGmTime(&t, static_cast<time_t>(value));
    clibSnprintf(buffer, size, "%s, %d %s %d %02d:%02d:%02d GMT", kWeekdays[t.tm_wday], t.tm_mday,
                 kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buffer;
}

DWORD clibParseHttpDate(const char* text) {
    if (!text) return 0;
    const char* cursor = text;
    long weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The calls share one cursor and must follow the order of the text; the first that fails ends
    // the chain. The weekday has to be readable but does not enter the result.
    if (!clibReadToken(&cursor, ',', &weekday, kWeekdays, 7) ||
        !clibReadToken(&cursor, ' ', &day, nullptr, 0) ||
        !clibReadToken(&cursor, ' ', &month, kMonths, 12) ||
        !clibReadToken(&cursor, ' ', &year, nullptr, 0) ||
        !clibReadToken(&cursor, ':', &hour, nullptr, 0) ||
        !clibReadToken(&cursor, ':', &minute, nullptr, 0) ||
        !clibReadToken(&cursor, ' ', &second, nullptr, 0)) {
        return 0;
    }
    struct tm t = {};
    t.tm_year = static_cast<int>(year - 1900);
    // No 1 is subtracted: the month was looked up by name in kMonths, whose indexes match tm_mon.
    t.tm_mon = static_cast<int>(month);
    t.tm_mday = static_cast<int>(day);
    t.tm_hour = static_cast<int>(hour);
    t.tm_min = static_cast<int>(minute);
    t.tm_sec = static_cast<int>(second);
    // timegm reads the fields as UTC: the same as mktime corrected by the
    // zone's offset, without depending on the zone's rules.
    return static_cast<DWORD>(timegm(&t));
}

// Reads the fields as local time and ignores any zone name in the text. Positions are fixed once
// the weekday is cut off, so the day must take two characters, as in "07 May 2024 09:30:05".
DWORD clibParseHttpDateLocal(const char* text) {
    if (!text) return 0;
    std::string s(text);
    std::size_t comma = s.find(',');
    if (comma == std::string::npos) return 0;
    s.erase(0, comma + 1);
    eraseLeadingBlanks(s);

    int day = twoDigits(s, 0);
    int month = 1;
    if (s.size() > 3) {
        std::string name = s.substr(3, 3);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        static const char kLowerMonths[] = "jan,feb,mar,apr,may,jun,jul,aug,sep,oct,nov,dec";
        const char* found = std::strstr(kLowerMonths, name.c_str());
        // Each name takes four characters with its comma: "may" is found at offset 16, and 16 / 4
        // + 1 = 5. An unknown name leaves January.
        if (found && !name.empty()) month = static_cast<int>(found - kLowerMonths) / 4 + 1;
    }
    s.erase(0, s.size() < 6 ? s.size() : 6);
    eraseLeadingBlanks(s);
    int year = 2000;
    std::size_t end = s.find_first_of(" \t");
    // Without a blank after it the year is not read and stays 2000.
    if (end != std::string::npos) {
        year = std::atoi(s.substr(0, end).c_str());
        s.erase(0, end + 1);
    }
    return static_cast<DWORD>(
        makeLocal(year, month, day, twoDigits(s, 0), twoDigits(s, 3), twoDigits(s, 6)));
}

// Takes the form of __DATE__: "May  7 2024" gives 20240507. Text without a blank gives 0; the
// result goes both to *date, when given, and to the caller.
DWORD clibParseBuildDate(const char* text, DWORD* date) {
    DWORD result = 0;
    const char* blank = text ? std::strchr(text, ' ') : nullptr;
    if (blank) {
        int index = lookupName(text, static_cast<std::size_t>(blank - text), kMonths, 12);
        // An unknown name becomes month 13, which validMonth rejects if the result is later used
        // for day arithmetic.
        DWORD month = index < 0 ? 13 : static_cast<DWORD>(index + 1);
        // A compiler pads a one-digit day with a second blank ("Jan  1 2024").
        const char* p = blank;
        while (*p == ' ') ++p;
        DWORD day = static_cast<DWORD>(std::atol(p));
        const char* second = std::strchr(p, ' ');
        // Without a year the day is dropped as well, leaving only month * 100.
        result = second ? static_cast<DWORD>(std::atol(second)) * 10000 + month * 100 + day
                        : month * 100;
    }
    if (date) *date = result;
    return result;
}

DWORD clibParseBuildTime(const char* text, DWORD* time) {
    DWORD result = 0;
    // The colon is required because threePartInt would accept a lone number and turn "12" into
    // 120000.
    if (text && std::strchr(text, ':')) result = threePartInt(text, ':');
    if (time) *time = result;
    return result;
}

DWORD clibBuildStamp(const char* dateText, const char* timeText) {
    DWORD date = clibParseBuildDate(dateText, nullptr);
    DWORD time = clibParseBuildTime(timeText, nullptr);
    // Drops the century and the seconds: 20240507 and 93005 give 240507 * 10000 + 930 =
    // 2405070930. Stamps rise with build time, and 32 bits hold them through the end of 2042.
    return date % 1000000 * 10000 + time / 100;
}

char* clibBuildStampStr(const char* dateText, const char* timeText, char* buffer, int size) {
    // Unsigned: every stamp from 2022 on passes 2^31 - 1.
    clibSnprintf(buffer, size, "%u", clibBuildStamp(dateText, timeText));
    return buffer;
}

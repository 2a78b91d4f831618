// Dates, clock times and calendar arithmetic.
//
// Dates travel as the integer YYYYMMDD (20240131), times as HHMMSS (93000 is
// 09:30:00), time values as seconds since 1970 and millisecond times as a
// signed 64-bit count since 1970. Conversions use the process's local time
// zone (localtime_r, mktime with the daylight-saving flag 0) unless a routine
// says UTC. The calendar is the proleptic Gregorian one.
//
// Every routine is thread-safe; text goes into the caller's buffer, cut to
// its size and always terminated, and the buffer is returned.
#pragma once

#include <cstdint>
#include <ctime>

#include "vezeveza/gnu2win.h"

// A calendar day as one record: 16-bit year, month 1-12, day 1-31.
struct CLIBDATE {
    WORD wYear;
    BYTE bMonth;
    BYTE bDay;
};

// Clocks.
// Wall-clock milliseconds since 1970.
std::int64_t clibGetTimeMs();
// Processor time of the process in whole seconds, and in milliseconds.
DWORD clibClockSeconds();
std::int64_t clibClockMs();
// Today's date integer and the current time integer (local time).
DWORD clibGetTodayInt();
DWORD clibGetNowTimeInt();
void clibGetTodayRecord(CLIBDATE* date);
// Hour, minute and second of the local time into three bytes.
void clibGetTimeBytes(BYTE* bytes);
// Zero the struct, fill it from the time value (local or UTC), return it.
struct tm* clibLocalTime(struct tm* out, time_t value);
struct tm* clibGmTime(struct tm* out, time_t value);

// Conversions between time values, integers and texts.
DWORD clibTimeToDateInt(time_t value);
time_t clibDateTimeIntToTime(DWORD date, DWORD time);
time_t clibMakeTime(int year, int month, int day, int hour, int minute, int second);
// "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD" and "HH:MM:SS" of a time value.
char* clibTimeToDateTimeStr(time_t value, char* buffer, int size);
char* clibTimeToDateStr(time_t value, char* buffer, int size);
char* clibTimeToTimeStr(time_t value, char* buffer, int size);
// Reads "YYYY-MM-DD HH:MM:SS" (one blank between date and time) as local
// time; 0 when the text does not have that shape.
time_t clibDateTimeStrToTime(const char* text);
char* clibDateIntToStr(DWORD date, char* buffer, int size);
char* clibTimeIntToStr(DWORD time, char* buffer, int size);
// "YYYY-MM-DD" and "HH:MM:SS" to integers; missing parts count 0, more than
// three parts give 0.
DWORD clibDateStrToInt(const char* text);
DWORD clibTimeStrToInt(const char* text);
// "HH:MM:SS.mmm" of a millisecond time (0 gives an empty text) and
// "YYYY-MM-DD/HH:MM:SS.mmm".
char* clibFormatTimeMs(std::int64_t ms, char* buffer, int size);
char* clibFormatDateTimeMs(std::int64_t ms, char* buffer, int size);

// Calendar arithmetic.
int clibDaysInYear(int year);
// The month's length; 0 for a month outside 1 to 12.
int clibDaysInMonth(int year, int month);
// The date n days later or earlier (a negative n goes the other way). A day
// beyond its month's end counts on into the next month. A month outside 1 to
// 12 gives 0.
DWORD clibDateAddDays(DWORD date, int n);
DWORD clibDateSubDays(DWORD date, int n);
// Days from b to a: positive when a is later; 0 when a month is outside 1
// to 12.
int clibDateIntDiffDays(DWORD a, DWORD b);
// 0 (Sunday) to 6 (Saturday); -1 for a year outside 1600 to 4000, a month
// outside 1 to 12 or a day outside 1 to 31.
int clibDayOfWeek(DWORD date);
// The same through the local calendar (mktime of the date at 12:00).
int clibDayOfWeekLocal(DWORD date);
// start <= t < end; when start > end the window wraps past midnight.
BOOL clibInTimeWindow(DWORD start, DWORD end, DWORD t);
// Monday to Friday from 09:00 to 15:05 local time, outside 1-7 October and
// 1-3 May.
BOOL clibIsTradingTime();

// HTTP and build-date forms.
// "Www, D Mon YYYY HH:MM:SS GMT" of a UTC time value.
char* clibFormatHttpDate(DWORD value, char* buffer, int size);
// Reads "Www, DD Mon YYYY HH:MM:SS zone" as UTC; 0 when the shape differs.
DWORD clibParseHttpDate(const char* text);
// Reads the same shape as local time, without a zone correction; 0 for a
// null text or one without ','.
DWORD clibParseHttpDateLocal(const char* text);
// Reads "Mon DD YYYY" (a compiler's build date) into YYYYMMDD, stored in
// *date when date is not null and returned. An unknown month counts 13;
// without a blank after the month the result is 0, without a second blank
// it is month x 100.
DWORD clibParseBuildDate(const char* text, DWORD* date);
// Reads "HH:MM:SS" into HHMMSS; 0 when the text has no ':'.
DWORD clibParseBuildTime(const char* text, DWORD* time);
// YYMMDDHHMM of a build date and time text, and the same as unsigned
// decimal text.
DWORD clibBuildStamp(const char* dateText, const char* timeText);
char* clibBuildStampStr(const char* dateText, const char* timeText, char* buffer, int size);

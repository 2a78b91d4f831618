// The bars the formula engine computes on, the bars its callers hand in, and
// the calendar arithmetic that groups bars into periods.
//
// A caller (a chart) passes 44-byte bars; the calculation object packs them
// into 35-byte bars once, and every library function reads those. The first
// seven bytes of a packed bar (year, month, day, hour, minute, second) read
// as one little-endian number are its date-time key, the same layout as the
// from/to date-times of data requests.
//
// Thread-safety: pure functions.
#pragma once

#include <cstdint>

#pragma pack(push, 1)

// A bar as the charts hand it to CIndexCalc::SetData.
struct CallerBar {
    int64_t date;     // yyyymmdd
    int64_t seconds;  // time of day
    float open;
    float high;
    float low;
    float close;
    float amount;
    float volume;
    uint8_t extra[4];  // index: advancing, declining (int16 each); else settlement price
};

// A bar as the engine keeps it.
struct PackedBar {
    int16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    float open;
    float high;
    float low;
    float close;
    float amount;
    float volume;
    uint8_t extra[4];
};

#pragma pack(pop)

static_assert(sizeof(CallerBar) == 44);
static_assert(sizeof(PackedBar) == 35);

// Period indexes of the engine and the charts.
constexpr int kPeriodMin5 = 0;
constexpr int kPeriodMin15 = 1;
constexpr int kPeriodMin30 = 2;
constexpr int kPeriodMin60 = 3;
constexpr int kPeriodDay = 4;
constexpr int kPeriodWeek = 5;
constexpr int kPeriodMonth = 6;
constexpr int kPeriodMin1 = 7;
constexpr int kPeriodNMinute = 8;
constexpr int kPeriodNDay = 9;
constexpr int kPeriodQuarter = 10;
constexpr int kPeriodYear = 11;

void PackCallerBar(const CallerBar& in, PackedBar* out);

// year | month << 16 | day << 24 | hour << 32 | minute << 40 | second << 48.
uint64_t BarDateTimeKey(const PackedBar& bar);
uint64_t MakeDateTimeKey(int year, int month, int day, int hour, int minute, int second);
// yyyymmdd of a bar.
int32_t BarDate(const PackedBar& bar);

// Days of a month (Gregorian leap rule); 0 for a month outside 1-12.
int DaysInMonth(int year, int month);
// D = day + S + 1, S being the days of the whole years from 1980 to the year
// before (none for years up to 1980) plus the days of the months before the
// month: 1980-01-01 gives 2 and the numbers run on day by day from there.
int32_t DayNumber(int year, int month, int day);
// 0 Sunday ... 6 Saturday (D mod 7).
int Weekday(int year, int month, int day);

// Trading sessions of a security: four (open, close) pairs in minutes after
// midnight, then two further values (the tenth above 1440 when trading runs
// past midnight). An all-zero table means "not known".
struct TradingSegments {
    int16_t v[10];
};
// Trading minutes elapsed through minute m of the day: 1 up to the first
// open, m - open + 1 inside a session plus the lengths of the sessions
// already closed, the closed lengths only between sessions.
int TradingMinutesThrough(int m, const TradingSegments& segments);
// Sum of the four session lengths.
int TradingMinutesPerDay(const TradingSegments& segments);

// Whether two bars fall into the same bucket of a period (n-minute and n-day
// never do). Minute buckets count trading minutes from the session open.
bool SameBucket(const PackedBar& a, const PackedBar& b, int period, const TradingSegments& segments);
// Signed number of buckets of a period from b to a (0 for periods without
// buckets).
int32_t BucketDistance(const PackedBar& a, const PackedBar& b, int period);
// Minutes of a minute period (5, 15, 30, 60, 1); 0 for the others.
int PeriodMinutes(int period);
// Whether `target` is a period coarser than `context` into which a result
// can be converted.
bool IsCoarserPeriod(int context, int target);
// The value PERIOD reports for a period index.
int PeriodNumber(int period);

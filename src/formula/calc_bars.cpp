/*
 * Turns caller bars into packed bars and works out which bars belong to the same period. Dates
 * become day numbers and clock times become counts of trading minutes; SameBucket divides these to
 * tell whether two bars share a bucket, while BucketDistance gives a signed difference. The
 * functions share no changing state, so they can be called in any order.
 */
#include "formula/calc_bars.h"

#include <cstring>

void PackCallerBar(const CallerBar& in, PackedBar* out) {
    const int64_t date = in.date;
    const int64_t seconds = in.seconds;
    // The date is a decimal yyyymmdd and the time is seconds since midnight: 20240315 splits into
    // 2024, 3 and 15, and 34200 into 9:30:00.
    out->year = static_cast<int16_t>(date / 10000);
    out->month = static_cast<uint8_t>(date / 100 % 100);
    out->day = static_cast<uint8_t>(date % 100);
    out->hour = static_cast<uint8_t>(seconds / 3600);
    out->minute = static_cast<uint8_t>(seconds / 60 % 60);
    out->second = static_cast<uint8_t>(seconds % 60);
    out->open = in.open;
    out->high = in.high;
    out->low = in.low;
    out->close = in.close;
    out->amount = in.amount;
    out->volume = in.volume;
    // The size comes from the destination, so the caller's extra field must hold at least as many
    // bytes.
    std::memcpy(out->extra, in.extra, sizeof out->extra);
}

// The year takes the lowest 16 bits and each later field one byte above it. Equal times give equal
// keys, but the numeric order of keys is not the order of time.
uint64_t MakeDateTimeKey(int year, int month, int day, int hour, int minute, int second) {
    return static_cast<uint64_t>(static_cast<uint16_t>(year)) | static_cast<uint64_t>(month & 0xFF) << 16 |
           static_cast<uint64_t>(day & 0xFF) << 24 | static_cast<uint64_t>(hour & 0xFF) << 32 |
           static_cast<uint64_t>(minute & 0xFF) << 40 | static_cast<uint64_t>(second & 0xFF) << 48;
}

uint64_t BarDateTimeKey(const PackedBar& bar) {
    return MakeDateTimeKey(bar.year, bar.month, bar.day, bar.hour, bar.minute, bar.second);
}

int32_t BarDate(const PackedBar& bar) { return bar.year * 10000 + bar.month * 100 + bar.day; }

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DaysInMonth(int year, int month) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has no days, which also keeps the index within the table.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 1 January 1980 gets number 2. Earlier years add nothing to the sum, so numbers follow the
// calendar only from 1980 on.
int32_t DayNumber(int year, int month, int day) {
    int32_t s = 0;
    for (int y = 1980; y < year; ++y) s += IsLeapYear(y) ? 366 : 365;
    for (int m = 1; m < month && m <= 12; ++m) s += DaysInMonth(year, m);
    return day + s + 1;
}

// 0 is Sunday: 1 January 1980, a Tuesday, has number 2. The second modulus keeps the result in 0
// to 6 even for a negative day number.
int Weekday(int year, int month, int day) { return ((DayNumber(year, month, day) % 7) + 7) % 7; }

// Counts from 1, with both ends of a session included. With sessions 570-690 and 780-900, minute
// 571 gives 2, while 690 and 780 both give 121. A minute in the break gives 120, the length of the
// sessions already closed, and anything up to the first open gives 1.
int TradingMinutesThrough(int m, const TradingSegments& segments) {
    const int16_t* v = segments.v;
    if (m <= v[0]) return 1;
    int closed = 0;
    for (int s = 0; s < 4; ++s) {
        const int open = v[2 * s];
        const int close = v[2 * s + 1];
        if (m >= open && m <= close) return closed + m - open + 1;
        if (m > close) closed += close - open;
    }
    return closed;
}

int TradingMinutesPerDay(const TradingSegments& segments) {
    int total = 0;
    for (int s = 0; s < 4; ++s) total += segments.v[2 * s + 1] - segments.v[2 * s];
    return total;
}

namespace {

bool SegmentsKnown(const TradingSegments& segments) {
    for (int16_t value : segments.v) {
        if (value) return true;
    }
    return false;
}

int MinuteOfDay(const PackedBar& bar) { return bar.hour * 60 + bar.minute; }

bool SameDate(const PackedBar& a, const PackedBar& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int32_t DayNumberOf(const PackedBar& bar) { return DayNumber(bar.year, bar.month, bar.day); }

// Without a known session table a day counts as one session from midnight.
const TradingSegments kWholeDay = {{0, 1440, 1440, 1440, 1440, 1440, 1440, 1440, 0, 0}};

}  // namespace

// Returns 0 for periods not measured in minutes, so a caller that divides by the result must first
// make sure the period is one of the minute cases.
int PeriodMinutes(int period) {
    switch (period) {
        case kPeriodMin5: return 5;
        case kPeriodMin15: return 15;
        case kPeriodMin30: return 30;
        case kPeriodMin60: return 60;
        case kPeriodMin1: return 1;
        default: return 0;
    }
}

bool SameBucket(const PackedBar& a, const PackedBar& b, int period, const TradingSegments& segments) {
    switch (period) {
        case kPeriodMin5:
        case kPeriodMin15:
        case kPeriodMin30:
        case kPeriodMin60: {
            if (!SameDate(a, b)) return false;
            // With an all-zero table every minute would land in bucket 0, merging the whole day
            // into one bar.
            const TradingSegments& table = SegmentsKnown(segments) ? segments : kWholeDay;
            const int k = PeriodMinutes(period);
            // Taking 1 off makes the count start at 0 before the division. With an open at 570 and
            // 5-minute buckets, minutes 570 to 574 give bucket 0 and 575 gives bucket 1.
            return (TradingMinutesThrough(MinuteOfDay(a), table) - 1) / k ==
                   (TradingMinutesThrough(MinuteOfDay(b), table) - 1) / k;
        }
        case kPeriodDay: return SameDate(a, b);
        // Sundays have day numbers divisible by 7, so a week runs from Sunday to Saturday: 5
        // January 1980 is number 6 in week 0, and the next day is number 7 in week 1.
        case kPeriodWeek: return DayNumberOf(a) / 7 == DayNumberOf(b) / 7;
        case kPeriodMonth: return a.year == b.year && a.month == b.month;
        case kPeriodMin1: return SameDate(a, b) && a.hour == b.hour && a.minute == b.minute;
        case kPeriodQuarter: return a.year == b.year && (a.month - 1) / 3 == (b.month - 1) / 3;
        case kPeriodYear: return a.year == b.year;
        default: return false;
    }
}

// Positive when a is later than b. For minute periods the unit depends on the dates: days when
// they differ, buckets within one date. Those buckets are cut from midnight by the clock, without
// the session table that SameBucket uses.
int32_t BucketDistance(const PackedBar& a, const PackedBar& b, int period) {
    switch (period) {
        case kPeriodMin5:
        case kPeriodMin15:
        case kPeriodMin30:
        case kPeriodMin60: {
            if (!SameDate(a, b)) return DayNumberOf(a) - DayNumberOf(b);
            const int k = PeriodMinutes(period);
            return MinuteOfDay(a) / k - MinuteOfDay(b) / k;
        }
        case kPeriodDay: return DayNumberOf(a) - DayNumberOf(b);
        case kPeriodWeek: return DayNumberOf(a) / 7 - DayNumberOf(b) / 7;
        // A year weighs 100, more than the largest month difference of 11, so the sign follows the
        // calendar: January 2024 against December 2023 gives 100 - 11 = 89.
        case kPeriodMonth: return 100 * (a.year - b.year) + (a.month - b.month);
        case kPeriodMin1:
            if (!SameDate(a, b)) return DayNumberOf(a) - DayNumberOf(b);
            return MinuteOfDay(a) - MinuteOfDay(b);
        case kPeriodQuarter: return 4 * (a.year - b.year) + (a.month - 1) / 3 - (b.month - 1) / 3;
        case kPeriodYear: return a.year - b.year;
        default: return 0;
    }
}

// Contexts of 1 to 30 minutes only rule out finer targets, so their own period passes too. From 60
// minutes up the accepted targets are listed, and the context's own period is refused.
bool IsCoarserPeriod(int context, int target) {
    switch (context) {
        case kPeriodMin5: return target != kPeriodMin1;
        case kPeriodMin15: return target != kPeriodMin5 && target != kPeriodMin1;
        case kPeriodMin30: return target != kPeriodMin5 && target != kPeriodMin15 && target != kPeriodMin1;
        case kPeriodMin60:
            return target == kPeriodDay || target == kPeriodWeek || target == kPeriodMonth ||
                   target == kPeriodQuarter || target == kPeriodYear;
        case kPeriodDay:
            return target == kPeriodWeek || target == kPeriodMonth || target == kPeriodQuarter || target == kPeriodYear;
        case kPeriodWeek: return target == kPeriodMonth || target == kPeriodQuarter || target == kPeriodYear;
        case kPeriodMonth: return target == kPeriodQuarter || target == kPeriodYear;
        case kPeriodMin1: return true;
        case kPeriodQuarter: return target == kPeriodYear;
        case 12: return target == kPeriodMin5 || target == kPeriodMin1;
        default: return false;
    }
}

// Codes 0 to 6 move up by one, leaving 0 for the one-minute period; other codes pass unchanged.
int PeriodNumber(int period) {
    if (period >= 0 && period <= 6) return period + 1;
    if (period == kPeriodMin1) return 0;
    return period;
}

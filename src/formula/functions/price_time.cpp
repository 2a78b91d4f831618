// Price and volume words, the quote-snapshot words, and the date and time
// functions.
//
// Price words copy one field of every bar. After a security reference they
// read the referenced security's bars, aligned onto the current bars by the
// runtime, into the last k bars (k bars answered); bars before stay empty.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Byte offsets of the fields of a packed bar.
constexpr size_t kOpenField = offsetof(PackedBar, open);
constexpr size_t kHighField = offsetof(PackedBar, high);
constexpr size_t kLowField = offsetof(PackedBar, low);
constexpr size_t kCloseField = offsetof(PackedBar, close);
constexpr size_t kAmountField = offsetof(PackedBar, amount);
constexpr size_t kVolumeField = offsetof(PackedBar, volume);
// The same four bytes are read in two ways: as one float by PriceField, or as two 16-bit counts by
// IssueCount.
constexpr size_t kExtraField = offsetof(PackedBar, extra);

// Float copies the four bytes as they are; Advance reads the first two bytes of the field as an
// unsigned count, Decline the two after them.
enum class ExtraFieldKind { Float, Advance, Decline };

// Fills out[first] to out[end - 1] from the bars of the same index and leaves the rest of out
// alone. The field is a byte offset, so the loops step by sizeof(PackedBar) and go through memcpy,
// which needs neither alignment nor a matching type at that address.
void CopyField(const PackedBar* bars, int first, int end, size_t field, ExtraFieldKind kind, float* out) {
    const auto* base = reinterpret_cast<const unsigned char*>(bars) + field;
    if (kind == ExtraFieldKind::Float) {
        for (int i = first; i < end; ++i) std::memcpy(&out[i], base + static_cast<size_t>(i) * sizeof(PackedBar), 4);
        return;
    }
    const size_t half = kind == ExtraFieldKind::Decline ? 2 : 0;
    for (int i = first; i < end; ++i) {
        uint16_t count;
        std::memcpy(&count, base + static_cast<size_t>(i) * sizeof(PackedBar) + half, sizeof count);
        out[i] = count;
    }
}

// The field of the current bars, or of the referenced security's aligned
// bars in cross mode (into the last k bars, k bars answered). Every bar of
// the result is written. False when cross mode got no bars.
bool ReadBarField(CCalcContext& ctx, size_t field, ExtraFieldKind kind, float* out) {
    // On the current bars a float field is copied from TailFrom() on, as the earlier bars hold
    // their values already; the 16-bit counts are rewritten from bar 0.
    const int n = ctx.barCount;
    if (!ctx.crossMode && ctx.bars) {
        if (kind == ExtraFieldKind::Float) ctx.CopyBarField(field, out, ctx.TailFrom());
        else CopyField(ctx.bars, 0, n, field, kind, out);
        return true;
    }
    // Must come before the request: it gives a value-free result to the bars the answer does not
    // reach, and to all of them when there is no answer.
    FillNoValue(out, static_cast<size_t>(n));
    // Missing current bars are not a failure: the result stays without value and the callers do
    // not raise stopFlag.
    if (!ctx.crossMode) return true;
    std::vector<PackedBar> aligned(static_cast<size_t>(n));
    const int k = ctx.RequestBars(ctx.periodType, aligned.data(), n);
    if (k <= 0) return false;
    // Answered bars sit at the end of the buffer, at the indexes they take in the result: with n =
    // 10 and k = 3, bars 7 to 9 are copied and 0 to 6 stay empty. A k of n or more copies from bar
    // 0.
    CopyField(aligned.data(), k < n ? n - k : 0, n, field, kind, out);
    return true;
}

template <size_t kField>
int PriceField(CCalcContext& ctx, float* out, CalcArgs&) {
    // The return value is dropped on purpose of the flow here: without referenced bars the word is
    // empty on every bar and the formula goes on, unlike IssueCount, Amount and Volume, which
    // raise stopFlag.
    ReadBarField(ctx, kField, ExtraFieldKind::Float, out);
    return 0;
}

template <ExtraFieldKind kKind>
int IssueCount(CCalcContext& ctx, float* out, CalcArgs&) {
    if (!ReadBarField(ctx, kExtraField, kKind, out)) ctx.stopFlag = 1;
    return 0;
}

// Only values are scaled: a bar without value stays without value.
void DivideValid(float* out, int n, float divisor) {
    for (int i = 0; i < n; ++i) {
        if (IsValidValue(out[i])) out[i] /= divisor;
    }
}

int Amount(CCalcContext& ctx, float* out, CalcArgs&) {
    if (!ReadBarField(ctx, kAmountField, ExtraFieldKind::Float, out)) {
        ctx.stopFlag = 1;
        return 0;
    }
    const int16_t market = ctx.setcode;
    // Scaling starts where the copy of the current bars started. The earlier bars were scaled when
    // they were first computed, and dividing them again would scale them twice.
    const int from = ctx.TailFrom();
    if (market == 12 || market == 27 || market == 62 || market == 70)
        DivideValid(out + from, ctx.barCount - from, 0.000001f);
    return 0;
}

// Reads the raw volume, then divides it by VolUnit(). As in Amount, only bars from TailFrom() on
// are divided, so that values kept from before are not divided a second time.
int Volume(CCalcContext& ctx, float* out, CalcArgs&) {
    if (!ReadBarField(ctx, kVolumeField, ExtraFieldKind::Float, out)) {
        ctx.stopFlag = 1;
        return 0;
    }
    const int from = ctx.TailFrom();
    DivideValid(out + from, ctx.barCount - from, ctx.VolUnit());
    return 0;
}

int OpenInterest(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t info[kSecurityInfoRecordSize] = {};
    // The record bytes are looked at only after an answer. Either byte being nonzero is enough to
    // read the amount field; no answer, or both bytes zero, gives 0 on every bar rather than no
    // value.
    const bool carries = ctx.RequestRecord(kCalcDataSecurityInfo, info, 1) > 0 && (info[40] || info[48]);
    if (carries) {
        ReadBarField(ctx, kAmountField, ExtraFieldKind::Float, out);
    } else {
        FillRange(out, 0, ctx.barCount, 0);
    }
    return 0;
}

// The three-level quote snapshot; failure stops the formula.
bool QuoteSnapshot(CCalcContext& ctx, uint8_t (&quote)[kQuote3RecordSize]) {
    std::memset(quote, 0, sizeof quote);
    const bool answered = ctx.RequestRecord(kCalcDataQuote3, quote, 1) > 0;
    // Written on both outcomes: an answer sets the flag to 0, no answer sets it to 1. Callers
    // return at once on false and leave their result unwritten.
    ctx.stopFlag = answered ? 0 : 1;
    return answered;
}

// Spreads one unsigned 32-bit number, found kOffset bytes into the snapshot, over all bars.
// Conversion to float is exact up to 16,777,216; larger volumes may be rounded.
template <size_t kOffset>
int SnapshotVolume(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t quote[kQuote3RecordSize];
    if (!QuoteSnapshot(ctx, quote)) return 0;
    uint32_t volume;
    std::memcpy(&volume, quote + kOffset, sizeof volume);
    FillRange(out, 0, ctx.barCount, static_cast<float>(volume));
    return 0;
}

int IsBuyOrder(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t quote[kQuote3RecordSize];
    if (!QuoteSnapshot(ctx, quote)) return 0;
    FillRange(out, 0, ctx.barCount, quote[46] == 0 ? 1.0f : 0.0f);
    return 0;
}

int SetCode(CCalcContext& ctx, float* out, CalcArgs&) {
    FillRange(out, 0, ctx.barCount, ctx.setcode);
    return 0;
}

int Period(CCalcContext& ctx, float* out, CalcArgs&) {
    FillRange(out, 0, ctx.barCount, static_cast<float>(PeriodNumber(ctx.periodType)));
    return 0;
}

// Calls value on each of the current bars, also in cross mode, since it never asks for the
// referenced security's bars. It rewrites the whole result from bar 0 and does not use TailFrom().
template <typename F>
int PerBarOf(CCalcContext& ctx, float* out, F value) {
    if (!ctx.bars) {
        FillNoValue(out, static_cast<size_t>(ctx.barCount));
        return 0;
    }
    for (int i = 0; i < ctx.barCount; ++i) out[i] = value(ctx.bars[i]);
    return 0;
}

int Year(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.year); });
}
int Month(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.month); });
}
int Day(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.day); });
}
int Hour(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.hour); });
}
int Minute(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.minute); });
}
int Date(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) {
        // Years below 1900 are raised to 1900 so that the subtraction cannot turn the date
        // negative. 2024-03-15 becomes 20240315 - 19000000 = 1240315.
        const int year = b.year < 1900 ? 1900 : b.year;
        return static_cast<float>(year * 10000 + b.month * 100 + b.day - 19000000);
    });
}
int Time(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(b.hour * 100 + b.minute); });
}
// Packs the clock as hours, minutes and seconds in decimal pairs: 14:35:07 gives 143507, where
// Time gives 1435.
int Time2(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out,
                    [](const PackedBar& b) { return static_cast<float>(b.hour * 10000 + b.minute * 100 + b.second); });
}
int WeekdayOf(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) { return static_cast<float>(Weekday(b.year, b.month, b.day)); });
}
int WeekOfYear(CCalcContext& ctx, float* out, CalcArgs&) {
    return PerBarOf(ctx, out, [](const PackedBar& b) {
        // The week is the difference of two whole-week counts, each cut by integer division, plus
        // one when January 2 has remainder 1. With j = 15, a day number of 22 gives 22 / 7 - 15 /
        // 7 + 1 = 2.
        const int32_t j = DayNumber(b.year, 1, 2);
        const int monday = j % 7 == 1 ? 1 : 0;
        return static_cast<float>(DayNumber(b.year, b.month, b.day) / 7 - j / 7 + monday);
    });
}

int DaysInYear(int year) { return DaysInMonth(year, 2) == 29 ? 366 : 365; }

// Truncation of x + 0.503, the rounding these conversions use.
int64_t RoundedTime(float x) { return static_cast<int64_t>(std::trunc(static_cast<double>(x) + 0.503)); }

// Turns a date in Date's form into days since 1990-12-19, which is day 0; DayToDate is the way
// back. 910201 gives 13 + 31 + 1 - 1 = 44. Dates outside 901219 to 1341231, and days the month
// does not have, give no value.
float DateToDay(float x) {
    // The size test precedes the rounding because converting a float too large for int64_t is
    // undefined.
    if (!IsValidValue(x) || std::fabs(x) > 1e9f) return kNoValue;
    const int64_t d = RoundedTime(x);
    if (d < 901219 || d > 1341231) return kNoValue;
    const int64_t c = d + 19000000;
    const int md = static_cast<int>(c % 10000);
    // Keeps the month within 1 to 12 before DaysInMonth is asked; a day such as 0 or 99 still
    // passes here and is refused below.
    if (md < 100 || md > 1299) return kNoValue;
    const int year = static_cast<int>(c / 10000);
    const int month = md / 100;
    const int day = md % 100;
    if (day == 0 || day > DaysInMonth(year, month)) return kNoValue;
    // The lower bound leaves only December 19 to 31 for 1990, so these days are 0 to 12 and
    // 1991-01-01 is day 13, the start value of h.
    if (year == 1990) return static_cast<float>(day - 19);
    int64_t h = 13;
    for (int y = 1991; y < year; ++y) h += DaysInYear(y);
    for (int m = 1; m < month; ++m) h += DaysInMonth(year, m);
    return static_cast<float>(h + day - 1);
}

// Accepts days 0 to 100000, more than DateToDay can return: its last date, 1341231, is day 16083.
// Day 44 becomes 31 days after 1991-01-01, January takes 31, and the result is 910201.
float DayToDate(float x) {
    if (!IsValidValue(x) || x <= -kCalcEpsilon || x >= 100000.00001f) return kNoValue;
    int64_t m = RoundedTime(x);
    if (m <= 12) return static_cast<float>(m + 901219);
    // From here m counts days from zero within the year, then within the month, hence the + 1 in
    // the result.
    m -= 13;
    int year = 1991;
    while (m >= DaysInYear(year)) m -= DaysInYear(year++);
    int month = 1;
    while (m >= DaysInMonth(year, month)) m -= DaysInMonth(year, month++);
    return static_cast<float>((year - 1900) * 10000 + month * 100 + m + 1);
}

// Splits a time in Time2's form: 93015 gives 9 * 3600 + 30 * 60 + 15 = 34215. Minutes or seconds
// above 59 give no value instead of carrying over.
float TimeToSeconds(float x) {
    if (!IsValidValue(x) || std::fabs(x) > 1e9f) return kNoValue;
    const int64_t t = RoundedTime(x);
    const int64_t minutes = t / 100 % 100;
    const int64_t seconds = t % 100;
    if (t < 0 || t > 239999 || minutes > 59 || seconds > 59) return kNoValue;
    return static_cast<float>(t / 10000 * 3600 + minutes * 60 + seconds);
}

// Inverse of TimeToSeconds for 0 to 86399: 34215 gives 90000 + 3000 + 15 = 93015. 86400 has no
// value; it does not wrap to midnight.
float SecondsToTime(float x) {
    if (!IsValidValue(x) || std::fabs(x) > 1e9f) return kNoValue;
    const int64_t s = RoundedTime(x);
    if (s < 0 || s > 86399) return kNoValue;
    return static_cast<float>(s / 3600 * 10000 + s % 3600 / 60 * 100 + s % 60);
}

template <float (*kConvert)(float)>
int Convert(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    for (int i = 0; i < ctx.barCount; ++i) out[i] = kConvert(x[i]);
    return 0;
}

// The trading sessions from the security-information record; false when
// the host does not answer.
bool SecurityInfo(CCalcContext& ctx, TradingSegments* segments, int16_t* delay) {
    // On failure neither output is written, and the callers pass uninitialised variables, so the
    // result must be tested before segments or delay is read.
    uint8_t info[kSecurityInfoRecordSize] = {};
    if (ctx.RequestRecord(kCalcDataSecurityInfo, info, 1) <= 0) return false;
    std::memcpy(segments->v, info + kSecurityInfoSessions, sizeof segments->v);
    std::memcpy(delay, info + kSecurityInfoDelay, sizeof *delay);
    return true;
}

// Without an answer the result is left as it was handed in, which is why the binding does not
// claim to write every bar.
int TotalMinutes(CCalcContext& ctx, float* out, CalcArgs&) {
    TradingSegments segments;
    int16_t delay;
    if (SecurityInfo(ctx, &segments, &delay)) {
        FillRange(out, 0, ctx.barCount, static_cast<float>(TradingMinutesPerDay(segments)));
    }
    return 0;
}

int FromOpen(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t status[kMarketStatusRecordSize] = {};
    TradingSegments segments;
    int16_t delay;
    if (ctx.RequestRecord(kCalcDataMarketStatus, status, 1) <= 0) return 0;
    if (!SecurityInfo(ctx, &segments, &delay)) return 0;
    // The full day's minutes are the answer unless both status bytes tested next are zero; only
    // then is the clock in the record used.
    int answer = TradingMinutesPerDay(segments);
    if (status[0] == 0 && status[111] == 0) {
        int64_t t;
        std::memcpy(&t, status + 84, sizeof t);
        // Hours and minutes become minutes of the day and seconds are dropped: 93500 gives 540 +
        // 35 = 575.
        int64_t m = t / 10000 * 60 + t % 10000 / 100;
        if (ctx.setcode > 1) {
            // The delay comes off before the midnight test, so a time just after midnight still
            // lands on the evening before: with v[8] = 1260, v[9] = 1590 and a delay of 10, 00:05
            // becomes -5 and then 1435.
            m -= delay;
            if (segments.v[9] > 1440 && m < segments.v[8]) m += 1440;
        }
        answer = TradingMinutesThrough(static_cast<int>(m), segments);
    }
    FillRange(out, 0, ctx.barCount, static_cast<float>(answer));
    return 0;
}

// Functions that can return before writing, such as SnapshotVolume, FromOpen and TotalMinutes when
// a request goes unanswered, are bound without this flag.
constexpr uint32_t kEveryBar = kCalcWritesEveryBar;
// Price words read nothing but the bars (outside cross mode, where the
// interpreter shares no rows).
constexpr uint32_t kBarsOnly = kCalcWritesEveryBar | kCalcReadsArgumentsOnly;

// Machine-dependent words are left without value (CalcNoValue): a formula
// computes the same on every machine and day.
const CalcFunctionBinding kPriceTimeBindings[] = {
    {1001, PriceField<kOpenField>, kBarsOnly | kCalcCausal},
    {1002, PriceField<kHighField>, kBarsOnly | kCalcCausal},
    {1003, PriceField<kLowField>, kBarsOnly | kCalcCausal},
    {1004, PriceField<kCloseField>, kBarsOnly | kCalcCausal},
    {1005, Volume, kEveryBar | kCalcCausal},
    {1006, IssueCount<ExtraFieldKind::Advance>, kEveryBar},
    {1007, IssueCount<ExtraFieldKind::Decline>, kEveryBar},
    {1008, Amount, kEveryBar | kCalcCausal},
    {1009, PriceField<kExtraField>, kEveryBar},
    {1010, OpenInterest},
    {1011, PriceField<kExtraField>, kEveryBar},
    {1012, PriceField<kExtraField>, kEveryBar},
    {1229, SnapshotVolume<34>},
    {1234, SnapshotVolume<38>},
    {1238, IsBuyOrder},
    {1219, SetCode, kEveryBar},
    {1013, Period, kEveryBar},
    {1014, Date, kEveryBar},
    {1015, Time, kEveryBar},
    {1016, Time2, kEveryBar},
    {1017, Year, kEveryBar},
    {1018, Month, kEveryBar},
    {1019, WeekOfYear, kEveryBar},
    {1020, WeekdayOf, kEveryBar},
    {1021, CalcNoValue},
    {1029, Day, kEveryBar},
    {1030, Hour, kEveryBar},
    {1031, Minute, kEveryBar},
    {1032, FromOpen},
    {1045, TotalMinutes},
    {1046, Convert<DateToDay>, kEveryBar},
    {1047, Convert<DayToDate>, kEveryBar},
    {1048, Convert<TimeToSeconds>, kEveryBar},
    {1049, Convert<SecondsToTime>, kEveryBar},
    {1050, CalcNoValue},
    {1051, CalcNoValue},
    {1052, CalcNoValue},
};

}  // namespace

const CalcFunctionFamily g_priceTimeFunctions = {kPriceTimeBindings, std::size(kPriceTimeBindings)};

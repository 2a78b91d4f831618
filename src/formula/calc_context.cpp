// Set-up of a calculation context and the services it offers library
// functions: scratch buffers, data requests, trading sessions, period
// conversion and alignment of other series onto the context's bars.
#include "formula/calc_context.h"

#include "formula/calc_engine.h"
#include "formula/calc_series.h"
#include "formula/vol_unit.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

CCalcContext::CCalcContext() { variableRows.reserve(64); }

CCalcContext::~CCalcContext() = default;

// Starts a new run: everything left from the previous one is reset before the new bars are taken.
// The bars and records are kept as pointers, not copied, so they must stay alive and in place
// while the context uses them.
void CCalcContext::SetData(const char* securityCode, int16_t market, int32_t period, const PackedBar* data,
                           int32_t count, int32_t flag, const void* records) {
    currentRow = 0;
    listIndex = 0;
    stopFlag = 0;
    crossMode = 0;
    crossCode[0] = 0;
    formulaRecord = nullptr;
    variableRows.clear();
    pool.ReleaseAll();
    rowCount = 0;
    for (float*& line : builtinOutputs) line = nullptr;
    tradingSegments = {};
    segmentsAsked_ = false;
    // Only the states are zeroed. The pulled columns and their version numbers stay, so that
    // SetBarsVersion can bring them back without another pull.
    for (uint8_t& state : fieldState_) state = 0;
    barsVersion_ = 0;
    extraData.clear();
    extraCount = 0;

    std::memset(code, 0, sizeof code);
    // strncpy writes no terminator for a code of kCodeSize - 1 characters or more; the memset
    // above supplies it.
    if (securityCode) std::strncpy(code, securityCode, kCodeSize - 1);
    setcode = market;
    periodType = period;
    bars = data;
    recordData = records;
    barCount = count;
    requestFlag = flag;
}

// A buffer holds kSeriesPerBuffer series of barCount floats, one after the other, then a trailer.
// With fillSeries at 0 or below the contents are whatever the last user left; otherwise that many
// series and the trailer are set to no value. Null without bars or memory.
float* CCalcContext::TakeBuffer(int fillSeries) {
    if (barCount <= 0) return nullptr;
    float* buffer = pool.Take(CalcBufferFloats(barCount));
    if (!buffer) return nullptr;
    if (fillSeries <= 0) return buffer;
    if (fillSeries > kSeriesPerBuffer) fillSeries = kSeriesPerBuffer;
    FillNoValue(buffer, static_cast<size_t>(barCount) * fillSeries);
    FillNoValue(buffer + static_cast<size_t>(barCount) * kSeriesPerBuffer, 2);
    return buffer;
}

// One vector serves all calls and only grows, so a second call hands out the same memory or moves
// it: finish with one result before asking for the next. The contents are not cleared.
double* CCalcContext::ScratchDoubles(size_t count) {
    try {
        if (scratchDoubles_.size() < count) scratchDoubles_.resize(count);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return scratchDoubles_.data();
}

// Returns 0 when no callback is set or the host answers nothing. With a null buffer the answer is
// passed on uncapped, which lets RequestNDayBars ask for a total with count -1.
int32_t CCalcContext::RequestData(const char* requestCode, int16_t market, int16_t kind, void* buffer, int16_t count,
                                  uint64_t from, uint64_t to, int64_t last) {
    CalcDataCallback callback = CalcEngine::Instance().DataCallback();
    if (!callback) return 0;
    const int32_t answered =
        callback(requestCode, market, kind, buffer, count, from, to, static_cast<uint32_t>(requestFlag), last);
    if (answered <= 0) return 0;
    // A host that claims more than it was asked for is not believed.
    if (buffer && count >= 0 && answered > count) return count;
    return answered;
}

// SH600000 gives market 1 and 600000, SZ000001 gives market 0 and 000001, and 47_ABC gives market
// 47 and ABC. Any other text is copied whole with market -1.
void CCalcContext::ParseCrossCode(char* out, int size, int16_t* market) const {
    const char* text = crossCode;
    *market = -1;
    if (size <= 0) return;
    if (text[0] == 'S' && (text[1] == 'H' || text[1] == 'Z')) {
        *market = text[1] == 'H' ? 1 : 0;
        text += 2;
    } else if (const char* underscore = std::strchr(text, '_'); underscore && underscore != text) {
        bool digits = true;
        // A prefix with a non-digit in it is part of the code: AB_1 stays whole and its market
        // stays -1.
        for (const char* p = text; p < underscore; ++p) digits &= *p >= '0' && *p <= '9';
        if (digits) {
            *market = static_cast<int16_t>(std::atoi(text));
            text = underscore + 1;
        }
    }
    std::strncpy(out, text, static_cast<size_t>(size) - 1);
    out[size - 1] = 0;
}

// Here last comes before from and to, while RequestData takes it after them. The integer types
// convert silently, so arguments in the wrong order would still compile.
int32_t CCalcContext::RequestRecord(int16_t kind, void* buffer, int16_t count, int64_t last, uint64_t from,
                                    uint64_t to) {
    if (!crossMode) return RequestData(code, setcode, kind, buffer, count, from, to, last);
    char target[kCrossCodeSize];
    int16_t market = -1;
    ParseCrossCode(target, sizeof target, &market);
    return RequestData(target, market, kind, buffer, count, from, to, last);
}

namespace {

constexpr int kMaxRequestCount = 32767;

// Requests carry a 16-bit count. Without the cap 40000 bars would turn into -25536; with it 32767
// are asked for.
int16_t RequestCount(int count) { return static_cast<int16_t>(count < kMaxRequestCount ? count : kMaxRequestCount); }

// Indexes 0 to 7 run from 5 minutes to month and include 1 minute. N-minute and n-day are left out
// because BucketDistance gives 0 for them; bars of those periods are matched from the newest
// backwards instead.
bool HasBuckets(int period) {
    return (period >= kPeriodMin5 && period <= kPeriodMin1) || period == kPeriodQuarter || period == kPeriodYear;
}

}  // namespace

// An explicit code wins over cross mode, and cross mode over the context's own security. Bars for
// an explicit code arrive as the host sends them, except n-day bars in an n-day context; in cross
// mode they are laid onto the context's bars.
int CCalcContext::RequestBars(int period, PackedBar* buffer, int count, const char* requestCode,
                              int16_t requestSetcode) {
    if (!buffer || count <= 0) return 0;
    int answered = 0;
    if (requestCode) {
        // The sign bit marks a market that was not given: -1 falls back to the context's own.
        const int16_t market = (requestSetcode & 0x8000) ? setcode : requestSetcode;
        if (period == kPeriodNDay && periodType == kPeriodNDay) {
            answered = RequestNDayBars(buffer, count, requestCode, market);
        } else {
            answered = RequestData(requestCode, market, static_cast<int16_t>(period), buffer, RequestCount(count),
                                   fromTime, toTime, -1);
        }
    } else if (crossMode) {
        char target[kCrossCodeSize];
        int16_t market = -1;
        ParseCrossCode(target, sizeof target, &market);
        if (period == kPeriodNDay && periodType == kPeriodNDay) {
            answered = RequestNDayBars(buffer, count, target, market);
        } else if (barCount > 0 && count >= barCount) {
            // Fetched aside because AlignBars reads and writes at different positions. It writes
            // barCount bars, hence the check that the caller's buffer holds that many.
            std::vector<PackedBar> other(static_cast<size_t>(barCount));
            answered = RequestData(target, market, static_cast<int16_t>(period), other.data(), RequestCount(barCount),
                                   fromTime, toTime, -1);
            if (answered > 0 && !AlignBars(other.data(), answered, period, buffer)) answered = 0;
        }
    } else {
        answered =
            RequestData(code, setcode, static_cast<int16_t>(period), buffer, RequestCount(count), fromTime, toTime, -1);
    }
    // A context set up without bars takes its length from the first answer, which sizes later
    // buffers.
    if (answered > 0 && barCount <= 0) barCount = answered;
    return answered;
}

// Gives each context bar the latest other bar whose bucket is not after its own. Both lists must
// be in ascending order and out must hold barCount bars. False when no other bar is early enough.
bool CCalcContext::AlignBars(const PackedBar* other, int count, int period, PackedBar* out) const {
    if (!bars || count <= 0) return false;
    const int n = barCount;
    if (!HasBuckets(period)) {
        // The newest bars are paired and the oldest one is repeated in front: 3 bars onto 5 give
        // 0, 0, 0, 1, 2.
        for (int i = 0; i < n; ++i) out[i] = other[std::max(count - n + i, 0)];
        return true;
    }
    int j = -1;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        while (j + 1 < count && BucketDistance(other[j + 1], bars[i], period) <= 0) ++j;
        if (j < 0) continue;
        out[i] = other[j];
        if (first < 0) first = i;
    }
    if (first < 0) return false;
    // Context bars older than the first match get that match, so no element of out is left
    // unwritten.
    for (int i = 0; i < first; ++i) out[i] = out[first];
    return true;
}

// Builds n-day bars of another security from its daily bars, cut at the dates of the context's
// bars, because the two securities may have traded on different days. On success the buffer holds
// exactly barCount bars.
int CCalcContext::RequestNDayBars(PackedBar* buffer, int count, const char* requestCode, int16_t market) {
    if (!bars || barCount <= 0 || count < barCount) return 0;
    auto fetchDays = [this](const char* c, int16_t m, std::vector<PackedBar>& days) {
        // The first call, with no buffer, only asks how many days there are; the second fetches
        // them, at most 32767.
        const int32_t total = RequestData(c, m, kPeriodDay, nullptr, -1, fromTime, toTime, -1);
        if (total <= 0) return 0;
        days.resize(static_cast<size_t>(std::min(total, kMaxRequestCount)));
        return static_cast<int>(RequestData(c, m, kPeriodDay, days.data(), RequestCount(total), fromTime, toTime, -1));
    };
    std::vector<PackedBar> own;
    std::vector<PackedBar> target;
    const int ownCount = fetchDays(code, setcode, own);
    const int targetCount = fetchDays(requestCode, market, target);
    if (ownCount <= 0 || targetCount <= 0) return 0;
    // Each n-day bar of the context spans the days after the previous one
    // up to its own date; the target's days in that span make its bar.
    int t = 0;
    // Below any real date, so the first context bar gathers all target days up to its own date.
    int32_t previous = 0;
    bool any = false;
    for (int i = 0; i < barCount; ++i) {
        const int32_t date = BarDate(bars[i]);
        while (t < targetCount && BarDate(target[t]) <= previous) ++t;
        PackedBar bar{};
        const PackedBar* last = nullptr;
        // Summed in double, since a float keeps only about seven digits and would lose small days
        // against a large total.
        double amount = 0;
        double volume = 0;
        for (; t < targetCount && BarDate(target[t]) <= date; ++t) {
            const PackedBar& day = target[t];
            if (!last) {
                bar = day;
            } else {
                bar.high = std::max<float>(bar.high, day.high);
                bar.low = std::min<float>(bar.low, day.low);
            }
            last = &day;
            amount += day.amount;
            volume += day.volume;
        }
        if (last) {
            // The bar carries the date of the last day the target traded, which can be earlier
            // than the context bar's. The open is still that of the first day, copied when the
            // span began.
            std::memcpy(&bar, last, 7);  // date and time
            bar.close = last->close;
            std::memcpy(bar.extra, last->extra, sizeof bar.extra);
            bar.amount = static_cast<float>(amount);
            bar.volume = static_cast<float>(volume);
            buffer[i] = bar;
            any = true;
        } else if (i > 0) {
            buffer[i] = buffer[i - 1];
        } else {
            // The target has no days yet, so the context's own prices stand in, with nothing
            // traded.
            buffer[i] = bars[i];
            buffer[i].volume = 0;
            buffer[i].amount = 0;
        }
        previous = date;
    }
    return any ? barCount : 0;
}

const TradingSegments& CCalcContext::Segments() {
    if (!segmentsAsked_) {
        // Set before the request, so a failed one is not repeated for every caller; the table then
        // stays all zero, meaning not known, until the next SetData.
        segmentsAsked_ = true;
        uint8_t record[kSecurityInfoRecordSize] = {};
        if (RequestData(code, setcode, kCalcDataSecurityInfo, record, 1, 0, 0, -1) > 0) {
            std::memcpy(tradingSegments.v, record + kSecurityInfoSessions, sizeof tradingSegments.v);
        }
    }
    return tradingSegments;
}

// Works in place: each run of bars in one target bucket is overwritten with its aggregate. A
// target that is not coarser than the context's period yields no value throughout.
void CCalcContext::ConvertToPeriod(float* series, int targetPeriod, Aggregation aggregation) {
    const int n = barCount;
    if (!bars || n <= 0) return;
    if (!IsCoarserPeriod(periodType, targetPeriod)) {
        FillNoValue(series, static_cast<size_t>(n));
        return;
    }
    static const TradingSegments kNone = {};
    const bool minutes = targetPeriod >= kPeriodMin5 && targetPeriod <= kPeriodMin60;
    const TradingSegments& segments = minutes ? Segments() : kNone;
    int start = 0;
    // Runs one step past the last bar so that the final bucket is closed too.
    for (int i = 1; i <= n; ++i) {
        if (i < n && SameBucket(bars[i - 1], bars[i], targetPeriod, segments)) continue;
        switch (aggregation) {
            case Aggregation::Last: FillRange(series, start, i, series[i - 1]); break;
            case Aggregation::First: FillRange(series, start, i, series[start]); break;
            case Aggregation::High:
            case Aggregation::Low: {
                bool found = false;
                float best = kNoValue;
                for (int k = start; k < i; ++k) {
                    const float v = series[k];
                    if (!IsValidValue(v)) continue;
                    if (!found || (aggregation == Aggregation::High ? v > best : v < best)) best = v;
                    found = true;
                }
                FillRange(series, start, i, best);
                break;
            }
            case Aggregation::RunningSum: {
                // For 3, no value, 5 the bucket becomes 3, 3, 8. Elements before the first valid
                // one stay without a value.
                double sum = 0;
                bool found = false;
                for (int k = start; k < i; ++k) {
                    if (IsValidValue(series[k])) {
                        sum += series[k];
                        found = true;
                    }
                    series[k] = found ? static_cast<float>(sum) : kNoValue;
                }
                break;
            }
        }
        start = i;
    }
}

// Slot 0 is the open and the other float fields follow in the order of PackedBar. State 2 means
// the column matches the current bars; the length is compared as well. Null when memory runs out.
float* CCalcContext::KeptField(int slot) {
    const int n = barCount;
    FieldColumn& column = fieldCache_[slot];
    if (fieldState_[slot] == 2 && column.bars == n) return column.floats.get();
    const size_t floats = CalcBufferFloats(n);
    if (column.capacity < floats) {
        // Only series 0 and the trailer are ever written: the rest of the
        // block takes no memory.
        column.floats.reset(new (std::nothrow) float[floats]);
        column.capacity = column.floats ? floats : 0;
        // The new block has none of the old values, so a length of 0 forces a full pull below.
        column.bars = 0;
        fieldState_[slot] = 0;
        if (!column.floats) return nullptr;
    }
    float* out = column.floats.get();
    // Bars the owner reported unchanged since the column was pulled keep
    // their values.
    const int same = barsChangesKnown_ ? std::min({fieldSameBars_[slot], column.bars, n}) : 0;
    // Packed bars are 35 bytes apart and their floats lie unaligned, hence memcpy. The close, slot
    // 3, sits at 7 + 12 = 19, so that of bar 2 is at byte 70 + 19 = 89.
    const auto* base = reinterpret_cast<const unsigned char*>(bars) + offsetof(PackedBar, open) + slot * sizeof(float);
    for (int i = same; i < n; ++i) std::memcpy(&out[i], base + static_cast<size_t>(i) * sizeof(PackedBar), 4);
    SetTrailer(out, n, kDrawKindLine, 1);
    column.bars = n;
    fieldSameBars_[slot] = n;
    fieldState_[slot] = 2;
    fieldVersion_[slot] = barsVersion_;
    return out;
}

// Writes elements from `from` to the last bar and leaves the earlier ones as they are.
void CCalcContext::CopyBarField(size_t offset, float* out, int from) {
    const int n = barCount;
    from = std::clamp(from, 0, n);
    // An offset before the open wraps to a huge number and fails the range check below, so date
    // fields are read straight from the bars.
    const size_t slot = (offset - offsetof(PackedBar, open)) / sizeof(float);
    // A column is worth keeping when one is already in use or the bars carry a version by which a
    // later run can recognise it. If its memory cannot be had, the direct copy below does the
    // work.
    if (slot < kBarFields && (fieldState_[slot] != 0 || barsVersion_ != 0)) {
        if (const float* column = KeptField(static_cast<int>(slot))) {
            std::memcpy(out + from, column + from, sizeof(float) * static_cast<size_t>(n - from));
            return;
        }
    }
    const auto* base = reinterpret_cast<const unsigned char*>(bars) + offset;
    for (int i = from; i < n; ++i) std::memcpy(&out[i], base + static_cast<size_t>(i) * sizeof(PackedBar), 4);
}

// Call it after SetData, which clears the version and the states and sets the bar count compared
// here. Version 0 means unversioned. The owner must change the version whenever the bars change,
// or columns of the old bars are served.
void CCalcContext::SetBarsVersion(uint64_t version) {
    barsVersion_ = version;
    if (version == 0) return;
    for (int slot = 0; slot < kBarFields; ++slot) {
        const bool kept = fieldVersion_[slot] == version && fieldCache_[slot].bars == barCount;
        if (kept) fieldState_[slot] = 2;
    }
}

float CCalcContext::VolUnit() const { return GetVolUnit(setcode, code); }

void CCalcContext::AlignToContext(const PackedBar* other, int count, int period, const float* values,
                                  float* out) const {
    const int n = barCount;
    // Cleared before any value is read, so out must not overlap values.
    FillNoValue(out, static_cast<size_t>(n));
    if (count <= 0 || !bars) return;
    if (!HasBuckets(period)) {
        // Paired from the newest backwards: 3 values onto 5 bars fill the last three, and the
        // first two stay without a value.
        for (int t = 0; t < n && t < count; ++t) out[n - 1 - t] = values[count - 1 - t];
    } else {
        int j = -1;
        for (int i = 0; i < n; ++i) {
            while (j + 1 < count && BucketDistance(other[j + 1], bars[i], period) <= 0) ++j;
            if (j >= 0) out[i] = values[j];
        }
    }
    // Gaps after the first valid element repeat the value before them; unlike in AlignBars,
    // nothing is filled in ahead of it.
    for (int i = FirstValid(out, n) + 1; i < n; ++i) {
        if (!IsValidValue(out[i])) out[i] = out[i - 1];
    }
}

namespace {

// Sort keys of bars for merging: the date, and for minute periods the time
// of day, where a time that goes backwards within one date counts as after
// midnight.
void MergeKeys(const PackedBar* bars, int count, bool withTime, std::vector<int64_t>& keys) {
    keys.resize(static_cast<size_t>(count));
    int32_t date = -1;
    int previous = 0;
    bool wrapped = false;
    for (int i = 0; i < count; ++i) {
        const PackedBar& bar = bars[i];
        const int32_t d = BarDate(bar);
        const int seconds = bar.hour * 3600 + bar.minute * 60 + bar.second;
        if (d != date) wrapped = false;
        else if (seconds < previous) wrapped = true;
        date = d;
        previous = seconds;
        // A bar at 01:30 listed after one at 22:00 on 2024-01-05 gets 20240105000000 + 5400 +
        // 86400 = 20240105091800 and so sorts behind it. Seconds stay below 172800, so a key
        // cannot reach the next date.
        keys[i] = withTime ? static_cast<int64_t>(d) * 1000000 + seconds + (wrapped ? 86400 : 0) : d;
    }
}

}  // namespace

// Looks forward where AlignToContext looks back: each context bar takes the first other bar at or
// after it. With weekly bars dated the 5th and the 12th, a day on the 8th gets the value of the
// 12th.
void CCalcContext::MergeOtherPeriod(const PackedBar* other, int count, int period, const float* values,
                                    float* out) const {
    const int n = barCount;
    FillNoValue(out, static_cast<size_t>(n));
    if (count <= 0 || !bars) return;
    // PeriodMinutes gives 0 for n-minute bars, so they are named separately; without the time,
    // bars of one day would share a key.
    const bool withTime = PeriodMinutes(period) > 0 || period == kPeriodNMinute;
    std::vector<int64_t> own;
    std::vector<int64_t> theirs;
    MergeKeys(bars, n, withTime, own);
    MergeKeys(other, count, withTime, theirs);
    int j = 0;
    for (int i = 0; i < n; ++i) {
        while (j < count && theirs[j] < own[i]) ++j;
        // Context bars later than the last other bar take its value.
        out[i] = values[j < count ? j : count - 1];
    }
}

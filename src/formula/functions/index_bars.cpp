// Bars of a related security brought into the current timeline: the market
// index (INDEXA, INDEXADV, INDEXC, INDEXDEC, INDEXH, INDEXL, INDEXO,
// INDEXV), the industry index (the HY_INDEX family) and a derivative's
// underlying (UNDERLYC).
//
// Alignment pairs each current bar with the first answered bar, from a
// cursor that only moves forward, in the same period bucket or on the same
// date; an unpaired bar holds 0. Same bucket or same date comes down to one
// key per bar: the bucket for week, month, quarter and year (the same date
// is always the same bucket), the date for every other period (a bucket
// never spans two dates). Keeping, per key, the answered bars in order
// finds each partner without rescanning the answer, so alignment costs
// linear time even when many bars have no partner.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"
#include "formula/functions/related_security.h"
#include "vezeveza/check.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kCompanyIndustryNo = 151;  // int32
constexpr int kUnderlyingMarket = 176;   // int16
constexpr int kUnderlyingCode = 178;     // text
constexpr int kMaxAnswerBars = 32767;

uint64_t AlignmentKey(const PackedBar& bar, int period) {
    switch (period) {
        case kPeriodWeek: return static_cast<uint64_t>(DayNumber(bar.year, bar.month, bar.day) / 7);
        case kPeriodMonth: return static_cast<uint64_t>(bar.year * 100 + bar.month);
        case kPeriodQuarter: return static_cast<uint64_t>(bar.year * 10 + (bar.month - 1) / 3);
        case kPeriodYear: return static_cast<uint64_t>(static_cast<uint16_t>(bar.year));
        default: return static_cast<uint64_t>(static_cast<uint32_t>(BarDate(bar)));
    }
}

// partner[j]: the answered bar aligned to current bar j, or -1.
void Align(const PackedBar* bars, int n, const PackedBar* answer, int count, int period, std::vector<int>& partner) {
    struct Queue {
        std::vector<int> bars;
        size_t next = 0;
    };
    std::unordered_map<uint64_t, Queue> byKey;
    byKey.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) byKey[AlignmentKey(answer[k], period)].bars.push_back(k);
    partner.assign(static_cast<size_t>(n), -1);
    int cursor = 0;
    for (int j = 0; j < n && cursor < count; ++j) {
        auto it = byKey.find(AlignmentKey(bars[j], period));
        if (it == byKey.end()) continue;
        Queue& queue = it->second;
        while (queue.next < queue.bars.size() && queue.bars[queue.next] < cursor) ++queue.next;
        if (queue.next == queue.bars.size()) continue;
        partner[j] = queue.bars[queue.next++];
        cursor = partner[j] + 1;
    }
}

enum class FieldKind { Price, Count };

struct BarField {
    size_t offset;
    FieldKind kind;
};

constexpr BarField kOpen = {offsetof(PackedBar, open), FieldKind::Price};
constexpr BarField kHigh = {offsetof(PackedBar, high), FieldKind::Price};
constexpr BarField kLow = {offsetof(PackedBar, low), FieldKind::Price};
constexpr BarField kClose = {offsetof(PackedBar, close), FieldKind::Price};
constexpr BarField kAmount = {offsetof(PackedBar, amount), FieldKind::Price};
constexpr BarField kVolume = {offsetof(PackedBar, volume), FieldKind::Price};
constexpr BarField kAdvancing = {offsetof(PackedBar, extra), FieldKind::Count};
constexpr BarField kDeclining = {offsetof(PackedBar, extra) + 2, FieldKind::Count};

float ReadField(const PackedBar& bar, BarField field) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&bar) + field.offset;
    if (field.kind == FieldKind::Count) {
        uint16_t count;
        std::memcpy(&count, p, sizeof count);
        return count;
    }
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Asks for the other security's bars of the current period and writes the
// field aligned to the current bars. A price that is (near) zero repeats
// the value written on the bar before: a gap in the other security's own
// data.
void AlignedField(CCalcContext& ctx, float* out, const char* code, int16_t market, BarField field) {
    const int n = ctx.barCount;
    if (!ctx.bars || n <= 0) return;
    const int64_t wanted = std::max<int64_t>(n, std::min<int64_t>(10 * static_cast<int64_t>(n), kMaxAnswerBars));
    ctx.crossBars.assign(static_cast<size_t>(wanted), PackedBar{});
    const int answered = ctx.RequestBars(ctx.periodType, ctx.crossBars.data(), static_cast<int>(wanted), code, market);
    if (answered <= 0) return;
    const int count = std::min<int>(answered, static_cast<int>(wanted));
    std::vector<int> partner;
    Align(ctx.bars, n, ctx.crossBars.data(), count, ctx.periodType, partner);
    FillRange(out, 0, n, 0.0f);
    for (int j = 0; j < n; ++j) {
        if (partner[j] < 0) continue;
        float value = ReadField(ctx.crossBars[partner[j]], field);
        if (field.kind == FieldKind::Price && j > 0 && value < kCalcEpsilon) value = out[j - 1];
        out[j] = value;
    }
}

template <const BarField& kField>
int MarketIndexField(CCalcContext& ctx, float* out, CalcArgs&) {
    int16_t market;
    const char* code = MarketIndexCode(ctx.code, ctx.setcode, &market);
    AlignedField(ctx, out, code, market, kField);
    return 0;
}

// The security's own company record (kind 120); false when not answered.
bool OwnCompanyRecord(CCalcContext& ctx, uint8_t* record) {
    std::memset(record, 0, kCompanyRecordSize);
    return ctx.RequestData(ctx.code, ctx.setcode, kCalcDataCompany, record, 1, 0, 0, -1) > 0;
}

template <const BarField& kField>
int IndustryIndexField(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t record[kCompanyRecordSize];
    if (!OwnCompanyRecord(ctx, record)) return 0;
    int32_t industry;
    std::memcpy(&industry, record + kCompanyIndustryNo, sizeof industry);
    char code[kIndustryCodeSize];
    IndustryIndexCode(industry, code);
    AlignedField(ctx, out, code, 1, kField);
    return 0;
}

int UnderlyingClose(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t record[kCompanyRecordSize];
    if (!OwnCompanyRecord(ctx, record)) return 0;
    int16_t market;
    std::memcpy(&market, record + kUnderlyingMarket, sizeof market);
    char code[kCompanyRecordSize - kUnderlyingCode + 1] = {};
    std::memcpy(code, record + kUnderlyingCode, sizeof code - 1);
    AlignedField(ctx, out, code, market, kClose);
    return 0;
}

const CalcFunctionBinding kIndexBarsBindings[] = {
    {1206, MarketIndexField<kOpen>},
    {1204, MarketIndexField<kHigh>},
    {1205, MarketIndexField<kLow>},
    {1203, MarketIndexField<kClose>},
    {1200, MarketIndexField<kAmount>},
    {1207, MarketIndexField<kVolume>},
    {1201, MarketIndexField<kAdvancing>},
    {1202, MarketIndexField<kDeclining>},
    {1214, IndustryIndexField<kOpen>},
    {1212, IndustryIndexField<kHigh>},
    {1213, IndustryIndexField<kLow>},
    {1211, IndustryIndexField<kClose>},
    {1208, IndustryIndexField<kAmount>},
    {1215, IndustryIndexField<kVolume>},
    {1209, IndustryIndexField<kAdvancing>},
    {1210, IndustryIndexField<kDeclining>},
    {1319, UnderlyingClose},
};

}  // namespace

const char* MarketIndexCode(const char* code, int16_t setcode, int16_t* market) {
    *market = -1;
    if (std::strcmp(code, "399006") == 0) return "399006";
    if (std::strcmp(code, "399005") == 0) return "399005";
    if (setcode == 0) {
        if (code[0] == '0' && code[1] == '0' && (code[2] == '2' || code[2] == '3' || code[2] == '4')) return "399005";
        if (code[0] == '3' && code[1] != '9') return "399006";
        return "399001";
    }
    if (setcode == 27 || setcode == 31 || setcode == 48 || setcode == 49 || setcode == 71) {
        *market = 27;
        return "HSI";
    }
    return "999999";
}

void IndustryIndexCode(int32_t industry, char (&code)[kIndustryCodeSize]) {
    clibSnprintf(code, kIndustryCodeSize, "880%03d", industry);
}

void MarketIndexClose(CCalcContext& ctx, float* out) {
    int16_t market;
    const char* code = MarketIndexCode(ctx.code, ctx.setcode, &market);
    AlignedField(ctx, out, code, market, kClose);
}

const CalcFunctionFamily g_indexBarsFunctions = {kIndexBarsBindings, std::size(kIndexBarsBindings)};

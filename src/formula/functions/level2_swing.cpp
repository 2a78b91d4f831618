// Level-2 statistics (TRADENUM ... CUR_SELLORDER, L2_VOL, L2_AMO,
// L2_VOLNUM) and the swing-bar prices DHIGH, DOPEN, DLOW, DCLOSE, DVOL.
//
// Level-2 records are per-day statistics (trades, volumes and amounts by
// order size, order and cancellation totals) that the host supplies for
// day and longer periods. They are fetched once per calculation and lined
// up with the bars: a week or month bar collects its days, a bar without a
// record shows nothing, and bars after the last record repeat the last
// one. The aligned records stay in the context (extraData, extraCount) for
// every level-2 function of the same run.
//
// A swing bar merges consecutive bars that move the same way; every bar
// shows the swing bar it belongs to, which ends at a later bar.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <tuple>
#include <vector>

namespace {

constexpr int kFields = kLevel2RecordSize / 4;

bool Level2Period(int period) {
    return period == kPeriodDay || period == kPeriodWeek || period == kPeriodMonth || period == kPeriodNDay ||
           period == kPeriodQuarter || period == kPeriodYear;
}

// One record as 46 four-byte fields; field 0 is the date.
struct Level2Record {
    uint32_t bits[kFields];

    int32_t Date() const { return static_cast<int32_t>(bits[0]); }
    void SetDate(int32_t date) { bits[0] = static_cast<uint32_t>(date); }
    float Get(int k) const { return std::bit_cast<float>(bits[k]); }
    void Set(int k, float v) { bits[k] = std::bit_cast<uint32_t>(v); }
};
static_assert(sizeof(Level2Record) == kLevel2RecordSize);

// Adds record r into the slot of a bar (the days of a longer bar collect
// into one slot). Open orders left at the end of an earlier day count as
// cancelled: the cancelled totals also collect the open bid and offer
// volumes the slot held before this day.
void Merge(const Level2Record& r, const PackedBar& bar, Level2Record& slot) {
    slot.SetDate(r.Date());
    for (int k = 1; k <= 38; ++k) slot.Set(k, slot.Get(k) + r.Get(k));
    slot.Set(40, slot.Get(40) + r.Get(40));
    slot.Set(39, slot.Get(39) + r.Get(39) + slot.Get(44));
    slot.Set(41, slot.Get(41) + r.Get(41) + slot.Get(45));
    slot.Set(44, r.Get(44));
    slot.Set(45, r.Get(45));
    slot.Set(42, r.Get(42) < kCalcEpsilon ? bar.low : r.Get(42));
    slot.Set(43, r.Get(43) < kCalcEpsilon ? bar.high : r.Get(43));
}

// The aligned records of the context's bars, fetched and aligned on first
// use; null when there are none.
const Level2Record* Level2Records(CCalcContext& ctx) {
    const int n = ctx.barCount;
    auto records = [&ctx]() { return reinterpret_cast<Level2Record*>(ctx.extraData.data()); };
    if (ctx.extraCount > 0) return records();
    ctx.extraCount = 0;
    if (!ctx.bars || n <= 0 || !Level2Period(ctx.periodType)) return nullptr;
    const int32_t available = ctx.RequestRecord(kCalcDataLevel2, nullptr, -1);
    if (available <= 0) return nullptr;
    const int b = std::min(available, 32767);
    const size_t capacity = ctx.extraData.size() / sizeof(Level2Record);
    if (capacity < 2 * static_cast<size_t>(b) || capacity < 2 * static_cast<size_t>(n)) {
        ctx.extraData.assign((2 * static_cast<size_t>(std::max(b, n)) + 280) * sizeof(Level2Record), 0);
    } else {
        std::fill(ctx.extraData.begin(), ctx.extraData.end(), 0);
    }
    Level2Record* all = records();
    const int e = std::min<int32_t>(ctx.RequestRecord(kCalcDataLevel2, all, static_cast<int16_t>(b)), b);
    if (e < 1) return nullptr;

    Level2Record* slots = all + e;
    const bool daily = ctx.periodType == kPeriodDay;
    int cursor = 0;
    int bar = 0;
    while (cursor < e && bar < n) {
        const int32_t h = all[cursor].Date();
        const int32_t m = BarDate(ctx.bars[bar]);
        Level2Record& slot = slots[bar];
        if (h > m) {
            for (int k = 1; k < kFields; ++k) slot.Set(k, kNoValue);
            slot.SetDate(m);
            ++bar;
        } else if (h == m) {
            Merge(all[cursor], ctx.bars[bar], slot);
            ++cursor;
            ++bar;
        } else {
            if (!daily || bar > 0) Merge(all[cursor], ctx.bars[bar], slot);
            ++cursor;
        }
    }
    for (; bar < n; ++bar) {
        Level2Record& slot = slots[bar];
        if (bar > 0) {
            slot = slots[bar - 1];
        } else {
            for (int k = 1; k < kFields; ++k) slot.Set(k, kNoValue);
        }
        slot.SetDate(BarDate(ctx.bars[bar]));
    }
    std::memmove(all, slots, sizeof(Level2Record) * static_cast<size_t>(n));
    ctx.extraCount = n;
    return records();
}

// Writes the sum of `fields` of each bar's record; the sum is written only
// where its first field has a value.
void WriteFields(CCalcContext& ctx, float* out, std::initializer_list<int> fields) {
    const Level2Record* records = Level2Records(ctx);
    if (!records) return;
    for (int i = 0; i < ctx.barCount; ++i) {
        const Level2Record& r = records[i];
        auto field = fields.begin();
        if (!IsValidValue(r.Get(*field))) continue;
        if (fields.size() == 1) {
            std::memcpy(&out[i], &r.bits[*field], sizeof(float));
            continue;
        }
        float sum = 0;
        for (int k : fields) sum += r.Get(k);
        out[i] = sum;
    }
}

template <int... kFieldList>
int Level2Field(CCalcContext& ctx, float* out, CalcArgs&) {
    WriteFields(ctx, out, {kFieldList...});
    return 0;
}

// L2_VOLNUM (base 34, classes 0-1), L2_VOL (base 2, 0-3), L2_AMO (base 18,
// 0-3): one field chosen by size class a and side b.
template <int kBase, int kClasses>
int Level2Pick(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    int32_t a;
    int32_t b;
    if (!LastCount(args[0], n, &a) || !LastCount(args[1], n, &b)) return 0;
    if (a < 0 || a >= kClasses || b < 0 || b >= kClasses) return 0;
    WriteFields(ctx, out, {kBase + kClasses * a + b});
    return 0;
}

// Date and time of a bar in calendar order.
auto BarMoment(const PackedBar& bar) {
    return std::make_tuple(static_cast<int>(bar.year), bar.month, bar.day, bar.hour, bar.minute, bar.second);
}

enum class SwingField { High, Open, Low, Close, Volume };

float FieldOf(const PackedBar& bar, SwingField field) {
    switch (field) {
        case SwingField::High: return bar.high;
        case SwingField::Open: return bar.open;
        case SwingField::Low: return bar.low;
        case SwingField::Close: return bar.close;
        default: return bar.volume;
    }
}

template <SwingField kField>
int SwingBar(CCalcContext& ctx, float* out, CalcArgs&) {
    const int n = ctx.barCount;
    std::vector<PackedBar> referenced;
    const PackedBar* source = ctx.bars;
    if (ctx.crossMode) {
        referenced.resize(static_cast<size_t>(n));
        if (ctx.RequestBars(ctx.periodType, referenced.data(), n) <= 0) {
            ctx.stopFlag = 1;
            return 0;
        }
        source = referenced.data();
    }
    if (!source) return 0;
    std::vector<PackedBar> swings;
    swings.reserve(static_cast<size_t>(n));
    swings.push_back(source[0]);
    int direction = 0;  // 1 rising, -1 falling, 0 none yet
    for (int k = 1; k < n; ++k) {
        const float before = source[k - 1].close;
        const float close = source[k].close;
        const int move = before <= close - kCalcEpsilon ? 1 : before >= close + kCalcEpsilon ? -1 : 0;
        if ((move == 1 && direction == -1) || (move == -1 && direction == 1)) {
            swings.push_back(source[k]);
        } else {
            PackedBar& swing = swings.back();
            const PackedBar& bar = source[k];
            std::memcpy(&swing, &bar, 7);  // date and time
            const float high = bar.high, low = bar.low;
            if (high > swing.high) swing.high = high;
            if (low < swing.low) swing.low = low;
            swing.close = bar.close;
            swing.volume = swing.volume + bar.volume;
            swing.amount = swing.amount + bar.amount;
        }
        if (move != 0) direction = move;
    }
    size_t s = 0;
    for (int i = 0; i < n; ++i) {
        while (s < swings.size() && BarMoment(swings[s]) < BarMoment(source[i])) ++s;
        if (s == swings.size()) break;
        out[i] = FieldOf(swings[s], kField);
    }
    return 0;
}

const CalcFunctionBinding kLevel2SwingBindings[] = {
    {1216, Level2Field<1>},
    {1217, Level2Field<34, 36>},
    {1218, Level2Field<35, 37>},
    {1220, Level2Field<34>},
    {1221, Level2Field<35>},
    {1222, Level2Pick<34, 2>},
    {1223, Level2Pick<2, 4>},
    {1224, Level2Pick<18, 4>},
    {1227, Level2Field<4, 8, 12, 16>},
    {1228, Level2Field<5, 9, 13, 17>},
    {1230, Level2Field<2, 6>},
    {1231, Level2Field<3, 7>},
    {1232, Level2Field<38>},
    {1233, Level2Field<39>},
    {1236, Level2Field<40>},
    {1237, Level2Field<41>},
    {1235, Level2Field<42>},
    {1239, Level2Field<43>},
    {1225, Level2Field<44>},
    {1226, Level2Field<45>},
    {1040, SwingBar<SwingField::High>},
    {1041, SwingBar<SwingField::Open>},
    {1042, SwingBar<SwingField::Low>},
    {1043, SwingBar<SwingField::Close>},
    {1044, SwingBar<SwingField::Volume>},
};

}  // namespace

const CalcFunctionFamily g_level2SwingFunctions = {kLevel2SwingBindings, std::size(kLevel2SwingBindings)};

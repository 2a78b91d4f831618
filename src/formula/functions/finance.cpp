// Fundamentals and the live quote: CAPITAL, TOTALCAPITAL, MINDIFF,
// MULTIPLIER, TQFLAG, USEDDATANUM, the numbered items FINANCE(n) and
// DYNAINFO(n), and the financial series FINVALUE and FINONE.
//
// Each asks the host for one record of the context's security and spreads
// a value over every bar (a few items are per bar). Records are cleared
// before the request, so an item the host does not fill reads 0. An item
// number the engine does not know stops the formula with failure rather
// than showing an empty line.
#include "formula/calc_context.h"
#include "formula/calc_engine.h"
#include "formula/calc_series.h"
#include "formula/functions/capital.h"
#include "formula/functions/families.h"
#include "formula/vol_unit.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Room for the records whose size the host decides (minutes traded, one
// financial value); only their first bytes are read.
constexpr size_t kSmallRecordRoom = 256;

// A record of the host, cleared, with typed reads at byte offsets.
class HostRecord {
public:
    // The count the request returns is not looked at, so a failed request and a field that is
    // really 0 look the same to callers. That is why the items below test a divisor before they
    // use it. `size` must cover all the host writes for this kind.
    HostRecord(CCalcContext& ctx, int16_t kind, size_t size) : bytes_(size, 0) {
        ctx.RequestRecord(kind, bytes_.data(), 1);
    }
    // Nothing checks the range: `offset + sizeof(T)` must stay within the size given to the
    // constructor, and T must be a type that can be copied byte by byte.
    template <typename T>
    T Get(size_t offset) const {
        T value;
        // Fields sit at odd offsets such as 49 and 81, so they are copied out; reading through a
        // cast pointer would be a misaligned access.
        std::memcpy(&value, bytes_.data() + offset, sizeof value);
        return value;
    }
    float F32(size_t offset) const { return Get<float>(offset); }
    // The pointer is valid only as long as this record lives.
    const uint8_t* Bytes() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
};

// Each call sends a new request to the host, so code that reads several fields keeps the record in
// a local.
HostRecord SecurityRecord(CCalcContext& ctx) { return HostRecord(ctx, kCalcDataSecurityInfo, kSecurityInfoRecordSize); }
HostRecord QuoteRecord(CCalcContext& ctx) { return HostRecord(ctx, kCalcDataQuote3, kQuote3RecordSize); }

// Markets whose circulating shares are kept in the H-share field.
bool HShareMarket(int setcode) { return setcode == 31 || setcode == 48 || setcode == 71; }
bool FuturesMarket(int setcode) { return (setcode >= 4 && setcode <= 9) || setcode == 32; }

// Market 31 reads offset 81, market 1 reads offset 49. CAPITAL, FINANCE(40) and DYNAINFO(37) share
// this single current figure, while FINANCE(7) takes its shares bar by bar from RequestCapital.
float CirculatingShares(const HostRecord& security, int setcode) {
    return security.F32(HShareMarket(setcode) ? 81 : 49);
}

// The last price of the snapshot, or the previous close when there is no
// trade yet; 0 when neither is positive.
float QuotePrice(const HostRecord& quote, bool atLeastEps = false) {
    const float last = quote.F32(18);
    // The flag matters only for a price exactly equal to kCalcEpsilon: with it the price is taken,
    // without it the previous close is used.
    if (atLeastEps ? last >= kCalcEpsilon : last > kCalcEpsilon) return last;
    const float previous = quote.F32(2);
    return previous > kCalcEpsilon ? previous : 0.0f;
}

bool StartsWith(const char* code, const char* prefix) { return std::strncmp(code, prefix, std::strlen(prefix)) == 0; }

// Security type of FINANCE(3).
int SecurityKind(const char* code, int setcode) {
    // The index test comes first, so an index code gives 0 in every market and never reaches the
    // prefix rules.
    if (IsIndexCode(code, setcode)) return 0;
    // Past this line setcode is 0 or 1.
    if (setcode != 0 && setcode != 1) return setcode == 44 ? 4 : 10;
    if (setcode == 0) {
        // A third digit of 2, 3 or 4 gives 2, any other gives 1: 002xxx is 2, 000xxx is 1.
        if (StartsWith(code, "00")) return code[2] == '2' || code[2] == '3' || code[2] == '4' ? 2 : 1;
        if (StartsWith(code, "03") || StartsWith(code, "08")) return 8;
        if (code[0] == '1' && code[1] >= '0' && code[1] <= '3') return 6;
        if (StartsWith(code, "14")) return 9;
        // Codes from 10 to 18 are settled by now; 19 matches none of the tests and ends at the
        // final 9.
        if (code[0] == '1' && code[1] >= '5' && code[1] <= '8') return 7;
        if (code[0] == '2') return 5;
        if (StartsWith(code, "30")) return 3;
        if (code[0] == '4') return 4;
        return 9;
    }
    if (code[0] == '6') return 1;
    // Must stay before the test for a leading 5, which would otherwise take these codes: 588xxx
    // gives 8, 510xxx gives 7.
    if (StartsWith(code, "58")) return 8;
    if (code[0] == '5') return 7;
    if (StartsWith(code, "900")) return 5;
    // The numeric test splits the codes with a leading 0: 010107 reads as 10107 and gives 6,
    // 000999 reads as 999 and falls through to 9.
    if ((code[0] == '0' && std::atoi(code) >= 1000) || code[0] == '1' || code[0] == '2' || StartsWith(code, "75") ||
        StartsWith(code, "77")) {
        return 6;
    }
    return 9;
}

// Paths that return without calling this leave `out` as they found it, which is how an item shows
// no value instead of 0.
void Fill(CCalcContext& ctx, float* out, float value) { FillRange(out, 0, ctx.barCount, value); }

// Share capital per bar (FINANCE 1 and 7).
void CapitalPerBar(CCalcContext& ctx, float* out, bool circulating) {
    std::vector<CapitalPair> pairs;
    if (!RequestCapital(ctx, pairs)) return;
    // Relies on a successful RequestCapital leaving at least one pair per bar, in bar order.
    for (int i = 0; i < ctx.barCount; ++i) out[i] = circulating ? pairs[i].circulating : pairs[i].total;
}

// FINANCE(n); nothing for a number the engine does not know.
void FinanceItem(CCalcContext& ctx, int item, float* out) {
    // Requested before the switch because most items read it; quote and company records are
    // requested only inside the cases that need them.
    const HostRecord s = SecurityRecord(ctx);
    const int market = ctx.setcode;
    const char* code = ctx.code;
    const bool futures = FuturesMarket(market);
    const bool warrant = IsWarrantCode(code, market);
    // Has no starting value: a case must either assign it and break, or return before the Fill at
    // the end.
    float value;
    switch (item) {
        case 1: CapitalPerBar(ctx, out, false); return;
        case 2: value = market; break;
        case 3: value = static_cast<float>(SecurityKind(code, market)); break;
        case 4: {
            const HostRecord industry(ctx, kCalcDataCompany, kCompanyRecordSize);
            // One byte longer than the text that is copied, so the string is terminated even when
            // the field runs to the end of the record. Text without leading digits gives 0.
            char text[kCompanyRecordSize - 49 + 1] = {};
            std::memcpy(text, industry.Bytes() + 49, sizeof text - 1);
            value = static_cast<float>(std::atoi(text));
            break;
        }
        case 5: value = s.F32(77); break;
        case 6: value = s.F32(81); break;
        case 7: CapitalPerBar(ctx, out, true); return;
        case 8: value = s.F32(105); break;
        case 9: {
            const float assets = s.F32(89);
            // A percentage of the field at 89. With 200 there, 80 at 121 and 20 at 113, the result
            // is (200 - 80 - 20) * 100 / 200 = 50. The guard avoids dividing by zero when the
            // record is empty.
            value = assets > 1 ? (assets - s.F32(121) - s.F32(113)) * 100 / assets : 0.0f;
            break;
        }
        case 10:
        case 11:
        case 12:
        // Items 10 to 13 are consecutive floats at 89, 93, 97 and 101, so item 10 is the divisor
        // of item 9.
        case 13: value = s.F32(89 + 4 * (item - 10)); break;
        case 15:
        case 16:
        case 17: value = s.F32(109 + 4 * (item - 15)); break;
        case 18: value = s.F32(189); break;
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
        case 28:
        case 29:
        // Runs from offset 121 for item 19 to 165 for item 30; items 37 and 38 divide that last
        // field.
        case 30: value = s.F32(121 + 4 * (item - 19)); break;
        case 31: value = market == 0 || market == 1 ? s.F32(169) : 0.0f; break;
        case 32: value = s.F32(181); break;
        case 33: value = s.F32(185); break;
        case 34: value = s.F32(193); break;
        case 35: value = s.F32(173); break;
        case 36: value = s.F32(197); break;
        case 37: {
            const float total = s.F32(61);
            const float earnings = s.F32(185);
            // Earnings may be negative, so only values near zero are refused. With 1000 at 165, a
            // total of 100 and earnings of 2, the result is 1000 / 100 / 2 * 4 = 20.
            value = total > 1 && (earnings > kCalcEpsilon || earnings < -kCalcEpsilon)
                        ? s.F32(165) / total / earnings * 4
                        : 0.0f;
            break;
        }
        case 38: {
            const float total = s.F32(61);
            const float h = s.F32(81);
            // Falls back to the field at 81 when there is no total: 500 at 165, 0 at 61 and 250 at
            // 81 give 2.
            value = total > 1 ? s.F32(165) / total : h > 1 ? s.F32(165) / h : 0.0f;
            break;
        }
        case 40: {
            const float price = QuotePrice(QuoteRecord(ctx));
            value = IsIndexCode(code, market) ? 0.0f : price * CirculatingShares(s, market);
            break;
        }
        case 41: {
            const float price = QuotePrice(QuoteRecord(ctx));
            const bool none = (market == 0 && code[0] == '2') || (market == 1 && StartsWith(code, "900")) ||
                              IsIndexCode(code, market);
            // With 1000 at 61, 200 at 81 and a price of 5 the result is 4000. The excluded codes
            // get an explicit 0, not an empty line.
            value = none ? 0.0f : (s.F32(61) - s.F32(81)) * price;
            break;
        }
        case 42: return;
        case 43: value = s.F32(69); break;
        case 44: value = s.F32(73); break;
        // Read as a signed byte, so 0xFF gives -1.
        case 49: value = s.Get<int8_t>(65); break;
        case 50:
        case 51:
        case 52: value = s.Get<int8_t>(37 + (item - 50)); break;
        case 53: value = HShareMarket(market) || market == 74 ? s.F32(169) : 0.0f; break;
        // The warrant test wins over the futures test. A field of 20000 gives 2 for a warrant and
        // 20000 for a future; other securities get 1 whatever the record holds.
        case 60: value = warrant ? s.F32(101) / 10000 : futures ? s.F32(101) : 1.0f; break;
        case 61:
        case 62:
        case 63:
        case 64: {
            // Both tables are indexed by item - 61 and must keep the same order. For a security
            // that is neither warrant nor future, item 62 gives 1 and the other three give 0.
            static const size_t kOffsets[4] = {173, 181, 185, 189};
            static const float kOthers[4] = {0, 1, 0, 0};
            value = warrant || futures ? s.F32(kOffsets[item - 61]) : kOthers[item - 61];
            break;
        }
        case 65:
        case 66:
        case 67:
        case 68: {
            static const size_t kOffsets[4] = {197, 177, 169, 153};
            value = futures ? s.F32(kOffsets[item - 65]) : 0.0f;
            break;
        }
        case 69: value = (market == 8 || market == 9) && s.Bytes()[6] == 'P' ? 1.0f : 0.0f; break;
        default: return;
    }
    Fill(ctx, out, value);
}

// DYNAINFO(n); nothing for a number the engine does not know.
void DynaItem(CCalcContext& ctx, int item, float* out) {
    const int market = ctx.setcode;
    const char* code = ctx.code;
    const bool index = IsIndexCode(code, market);
    // These three items live in another record, so they are handled before the ordinary quote is
    // requested.
    if (item == 11 || item == 24 || item == 25) {
        const HostRecord q5(ctx, kCalcDataQuote5, kQuote5RecordSize);
        Fill(ctx, out, q5.F32(item == 11 ? 149 : item == 24 ? 141 : 145));
        return;
    }
    const HostRecord q = QuoteRecord(ctx);
    const float previous = q.F32(2);
    const float last = q.F32(18);
    float value;
    switch (item) {
        case 3:
        case 4:
        case 5:
        case 6:
        // Offsets 2, 6, 10, 14 and 18: item 3 is the previous close, item 7 the last price, and
        // items 5 and 6 are the high and low that item 13 uses.
        case 7: value = q.F32(2 + 4 * (item - 3)); break;
        // A float holds whole numbers exactly only up to 16777216; larger counts are rounded.
        case 8: value = static_cast<float>(q.Get<uint32_t>(22)); break;
        case 9: value = static_cast<float>(q.Get<uint32_t>(26)); break;
        case 10: value = q.F32(30); break;
        case 12: value = last > kCalcEpsilon ? last - previous : 0.0f; break;
        case 13: {
            // Written as a negation so that NaN is refused too. The line stays empty here, whereas
            // a missing high or low gives 0. A high of 11, a low of 10 and a previous close of 10
            // give 0.1, a ratio and not a percentage.
            if (!(previous > kCalcEpsilon)) return;
            const float high = q.F32(10);
            const float low = q.F32(14);
            value = (high > kCalcEpsilon && low > kCalcEpsilon ? high - low : 0.0f) / previous;
            break;
        }
        case 14:
            if (!(previous > kCalcEpsilon)) return;
            value = last > kCalcEpsilon ? (last - previous) / previous : 0.0f;
            break;
        case 16: value = static_cast<float>(SecurityRecord(ctx).Get<int32_t>(11)); break;
        case 17: {
            const HostRecord minutes(ctx, kCalcDataMinutesTraded, kSmallRecordRoom);
            const uint16_t traded = minutes.Get<uint16_t>(0);
            const int32_t average = SecurityRecord(ctx).Get<int32_t>(11);
            if (traded == 0 || average == 0) return;
            // Quantity per minute against the average kept in the security record: 120000 over 60
            // minutes with an average of 1000 gives 2. The cast comes first, so neither division
            // drops its fraction.
            value = static_cast<float>(q.Get<uint32_t>(22)) / traded / average;
            break;
        }
        case 18:
        case 19:
            if (!index) return;
            value = static_cast<float>(q.Get<int32_t>(item == 18 ? 55 : 59));
            break;
        case 20: value = q.F32(55); break;
        case 21: value = q.F32(79); break;
        case 22: value = static_cast<float>(q.Get<uint32_t>(34)); break;
        case 23: value = static_cast<float>(q.Get<uint32_t>(38)); break;
        case 37: {
            const float shares = CirculatingShares(SecurityRecord(ctx), market);
            if (!(shares > 1) || index || !ctx.bars) return;
            // The only per-bar item here; it writes `out` itself and must return, since `value` is
            // never set.
            for (int i = 0; i < ctx.barCount; ++i) out[i] = ctx.bars[i].volume / shares;
            return;
        }
        case 39: {
            const float earnings = SecurityRecord(ctx).F32(185);
            const float price = QuotePrice(q);
            // A loss or a missing price leaves the line empty, and the test also keeps zero out of
            // the division.
            if (index || !(earnings >= kCalcEpsilon) || !(price > 0)) return;
            value = price / earnings;
            break;
        }
        case 40: value = q.Get<uint8_t>(46); break;
        case 50: value = q.Get<uint16_t>(0); break;
        case 51: {
            const uint32_t outer = q.Get<uint32_t>(38);
            if (index || outer == 0) return;
            value = static_cast<float>(q.Get<uint32_t>(34)) / static_cast<float>(outer);
            break;
        }
        case 52: {
            if (SecurityRecord(ctx).Bytes()[41] == 0) return;
            const double price = QuotePrice(q, true);
            // The first operand is widened to double before the subtraction, because an unsigned
            // difference would wrap. With 100 at 38, 300 at 34 and a price of 10, the result is
            // -200 * 10 / 10000 = -0.2.
            const double flow = (static_cast<double>(q.Get<uint32_t>(38)) - q.Get<uint32_t>(34)) * price / 10000;
            value = static_cast<float>(flow);
            break;
        }
        case 57: value = q.F32(42); break;
        case 58: value = static_cast<float>(q.Get<uint32_t>(67)); break;
        case 59: value = static_cast<float>(q.Get<uint32_t>(91)); break;
        default: return;
    }
    Fill(ctx, out, value);
}

// A number the engine has no data for (some that the dictionary lists,
// 38, 41 and 60 to 62 of DYNAINFO among them) gives an empty line: the
// compiler accepted the call, so it must not stop the whole formula.
int Finance(CCalcContext& ctx, float* out, CalcArgs& args) {
    int32_t item;
    // `item` is read only after LastCount succeeds. One number selects the item for the whole
    // line.
    if (LastCount(args[0], ctx.barCount, &item)) FinanceItem(ctx, item, out);
    return 0;
}

int DynaInfo(CCalcContext& ctx, float* out, CalcArgs& args) {
    int32_t item;
    if (LastCount(args[0], ctx.barCount, &item)) DynaItem(ctx, item, out);
    return 0;
}

int Capital(CCalcContext& ctx, float* out, CalcArgs&) {
    Fill(ctx, out, CirculatingShares(SecurityRecord(ctx), ctx.setcode) / 100);
    return 0;
}

int TotalCapital(CCalcContext& ctx, float* out, CalcArgs&) {
    Fill(ctx, out, SecurityRecord(ctx).F32(61) / 100);
    return 0;
}

int MinDiff(CCalcContext& ctx, float* out, CalcArgs&) {
    Fill(ctx, out, SecurityRecord(ctx).F32(44));
    return 0;
}

int Multiplier(CCalcContext& ctx, float* out, CalcArgs&) {
    // Two bytes at 42, directly before the float at 44 that MINDIFF reads.
    Fill(ctx, out, SecurityRecord(ctx).Get<int16_t>(42));
    return 0;
}

int AdjustFlag(CCalcContext& ctx, float* out, CalcArgs&) {
    Fill(ctx, out, static_cast<float>(ctx.requestFlag));
    return 0;
}

int UsedBars(CCalcContext& ctx, float* out, CalcArgs&) {
    Fill(ctx, out, static_cast<float>(ctx.barCount));
    return 0;
}

// The financial-series requests carry a request flag of 0 and the item id
// as their last argument.
int32_t AskSeries(const CCalcContext& ctx, int16_t kind, void* buffer, int16_t count, uint64_t from, uint64_t to,
                  int64_t id) {
    const CalcDataCallback callback = CalcEngine::Instance().DataCallback();
    // Without a callback the answer is 0, which both callers treat as no data.
    return callback ? callback(ctx.code, ctx.setcode, kind, buffer, count, from, to, 0, id) : 0;
}

#pragma pack(push, 1)
// Packed because the host fills an array of 12-byte records; natural alignment would commonly pad
// each one to 16 and shift every record after the first.
struct FinanceSeriesRecord {
    int64_t date;  // yyyymmdd
    float value;
};
#pragma pack(pop)
static_assert(sizeof(FinanceSeriesRecord) == 12);

// Every bar takes the newest record not later than its date; a bar before
// every record repeats the bar before it.
int FinValue(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    if (!CalcEngine::Instance().DataCallback() || !ctx.bars || !IsValidValue(args.Last(0))) return 0;
    const int64_t id = TruncToInt(args.Last(0));
    // Asked twice: a null buffer with count -1 returns how many records there are, then the second
    // call fetches them.
    const int32_t available = AskSeries(ctx, kCalcDataFinanceSeries, nullptr, -1, ctx.fromTime, ctx.toTime, id);
    if (available <= 0) return 0;
    // The request takes a 16-bit count, so a longer series is capped at 32767.
    const int16_t count = static_cast<int16_t>(available < 32767 ? available : 32767);
    std::vector<FinanceSeriesRecord> records(static_cast<size_t>(count) + 1, FinanceSeriesRecord{0, 0});
    int32_t got = AskSeries(ctx, kCalcDataFinanceSeries, records.data(), count, ctx.fromTime, ctx.toTime, id);
    if (got <= 0) return 0;
    // Keeps the search below inside the records that were asked for, even if the host reports
    // more.
    if (got > count) got = count;
    for (int i = 0; i < n; ++i) {
        const int64_t date = BarDate(ctx.bars[i]);
        // Searches back from the newest record, so the records must be in ascending date order.
        // With records of 20230331 and 20230630, a bar of 20230515 takes the first. If the first
        // bar precedes all records, its output is left untouched.
        int k = got - 1;
        while (k >= 0 && records[k].date > date) --k;
        if (k >= 0) out[i] = records[k].value;
        else if (i > 0) out[i] = out[i - 1];
    }
    return 0;
}

// One financial value for a date given as year and month * 100 + day; a
// two-digit year up to 90 is 20xx, above it 19xx.
int FinOne(CCalcContext& ctx, float* out, CalcArgs& args) {
    if (!CalcEngine::Instance().DataCallback()) return 0;
    for (int k = 0; k < 3; ++k) {
        if (!IsValidValue(args.Last(k))) return 0;
    }
    const int64_t id = TruncToInt(args.Last(0));
    int32_t year = TruncToInt(args.Last(1));
    const int32_t monthDay = TruncToInt(args.Last(2));
    // Only a year from 1 to 1899 with a positive month and day is shifted: 25 becomes 2025 and 95
    // becomes 1995. Zero and negative values pass through unchanged.
    if (!(year <= 0 || year >= 1900 || monthDay <= 0)) year += year <= 90 ? 2000 : 1900;
    // Packs year, month and day into the low 32 bits: 2023 and 1231 give 0x1F0C07E7. The narrowing
    // casts keep each part within its own bits.
    const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(year)) |
                         static_cast<uint64_t>(static_cast<uint8_t>(monthDay / 100)) << 16 |
                         static_cast<uint64_t>(static_cast<uint8_t>(monthDay % 100)) << 24;
    uint8_t record[kSmallRecordRoom] = {};
    // The same key serves as start and end of the range, and only an answer of exactly one record
    // is accepted.
    if (AskSeries(ctx, kCalcDataFinanceOne, record, 1, key, key, id) != 1) return 0;
    float value;
    std::memcpy(&value, record, sizeof value);
    Fill(ctx, out, value);
    return 0;
}

// Ties each function number to its handler. All handlers share one signature, so those without
// parameters still take the argument list, unnamed.
const CalcFunctionBinding kFinanceBindings[] = {
    {1241, Capital},  {1242, TotalCapital}, {1251, MinDiff},  {1252, Multiplier}, {1253, AdjustFlag},
    {1254, UsedBars}, {1240, Finance},      {1243, DynaInfo}, {1324, FinValue},   {1325, FinOne},
};

}  // namespace

// The size is taken from the table, so a new row needs no change here.
const CalcFunctionFamily g_financeFunctions = {kFinanceBindings, std::size(kFinanceBindings)};

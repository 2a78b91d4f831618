// Price limits and true range: ZTPRICE, DTPRICE and TR.
//
// The limit prices round to the security's price step: thousandths when its
// company record gives three decimals, else hundredths. Without an answer to
// that request (and in cross mode, where the record comes from the
// referenced security) the same rule applies to whatever record came back,
// a cleared one meaning hundredths.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace {

constexpr int kCompanyDecimals = 31;  // int16

double PriceScale(CCalcContext& ctx) {
    uint8_t record[kCompanyRecordSize] = {};
    ctx.RequestRecord(kCalcDataCompany, record, 1);
    int16_t decimals;
    std::memcpy(&decimals, record + kCompanyDecimals, sizeof decimals);
    return decimals == 3 ? 1000.0 : 100.0;
}

inline double RoundToStep(double value, double scale) { return std::trunc(value * scale + 0.501) / scale; }

template <bool kUpper>
int LimitPrice(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const float ratio = args.Last(1);
    const int a = FirstValid(x, n);
    if (a >= n || !IsValidValue(ratio)) return 0;
    const double scale = PriceScale(ctx);
    const float fscale = static_cast<float>(scale);
    for (int i = a; i < n; ++i) {
        if (!IsValidValue(x[i])) continue;
        double u;
        if (kUpper) {
            const float move = ratio * x[i] * fscale;
            u = std::trunc(static_cast<double>(move) + 0.501) / scale + x[i];
        } else {
            u = (1.0 - ratio) * x[i];
        }
        out[i] = static_cast<float>(RoundToStep(u, scale));
    }
    return 0;
}

// TR reads the current security's bars, also in cross mode.
int TrueRange(CCalcContext& ctx, float* out, CalcArgs&) {
    const PackedBar* bars = ctx.bars;
    if (!bars) return 0;
    out[0] = std::fabs(bars[0].high - bars[0].low);
    for (int i = 1; i < ctx.barCount; ++i) {
        const float close = bars[i - 1].close;
        out[i] = std::fmax(std::fabs(bars[i].high - bars[i].low),
                           std::fmax(std::fabs(close - bars[i].high), std::fabs(close - bars[i].low)));
    }
    return 0;
}

const CalcFunctionBinding kPriceRangeBindings[] = {
    {1090, LimitPrice<true>},
    {1091, LimitPrice<false>},
    {1086, TrueRange},
};

}  // namespace

const CalcFunctionFamily g_priceRangeFunctions = {kPriceRangeBindings, std::size(kPriceRangeBindings)};

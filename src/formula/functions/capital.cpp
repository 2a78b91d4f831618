/*
 * Fetches one capital record per bar into a zero-filled vector, and separately recognises warrants
 * by market and code prefix.
 */
#include "formula/functions/capital.h"

#include "formula/calc_bars.h"
#include "formula/calc_context.h"
#include "formula/calc_data.h"

#include <cstring>

// Records are written straight into the CapitalPair array, so both sizes must agree.
static_assert(sizeof(CapitalPair) == kCapitalRecordSize);

bool RequestCapital(CCalcContext& ctx, std::vector<CapitalPair>& pairs) {
    const int n = ctx.barCount;
    pairs.assign(static_cast<size_t>(n > 0 ? n : 0), CapitalPair{0, 0});
    if (n <= 0 || !ctx.bars) return false;
    std::vector<int32_t> dates(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) dates[i] = BarDate(ctx.bars[i]);
    // The count is 16-bit: of 40000 bars only the first 32767 are requested.
    const int16_t count = static_cast<int16_t>(n < 32767 ? n : 32767);
    const int32_t answered = ctx.RequestRecord(kCalcDataCapital, pairs.data(), count,
                                               static_cast<int64_t>(reinterpret_cast<intptr_t>(dates.data())));
    // Only the first record is tested, so later ones may still hold zeros after success.
    if (answered <= 0 || pairs[0].total == 0.0f || pairs[0].circulating == 0.0f) {
        // Wipes whatever the failed request had already written.
        pairs.assign(pairs.size(), CapitalPair{0, 0});
        return false;
    }
    return true;
}

bool IsWarrantCode(const char* code, int setcode) {
    if (!code) return false;
    if (setcode == 1) return std::strncmp(code, "58", 2) == 0;
    if (setcode == 0) return std::strncmp(code, "03", 2) == 0 || std::strncmp(code, "08", 2) == 0;
    return false;
}

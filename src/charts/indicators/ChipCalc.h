// The chip distribution's calculation, without a window or a thread: the
// per-bar chips of the chip window are summed into price maps (all bars,
// the bars older than the last N, the last N bars), and the figures the
// panel shows are derived from them: the profit share at the close and at
// the crosshair price, the largest bucket inside the visible range, the
// average cost and the bands holding 90% and 70% of the chips.
//
// A calculation reads only its ChipJob, an immutable snapshot the panel
// takes on the main thread, and answers a new ChipResult; the panel swaps
// its shown result for it in one step on the main thread, so the drawing
// always sees one calculation's figures together.
//
// Price keys: a price p of a security with d decimals falls into the bucket
// whose key is the nearest integer to p * 10^d (so 0.29 at two decimals is
// bucket 29, although the float holds 0.28999...); a bucket turns back into
// the price key / 10^d. The summing, every lookup and the drawing use the
// same key.
//
// Thread-safety: ChipCalculate may run on any thread; every type here is a
// plain value.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "charts/indicators/ChipFxtDelegate.h"

namespace kiv::charts {

// The N of the six age maps, in the order their figures are kept.
inline constexpr std::array<int, 6> kChipPeriods{5, 10, 20, 30, 60, 100};
// The position of N (5 ... 100, either sign) in kChipPeriods; -1 for any
// other N.
int chipPeriodSlot(int n);

// Decimals are taken between 0 and 6.
int chipDecimals(int decimals);
// The bucket of a price; nothing for a price without value (NaN, the
// no-value marker, infinite) or one too large for a key.
std::optional<std::int64_t> ChipKey(float price, int decimals);
// The price of a bucket, as a 32-bit float.
float ChipKeyPrice(std::int64_t key, int decimals);
// 10^-k for k = 0 to 5, 0.01 for any other k.
float GetPriceUnit(int k);
// Neither NaN nor the no-value marker.
bool chipHasValue(float v);
bool chipHasValue(double v);

// One map: the keys that received a chip, ascending, and their volumes.
struct ChipMap {
    std::vector<std::int64_t> keys;
    std::vector<double> volumes;
    // The volume of a bucket; 0 when the map has no such key.
    double volumeOf(std::int64_t key) const;
    bool empty() const { return keys.empty(); }
};

// The request taken when the panel accepts a bar.
struct ChipRequest {
    float maxPrice = 0;     // MAXPRICE: the visible bars' highest high
    float minPrice = 0;     // MINPRICE
    float maxPriceTot = 0;  // MAXPRICE_TOT: the chip window's running high
    float minPriceTot = 0;  // MINPRICE_TOT
    int period = 0;         // PERIOD
    int mulnum = 0;         // MULNUM
    float closep = 0;       // CLOSEP: close of the cursor bar
    float crossp = 0;       // CROSSP: the crosshair price, CLOSEP without one
    int chipindex = -1;     // the cursor bar's slot in the visible window
    int leftnum = 0;        // the first visible bar
};

// What identifies a calculation: equal keys give the same maps.
struct ChipCacheKeys {
    int m_nlastchipstartindex = -1;  // date of the first bar of the series
    int m_nlastchipindex = -1;       // date of the cursor bar
    int m_nlastchiptype = -1;        // display mode
    int m_nlastdatacount = -1;       // bars in the series
    QString m_lastcode;              // security code (null before the first)
    int m_nlastperiod = -1;
    int m_nlastfqflag = -1;
    float m_flastcrossprice = 0;
    float m_flastmaxprice = 0;
    float m_flastminprice = 0;
    float m_flastcloseprice = 0;

    bool operator==(const ChipCacheKeys& o) const;
};

// The figures one calculation publishes, as the drawing reads them. Maps
// are shared between results that did not recompute them.
struct ChipResult {
    std::shared_ptr<const ChipMap> m_chipmap_show;
    std::array<std::shared_ptr<const ChipMap>, 6> m_chipmap_n_show;  // N = 5 ... 100, modes 2 and 3
    int decimals = 2;                                                // the decimals the keys were made with

    float m_maxprice_show = 0, m_minprice_show = 0;
    float m_maxprice_show_tot = 0, m_minprice_show_tot = 0;
    float m_rawmaxprice_show = 0, m_rawminprice_show = 0;
    float m_fclosep_show = 0, m_fcrossprice_show = 0;
    double m_fvolsum_show = 0;
    float m_fhlbl_show = 0, m_fcrosshlbl_show = 0;
    double m_fmaxvol_show = 0;
    float m_fmaxvol_price_show = 0;
    float m_middle_price_show = 0;
    float m_f90_minprice_show = 0, m_f90_maxprice_show = 0;
    float m_f70_minprice_show = 0, m_f70_maxprice_show = 0;
    std::array<double, 6> m_finvol_show{};   // mode 2: volume older than the last N bars
    std::array<double, 6> m_foutvol_show{};  // mode 3: volume of the last N bars
    int m_nlastchipindex_show = 0;           // date of the cursor bar

    // The map of all bars, and the map of N (5 ... 100, either sign).
    const ChipMap& map() const;
    const ChipMap& map(int n) const;
    const std::vector<std::int64_t>& m_chipmax_pricearr_show() const { return map().keys; }
    // Volume of a bucket in the map of all bars, and in the map of |N|
    // (0 for any other N).
    double GetMapValue3(std::int64_t key) const { return map().volumeOf(key); }
    double GetMapValue4(std::int64_t key, int n) const;
};

// The snapshot one calculation works on, taken on the main thread.
struct ChipJob {
    ChipRequest request;
    int mode = 1;  // 1, 2 or 3
    // False when the chart had no security, bars, panel or cursor bar: the
    // calculation ends without a result.
    bool runnable = false;
    ChipCacheKeys keys;
    int decimals = 2;                       // GetXsFlag
    std::shared_ptr<const ChipBars> chips;  // m_ChipData after CalcChip
    float chipMaxPrice = 0;                 // GetChipMaxPrice after CalcChip
    float chipMinPrice = 0;
    // The result shown now and the keys it was made under.
    std::shared_ptr<const ChipResult> previous;
    ChipCacheKeys previousKeys;
};

// One calculation's working maps and sums; ChipCalculate fills one per run.
class ChipWork {
public:
    ChipWork(const ChipJob& job, const std::atomic<bool>& cancel);
    // Sums one map: N = 0 all bars, N > 0 all but the last N, N < 0 the
    // last |N|. False when the calculation was cancelled.
    bool CalcData(int n);
    // Average cost and the 90% and 70% bands of the map of all bars.
    void bands();
    // Volume of a bucket in the working map of all bars, and of |N|.
    double GetMapValue(std::int64_t key) const;
    double GetMapValue2(std::int64_t key, int n) const;

    ChipMap m_chipmap;
    std::array<ChipMap, 6> m_chipmap_n;
    double m_fvolsum = 0;
    float m_fhlbl = 0, m_fcrosshlbl = 0;
    double m_fmaxvol = 0;
    float m_fmaxvol_price = 0;
    float m_middle_price = 0;
    float m_f90_minprice = 0, m_f90_maxprice = 0, m_f70_minprice = 0, m_f70_maxprice = 0;
    std::array<double, 6> m_finvol{}, m_foutvol{};

private:
    void levels();

    const ChipJob& job_;
    const std::atomic<bool>& cancel_;
    // Every pair's level (its rank among the window's keys), or kNoLevel.
    std::vector<std::uint32_t> levelOfPair_;
    std::vector<std::int64_t> keyOfLevel_;
    std::vector<double> sums_;
    std::vector<std::uint8_t> present_;
};

// Runs one calculation. The previous result again with the request's
// prices when the keys match and its largest bucket is still in range;
// null when the job is not runnable or was cancelled; else a new result.
std::shared_ptr<const ChipResult> ChipCalculate(const ChipJob& job, const std::atomic<bool>& cancel);

}  // namespace kiv::charts

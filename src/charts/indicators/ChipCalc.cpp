// Maps are summed into dense arrays over the window's price levels: every
// pair's key is ranked once among the keys of the whole window (by offset
// from the lowest key when the keys lie close together, by sorting them
// otherwise), and each map then adds its pairs into one array of that many
// levels. Summing runs bar by bar, oldest first and in pair order, so the
// first bucket to reach the largest volume is the one the panel keeps.
#include "charts/indicators/ChipCalc.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/calc_series.h"

namespace kiv::charts {

namespace {

constexpr std::uint32_t kNoLevel = std::numeric_limits<std::uint32_t>::max();
// Indexed by the result of chipDecimals, so the table needs an entry for each of 0 to 6.
constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// Keys beyond this are not made: a double holds every integer up to 2^53.
constexpr double kLargestKey = 9.0e15;

// Lookups return maps by reference; the static object gives them something that outlives the call
// when a result holds no map.
const ChipMap& emptyMap() {
    static const ChipMap empty;
    return empty;
}

// The bars a map of N sums: [begin, end).
std::pair<int, int> barRange(int n, int bars) {
    // With 50 bars, N = 20 gives [0, 30) and N = -20 gives [30, 50). With 15 bars the same N give
    // the empty range [0, 0) and the whole [0, 15).
    if (n == 0) return {0, bars};
    if (n > 0) return {0, std::max(0, bars - n)};
    return {std::max(0, bars + n), bars};
}

// The price a threshold picks in one pass: the bucket where the running
// share first reaches it, or the bucket before when that one's share lies
// strictly nearer.
struct Threshold {
    double target = 0;
    bool done = false;
    float price = 0;
    double share = 0;

    void visit(double before, double after, float price_, std::optional<float> previous) {
        // The first bucket to reach the target settles the threshold and later ones are ignored.
        // For a target of 0.05 with shares 0.04 before and 0.09 after, the distances are 0.01 and
        // 0.04, so the previous price and the share 0.04 are kept. A tie keeps the current bucket.
        if (done || after < target) return;
        done = true;
        if (previous && std::fabs(before - target) < std::fabs(after - target)) {
            price = *previous;
            share = before;
        } else {
            price = price_;
            share = after;
        }
    }
    float value() const { return done ? price : kNoValue; }
};

}  // namespace

int chipPeriodSlot(int n) {
    // The sign is dropped, so 20 and -20 both give slot 2; 0 is not in the table and gives -1.
    const int a = n < 0 ? -n : n;
    for (std::size_t i = 0; i < kChipPeriods.size(); ++i)
        if (kChipPeriods[i] == a) return static_cast<int>(i);
    return -1;
}

int chipDecimals(int decimals) { return std::clamp(decimals, 0, 6); }

std::optional<std::int64_t> ChipKey(float price, int decimals) {
    if (!chipHasValue(price) || !std::isfinite(price)) return std::nullopt;
    // Widened to double before scaling, and rounded rather than truncated below, so float noise
    // just under an integer does not drop a price into the bucket beneath it.
    const double scaled = static_cast<double>(price) * kPow10[chipDecimals(decimals)];
    if (std::fabs(scaled) > kLargestKey) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(scaled));
}

float ChipKeyPrice(std::int64_t key, int decimals) {
    return static_cast<float>(static_cast<double>(key) / kPow10[chipDecimals(decimals)]);
}

float GetPriceUnit(int k) {
    static constexpr float kUnits[] = {1.0f, 0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
    return k >= 0 && k <= 5 ? kUnits[k] : 0.01f;
}

bool chipHasValue(float v) { return !std::isnan(v) && v != kNoValue; }
// Narrowed to float for the comparison, so a marker that was stored in a double is still
// recognised.
bool chipHasValue(double v) { return !std::isnan(v) && static_cast<float>(v) != kNoValue; }

// Binary search: keys must be ascending, and volumes must run parallel to them.
double ChipMap::volumeOf(std::int64_t key) const {
    const auto it = std::lower_bound(keys.begin(), keys.end(), key);
    if (it == keys.end() || *it != key) return 0;
    return volumes[static_cast<std::size_t>(it - keys.begin())];
}

bool ChipCacheKeys::operator==(const ChipCacheKeys& o) const {
    // QString treats a null and an empty string as equal, so isNull is compared as well to keep
    // "no code yet" apart from an empty code. A NaN price never equals itself, so such keys never
    // match and the calculation runs again.
    return m_nlastchipstartindex == o.m_nlastchipstartindex && m_nlastchipindex == o.m_nlastchipindex &&
           m_nlastchiptype == o.m_nlastchiptype && m_nlastdatacount == o.m_nlastdatacount &&
           m_lastcode.isNull() == o.m_lastcode.isNull() && m_lastcode == o.m_lastcode &&
           m_nlastperiod == o.m_nlastperiod && m_nlastfqflag == o.m_nlastfqflag &&
           m_flastcrossprice == o.m_flastcrossprice && m_flastmaxprice == o.m_flastmaxprice &&
           m_flastminprice == o.m_flastminprice && m_flastcloseprice == o.m_flastcloseprice;
}

const ChipMap& ChipResult::map() const { return m_chipmap_show ? *m_chipmap_show : emptyMap(); }

const ChipMap& ChipResult::map(int n) const {
    if (n == 0) return map();
    const int slot = chipPeriodSlot(n);
    if (slot < 0 || !m_chipmap_n_show[static_cast<std::size_t>(slot)]) return emptyMap();
    return *m_chipmap_n_show[static_cast<std::size_t>(slot)];
}

double ChipResult::GetMapValue4(std::int64_t key, int n) const {
    // N = 0 has no slot and gives 0 here, although map(0) would answer the map of all bars.
    return chipPeriodSlot(n) < 0 ? 0 : map(n).volumeOf(key);
}

// ---- ChipWork ----

ChipWork::ChipWork(const ChipJob& job, const std::atomic<bool>& cancel) : job_(job), cancel_(cancel) {
    // Starts without a value so that the pass over all bars takes its own largest bucket; the band
    // prices keep the marker when bands() does not run.
    m_fmaxvol = kNoValue;
    m_middle_price = m_f90_minprice = m_f90_maxprice = m_f70_minprice = m_f70_maxprice = kNoValue;
    levels();
}

// Runs once, in the constructor, so that the passes of CalcData share one numbering of the price
// levels and only add volumes by index.
void ChipWork::levels() {
    const ChipBars* chips = job_.chips.get();
    if (!chips) return;
    const std::size_t n = chips->pairs.size();
    std::vector<std::int64_t> keys(n);
    std::vector<bool> keyed(n);
    std::int64_t lo = std::numeric_limits<std::int64_t>::max(), hi = std::numeric_limits<std::int64_t>::min();
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::optional<std::int64_t> key = ChipKey(chips->pairs[i].price, job_.decimals);
        if (!key) continue;
        keys[i] = *key;
        keyed[i] = true;
        lo = std::min(lo, *key);
        hi = std::max(hi, *key);
        ++count;
    }
    // A pair whose price gives no key keeps kNoLevel, and CalcData leaves it out of every sum.
    levelOfPair_.assign(n, kNoLevel);
    if (count == 0) return;
    // Keys that lie close together are levels by their offset; spread-out
    // keys are ranked, so the arrays never outgrow the pairs.
    const double span = static_cast<double>(hi) - static_cast<double>(lo) + 1;
    // With 100 keyed pairs up to 1424 levels are numbered by offset: for a lowest key of 1000, key
    // 1003 is level 3. Keys in the gaps get a level too, but no pair marks them present, so they
    // never enter a map.
    if (span <= static_cast<double>(4 * count + 1024)) {
        keyOfLevel_.resize(static_cast<std::size_t>(span));
        for (std::size_t l = 0; l < keyOfLevel_.size(); ++l) keyOfLevel_[l] = lo + static_cast<std::int64_t>(l);
        for (std::size_t i = 0; i < n; ++i)
            if (keyed[i]) levelOfPair_[i] = static_cast<std::uint32_t>(keys[i] - lo);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            if (keyed[i]) keyOfLevel_.push_back(keys[i]);
        // Sorting comes before unique, which removes only neighbouring duplicates, and the binary
        // search for each pair's rank below needs the order too.
        std::sort(keyOfLevel_.begin(), keyOfLevel_.end());
        keyOfLevel_.erase(std::unique(keyOfLevel_.begin(), keyOfLevel_.end()), keyOfLevel_.end());
        for (std::size_t i = 0; i < n; ++i)
            if (keyed[i])
                levelOfPair_[i] = static_cast<std::uint32_t>(
                    std::lower_bound(keyOfLevel_.begin(), keyOfLevel_.end(), keys[i]) - keyOfLevel_.begin());
    }
}

// Adds the pairs of the chosen bars into the dense arrays, then packs the touched levels into a
// map. N must be 0 or an entry of kChipPeriods with either sign, because its slot indexes arrays
// of six. The figures are stored only after the loop, so a cancelled pass leaves them as they
// were.
bool ChipWork::CalcData(int n) {
    const ChipRequest& q = job_.request;
    const ChipBars* chips = job_.chips.get();
    const int bars = chips ? chips->barCount() : 0;
    const auto [begin, end] = barRange(n, bars);
    sums_.assign(keyOfLevel_.size(), 0.0);
    present_.assign(keyOfLevel_.size(), 0);
    double total = 0, profit = 0, cross = 0, largest = 0;
    float largestPrice = 0;
    bool found = false;
    // A visible range without value sums nothing.
    const bool ranged = chipHasValue(q.minPrice) && chipHasValue(q.maxPrice);
    for (int b = begin; ranged && b < end; ++b) {
        if (cancel_.load(std::memory_order_relaxed)) return false;
        // Index of the bar's first pair within the whole pair list, which is how levelOfPair_ is
        // numbered.
        const std::size_t first = chips->first[static_cast<std::size_t>(b)];
        const std::span<const ChipPair> pairs = chips->bar(b);
        for (std::size_t j = 0; j < pairs.size(); ++j) {
            const std::uint32_t level = levelOfPair_[first + j];
            if (level == kNoLevel) continue;
            const float p = pairs[j].price;
            const double v = pairs[j].volume;
            // Profit is judged on each pair's own price, not on its rounded bucket. With 150 of
            // 200 chips at or below the close, the profit share becomes 0.75.
            if (n == 0) {
                if (p <= q.closep) profit += v;
                if (p <= q.crossp) cross += v;
            }
            double& bucket = sums_[level];
            bucket += v;
            present_[level] = 1;
            // The running volume is compared after each pair, and the strict test lets an earlier
            // bucket win a tie. Only prices in the visible range compete, while the total below
            // also takes in the pairs outside it.
            if (q.minPrice <= p && p <= q.maxPrice && (!found || bucket > largest)) {
                found = true;
                largest = bucket;
                largestPrice = p;
            }
            total += v;
        }
    }
    ChipMap map;
    // Levels ascend with their keys in both numberings, so the map comes out sorted, as volumeOf
    // requires.
    for (std::size_t l = 0; l < keyOfLevel_.size(); ++l) {
        if (!present_[l]) continue;
        map.keys.push_back(keyOfLevel_[l]);
        map.volumes.push_back(sums_[l]);
    }
    if (n == 0) {
        // A total of next to nothing gives a share of 0 instead of a division by zero.
        m_fhlbl = total >= 0.00001 ? static_cast<float>(profit / total) : 0.0f;
        m_fcrosshlbl = total >= 0.00001 ? static_cast<float>(cross / total) : 0.0f;
        m_fvolsum = total;
        // Set by the pass over all bars alone; the age maps leave it untouched, so they are later
        // drawn to the same scale.
        if (found && !(chipHasValue(m_fmaxvol) && m_fmaxvol >= largest)) m_fmaxvol = largest;
        if (m_fmaxvol <= 0) m_fmaxvol = 0;
        m_fmaxvol_price = found ? largestPrice : 0.0f;
        m_chipmap = std::move(map);
    } else {
        // Both signs of N share one map slot, so an instance holds either the older or the recent
        // maps for an N, while the totals are kept apart.
        const auto slot = static_cast<std::size_t>(chipPeriodSlot(n));
        (n > 0 ? m_finvol : m_foutvol)[slot] = total;
        m_chipmap_n[slot] = std::move(map);
    }
    // The bands need the finished map and total of all bars, so they follow the pass for N = 0 and
    // belong to mode 1.
    if (!ranged || job_.mode != 1) m_middle_price = kNoValue;
    else if (n == 0) bands();
    return true;
}

namespace {

// One pass over the buckets, from below or from above, handing each
// threshold the running share until `last` is met. Buckets of next to no
// volume are neither counted nor the bucket before the next.
void sweep(const ChipMap& map, int decimals, double total, bool ascending, std::initializer_list<Threshold*> thresholds,
           const Threshold& last) {
    double cum = 0;
    std::optional<float> previous;
    const std::size_t n = map.keys.size();
    for (std::size_t k = 0; k < n && !last.done; ++k) {
        // Descending order reads the same arrays from the back: with 5 buckets, k = 0 visits index
        // 4.
        const std::size_t i = ascending ? k : n - 1 - k;
        const double v = map.volumes[i];
        if (v < 0.00001) continue;
        const float price = ChipKeyPrice(map.keys[i], decimals);
        const double before = cum / total;
        cum += v;
        const double after = cum / total;
        for (Threshold* t : thresholds) t->visit(before, after, price, previous);
        previous = price;
    }
}

}  // namespace

void ChipWork::bands() {
    // The middle has the highest of the three targets, so the upward sweep can stop there: the two
    // lower ones have been met by then.
    Threshold low90{0.05}, low70{0.15}, middle{0.5};
    sweep(m_chipmap, job_.decimals, m_fvolsum, true, {&low90, &low70, &middle}, middle);
    // The upper tail makes up for what the lower one overshot, so this must follow the first
    // sweep. If the low 90% mark landed on a share of 0.07, the upper target is 0.03 and the tails
    // together still hold 0.10. A share of 0.12 gives -0.02, which the topmost counted bucket
    // meets at once.
    Threshold up90{0.05 - (low90.share - 0.05)}, up70{0.15 - (low70.share - 0.15)};
    sweep(m_chipmap, job_.decimals, m_fvolsum, false, {&up90, &up70}, up70);
    m_middle_price = middle.value();
    m_f90_minprice = low90.value();
    m_f70_minprice = low70.value();
    m_f90_maxprice = up90.value();
    m_f70_maxprice = up70.value();
}

double ChipWork::GetMapValue(std::int64_t key) const { return m_chipmap.volumeOf(key); }

double ChipWork::GetMapValue2(std::int64_t key, int n) const {
    const int slot = chipPeriodSlot(n);
    return slot < 0 ? 0 : m_chipmap_n[static_cast<std::size_t>(slot)].volumeOf(key);
}

// ---- ChipCalculate ----

namespace {

// The eight prices of a request, as every publication copies them.
void takePrices(ChipResult& r, const ChipRequest& q, float maxTot, float minTot) {
    r.m_maxprice_show = q.maxPrice;
    r.m_minprice_show = q.minPrice;
    r.m_maxprice_show_tot = maxTot;
    r.m_minprice_show_tot = minTot;
    r.m_rawmaxprice_show = q.maxPrice;
    r.m_rawminprice_show = q.minPrice;
    r.m_fcrossprice_show = q.crossp;
    r.m_fclosep_show = q.closep;
}

bool stillInRange(const ChipResult& previous, const ChipRequest& q) {
    // A NaN bound fails the comparison and so forces a new calculation.
    return q.minPrice <= previous.m_fmaxvol_price_show && previous.m_fmaxvol_price_show <= q.maxPrice;
}

}  // namespace

std::shared_ptr<const ChipResult> ChipCalculate(const ChipJob& job, const std::atomic<bool>& cancel) {
    if (!job.runnable) return nullptr;
    const ChipRequest& q = job.request;
    // Equal keys are not enough: the largest bucket was picked within a visible range, and a
    // result whose bucket has left the requested range must be worked out again.
    if (job.previous && job.keys == job.previousKeys && stillInRange(*job.previous, q)) {
        // A copy, because the previous result is const and may still be shown; its maps stay
        // shared and just the prices are replaced.
        auto hit = std::make_shared<ChipResult>(*job.previous);
        takePrices(*hit, q, q.maxPriceTot, q.minPriceTot);
        return hit;
    }
    ChipWork work(job, cancel);
    // Each list begins with 0, since the rows and the percentages of every display need the map
    // and the total of all bars.
    static constexpr int kMode2[] = {0, 5, 10, 20, 30, 60, 100};
    static constexpr int kMode3[] = {0, -100, -60, -30, -20, -10, -5};
    if (job.mode == 1) {
        if (!work.CalcData(0)) return nullptr;
    } else {
        for (int n : job.mode == 2 ? kMode2 : kMode3)
            if (!work.CalcData(n)) return nullptr;
    }
    // What this mode does not publish stays as last published.
    auto r = job.previous ? std::make_shared<ChipResult>(*job.previous) : std::make_shared<ChipResult>();
    r->decimals = job.decimals;
    // A new result takes the running high and low from the job, as they stood after CalcChip; the
    // cached path above takes them from the request.
    takePrices(*r, q, job.chipMaxPrice, job.chipMinPrice);
    r->m_fmaxvol_show = work.m_fmaxvol;
    r->m_fmaxvol_price_show = work.m_fmaxvol_price;
    r->m_middle_price_show = work.m_middle_price;
    r->m_nlastchipindex_show = job.keys.m_nlastchipindex;
    r->m_fvolsum_show = work.m_fvolsum;
    r->m_fhlbl_show = work.m_fhlbl;
    r->m_fcrosshlbl_show = work.m_fcrosshlbl;
    r->m_chipmap_show = std::make_shared<const ChipMap>(std::move(work.m_chipmap));
    // Mode 1 leaves the age maps and their totals as they were, and the other modes leave the
    // bands. Modes 2 and 3 replace the same six maps, so these belong to whichever of the two ran
    // last.
    if (job.mode == 1) {
        r->m_f90_minprice_show = work.m_f90_minprice;
        r->m_f90_maxprice_show = work.m_f90_maxprice;
        r->m_f70_minprice_show = work.m_f70_minprice;
        r->m_f70_maxprice_show = work.m_f70_maxprice;
    } else {
        if (job.mode == 2) r->m_finvol_show = work.m_finvol;
        else r->m_foutvol_show = work.m_foutvol;
        for (std::size_t i = 0; i < kChipPeriods.size(); ++i)
            r->m_chipmap_n_show[i] = std::make_shared<const ChipMap>(std::move(work.m_chipmap_n[i]));
    }
    return r;
}

}  // namespace kiv::charts

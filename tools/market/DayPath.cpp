/*
 * Draws one security's trading day from its daily bar, and gives the same day again for the same
 * seed, security and bar. A price walk pinned at the open, high, low and close comes first, and
 * the volume is split over the minutes beside it. The constructor turns both into minute bars and,
 * on request, breaks the minutes into ticks with running sums, then derives the auction steps from
 * the first tick. Queries about a moment search the ticks by time and read the sums at the index
 * found, so the ticks must stay in time order.
 */
#include "market/DayPath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "market/Random.h"

namespace market {

namespace {

// Each stage keys its own random stream, so drawing ticks or the auction does not disturb the
// path. A changed number here would redraw the days already made.
enum : std::uint64_t { kStreamPath = 101, kStreamTicks = 102, kStreamAuction = 103 };

constexpr int kAuctionStart = 9 * 3600 + 15 * 60;
constexpr int kAuctionTrade = 9 * 3600 + 25 * 60;

bool HasAuction(const Security& s) { return s.IsAShareMarket() && s.m_kind != Kind::kBlock; }

// Splits a whole total over weights: every share at least nFloor when the
// total allows, the shares summing to the total exactly.
std::vector<double> Split(double dTotal, const std::vector<double>& weights, int nFloor) {
    // The floor is set aside first and the rest is cut at rounded cumulative weights, so rounding
    // errors do not add up. Total 10 over weights 1, 1, 2 with floor 1: 7 remain, cut at 2, 4 and
    // 7, which gives 3, 3 and 4.
    const std::size_t n = weights.size();
    std::vector<double> out(n, 0);
    if (n == 0 || dTotal <= 0) return out;
    // A total too small for the floor drops it to zero, and some shares may then be zero.
    const double dFloor = dTotal >= static_cast<double>(n) * nFloor ? nFloor : 0;
    const double dRest = dTotal - dFloor * static_cast<double>(n);
    double dWeights = 0;
    for (double w : weights) dWeights += w;
    double dCum = 0;
    double dPrev = 0;
    for (std::size_t i = 0; i < n; ++i) {
        dCum += weights[i];
        // The last cut is the rest itself rather than a rounded product, which makes the sum
        // exact.
        const double dUpTo = i + 1 == n ? dRest : std::round(dRest * dCum / dWeights);
        out[i] = dFloor + (dUpTo - dPrev);
        dPrev = dUpTo;
    }
    return out;
}

// Folds a price into [l, h] as a reflection at each bound: a walk that
// overshoots the day's high or low turns back from it instead of resting
// on it, so a path keeps moving between its anchors.
double FoldInto(double y, double l, double h) {
    // The reflection repeats every 2w. In [10, 12] a price of 12.5 gives t = 2.5 and comes back as
    // 11.5; 9.5 gives -0.5, lifted to 3.5, and comes back as 10.5. An empty range returns its low,
    // which also avoids fmod by zero.
    const double w = h - l;
    if (w <= 0) return l;
    double t = std::fmod(y - l, 2 * w);
    if (t < 0) t += 2 * w;
    return t <= w ? l + t : h - (t - w);
}

}  // namespace

CDayPath::Path CDayPath::MakePath(const CUniverse& universe, const Security& s, const Sessions& sessions,
                                  const DayBar& bar) {
    Path path;
    // At least three minutes, so that a margin of one still leaves a place inside the day.
    const int n = std::max(3, sessions.Minutes());
    Rng rng(Key(universe.Seed(), kStreamPath, static_cast<std::uint64_t>(s.m_nIndex),
                static_cast<std::uint64_t>(bar.m_nDate)));
    const double o = bar.m_fOpen, h = bar.m_fHigh, l = bar.m_fLow, c = bar.m_fClose;
    // The high and the low are met at the open, at the close or inside;
    // inside, away from both ends and from each other, so that the walk has
    // time to get there: a day does not cross its range in a minute.
    const double dTiny = s.m_dTick / 4;
    const int nMargin = std::max(1, n / 10);
    const int nApart = n / 4;
    // A high no more than a quarter tick above the higher of open and close counts as met there,
    // at minute 0 or n; otherwise a minute inside is drawn. The low below mirrors this.
    int kH = h <= std::max(o, c) + dTiny ? (o >= c ? 0 : n) : rng.Range(nMargin, n - nMargin);
    int kL = l >= std::min(o, c) - dTiny ? (o <= c ? 0 : n) : rng.Range(nMargin, n - nMargin);
    // With 240 minutes the margin is 24 and the distance 60. A high at 100 and a low at 120 moves
    // the low to 160; a high at 170 has no room after it, as 230 is past 216, so the low goes to
    // 110.
    if (kH > 0 && kH < n && kL > 0 && kL < n && std::abs(kL - kH) < nApart)
        kL = kH + nApart <= n - nMargin ? kH + nApart : kH - nApart;
    std::vector<std::pair<int, double>> anchors = {{0, o}, {n, c}};
    if (kH > 0 && kH < n) anchors.emplace_back(kH, h);
    if (kL > 0 && kL < n) anchors.emplace_back(kL, l);
    // The segments below run between neighbours, so the anchors must be in order of minute.
    std::sort(anchors.begin(), anchors.end());

    std::vector<double> walk(static_cast<std::size_t>(n) + 1, 0);
    // A quiet day's walk is as quiet as its range: folded back into a range
    // narrower than its steps, the price would leap across it minute after
    // minute.
    const double dStep =
        std::min(s.m_dVolatility * (h + l) / 2 * 1.2, 0.6 * (h - l)) / std::sqrt(static_cast<double>(n));
    for (int k = 1; k <= n; ++k) walk[k] = walk[k - 1] + dStep * rng.Normal();
    path.m_points.assign(static_cast<std::size_t>(n) + 1, 0);
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
        const auto [k0, p0] = anchors[a];
        const auto [k1, p1] = anchors[a + 1];
        for (int k = k0; k <= k1; ++k) {
            // Two anchors on the same minute would otherwise divide by zero.
            const double f = k1 == k0 ? 0 : static_cast<double>(k - k0) / (k1 - k0);
            // Takes the walk's own drift out of the segment, leaving zero at both ends, so the
            // noise bends the line between two anchors without moving them.
            const double dBridge = walk[k] - walk[k0] - f * (walk[k1] - walk[k0]);
            double y = p0 + (p1 - p0) * f + dBridge;
            // Folding comes before rounding, and the clamp after it, because rounding to a tick
            // can step back over a bound that is not on the tick grid.
            y = std::clamp(RoundToTick(s, FoldInto(y, l, h)), l, h);
            path.m_points[k] = static_cast<float>(y);
        }
        // Writes the anchors unrounded, so the bar's four prices appear in the path as they are.
        // Neighbouring segments share this point and agree on it.
        path.m_points[k0] = static_cast<float>(p0);
        path.m_points[k1] = static_cast<float>(p1);
    }

    std::vector<double> weights(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        // u runs from about -1 to 1 over the day, so volume forms a U: the weight is near 3.5 at
        // the ends and 1 in the middle, before noise. The exponential keeps each weight above
        // zero, which Split needs for its division.
        const double u = (k + 0.5) / n * 2 - 1;
        weights[k] = (1 + 2.5 * u * u) * std::exp(0.35 * rng.Normal());
    }
    weights[0] *= 3;
    path.m_volumes = Split(bar.m_dVolume, weights, 1);
    return path;
}

// Redraws the path from the same key as the constructor, so the amount can be had without keeping
// minutes or ticks.
double CDayPath::DayAmount(const CUniverse& universe, const Security& s, const Sessions& sessions, const DayBar& bar) {
    const Path path = MakePath(universe, s, sessions, bar);
    double dAmount = 0;
    for (std::size_t k = 0; k < path.m_volumes.size(); ++k) {
        dAmount += path.m_volumes[k] * s.m_dMultiplier * (path.m_points[k] + path.m_points[k + 1]) / 2.0;
    }
    return dAmount;
}

// The bar is copied but the security is held by reference, so it must outlive this object.
CDayPath::CDayPath(const CUniverse& universe, const Security& s, const Sessions& sessions, const DayBar& bar,
                   bool bTicks)
    : m_security(s), m_bar(bar) {
    const Path path = MakePath(universe, s, sessions, bar);
    const std::size_t n = path.m_volumes.size();
    m_minutes.resize(n);
    double dCumVolume = 0;
    for (std::size_t k = 0; k < n; ++k) {
        MinuteBar& m = m_minutes[k];
        m.m_nMinute = sessions.StartOf(static_cast<int>(k));
        m.m_fOpen = path.m_points[k];
        // Neighbouring minutes share a point: the close of one is the open of the next, and n
        // minutes need n + 1 points.
        m.m_fClose = path.m_points[k + 1];
        m.m_fHigh = std::max(m.m_fOpen, m.m_fClose);
        m.m_fLow = std::min(m.m_fOpen, m.m_fClose);
        m.m_dVolume = path.m_volumes[k];
        m.m_dAmount = m.m_dVolume * s.m_dMultiplier * (m.m_fOpen + static_cast<double>(m.m_fClose)) / 2.0;
        m_dAmount += m.m_dAmount;
        dCumVolume += m.m_dVolume;
        if (s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex) {
            // Open interest moves from the day before's to the day's with the volume.
            const double dPrev = bar.m_dOpenInterest * 0.98;
            // The starting figure is 98% of this bar's own open interest. A bar of 10000 stands at
            // 9900 once half the volume is done. The lower limit of 1 keeps a day without volume
            // from dividing by zero.
            m.m_dOpenInterest =
                std::round(dPrev + (bar.m_dOpenInterest - dPrev) * dCumVolume / std::max(1.0, bar.m_dVolume));
        }
    }
    // The auction takes its final volume from the first tick, so the ticks must be made before it.
    if (bTicks) {
        MakeTicks(universe, path);
        if (HasAuction(s)) MakeAuction(universe);
    }
}

void CDayPath::MakeTicks(const CUniverse& universe, const Path& path) {
    const Security& s = m_security;
    const std::size_t n = path.m_volumes.size();
    // A quarter of the mean minute volume: an average minute gets five to seven ticks, a busy one
    // at most 14.
    const double dUnit = std::max(1.0, m_bar.m_dVolume / static_cast<double>(n) / 4);
    float fPrev = m_bar.m_fPrevClose;
    for (std::size_t k = 0; k < n; ++k) {
        // Each minute has its own key, so the number of draws in one does not shift the next.
        Rng rng(Key(universe.Seed(), kStreamTicks, static_cast<std::uint64_t>(s.m_nIndex),
                    static_cast<std::uint64_t>(m_bar.m_nDate), k));
        const MinuteBar& minute = m_minutes[k];
        double dVolume = minute.m_dVolume;
        const int nStart = minute.m_nMinute * 60;
        // The opening auction's trade is the day's first tick.
        if (k == 0 && HasAuction(s) && dVolume >= 2) {
            Tick t;
            t.m_nSeconds = kAuctionTrade;
            t.m_fPrice = minute.m_fOpen;
            // About a third of the minute's volume trades in the auction: 100 hands give 35 and
            // leave 65. The minimum of 2 tested above leaves at least one hand for the minute
            // itself.
            t.m_nVolume = static_cast<int>(std::max(1.0, std::round(dVolume * 0.35)));
            t.m_nFlag = 2;
            t.m_nMinute = 0;
            dVolume -= t.m_nVolume;
            m_ticks.push_back(t);
            fPrev = t.m_fPrice;
        }
        if (dVolume <= 0) {
            // A minute without volume left still shows a changed close, through a tick of zero
            // volume in its last second. It adds nothing to the sums but counts as a deal.
            if (minute.m_fClose != fPrev) {
                m_ticks.push_back(
                    Tick{nStart + 59, minute.m_fClose, 0, minute.m_fClose > fPrev ? 0 : 1, static_cast<int>(k)});
                fPrev = minute.m_fClose;
            }
            continue;
        }
        int m = 1 + std::min(11, static_cast<int>(dVolume / dUnit)) + rng.Range(0, 2);
        // No more ticks than hands, so that Split can give each tick at least one.
        m = static_cast<int>(std::min<double>(m, dVolume));
        std::vector<double> weights(static_cast<std::size_t>(m));
        for (double& w : weights) w = 0.2 + rng.Uniform();
        const std::vector<double> volumes = Split(dVolume, weights, 1);
        const double lo = minute.m_fLow, hi = minute.m_fHigh;
        for (int i = 0; i < m; ++i) {
            Tick t;
            // Tick i falls at random in the i-th of m equal slots of the minute, 15 seconds each
            // for four ticks. This keeps the times in order for the search in TicksAt.
            t.m_nSeconds = nStart + static_cast<int>((i + rng.Uniform()) * 60.0 / m);
            // The close is tested before the open, so a minute with a single tick trades at its
            // close.
            if (i + 1 == m) {
                t.m_fPrice = minute.m_fClose;
            } else if (i == 0) {
                t.m_fPrice = minute.m_fOpen;
            } else {
                // Ticks between follow the line from open to close, off by at most one tick, and
                // stay inside the minute's range. Here m is at least 3, so the divisor is not
                // zero.
                const double f = static_cast<double>(i) / (m - 1);
                const double y = minute.m_fOpen + (minute.m_fClose - minute.m_fOpen) * f + s.m_dTick * rng.Range(-1, 1);
                t.m_fPrice = static_cast<float>(std::clamp(RoundToTick(s, y), lo, hi));
            }
            t.m_nVolume = static_cast<int>(volumes[static_cast<std::size_t>(i)]);
            // A rise is a buy and a fall a sell; an unchanged price takes a side at random.
            t.m_nFlag = t.m_fPrice > fPrev ? 0 : t.m_fPrice < fPrev ? 1 : rng.Range(0, 1);
            t.m_nMinute = static_cast<int>(k);
            fPrev = t.m_fPrice;
            m_ticks.push_back(t);
        }
    }
    // The running sums; a minute's ticks share its amount in proportion.
    const std::size_t nTicks = m_ticks.size();
    m_cumVolume.resize(nTicks);
    m_cumAmount.resize(nTicks);
    m_cumInside.resize(nTicks);
    m_cumOutside.resize(nTicks);
    m_runHigh.resize(nTicks);
    m_runLow.resize(nTicks);
    std::vector<double> raw(n, 0);
    for (const Tick& t : m_ticks)
        raw[static_cast<std::size_t>(t.m_nMinute)] += t.m_fPrice * static_cast<double>(t.m_nVolume);
    double dVolume = 0, dAmount = 0, dInside = 0, dOutside = 0;
    float fHigh = 0, fLow = 0;
    for (std::size_t i = 0; i < nTicks; ++i) {
        const Tick& t = m_ticks[i];
        const double dRaw = raw[static_cast<std::size_t>(t.m_nMinute)];
        dVolume += t.m_nVolume;
        // A minute's amount is shared by price times volume: with 3000 yuan and ticks of 1 and 2
        // hands at the same price, they get 1000 and 2000. A minute without volume has a zero
        // divisor and is passed over.
        if (dRaw > 0)
            dAmount += m_minutes[static_cast<std::size_t>(t.m_nMinute)].m_dAmount * t.m_fPrice * t.m_nVolume / dRaw;
        if (t.m_nFlag == 1) dInside += t.m_nVolume;
        if (t.m_nFlag == 0) dOutside += t.m_nVolume;
        // The first tick starts both extremes, since a low started at zero would stay there.
        fHigh = i == 0 ? t.m_fPrice : std::max(fHigh, t.m_fPrice);
        fLow = i == 0 ? t.m_fPrice : std::min(fLow, t.m_fPrice);
        m_cumVolume[i] = dVolume;
        m_cumAmount[i] = dAmount;
        m_cumInside[i] = dInside;
        m_cumOutside[i] = dOutside;
        m_runHigh[i] = fHigh;
        m_runLow[i] = fLow;
    }
}

void CDayPath::MakeAuction(const CUniverse& universe) {
    Rng rng(Key(universe.Seed(), kStreamAuction, static_cast<std::uint64_t>(m_security.m_nIndex),
                static_cast<std::uint64_t>(m_bar.m_nDate)));
    // Without an auction trade among the ticks the steps build toward a volume of 1.
    const int nFinal = m_ticks.empty() || m_ticks.front().m_nSeconds != kAuctionTrade ? 1 : m_ticks.front().m_nVolume;
    // Sixty steps of ten seconds cover 09:15 to 09:25, both ends included.
    const int nSteps = 60;
    double dPrice = m_bar.m_fPrevClose;
    for (int i = 0; i <= nSteps; ++i) {
        // As f goes from 0 to 1, the pull toward the open grows from 0.15 through 0.3625 halfway
        // to 1, while the noise of up to three ticks fades to nothing.
        const double f = static_cast<double>(i) / nSteps;
        AuctionStep step;
        step.m_nSecond = kAuctionStart + i * 10;
        // The indicated price wanders from the reference and settles on the open.
        dPrice =
            dPrice + (m_bar.m_fOpen - dPrice) * (0.15 + 0.85 * f * f) + m_security.m_dTick * rng.Range(-3, 3) * (1 - f);
        step.m_fPrice = i == nSteps ? m_bar.m_fOpen : static_cast<float>(RoundToTick(m_security, dPrice));
        step.m_nVolume = static_cast<int>(std::round(nFinal * (0.2 + 0.8 * f) * (0.9 + 0.1 * rng.Uniform())));
        if (i == nSteps) step.m_nVolume = nFinal;
        // The unmatched part shrinks from at most 36% of the final volume to at most 6%, and its
        // side is drawn anew at each step.
        const int nLeave = static_cast<int>(std::round(nFinal * 0.3 * (1.2 - f) * rng.Uniform()));
        step.m_nLeave = rng.Uniform() < 0.5 ? nLeave : -nLeave;
        m_auction.push_back(step);
    }
}

int CDayPath::FirstTradeSecond() const {
    if (!m_ticks.empty()) return m_ticks.front().m_nSeconds;
    return m_minutes.empty() ? 0 : m_minutes.front().m_nMinute * 60;
}

int CDayPath::TicksAt(int nSeconds) const {
    // Finds the first tick later than the second, and its index is the count up to then: ticks at
    // 10, 20, 20 and 30 asked at 20 give 3.
    const auto it = std::upper_bound(m_ticks.begin(), m_ticks.end(), nSeconds,
                                     [](int t, const Tick& tick) { return t < tick.m_nSeconds; });
    return static_cast<int>(it - m_ticks.begin());
}

DayState CDayPath::StateAt(int nSeconds) const {
    DayState state;
    const int nTicks = TicksAt(nSeconds);
    // Before the first trade the state keeps its defaults, with no minutes begun.
    if (nTicks == 0) return state;
    const std::size_t i = static_cast<std::size_t>(nTicks - 1);
    const Tick& last = m_ticks[i];
    state.m_bTraded = true;
    state.m_fOpen = m_bar.m_fOpen;
    state.m_fHigh = m_runHigh[i];
    state.m_fLow = m_runLow[i];
    state.m_fLast = last.m_fPrice;
    state.m_dVolume = m_cumVolume[i];
    state.m_dAmount = m_cumAmount[i];
    state.m_dInside = m_cumInside[i];
    state.m_dOutside = m_cumOutside[i];
    state.m_nDeals = nTicks;
    state.m_nLastFlag = last.m_nFlag;
    state.m_nLastVolume = last.m_nVolume;
    state.m_nLastTickSeconds = last.m_nSeconds;
    // The auction trade belongs to minute 0, so from 09:25 the first minute counts as begun, ahead
    // of its own start.
    state.m_nMinutes = last.m_nMinute + 1;
    // Minutes begun since the last tick count too.
    for (std::size_t k = static_cast<std::size_t>(state.m_nMinutes); k < m_minutes.size(); ++k) {
        if (m_minutes[k].m_nMinute * 60 > nSeconds) break;
        state.m_nMinutes = static_cast<int>(k) + 1;
    }
    // This is the figure for the end of the latest minute begun, even while that minute is still
    // running.
    const MinuteBar& m = m_minutes[static_cast<std::size_t>(state.m_nMinutes - 1)];
    state.m_dOpenInterest = m.m_dOpenInterest;
    return state;
}

std::vector<MinuteBar> CDayPath::MinutesAt(int nSeconds) const {
    const DayState state = StateAt(nSeconds);
    std::vector<MinuteBar> out(m_minutes.begin(), m_minutes.begin() + state.m_nMinutes);
    if (out.empty()) return out;
    // The last minute as far as its ticks have gone.
    MinuteBar& m = out.back();
    const int k = state.m_nMinutes - 1;
    const int nTicks = TicksAt(nSeconds);
    double dVolume = 0, dAmount = 0;
    // The extremes start at the open because a minute with a single tick has no tick there.
    float fClose = m.m_fOpen, fHigh = m.m_fOpen, fLow = m.m_fOpen;
    int nBefore = nTicks;
    while (nBefore > 0 && m_ticks[static_cast<std::size_t>(nBefore - 1)].m_nMinute == k) --nBefore;
    for (int i = nBefore; i < nTicks; ++i) {
        const Tick& t = m_ticks[static_cast<std::size_t>(i)];
        dVolume += t.m_nVolume;
        fClose = t.m_fPrice;
        fHigh = std::max(fHigh, t.m_fPrice);
        fLow = std::min(fLow, t.m_fPrice);
    }
    if (nTicks > 0) {
        // The minute's amount so far is the difference of two running sums, with zero before the
        // first tick.
        dAmount = m_cumAmount[static_cast<std::size_t>(nTicks - 1)] -
                  (nBefore > 0 ? m_cumAmount[static_cast<std::size_t>(nBefore - 1)] : 0);
    }
    // A minute begun but not yet traded in stands flat at the last traded price.
    if (nBefore == nTicks && nTicks > 0) fClose = fHigh = fLow = m_ticks[static_cast<std::size_t>(nTicks - 1)].m_fPrice;
    m.m_fClose = fClose;
    m.m_fHigh = fHigh;
    m.m_fLow = fLow;
    m.m_dVolume = dVolume;
    m.m_dAmount = dAmount;
    return out;
}

}  // namespace market

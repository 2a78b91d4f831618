// FxtChipData: the K-line chart's side of the chip (cost) distribution. For
// the bar the panel follows, it copies the bars of the chip window (up to
// max(m_DrawNum, nmaxchipnum) bars ending at that bar), works out how much
// of each bar's volume is still held after the turnover of every later bar,
// and spreads it over the bar's price range, evenly or as a triangle, at
// the price unit of the security, in at most nchip_maxfenb levels a bar. It
// also keeps the chip window's running highest and lowest price.
//
// Spreading: a bar of Y levels at the resolution M (10^d at first; Y counts
// a range that is a whole number of price units whole, float noise aside) that
// allows only X levels coarsens M to M * X / Y, so that its X levels still
// span the whole bar, and the coarser resolution stays for the later bars
// of the calculation. A bar always has at least one level, and a triangle
// over an even number of levels is scaled to hold the bar's volume: the
// pairs of a bar add up to its remaining volume.
//
// A copy or a calculation is skipped while the period, the adjustment, the
// window, the bars held and the live volume stay as they were at the last
// one (the volume is not looked at while the chart is dragged).
//
// The per-bar chips are handed out as one immutable ChipBars; a new
// calculation makes a new one, so a calculation thread may keep reading the
// last one.
//
// Thread-safety: main thread; quecon guards the two bar copies.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "charts/indicators/ChipFxtDelegate.h"
#include "formula/records/analyse_unit.h"

namespace kiv::charts {

class FxtModel;

// The chip settings of the user settings.
struct FxtChipSettings {
    int nmaxchipnum = 200;    // the fewest bars of a chip window
    int nchip_maxfenb = 85;   // most levels a bar; outside 1-999 it means 85
    int nchip_cbmethod = 1;   // 0 even, 1 triangular, other values no spread
    float fchip_sjxs = 1.0f;  // decay coefficient
    bool bvolTQ = false;      // turnover against the circulating capital
};

class FxtChipData {
public:
    // The chip window of the focus bar e = offset + left: bars s to e.
    struct Window {
        int s = 0;
        int e = 0;
        int length = 0;  // N = max(m_DrawNum, nmaxchipnum)
    };
    static Window chipWindow(const FxtModel& m, int offset, int left, int nmaxchipnum);

    // Each of the three services does nothing (GetChipAnalyseData answers
    // 0) unless `available`: the panel on, a security with a code, not in
    // trade-analysis mode.
    void GetChipAnalyseData_queue(const FxtModel& m, bool available, int offset, int left);
    int GetChipAnalyseData(bool available);
    void CalcChip(const FxtModel& m, bool available, int offset, int left);

    // The running highest and lowest chip price of the period and
    // adjustment on show.
    float GetChipMaxPrice(const FxtModel& m);
    float GetChipMinPrice(const FxtModel& m);
    // The high of the bar at m_MaxIndex, the low at m_MinIndex; the
    // no-value marker when the index lies outside the bars.
    static float GetMaxPrice_chip(const FxtModel& m);
    static float GetMinPrice_chip(const FxtModel& m);
    int GetChipXSflag() const { return m_nchipxsflag; }

    // A new security or period: the copies and extremes start again.
    void ResetFlags();
    // The next copy and calculation run in full.
    void forgetCopies() { m_nlastchipAnalysecount_queue = m_nlastchipcount = -1; }

    FxtChipSettings settings;
    std::vector<Analyse_Unit> m_ChipData_Analyse_queue;
    std::vector<Analyse_Unit> m_ChipData_Analyse;
    std::shared_ptr<const ChipBars> m_ChipData;
    std::mutex quecon;

    float m_maxchipprice;
    float m_minchipprice;
    int m_nchipxsflag = 2;
    float m_maxprice_tot;
    float m_minprice_tot;
    int m_fmaxtot_lastperiod = -1, m_fmaxtot_lastfqflag = -1, m_fmintot_lastperiod = -1, m_fmintot_lastfqflag = -1;
    // Memory of the last queue copy and of the last calculation: period,
    // adjustment, window, and the bars held and the live volume then.
    int m_nlastfqflag2 = -1, m_nlastperiod3 = -1, m_nlaststartindex_queue = 0, m_nlastendindex_queue = 0;
    int m_nlastchipAnalysecount_queue = 0;
    int m_nlastdatanum_queue = -1;
    float m_nlastvol_queue = 0;
    int m_nlastfqflag3 = -1, m_nlastperiod4 = -1, m_nlaststartindex_chip = 0, m_nlastendindex_chip = 0;
    int m_nlastchipcount = 0;
    int m_nlastdatanum_chip = -1;
    float m_nlastvol_chip = 0;
    int m_nlastchipAnalysecount = 0;

    FxtChipData();

private:
    struct Memory {
        int* period;
        int* fq;
        int* start;
        int* end;
        int* datanum;
        float* vol;
    };
    // Whether nothing changed since the memory was taken (`held` of the
    // copy matching `lastHeld`, at least one); the memory is then taken
    // anew.
    static bool remember(const FxtModel& m, const Window& w, const Memory& memory, int held, int lastHeld);
    static float runningExtreme(const FxtModel& m, float chip, float visible, float& tot, int& lastPeriod, int& lastFq,
                                bool highest);
};

}  // namespace kiv::charts

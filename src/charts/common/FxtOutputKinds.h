// Turning the formula engine's output buffers into the per-bar indicator
// records of a chart pane. One buffer per output line holds, for n bars,
// six blocks B0..B5 of n floats, then the line's draw kind at 6n and the
// number of blocks it uses at 6n + 1. The draw kind picks the zb_Unit setter
// (an ordinary line, candles, sticks, icons, texts, bands, numbers, GBK
// texts, relative rectangles, trading signals, slope lines); a line with a
// non-zero style is stored as a plain value whatever its kind, style 255
// (NODRAW) as a value that is not drawn.
//
// UI-free; no shared state.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "formula/records/zb_unit.h"

namespace kiv::charts {

struct FxtOutputLine {
    const float* buffer = nullptr;
    std::size_t size = 0;  // floats in buffer
    int style = 0;         // the formula's style code of the line
    int blocks = 6;        // blocks that may hold values; the rest hold the no-value marker
};

// The engine's text of a 1-based text slot; empty outside the pool.
using FxtDrawText = std::function<std::string(int slot)>;

// Stores lines 1.. of n bars into out[0..n) (at most out.size() bars).
// drawNum is the number of bar slots across the pane; the icon kind reads
// its icon type there, or at the last calculated bar when fewer bars were
// calculated. A GBK-text bar without colours carries its text only where
// its condition is true (within 0.00001 of 1). A buffer too small for n
// bars is skipped, never overrun.
void ProcessCalc(const std::vector<FxtOutputLine>& lines, int n, std::vector<zb_Unit>& out, int drawNum,
                 const FxtDrawText& drawText);

// The output buffers of a pane's last calculation, kept beside its records
// so that the next calculation rebuilds only the records of the bars whose
// outputs differ (a pushed quote moves the last bar's only).
class FxtHeldOutputs {
public:
    void forget();

private:
    friend int ProcessCalcChanges(const std::vector<FxtOutputLine>&, int, std::vector<zb_Unit>&, int,
                                  const FxtDrawText&, FxtHeldOutputs&);
    bool valid_ = false;
    int bars_ = 0;
    int drawNum_ = 0;
    std::size_t records_ = 0;
    const zb_Unit* first_ = nullptr;
    std::vector<int> styles_;
    std::vector<int> blocks_;
    std::vector<std::vector<float>> buffers_;  // empty for a skipped line
};

// The records ProcessCalc would store into fresh records of out.size()
// bars, built again only for the bars whose outputs differ from those
// `held` keeps of the calculation that filled `out`; the whole series when
// `held` does not match `out`, the bar count, the draw slots or the lines,
// and for lines that read values of other bars or pool texts once they
// move. `held` then keeps this calculation's buffers. Returns the first
// record rewritten, out.size() when none was.
int ProcessCalcChanges(const std::vector<FxtOutputLine>& lines, int n, std::vector<zb_Unit>& out, int drawNum,
                       const FxtDrawText& drawText, FxtHeldOutputs& held);

}  // namespace kiv::charts

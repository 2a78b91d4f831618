// The lead of an index's minute, the red or green bar of its time-share
// chart: the strength of the market's buying against its selling, drawn up
// from the previous close while the index gains and down while it gives
// way. The simulation takes the index's move over its last five minutes,
// in ten-thousandths of the previous close, so the bars follow the index's
// turns through the day.
#pragma once

#include <cstddef>
#include <vector>

#include "market/DayPath.h"

namespace market {

// Minute i of a day's minutes (the first measured from its open); 0 without
// a previous close.
float IndexMinuteLead(const std::vector<MinuteBar>& minutes, std::size_t i, float fPrevClose);

}  // namespace market

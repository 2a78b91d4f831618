// The time-share chart's data callback for the formula engine: it answers
// the engine's quote, capital, finance and limit-price requests from the
// quote of the chart whose calculation is under way (the FxtCalcContext
// that chart installed), and only for that chart's security.
//
// Thread-safety: called by the engine on the calculating thread.
#pragma once

#include <cstdint>

namespace kiv::charts {

// Result 1 when answered, 0 when not (another security, an unknown request,
// no calculation under way, or a buffer too small for the record).
std::int32_t ZstCalcDataCallback(const char* code, std::int16_t setcode, std::int16_t kind, void* buffer,
                                 std::int16_t count, std::uint64_t from, std::uint64_t to, std::uint32_t flag,
                                 std::int64_t last);

}  // namespace kiv::charts

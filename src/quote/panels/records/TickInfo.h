// TickInfo: one trade of a tick list.
#pragma once

#include <cstdint>

struct TickInfo {
    // Time of the trade in seconds since midnight.
    std::int64_t second = 0;
    // Minute of the trade; no feeder fills it.
    std::int32_t minute = 0;
    float nowPrice = 0;
    // Volume in the market's trading unit.
    std::uint32_t nowVol = 0;
    // Direction code: on markets 0 and 1, 0 buyer-initiated, 1
    // seller-initiated; for contracts a range code; 0 for Hong Kong trades.
    std::int32_t inOutFlag = 0;
    // Change of open interest caused by the trade.
    std::int64_t volinstock_dif = 0;
    // Hong Kong trades: a flag of the answer and the direction (0 buyer-,
    // 1 seller-initiated); 0 elsewhere.
    std::int8_t hkttflag = 0;
    std::int8_t hkinoutflag = 0;

    bool operator==(const TickInfo&) const = default;
};

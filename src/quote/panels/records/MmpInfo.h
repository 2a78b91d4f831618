// MmpInfo: one level of an order book, both sides in one record; an
// order-book array holds one per level, best level first.
#pragma once

#include <cstdint>

struct MmpInfo {
    float buyp = 0;                // bid price; 0 when the level is empty
    std::uint64_t buyv = 0;        // bid volume
    std::int16_t buyseatnum = 0;   // bid orders at the level (carried)
    float sellp = 0;               // ask price; 0 when the level is empty
    std::uint64_t sellv = 0;       // ask volume
    std::int16_t sellseatnum = 0;  // ask orders at the level (carried)

    bool operator==(const MmpInfo&) const = default;
};

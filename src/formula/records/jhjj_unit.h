// Jhjj_Unit: one step of the opening call auction as the time-share chart
// shows it.
//
// The chart records live beside the formula engine so that the engine, the
// quote core and the charts share one definition without any user
// interface.
// Plain value records: every field is read and written directly; numbers
// start at 0 and texts empty. Thread-safety: none (main thread).
#pragma once

#include <cstdint>

struct Jhjj_Unit {
    int32_t Second = 0;  // seconds since midnight; the auction starts at 33300 (09:15)
    float fPrice = 0;    // indicative matching price
    int32_t dwVolume = 0;
    // Unmatched quantity; the sign tells which side is left over.
    int32_t dwLeaveQty = 0;
};

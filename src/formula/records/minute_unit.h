// Minute_Unit: one minute of the intraday time-share series; the time-share
// chart keeps an array of them (oldest first) and builds bars from them for
// the formula engine.
//
// The chart records live beside the formula engine so that the engine, the
// quote core and the charts share one definition without any user
// interface.
// Plain value records: every field is read and written directly; numbers
// start at 0 and texts empty. Thread-safety: none (main thread).
#pragma once

#include <cstdint>

struct Minute_Unit {
    // Minute of the day from midnight; 1440 and above is a minute after
    // midnight of a session that began the evening before (shown as
    // minute - 1440).
    int16_t minute = 0;
    float now = 0;      // last price in the minute
    float average = 0;  // average price line
    uint32_t nowvol = 0;
    int32_t volinstock = 0;  // open interest (markets other than 0 and 1)
    float lead = 0;          // lead value (markets 0 and 1)
    float zaf = 0;           // carried only
    uint32_t activeCapital = 0;
};

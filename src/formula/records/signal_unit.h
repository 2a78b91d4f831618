// Signal_Unit: one signal shown on the time-share chart; the chart reads
// SignalTime (keyed by its decimal text) and SignalType only.
//
// The chart records live beside the formula engine so that the engine, the
// quote core and the charts share one definition without any user
// interface.
// Plain value records: every field is read and written directly; numbers
// start at 0 and texts empty. Thread-safety: none (main thread).
#pragma once

#include <cstdint>
#include <string>

struct Signal_Unit {
    int8_t SignalType = 0;
    int8_t SetCode1 = 0;
    int8_t SetCode2 = 0;
    int8_t SetCode3 = 0;
    int8_t bktype = 0;
    int32_t SignalTime = 0;
    float Data = 0;
    float Zaf1 = 0;
    float Zaf2 = 0;
    float Zaf3 = 0;
    std::string name;
    std::string Code1;
    std::string Code2;
    std::string Code3;
    std::string Name1;
    std::string Name2;
    std::string Name3;
    std::string desc;
    std::string bkcode;
};

// The source rows of the function dictionary (function_table.cpp). Only the
// dictionary reads them; everyone else goes through function_dictionary.h.
#pragma once

#include <cstdint>

struct FunctionSource {
    int32_t kind;
    int32_t callForm;
    int32_t mark;
    int32_t id;
    const char* name;
    const char* title;  // UTF-8
    uint8_t argSpec[8];
    const char* help;  // UTF-8
    int64_t explanationPattern;
};

extern const FunctionSource g_aFunctionSources[];
extern const int g_nFunctionSourceCount;

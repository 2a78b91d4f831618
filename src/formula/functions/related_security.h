// The securities a formula relates the current one to: its market index and
// its industry index, and the market index's close aligned to the current
// bars (used by BETA as well as INDEXC).
//
// Thread-safety: none (the engine runs on the main thread).
#pragma once

#include <cstdint>

class CCalcContext;

// The code of the market index a security belongs to: "399006" for ChiNext
// codes, "399005" for the small and medium board, "399001" for the rest of
// Shenzhen (market 0), "HSI" for the Hong Kong markets 27, 31, 48, 49 and 71
// (*market = 27), "999999" for any other market. *market is -1 (the
// security's own market) except for "HSI". Returns a static text.
const char* MarketIndexCode(const char* code, int16_t setcode, int16_t* market);

// The code of an industry index: "880" and the industry number in at least
// three digits.
constexpr int kIndustryCodeSize = 80;
void IndustryIndexCode(int32_t industry, char (&code)[kIndustryCodeSize]);

// Series 0 of `out` gets the close of the market index, bar by bar aligned
// to the context's bars (0 where the index has no bar); nothing is written
// when the host answers no bars. `out` holds at least n floats.
void MarketIndexClose(CCalcContext& ctx, float* out);

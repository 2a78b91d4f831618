// The rules the tick list, the order book and the full tick window share:
// breed families, the level-2 flags of a security, the market number a
// request carries and the host group (target) it goes to.
//
// Host groups: 0 for markets 0 and 1, 1 for the others, 3 for Hong Kong
// and US level-2 quotes (never with the edition flag btirbflag), 4 for
// level-2 order books and ticks of the A-share breeds.
//
// Plain functions over the core's answers; main thread.
#pragma once

#include <cstdint>

#include <QString>

class PanelCore;

namespace kiv::panels {

// "AGG", "BGG", "KCB", "ZQHG", "JYSJJ": the breeds with A-share level 2.
bool IsAShareLevel2Breed(const QString& breed);
// "JYSZS", "BKZS", "HYBKZS", "HKZS", "FOREZS".
bool IsIndexBreed(const QString& breed);
// "HKGG", "HKQZ".
bool IsHongKongBreed(const QString& breed);

// The level-2 flags of one security.
struct Level2Flags {
    std::int32_t m_bLevel2 = 0;    // level-2 quotes are on now
    std::int32_t m_babLevel2 = 0;  // A-share level 2 was granted once
};

// Recomputes the flags for (setcode, code): the Hong Kong breeds ("HKZS"
// too when bWithHKIndex) take the core's Hong Kong right; the A-share
// breeds and market 74 ask the core's GetParms (nothing answered counts
// as 0); any other security keeps its flags. An A-share grant is kept in
// m_babLevel2.
void ResetL2flag(PanelCore& core, std::int32_t setcode, const QString& code, bool bWithHKIndex, Level2Flags& flags);

// The host group of a market number: 1 when it is above 1 taken as
// unsigned (negative numbers too), else 0.
std::int32_t DefaultTarget(std::int32_t setcode);

// Target 3 (the level-2 host) when level 2 is on, the edition flag is off
// and the security is a Hong Kong one of host group 1 or of market 74;
// otherwise ntarget.
std::int32_t Level2HostTarget(std::int32_t level2, std::int32_t setcode, std::int32_t ntarget, bool tirb);

// The market the tick list asks: 31 for 71 with the Hong Kong right and
// without the edition flag.
std::int16_t TickListMarket(std::int32_t setcode, bool ggL2, bool tirb);
// The market the order book asks: 31 for 71 with the Hong Kong right and
// without the edition flag, or without the right while GGQSFLAG is 1.
std::int16_t OrderBookMarket(std::int32_t setcode, bool ggL2, bool tirb, std::int32_t nggqsflag);
// Levels the order book asks: 10 for the A-share breeds with level 2 on or
// once granted, else 5.
int OrderBookLevelCount(const QString& breed, const Level2Flags& flags);
// The order book's target: 4 for the A-share breeds with level 2 on, else
// Level2HostTarget.
std::int32_t OrderBookTarget(const QString& breed, std::int32_t level2, std::int32_t setcode, bool tirb);
// The full tick window's target: 4 for the A-share breeds with level 2 on;
// with level 2 on otherwise 3 for a Hong Kong market above 1 or market 74,
// without the edition flag; else 1 for market numbers 2 and up (as a
// 16-bit number: -1 gives 0), 0 below.
std::int32_t FullTickTarget(const QString& breed, std::int32_t level2, std::int16_t setcode, bool tirb);

}  // namespace kiv::panels

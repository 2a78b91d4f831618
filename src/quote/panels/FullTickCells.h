// The rows of the full tick window as texts and colour choices: time,
// price, volume and a direction or position-change mark per trade, with
// the width of the mark column. The window's delegate paints them; tests
// read them without a window.
//
// Plain functions; main thread (the traditional-character switch is the
// program's).
#pragma once

#include <cstdint>

#include <QString>

#include "quote/panels/records/TickInfo.h"

namespace kiv::panels {

// The security of the window as the rows need it.
struct FullTickSecurity {
    std::int16_t mySetcode = 0;
    QString m_zqdm;
    bool zsFlag = false;  // an index
    int dataPre = 2;      // price decimals
    float closep = 0;     // reference of the price colour
};

// An option-style security: an 8-character code on market 7, 8, 9 or 47.
bool IsOptionStyle(const FullTickSecurity& security);
// A derivative tick: option-style, or a futures market (type 102).
bool IsDerivativeTick(const FullTickSecurity& security);
// The mark column: 35 wide for option-style securities, 20 on stock and
// Hong Kong markets, else 35.
double FullTickMarkWidth(const FullTickSecurity& security);

// The futures description of a trade (GetQHTickDescription): volume and
// open-interest change doubled on markets 7, 8, 9 and 47, then the
// contract rule of the tick list.
QString FullTickDescription(const TickInfo& tick, std::int16_t setcode);

// x < 100,000 as is, below 10^8 "%.1f万" of x / 10^4, else "%.1f亿" of
// x / 10^8; the unit formats in traditional characters when asked.
QString FullTickVolumeText(std::uint64_t x, bool bTraditional);

struct FullTickCell {
    QString time;
    QString price;
    int priceFlag = 2;  // up/down colour flag: 0 up, 1 down, 2 level
    QString volume;
    bool bBigVolume = false;  // purple, else the volume colour
    bool bMarkShown = false;
    QString mark;
    int markFlag = 2;
};

// The texts of one row (FillCell:tickInfo:).
FullTickCell FullTickRow(const FullTickSecurity& security, const TickInfo& tick);

}  // namespace kiv::panels

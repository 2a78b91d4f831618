// The volume units of the K-line chart (docs/protocol.md, "Volume units").
// Its bars hold bar units: the security's trading units (hands of shares,
// hands of bonds, contracts) times its volume unit, the number by which the
// formula engine's VOL divides them. Every volume the chart writes (the
// volume pane, the detail box, the full-screen header) is in trading units.
//
// Plain functions; any thread.
#pragma once

#include <QString>

namespace kiv::charts {

// Bar units in one trading unit of a security: the formula engine's volume
// unit (100 for shares and funds of markets 0 and 1, 10 for their bonds,
// 1 for indexes, futures and most other markets); 1 for an empty code.
float FxtVolumeUnit(int setcode, const QString& code);

// A volume of trading units as every volume text reads: "%.1f亿" from
// 10^8, "%.1f万" from 10^5, whole units above 0, else "0".
QString FxtVolumeText(double tradingUnits);

// The shares of a bar of a share: its trading units times the hand of 100
// shares. A unit of 0 or less counts as 1.
double FxtBarShares(float barVolume, float unit);

}  // namespace kiv::charts

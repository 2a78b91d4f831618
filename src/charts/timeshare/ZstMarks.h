// Where the time-share chart's marks go: the label boxes of market-anomaly
// signals, kept clear of each other and of the price line, and the icons of
// the user's own trades, kept clear of the price and average lines and of
// the icons placed before; with the trades of one minute added up. Pure
// functions over points and rectangles; the painter draws what they place.
//
// Two rectangles touch unless on either axis the larger low edge, cut to an
// integer, passes the smaller high edge, cut to an integer, by more than
// 4.5 (ZstModel::IsRectCross); a point with half-size s stands for the
// square of side 2s around it.
//
// Thread-safety: none needed (no state).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QVariantList>

#include "charts/common/ChartGeometry.h"

namespace kiv::charts {

// A point of the price line (or of the average line) as an obstacle, in
// minute order. A point without a price is passed over; an unusable one
// ends the scan of the line.
struct ZstMarkPoint {
    double x = 0;
    double y = 0;
    bool priced = true;
    bool usable = true;
    double half = 1;  // its half-size
};

// A signal's label box of tw × th for the point (x, y): four trials, the
// preferred side first (above or below the point), each with the box right
// of the point (or left of it when it would pass the pane's right edge)
// and then left of it; each trial moves the box away from the boxes placed
// before and from the line's points until it fits in the pane, 2 points
// inside its top or bottom, or fails. Nothing when no trial succeeds.
std::optional<FxtRect> zstPlaceSignalBox(double x, double y, double tw, double th, bool above, const FxtRect& pane,
                                         const std::vector<FxtRect>& placed, const std::vector<ZstMarkPoint>& line);

// The trades of one minute: quantities and amounts bought and sold.
struct ZstMinuteTrades {
    std::int64_t bought = 0, sold = 0;
    double boughtAmount = 0, soldAmount = 0;
    bool buys = false, sells = false;
    float averageBuy() const { return bought > 0 ? static_cast<float>(boughtAmount / bought) : 0; }
    float averageSell() const { return sold > 0 ? static_cast<float>(soldAmount / sold) : 0; }
};

// Adds up the trades ({"time", "mmfx", "cjjg", "cjsl"}) of the minute; a
// direction ("mmfx") other than 0 (buy) and 1 (sell) is ignored.
ZstMinuteTrades zstTradesOfMinute(const QVariantList& trades, int minute);

enum class ZstTradeKind { Buy, Sell, Both };

// The kind of a minute's mark; nothing without a buy or a sell.
std::optional<ZstTradeKind> zstTradeKind(const ZstMinuteTrades& t);

// Whether the icon of a minute prefers to go below its point: a buy and a
// sell below when the sells were dearer; a buy (or a sell) below when the
// minute's price is above its average price, and, when the two are within
// 0.0001, below after a falling minute.
bool zstTradeBelow(const ZstMinuteTrades& t, float now, float previousNow);

// An icon of iw × ih centred on x over the point's (x, y): searched up or
// down from the point on the preferred side first, then on the other,
// moving clear of the icons placed before and of the points (price and
// average per minute, span 4); when both fail and icons were placed, the
// two searches again over the points alone. A placed icon joins `placed`.
// When nothing places it the icon keeps its first top t0, held 2 points
// inside the pane.
FxtRect zstPlaceTradeIcon(double x, double y, double iw, double ih, double t0, bool below, const FxtRect& pane,
                          std::vector<FxtRect>& placed, const std::vector<ZstMarkPoint>& points);

}  // namespace kiv::charts

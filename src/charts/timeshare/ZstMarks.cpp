/*
 * Finds free places for marks by trial. A box starts beside its point and, while it touches a
 * placed box or a line point, is pushed further the same way until it stands clear or leaves the
 * pane. Signal boxes and trade icons share the two obstacle tests, but a signal box may also
 * change sides horizontally, while an icon stays centred on its x. Signal placement leaves the
 * list of placed boxes to its caller, whereas a successful icon search adds to it, so the order of
 * the icon calls decides who gives way. The trade helpers sum a minute's trades and choose the
 * icon's kind and preferred side.
 */
#include "charts/timeshare/ZstMarks.h"

#include <algorithm>
#include <cmath>

#include <QVariantMap>

#include "charts/timeshare/ZstModel.h"

namespace kiv::charts {

namespace {

// Whether the point's square touches the box.
bool touches(const ZstMarkPoint& p, const FxtRect& box, double half) {
    return ZstModel::IsRectCross({p.x - half, p.y - half, 2 * half, 2 * half}, box);
}

// The first box of `placed` that the box touches.
const FxtRect* touchedBox(const FxtRect& box, const std::vector<FxtRect>& placed) {
    // The answer points into placed, so it is good only until that vector grows; both searches
    // finish with it before anything is added.
    for (const FxtRect& r : placed) {
        if (ZstModel::IsRectCross(box, r)) return &r;
    }
    return nullptr;
}

// The first point the box touches, scanning the line from its start: the
// points left of the box are passed over, the first right of it or the
// first unusable one ends the scan.
const ZstMarkPoint* touchedPoint(const FxtRect& box, const std::vector<ZstMarkPoint>& line, double span, bool ownHalf) {
    // The early exits rely on x rising along the line. A point without a price is skipped before
    // its usable flag is read, so it does not end the scan even when it is unusable as well.
    for (const ZstMarkPoint& p : line) {
        if (!p.priced) continue;
        if (!p.usable) return nullptr;
        if (p.x < box.x - 4) continue;
        if (p.x > box.x + box.width + 4) return nullptr;
        if (touches(p, box, ownHalf ? p.half : span)) return &p;
    }
    return nullptr;
}

}  // namespace

std::optional<FxtRect> zstPlaceSignalBox(double x, double y, double tw, double th, bool above, const FxtRect& pane,
                                         const std::vector<FxtRect>& placed, const std::vector<ZstMarkPoint>& line) {
    const auto trial = [&](bool up, bool rightOfPoint) -> std::optional<FxtRect> {
        // e is the box's bottom edge in both directions, so a downward trial starts with the box
        // still over its point and steps off it. With y = 100, th = 20 and the point itself in the
        // line at half 1, e runs 105, 110 and so on to 130, where the top, 110, is clear of 101.
        // Upward, e goes from 95 to 90.
        double e = up ? y - 5 : y + 5;
        for (;;) {
            const double top = e - th;
            if (up ? top < pane.y + 2 : e > pane.y + pane.height - 2) return std::nullopt;
            double left = x;
            if (rightOfPoint) {
                if (x + tw > pane.x + pane.width) left = x - tw;
            } else {
                left = x - tw;
                if (left < pane.x + 2) return std::nullopt;
            }
            const FxtRect box{left, top, tw, th};
            if (const FxtRect* r = touchedBox(box, placed)) {
                // Five is just over the 4.5 within which boxes still touch, so an upward move
                // clears r at once. Since e moves at least 5 each time, the loop must reach the
                // pane's edge; after a move both obstacle tests run again, as the new place may
                // meet the other kind.
                e = up ? std::min(e, r->y) - 5 : std::max(e, r->y + r->height) + 5;
                continue;
            }
            if (const ZstMarkPoint* p = touchedPoint(box, line, 0, true)) {
                e = up ? std::min(e, p->y - p->half) - 5 : std::max(e, p->y + p->half) + 5;
                continue;
            }
            return box;
        }
    };
    for (const bool side : {above, !above}) {
        for (const bool rightOfPoint : {true, false}) {
            if (std::optional<FxtRect> box = trial(side, rightOfPoint)) return box;
        }
    }
    return std::nullopt;
}

ZstMinuteTrades zstTradesOfMinute(const QVariantList& trades, int minute) {
    ZstMinuteTrades t;
    for (const QVariant& item : trades) {
        const QVariantMap trade = item.toMap();
        // A missing key reads as 0, so an entry without "mmfx" counts as a buy.
        if (trade.value(QStringLiteral("time")).toInt() != minute) continue;
        const int direction = trade.value(QStringLiteral("mmfx")).toInt();
        const float price = trade.value(QStringLiteral("cjjg")).toFloat();
        const int quantity = trade.value(QStringLiteral("cjsl")).toInt();
        if (direction == 0) {
            t.buys = true;
            t.bought += quantity;
            // The product is taken in double, so a large price times quantity keeps more digits
            // than float would and cannot overflow an int.
            t.boughtAmount += static_cast<double>(price) * quantity;
        } else if (direction == 1) {
            t.sells = true;
            t.sold += quantity;
            t.soldAmount += static_cast<double>(price) * quantity;
        }
    }
    return t;
}

std::optional<ZstTradeKind> zstTradeKind(const ZstMinuteTrades& t) {
    if (t.buys && t.sells) return ZstTradeKind::Both;
    if (t.buys) return ZstTradeKind::Buy;
    if (t.sells) return ZstTradeKind::Sell;
    return std::nullopt;
}

bool zstTradeBelow(const ZstMinuteTrades& t, float now, float previousNow) {
    if (t.buys && t.sells) return t.averageSell() > t.averageBuy();
    const float average = t.buys ? t.averageBuy() : t.averageSell();
    // The average comes from a division and seldom equals the price exactly, hence the tolerance.
    // Buying 100 at 10.00 and 100 at 10.20 averages 10.10: at 10.15 the icon goes below, at 10.10
    // only if the minute before was higher.
    if (std::fabs(now - average) < 0.0001f) return now < previousNow;
    return now > average;
}

FxtRect zstPlaceTradeIcon(double x, double y, double iw, double ih, double t0, bool below, const FxtRect& pane,
                          std::vector<FxtRect>& placed, const std::vector<ZstMarkPoint>& points) {
    const double lx = x - iw / 2;
    const double top = pane.y + 2;
    const double bottom = pane.y + pane.height - 2;
    // One search: the icon's top as it comes out, or nothing. `first` tells
    // whether it opens its pair; `boxes` whether the placed icons count.
    const auto search = [&](bool up, bool first, bool boxes) -> std::optional<double> {
        // Upward and the second downward search move the icon's bottom b;
        // the first downward search moves its top t.
        const bool byTop = !up && first;
        // With y = 100, ih = 12 and only this point in the way (96 to 104), the first downward
        // search moves the top from 105 to 110 and stops. As the second search it moves the bottom
        // from 105 to 125, which gives a top of 113.
        double edge = up ? y - 5 : y + 5;
        for (;;) {
            const FxtRect box{lx, byTop ? edge : edge - ih, iw, ih};
            if (up ? edge - ih < top || (first && lx < pane.x + 2) : (byTop ? edge + ih : edge) > bottom) {
                return std::nullopt;
            }
            if (const FxtRect* r = boxes ? touchedBox(box, placed) : nullptr) {
                edge = up ? std::min(edge, r->y) - 5 : std::max(edge, r->y + r->height) + 5;
                continue;
            }
            if (const ZstMarkPoint* p = touchedPoint(box, points, 4, false)) {
                edge = up ? std::min(edge, p->y - 4) - 5 : std::max(edge, p->y + 4) + 5;
                continue;
            }
            return box.y;
        }
    };
    const auto pair = [&](bool boxes) -> std::optional<double> {
        if (std::optional<double> t = search(!below, true, boxes)) return t;
        return search(below, false, boxes);
    };
    std::optional<double> t = pair(true);
    // Without placed icons the second pair would repeat the first, so it is skipped.
    if (!t && !placed.empty()) t = pair(false);
    // This icon is not added to placed, so later icons do not avoid it. In a pane from 0 to 100
    // with ih = 12 its top is held between 2 and 86; in a pane too low for both limits the bottom
    // one wins.
    if (!t) return {lx, std::min(std::max(t0, top), bottom - ih), iw, ih};
    const FxtRect icon{lx, *t, iw, ih};
    placed.push_back(icon);
    return icon;
}

}  // namespace kiv::charts

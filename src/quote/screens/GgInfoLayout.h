// The security-information pane's column as pure functions: the blocks
// from the top (base information 230, order book 180 x 210 with the tick
// list beside it, in variant 0 the time-share chart 350, then the tabs),
// the tab height chosen from the main view's height, and the tab height a
// web page's "ResizeWeb" asks for.
//
// Heights are single precision, as the pane keeps them.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>

#include <QRectF>

namespace kiv::screens {

inline constexpr float kInfoBaseHeight = 230;
inline constexpr float kInfoBookHeight = 210;
inline constexpr float kInfoBookWidth = 180;
inline constexpr float kInfoChartHeight = 350;
inline constexpr float kInfoDefaultTabHeight = 502;

// The fixed blocks above the tabs: 790 with the chart (variant 0), 440
// without (any other variant).
float GgInfoAboveTabs(int ggmode);
// The tab height at load: 502 when the main view is below 1292 (variant
// 0) or 942 (variant 1), else the main view's height less the blocks.
float GgInfoTabHeight(int ggmode, float mainViewHeight);

struct GgInfoFrames {
    QRectF baseInfo;
    QRectF book;
    QRectF tick;
    QRectF chart;  // empty in variant 1
    QRectF tabs;
    float docHeight = 0;
};
// The blocks in a document docWidth wide; an index's tick list runs from
// the left edge at the order book's height (the book is then transparent).
GgInfoFrames GgInfoLayout(float docWidth, int ggmode, bool index, float tabHeight);

// The new tab height for "ResizeWeb" with the page's height: h = at least
// 480, plus 22; h when the blocks above plus h pass the main view's
// height, else the main view's height less the blocks. None when it
// differs from the current tab height by less than 0.001.
std::optional<float> GgInfoResizedTabHeight(int webHeight, float docHeight, float tabHeight, float mainViewHeight);

}  // namespace kiv::screens

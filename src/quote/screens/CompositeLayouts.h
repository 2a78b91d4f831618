// The geometry of the single-security pages and the composite screens, as
// pure functions of a screen's size and state: the rectangles of its
// children in the screen's own coordinates (origin at the top left).
//
// Heights are worked out in single precision where the screens keep them
// so. A rectangle may come out with a negative width or height (a page
// too small for its fixed parts); WidgetRect hands such a rectangle to a
// widget as an empty one at the same place.
//
// Thread-safety: pure functions.
#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace kiv::screens {

// The widget frame of a computed rectangle: rounded, and empty when its
// width or height is not above 0.
QRect WidgetRect(const QRectF& rect);

// ---- The single-stock page: K-line chart above, time-share chart below ----
struct GGPageFrames {
    QRectF fxt;
    QRectF zst;
};
// half = height x 0.5; the K-line chart (0, 0, W, half), the time-share
// chart (0, half + 10, W, half - 10).
GGPageFrames GGPageLayout(float width, float height);

// ---- The multi-security panel ----
struct DgtlGrid {
    int rows = 3;
    int cols = 4;
    int count() const { return rows * cols; }
};
// 3 rows of 4, or 2 rows of 3 when a third of the main view's height is
// below 200.
DgtlGrid DgtlGridFor(double mainViewHeight);
// Cell index of the grid in a panel of that size: row index / cols,
// column index % cols, each panel width / cols by panel height / rows.
QRectF DgtlCellFrame(const DgtlGrid& grid, int index, const QSizeF& panel);

// ---- The single-stock composite screen ----
// What fills the centre: the time-share host controller (a "GGINFO" item
// exists), the "GGINFO3" tab container, or nothing.
enum class GgCentre { Charts, Tabs, None };
// The height b of the pages under the charts: 0 without "GGINFO"; else,
// with W = main view height - 230 and C the confirm height,
// max(min(W - 440, W / 3), C x 7 + 60), the min in double precision.
float GgComboPagesHeight(bool hasPages, float mainViewHeight, double confirmHeight);

struct GgComboFrames {
    QRectF lists;   // the left list container, 300 wide
    QRectF pane;    // the information pane, 350 wide (hidden while zoomed)
    QRectF centre;  // the charts or the "GGINFO3" container; empty for None
    QRectF pages;   // the "GGINFO" pages under the centre; empty unless Charts
};
GgComboFrames GgComboLayout(const QSizeF& size, float pagesHeight, GgCentre centre, bool zoomed);

// ---- The watch-list, quote and information composites ----
struct SideComboFrames {
    QRectF left;  // the watch-list screen or the tab container
    QRectF pane;  // the information pane, 350 wide at the right
};
SideComboFrames SideComboLayout(const QSizeF& size);
// The information page's tab container: the whole page and 40 points
// below it.
QRectF ZxComboTabsFrame(const QSizeF& size);

inline constexpr double kComboListsWidth = 300;
inline constexpr double kComboPaneWidth = 350;
inline constexpr double kZxTabsBelow = 40;

}  // namespace kiv::screens

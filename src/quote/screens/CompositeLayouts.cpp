/*
 * Computes child rectangles from sizes and state alone, holding no state itself. The layout
 * functions may return negative sizes and leave them as they are; WidgetRect is the one place that
 * rounds and empties them. GgComboPagesHeight supplies the pagesHeight that GgComboLayout then
 * cuts from the bottom of the screen.
 */
#include "quote/screens/CompositeLayouts.h"

#include <algorithm>
#include <cmath>

namespace kiv::screens {

QRect WidgetRect(const QRectF& rect) {
    const QPoint origin(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())));
    // The negated comparisons catch a NaN size as well as zero and negative ones.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return QRect(origin, QSize(0, 0));
    return QRect(origin,
                 QSize(static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height()))));
}

GGPageFrames GGPageLayout(float width, float height) {
    const float half = height * 0.5f;
    // The second chart gives up the 10 point gap: a height of 600 yields 0 to 300 and 310 to 600.
    return {QRectF(0, 0, width, half), QRectF(0, half + 10.0f, width, half - 10.0f)};
}

DgtlGrid DgtlGridFor(double mainViewHeight) {
    if (mainViewHeight / 3.0 < 200.0) return {2, 3};
    return {3, 4};
}

QRectF DgtlCellFrame(const DgtlGrid& grid, int index, const QSizeF& panel) {
    const int row = index / grid.cols;
    const int col = index % grid.cols;
    const double w = panel.width() / grid.cols;
    const double h = panel.height() / grid.rows;
    return QRectF(col * w, row * h, w, h);
}

float GgComboPagesHeight(bool hasPages, float mainViewHeight, double confirmHeight) {
    if (!hasPages) return 0;
    const float w = mainViewHeight - 230.0f;
    // The two terms meet at w = 660, and below that w - 440 is the smaller. A main view of 830
    // gives w = 600 and min(160, 200) = 160; a confirm height of 20 then raises the result to 200.
    const auto smaller = static_cast<float>(std::min<double>(w - 440.0, w / 3.0));
    return std::max(smaller, static_cast<float>(confirmHeight * 7 + 60));
}

GgComboFrames GgComboLayout(const QSizeF& size, float pagesHeight, GgCentre centre, bool zoomed) {
    const double w = size.width();
    const double h = size.height();
    const double paneBottom = h - pagesHeight;
    GgComboFrames frames;
    frames.lists = QRectF(0, 0, kComboListsWidth, h);
    frames.pane = QRectF(w - kComboPaneWidth, 0, kComboPaneWidth, paneBottom);
    // Zooming lets the centre run over the pane's column; the pane's own rectangle is still
    // returned.
    const double right = zoomed ? w : frames.pane.left();
    switch (centre) {
        case GgCentre::Charts:
            frames.centre = QRectF(kComboListsWidth, 0, right - kComboListsWidth, paneBottom);
            frames.pages = QRectF(kComboListsWidth, paneBottom, w - kComboListsWidth, h - paneBottom);
            break;
        case GgCentre::Tabs:
            frames.centre = QRectF(kComboListsWidth, 0, right - kComboListsWidth, zoomed ? h : paneBottom);
            break;
        case GgCentre::None: break;
    }
    return frames;
}

SideComboFrames SideComboLayout(const QSizeF& size) {
    const double paneLeft = size.width() - kComboPaneWidth;
    return {QRectF(0, 0, paneLeft, size.height()), QRectF(paneLeft, 0, kComboPaneWidth, size.height())};
}

QRectF ZxComboTabsFrame(const QSizeF& size) { return QRectF(0, 0, size.width(), size.height() + kZxTabsBelow); }

}  // namespace kiv::screens

/*
 * Works out the form and panel heights and, from a panel height rounded to whole points and the
 * page size, the rectangles of the composite pages, keeping no state.
 */
#include "trade/screens/order_screens/OrderScreenLayout.h"

#include <algorithm>
#include <cmath>

namespace {

int points(float value) { return static_cast<int>(std::lround(value)); }

// The rectangle between the edges, empty when they cross.
QRect between(int left, int top, int right, int bottom) {
    // A page shorter than its panel is the usual case here: with a panel of 420 and a root height
    // of 400 the chart starts at 420 with height 0 instead of -20.
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

}  // namespace

float AStockDocumentHeight(double labelSpace, double confirmHeight) {
    return static_cast<float>(2 * labelSpace + 35 + 5 * confirmHeight + 50);
}

float ComboPanelHeight(double confirmHeight) { return 7 * static_cast<float>(confirmHeight) + 70; }

ComboFrames ComboFullFrames(QSize root, float panelHeight) {
    const int h = points(panelHeight);
    const int bookRight = ComboFrames::kOrderWidth + ComboFrames::kBookWidth;
    // The lower frame runs from this line to the bottom, so an odd height loses no row: 701 gives
    // 350 above and 351 below.
    const int half = root.height() / 2;
    ComboFrames f;
    f.order = QRect(0, 0, ComboFrames::kOrderWidth, h);
    f.book = QRect(ComboFrames::kOrderWidth, 0, ComboFrames::kBookWidth, h);
    f.chart = between(0, h, bookRight, root.height());
    f.upper = between(bookRight, 0, root.width(), half);
    f.lower = between(bookRight, half, root.width(), root.height());
    return f;
}

ComboFrames ComboCompactFrames(QSize root, float panelHeight) {
    ComboFrames f;
    f.order = QRect(0, 0, ComboFrames::kCompactOrderWidth, points(panelHeight));
    f.upper = between(ComboFrames::kCompactOrderWidth, 0, root.width(), root.height());
    return f;
}

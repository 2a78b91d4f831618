// Where the order-entry screens place their parts, as pure functions of
// the sizes "LabelSpace" and "ConfirmHeight" of the size group
// "TradeComponent" and of the screen's size. Frames are in the screen's
// coordinates, top-left origin; a frame never has a negative size.
//
// Thread-safety: reentrant.
#pragma once

#include <QRect>
#include <QSize>

// The height of the A-share screen's form in its scroll view:
// 2 x LabelSpace + 35 + 5 x ConfirmHeight + 50, worked out in double
// precision and used in single precision.
float AStockDocumentHeight(double labelSpace, double confirmHeight);

// The height of a composite screen's order panel and order book:
// 7 x ConfirmHeight + 70, ConfirmHeight taken in single precision.
float ComboPanelHeight(double confirmHeight);

struct ComboFrames {
    static constexpr int kOrderWidth = 310;
    static constexpr int kCompactOrderWidth = 230;
    static constexpr int kBookWidth = 180;

    QRect order;
    QRect book;   // empty in the compact screen
    QRect chart;  // empty in the compact screen
    QRect upper;
    QRect lower;  // empty in the compact screen
};

// The full screen: the order panel (310 wide) and the order book (180
// wide) side by side at the top, panelHeight high; the intraday chart
// under both down to the bottom; the upper tab set right of the book over
// the upper half of the height, the lower tab set under it.
ComboFrames ComboFullFrames(QSize root, float panelHeight);
// The compact screen: the order panel (230 wide, panelHeight high) and the
// one tab set right of it over the whole height.
ComboFrames ComboCompactFrames(QSize root, float panelHeight);

// The data box the time-share chart shows beside its crosshair, as the
// chart drives it: a widget told the minute under the cursor. The chart
// makes its own plain box unless its host gives it a factory of another.
//
// Thread-safety: main thread.
#pragma once

#include <functional>

#include <QWidget>

#include "formula/records/minute_unit.h"

namespace kiv::charts {

class ZstDetailBox : public QWidget {
public:
    using QWidget::QWidget;
    // The minute, whether the security is an index, the decimals of its
    // prices and the reference price of its changes.
    virtual void showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) = 0;
    // The width the box takes when the chart gives it this height: at its
    // full height a title stands over its value; a shorter box puts each
    // title and value on one line and so needs more width.
    virtual int widthFor(int height) const = 0;
};

// Makes a box, a child of parent.
using ZstDetailBoxFactory = std::function<ZstDetailBox*(QWidget* parent)>;

}  // namespace kiv::charts

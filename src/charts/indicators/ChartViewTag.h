// Tags of the charts' child views: the charts make their labels once and
// find them again by a number, as their layout tables name them.
//
// Thread-safety: main thread.
#pragma once

class QWidget;

namespace kiv::charts {

void setViewTag(QWidget* view, int tag);
// The view's tag; 0 for a view never given one.
int viewTag(const QWidget* view);
// The first direct child of parent with that tag, or null.
QWidget* viewWithTag(const QWidget* parent, int tag);

template <typename View>
View* viewWithTag(const QWidget* parent, int tag) {
    return dynamic_cast<View*>(viewWithTag(parent, tag));
}

}  // namespace kiv::charts

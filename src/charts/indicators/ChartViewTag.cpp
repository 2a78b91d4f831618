/*
 * Keeps an integer tag on a widget as a dynamic property and finds a direct child by it; an
 * untagged child also reads 0, so a search for 0 can return one.
 */
#include "charts/indicators/ChartViewTag.h"

#include <QVariant>
#include <QWidget>

namespace kiv::charts {
namespace {
constexpr char kTagProperty[] = "kivViewTag";
}

void setViewTag(QWidget* view, int tag) {
    if (view) view->setProperty(kTagProperty, tag);
}

int viewTag(const QWidget* view) { return view ? view->property(kTagProperty).toInt() : 0; }

QWidget* viewWithTag(const QWidget* parent, int tag) {
    if (!parent) return nullptr;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (viewTag(child) == tag) return child;
    }
    return nullptr;
}

}  // namespace kiv::charts

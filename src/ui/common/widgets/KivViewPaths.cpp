#include "ui/common/widgets/KivViewPaths.h"

#include <cmath>

#include <QPainterPath>
#include <QWidget>

namespace {

// Makes view a child of parent, shown as it was, when it is not one yet.
void adopt(QWidget* parent, QWidget* view) {
    if (view->parentWidget() == parent) return;
    const bool hidden = view->isHidden();
    view->setParent(parent);
    view->setVisible(!hidden);
}

}  // namespace

void bringSubviewToFront(QWidget* parent, QWidget* view) {
    if (parent == nullptr || view == nullptr) return;
    adopt(parent, view);
    view->raise();
}

void bringSubviewToFront(QWidget* parent, QWidget* view, QWidget* relaview) {
    if (parent == nullptr || view == nullptr) return;
    if (relaview == nullptr || relaview->parentWidget() != parent) return bringSubviewToFront(parent, view);
    adopt(parent, view);
    // Directly above relaview: below whatever sits above it.
    view->stackUnder(relaview);
    relaview->stackUnder(view);
}

void sendSubviewToBack(QWidget* parent, QWidget* view) {
    if (parent == nullptr || view == nullptr) return;
    adopt(parent, view);
    view->lower();
}

void sendSubviewToBack(QWidget* parent, QWidget* view, QWidget* relaview) {
    if (parent == nullptr || view == nullptr) return;
    if (relaview == nullptr || relaview->parentWidget() != parent) return sendSubviewToBack(parent, view);
    adopt(parent, view);
    view->stackUnder(relaview);
}

bool SafeMoveToPoint(QPainterPath& path, double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return false;
    path.moveTo(x, y);
    return true;
}

void SafeAddLineToPoint(QPainterPath& path, double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return;
    path.lineTo(x, y);
}

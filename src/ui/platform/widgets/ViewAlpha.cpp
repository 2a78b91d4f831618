#include "ui/platform/widgets/ViewAlpha.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QVariant>
#include <QWidget>

namespace kiv::platform {
namespace {

constexpr char kProperty[] = "kivAlphaValue";

}  // namespace

void setAlphaValue(QWidget* widget, double alpha) {
    if (!widget) return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    widget->setProperty(kProperty, alpha);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (alpha >= 1.0) {
        // An opaque widget draws without an effect, which costs an
        // offscreen pass per paint.
        if (effect) widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

double alphaValue(const QWidget* widget) {
    QVariant stored = widget ? widget->property(kProperty) : QVariant();
    return stored.isValid() ? stored.toDouble() : 1.0;
}

}  // namespace kiv::platform

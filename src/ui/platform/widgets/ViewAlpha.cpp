#include "ui/platform/widgets/ViewAlpha.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace kiv::platform {

// The value lives in the widget's opacity effect: none for an opaque
// widget, which draws without one (an effect costs an offscreen pass per
// paint). Screens set alphas at every relayout, so no named property is
// looked up.
void setAlphaValue(QWidget* widget, double alpha) {
    if (!widget) return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (alpha >= 1.0) {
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
    const auto* effect = widget ? qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : 1.0;
}

}  // namespace kiv::platform

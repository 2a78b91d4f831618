#include "ui/platform/widgets/ViewAlpha.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace kiv::platform {

namespace {

// Draws widget at alpha: through an opacity effect, none for an opaque
// widget, which draws without one (an effect costs an offscreen pass per
// paint).
void drawAt(QWidget* widget, double alpha) {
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

}  // namespace

// Other widgets keep the value in their opacity effect. Screens set alphas
// at every relayout, so no named property is looked up.
void setAlphaValue(QWidget* widget, double alpha) {
    if (!widget) return;
    if (auto* kept = dynamic_cast<KeptAlpha*>(widget)) return kept->setKeptAlpha(widget, alpha);
    drawAt(widget, std::clamp(alpha, 0.0, 1.0));
}

double alphaValue(const QWidget* widget) {
    if (!widget) return 1.0;
    if (const auto* kept = dynamic_cast<const KeptAlpha*>(widget)) return kept->m_opacity;
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void KeptAlpha::setKeptAlpha(QWidget* self, double alpha) {
    m_opacity = std::clamp(alpha, 0.0, 1.0);
    const bool explicitlyHidden = self->isHidden() && self->testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (explicitlyHidden && !self->graphicsEffect()) return;
    drawAt(self, m_opacity);
}

void KeptAlpha::shownWithAlpha(QWidget* self) const {
    if (m_opacity < 1.0 && !self->graphicsEffect()) drawAt(self, m_opacity);
}

}  // namespace kiv::platform

#include "ui/common/widgets/DelegatedProgressAnimation.h"

DelegatedProgressAnimation::DelegatedProgressAnimation(int durationMs, QObject* parent) : QObject(parent) {
    m_steps.setStartValue(0.0);
    m_steps.setEndValue(1.0);
    m_steps.setDuration(durationMs);
    m_steps.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_steps, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) { setCurrentProgress(progress.toDouble()); });
    connect(&m_steps, &QVariantAnimation::finished, this, &DelegatedProgressAnimation::finished);
}

void DelegatedProgressAnimation::setCurrentProgress(double progress) {
    const double value = start + (end - start) * progress;
    if (progressDelegate != nullptr) progressDelegate->delegatedProgressAnimation(this, progress, value);
}

#include "ui/common/widgets/KivTintButton.h"

KivTintButton::KivTintButton(QWidget* parent) : PlainFaceButton(parent) { tint(); }

KivTintButton::KivTintButton(const QRect& frame, QWidget* parent) : PlainFaceButton(frame, parent) { tint(); }

void KivTintButton::tint() {
    // Pressed only while the mouse is down, and no fades.
    setMomentary(true);
    setBorderWidth(0);
    setCornerRadius(0);
    setOnAnimateDuration(0);
    setOffAnimateDuration(0);
}

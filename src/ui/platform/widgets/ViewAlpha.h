// The alpha value of a view, kept apart from whether it is shown: screens
// hide a view by alpha 0 (with a zero frame) and read the value back.
// The widget and its children are drawn at that opacity.
#pragma once

class QWidget;

namespace kiv::platform {

// Stores alpha (clamped to 0..1) on widget and draws it at that opacity.
void setAlphaValue(QWidget* widget, double alpha);
// The stored alpha; 1 for a widget never given one.
double alphaValue(const QWidget* widget);

}  // namespace kiv::platform

/*
 * Clamps colour components before QColor receives them, and leaves the font choice to systemFont.
 */
#include "ui/common/widgets/KivStyleQt.h"

#include <algorithm>

#include "ui/platform/widgets/Fonts.h"

namespace {

// For example, -1 becomes 0 and 1.2 becomes 1.
float Unit(double component) { return static_cast<float>(std::clamp(component, 0.0, 1.0)); }

}  // namespace

QColor toQColor(const KivRgba& color) {
    return QColor::fromRgbF(Unit(color.red), Unit(color.green), Unit(color.blue), Unit(color.alpha));
}

QFont toQFont(const KivFontSpec& font) { return kiv::platform::systemFont(font.pointSize, font.bold); }

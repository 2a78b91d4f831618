/*
 * A window colour of exactly 0.5 lightness counts as light, because the comparison is strict.
 */
#include "ui/common/widgets/KivDarkLook.h"

#include <QGuiApplication>
#include <QPalette>

namespace KivDarkLook {

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

bool isDark() { return isDark(QGuiApplication::palette()); }

}  // namespace KivDarkLook

// The palette of a skin: dark panels for the black skin (0), light ones
// for the white skin (1). The application takes it as its own palette, so
// every control that draws with the palette (scroll bars, combo and date
// boxes, entries, buttons, the trading forms) follows the skin; the shell's
// small windows (message centre, system configuration) take it too.
#pragma once

#include <cstdint>

#include <QPalette>

class QWidget;

QPalette SkinPalette(std::uint64_t scheme, QPalette palette = QPalette());
// Gives widget and its children the palette of scheme.
void ApplySkinPalette(QWidget* widget, std::uint64_t scheme);
// Makes the palette of scheme the application's, in the Fusion style,
// which draws every control with it.
void ApplySkinPaletteToApplication(std::uint64_t scheme);

// The palette of the shell's small windows (message centre, system
// configuration) for a skin: dark panels for the black skin (0), light ones
// for the white skin (1).
#pragma once

#include <cstdint>

class QWidget;

// Gives widget and its children the palette of scheme.
void ApplySkinPalette(QWidget* widget, std::uint64_t scheme);

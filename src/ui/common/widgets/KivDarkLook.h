// The dark look of the trading screens: the application palette's window
// colour says whether the desktop is dark. Screens ask isDark() when they
// are built and again on QEvent::ApplicationPaletteChange.
//
// Thread-safety: main thread.
#pragma once

class QPalette;

namespace KivDarkLook {

// True when the palette's window colour is darker than middle grey.
bool isDark(const QPalette& palette);
// The same for the application's palette.
bool isDark();

}  // namespace KivDarkLook

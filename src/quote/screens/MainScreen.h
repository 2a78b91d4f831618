// The size of the main screen, which screens use for the frames they give
// their views before a container lays them out. Tests set a known size.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QSize>

namespace kiv::screens {

// The set size, else the primary screen's (1440 x 900 without a screen).
QSize MainScreenSize();
// A size in place of the primary screen's; none gives it back.
void SetMainScreenSize(std::optional<QSize> size);

}  // namespace kiv::screens

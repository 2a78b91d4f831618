// The plain points and rectangles both charts lay out and hit-test with, in
// view coordinates (y grows downwards).
//
// Thread-safety: values; no shared state.
#pragma once

namespace kiv::charts {

struct FxtPoint {
    double x = 0;
    double y = 0;
};

// A rectangle in view coordinates.
struct FxtRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double bottom() const { return y + height; }
    bool operator==(const FxtRect&) const = default;
};

}  // namespace kiv::charts

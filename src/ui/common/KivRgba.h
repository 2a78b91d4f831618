// KivRgba: a colour as the models of the user interface hold it: red,
// green, blue and alpha as floating-point components, normally 0 to 1
// (a skin's 255 reads as 1.0, 128 as about 0.502). Components are kept as
// the files give them: a negative one, which some colour files use to mark
// a transparent colour, passes unchanged. Views convert it with
// toQColor() (ui/common/widgets/KivStyleQt.h).
#pragma once

struct KivRgba {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // The colour of 0-255 components and an alpha of 0 to 1.
    static constexpr KivRgba fromRgb255(double r, double g, double b, double a = 1) {
        return KivRgba{r / 255.0, g / 255.0, b / 255.0, a};
    }
    static constexpr KivRgba white() { return KivRgba{1, 1, 1, 1}; }
    static constexpr KivRgba black() { return KivRgba{0, 0, 0, 1}; }

    bool operator==(const KivRgba&) const = default;
};

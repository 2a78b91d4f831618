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

// A widget class that keeps its alpha itself, so that an explicitly hidden
// one draws it only once shown: a chart hides most of its captions, and an
// opacity effect made for each of them costs its build. The class calls
// shownWithAlpha after a show of its own.
class KeptAlpha {
public:
    virtual ~KeptAlpha() = default;

protected:
    // setAlphaValue on self, without looking for this class in it.
    void setKeptAlpha(QWidget* self, double alpha);
    void shownWithAlpha(QWidget* self) const;

private:
    friend void setAlphaValue(QWidget* widget, double alpha);
    friend double alphaValue(const QWidget* widget);
    double m_opacity = 1;
};

}  // namespace kiv::platform

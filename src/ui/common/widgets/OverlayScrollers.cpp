/*
 * Gives the two scroll bars of an area a look built from a few colours. A public setter makes a
 * ScrollerLook, SetScrollers() finds or creates the style for that look, and the style passes the
 * drawing, measuring and hit-testing of a scroll bar to a hidden template bar that carries the
 * sheet from ScrollerSheet(). Styles are found by the look's values, so areas with equal looks
 * share one. The templates need a running application and are deleted as it shuts down.
 */
#include "ui/common/widgets/OverlayScrollers.h"

#include <map>
#include <memory>
#include <tuple>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>

namespace {

QString Rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// The scroll bars of one look are drawn, measured and hit-tested by the
// style sheet of two hidden template bars (one per direction): a sheet set
// on each bar is parsed and polished again for every bar, which made the
// scrollers a large part of building a page.
class SharedSheetStyle : public QProxyStyle {
public:
    // The style belongs to the application object, since QWidget::setStyle() takes no ownership
    // and many bars use one style.
    SharedSheetStyle(const ScrollerLook& look) {
        setParent(qApp);
        for (Qt::Orientation direction : {Qt::Vertical, Qt::Horizontal}) {
            auto* bar = new QScrollBar(direction);
            // With a sheet set, bar->style() is Qt's style sheet style for this bar. It is
            // polished by hand because the bar is never shown.
            bar->setStyleSheet(ScrollerSheet(direction, look));
            bar->ensurePolished();
            (direction == Qt::Vertical ? m_vertical : m_horizontal) = bar;
        }
        // Widgets go before the application object; bars outliving the
        // templates fall back to the application's style.
        if (Templates().empty()) qAddPostRoutine(DropTemplates);
        Templates().push_back(this);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // The option still describes the real bar, its range, position and state; the template
        // goes in as the widget because the style sheet style picks its rules by widget. The call
        // does not come back here, as the template's own style is not this one.
        if (const QScrollBar* bar = For(widget)) return bar->style()->drawPrimitive(element, option, painter, bar);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->drawControl(element, option, painter, bar);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->drawComplexControl(control, option, painter, bar);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->subElementRect(element, option, bar);
        return QProxyStyle::subElementRect(element, option, widget);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->subControlRect(control, option, sub, bar);
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option, const QPoint& at,
                                     const QWidget* widget) const override {
        // Uses the same template as the drawing, so a press meets the knob where it is seen.
        if (const QScrollBar* bar = For(widget)) return bar->style()->hitTestComplexControl(control, option, at, bar);
        return QProxyStyle::hitTestComplexControl(control, option, at, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->sizeFromContents(type, option, size, bar);
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        // Without this and sizeFromContents() a bar would be drawn by the sheet but keep the
        // thickness of the application's style.
        if (const QScrollBar* bar = For(widget)) return bar->style()->pixelMetric(metric, option, bar);
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (const QScrollBar* bar = For(widget)) return bar->style()->styleHint(hint, option, bar, returned);
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

private:
    // The template of the bar's direction while the templates live; null
    // for what is not a scroll bar.
    const QScrollBar* For(const QWidget* widget) const {
        const auto* bar = qobject_cast<const QScrollBar*>(widget);
        if (!bar) return nullptr;
        // The QPointers turn null once DropTemplates() has deleted the bars, and the callers then
        // take the QProxyStyle path.
        return bar->orientation() == Qt::Vertical ? m_vertical.data() : m_horizontal.data();
    }

    static std::vector<QPointer<SharedSheetStyle>>& Templates() {
        static std::vector<QPointer<SharedSheetStyle>> styles;
        return styles;
    }
    static void DropTemplates() {
        for (const QPointer<SharedSheetStyle>& style : Templates()) {
            if (!style) continue;
            delete style->m_vertical.data();
            delete style->m_horizontal.data();
        }
        Templates().clear();
    }

    QPointer<QScrollBar> m_vertical;
    QPointer<QScrollBar> m_horizontal;
};

void SetScrollers(QAbstractScrollArea& area, const ScrollerLook& look) {
    using Key = std::tuple<QRgb, QRgb, bool, QRgb, int, int>;
    static std::map<Key, QPointer<SharedSheetStyle>> styles;
    // The border's validity is part of the key because an invalid QColor has the same rgba() as
    // opaque black; without it a look with no border could get the style of one with a black
    // border.
    const Key key{look.knob.rgba(),  look.border.rgba(), look.border.isValid(),
                  look.track.rgba(), look.size,          look.inset};
    QPointer<SharedSheetStyle>& style = styles[key];
    // Null on the first use of a look, and again if its style was destroyed with the application
    // object.
    if (!style) style = new SharedSheetStyle(look);
    // Only the bars the area has now get the style; a bar put in later needs another call.
    area.verticalScrollBar()->setStyle(style);
    area.horizontalScrollBar()->setStyle(style);
}

}  // namespace

ScrollerLook OverlayLook(const QColor& knob, const QColor& border) { return {knob, border, Qt::transparent, 7, 0}; }

ScrollerLook TrackLook(const QColor& track) {
    // A knob a third of the way from the track towards white on a dark
    // track, towards black on a light one.
    const QColor towards = track.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    // A track channel at 30 gives 30 + 225 / 3 = 105 on a dark track; one at 240 gives 240 - 240 /
    // 3 = 160 on a light one. The integer division drops the fraction.
    const auto mix = [&](int a, int b) { return a + (b - a) / 3; };
    const QColor knob(mix(track.red(), towards.red()), mix(track.green(), towards.green()),
                      mix(track.blue(), towards.blue()));
    // With 12 across and 2 in from each edge, the knob is 8 thick.
    return {knob, QColor(), track, 12, 2};
}

// One direction's sheet: "vertical" with its width, "horizontal" with its
// height; the knob stands on a track of its own colour (transparent: the
// area shows through) a few pixels in from the bar's edges.
QString ScrollerSheet(Qt::Orientation direction, const ScrollerLook& look) {
    const bool vertical = direction == Qt::Vertical;
    const QString edge =
        look.border.isValid() ? QStringLiteral("border:1px solid %1;").arg(Rgba(look.border)) : QString();
    // The eight texts go in by one arg() call, so inserted text is not searched for markers again.
    // %3 is the length direction: it keeps the knob at least 24 long however large the contents,
    // and takes the arrow buttons down to nothing. For a vertical overlay bar %2 and %6 give a
    // width of 7px.
    return QStringLiteral(
               "QScrollBar:%1{%2:%6px;background:%7;margin:0}"
               "QScrollBar::handle:%1{background:%4;%5border-radius:3px;min-%3:24px;margin:%8px}"
               "QScrollBar::add-line:%1,QScrollBar::sub-line:%1{%3:0}"
               "QScrollBar::add-page:%1,QScrollBar::sub-page:%1{background:transparent}")
        .arg(vertical ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
             vertical ? QStringLiteral("width") : QStringLiteral("height"),
             vertical ? QStringLiteral("height") : QStringLiteral("width"), Rgba(look.knob), edge,
             QString::number(look.size), Rgba(look.track), QString::number(look.inset));
}

void SetOverlayScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border) {
    SetScrollers(area, OverlayLook(knob, border));
}

void SetTrackScrollers(QAbstractScrollArea& area, const QColor& track) { SetScrollers(area, TrackLook(track)); }

#include "ui/common/widgets/OverlayScrollers.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace {

QString Rgba(const QColor& colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// One direction's sheet: "vertical" with its width, "horizontal" with its
// height; the knob stands on a track of its own colour (transparent: the
// area shows through) a few pixels in from the bar's edges.
QString Sheet(const QString& direction, const QString& thickness, const QString& length, const QColor& knob,
              const QColor& border, const QColor& track, int size, int inset) {
    const QString edge = border.isValid() ? QStringLiteral("border:1px solid %1;").arg(Rgba(border)) : QString();
    return QStringLiteral(
               "QScrollBar:%1{%2:%6px;background:%7;margin:0}"
               "QScrollBar::handle:%1{background:%4;%5border-radius:3px;min-%3:24px;margin:%8px}"
               "QScrollBar::add-line:%1,QScrollBar::sub-line:%1{%3:0}"
               "QScrollBar::add-page:%1,QScrollBar::sub-page:%1{background:transparent}")
        .arg(direction, thickness, length, Rgba(knob), edge, QString::number(size), Rgba(track),
             QString::number(inset));
}

void SetScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border, const QColor& track, int size,
                  int inset) {
    area.verticalScrollBar()->setStyleSheet(Sheet(QStringLiteral("vertical"), QStringLiteral("width"),
                                                  QStringLiteral("height"), knob, border, track, size, inset));
    area.horizontalScrollBar()->setStyleSheet(Sheet(QStringLiteral("horizontal"), QStringLiteral("height"),
                                                    QStringLiteral("width"), knob, border, track, size, inset));
}

}  // namespace

void SetOverlayScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border) {
    SetScrollers(area, knob, border, Qt::transparent, 7, 0);
}

void SetTrackScrollers(QAbstractScrollArea& area, const QColor& track) {
    // A knob a third of the way from the track towards white on a dark
    // track, towards black on a light one.
    const QColor towards = track.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black);
    const auto mix = [&](int a, int b) { return a + (b - a) / 3; };
    const QColor knob(mix(track.red(), towards.red()), mix(track.green(), towards.green()),
                      mix(track.blue(), towards.blue()));
    SetScrollers(area, knob, QColor(), track, 12, 2);
}

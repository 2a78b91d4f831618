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
// height.
QString Sheet(const QString& direction, const QString& thickness, const QString& length, const QColor& knob,
              const QColor& border) {
    const QString edge = border.isValid() ? QStringLiteral("border:1px solid %1;").arg(Rgba(border)) : QString();
    return QStringLiteral(
               "QScrollBar:%1{%2:7px;background:transparent;margin:0}"
               "QScrollBar::handle:%1{background:%4;%5border-radius:3px;min-%3:24px}"
               "QScrollBar::add-line:%1,QScrollBar::sub-line:%1{%3:0}"
               "QScrollBar::add-page:%1,QScrollBar::sub-page:%1{background:transparent}")
        .arg(direction, thickness, length, Rgba(knob), edge);
}

}  // namespace

void SetOverlayScrollers(QAbstractScrollArea& area, const QColor& knob, const QColor& border) {
    area.verticalScrollBar()->setStyleSheet(
        Sheet(QStringLiteral("vertical"), QStringLiteral("width"), QStringLiteral("height"), knob, border));
    area.horizontalScrollBar()->setStyleSheet(
        Sheet(QStringLiteral("horizontal"), QStringLiteral("height"), QStringLiteral("width"), knob, border));
}

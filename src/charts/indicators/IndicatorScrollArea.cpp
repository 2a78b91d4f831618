/*
 * Builds an empty scroll area for one list; the caller sets the content widget and sizes it, since
 * resizing it with the viewport is off.
 */
#include "charts/indicators/IndicatorScrollArea.h"

#include <QScrollArea>

#include "ui/common/widgets/OverlayScrollers.h"

QScrollArea* newIndicatorScrollArea(QWidget* parent, const QColor& background) {
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A dark knob with a light hairline.
    SetOverlayScrollers(*area, QColor(0, 0, 0, 128), QColor(255, 255, 255, 64));
    area->setWidgetResizable(false);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, background);
    area->setPalette(palette);
    // The viewport paints the palette's window colour only when told to fill its background.
    area->viewport()->setAutoFillBackground(true);
    area->viewport()->setPalette(palette);
    return area;
}

/*
 * Fills a widget's background through its palette; a null view is ignored.
 */
#include "ui/common/widgets/BackgroundFill.h"

#include <QPalette>
#include <QWidget>

void fillBackground(QWidget* view, const QColor& colour) {
    if (!view) return;
    // Set before the early return, because a view that merely inherits the colour must still paint
    // it.
    view->setAutoFillBackground(true);
    if (view->palette().color(QPalette::Window) == colour) return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
}

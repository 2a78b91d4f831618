/*
 * Limits a scroll area to vertical scrolling and restyles its bar through a style sheet.
 */
#include "charts/indicators/OverlayScroller.h"

#include <QScrollArea>
#include <QScrollBar>

void setOverlayScroller(QScrollArea* area) {
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Arrows get zero height and the track stays transparent, which leaves the knob; its minimum
    // height keeps it large enough to grab in a long list.
    area->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: rgba(128, 128, 136, 170); border-radius: 3px; min-height: 24px;"
        " margin: 1px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
}

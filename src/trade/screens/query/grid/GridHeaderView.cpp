/*
 * Paints the standard header first and then lays each visible section's indicator image over it,
 * asking the model for the images at every paint. Sections have fixed widths and cannot be moved,
 * but can be clicked.
 */
#include "trade/screens/query/grid/GridHeaderView.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>

GridHeaderView::GridHeaderView(QWidget* parent) : NSKivHeaderView(Qt::Horizontal, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
}

void GridHeaderView::paintEvent(QPaintEvent* event) {
    NSKivHeaderView::paintEvent(event);
    QAbstractItemModel* source = model();
    if (!source) return;
    QPainter painter(viewport());
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (isSectionHidden(logical)) continue;
        const QImage image = source->headerData(logical, orientation(), kIndicatorRole).value<QImage>();
        if (image.isNull()) continue;
        // The image is drawn as a square that fits between the insets and is never enlarged beyond
        // its own height.
        const int side = std::min(height() - 2 * kTitleInset, image.height());
        const QRect at(sectionViewportPosition(logical) + kTitleInset, (height() - side) / 2, side, side);
        painter.drawImage(at, image);
    }
}

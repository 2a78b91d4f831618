/*
 * Paints a table cell in layers, later ones covering earlier ones: the fill, the head line on row
 * 0, the divider, the selection line, and last the text through Qt's own delegate.
 */
#include "ui/common/widgets/TableRow.h"

#include <QPainter>

namespace {

void fillStrip(QPainter& painter, const QRectF& strip, const QColor& color) {
    if (color.isValid()) painter.fillRect(strip, color);
}

// For a row at y 20 and 24 high the strip runs from 43.5 to 44, inside the row.
QRectF bottomStrip(const QRectF& r) {
    return QRectF(r.x(), r.y() + r.height() - TableRow::kLineWidth, r.width(), TableRow::kLineWidth);
}

}  // namespace

void TableRow::drawBackgroundInRect(QPainter& painter, const QRectF& r) const {
    fillStrip(painter, r, m_backcolor);
    if (nrowindex == 0) fillStrip(painter, QRectF(r.x(), r.y(), r.width(), kLineWidth), m_headgridcolor);
    fillStrip(painter, bottomStrip(r), m_gridcolor);
}

void TableRow::drawSelectionInRect(QPainter& painter, const QRectF& r) const {
    fillStrip(painter, bottomStrip(r), m_selcolor);
}

TableRowDelegate::TableRowDelegate(const TableRow& colors, QObject* parent)
    : QStyledItemDelegate(parent), m_colors(colors) {}

void TableRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The row index goes into a copy, because paint is const and the colours are shared by all
    // cells.
    TableRow row = m_colors;
    row.nrowindex = index.row();
    row.drawBackgroundInRect(*painter, option.rect);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected) row.drawSelectionInRect(*painter, option.rect);
    // The text over the row's own background: no selection highlight.
    QStyleOptionViewItem text = option;
    // With the flag left on, the base class would paint the style's highlight over the fill and
    // lines just drawn.
    text.state &= ~QStyle::State_Selected;
    text.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(painter, text, index);
}

// TableRow: how a row of the list screens paints its background, divider
// lines and selection line, in colours the table's owner gives; and
// TableRowDelegate, which paints every cell of a table that way (the row
// index is the cell's) before its text. A selected row keeps its own
// background; its selection shows as the bottom line in m_selcolor.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
#include <QRectF>
#include <QStyledItemDelegate>

class QPainter;

class TableRow {
public:
    // Row 0 draws the head line.
    int nrowindex = 0;
    QColor m_backcolor;
    // Invalid colours draw no line.
    QColor m_selcolor;
    QColor m_gridcolor;
    QColor m_headgridcolor;

    // Fills r with m_backcolor, then the head line along its top (row 0
    // with m_headgridcolor) and the divider along its bottom (m_gridcolor),
    // each 0.5 points thick.
    void drawBackgroundInRect(QPainter& painter, const QRectF& r) const;
    // The divider strip in m_selcolor, when that is set.
    void drawSelectionInRect(QPainter& painter, const QRectF& r) const;

    static constexpr double kLineWidth = 0.5;
};

class TableRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The colours of every row; the row index comes from each cell.
    explicit TableRowDelegate(const TableRow& colors, QObject* parent = nullptr);

    TableRow& colors() { return m_colors; }
    const TableRow& colors() const { return m_colors; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TableRow m_colors;
};

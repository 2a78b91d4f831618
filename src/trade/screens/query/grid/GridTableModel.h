// The table side of the trading grids: the Qt model over a grid's shown rows
// and columns (cell texts right-aligned in the row's colour, column titles
// with their sort arrow and indicator image), and the delegate that paints
// each cell over its row's background, divider and selection.
//
// Thread-safety: main thread.
#pragma once

#include <vector>

#include <QFont>

#include "ui/common/KivRgba.h"
#include "ui/common/widgets/InPlaceTableModel.h"
#include "ui/common/widgets/TableRow.h"

class MyNSTableColumn;
class PositionInfo;

// What a grid shows: its rows in display order, its columns, the text of a
// cell ("" past the row), the row's text colour and what names the row
// from reload to reload (an order's number; "" for none, when rows are
// lined up by position).
class GridRows {
public:
    virtual ~GridRows() = default;
    virtual int numberOfRows() const = 0;
    virtual const std::vector<MyNSTableColumn>& columns() const = 0;
    virtual QString cellText(int row, int column) const = 0;
    virtual KivRgba rowColour(int row) const = 0;
    virtual QString rowKey(int row) const = 0;
};

// What a grid's model asks of the table that shows it.
class GridTable {
public:
    virtual ~GridTable() = default;
    // The rows or the columns changed.
    virtual void reloadData() = 0;
    // The selected rows, in ascending order.
    virtual std::vector<int> selectedRows() const = 0;
    virtual void deselectRow(int row) = 0;
    // The frames of the grid's parts changed.
    virtual void layoutChanged() = 0;
};

// Refreshed in place (ui/common/widgets/InPlaceTableModel.h): a reload
// tells the table only of the rows that changed, and of rows that name
// themselves (GridRows::rowKey) added or dropped anywhere as rows, so it
// keeps its scroll position and selection.
class GridTableModel : public InPlaceTableModel {
    Q_OBJECT
public:
    // positions may be null: the titles then take the usual size.
    GridTableModel(const GridRows& grid, const PositionInfo* positions, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid's rows or columns changed: the rows in place, the titles
    // (their sort arrows) read again. Answers the rows that show other
    // values now.
    const std::vector<int>& refresh();
    // The header's colours and font, after a skin change.
    void changeScheme();

protected:
    int SourceRows() const override;
    int SourceColumns() const override;
    QString RowKey(int row) const override;

private:
    const GridRows& m_grid;
    const PositionInfo* m_positions;
    QFont m_cellFont;
    QFont m_headerFont;
    QColor m_titleColour;
    QColor m_arrowColour;
};

// Selected rows fill with the selection colour instead of the line.
class GridCellDelegate : public TableRowDelegate {
    Q_OBJECT
public:
    using TableRowDelegate::TableRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

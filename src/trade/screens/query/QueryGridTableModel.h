// The table side of the query grid: the Qt model over the grid's shown rows
// and columns (cell texts right-aligned in the row's colour, column titles
// with their sort arrow and indicator image), and the delegate that paints
// each cell over its row's background, divider and selection.
//
// Thread-safety: main thread.
#pragma once

#include <QAbstractTableModel>
#include <QFont>

#include "ui/common/widgets/TableRow.h"

class PositionInfo;
class QueryGridModel;

class QueryGridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // positions may be null: the titles then take the usual size.
    QueryGridTableModel(const QueryGridModel& grid, const PositionInfo* positions, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The grid's rows or columns changed.
    void reset();
    // The header's colours and font, after a skin change.
    void changeScheme();

private:
    const QueryGridModel& m_grid;
    const PositionInfo* m_positions;
    QFont m_cellFont;
    QFont m_headerFont;
    QColor m_titleColour;
    QColor m_arrowColour;
};

// Selected rows fill with the selection colour instead of the line.
class QueryGridCellDelegate : public TableRowDelegate {
    Q_OBJECT
public:
    using TableRowDelegate::TableRowDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

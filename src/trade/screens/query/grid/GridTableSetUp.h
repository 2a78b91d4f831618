// The widget side the trading grids share: a table set up as the grids
// show it, and the skin's colours on it.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>

class GridCellDelegate;
class GridHeaderView;
class QAbstractItemModel;
class QTableView;
class QWidget;

namespace kivgrid {

// A colour of the current skin by group and name.
QColor GridSkin(const char* group, const char* name);

// The table with that header (as high as "SCGridHead"/"Height", 22 when
// the size table has none), rows model and cell painter: rows of rowHeight
// without a row header, no grid lines, whole rows selected (one at a time
// until the grid allows more), no focus ring, no editing, both scrollers
// always shown, no wrapping.
void SetUpGridTable(QTableView& table, GridHeaderView& header, QAbstractItemModel& rows, GridCellDelegate& cells,
                    int rowHeight);

// The skin's colours on a grid: "SCGrid"/"BackColor" behind the owner and
// the table, "SCGridHead"/"BackColor" on the header, the rows' divider
// ("SCGrid"/"DivideColor"), header line ("SCGridHead"/"DownLineColor") and
// the selection colour given; the scrollers' tracks and their corner in
// the grid's background, with knobs that stand out from it.
void PaintGrid(QWidget& owner, QTableView& table, GridHeaderView& header, GridCellDelegate& cells,
               const QColor& selection);

}  // namespace kivgrid

// The selection rules of the trading grids' tables: a reload keeps the
// rows chosen as far as the grid still has them (an order chosen stays
// chosen wherever its row now stands), and a grid never shows an empty
// selection while it has a row it allows (the first such row is chosen).
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <vector>

class GridTableModel;
class QAbstractItemView;

namespace kivgrid {

// The selected rows of the table, in ascending order.
std::vector<int> SelectedRows(const QAbstractItemView& table);

// The rows chosen that still show what they showed: a row that shows other
// values after a reload (another order moved into it, or the order itself
// changed) is chosen no more, so that no request goes out for a row the
// user did not choose.
std::vector<int> Unchanged(const std::vector<int>& chosen, const std::vector<int>& changed);

// Refreshes the table's rows (GridTableModel::refresh) and answers the
// rows to keep chosen: where the rows name themselves before and after,
// the rows now of the orders chosen, whether they moved or changed; else
// the rows chosen that still show what they showed (Unchanged).
std::vector<int> RefreshKeepingChoice(const QAbstractItemView& table, GridTableModel& rows);

// After a reload of a grid of rowCount rows: exactly the kept rows it
// still has stay selected (with dropKept, none), then, when nothing is
// selected, the first row allowed answers true for (every row without it).
void KeepSelection(QAbstractItemView& table, const std::vector<int>& kept, int rowCount, bool dropKept,
                   const std::function<bool(int row)>& allowed = {});

}  // namespace kivgrid

// The selection rules of the trading grids' tables: a reload keeps the
// rows chosen as far as the grid still has them, and a grid never shows
// an empty selection while it has a row it allows (the first such row is
// chosen).
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <vector>

class QAbstractItemView;

namespace kivgrid {

// The selected rows of the table, in ascending order.
std::vector<int> SelectedRows(const QAbstractItemView& table);

// After a reload of a grid of rowCount rows: selects again the kept rows
// it still has (unless dropKept), then, when nothing is selected, the
// first row allowed answers true for (every row without it).
void KeepSelection(QAbstractItemView& table, const std::vector<int>& kept, int rowCount, bool dropKept,
                   const std::function<bool(int row)>& allowed = {});

}  // namespace kivgrid

#include "trade/screens/query/grid/GridSelection.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace kivgrid {

std::vector<int> SelectedRows(const QAbstractItemView& table) {
    std::vector<int> rows;
    if (!table.selectionModel()) return rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void KeepSelection(QAbstractItemView& table, const std::vector<int>& kept, int rowCount, bool dropKept,
                   const std::function<bool(int row)>& allowed) {
    QItemSelectionModel* selection = table.selectionModel();
    if (!selection || !table.model()) return;
    if (!dropKept) {
        for (int row : kept) {
            if (row < rowCount)
                selection->select(table.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    if (!selection->selectedRows().isEmpty()) return;
    for (int row = 0; row < rowCount; ++row) {
        if (allowed && !allowed(row)) continue;
        selection->select(table.model()->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        selection->setCurrentIndex(table.model()->index(row, 0), QItemSelectionModel::NoUpdate);
        break;
    }
}

}  // namespace kivgrid

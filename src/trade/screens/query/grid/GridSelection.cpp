/*
 * Carries a grid's selection across a reload. RefreshKeepingChoice takes the chosen rows' keys,
 * refreshes the model and answers the new row numbers to keep. KeepSelection then applies such a
 * list to the table and falls back to the first allowed row when nothing stays selected.
 */
#include "trade/screens/query/grid/GridSelection.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QSet>

#include "trade/screens/query/grid/GridTableModel.h"

namespace kivgrid {

std::vector<int> SelectedRows(const QAbstractItemView& table) {
    std::vector<int> rows;
    if (!table.selectionModel()) return rows;
    for (const QModelIndex& index : table.selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The binary search needs changed in ascending order. Chosen {2, 5} with changed {1, 2} leaves
// {5}.
std::vector<int> Unchanged(const std::vector<int>& chosen, const std::vector<int>& changed) {
    std::vector<int> kept;
    for (int row : chosen)
        if (!std::binary_search(changed.begin(), changed.end(), row)) kept.push_back(row);
    return kept;
}

std::vector<int> RefreshKeepingChoice(const QAbstractItemView& table, GridTableModel& rows) {
    // The keys of the rows chosen, taken before the refresh names others.
    const std::vector<QString>& before = rows.rowKeys();
    QSet<QString> chosen;
    for (int row : SelectedRows(table))
        if (row >= 0 && std::size_t(row) < before.size()) chosen.insert(before[std::size_t(row)]);
    // Read before the refresh, because before may refer to the model's own list, which the refresh
    // renews.
    const bool keyed = !before.empty();
    const std::vector<int>& changed = rows.refresh();
    const std::vector<QString>& now = rows.rowKeys();
    // Without keys on both sides the rows are matched by number, so the selection is read again as
    // it stands after the refresh.
    if (!keyed || now.empty()) return Unchanged(SelectedRows(table), changed);
    std::vector<int> kept;
    for (std::size_t row = 0; row < now.size(); ++row)
        if (chosen.contains(now[row])) kept.push_back(int(row));
    return kept;
}

void KeepSelection(QAbstractItemView& table, const std::vector<int>& kept, int rowCount, bool dropKept,
                   const std::function<bool(int row)>& allowed) {
    QItemSelectionModel* selection = table.selectionModel();
    if (!selection || !table.model()) return;
    // Exactly the rows kept stay chosen.
    QItemSelection keep;
    if (!dropKept) {
        for (int row : kept) {
            // A kept row past the new end is skipped: with five rows, {3, 7} keeps only 3.
            if (row < rowCount) keep.select(table.model()->index(row, 0), table.model()->index(row, 0));
        }
    }
    // An empty keep clears the selection, which is how dropKept leads on to the fallback below.
    selection->select(keep, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection->selectedRows().isEmpty()) return;
    for (int row = 0; row < rowCount; ++row) {
        if (allowed && !allowed(row)) continue;
        selection->select(table.model()->index(row, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // NoUpdate moves the current index without touching the selection just made.
        selection->setCurrentIndex(table.model()->index(row, 0), QItemSelectionModel::NoUpdate);
        break;
    }
}

}  // namespace kivgrid

#include "quote/lists/widgets/ListTableKit.h"

void RuledSelectionModel::select(const QItemSelection& selection, SelectionFlags command) {
    if (!(command & Select)) {
        // An empty selection is not allowed.
        if ((command & Clear) && hasSelection()) return;
        QItemSelectionModel::select(selection, command);
        return;
    }
    if (selection.isEmpty() || selection.indexes().isEmpty() || !m_rule(selection.indexes().first().row())) return;
    QItemSelectionModel::select(selection, command);
}

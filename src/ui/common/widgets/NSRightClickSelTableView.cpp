#include "ui/common/widgets/NSRightClickSelTableView.h"

#include <QMouseEvent>

NSRightClickSelTableView::NSRightClickSelTableView(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool NSRightClickSelTableView::IsMouseDownflag() {
    const bool flag = m_bmousdownflag;
    m_bmousdownflag = false;
    return flag;
}

void NSRightClickSelTableView::mousePressEvent(QMouseEvent* event) {
    m_bmousdownflag = true;
    if (event->button() != Qt::RightButton) return QTableView::mousePressEvent(event);
    // The context menu follows as its own event; the right press only
    // selects, and never widens or clears the selection.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0 && selectionModel() != nullptr && !selectionModel()->isRowSelected(row, rootIndex())) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    event->accept();
}

#include "quote/lists/widgets/ListTableKit.h"

#include <QPainter>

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

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TableRow row = m_row;
    row.nrowindex = index.row();
    row.drawBackgroundInRect(*painter, option.rect);
    if (option.state.testFlag(QStyle::State_Selected)) row.drawSelectionInRect(*painter, option.rect);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    const QVariant font = index.data(Qt::FontRole);
    const QVariant colour = index.data(Qt::ForegroundRole);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    painter->setPen(colour.isValid() ? colour.value<QColor>() : option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(kTextInset, 0, -kTextInset, 0),
                      alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter), text);
    painter->restore();
}

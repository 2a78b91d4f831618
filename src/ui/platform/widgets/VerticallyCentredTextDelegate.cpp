/*
 * Centres both the painted text and the editor of a cell vertically, by adjusting what the base
 * delegate has worked out.
 */
#include "ui/platform/widgets/VerticallyCentredTextDelegate.h"

#include <QWidget>

namespace kiv::platform {

void VerticallyCentredTextDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment = (option->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
}

void VerticallyCentredTextDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                         const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    // A 20 high editor in a 30 high row starts 5 down; one taller than the row is cut to it.
    const int height = std::min(editor->sizeHint().height(), option.rect.height());
    QRect placed = editor->geometry();
    placed.setTop(option.rect.top() + (option.rect.height() - height) / 2);
    // Must follow setTop, which moves only the top edge and so changes the height.
    placed.setHeight(height);
    editor->setGeometry(placed);
}

}  // namespace kiv::platform

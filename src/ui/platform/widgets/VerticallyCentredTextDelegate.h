// VerticallyCentredTextDelegate: table cells whose text sits in the middle
// of the row's height, whatever vertical alignment the item asks for, and
// whose editor is centred the same way at its own height (the cells of the
// trading and web tables). The horizontal alignment stays the item's.
#pragma once

#include <QStyledItemDelegate>

namespace kiv::platform {

class VerticallyCentredTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace kiv::platform

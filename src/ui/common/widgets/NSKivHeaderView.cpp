#include "ui/common/widgets/NSKivHeaderView.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

NSKivHeaderView::NSKivHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {}

void NSKivHeaderView::setM_backcolor(const QColor& color) {
    m_color = color;
    viewport()->update();
}

QSize NSKivHeaderView::sizeHint() const {
    if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight()) return QSize(length(), maximumHeight());
    if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth()) return QSize(maximumWidth(), length());
    return QHeaderView::sizeHint();
}

void NSKivHeaderView::paintEvent(QPaintEvent* event) {
    QHeaderView::paintEvent(event);
    if (!m_color.isValid()) return;
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_color);
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        if (!isSectionHidden(logical)) drawTitle(painter, logical);
    }
}

void NSKivHeaderView::drawTitle(QPainter& painter, int logicalIndex) const {
    QAbstractItemModel* source = model();
    if (source == nullptr) return;
    const QString title = source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (title.isEmpty()) return;
    const QVariant fontData = source->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QVariant colorData = source->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    const QVariant alignData = source->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    const QFont font = fontData.canConvert<QFont>() ? fontData.value<QFont>() : this->font();
    QColor color = palette().color(QPalette::ButtonText);
    if (colorData.canConvert<QBrush>()) color = colorData.value<QBrush>().color();
    const Qt::Alignment alignment = alignData.isValid() ? Qt::Alignment(alignData.toInt()) : defaultAlignment();
    const int position = sectionViewportPosition(logicalIndex);
    const int size = sectionSize(logicalIndex);
    const QRect cell = orientation() == Qt::Horizontal ? QRect(position, kTitleInset, size, height() - 2 * kTitleInset)
                                                       : QRect(kTitleInset, position, width() - 2 * kTitleInset, size);
    painter.setFont(font);
    painter.setPen(color);
    const bool marked = title.endsWith(QStringLiteral("↓")) || title.endsWith(QStringLiteral("↑"));
    const QVariant arrowData = marked ? source->headerData(logicalIndex, orientation(), kArrowColorRole) : QVariant();
    if (!arrowData.canConvert<QBrush>()) {
        painter.drawText(cell, int(alignment), title);
        return;
    }
    // The title and its mark as one line, placed by the cell's alignment.
    const QString body = title.chopped(1);
    const QFontMetricsF metrics(font);
    const qreal bodyWidth = metrics.horizontalAdvance(body);
    const qreal width = bodyWidth + metrics.horizontalAdvance(title.right(1));
    qreal left = cell.left();
    if (alignment & Qt::AlignRight) left = cell.right() + 1 - width;
    else if (alignment & Qt::AlignHCenter) left = cell.left() + (cell.width() - width) / 2;
    const int vertical = int(alignment & Qt::AlignVertical_Mask);
    const QRectF line(left, cell.top(), width, cell.height());
    painter.save();
    painter.setClipRect(cell);
    painter.drawText(line, Qt::AlignLeft | vertical, body);
    painter.setPen(arrowData.value<QBrush>().color());
    painter.drawText(line.adjusted(bodyWidth, 0, 0, 0), Qt::AlignLeft | vertical, title.right(1));
    painter.restore();
}

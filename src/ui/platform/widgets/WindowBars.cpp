/*
 * Paints a title bar in layers and stacks bars around a content widget. The WindowBarView setters
 * store a value and ask for a repaint, and paintEvent reads them all. WindowBarFrame sends its
 * three setters through place, with an index worked out from the slots filled so far, so they can
 * be called in any order.
 */
#include "ui/platform/widgets/WindowBars.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/platform/widgets/Fonts.h"

namespace kiv::platform {

WindowBarView::WindowBarView(QWidget* parent) : QWidget(parent), m_titleFont(systemFont(13)) {}

void WindowBarView::setBackground(const QBrush& brush) {
    m_background = brush;
    update();
}

void WindowBarView::setDrawingBlock(DrawingBlock block) {
    m_block = std::move(block);
    update();
}

void WindowBarView::setTitle(const QString& title) {
    m_title = title;
    update();
}

void WindowBarView::setTitleFont(const QFont& font) {
    m_titleFont = font;
    update();
}

void WindowBarView::setTitleColor(const QColor& color) {
    m_titleColor = color;
    update();
}

void WindowBarView::setTitleVisible(bool visible) {
    m_titleVisible = visible;
    update();
}

void WindowBarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    if (const QGradient* gradient = m_background.gradient();
        gradient && gradient->type() == QGradient::LinearGradient) {
        // Only the stops of a linear gradient are used; its own start and end points are replaced
        // by the bar's top and bottom.
        QLinearGradient stretched(bounds.topLeft(), bounds.bottomLeft());
        stretched.setStops(gradient->stops());
        painter.fillRect(bounds, stretched);
    } else if (m_background.style() != Qt::NoBrush) {
        painter.fillRect(bounds, m_background);
    }
    if (m_block) {
        // Keeps pen, font or transform changes made by the block away from the title.
        painter.save();
        m_block(painter, bounds);
        painter.restore();
    }
    if (m_titleVisible && !m_title.isEmpty()) {
        painter.setFont(m_titleFont);
        painter.setPen(m_titleColor);
        painter.drawText(bounds, Qt::AlignCenter, m_title);
    }
}

WindowBarFrame::WindowBarFrame(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void WindowBarFrame::place(QWidget*& slot, QWidget* widget, int index, int height) {
    // Deleting the old widget also takes it out of the layout, so the index counts only the other
    // slots.
    delete slot;
    slot = widget;
    if (!widget) return;
    // A negative height means not fixed: such a widget gets stretch 1 and takes the space the bars
    // leave.
    if (height >= 0) widget->setFixedHeight(height);
    m_layout->insertWidget(index, widget, height >= 0 ? 0 : 1);
}

void WindowBarFrame::setTitleBar(QWidget* bar, int height) { place(m_titleBar, bar, 0, height); }

void WindowBarFrame::setContent(QWidget* content) { place(m_content, content, m_titleBar ? 1 : 0, -1); }

void WindowBarFrame::setBottomBar(QWidget* bar, int height) {
    place(m_bottomBar, bar, (m_titleBar ? 1 : 0) + (m_content ? 1 : 0), height);
}

}  // namespace kiv::platform

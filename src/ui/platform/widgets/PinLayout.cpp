/*
 * Keeps layout items with optional pins and turns the pins into rectangles on every resize. pin
 * finds or creates a child's entry and hands back its rules for the caller to fill in. setGeometry
 * then has place solve each axis on its own through one helper, while sizeHint asks the same pins
 * how large a parent they need.
 */
#include "ui/platform/widgets/PinLayout.h"

#include <QWidget>
#include <QWidgetItem>

namespace kiv::platform {
namespace {

struct Span {
    int start;
    int length;
};

// One axis: [origin, origin + extent) of the parent.
Span placeAxis(int origin, int extent, std::optional<int> near, std::optional<int> far, std::optional<int> fixed,
               std::optional<int> centre, int hint) {
    // Two pins set the length only without a fixed size; given all three, near wins and far is
    // ignored. An extent of 200 with insets of 10 gives 180; insets wider than the parent give 0.
    if (near && far && !fixed) return {origin + *near, std::max(0, extent - *near - *far)};
    const int length = fixed.value_or(hint);
    if (near) return {origin + *near, length};
    if (far) return {origin + extent - *far - length, length};
    // Reached only when no edge is pinned. An extent of 100 and a length of 32 start at 34, plus
    // the offset.
    if (centre) return {origin + (extent - length) / 2 + *centre, length};
    return {origin, length};
}

}  // namespace

QRect PinLayout::Pins::place(const QRect& parent, const QSize& hint) const {
    Span x = placeAxis(parent.x(), parent.width(), m_left, m_right, m_width, m_centreX, hint.width());
    Span y = placeAxis(parent.y(), parent.height(), m_top, m_bottom, m_height, m_centreY, hint.height());
    return QRect(x.start, y.start, x.length, y.length);
}

QSize PinLayout::Pins::neededSize(const QSize& hint) const {
    return QSize(m_left.value_or(0) + m_width.value_or(hint.width()) + m_right.value_or(0),
                 m_top.value_or(0) + m_height.value_or(hint.height()) + m_bottom.value_or(0));
}

PinLayout::PinLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

PinLayout::~PinLayout() = default;

PinLayout::Pins& PinLayout::pin(QWidget* child) {
    for (Item& entry : m_items) {
        if (entry.item->widget() == child) return entry.pins;
    }
    addChildWidget(child);
    m_items.push_back(Item{std::make_unique<QWidgetItem>(child), Pins()});
    invalidate();
    // The reference points into the vector, so it holds only until an entry is added or taken.
    return m_items.back().pins;
}

void PinLayout::addItem(QLayoutItem* item) {
    m_items.push_back(Item{std::unique_ptr<QLayoutItem>(item), Pins()});
    invalidate();
}

QLayoutItem* PinLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)].item.get() : nullptr;
}

QLayoutItem* PinLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    // Released before the erase, which would otherwise delete the item; the caller owns it from
    // here.
    QLayoutItem* item = m_items[static_cast<std::size_t>(index)].item.release();
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

QSize PinLayout::sizeHint() const {
    QSize size(0, 0);
    for (const Item& entry : m_items) size = size.expandedTo(entry.pins.neededSize(entry.item->sizeHint()));
    return size;
}

QSize PinLayout::minimumSize() const { return QSize(0, 0); }

void PinLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    for (Item& entry : m_items) {
        QRect placed = entry.pins.place(rect, entry.item->sizeHint());
        // Widgets go exactly where their rules say, as constraints put
        // them, not bent to their own minimum or maximum sizes.
        if (QWidget* widget = entry.item->widget()) widget->setGeometry(placed);
        else entry.item->setGeometry(placed);
    }
}

}  // namespace kiv::platform

// PinLayout: places each child by rules against its parent's rectangle,
// the way a screen's constraint code reads: edges pinned with insets, a
// fixed width or height, centring with an offset. Rules are set once and
// applied on every resize.
//
//   auto* layout = new PinLayout(panel);
//   layout->pin(title).left(10).right(10).top(5).height(24);
//   layout->pin(table).edges(QMargins(0, 30, 0, 0));
//   layout->pin(spinner).centreX().centreY().size(32, 32);
//
// On each axis: two pinned edges stretch the child between them; one edge
// (or centring) with a fixed size places it there; a missing size is the
// child's size hint; with no rule at all the child starts at 0.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QLayout>
#include <QMargins>

namespace kiv::platform {

class PinLayout : public QLayout {
public:
    class Pins {
    public:
        Pins& left(int inset) {
            m_left = inset;
            return *this;
        }
        Pins& right(int inset) {
            m_right = inset;
            return *this;
        }
        Pins& top(int inset) {
            m_top = inset;
            return *this;
        }
        Pins& bottom(int inset) {
            m_bottom = inset;
            return *this;
        }
        Pins& edges(const QMargins& insets) {
            return left(insets.left()).top(insets.top()).right(insets.right()).bottom(insets.bottom());
        }
        Pins& width(int width) {
            m_width = width;
            return *this;
        }
        Pins& height(int height) {
            m_height = height;
            return *this;
        }
        Pins& size(int width, int height) { return this->width(width).height(height); }
        Pins& centreX(int offset = 0) {
            m_centreX = offset;
            return *this;
        }
        Pins& centreY(int offset = 0) {
            m_centreY = offset;
            return *this;
        }

        // The child's rectangle in a parent rectangle, for a child whose
        // size hint is hint.
        QRect place(const QRect& parent, const QSize& hint) const;
        // The smallest parent that holds the child with its insets.
        QSize neededSize(const QSize& hint) const;

    private:
        std::optional<int> m_left, m_right, m_top, m_bottom, m_width, m_height, m_centreX, m_centreY;
    };

    explicit PinLayout(QWidget* parent);
    ~PinLayout() override;

    // The rules of child, which is added to the layout (and to the parent
    // widget) when it is not there yet.
    Pins& pin(QWidget* child);

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Item {
        std::unique_ptr<QLayoutItem> item;
        Pins pins;
    };
    std::vector<Item> m_items;
};

}  // namespace kiv::platform

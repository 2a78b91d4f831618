// NSKivHeaderView: the header of the list and trading tables, drawn in the
// screen's colour scheme. With no background colour it is the platform's
// own header. With one, the style draws the header first, the colour fills
// the painted area, and each section's title is drawn again over it in the
// header cell's own font, colour and alignment (the model's FontRole,
// ForegroundRole and TextAlignmentRole for the section), so a bold title
// stays bold and a sort mark in the title stays. A header cell that also
// gives kArrowColorRole has the sort mark ending its title ("↓" or "↑")
// drawn in that colour.
//
// Thread-safety: main thread.
#pragma once

#include <QColor>
#include <QHeaderView>

class NSKivHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit NSKivHeaderView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    const QColor& m_backcolor() const { return m_color; }
    // An invalid colour returns to the platform's drawing. Repaints.
    void setM_backcolor(const QColor& color);

    // A header whose depth is fixed (the height of a horizontal one) is
    // that deep: its titles are not measured for a hint that the table
    // holds to the fixed depth anyway.
    QSize sizeHint() const override;

    // Titles are drawn this far below the top and as much above the bottom.
    static constexpr int kTitleInset = 2;
    // The header data role of the sort mark's colour (a QColor or QBrush).
    static constexpr int kArrowColorRole = Qt::UserRole + 1;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawTitle(QPainter& painter, int logicalIndex) const;

    QColor m_color;
};

#include "ui/common/widgets/NSLabel.h"

#include <algorithm>

#include <QPainter>

#include "ui/common/widgets/KivTextDraw.h"

NSLabel::NSLabel(QWidget* parent) : KivClickableView(parent) {}

NSLabel::NSLabel(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void NSLabel::setText(const QString& text) {
    m_text = text;
    update();
}

void NSLabel::setFont(const QFont& font) {
    m_font = font;
    update();
}

void NSLabel::setTextColor(const std::optional<QColor>& color) {
    m_textColor = color;
    update();
}

void NSLabel::setBackgroundColor(const QColor& color) {
    m_backgroundColor = color;
    update();
}

void NSLabel::setFrame(const QRect& frame) {
    setGeometry(frame);
    update();
}

QRectF NSLabel::textRect() const {
    if (m_text.isEmpty() || !m_font) return {};
    // The placement is computed in single precision, as the screens' other
    // views compute theirs, so labels line up with them.
    const float w = static_cast<float>(width());
    const float h = static_cast<float>(height());
    const QSizeF size = m_bbiglabel ? sizeWithMyFont3(m_text, *m_font, kVersion, w)
                                    : sizeWithMyFont2(m_text, *m_font, kVersion);
    const float tw = static_cast<float>(size.width());
    const float th = static_cast<float>(size.height());
    float x = 0;
    float drawWidth = tw;
    switch (m_alignment) {
        case 0: x = 1; drawWidth = w; break;
        case 1: x = std::max(1.0f, w - tw - 1); break;
        default: x = (w - tw) / 2; break;
    }
    const float y = m_btopflag ? 5.0f : (h - th) / 2;
    return QRectF(x, y, drawWidth, th);
}

void NSLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_backgroundColor);
    const QRectF place = textRect();
    if (place.isNull()) return;
    const QColor color = m_textColor.value_or(QColor(Qt::red));
    drawInMyRect2(painter, m_text, place, *m_font, m_lineBreakMode, m_alignment, kVersion, color);
}

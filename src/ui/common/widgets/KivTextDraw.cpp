#include "ui/common/widgets/KivTextDraw.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "ui/common/widgets/TextSizeMemo.h"
#include "ui/platform/widgets/Fonts.h"

namespace {

// The width of an unwrapped line: wider than any text a screen draws.
constexpr double kUnwrappedWidth = 1.0e6;

// Lays text out in lines width wide (one unbounded line when width is
// below 0), breaking at word boundaries, or inside a word that does not fit
// on a line of its own. Lines follow each other by the font's line spacing
// (ascent, descent and leading); with a width, each is placed left, right
// or centred in it. Answers the widest line's natural width and the lines'
// total height.
QSizeF layOut(QTextLayout& layout, const QFont& font, double width, qint64 alignment) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double spacing = QFontMetricsF(font).lineSpacing();
    double height = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        double x = 0;
        // A line is laid out (and has a natural width) once it has a width.
        line.setLineWidth(width >= 0 ? width : kUnwrappedWidth);
        if (width >= 0) {
            const double free = width - line.naturalTextWidth();
            if (alignment == KivTextAlign::Right) x = free;
            if (alignment == KivTextAlign::Center) x = free / 2;
        }
        line.setPosition(QPointF(x, height));
        height += spacing;
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSizeF(widest, height);
}

// The text with its line feeds as line separators, which a layout breaks at.
QString withLineSeparators(QString text) {
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QSizeF measure(const QString& text, const QFont& font, double width) {
    if (text.isEmpty()) return QSizeF(0, 0);
    return kivtext::MemoisedSize(text, font, width, [&] {
        QTextLayout layout(withLineSeparators(text), font);
        return layOut(layout, font, width, KivTextAlign::Left);
    });
}

// Lays text out in rect as the line-break mode asks and draws it there,
// clipped to rect.
void drawLaidOut(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, quint64 mode,
                 qint64 alignment, const QColor& color) {
    if (text.isEmpty()) return;
    KivLaidOutText(text, rect, font, mode, alignment).draw(painter, color);
}

}  // namespace

KivLaidOutText::KivLaidOutText(const QString& text, const QRectF& rect, const QFont& font, quint64 mode,
                               qint64 alignment)
    : rect_(rect) {
    if (text.isEmpty()) return;
    QString shown = withLineSeparators(text);
    double width = rect.width();
    switch (mode) {
        case KivLineBreak::Clipping: width = -1; break;
        case KivLineBreak::TruncatingHead:
        case KivLineBreak::TruncatingMiddle:
        case KivLineBreak::TruncatingTail: {
            const Qt::TextElideMode elide = mode == KivLineBreak::TruncatingHead   ? Qt::ElideLeft
                                            : mode == KivLineBreak::TruncatingTail ? Qt::ElideRight
                                                                                   : Qt::ElideMiddle;
            shown = QFontMetricsF(font).elidedText(text, elide, rect.width());
            width = -1;
            break;
        }
        default: break;
    }
    layout_ = std::make_unique<QTextLayout>(shown, font);
    // Kept shaped, or each drawing would shape the text again.
    layout_->setCacheEnabled(true);
    const QSizeF size = layOut(*layout_, font, width, alignment);
    // An unwrapped line is aligned by hand: it has no line width to align in.
    double x = rect.x();
    if (width < 0 && alignment == KivTextAlign::Right) x = rect.right() - size.width();
    if (width < 0 && alignment == KivTextAlign::Center) x = rect.x() + (rect.width() - size.width()) / 2;
    at_ = QPointF(x, rect.y());
}

KivLaidOutText::~KivLaidOutText() = default;
KivLaidOutText::KivLaidOutText(KivLaidOutText&&) noexcept = default;
KivLaidOutText& KivLaidOutText::operator=(KivLaidOutText&&) noexcept = default;

void KivLaidOutText::draw(QPainter& painter, const QColor& color) const {
    if (!layout_) return;
    painter.save();
    painter.setClipRect(rect_, Qt::IntersectClip);
    painter.setPen(color);
    layout_->draw(&painter, at_);
    painter.restore();
}

QSizeF sizeWithMyFont(const QString& text, const QFont& font, float) { return measure(text, font, kKivMeasureWidth); }

QSizeF sizeWithMyFont2(const QString& text, const QFont& font, float) { return measure(text, font, kKivMeasureWidth); }

QSizeF sizeWithMyFont3(const QString& text, const QFont& font, float, float maxwidth) {
    return measure(text, font, static_cast<double>(maxwidth));
}

QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, float iosversion,
                    const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, KivLineBreak::WordWrapping, KivTextAlign::Left, txtcolor);
    return sizeWithMyFont(text, font, iosversion);
}

QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                    quint64 lineBreakMode, float iosversion, const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, lineBreakMode, KivTextAlign::Left, txtcolor);
    return sizeWithMyFont(text, font, iosversion);
}

QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                    quint64 lineBreakMode, qint64 alignment, float iosversion, const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, lineBreakMode, alignment, txtcolor);
    return sizeWithMyFont(text, font, iosversion);
}

// The "2" forms measure as the plain ones (sizeWithMyFont2 is sizeWithMyFont), so they draw through them.
QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, float iosversion,
                     const QColor& txtcolor) {
    return drawInMyRect(painter, text, rect, font, iosversion, txtcolor);
}

QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, float iosversion, const QColor& txtcolor) {
    return drawInMyRect(painter, text, rect, font, lineBreakMode, iosversion, txtcolor);
}

QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, qint64 alignment, float iosversion, const QColor& txtcolor) {
    return drawInMyRect(painter, text, rect, font, lineBreakMode, alignment, iosversion, txtcolor);
}

QSizeF drawAtMyPoint(QPainter& painter, const QString& text, const QPointF& point, const QFont& font, float iosversion,
                     const QColor& txtcolor) {
    const QSizeF size = sizeWithMyFont2(text, font, iosversion);
    drawLaidOut(painter, text, QRectF(point, QSizeF(size.width(), size.height())), font, KivLineBreak::WordWrapping,
                KivTextAlign::Left, txtcolor);
    return size;
}

QSizeF drawAtMyPoint2(QPainter& painter, const QString& text, const QPointF& point, const QFont& font, float iosversion,
                      const QColor& txtcolor, const QColor& backcolor) {
    const QSizeF size = sizeWithMyFont2(text, font, iosversion);
    if (!text.isEmpty()) painter.fillRect(QRectF(point, size), backcolor);
    drawLaidOut(painter, text, QRectF(point, size), font, KivLineBreak::WordWrapping, KivTextAlign::Left, txtcolor);
    return size;
}

QFont kivFontOfSize(double size, bool bold) { return kiv::platform::systemFont(size, bold); }

QFont kivFontOfSize2(double size, bool bold) { return kivFontOfSize(size, bold); }

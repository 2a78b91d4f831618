#include "ui/common/widgets/KivTextDraw.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include "ui/platform/widgets/Fonts.h"

namespace {

// The box's height: far taller than any text a screen draws.
constexpr double kUnboundedHeight = 1.0e7;

// Screens measure the same short texts (codes, prices, captions) at every
// paint, and a wrapped layout costs far more than a lookup: sizes are kept
// per thread by font, box width and text. The cache is dropped whole when
// it grows past kCacheLimit, which a screen's texts never reach.
constexpr qsizetype kCacheLimit = 50000;

QSizeF measure(const QString& text, const QFont& font, double width) {
    if (text.isEmpty()) return {};
    thread_local QHash<QString, QSizeF> cache;
    QString key = font.key();
    key += QChar(0x1f);
    key += QString::number(width, 'g', 17);
    key += QChar(0x1f);
    key += text;
    if (const auto hit = cache.constFind(key); hit != cache.cend()) return *hit;
    const QRectF box(0, 0, width, kUnboundedHeight);
    const QSizeF size =
        QFontMetricsF(font).boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text).size();
    if (cache.size() >= kCacheLimit) cache.clear();
    cache.insert(key, size);
    return size;
}

Qt::Alignment horizontalAlignment(qint64 alignment) {
    switch (alignment) {
        case KivTextAlign::Right: return Qt::AlignRight;
        case KivTextAlign::Center: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
    }
}

// Lays text out in rect as the line-break mode asks and draws it there.
void drawLaidOut(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, quint64 mode,
                 qint64 alignment, const QColor& color) {
    if (text.isEmpty()) return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    int flags = int(horizontalAlignment(alignment) | Qt::AlignTop);
    QString shown = text;
    switch (mode) {
        case KivLineBreak::CharWrapping: flags |= Qt::TextWrapAnywhere; break;
        case KivLineBreak::Clipping: flags |= Qt::TextSingleLine; break;
        case KivLineBreak::TruncatingHead:
        case KivLineBreak::TruncatingMiddle:
        case KivLineBreak::TruncatingTail: {
            const Qt::TextElideMode elide = mode == KivLineBreak::TruncatingHead   ? Qt::ElideLeft
                                            : mode == KivLineBreak::TruncatingTail ? Qt::ElideRight
                                                                                   : Qt::ElideMiddle;
            shown = QFontMetricsF(font).elidedText(text, elide, rect.width());
            flags |= Qt::TextSingleLine;
            break;
        }
        default: flags |= Qt::TextWordWrap; break;
    }
    painter.drawText(rect, flags, shown);
    painter.restore();
}

}  // namespace

QSizeF sizeWithMyFont(const QString& text, const QFont& font, float) { return measure(text, font, kKivMeasureWidth); }

QSizeF sizeWithMyFont2(const QString& text, const QFont& font, float) {
    return measure(text, font, kKivMeasureWidth);
}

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

QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, float iosversion,
                     const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, KivLineBreak::WordWrapping, KivTextAlign::Left, txtcolor);
    return sizeWithMyFont2(text, font, iosversion);
}

QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, float iosversion, const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, lineBreakMode, KivTextAlign::Left, txtcolor);
    return sizeWithMyFont2(text, font, iosversion);
}

QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, qint64 alignment, float iosversion, const QColor& txtcolor) {
    drawLaidOut(painter, text, rect, font, lineBreakMode, alignment, txtcolor);
    return sizeWithMyFont2(text, font, iosversion);
}

QSizeF drawAtMyPoint(QPainter& painter, const QString& text, const QPointF& point, const QFont& font,
                     float iosversion, const QColor& txtcolor) {
    const QSizeF size = sizeWithMyFont2(text, font, iosversion);
    drawLaidOut(painter, text, QRectF(point, QSizeF(size.width(), size.height())), font, KivLineBreak::WordWrapping,
                KivTextAlign::Left, txtcolor);
    return size;
}

QSizeF drawAtMyPoint2(QPainter& painter, const QString& text, const QPointF& point, const QFont& font,
                      float iosversion, const QColor& txtcolor, const QColor& backcolor) {
    const QSizeF size = sizeWithMyFont2(text, font, iosversion);
    if (!text.isEmpty()) painter.fillRect(QRectF(point, size), backcolor);
    drawLaidOut(painter, text, QRectF(point, size), font, KivLineBreak::WordWrapping, KivTextAlign::Left, txtcolor);
    return size;
}

QFont kivFontOfSize(double size, bool bold) { return kiv::platform::systemFont(size, bold); }

QFont kivFontOfSize2(double size, bool bold) { return kivFontOfSize(size, bold); }

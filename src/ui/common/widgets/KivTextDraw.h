// Measuring and drawing of the screens' short texts (prices, codes,
// captions, cells), and the system font in a size. Every view measures
// with sizeWithMyFont and draws with drawInMyRect and their variants, so
// all screens share one set of metrics.
//
// Text is measured as laid out in a box 310 points wide (or the given
// width) and unbounded in height, wrapping at word boundaries (or anywhere
// in a word longer than the box) and counting each line's full height.
// The system-version argument is kept for the callers; this platform has
// one measuring call, so every version measures the same way.
//
// Thread-safety: main thread (or a thread painting a QImage).
#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QTextLayout;

// The width of the measuring box.
inline constexpr double kKivMeasureWidth = 310.0;

// Line-break modes (the values the screens store): word and character wrapping,
// clipping, and truncation at the head, tail or middle with an ellipsis.
namespace KivLineBreak {
inline constexpr quint64 WordWrapping = 0, CharWrapping = 1, Clipping = 2, TruncatingHead = 3, TruncatingTail = 4,
                         TruncatingMiddle = 5;
}
// Alignments: 0 left, 1 right, 2 centred (any other value reads as left).
namespace KivTextAlign {
inline constexpr qint64 Left = 0, Right = 1, Center = 2;
}

// The size of text laid out in the 310-point box; (0, 0) for an empty text.
QSizeF sizeWithMyFont(const QString& text, const QFont& font, float iosversion);
QSizeF sizeWithMyFont2(const QString& text, const QFont& font, float iosversion);
// The same in a box maxwidth wide.
QSizeF sizeWithMyFont3(const QString& text, const QFont& font, float iosversion, float maxwidth);

// Draw text laid out in rect (clipped to it) with painter, in font and
// color; the line-break forms lay it out in that mode, the alignment forms
// also align it. Each answers the size measured by sizeWithMyFont (the
// "2" forms: sizeWithMyFont2), not the size of rect. An empty text draws
// nothing.
QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, float iosversion,
                    const QColor& txtcolor);
QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                    quint64 lineBreakMode, float iosversion, const QColor& txtcolor);
QSizeF drawInMyRect(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                    quint64 lineBreakMode, qint64 alignment, float iosversion, const QColor& txtcolor);
QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font, float iosversion,
                     const QColor& txtcolor);
QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, float iosversion, const QColor& txtcolor);
QSizeF drawInMyRect2(QPainter& painter, const QString& text, const QRectF& rect, const QFont& font,
                     quint64 lineBreakMode, qint64 alignment, float iosversion, const QColor& txtcolor);

// A text laid out in a rectangle as drawInMyRect lays it out in a
// line-break mode and alignment, kept to be drawn as often as asked: the
// same pixels as drawing it afresh, without laying it out again.
class KivLaidOutText {
public:
    KivLaidOutText(const QString& text, const QRectF& rect, const QFont& font, quint64 lineBreakMode, qint64 alignment);
    ~KivLaidOutText();
    KivLaidOutText(KivLaidOutText&&) noexcept;
    KivLaidOutText& operator=(KivLaidOutText&&) noexcept;

    // Draws it clipped to its rectangle, in color (an empty text draws
    // nothing).
    void draw(QPainter& painter, const QColor& color) const;

private:
    std::unique_ptr<QTextLayout> layout_;  // null for an empty text
    QRectF rect_;
    QPointF at_;
};

// Draw text from point (its top left), unwrapped; the second form fills the
// text's measured box with backcolor first. Both answer sizeWithMyFont2.
QSizeF drawAtMyPoint(QPainter& painter, const QString& text, const QPointF& point, const QFont& font, float iosversion,
                     const QColor& txtcolor);
QSizeF drawAtMyPoint2(QPainter& painter, const QString& text, const QPointF& point, const QFont& font, float iosversion,
                      const QColor& txtcolor, const QColor& backcolor);

// The system font of size points, bold when asked (the pinned CJK font).
QFont kivFontOfSize(double size, bool bold);
QFont kivFontOfSize2(double size, bool bold);

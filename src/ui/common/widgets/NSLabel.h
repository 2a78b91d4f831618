// NSLabel: the program's own one-line text label. It draws its text itself,
// so every label has the same metrics and placement: a background fill,
// then the text measured with sizeWithMyFont2 (or within the label's width
// with bbiglabel) and placed 1 point from the left edge (alignment 0), 1
// point from the right edge (1) or centred (any other value), vertically
// centred or, with btopflag, 5 points below the top. An absent text colour
// draws red. Clicks follow the click model of KivClickAction.
//
// The text is laid out once and kept until the text, the font, the size or
// a placement setting changes; a setter that changes nothing repaints
// nothing. Labels share their laid-out texts: the captions of a chart show
// the same few hundred texts again and again as the pointer moves.
//
// Thread-safety: main thread.
#pragma once

#include <memory>
#include <optional>

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include "ui/common/widgets/KivClickAction.h"
#include "ui/common/widgets/KivTextDraw.h"

class NSLabel : public KivClickableView<QWidget> {
    Q_OBJECT
public:
    // The version the label hands the text helpers.
    static constexpr float kVersion = 11.0f;

    explicit NSLabel(QWidget* parent = nullptr);
    explicit NSLabel(const QRect& frame, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The font must be set before the label has text to draw; a label
    // without one draws no text.
    const std::optional<QFont>& font() const { return m_font; }
    void setFont(const QFont& font);
    // Absent (std::nullopt) draws the text red.
    const std::optional<QColor>& textColor1() const { return m_textColor; }
    void setTextColor(const std::optional<QColor>& color);
    const QColor& backgroundColor1() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Both setters set both values; neither redraws (the next repaint, or
    // setFrame, shows the change).
    qint64 alignment() const { return m_alignment; }
    qint64 textAlignment() const { return m_alignment; }
    void setAlignment(qint64 alignment) { placement(m_alignment, alignment); }
    void setTextAlignment(qint64 alignment) { placement(m_alignment, alignment); }
    quint64 lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(quint64 mode) { placement(m_lineBreakMode, mode); }
    bool bbiglabel() const { return m_bbiglabel; }
    void setBbiglabel(bool big) { placement(m_bbiglabel, big); }
    bool btopflag() const { return m_btopflag; }
    void setBtopflag(bool top) { placement(m_btopflag, top); }

    // Moves or resizes the label; it repaints when that, or a placement
    // setting since it last painted, changed what it shows.
    void setFrame(const QRect& frame);

    // The rectangle the text is drawn into at the label's current size
    // (null when there is no text or no font).
    QRectF textRect() const;

    // While off, the setters repaint nothing (a move or resize still
    // does): the owner repaints what it changed itself, as a chart that
    // rewrites dozens of captions at a pointer move repaints them as a few
    // strips of its own. On by default.
    void setRepaintsOnChange(bool repaints) { m_repaintsOnChange = repaints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as laid out at one size.
    struct LaidOut {
        QRectF place;
        std::optional<KivLaidOutText> text;
    };
    const LaidOut& laidOut() const;
    template <typename T>
    void placement(T& field, const T& value) {
        if (field == value) return;
        field = value;
        m_laidOut.reset();
        m_placementChanged = true;
    }

    mutable std::shared_ptr<const LaidOut> m_laidOut;
    mutable QSize m_laidOutSize;
    void changed() {
        if (m_repaintsOnChange) update();
    }

    bool m_placementChanged = false;
    bool m_repaintsOnChange = true;
    bool m_bbiglabel = false;
    bool m_btopflag = false;
    QString m_text;
    qint64 m_alignment = 0;
    std::optional<QColor> m_textColor = QColor(Qt::black);
    QColor m_backgroundColor = Qt::transparent;
    std::optional<QFont> m_font;
    quint64 m_lineBreakMode = 4;
};

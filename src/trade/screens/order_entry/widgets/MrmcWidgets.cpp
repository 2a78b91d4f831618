/*
 * Paints the order form's label, field border and image button with QPainter from values stored in
 * the widgets. Setters store a value and call update(), so the repaint comes later from the event
 * loop and several changes in a row can share one paint. The label and the button do not call
 * their base class's paint handler, so whatever they show must be drawn here.
 */
#include "trade/screens/order_entry/widgets/MrmcWidgets.h"

#include <QFontMetricsF>
#include <QPainter>

// ---- MrmcRunLabel -------------------------------------------------------------------

MrmcRunLabel::MrmcRunLabel(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void MrmcRunLabel::setRun(const QString& text, int start, int length, const QColor& runColour) {
    if (text == m_text && start == m_start && length == m_length && runColour == m_runColour) return;
    m_text = text;
    m_start = start;
    m_length = length;
    m_runColour = runColour;
    update();
}

void MrmcRunLabel::setTextColour(const QColor& colour) {
    if (colour == m_textColour) return;
    m_textColour = colour;
    update();
}

void MrmcRunLabel::setLabelFont(const QFont& font) {
    m_font = font;
    update();
}

void MrmcRunLabel::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty()) return;
    QPainter painter(this);
    painter.setFont(m_font);
    const QFontMetricsF metrics(m_font);
    // drawText() takes the baseline, not the top edge: height 20 with a font 16 high and ascent 12
    // gives (20 - 16) / 2 + 12 = 14.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    // The text in three pieces: before the run, the run, after it.
    const qsizetype start = m_start < 0 ? m_text.size() : m_start;
    // "Max 500" with start 4 and length 3 splits into "Max ", "500" and an empty piece. A negative
    // start moves the split to the end, so the whole text takes the label's colour.
    const qsizetype length = m_start < 0 ? 0 : m_length;
    const QString pieces[] = {m_text.left(start), m_text.mid(start, length), m_text.mid(start + length)};
    double x = 1;
    for (int i = 0; i < 3; ++i) {
        if (pieces[i].isEmpty()) continue;
        painter.setPen(i == 1 ? m_runColour : m_textColour);
        painter.drawText(QPointF(x, baseline), pieces[i]);
        x += metrics.horizontalAdvance(pieces[i]);
    }
}

// ---- MrmcField ----------------------------------------------------------------------

MrmcField::MrmcField(QWidget* parent) : CustonTextField(parent) {
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextMargins(4, 0, 4, 0);
}

void MrmcField::setBorderColour(const QColor& colour) {
    if (colour == m_border) return;
    m_border = colour;
    update();
}

void MrmcField::paintEvent(QPaintEvent* event) {
    CustonTextField::paintEvent(event);
    if (!m_border.isValid()) return;
    QPainter painter(this);
    painter.setPen(m_border);
    // drawRect() with a one-pixel pen reaches one pixel past the given width and height; without
    // the - 1 the right and bottom edges would be cut off.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

// ---- MrmcImageButton ----------------------------------------------------------------

MrmcImageButton::MrmcImageButton(QWidget* parent) : QPushButton(parent) { setFlat(true); }

void MrmcImageButton::setImage(const QImage& image) {
    // The cache key identifies image data, not its look: copies of one QImage match, while two
    // separate loads of the same picture differ and repaint.
    if (image.cacheKey() == m_image.cacheKey()) return;
    m_image = image;
    update();
}

void MrmcImageButton::setBorderColour(const QColor& colour) {
    m_border = colour;
    update();
}

void MrmcImageButton::setTitleColour(const QColor& colour) {
    m_title = colour;
    update();
}

void MrmcImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) painter.drawImage(QRectF(rect()), m_image);
    if (m_image.isNull() || m_titleOverImage) {
        painter.setPen(m_title.isValid() ? m_title : palette().color(QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    // The pressed look has to be drawn by hand, over image and title, as no style drawing takes
    // place.
    if (isDown()) painter.fillRect(rect(), QColor(0, 0, 0, 40));
    if (m_border.isValid()) {
        painter.setPen(m_border);
        painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
    }
}

/*
 * Adds frame reporting and image painting to the clickable view base. KivNSImageView's setters
 * store state and ask for a repaint, and paintEvent() works out the placement and any highlight
 * afresh from that state.
 */
#include "ui/common/widgets/KivNSView.h"

#include <QPainter>

namespace {

// How dark a highlighted image is drawn (of 255).
constexpr int kHighlightShade = 110;

}  // namespace

KivNSView::KivNSView(QWidget* parent) : KivClickableView(parent) {}

KivNSView::KivNSView(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void KivNSView::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Told after the geometry is applied, so the delegate finds the view already at its new frame.
    if (m_frameDelegate != nullptr) m_frameDelegate->ResetFrame(frame);
}

KivNSImageView::KivNSImageView(QWidget* parent) : KivClickableView(parent) {}

KivNSImageView::KivNSImageView(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void KivNSImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void KivNSImageView::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted) return;
    m_highlighted = highlighted;
    update();
}

void KivNSImageView::setHighlightTint(const QColor& tint) {
    m_tint = tint;
    // While not highlighted the tint is only stored, and shows at the next highlight.
    if (m_highlighted) update();
}

void KivNSImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = m_image.devicePixelRatio();
    // Pixels become logical units: 64 by 64 at ratio 2 is 32 by 32, centred at (4, 4) in a 40 by
    // 40 view.
    QSizeF size = QSizeF(m_image.size()) / dpr;
    if (size.width() > width() || size.height() > height()) size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    if (!m_highlighted) {
        painter.drawImage(target, m_image);
        return;
    }
    // The image's own pixels darkened or tinted, its transparent ones left
    // clear.
    QImage marked = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&marked);
    tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The default shade keeps 145/255 of each colour, about 57 percent; an opaque tint replaces
    // the colour entirely.
    tint.fillRect(marked.rect(), m_tint.isValid() ? m_tint : QColor(0, 0, 0, kHighlightShade));
    tint.end();
    painter.drawImage(target, marked);
}

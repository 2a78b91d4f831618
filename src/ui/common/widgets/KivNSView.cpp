#include "ui/common/widgets/KivNSView.h"

#include <QPainter>

KivNSView::KivNSView(QWidget* parent) : KivClickableView(parent) {}

KivNSView::KivNSView(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void KivNSView::setFrame(const QRect& frame) {
    setGeometry(frame);
    if (m_frameDelegate != nullptr) m_frameDelegate->ResetFrame(frame);
}

KivNSImageView::KivNSImageView(QWidget* parent) : KivClickableView(parent) {}

KivNSImageView::KivNSImageView(const QRect& frame, QWidget* parent) : KivClickableView(parent) { setGeometry(frame); }

void KivNSImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void KivNSImageView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal dpr = m_image.devicePixelRatio();
    QSizeF size = QSizeF(m_image.size()) / dpr;
    if (size.width() > width() || size.height() > height()) size.scale(QSizeF(width(), height()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(target, m_image);
}

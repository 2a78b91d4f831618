#include "ui/common/widgets/KivNSView.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/platform/widgets/ViewAlpha.h"

KivNSView::KivNSView(QWidget* parent) : QWidget(parent) {}

KivNSView::KivNSView(const QRect& frame, QWidget* parent) : QWidget(parent) { QWidget::setGeometry(frame); }

void KivNSView::initWithTarget(QObject* target, KivAction action) {
    m_click.setTarget(target);
    m_click.setAction(std::move(action));
}

void KivNSView::setAlpha(float alpha) {
    m_alpha = alpha;
    kiv::platform::setAlphaValue(this, alpha);
}

void KivNSView::setFrame(const QRect& frame) {
    setGeometry(frame);
    if (m_frameDelegate != nullptr) m_frameDelegate->ResetFrame(frame);
}

void KivNSView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_click.mouseUp()) return event->accept();
    QWidget::mouseReleaseEvent(event);
}

KivNSImageView::KivNSImageView(QWidget* parent) : QWidget(parent) {}

KivNSImageView::KivNSImageView(const QRect& frame, QWidget* parent) : QWidget(parent) { setGeometry(frame); }

void KivNSImageView::initWithTarget(QObject* target, KivAction action) {
    m_click.setTarget(target);
    m_click.setAction(std::move(action));
}

void KivNSImageView::setAlpha(float alpha) {
    m_alpha = alpha;
    kiv::platform::setAlphaValue(this, alpha);
}

void KivNSImageView::setImage(const QImage& image) {
    m_image = image;
    update();
}

void KivNSImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_click.mouseUp()) return event->accept();
    QWidget::mouseReleaseEvent(event);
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

#include "quote/panels/KivAlphaView.h"

#include <QMouseEvent>

KivAlphaView::KivAlphaView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_StyledBackground); }

void KivAlphaView::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the release comes back to this view and nothing under
    // it sees the click.
    event->accept();
}

void KivAlphaView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (KivAlphaDelegate* delegate = m_alphaDelegate.get()) delegate->OnClickAlpha2();
}

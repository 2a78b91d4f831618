/*
 * Supplies the order screens' painted root view, their test for being shown, and a follower that
 * turns the root view's show and hide events into the screen's appearance calls.
 */
#include "trade/screens/order_screens/widgets/OrderScreenView.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/platform/widgets/ViewAlpha.h"

QWidget* MakeTradeRootView() {
    auto* root = new QWidget;
    PaintTradeBackground(root);
    return root;
}

void PaintTradeBackground(QWidget* root) {
    if (!root) return;
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("TradeBar"),
                                                                                       QStringLiteral("BackColor"))));
    root->setPalette(palette);
    // Without this Qt would not fill a plain child widget with the palette's Window colour.
    root->setAutoFillBackground(true);
}

bool OrderScreenShown(const QWidget* root) {
    return root && kiv::platform::alphaValue(root) != 0.0 && root->parentWidget() != nullptr;
}

bool OrderScreenShown(const QWidget* root, bool appeared) { return appeared && OrderScreenShown(root); }

void ViewAppearanceFollower::watch(QWidget* view) {
    // m_view is a QPointer, null once the old view is deleted, so the filter is removed only from
    // a living view.
    if (m_view) m_view->removeEventFilter(this);
    m_view = view;
    if (view) view->installEventFilter(this);
}

bool ViewAppearanceFollower::eventFilter(QObject* watched, QEvent* event) {
    // Spontaneous events come from the window system and are left out. The event is only observed:
    // the base filter's result lets it go on to the view.
    if (m_enabled && watched == m_view.data() && !event->spontaneous()) {
        if (event->type() == QEvent::Show) m_screen.viewDidAppear();
        if (event->type() == QEvent::Hide) m_screen.viewDidDisappear();
    }
    return QObject::eventFilter(watched, event);
}

#include "quote/lists/widgets/KivZXGViewController.h"

#include <QVBoxLayout>

#include "quote/lists/widgets/KivZXGGroupView.h"
#include "quote/lists/widgets/ListScreenKit.h"

namespace {

void ZxgPaint(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, SkinColour("ZXGrid", "BackColor"));
    widget->setPalette(palette);
}

}  // namespace

KivZXGViewController::KivZXGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, std::move(item), param) {}

QWidget* KivZXGViewController::loadView() {
    auto* view = new QWidget;
    ZxgPaint(view);
    return view;
}

void KivZXGViewController::viewDidLoad() {
    KivMacBaseViewController::viewDidLoad();
    m_groupView = new KivZXGGroupView(m_sdkdelegate(), vcdelegate(), m_bgggnflag, m_bridge, view());
    auto* layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_groupView);
}

void KivZXGViewController::viewDidDisappear() {
    KivMacBaseViewController::viewDidDisappear();
    if (m_groupView) m_groupView->viewDidDisappear();
}

void KivZXGViewController::changeScheme() {
    if (!isViewLoaded()) return;
    ZxgPaint(view());
    if (m_groupView) m_groupView->changeScheme();
}

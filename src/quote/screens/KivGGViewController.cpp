/*
 * Hosts a K-line chart and a time-share chart on one back view and treats them as a pair:
 * securities, timers and colour schemes go to both. The back view reports to this controller, and
 * both that path and viewDidLayout end in ResetFrame, which takes the two rectangles from
 * GGPageLayout. Calls that arrive before the view is loaded touch no chart, and a security given
 * then is not kept for later.
 */
#include "quote/screens/KivGGViewController.h"

#include "quote/panels/PanelCore.h"
#include "quote/screens/CompositeLayouts.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivZstView.h"
#include "quote/screens/MainScreen.h"

namespace kiv::screens {

KivGGViewController::KivGGViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                         const std::optional<QVariantMap>& param, PanelCore* core,
                                         kiv::panels::PanelRequestSender send)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_send(std::move(send)) {}

KivGGViewController::~KivGGViewController() {
    // The back view points to this controller as its delegate, so the link is cut before the hosts
    // are destroyed.
    if (m_back) m_back->setM_delegate(nullptr);
}

const EKivGetData* KivGGViewController::m_colordata() const { return m_core ? m_core->GetFxtColorData() : nullptr; }

QWidget* KivGGViewController::loadView() {
    m_init = 0;
    m_back = new KivNSView(QRect(0, 0, 100, 100));
    m_back->setM_delegate(this);
    // Placeholder frames until the container gives the page its own.
    const QSize screen = MainScreenSize();
    const int half = static_cast<int>(screen.height() * 0.5);
    // On a screen of 1440 x 900 the time-share host starts at the top with 1340 x 450, and the
    // K-line host at 450 with a height of 250. ResetFrame replaces both frames and with them this
    // order.
    m_zst = new KivZstView(QRect(0, 0, screen.width() - 100, half), m_core, m_back, {}, m_send);
    m_fxt = MakeFxtHost(QRect(0, half, screen.width() - 100, half - 200), m_core, m_back);
    m_fxt->SetFxtMode(1);
    return m_back;
}

void KivGGViewController::viewDidLoad() { PaintChartBackground(view(), m_colordata()); }

void KivGGViewController::ResetFrame(const QRect& frame) {
    const GGPageFrames frames = GGPageLayout(static_cast<float>(frame.width()), static_cast<float>(frame.height()));
    m_fxt->setFrame(WidgetRect(frames.fxt));
    m_zst->setFrame(WidgetRect(frames.zst));
}

void KivGGViewController::viewDidLayout() {
    if (m_back) ResetFrame(m_back->geometry());
}

void KivGGViewController::InitWithGGInfos(const QVariantList& infos) {
    m_init = 1;
    // Before the view is loaded there are no charts to tell.
    if (!isViewLoaded()) return;
    m_zst->InitWithGGInfos(infos);
    m_fxt->InitWithGGInfos(infos);
}

void KivGGViewController::viewDidAppear() {
    if (!isViewLoaded()) return;
    m_zst->ProcessTimer(true);
    m_fxt->ProcessTimer(true);
}

void KivGGViewController::viewDidDisappear() {
    // Without this check the host pointers could still be null, since only loadView sets them.
    if (!isViewLoaded()) return;
    m_zst->ProcessTimer(false);
    m_fxt->ProcessTimer(false);
}

void KivGGViewController::changeScheme() {
    if (!isViewLoaded()) return;
    PaintChartBackground(view(), m_colordata());
    m_fxt->changeScheme();
    m_zst->changeScheme();
}

}  // namespace kiv::screens

/*
 * Makes a single K-line host serve as the whole page and forwards securities, timer changes, new
 * sizes and colour schemes to it. The host exists from loadView on, and the handlers test m_fxt
 * for that. No security is stored here, so the container has to load the view before giving one
 * for the chart to receive it.
 */
#include "quote/screens/KivFxtZhViewController.h"

#include <QWidget>
#include <QtDebug>

#include "quote/panels/PanelCore.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/MainScreen.h"

namespace kiv::screens {

KivFxtZhViewController::KivFxtZhViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                               const std::optional<QVariantMap>& param, PanelCore* core)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core) {}

KivFxtZhViewController::~KivFxtZhViewController() = default;

const EKivGetData* KivFxtZhViewController::m_colordata() const { return m_core ? m_core->GetFxtColorData() : nullptr; }

QWidget* KivFxtZhViewController::loadView() {
    qInfo() << "loadview"
            << "loadView";
    m_init = 0;
    const QSize screen = MainScreenSize();
    const int half = static_cast<int>(screen.height() * 0.5);
    // A provisional frame until the container sizes the page: a screen of 1440 x 900 gives a top
    // of 450, a width of 1340 and a height of 250.
    m_fxt = MakeFxtHost(QRect(0, half, screen.width() - 100, half - 200), m_core, nullptr);
    m_fxt->SetFxtMode(1);
    return m_fxt->widget();
}

void KivFxtZhViewController::viewDidLoad() { PaintChartBackground(view(), m_colordata()); }

void KivFxtZhViewController::viewDidLayout() {
    // The chart is the view; tell it of its new size.
    if (m_fxt) m_fxt->setFrame(m_fxt->widget()->geometry());
}

void KivFxtZhViewController::InitWithGGInfos(const QVariantList& infos) {
    m_init = 1;
    if (m_fxt) m_fxt->InitWithGGInfos(infos);
}

void KivFxtZhViewController::viewDidAppear() {
    if (m_fxt) m_fxt->ProcessTimer(true);
}

void KivFxtZhViewController::viewDidDisappear() {
    if (m_fxt) m_fxt->ProcessTimer(false);
}

void KivFxtZhViewController::changeScheme() {
    // Testing the chart first also means that view() below finds a loaded view and does not create
    // one just to colour it.
    if (!m_fxt) return;
    PaintChartBackground(view(), m_colordata());
    m_fxt->changeScheme();
}

}  // namespace kiv::screens

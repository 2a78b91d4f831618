/*
 * Builds the page around one K-line host and passes page events on to it. loadView settles which
 * quote core is used, takes the colour data from it and creates the host. The other methods reach
 * that host through m_efxt and test it for null, so a call made before the view exists leaves the
 * chart alone.
 */
#include "charts/kline/KivFxtViewController.h"

#include <QGuiApplication>
#include <QScreen>

#include "charts/kline/KivFxtView.h"
#include "quote/core/KivCore.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"

KivFxtViewController::KivFxtViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, kiv::charts::FxtHostCore* core,
                                           WindowsMaker windows)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_windows(std::move(windows)) {}

KivFxtViewController::~KivFxtViewController() = default;

QWidget* KivFxtViewController::loadView() {
    if (!m_core) {
        m_kivcore = KivCore::sharedInstanceios(m_sdkdelegate());
        if (m_kivcore) {
            m_ownCore = std::make_unique<kiv::charts::KivCoreFxtHostCore>(*m_kivcore);
            m_core = m_ownCore.get();
        }
    }
    m_data = m_core ? m_core->GetFxtColorData() : nullptr;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(0, 0);
    // When a core was passed to the constructor, m_kivcore stays null, so the windows maker is not
    // called even if one was given, and the host gets an empty factory.
    kiv::charts::FxtHostFactory windows =
        m_kivcore && m_windows ? m_windows(*m_kivcore) : kiv::charts::FxtHostFactory{};
    auto* host = new KivFxtView(QRect(0, 0, size.width() - 100, static_cast<int>(size.height() * 0.5)), m_core,
                                std::move(windows));
    host->SetFxtMode(1);
    m_efxt = host;
    return host;
}

void KivFxtViewController::paintBackground() {
    if (!m_efxt || !m_data) return;
    QPalette palette = m_efxt->palette();
    palette.setColor(QPalette::Window, toQColor(EKivGetData::GetNSColor(m_data->colorcfg().HQ_BACKCOLOR)));
    m_efxt->setPalette(palette);
    // A child widget does not paint its palette's Window colour unless auto fill is on.
    m_efxt->setAutoFillBackground(true);
}

void KivFxtViewController::viewDidLoad() {
    KivMacBaseViewController::viewDidLoad();
    paintBackground();
}

void KivFxtViewController::changeScheme() {
    KivMacBaseViewController::changeScheme();
    paintBackground();
    if (m_efxt) m_efxt->changeScheme();
}

void KivFxtViewController::viewDidAppear() {
    KivMacBaseViewController::viewDidAppear();
    if (m_efxt) m_efxt->ProcessTimer(true);
}

void KivFxtViewController::viewDidDisappear() {
    KivMacBaseViewController::viewDidDisappear();
    if (m_efxt) m_efxt->ProcessTimer(false);
}

void KivFxtViewController::InitWithGGInfos(const QVariantList& infos) {
    // loadView sets m_efxt, so the view is asked for first; while m_efxt is null the infos are
    // dropped.
    view();
    if (m_efxt) m_efxt->InitWithGGInfos(infos);
}

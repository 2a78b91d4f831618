#include "web/KivF10ViewController.h"

#include "quote/core/KivCore.h"
#include "web/EUF10.h"
#include "web/F10Host.h"

KivF10ViewController::KivF10ViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, F10Host* host)
    : KivMacBaseViewController(delegate, std::move(item), param), m_host(host) {
    if (!m_host) {
        m_ownHost = std::make_unique<KivCoreF10Host>(*KivCore::sharedInstanceios(delegate));
        m_host = m_ownHost.get();
    }
}

// The page goes before the quote core it was made over, which it tells
// that it is gone.
KivF10ViewController::~KivF10ViewController() { delete m_view.data(); }

QWidget* KivF10ViewController::loadView() {
    m_custom = m_host->GetCustomSetting();
    m_code.clear();
    m_market = 0;
    m_view = new EUF10(QRect(0, 0, 100, 100), m_host);
    return m_view;
}

void KivF10ViewController::viewDidLoad() { view()->setAttribute(Qt::WA_TranslucentBackground); }

void KivF10ViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return;
    view();
    const QVariantMap first = ggInfos.first().toMap();
    m_code = first.value(QStringLiteral("ZQCODE")).toString();
    m_market = first.value(QStringLiteral("ZQSETCODE")).toInt();
    if (m_view) m_view->getF10Data(m_code, m_market, true);
}

void KivF10ViewController::viewWillAppear() {
    if (m_view) m_view->OnViewWillAppear();
}

void KivF10ViewController::viewWillDisappear() {
    if (m_view) m_view->OnViewWillDisappear();
}

void KivF10ViewController::viewDidAppear() { viewWillAppear(); }

void KivF10ViewController::viewDidDisappear() { viewWillDisappear(); }

void KivF10ViewController::changeScheme() {
    if (m_view) m_view->changeScheme();
}

#include "web/page/KivWebViewController.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <unistd.h>

#include "feature/ixwrapper.h"
#include "trade/core/JYQSInfo.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/web/WebProfiles.h"
#include "ui/common/widgets/BackgroundFill.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "web/bridge/WebCallGrammar.h"
#include "web/page/HiddenPageRest.h"
#include "web/page/KivWebBridgeWiring.h"
#include "web/page/WebPageAddress.h"
#include "web/page/WebTradeConfirmSheet.h"

namespace {

// A function, not a table: schemes are registered from static initialisers
// of other files, before this file's tables may exist.
QList<QByteArray> CallSchemes() { return {QByteArrayLiteral("js-frame"), QByteArrayLiteral("kiv-frame")}; }

// The engine's sandbox cannot start for root; these pages handle account
// data, so it stays on for everyone else.
void AllowEngineForRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

// The one profile of these pages, with the pages' user agent; call
// addresses reach the navigation callback, which refuses them.
QWebEngineProfile* PageProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = kiv::web::NewWebProfile(QCoreApplication::instance(), QStringLiteral("KivIOS/1.00"), CallSchemes());
    return profile;
}

// Every navigation, in every frame, goes to the bridge first; the trust is
// that of the page in the main frame.
class BridgedPage : public QWebEnginePage {
public:
    BridgedPage(KivWebViewHelp& bridge, QObject* parent) : QWebEnginePage(PageProfile(), parent), m_bridge(bridge) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        const kiv::web::PageTrust trust =
            kiv::web::PageTrustOf(this->url(), KivUtil::GetHomePath(), m_bridge.allowList());
        return m_bridge.urlCall(QString::fromUtf8(url.toEncoded()), trust);
    }

private:
    KivWebViewHelp& m_bridge;
};

// A page put to rest while out of sight comes back to take an address.
void Wake(QWebEnginePage& page) {
    if (page.lifecycleState() != QWebEnginePage::LifecycleState::Active)
        page.setLifecycleState(QWebEnginePage::LifecycleState::Active);
}

QColor GridColour() {
    return toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("BackColor")));
}

}  // namespace

void KivWebViewController::RegisterCallSchemes() {
    for (const QByteArray& name : CallSchemes()) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

KivWebViewController::KivWebViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param)
    : KivMacBaseViewController(delegate, item, param),
      m_sessionWiring(std::make_unique<KivWebSessionWiring>(delegate ? delegate->GetSessionMgr() : nullptr)),
      m_tradeWiring(std::make_unique<KivWebTradeWiring>()),
      m_appWiring(std::make_unique<KivWebAppWiring>(delegate ? delegate->fci() : nullptr)),
      m_doors{m_sessionWiring.get(), m_tradeWiring.get(), m_appWiring.get()},
      m_bridge(std::make_unique<KivWebViewHelp>(m_doors, kiv::web::WebBridgeAllowList::Load(KivUtil::GetHomePath()))),
      m_item(std::move(item)) {
    if (delegate && delegate->quoteCore()) m_custom = delegate->quoteCore()->GetCustomSetting();
}

KivWebViewController::KivWebViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const KivWebViewHelp::Doors& doors)
    : KivMacBaseViewController(delegate, item, std::nullopt),
      m_doors(doors),
      m_bridge(std::make_unique<KivWebViewHelp>(m_doors, kiv::web::WebBridgeAllowList::Load(KivUtil::GetHomePath()))),
      m_item(std::move(item)) {
    if (delegate && delegate->quoteCore()) m_custom = delegate->quoteCore()->GetCustomSetting();
}

KivWebViewController::~KivWebViewController() {
    // The page calls the bridge until it is gone.
    delete m_view;
}

QWidget* KivWebViewController::loadView() {
    auto* view = new QWidget;
    view->setAutoFillBackground(true);
    return view;
}

void KivWebViewController::viewDidLoad() {
    AllowEngineForRoot();
    QWidget* host = view();
    m_view = new QWebEngineView(host);
    auto* page = new BridgedPage(*m_bridge, m_view);
    m_view->setPage(page);
    // A page of the layout out of sight lets its renderer go.
    new HiddenPageRest(*host, *page);
    m_bridge->setWebview([guard = QPointer<QWebEnginePage>(page)](const QString& script) {
        if (guard) guard->runJavaScript(script);
    });
    m_bridge->setVcdelegate(vcdelegate());
    m_bridge->setConfirm(kiv::web::TradeConfirmSheet(host));
    if (KivMacBaseViewController* parent = parentvc()) {
        m_bridge->setCurcode(parent->curcode());
        m_bridge->setCursetcode(static_cast<unsigned>(parent->cursetcode()));
    }
    connect(page, &QWebEnginePage::loadFinished, m_view, [this](bool) {
        PaintBackground();
        m_view->show();
    });
    m_view->hide();
    PaintBackground();
    ResetViewSize();
    // The engine starts its first load from the event loop: the page that
    // holds this view is built and shown without waiting for it, and an
    // address set meanwhile (a security handed over at once) is the one
    // loaded.
    m_loadQueued = true;
    LoadRequestWeb(-1);
    // A trading page shows the active account: another login, a switch or
    // a quit loads it again for the account active then.
    if (m_item && m_item->type() == QLatin1String("JyURL")) {
        auto& centre = kiv::platform::NotificationCenter::defaultCenter();
        for (const char* name : {kiv::notifications::MSG_LOGIN_OK, kiv::notifications::MSG_LOGIN_QUIT})
            centre.addObserver(this, QString::fromLatin1(name), [this](const auto&) { LoadRequestWeb(-1); });
    }
    QMetaObject::invokeMethod(
        m_view, [this] { StartQueuedLoad(); }, Qt::QueuedConnection);
}

void KivWebViewController::StartQueuedLoad() {
    m_loadQueued = false;
    if (m_queuedUrl.isEmpty()) return;
    Wake(*m_view->page());
    m_view->load(m_queuedUrl);
}

void KivWebViewController::PaintBackground() {
    const QColor grid = GridColour();
    if (isViewLoaded()) fillBackground(view(), grid);
    if (m_view) m_view->page()->setBackgroundColor(grid);
}

void KivWebViewController::ResetViewSize() {
    if (m_view && isViewLoaded()) m_view->setGeometry(0, 0, view()->width(), view()->height());
}

std::int64_t KivWebViewController::FirmId(std::int32_t firmOverride) const {
    std::optional<std::uint64_t> mainFirm;
    std::optional<std::uint64_t> currentFirm;
    if (m_doors.trade) {
        if (const auto client = m_doors.trade->GetMainClientInfo()) mainFirm = client->qsid();
        if (const auto firm = m_doors.trade->GetCurrentQSInfo()) currentFirm = firm->qsid();
    }
    return kiv::web::WebPageFirmId(firmOverride, mainFirm, currentFirm);
}

void KivWebViewController::LoadRequestWeb(std::int32_t firmOverride) {
    if (!m_item) return;
    kiv::web::WebPageAddressInput input;
    input.type = m_item->type();
    input.runTag = m_item->runTag();
    input.skinFolder = m_custom ? m_custom->skin_foldername() : QStringLiteral("black");
    input.firmId = FirmId(firmOverride);
    input.refreshSeconds = m_custom ? static_cast<std::int64_t>(m_custom->nHQReflushTime()) : 5;
    input.code = m_bridge->curcode();
    input.setcode = m_bridge->cursetcode();
    input.cachesFolder = kiv::platform::paths::cachesFolder();
    m_address = kiv::web::WebPageAddressText(input);
    if (m_item->type() == QLatin1String("LocalURL2")) {
        m_bridge->setPageurl(m_address);
    } else {
        m_bridge->setM_weburl(m_address);
    }
    ++m_nLoads;
    if (!m_view) return;
    m_view->hide();
    const QUrl url = kiv::web::WebPageUrl(m_address, m_item->strencode());
    if (m_loadQueued) {
        m_queuedUrl = url;
        return;
    }
    Wake(*m_view->page());
    m_view->load(url);
}

void KivWebViewController::StoreSecurity(const QVariantMap& security) {
    m_bridge->setCurcode(security.value(QLatin1String(kivmsg::ZQCODE)).toString());
    m_bridge->setCursetcode(
        static_cast<unsigned>(kiv::web::IntegerValue(security.value(QLatin1String(kivmsg::ZQSETCODE)).toString())));
}

void KivWebViewController::InitWithGGInfos(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return;
    const QVariantMap first = ggInfos.first().toMap();
    const QString code = first.value(QLatin1String(kivmsg::ZQCODE)).toString();
    const auto setcode =
        static_cast<unsigned>(kiv::web::IntegerValue(first.value(QLatin1String(kivmsg::ZQSETCODE)).toString()));
    if (code == m_bridge->curcode() && setcode == m_bridge->cursetcode()) return;
    StoreSecurity(first);
    LoadRequestWeb(-1);
}

void KivWebViewController::InitWithGGInfos2(const QVariantList& infos) {
    if (infos.isEmpty()) return;
    StoreSecurity(infos.first().toMap());
    LoadRequestWeb(999);
}

void KivWebViewController::OnPushVC(const QVariantMap& msg) {
    StoreSecurity(msg.value(QLatin1String(kivmsg::PARAM0)).toMap());
    if (msg.value(QLatin1String(kivmsg::MSGTYPE)).toString() == QLatin1String(kivmsg::GGVIEW)) LoadRequestWeb(-1);
}

void KivWebViewController::ReInitItem(const KivItemInfoPtr& item) { m_item = item; }

void KivWebViewController::changeScheme() {
    PaintBackground();
    LoadRequestWeb(-1);
}

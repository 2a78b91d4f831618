#include "web/page/KivWebViewController_fxcp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>
#include <QtDebug>

#include <unistd.h>

#include "ui/common/web/WebProfiles.h"
#include "ui/platform/Clock.h"
#include "web/bridge/WebPageTrust.h"
#include "ui/platform/Paths.h"

namespace {

// The engine's sandbox cannot start for root; everyone else keeps it.
void AllowFxcpEngineForRoot() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
}

// The page's own profile, with the page's user agent; call addresses reach
// the navigation callback, which consumes them.
QWebEngineProfile* RiskPageProfile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = kiv::web::NewWebProfile(QCoreApplication::instance(), QStringLiteral("KivIOS/1.00  KivMacOS/1.00"),
                                          {QByteArrayLiteral("js-frame"), QByteArrayLiteral("kiv-frame")});
    }
    return profile;
}

// Every navigation asks the page's native side first; alerts and console
// lines are logged only. The window holds the local questionnaire alone:
// calls are taken only while it shows, and nothing else loads in its place,
// so no other page reaches the account, the home folder's files or the
// trading call.
class RiskPage : public QWebEnginePage {
public:
    RiskPage(KivWebViewController_fxcp& controller, QObject* parent)
        : QWebEnginePage(RiskPageProfile(), parent), m_controller(controller) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        const QString home = kiv::platform::paths::cachesFolder() + QStringLiteral("/home");
        const bool call = url.scheme() == QLatin1String("kiv-frame") || url.scheme() == QLatin1String("js-frame");
        const QUrl& page = call ? this->url() : url;
        if (kiv::web::PageTrustOf(page, home, {}) != kiv::web::PageTrust::Local) {
            qInfo() << "risk page: a navigation outside the questionnaire is refused";
            return false;
        }
        return m_controller.urlCall(QString::fromUtf8(url.toEncoded()));
    }
    void javaScriptAlert(const QUrl&, const QString&) override { qInfo() << "risk page: a script alert"; }

private:
    KivWebViewController_fxcp& m_controller;
};

}  // namespace

KivWebViewController_fxcp::KivWebViewController_fxcp(const QString& url, std::shared_ptr<KivTC50ClientInfo> client,
                                                     KivFxcpPageDoor& door, bool engine)
    : m_page(url),
      m_engine(engine),
      m_door(door),
      m_calls(door, std::move(client), kiv::platform::paths::cachesFolder() + QStringLiteral("/home"),
              kiv::platform::Clock::current(), [this](const QString& script) { Evaluate(script); }) {}

KivWebViewController_fxcp::~KivWebViewController_fxcp() {
    // The page calls the native side until it is gone.
    delete m_webview;
    delete m_view;
}

QString KivWebViewController_fxcp::PageAddress(const QString& cachesFolder, const QString& page) {
    return QStringLiteral("%1/home/webApp/app/%2").arg(cachesFolder, page);
}

QWidget* KivWebViewController_fxcp::view() {
    if (!m_view) {
        m_view = new QWidget;
        m_view->resize(0, 0);
        viewDidLoad();
    }
    return m_view;
}

void KivWebViewController_fxcp::viewDidLoad() {
    m_tradeindex = 0;
    if (!m_engine) return;
    AllowFxcpEngineForRoot();
    m_webview = new QWebEngineView(m_view);
    m_webview->setGeometry(0, 0, 750, 600);
    auto* page = new RiskPage(*this, m_webview);
    m_webview->setPage(page);
    connect(page, &QWebEnginePage::loadFinished, m_webview,
            [](bool ok) { qInfo().noquote() << (ok ? "~~~~~加载完成~~~~~" : "~~~~~加载失败~~~~~"); });
    connect(page, &QWebEnginePage::titleChanged, m_webview,
            [](const QString& title) { qInfo().noquote() << "title =====" << title; });
    // The address carries no query; the page takes the program's skin from
    // the fragment, which stays in the page.
    QUrl address = QUrl::fromLocalFile(PageAddress(kiv::platform::paths::cachesFolder(), m_page));
    address.setFragment(QStringLiteral("color=") + m_door.SkinFolder());
    m_webview->load(address);
}

void KivWebViewController_fxcp::Evaluate(const QString& script) {
    if (m_webview) m_webview->page()->runJavaScript(script);
}

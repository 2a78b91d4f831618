// The program's main window after a real start-up against the local market
// in this process, in both skins.
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTimer>

#include "SessionManager/bridge/SessionMgr.h"
#include "screenshots/ScreenCatalog.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// The delegate of the program, with the engine configuration pointed at
// the market's quote port before the session layer reads it.
class MarketDelegate : public KivAppDelegate {
public:
    explicit MarketDelegate(int port) : m_port(port) {}
    void OnUnZipOK() override {
        QFile file(kiv::platform::paths::homeFolder() + "syscfg/taapi.xml");
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray xml = file.readAll();
            file.close();
            xml.replace("Port=\"17709\"", "Port=\"" + QByteArray::number(m_port) + "\"");
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(xml);
        }
        KivAppDelegate::OnUnZipOK();
    }

private:
    int m_port;
};

// Waits on the event loop until done() holds or the time is up.
template <typename Done>
void WaitFor(Done done, int ms) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    poll.start(20);
    if (!done()) loop.exec();
}

// Owns the market and the started program; draws its main window.
class MainWindowShot : public QWidget {
public:
    explicit MainWindowShot(bool white) {
        kiv::platform::AlertPresenter::install(&m_alerts);
        market::MarketOptions options;
        options.m_strHome = kiv::platform::paths::homeFolder().toStdString();
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        const std::int64_t now = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
        options.m_clock = [now] { return now; };
        m_market = std::make_unique<market::CMarket>(options);
        std::string error;
        m_market->Start(&error);
        m_delegate = std::make_unique<MarketDelegate>(m_market->QuotePort());
        m_delegate->setBundleVersion(QStringLiteral("screenshots-main"));
        bool shown = false;
        QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        m_delegate->applicationDidFinishLaunching();
        WaitFor([&] { return shown; }, 20000);
        if (!shown) return;
        m_window = m_delegate->appMainWindowController()->window();
        auto* bar = dynamic_cast<IndexQuoteBarView*>(m_window->bottomBar());
        WaitFor([&] { return bar && bar->model().DrawnEntries().size() == 4; }, 20000);
        m_window->setTitle(QString());
        if (white) m_delegate->OnSysSet_Whiteface();
    }
    ~MainWindowShot() override {
        m_delegate.reset();
        SessionMgr::Instance().Shutdown();
        m_market->Stop();
        kiv::platform::AlertPresenter::install(nullptr);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_window) m_window->resize(size());
    }
    void paintEvent(QPaintEvent*) override {
        if (!m_window) return;
        QPainter painter(this);
        m_window->render(&painter);
    }

private:
    kiv::platform::RecordingAlertPresenter m_alerts;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<MarketDelegate> m_delegate;
    MainFrameWindow* m_window = nullptr;
};

}  // namespace

KIV_SCREENSHOT(main_window_black, "main-window-black", QSize(1280, 760)) {
    return std::make_unique<MainWindowShot>(false);
}
KIV_SCREENSHOT(main_window_white, "main-window-white", QSize(1280, 760)) {
    return std::make_unique<MainWindowShot>(true);
}

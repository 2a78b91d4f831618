// The program's main window after a real start-up against the local market
// in this process, in both skins. The process's session layer serves one
// program, so every rendering shows the same started program, let go once
// all are drawn.
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivTabViewController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "app/MainFrameWindow.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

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

// The market and the program started against it.
class StartedProgram {
public:
    StartedProgram() {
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
        if (!m_market->Start(&error)) qWarning("the local market did not start: %s", error.c_str());
        m_delegate = std::make_unique<marketrig::MarketDelegate>(m_market->QuotePort());
        m_delegate->setBundleVersion(QStringLiteral("screenshots-main"));
        bool shown = false;
        QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        m_delegate->applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(*m_delegate);
        WaitFor([&] { return shown; }, 20000);
        window = m_delegate->appMainWindowController()->window();
        auto* bar = dynamic_cast<IndexQuoteBarView*>(window->bottomBar());
        WaitFor([&] { return bar && bar->model().DrawnEntries().size() == 4; }, 20000);
        if (!bar || bar->model().DrawnEntries().size() != 4)
            qWarning("the bottom bar did not get the four index quotes from the local market");
        const KivMultiStockViewController* list = QuotePageList();
        WaitFor([&] { return list && list->numberOfRowsInTableView() > 0; }, 20000);
        if (!list || list->numberOfRowsInTableView() == 0)
            qWarning("the quote page's list got no rows from the local market");
    }
    ~StartedProgram() {
        m_delegate.reset();
        // The session layer closes its sessions before the process ends.
        SessionMgr::Instance().Shutdown();
        m_market->Stop();
        kiv::platform::AlertPresenter::install(nullptr);
    }
    KivAppDelegate& delegate() { return *m_delegate; }
    MainFrameWindow* window = nullptr;

private:
    // The list of the quote page's first zone.
    KivMultiStockViewController* QuotePageList() const {
        auto* combo = dynamic_cast<kiv::screens::KivHqComboController*>(m_delegate->appMainWindowController()->currentScreen());
        auto* page = dynamic_cast<KivTabViewController*>(combo ? combo->m_tabvc() : nullptr);
        auto* zone = dynamic_cast<KivMGViewController*>(page ? page->slotAt(0) : nullptr);
        return dynamic_cast<KivMultiStockViewController*>(zone ? zone->m_multiStockView() : nullptr);
    }

    kiv::platform::RecordingAlertPresenter m_alerts;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<marketrig::MarketDelegate> m_delegate;
};

StartedProgram& Program() {
    static StartedProgram* program = nullptr;
    if (!program) {
        program = new StartedProgram;
        kivshots::finishers().push_back([] {
            delete program;
            program = nullptr;
        });
    }
    return *program;
}

// Draws the started program's main window in a skin.
class MainWindowShot : public QWidget {
public:
    explicit MainWindowShot(bool white) : m_program(Program()) {
        if (white)
            m_program.delegate().OnSysSet_Whiteface();
        else
            m_program.delegate().OnSysSet_Blackface();
    }

protected:
    void resizeEvent(QResizeEvent*) override { m_program.window->resize(size()); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_program.window->render(&painter);
    }

private:
    StartedProgram& m_program;
};

}  // namespace

KIV_SCREENSHOT(main_window_black, "main-window-black", QSize(1280, 760)) {
    return std::make_unique<MainWindowShot>(false);
}
KIV_SCREENSHOT(main_window_white, "main-window-white", QSize(1280, 760)) {
    return std::make_unique<MainWindowShot>(true);
}

// The program's main window after a real start-up against the local market
// in this process, in both skins. The process's session layer serves one
// program, so every rendering shows the same started program, let go once
// all are drawn.
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivObserveCellView.h"
#include "app/KivObserveViewController.h"
#include "app/KivTabViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivQuoteComposites.h"
#include "app/MainFrameWindow.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/KivFxtView.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/lists/widgets/KivMGViewController.h"
#include "quote/lists/widgets/KivMultiStockViewController.h"
#include "quote/screens/KivFxZstViewController.h"
#include "screenshots/ScreenCatalog.h"
#include "screenshots/ShotSkin.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace main_window_shots {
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
    // Switches the program's skin from its menu, as a user does. Each
    // screen of the tool starts in the first skin behind the program's
    // back: the program's own skin is put back first, so that its switch
    // runs in full whenever the skin changes.
    void switchSkin(bool white) {
        kivshots::UseSkin(m_scheme);
        if (white) m_delegate->OnSysSet_Whiteface();
        else m_delegate->OnSysSet_Blackface();
        m_scheme = KivUtil::GetSkinScheme();
    }
    MainFrameWindow* window = nullptr;

private:
    // The list of the quote page's first zone.
    KivMultiStockViewController* QuotePageList() const {
        auto* combo =
            dynamic_cast<kiv::screens::KivHqComboController*>(m_delegate->appMainWindowController()->currentScreen());
        auto* page = dynamic_cast<KivTabViewController*>(combo ? combo->m_tabvc() : nullptr);
        auto* zone = dynamic_cast<KivMGViewController*>(page ? page->slotAt(0) : nullptr);
        return dynamic_cast<KivMultiStockViewController*>(zone ? zone->m_multiStockView() : nullptr);
    }

    kiv::platform::RecordingAlertPresenter m_alerts;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<marketrig::MarketDelegate> m_delegate;
    std::uint64_t m_scheme = 0;  // the program starts in the first skin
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
    explicit MainWindowShot(bool white) : m_program(Program()) { m_program.switchSkin(white); }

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

// ---- The composite pages of the started program ----

namespace {

// Time for a page's answers from the local market.
constexpr int kAnswersMs = 2500;

// The main window on a page that prepare makes ready once the window has
// the shot's size.
std::unique_ptr<QWidget> PageShot(bool white, QSize size, const std::function<void(KivAppDelegate&)>& prepare) {
    auto shot = std::make_unique<MainWindowShot>(white);
    StartedProgram& program = Program();
    program.window->resize(size);
    prepare(program.delegate());
    WaitFor([] { return false; }, kAnswersMs);
    return shot;
}

template <class Screen>
Screen* Current(KivAppDelegate& delegate) {
    return dynamic_cast<Screen*>(delegate.appMainWindowController()->currentScreen());
}

KivTabViewController* QuoteTabs(KivAppDelegate& delegate) {
    delegate.appMainWindowController()->SwitchHq();
    auto* hq = Current<kiv::screens::KivHqComboController>(delegate);
    return dynamic_cast<KivTabViewController*>(hq ? hq->m_tabvc() : nullptr);
}

// The observation page among the quote lists, shown.
KivObserveViewController* ObservePage(KivAppDelegate& delegate) {
    KivTabViewController* tabs = QuoteTabs(delegate);
    if (!tabs) return nullptr;
    const KivItemInfoList& children = *tabs->iteminfo()->childItems();
    for (int i = 0; i < children.size(); ++i)
        if (children[i]->itemID() == QLatin1String("HQ_OBSERVE")) tabs->SelectIndex(i);
    auto* page = dynamic_cast<KivObserveViewController*>(tabs->curVC());
    if (!page) return nullptr;
    WaitFor(
        [page] {
            for (const auto& block : page->m_viewarr())
                if (block->stockView()->numberOfRowsInTableView() == 0) return false;
            return true;
        },
        15000);
    return page;
}

// One screen made by the program's view factory, shown alone.
class ScreenShot : public QWidget {
public:
    explicit ScreenShot(std::unique_ptr<KivMacBaseViewController> screen) : m_screen(std::move(screen)) {
        if (!m_screen) return;
        m_screen->view()->setParent(this);
        m_screen->view()->show();
    }
    ~ScreenShot() override {
        if (m_screen) m_screen->viewDidDisappear();
    }
    KivMacBaseViewController* screen() const { return m_screen.get(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_screen) m_screen->view()->setGeometry(rect());
    }

private:
    std::unique_ptr<KivMacBaseViewController> m_screen;
};

// A screen of className for the layout item, in a skin, on a main view of
// mainViewHeight (the panel fixes its grid from it), showing the security
// when one is given.
std::unique_ptr<QWidget> Standalone(bool white, QSize size, const char* className, const char* itemID,
                                    const QVariantMap& security = {}, int mainViewHeight = 0) {
    StartedProgram& program = Program();
    KivAppDelegate& delegate = program.delegate();
    program.switchSkin(white);
    if (mainViewHeight > 0) {
        program.window->resize(1280, 760);
        const int chrome = 760 - static_cast<int>(delegate.GetMainViewHeight());
        program.window->resize(1280, mainViewHeight + chrome);
    }
    auto shot = std::make_unique<ScreenShot>(delegate.CreateViewControllerOfClass(
        QString::fromLatin1(className), delegate.fci()->GetFrameItem(QString::fromLatin1(itemID)), std::nullopt));
    shot->resize(size);
    if (KivMacBaseViewController* screen = shot->screen()) {
        if (auto* receiver = dynamic_cast<KivGGInfosReceiver*>(screen); receiver && !security.isEmpty())
            receiver->InitWithGGInfos({security});
        screen->viewDidAppear();
    }
    WaitFor([] { return false; }, kAnswersMs);
    return shot;
}

const QVariantMap kStock{{"ZQCODE", "601762"}, {"ZQSETCODE", 1}, {"ZQNAME", "华信建设"}};
const QVariantMap kIndex{{"ZQCODE", "999999"}, {"ZQSETCODE", 1}, {"ZQNAME", "上证指数"}};

void OpenSecurity(KivAppDelegate& delegate, const QString& code, int setcode) {
    delegate.appMainWindowController()->SWitchGg(code, setcode);
    WaitFor([&] { return Current<kiv::screens::KivGgComboController>(delegate) != nullptr; }, 5000);
}

void OpenStock(KivAppDelegate& delegate) { OpenSecurity(delegate, QStringLiteral("601762"), 1); }

// A Hong Kong share and a Beijing exchange share (30 % daily limit) of the
// local market.
const QVariantMap kHongKong{{"ZQCODE", "09415"}, {"ZQSETCODE", 31}, {"ZQNAME", ""}};
const QVariantMap kBeijing{{"ZQCODE", "837441"}, {"ZQSETCODE", 44}, {"ZQNAME", ""}};

// The single-stock page's own period bar, clicked on a title as a user
// clicks it.
void ClickPeriod(KivAppDelegate& delegate, const QString& title) {
    auto* gg = Current<kiv::screens::KivGgComboController>(delegate);
    auto* charts = dynamic_cast<kiv::screens::KivFxZstViewController*>(gg ? gg->m_zsfxtvc() : nullptr);
    EFxtSegment* bar = charts ? charts->m_fxzsSeg() : nullptr;
    const qsizetype i = kiv::screens::FxZstPeriodTitles().indexOf(title);
    if (!bar || i < 0 || i >= static_cast<qsizetype>(bar->segviewarr().size())) return;
    QWidget* button = bar->segviewarr()[static_cast<std::size_t>(i)];
    const QPointF at = QRectF(button->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &click);
    }
}

// The daily chart of the single-stock page, shown.
EKivFxtView* DailyChart(KivAppDelegate& delegate) {
    auto* gg = Current<kiv::screens::KivGgComboController>(delegate);
    auto* charts = dynamic_cast<kiv::screens::KivFxZstViewController*>(gg ? gg->m_zsfxtvc() : nullptr);
    auto* host = charts && charts->m_efxt() ? dynamic_cast<KivFxtView*>(charts->m_efxt()->widget()) : nullptr;
    return host ? host->chart() : nullptr;
}

// A left click in the middle of a widget, as a user makes it.
void Click(QWidget* widget, QPointF at = {-1, -1}) {
    if (!widget) return;
    if (at.x() < 0) at = QRectF(widget->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &click);
    }
}

// The daily chart of the single-stock page clicked at 60 % of its bars and
// 40 % of its price pane, as a user clicks to bring up the crosshair and
// the bar's data box.
void ClickDailyChart(KivAppDelegate& delegate) {
    EKivFxtView* chart = DailyChart(delegate);
    if (!chart) return;
    const kiv::charts::FxtModel& m = chart->model();
    Click(chart, QPointF(m.kLineRect.x + (m.m_DrawNum * 0.6 + 0.5) * m.dPer, m.kLineRect.y + m.kLineRect.height * 0.4));
}

// A shown window of the program whose title is that, or that holds a shown
// widget of the type.
template <class Widget>
QWidget* ShownWindow(const QString& title = {}) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (!title.isEmpty() && top->windowTitle() == title) return top;
        if (title.isEmpty())
            for (QWidget* w : top->findChildren<QWidget*>())
                if (w->isVisible() && dynamic_cast<Widget*>(w)) return top;
    }
    return nullptr;
}

// The indicator chooser of the daily chart's bottom pane as its title opens
// it, on its 指标编辑 part, or the formula editor that part's "+ 新建指标"
// opens; the window is drawn and closed with the shot.
class ChooserShot : public QWidget {
public:
    ChooserShot(bool white, bool editor) : m_program(Program()) {
        m_program.switchSkin(white);
        KivAppDelegate& d = m_program.delegate();
        m_program.window->resize(1400, 900);
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("日K"));
        WaitFor([&] { return DailyChart(d) && !DailyChart(d)->model().m_AnalyseData.empty(); }, 10000);
        EKivFxtView* chart = DailyChart(d);
        if (!chart) return;
        Click(chart->childNamed(QStringLiteral("prezb")));
        WaitFor([] { return ShownWindow<EKivSelFxtZb>() != nullptr; }, 5000);
        m_chooser = ShownWindow<EKivSelFxtZb>();
        EKivSelFxtZb* chooser = nullptr;
        if (m_chooser)
            for (QWidget* w : m_chooser->findChildren<QWidget*>())
                if (!chooser) chooser = dynamic_cast<EKivSelFxtZb*>(w);
        if (!chooser || !chooser->m_zbseg()) return;
        EFxtSegment* bar = chooser->m_zbseg();
        const QPoint editing(bar->width() / 2, bar->height() / 2);
        if (QWidget* segment = bar->childAt(editing)) Click(segment, segment->mapFrom(bar, editing));
        WaitFor([] { return false; }, 500);
        if (editor && chooser->m_newzbview() && chooser->m_newzbview()->label14()) {
            Click(chooser->m_newzbview()->label14());
            WaitFor([] { return false; }, kAnswersMs * 2);
            m_editor = ShownWindow<QWidget>(QStringLiteral("新建公式"));
        }
    }
    ~ChooserShot() override {
        for (QWidget* w : {m_editor.data(), m_chooser.data()})
            if (w) w->close();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QWidget* shown = m_editor ? m_editor.data() : m_chooser.data();
        if (!shown) return;
        QPainter painter(this);
        shown->render(&painter);
    }

private:
    StartedProgram& m_program;
    QPointer<QWidget> m_chooser;
    QPointer<QWidget> m_editor;
};

}  // namespace

// A shot in both skins; the body reads white.
#define KIV_COMPOSITE_SHOTS(id, name, size, ...)      \
    KIV_SCREENSHOT(id##_black, name "-black", size) { \
        const bool white = false;                     \
        __VA_ARGS__                                   \
    }                                                 \
    KIV_SCREENSHOT(id##_white, name "-white", size) { \
        const bool white = true;                      \
        __VA_ARGS__                                   \
    }

// The main window at its smallest.
KIV_COMPOSITE_SHOTS(main_window_minimum, "main-window-minimum",
                    QSize(KivAppMainWindowController::kMinimumWidth, KivAppMainWindowController::kMinimumHeight), {
                        return PageShot(white,
                                        QSize(KivAppMainWindowController::kMinimumWidth,
                                              KivAppMainWindowController::kMinimumHeight),
                                        [](KivAppDelegate& d) { QuoteTabs(d); });
                    })

namespace {
// A page (the quote page unless told) while the quote link is down, for as
// long as the shot lives.
class OfflineShot : public QWidget {
public:
    explicit OfflineShot(
        bool white, const std::function<void(KivAppDelegate&)>& prepare = [](KivAppDelegate& d) { QuoteTabs(d); }) {
        // The program is up first: its start-up reports the link it makes.
        Program();
        QuoteLinkState::shared().setDown(QStringLiteral("连接服务器失败: 服务器拒绝连接"));
        m_page = PageShot(white, QSize(1280, 760), prepare);
        m_page->setParent(this);
        m_page->show();
    }
    ~OfflineShot() override { QuoteLinkState::shared().setUp(); }

protected:
    void resizeEvent(QResizeEvent*) override { m_page->resize(size()); }

private:
    std::unique_ptr<QWidget> m_page;
};
}  // namespace

KIV_COMPOSITE_SHOTS(main_window_offline, "main-window-offline", QSize(1280, 760),
                    { return std::make_unique<OfflineShot>(white); })
// The watch list while the quote link is down.
KIV_COMPOSITE_SHOTS(composite_zxg_offline, "composite-zxgcombo-offline", QSize(1280, 760), {
    return std::make_unique<OfflineShot>(white, [](KivAppDelegate& d) {
        d.appMainWindowController()->SWitchZxg();
        if (auto* tabs = Current<KivTabViewController>(d)) tabs->SelectIndex(0);
    });
})

KIV_COMPOSITE_SHOTS(composite_hq, "composite-hqcombo", QSize(1400, 860),
                    { return PageShot(white, QSize(1400, 860), [](KivAppDelegate& d) { QuoteTabs(d); }); })
KIV_COMPOSITE_SHOTS(composite_zxg, "composite-zxgcombo", QSize(1400, 860), {
    return PageShot(white, QSize(1400, 860), [](KivAppDelegate& d) {
        d.appMainWindowController()->SWitchZxg();
        if (auto* tabs = Current<KivTabViewController>(d)) tabs->SelectIndex(0);
    });
})
KIV_COMPOSITE_SHOTS(composite_gg, "composite-ggcombo", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        if (auto* gg = Current<kiv::screens::KivGgComboController>(d))
            gg->OnPushVC({{"MSGTYPE", "ZSFXT_ZOOM"}, {"FLAG", "1"}});
    });
})
// A Hong Kong share: delayed quotes, a three-decimal price, one level.
KIV_COMPOSITE_SHOTS(composite_gg_hk, "composite-ggcombo-hk", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        d.appMainWindowController()->SWitchGg("03161", 31);
        WaitFor([&] { return Current<kiv::screens::KivGgComboController>(d) != nullptr; }, 5000);
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_crosshair, "composite-ggcombo-daily-crosshair", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("日K"));
        WaitFor([] { return false; }, kAnswersMs);
        ClickDailyChart(d);
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_chooser, "composite-ggcombo-indicator-editing", QSize(1024, 622),
                    { return std::make_unique<ChooserShot>(white, false); })
KIV_COMPOSITE_SHOTS(composite_gg_formula_editor, "composite-ggcombo-formula-editor", QSize(400, 622),
                    { return std::make_unique<ChooserShot>(white, true); })
// The daily K-line of a Hong Kong share and of a Beijing share.
KIV_COMPOSITE_SHOTS(composite_gg_hk_daily, "composite-ggcombo-hk-daily", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenSecurity(d, QStringLiteral("09415"), 31);
        ClickPeriod(d, QStringLiteral("日K"));
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_bj_daily, "composite-ggcombo-bj-daily", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenSecurity(d, QStringLiteral("837441"), 44);
        ClickPeriod(d, QStringLiteral("日K"));
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_bj, "composite-ggcombo-bj", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) { OpenSecurity(d, QStringLiteral("837441"), 44); });
})
KIV_COMPOSITE_SHOTS(composite_gg_zoomed, "composite-ggcombo-zoomed", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        if (auto* gg = Current<kiv::screens::KivGgComboController>(d))
            gg->OnPushVC({{"MSGTYPE", "ZSFXT_ZOOM"}, {"FLAG", "2"}});
    });
})
// The single-stock page on each kind of chart its period bar offers.
KIV_COMPOSITE_SHOTS(composite_gg_daily, "composite-ggcombo-daily", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("日K"));
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_weekly, "composite-ggcombo-weekly", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("周K"));
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_minute, "composite-ggcombo-1min", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("1分"));
    });
})
KIV_COMPOSITE_SHOTS(composite_gg_fiveday, "composite-ggcombo-fiveday", QSize(1400, 900), {
    return PageShot(white, QSize(1400, 900), [](KivAppDelegate& d) {
        OpenStock(d);
        ClickPeriod(d, QStringLiteral("五日"));
    });
})
KIV_COMPOSITE_SHOTS(composite_zx, "composite-zxcombo", QSize(1280, 760), {
    return PageShot(white, QSize(1280, 760), [](KivAppDelegate& d) { d.appMainWindowController()->SwitchInfo(); });
})
KIV_COMPOSITE_SHOTS(composite_observe, "composite-observe", QSize(1280, 860), {
    return PageShot(white, QSize(1280, 860), [](KivAppDelegate& d) {
        KivObserveViewController* page = ObservePage(d);
        if (page && page->m_bExtend()) page->btnExtendClick(page->m_viewarr()[1]->rightButton());
    });
})
KIV_COMPOSITE_SHOTS(composite_observe_expanded, "composite-observe-expanded", QSize(1280, 860), {
    return PageShot(white, QSize(1280, 860), [](KivAppDelegate& d) {
        KivObserveViewController* page = ObservePage(d);
        if (page && !page->m_bExtend() && page->m_viewarr().size() > 1)
            page->btnExtendClick(page->m_viewarr()[1]->rightButton());
    });
})
KIV_COMPOSITE_SHOTS(composite_dgtl_600, "composite-dgtlcombo-600", QSize(1280, 600),
                    { return Standalone(white, QSize(1280, 600), "KivDgtlController", "DGTLCOMBO", {}, 600); })
KIV_COMPOSITE_SHOTS(composite_dgtl_599, "composite-dgtlcombo-599", QSize(1280, 599),
                    { return Standalone(white, QSize(1280, 599), "KivDgtlController", "DGTLCOMBO", {}, 599); })
KIV_COMPOSITE_SHOTS(composite_hqgg, "composite-hqgg", QSize(1000, 700),
                    { return Standalone(white, QSize(1000, 700), "KivGGViewController", "ZXGUNIT", kStock); })
KIV_COMPOSITE_SHOTS(composite_fxtzh, "composite-fxtzh", QSize(1000, 500),
                    { return Standalone(white, QSize(1000, 500), "KivFxtZhViewController", "ZXGUNIT", kStock); })
KIV_COMPOSITE_SHOTS(composite_gginfo_stock, "composite-gginfocombo-stock", QSize(350, 860),
                    { return Standalone(white, QSize(350, 860), "KivGgInfoComboController", "ZXGUNIT", kStock, 860); })
KIV_COMPOSITE_SHOTS(composite_fxtzh_hk, "composite-fxtzh-hk", QSize(1000, 500),
                    { return Standalone(white, QSize(1000, 500), "KivFxtZhViewController", "ZXGUNIT", kHongKong); })
KIV_COMPOSITE_SHOTS(composite_fxtzh_bj, "composite-fxtzh-bj", QSize(1000, 500),
                    { return Standalone(white, QSize(1000, 500), "KivFxtZhViewController", "ZXGUNIT", kBeijing); })
KIV_COMPOSITE_SHOTS(composite_gginfo_hk, "composite-gginfocombo-hk", QSize(350, 860), {
    return Standalone(white, QSize(350, 860), "KivGgInfoComboController", "ZXGUNIT", kHongKong, 860);
})
KIV_COMPOSITE_SHOTS(composite_gginfo_bj, "composite-gginfocombo-bj", QSize(350, 860), {
    return Standalone(white, QSize(350, 860), "KivGgInfoComboController", "ZXGUNIT", kBeijing, 860);
})
KIV_COMPOSITE_SHOTS(composite_gginfo_index, "composite-gginfocombo-index", QSize(350, 860),
                    { return Standalone(white, QSize(350, 860), "KivGgInfoComboController", "ZXGUNIT", kIndex, 860); })

namespace {
// The keyboard spirit as the program pops it up for keys typed on a page,
// its results for the typed text in, closed with the shot.
class KeyGuyShot : public QWidget {
public:
    explicit KeyGuyShot(bool white) : m_program(Program()) {
        m_program.switchSkin(white);
        KivAppMainWindowController* main = m_program.delegate().appMainWindowController();
        QuoteTabs(m_program.delegate());
        main->PopKeyGuy(0, QString(), QStringLiteral("60"));
        WaitFor([] { return false; }, kAnswersMs);
    }
    ~KeyGuyShot() override { m_program.delegate().appMainWindowController()->CloseKeyGuy(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QWidget* spirit = m_program.delegate().appMainWindowController()->webWindow();
        if (!spirit) return;
        QPainter painter(this);
        spirit->render(&painter);
    }

private:
    StartedProgram& m_program;
};
}  // namespace

KIV_COMPOSITE_SHOTS(composite_keyguy, "composite-keyguy", QSize(350, 460),
                    { return std::make_unique<KeyGuyShot>(white); })

}  // namespace main_window_shots

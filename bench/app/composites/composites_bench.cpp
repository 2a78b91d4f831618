// The composite pages of the shipped screen layout (home/syscfg/UIConfig.xml)
// in the program started against the local market in this process, quotes
// only, its main window 1400 x 900 (a main view tall enough for the
// multi-security panel's twelve cells):
//
// - BM_FirstBuild/<page>: the page made through the program's view factory
//   with its real children, its view sized to the main view, shown and
//   told it appeared (the children send their first requests to the
//   market); first_ms is the first of them in the process. Between builds
//   the answers of the page just closed are let in and dropped, untimed.
//   cpu_ms is the main thread's processor time per build, beside the
//   elapsed time that a loaded machine stretches.
// - BM_PlainWidgetsFloor/<page>: as many plain widgets as that page's tree
//   holds, made under one parent, sized and shown (cpu_ms as above). Each
//   floor's builds are spaced as the pages' are, by the same run of the
//   event loop, so that both start from the caches the rest of the program
//   left: timed back to back, a floor would run on caches it warmed itself.
// - BM_TableViewsFloor/<page>: the same tree size for the observation
//   page, four of its widgets bare table views of six rows by five
//   columns: what Qt's table views cost of the page's build.
// - BM_WebViewFloor/<page>: the same tree size for a page that holds a web
//   view, one of the widgets a bare engine view (a plain page on a profile
//   kept in memory) hidden while it loads the address the page's view
//   loads: what the engine costs of the page's build.
// - BM_FirstContent/<page>: for a page that holds a web view, from the
//   start of the build until that view shows its loaded page: what the
//   user waits for there.
// - BM_PanelRefreshPeriod: the main thread's processor time over one
//   refresh period (the user's setting, 5 s shipped) of "DGTLCOMBO" with
//   its twelve cells fed from the demo watch-list: the cells' time-share
//   and title bar steps, the answers' hand-over and the redraws.
// - BM_FsfxRefreshTimes12: the same for one "FSFX" page showing the
//   panel's first security at the main view's size, times twelve.
// - BM_IdlePeriod: the same with neither shown (the main window's own page
//   told it disappeared): what the rest of the program costs meanwhile.
#include <ctime>
#include <memory>
#include <string_view>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/screens/KivDgtlController.h"
#include "quote/screens/KivFxZstViewController.h"
#include "support/WaitUntil.h"
#include "taapi/src/applayer/tajobframes.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

using kiv::screens::KivDgtlController;
using kiv::screens::KivFxZstViewController;
using kivbench::WaitUntil;

namespace paths = kiv::platform::paths;

// The composite pages by frame item: the quote, watch-list, single-stock
// and information composites, the panel and the observation page.
const char* const kPages[] = {"GGCOMBO", "HQCOMBO", "TAB", "ZXCOMBO", "DGTLCOMBO", "HQ_OBSERVE"};

market::MarketOptions QuoteMarket() {
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bTrading = false;
    return options;
}

// The market and the program launched into a fresh home up to its main
// window; undone when the application object goes.
class Program {
public:
    Program() : m_market(QuoteMarket()) {
        kiv::platform::AlertPresenter::install(&m_alerts);
        std::string error;
        if (!m_market.Start(&error)) {
            m_error = "the market did not start: " + error;
            return;
        }
        paths::setFolder(paths::Folder::Caches, m_caches.path());
        m_delegate = std::make_unique<marketrig::MarketDelegate>(m_market.QuotePort());
        m_delegate->setBundleVersion(QStringLiteral("bench-composites"));
        QObject::connect(m_delegate.get(), &KivAppDelegate::mainWindowShown, [this] { m_shown = true; });
        m_delegate->applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(*m_delegate);
        if (!WaitUntil([this] { return m_shown; })) {
            m_error = "the main window did not come";
            return;
        }
        main()->window()->resize(1400, 900);
        QCoreApplication::processEvents();
        // The main window's own page stops refreshing, so that the periods
        // timed hold the page measured and little else.
        if (KivMacBaseViewController* shown = main()->currentScreen()) shown->viewDidDisappear();
    }
    ~Program() {
        if (m_delegate) {
            if (m_shown) main()->window()->close();
            m_delegate.reset();
            SessionMgr::Instance().Shutdown();
        }
        kiv::platform::AlertPresenter::install(nullptr);
        m_market.Stop();
    }

    const std::string& error() const { return m_error; }
    marketrig::MarketDelegate& delegate() { return *m_delegate; }
    KivAppMainWindowController* main() { return m_delegate->appMainWindowController(); }
    QSize pageSize() { return main()->GetMainViewFrame().size(); }
    const market::CUniverse& universe() const { return m_market.Universe(); }
    // The quote requests (redirect frames: time-share, quote, list) the
    // market's quote port has taken so far.
    int quoteRequests() { return m_market.QuoteServer()->GetRequestCount(TA_FUNC_REDIRECT); }
    KivItemInfoPtr item(const char* id) { return m_delegate->fci()->GetFrameItem(QString::fromLatin1(id)); }

private:
    market::CMarket m_market;
    QTemporaryDir m_caches;
    kiv::platform::RecordingAlertPresenter m_alerts;
    std::unique_ptr<marketrig::MarketDelegate> m_delegate;
    bool m_shown = false;
    std::string m_error;
};

Program*& shared() {
    static Program* program = nullptr;
    return program;
}

// The one program of the run, launched on first use and closed before the
// platform goes (with the application object's post routines).
Program& program() {
    if (!shared()) {
        shared() = new Program;
        qAddPostRoutine([] {
            delete shared();
            shared() = nullptr;
        });
    }
    return *shared();
}

// Lets the event loop run for ms: answers come in and timers fire. One
// timer ends it, so the wait itself adds no wake-ups to the time measured.
void RunEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double MainThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A page made, sized to the main view, shown and told it appeared.
std::unique_ptr<KivMacBaseViewController> ShowPage(Program& p, const KivItemInfoPtr& item) {
    auto page = p.delegate().CreateViewController(item, std::nullopt);
    if (!page) return nullptr;
    QWidget* view = page->view();
    view->resize(p.pageSize());
    view->show();
    page->viewDidAppear();
    return page;
}

void ClosePage(std::unique_ptr<KivMacBaseViewController>& page) {
    if (!page) return;
    page->viewDidDisappear();
    page->view()->hide();
    page.reset();
}

int WidgetsOf(KivMacBaseViewController& page) {
    return 1 + static_cast<int>(page.view()->findChildren<QWidget*>().size());
}

// What a first build of each page holds: its widgets, and the address its
// web view loads (empty without one).
struct PageTree {
    int widgets = 0;
    QUrl web;
};

const PageTree& TreeOf(int index) {
    static PageTree counted[std::size(kPages)];
    if (counted[index].widgets == 0) {
        Program& p = program();
        auto page = ShowPage(p, p.item(kPages[index]));
        if (page) {
            counted[index].widgets = WidgetsOf(*page);
            // The view starts its load from the event loop.
            if (auto* web = page->view()->findChild<QWebEngineView*>();
                web && WaitUntil([web] { return !web->page()->requestedUrl().isEmpty(); }, 1000))
                counted[index].web = web->page()->requestedUrl();
        }
        ClosePage(page);
        RunEvents(200);
    }
    return counted[index];
}

int PageWidgets(int index) { return TreeOf(index).widgets; }

constexpr int PageIndex(std::string_view id) {
    for (std::size_t i = 0; i < std::size(kPages); ++i) {
        if (id == kPages[i]) return static_cast<int>(i);
    }
    return -1;
}

// The page the benchmark's argument names, labelled; null (the run
// skipped with the reason) when the program or its layout has none.
KivItemInfoPtr BenchedPage(benchmark::State& state, Program& p) {
    const auto index = static_cast<int>(state.range(0));
    state.SetLabel(kPages[index]);
    const KivItemInfoPtr item = p.error().empty() ? p.item(kPages[index]) : nullptr;
    if (!item) state.SkipWithError(p.error().empty() ? "the layout has no such page" : p.error().c_str());
    return item;
}

// The page index a floor's run is for, labelled; -1 (the run skipped with
// the reason) when the program did not start.
int FloorIndex(benchmark::State& state, const Program& p) {
    const auto index = static_cast<int>(state.range(0));
    state.SetLabel(kPages[index]);
    if (p.error().empty()) return index;
    state.SkipWithError(p.error().c_str());
    return -1;
}

void BM_FirstBuild(benchmark::State& state) {
    Program& p = program();
    const KivItemInfoPtr item = BenchedPage(state, p);
    if (!item) return;
    int widgets = 0;
    double firstMs = -1;
    double cpuSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        const double cpuBefore = MainThreadSeconds();
        clock.start();
        auto page = ShowPage(p, item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        cpuSeconds += MainThreadSeconds() - cpuBefore;
        state.SetIterationTime(seconds);
        if (firstMs < 0) firstMs = seconds * 1e3;
        if (!page) {
            state.SkipWithError("the factory made no page");
            return;
        }
        widgets = WidgetsOf(*page);
        ClosePage(page);
        RunEvents(100);
    }
    state.counters["widgets"] = widgets;
    // The page's first build in the process, its classes' one-time costs in.
    state.counters["first_ms"] = firstMs;
    // The main thread's processor time per build: on a loaded machine the
    // time the build waited for a core is left out.
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstBuild)
    ->DenseRange(0, std::size(kPages) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Times the builds of a floor of the page's size: fill puts its widgets
// under a new parent, which is then sized and shown (cpu_ms as above), and
// spaced as the pages' builds are.
template <typename Fill>
void TimeFloorBuilds(benchmark::State& state, const QSize& size, int widgets, Fill fill) {
    double cpuSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        const double cpuBefore = MainThreadSeconds();
        clock.start();
        auto root = std::make_unique<QWidget>();
        fill(root.get());
        root->resize(size);
        root->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        cpuSeconds += MainThreadSeconds() - cpuBefore;
        root.reset();
        RunEvents(100);
    }
    state.counters["widgets"] = widgets;
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
}

void BM_PlainWidgetsFloor(benchmark::State& state) {
    Program& p = program();
    const int index = FloorIndex(state, p);
    if (index < 0) return;
    const int widgets = PageWidgets(index);
    TimeFloorBuilds(state, p.pageSize(), widgets, [widgets](QWidget* root) {
        for (int i = 1; i < widgets; ++i) new QWidget(root);
    });
}
BENCHMARK(BM_PlainWidgetsFloor)
    ->DenseRange(0, std::size(kPages) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The observation page's tables as Qt's own: four table views over six
// rows of five standard items, one above the other, the rest of the
// page's widget count plain widgets, all under one parent, sized and shown
// (cpu_ms as above): what Qt's table views cost of the page's build.
constexpr int kBareTables = 4;
constexpr int kBareRows = 6;
constexpr int kBareColumns = 5;

QTableView* BareTable(QWidget* parent) {
    auto* table = new QTableView(parent);
    auto* model = new QStandardItemModel(kBareRows, kBareColumns, table);
    for (int row = 0; row < kBareRows; ++row) {
        for (int column = 0; column < kBareColumns; ++column)
            model->setItem(row, column, new QStandardItem(QString::number(row * kBareColumns + column)));
    }
    table->setModel(model);
    return table;
}

int BareTableWidgets() {
    QWidget root;
    BareTable(&root);
    return static_cast<int>(root.findChildren<QWidget*>().size());
}

void BM_TableViewsFloor(benchmark::State& state) {
    Program& p = program();
    const int index = FloorIndex(state, p);
    if (index < 0) return;
    const int widgets = PageWidgets(index);
    const int plain = widgets - 1 - kBareTables * BareTableWidgets();
    if (plain < 0) {
        state.SkipWithError("the page holds fewer widgets than four table views");
        return;
    }
    const QSize size = p.pageSize();
    TimeFloorBuilds(state, size, widgets, [size, plain](QWidget* root) {
        for (int k = 0; k < kBareTables; ++k) {
            BareTable(root)->setGeometry(0, k * size.height() / kBareTables, size.width(), size.height() / kBareTables);
        }
        for (int i = 0; i < plain; ++i) new QWidget(root);
    });
}
BENCHMARK(BM_TableViewsFloor)
    ->Arg(PageIndex("HQ_OBSERVE"))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// A profile kept in memory, as the pages' one is, made once.
QWebEngineProfile* MemoryProfile() {
    static QWebEngineProfile* profile = new QWebEngineProfile(QCoreApplication::instance());
    return profile;
}

void BM_WebViewFloor(benchmark::State& state) {
    Program& p = program();
    const int index = FloorIndex(state, p);
    if (index < 0) return;
    const PageTree& tree = TreeOf(index);
    if (tree.web.isEmpty()) {
        state.SkipWithError("the page holds no web view");
        return;
    }
    int widgets = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto root = std::make_unique<QWidget>();
        auto* web = new QWebEngineView(root.get());
        web->setPage(new QWebEnginePage(MemoryProfile(), web));
        // Hidden while it loads, as the pages' views are.
        web->hide();
        web->load(tree.web);
        // The engine view brings a child of its own.
        for (int i = 1 + static_cast<int>(root->findChildren<QWidget*>().size()); i < tree.widgets; ++i)
            new QWidget(root.get());
        root->resize(p.pageSize());
        web->resize(p.pageSize());
        root->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        widgets = 1 + static_cast<int>(root->findChildren<QWidget*>().size());
        root.reset();
        RunEvents(100);
    }
    state.counters["widgets"] = widgets;
}
BENCHMARK(BM_WebViewFloor)->Arg(PageIndex("ZXCOMBO"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FirstContent(benchmark::State& state) {
    Program& p = program();
    const KivItemInfoPtr item = BenchedPage(state, p);
    if (!item) return;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto page = ShowPage(p, item);
        auto* web = page ? page->view()->findChild<QWebEngineView*>() : nullptr;
        // The view stays hidden until its page has loaded.
        const bool shown = web && WaitUntil([web] { return web->isVisible(); });
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        ClosePage(page);
        if (!shown) {
            state.SkipWithError(web ? "the web view never showed" : "the page holds no web view");
            break;
        }
        RunEvents(100);
    }
}
BENCHMARK(BM_FirstContent)->Arg(PageIndex("ZXCOMBO"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The main thread's processor time over each refresh period while shown
// is up (the first period, untimed, lets the first answers in).
void TimePeriods(benchmark::State& state, Program& p, int times) {
    KIVCoreSDKDelegateios* core = p.delegate().quoteCore();
    const CustomSetting* custom = core ? core->GetCustomSetting() : nullptr;
    const int periodMs = 1000 * static_cast<int>(std::max<std::uint64_t>(1, custom ? custom->nGGReflushTime() : 5));
    RunEvents(periodMs);
    const int requests = p.quoteRequests();
    for (auto _ : state) {
        const double before = MainThreadSeconds();
        RunEvents(periodMs);
        state.SetIterationTime((MainThreadSeconds() - before) * times);
    }
    state.counters["period_s"] = periodMs / 1000.0;
    // The quote requests of each period: the shown charts' and title bars'
    // steps.
    state.counters["requests"] =
        static_cast<double>(p.quoteRequests() - requests) / static_cast<double>(state.iterations());
}

void BM_PanelRefreshPeriod(benchmark::State& state) {
    Program& p = program();
    auto page = p.error().empty() ? ShowPage(p, p.item("DGTLCOMBO")) : nullptr;
    auto* panel = dynamic_cast<KivDgtlController*>(page.get());
    if (!panel) {
        state.SkipWithError(p.error().empty() ? "no multi-security panel" : p.error().c_str());
        return;
    }
    state.counters["cells"] = panel->m_nfxzstNum();
    state.counters["fed"] = static_cast<double>(panel->zxgarr().size());
    int known = 0;
    for (const QVariant& security : panel->zxgarr()) {
        const QVariantMap s = security.toMap();
        known += p.universe().Find(s.value("ZQSETCODE").toInt(), s.value("ZQCODE").toString().toStdString()) ? 1 : 0;
    }
    state.counters["in_market"] = known;
    TimePeriods(state, p, 1);
    ClosePage(page);
    RunEvents(200);
}
BENCHMARK(BM_PanelRefreshPeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_FsfxRefreshTimes12(benchmark::State& state) {
    Program& p = program();
    const KivItemInfoPtr item = p.error().empty() ? p.item("DGTLCOMBO") : nullptr;
    auto panel = item ? ShowPage(p, item) : nullptr;
    auto* dgtl = dynamic_cast<KivDgtlController*>(panel.get());
    const QVariantList securities = dgtl ? dgtl->zxgarr() : QVariantList{};
    ClosePage(panel);
    auto page = securities.isEmpty() ? nullptr
                                     : p.delegate().CreateViewControllerOfClass(
                                           QStringLiteral("KivFxZstViewController"), item, std::nullopt);
    auto* fsfx = dynamic_cast<KivFxZstViewController*>(page.get());
    if (!fsfx) {
        state.SkipWithError(p.error().empty() ? "no analysis page or no security" : p.error().c_str());
        return;
    }
    fsfx->view()->resize(p.pageSize());
    fsfx->view()->show();
    fsfx->InitWithGGInfos({securities.first()});
    fsfx->viewDidAppear();
    TimePeriods(state, p, 12);
    ClosePage(page);
    RunEvents(200);
}
BENCHMARK(BM_FsfxRefreshTimes12)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_IdlePeriod(benchmark::State& state) {
    Program& p = program();
    if (!p.error().empty()) {
        state.SkipWithError(p.error().c_str());
        return;
    }
    TimePeriods(state, p, 1);
}
BENCHMARK(BM_IdlePeriod)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

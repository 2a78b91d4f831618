// pages-soak [minutes] [roll minutes]: the program as a trader uses it for
// the minutes given (40 unless given), against a local market in a process
// of its own (kiv-market of this build, on free ports), so that the
// market's memory does not count. It logs in the demo account 10001 from
// the login window, then 10002, the credit account 20001 and the option
// account 30001 from the menu, and goes round: every page of the left
// column by its button, the segments of each page's tab strips, a few rows
// down each list shown (the charts and panels follow the row), a double
// click that opens the row's security on the single-stock page, the
// trading pages' account lists, and every third round the other skin.
// Every roll minutes (10 unless given; 0 never) the market's session rolls
// to the next trading day.
//
// Once a minute it prints "minute,rss_kb,anon_kb,threads,heap_kb,children_kb,day":
// the resident set and its anonymous part (the pages of the program's own
// data, which the system does not take back from a busy machine as it
// does pages of the libraries), the threads, the bytes the allocator hands out (the
// address checker's count in a sanitizer build), the resident sets of the
// processes it started (the web pages' renderers), and the market's day.
// Each roll prints to stderr the threads after a minute without use before
// it and 20 and 90 seconds after it; the boxes the program opened are
// listed there too.
#include <malloc.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivMacTabBar.h"
#include "app/MainFrameWindow.h"
#include "marketrig/TradingDelegate.h"
#include "trade/core/widgets/KivTradeLoginControllerV2.h"
#include "trade/core/widgets/KivTradeLoginWindowController.h"
#include "trade/screens/controllers/KivJyComboController.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/page/EngineDrawing.h"
#include "web/page/KivWebViewController.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIV_SOAK_ASAN 1
#endif
#ifdef KIV_SOAK_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int kWaitMs = 60000;

long ResidentKbOf(const std::string& statm) {
    std::ifstream in(statm);
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long ResidentKb() { return ResidentKbOf("/proc/self/statm"); }

long AnonymousKb() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long kb = 0;
    while (in >> key) {
        if (key == "RssAnon:" && in >> kb) return kb;
        in.ignore(256, '\n');
    }
    return 0;
}

long HeapKb() {
#ifdef KIV_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
#endif
}

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// The resident sets of the processes this one started and theirs, the
// market left out.
long ChildrenKb(pid_t market) {
    std::vector<pid_t> parents{getpid()};
    long kb = 0;
    for (std::size_t i = 0; i < parents.size(); ++i) {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int ppid = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) != 2 || ppid != parents[i]) continue;
            const pid_t pid = std::atoi(name.c_str());
            if (pid == market) continue;
            parents.push_back(pid);
            kb += ResidentKbOf((entry.path() / "statm").string());
        }
    }
    return kb;
}

// kiv-market of this build on free ports, in a process of its own that
// ends with this one.
class MarketProcess {
public:
    bool Start() {
        int out[2];
        if (pipe(out) != 0) return false;
        m_pid = fork();
        if (m_pid < 0) return false;
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(KIV_MARKET_PROGRAM, "kiv-market", "--quote-port", "0", "--trade-port", "0",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        m_out = fdopen(out[0], "r");
        char line[512];
        while (m_out && (m_quote == 0 || m_day == 0) && std::fgets(line, sizeof line, m_out)) {
            std::fprintf(stderr, "%s", line);
            std::sscanf(line, "kiv-market: quotes on 127.0.0.1:%d, trading on 127.0.0.1:%d", &m_quote, &m_trade);
            ReadDay(line);
        }
        return m_quote > 0 && m_trade > 0 && m_day > 0;
    }
    ~MarketProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out) std::fclose(m_out);
    }
    // The session rolls to the next trading day; false when the market did
    // not say so.
    bool Roll() {
        const int before = m_day;
        kill(m_pid, SIGUSR1);
        char line[512];
        if (!std::fgets(line, sizeof line, m_out)) return false;
        std::fprintf(stderr, "%s", line);
        ReadDay(line);
        return m_day != before;
    }
    int QuotePort() const { return m_quote; }
    int TradePort() const { return m_trade; }
    int Day() const { return m_day; }
    pid_t Pid() const { return m_pid; }

private:
    void ReadDay(const char* line) {
        const char* at = std::strstr(line, " is market ");
        int y = 0, m = 0, d = 0;
        if (at && std::sscanf(at, " is market %d-%d-%d", &y, &m, &d) == 3) m_day = y * 10000 + m * 100 + d;
    }
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    int m_quote = 0, m_trade = 0, m_day = 0;
};

void Wait(int ms) { QTest::qWait(ms); }

QAction* MenuAction(KivAppDelegate& delegate, const QString& text) {
    for (QAction* action : delegate.menuBar()->findChildren<QAction*>())
        if (action->text() == text) return action;
    return nullptr;
}

// Fills the login window's form and presses 登录; true once the window has
// gone and the account is among the logged-in ones.
bool LogIn(KivAppDelegate& delegate, const char* account, const char* password, const char* branch) {
    auto* window = KivTradeLoginWindowController::existingInstance();
    KivTradeLoginControllerV2* login = window ? window->m_loginVC() : nullptr;
    if (!login || !QTest::qWaitFor([&] { return delegate.GetTradeLoginWindow()->isVisible(); }, kWaitMs)) return false;
    if (branch) {
        const int index = login->yyb_Combobox->findText(QString::fromUtf8(branch));
        if (index < 0) return false;
        login->yyb_Combobox->setCurrentIndex(index);
        emit login->yyb_Combobox->activated(index);
    }
    login->account_Combobox->setEditText(QString::fromLatin1(account));
    login->password_Text->setText(QString::fromLatin1(password));
    login->m_loginbutton->click();
    return QTest::qWaitFor([&] { return !delegate.GetTradeLoginWindow()->isVisible(); }, kWaitMs);
}

// What a trader does, one step at a time.
class Trader {
public:
    Trader(KivAppDelegate& delegate, kiv::platform::RecordingAlertPresenter& alerts)
        : m_delegate(delegate), m_main(*delegate.appMainWindowController()), m_alerts(alerts) {}

    // One round over every page of the left column.
    void Round() {
        const int pages = static_cast<int>(m_delegate.fci()->frameItems().size());
        for (int page = 0; page < pages; ++page) {
            if (!ClickPage(page)) continue;
            Wait(1500);
            UseStrips();
            UseLists();
            SwitchAccount();
        }
        if (++m_rounds % 3 == 0) {
            m_white = !m_white;
            if (QAction* skin = MenuAction(m_delegate, m_white ? QStringLiteral("圣洁白") : QStringLiteral("经典黑")))
                skin->trigger();
            Wait(1000);
        }
    }

    // The boxes the program opened since the last call, on stderr.
    void ReportAlerts() {
        for (const auto& record : m_alerts.records())
            std::fprintf(stderr, "box: %s %s\n", qPrintable(record.request.messageText),
                         qPrintable(record.request.informativeText));
        m_alerts.clear();
    }

private:
    QWidget* Page() const { return m_main.currentScreen() ? m_main.currentScreen()->view() : nullptr; }

    bool ClickPage(int index) {
        for (KivMacTabBarItem* button : m_main.tabBar()->findChildren<KivMacTabBarItem*>()) {
            if (button->tag != 1000 + index || !button->isVisible()) continue;
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
        return false;
    }

    template <class W>
    std::vector<W*> Shown() const {
        std::vector<W*> shown;
        if (QWidget* page = Page())
            for (W* widget : page->findChildren<W*>())
                if (widget->isVisible() && widget->width() > 20 && widget->height() > 10) shown.push_back(widget);
        return shown;
    }

    // A click on the next segment of every strip shown (each page keeps
    // its own turn), the lists of the new segment used at once.
    void UseStrips() {
        for (IndicatorTabStrip* strip : Shown<IndicatorTabStrip>()) {
            const int n = static_cast<int>(strip->sectionTitles().size());
            if (n < 2) continue;
            const int next = static_cast<int>((strip->selectedIndex() + 1) % n);
            const double width = strip->width() / (n + 0.5);
            QTest::mouseClick(strip, Qt::LeftButton, {},
                              QPoint(static_cast<int>((next + 0.5) * width), strip->height() / 2));
            Wait(800);
            UseLists();
        }
    }

    // Down a few rows of every list shown, then, on one list of three, a
    // double click on the row reached (its security's single-stock page).
    void UseLists() {
        for (QAbstractItemView* list : Shown<QAbstractItemView>()) {
            if (!list->model() || list->model()->rowCount() < 2) continue;
            list->setFocus();
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(list, Qt::Key_Down);
                Wait(400);
            }
            if (++m_lists % 3 != 0 || !list->currentIndex().isValid()) continue;
            const QRect row = list->visualRect(list->currentIndex());
            if (!row.isValid()) continue;
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            Wait(1500);
            return;
        }
    }

    // The next account of a trading page's account list.
    void SwitchAccount() {
        auto* page = dynamic_cast<KivJyComboController*>(m_main.currentScreen());
        QComboBox* combo = page ? page->m_loginzhCombo() : nullptr;
        if (!combo || combo->count() < 2) return;
        const int next = (combo->currentIndex() + 1) % combo->count();
        combo->setCurrentIndex(next);
        emit combo->activated(next);
        Wait(1500);
    }

    KivAppDelegate& m_delegate;
    KivAppMainWindowController& m_main;
    kiv::platform::RecordingAlertPresenter& m_alerts;
    int m_rounds = 0;
    int m_lists = 0;
    bool m_white = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int minutes = argc > 1 ? std::atoi(argv[1]) : 40;
    const int rollEvery = argc > 2 ? std::atoi(argv[2]) : 10;
    MarketProcess market;
    if (!market.Start()) {
        std::fprintf(stderr, "the market did not start\n");
        return 1;
    }
    KivWebViewController::RegisterCallSchemes();
    kiv::web::DrawPagesInSoftware();
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QTemporaryDir folders;
    namespace paths = kiv::platform::paths;
    paths::setFolder(paths::Folder::Caches, folders.path() + QStringLiteral("/caches"));
    paths::setFolder(paths::Folder::Data, folders.path() + QStringLiteral("/data"));
    paths::setFolder(paths::Folder::Documents, folders.path() + QStringLiteral("/documents"));
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    QElapsedTimer clock;
    clock.start();
    {
        marketrig::TradingDelegate delegate(market.QuotePort(), market.TradePort());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        if (!QTest::qWaitFor([&] { return delegate.hasLoginWindow() && delegate.GetTradeLoginWindow()->isVisible(); },
                             kWaitMs)) {
            std::fprintf(stderr, "the login window did not show\n");
            return 1;
        }
        std::fprintf(stderr, "login window: rss %ld kB, %d threads\n", ResidentKb(), Threads());
        if (!LogIn(delegate, "10001", "111111", nullptr) || !QTest::qWaitFor([&] { return shown; }, kWaitMs)) {
            std::fprintf(stderr, "10001 did not log in\n");
            return 1;
        }
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1600, 1000);
        Wait(3000);
        std::fprintf(stderr, "logged in: rss %ld kB, %d threads\n", ResidentKb(), Threads());
        struct Further {
            const char* account;
            const char* password;
            const char* branch;
        };
        for (const Further& further :
             {Further{"10002", "333333", nullptr}, Further{"20001", "111111", "演示证券融资融券部"},
              Further{"30001", "111111", "演示证券期权部"}}) {
            QAction* login = MenuAction(delegate, QStringLiteral("登录交易账户"));
            if (!login) break;
            login->trigger();
            if (!LogIn(delegate, further.account, further.password, further.branch))
                std::fprintf(stderr, "%s did not log in\n", further.account);
            Wait(1000);
        }
        Trader trader(delegate, alerts);
        std::printf("minute,rss_kb,anon_kb,threads,heap_kb,children_kb,day\n");
        std::fflush(stdout);
        const qint64 start = clock.elapsed();
        int minute = -1;
        int rolls = 0;
        const auto sample = [&] {
            const int now = static_cast<int>((clock.elapsed() - start) / 60000);
            if (now == minute) return;
            minute = now;
            std::printf("%d,%ld,%ld,%d,%ld,%ld,%d\n", minute, ResidentKb(), AnonymousKb(), Threads(), HeapKb(),
                        ChildrenKb(market.Pid()), market.Day());
            std::fflush(stdout);
            trader.ReportAlerts();
        };
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, sample);
        sampler.start(1000);
        sample();
        while (clock.elapsed() - start < static_cast<qint64>(minutes) * 60000) {
            trader.Round();
            if (rollEvery > 0 && (clock.elapsed() - start) / 60000 >= static_cast<qint64>(rolls + 1) * rollEvery) {
                ++rolls;
                // Threads of the pages' last steps end within the minute.
                Wait(60000);
                const int before = Threads();
                if (!market.Roll()) std::fprintf(stderr, "the market did not roll\n");
                Wait(20000);
                const int soon = Threads();
                Wait(70000);
                std::fprintf(stderr, "roll %d to %d: threads %d a minute idle before, %d after 20 s, %d after 90 s\n",
                             rolls, market.Day(), before, soon, Threads());
            }
        }
        sample();
        sampler.stop();
        main->window()->close();
    }
    return 0;
}

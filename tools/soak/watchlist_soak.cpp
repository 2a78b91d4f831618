// watchlist-soak <quote port> [minutes] [securities]: starts the program's
// delegate against the local market listening on the quote port (started
// apart, so that its own memory does not count), fills the guest's default
// watch-list with the market's first securities (303 unless given), goes
// by the quotes-only road to the main window, opens the watch-list page and
// stays there for the minutes given (60 unless given). Once a minute it
// prints the minute, the resident set and, in a sanitizer build, the bytes
// the heap holds, as "minute,rss_kb,heap_kb".
//
// In a sanitizer build KIV_SOAK_PROFILE=<minute>,<minute>... prints the
// address checker's profile of the heap at those minutes (the allocation
// stacks holding the most), so that what grows between two of them shows.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "market/Market.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIV_SOAK_ASAN 1
#endif
#ifdef KIV_SOAK_ASAN
#include <sanitizer/common_interface_defs.h>
// The address checker's count of the bytes the heap holds (its allocator
// interface; gcc ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKb() {
#ifdef KIV_SOAK_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return -1;
#endif
}

std::set<int> ProfileMinutes() {
    std::set<int> minutes;
    const QString spec = qEnvironmentVariable("KIV_SOAK_PROFILE");
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) minutes.insert(part.toInt());
    return minutes;
}

// The guest's default group as the watch-list service reads it: one line
// a security, set codes 0 and 1 before the code, others with '#'.
bool WriteWatchList(const QString& documents, int count) {
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bTrading = false;
    options.m_bPushThread = false;
    const market::CMarket universe(options);
    std::string lines;
    int written = 0;
    for (const market::Security& s : universe.Universe().All()) {
        if (written == count) break;
        lines += std::to_string(s.m_nSetcode) + (s.m_nSetcode > 1 ? "#" : "") + s.m_strCode + "\r\n";
        ++written;
    }
    if (written < count) return false;
    QDir().mkpath(documents + QStringLiteral("/user_guest"));
    std::ofstream out((documents + QStringLiteral("/user_guest/zxg.blk")).toStdString(), std::ios::binary);
    out << lines;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: watchlist-soak <quote port> [minutes] [securities]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int minutes = argc > 2 ? std::atoi(argv[2]) : 60;
    const int securities = argc > 3 ? std::atoi(argv[3]) : 303;
    QTemporaryDir folders;
    namespace paths = kiv::platform::paths;
    paths::setFolder(paths::Folder::Caches, folders.path() + QStringLiteral("/caches"));
    paths::setFolder(paths::Folder::Data, folders.path() + QStringLiteral("/data"));
    paths::setFolder(paths::Folder::Documents, folders.path() + QStringLiteral("/documents"));
    if (!WriteWatchList(folders.path() + QStringLiteral("/documents"), securities)) {
        std::fprintf(stderr, "the market has fewer than %d securities\n", securities);
        return 1;
    }
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    marketrig::MarketDelegate delegate(port);
    bool shown = false;
    QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
    delegate.applicationDidFinishLaunching();
    marketrig::PressQuotesOnlyWhenShown(delegate);
    if (!QTest::qWaitFor([&] { return shown; }, 120000)) {
        std::fprintf(stderr, "the main window did not show\n");
        return 1;
    }
    KivAppMainWindowController* main = delegate.appMainWindowController();
    main->window()->resize(1400, 900);
    main->SWitchZxg();
    const std::set<int> profiles = ProfileMinutes();
    std::printf("minute,rss_kb,heap_kb\n");
    QElapsedTimer clock;
    clock.start();
    for (int minute = 0; minute <= minutes; ++minute) {
        QTest::qWait(static_cast<int>(minute * 60000 - clock.elapsed()));
        std::printf("%d,%ld,%ld\n", minute, ResidentKb(), HeapKb());
        std::fflush(stdout);
#ifdef KIV_SOAK_ASAN
        if (profiles.count(minute)) {
            std::fprintf(stderr, "---- heap profile at minute %d ----\n", minute);
            __sanitizer_print_memory_profile(90, 40);
        }
#endif
    }
    (void)profiles;
    return 0;
}

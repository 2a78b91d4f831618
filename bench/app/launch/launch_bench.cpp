// Launch to the first window shown, offscreen: the delegate's whole
// start-up from applicationDidFinishLaunching (its 0.1 s pause included)
// to the login window on screen, on a first start into an empty caches folder (the
// home archive unpacked) and with the version already recorded (no
// unpacking). The floor extracts the same archive with minizip alone.
//
// The process's quote core and session layer are made by the first
// launch and reused by the later ones, as a second launch in one process
// would; the first iteration of the first start pays for them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <minizip/unzip.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "SessionManager/bridge/SessionMgr.h"
#include "app/KivAppDelegate.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/Paths.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

namespace paths = kiv::platform::paths;

// One launch into caches, its iteration timed to the login window shown;
// false, the benchmark skipped, when the window does not show within a
// minute (a launch that never gets there has no time to report).
bool TimeLaunch(benchmark::State& state, const QString& caches, const QString& version) {
    paths::setFolder(paths::Folder::Caches, caches);
    QElapsedTimer clock;
    clock.start();
    KivAppDelegate delegate;
    delegate.setBundleVersion(version);
    bool shown = false;
    delegate.setStartUpObserver(
        [&](const QString& step) { shown = shown || step == QLatin1String("ShowLoginWindow"); });
    delegate.applicationDidFinishLaunching();
    if (!QTest::qWaitFor([&] { return shown && delegate.GetTradeLoginWindow()->isVisible(); }, 60000)) {
        state.SkipWithError("the login window did not show");
        return false;
    }
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    return true;
}

void BM_LaunchFirstStart(benchmark::State& state) {
    for (auto _ : state) {
        QTemporaryDir caches;
        if (!TimeLaunch(state, caches.path(), QStringLiteral("bench-first"))) break;
    }
}
BENCHMARK(BM_LaunchFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LaunchUnchangedVersion(benchmark::State& state) {
    QTemporaryDir caches;
    kiv::platform::unpackHomeArchive(kiv::platform::homeArchivePath(), caches.path(), QStringLiteral("bench-same"));
    for (auto _ : state) {
        if (!TimeLaunch(state, caches.path(), QStringLiteral("bench-same"))) break;
    }
}
BENCHMARK(BM_LaunchUnchangedVersion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Every entry of the archive written under a fresh folder by minizip.
void BM_MinizipExtractFloor(benchmark::State& state) {
    const std::string archive = kiv::platform::homeArchivePath().toStdString();
    for (auto _ : state) {
        QTemporaryDir out;
        unzFile zip = unzOpen64(archive.c_str());
        if (!zip) {
            state.SkipWithError("the home archive does not open");
            return;
        }
        std::vector<char> buffer(1 << 16);
        for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
            char name[512];
            unz_file_info64 info{};
            unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
            const std::filesystem::path path = std::filesystem::path(out.path().toStdString()) / name;
            if (!path.filename().empty() && name[std::strlen(name) - 1] != '/') {
                std::filesystem::create_directories(path.parent_path());
                std::ofstream file(path, std::ios::binary);
                unzOpenCurrentFile(zip);
                for (int n; (n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0;)
                    file.write(buffer.data(), n);
                unzCloseCurrentFile(zip);
            }
        }
        unzClose(zip);
    }
}
BENCHMARK(BM_MinizipExtractFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
    return 0;
}

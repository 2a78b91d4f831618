// End to end: the program as its own process, against the local market, on
// a freshly unpacked home. It shows its trading login window, and a stop
// signal ends it like closing its window: exit status 0 and nothing from
// the sanitizers, leaks included.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppVersion.h"
#include "marketrig/MarketHome.h"
#include "ui/platform/HomeArchive.h"

namespace {

constexpr int kProgramProcessWaitMs = 60000;

// The environment of the program: its folders inside root, offscreen, with
// the leak checker on.
QProcessEnvironment ProgramEnvironment(const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root);
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "kiv.screens.info=true");
    env.insert("ASAN_OPTIONS", "detect_leaks=1");
    env.insert("UBSAN_OPTIONS", "print_stacktrace=1");
    return env;
}

bool SanitizerSpoke(const QByteArray& log) { return log.contains("Sanitizer") || log.contains("runtime error:"); }

TEST(StartUpProgram, ShowsTheLoginWindowAndStopsCleanlyOnAStopSignal) {
    struct Case {
        int signal;
        // Sent once the login window shows, or as soon as the start-up
        // begins.
        bool shown;
    };
    bridgetest::MarketRig rig;
    for (const Case& c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGTERM, false}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.shown ? " when shown" : " at start-up"));
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        // The home the program finds already unpacked for its version,
        // pointed at this market.
        const QString caches = root.path() + "/cache/kiv";
        const kiv::platform::HomeUnpackResult home =
            kiv::platform::unpackHomeArchive(kiv::platform::homeArchivePath(), caches, BundleShortVersion());
        ASSERT_NE(home.kind, kiv::platform::HomeUnpackResult::Failed) << home.error.toStdString();
        ASSERT_EQ(marketrig::PointHomeAtQuotePort(caches + "/home/", rig->QuotePort()), QString());

        QProcess program;
        program.setProcessEnvironment(ProgramEnvironment(root.path()));
        program.setProgram(KIV_PROGRAM);
        program.start();
        ASSERT_TRUE(program.waitForStarted(kProgramProcessWaitMs)) << program.errorString().toStdString();
        QByteArray log;
        const auto logged = [&](const char* line) {
            log += program.readAllStandardError();
            return log.contains(line);
        };
        if (c.shown) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return logged("the trading login window is shown"); }, kProgramProcessWaitMs))
                << log.data();
            EXPECT_EQ(program.state(), QProcess::Running) << log.data();
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return logged("home path"); }, kProgramProcessWaitMs)) << log.data();
        }

        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), c.signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, kProgramProcessWaitMs));
        log += program.readAllStandardError();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << log.data();
        EXPECT_EQ(program.exitCode(), 0) << log.data();
        EXPECT_FALSE(SanitizerSpoke(log)) << log.data();
        if (program.state() != QProcess::NotRunning) program.kill();
        program.waitForFinished(kProgramProcessWaitMs);
    }
}

}  // namespace

// The bridge over the scripted session layer, in a temporary home folder,
// with the toolkit layer's clock under the test's hand.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QVariant>

#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "bridge_fakes.h"
#include "support/ui/TempHome.h"
#include "ui/platform/ManualClock.h"

namespace bridgetest {

// The calls a callback record received, in order.
class Recorder : public QObject {
public:
    struct Call {
        QVariant first;
        QVariant second;
    };

    SessionCallParam Record(const QVariant& param = QVariant()) {
        SessionCallParam record;
        record.CallBackObj = this;
        record.Param = param;
        record.Sel = [this](const QVariant& first, const QVariant& second) { calls.push_back({first, second}); };
        return record;
    }
    std::vector<Call> calls;
};

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorld();
        // The session manager lives as long as the process: the quote
        // session's address an earlier test's connection copied stays in it.
        SessionMgr::Instance().AppInfo().SetQuoteInternetIp({});
        kiv::platform::Clock::install(&clock);
        s_pClock = &clock;
        kiv::mobile::AppClockSetSource(&AppClockOfTest);
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateRecordingSessionManager, nullptr, nullptr});
        home.write("syscfg.json", "{\"Public\":{\"LogLevel\":4}}");
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
        kiv::mobile::AppClockSetSource(nullptr);
        kiv::platform::Clock::install(nullptr);
        s_pClock = nullptr;
    }

    // Runs the wake-ups and messages posted to the main thread.
    static void RunPosted() { QCoreApplication::processEvents(); }
    // The recording session of a name (null when none was made).
    static RecordingSession* Session(const std::string& name) {
        auto it = world().sessions.find(name);
        return it == world().sessions.end() ? nullptr : it->second;
    }
    // The log lines of one session, without its name.
    static std::vector<std::string> LogOf(const std::string& name) {
        std::vector<std::string> lines;
        for (const std::string& line : world().log) {
            if (line.compare(0, name.size() + 1, name + " ") == 0) lines.push_back(line.substr(name.size() + 1));
        }
        return lines;
    }
    // Connects the quote session (type 0) with the recorder as its callback.
    RecordingSession* ConnectQuotes() {
        EXPECT_TRUE(bridge.ConnectSession(0, connectRecorder.Record()));
        return Session("HQSession");
    }

    kivtest::TempHome home;
    kiv::platform::ManualClock clock;
    SessionMgrBridge bridge;
    Recorder connectRecorder;
    Recorder answers;

private:
    // The core's clock follows the toolkit layer's clock of the test.
    static std::int64_t AppClockOfTest() { return 1'700'000'000'000 + (s_pClock ? s_pClock->elapsed().count() : 0); }
    static inline kiv::platform::ManualClock* s_pClock = nullptr;
};

// The bridge started, with its quote session connected.
class QuoteSessionFixture : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        ASSERT_TRUE(bridge.Init("1.02"));
        quotes = ConnectQuotes();
        ASSERT_NE(quotes, nullptr);
    }

    RecordingSession* quotes = nullptr;
};

}  // namespace bridgetest

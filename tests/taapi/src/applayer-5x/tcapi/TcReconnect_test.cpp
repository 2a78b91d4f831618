// Reconnection of a started TC client model. A relogin job cannot connect
// here (there is no server group), so every relogin ends failed: that is
// what these tests follow through the client states and the events.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "tc_model_support.h"

namespace {

using tctest::ModelTest;

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class StartedModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        char error[256] = {};
        ASSERT_TRUE(model->Initialize(error, sizeof error)) << error;
        client = model->CreateClient(0);
        recorder.clear();
    }
    void TearDown() override {
        model->Cleanup();
        model->DestroyClient(client);
        ModelTest::TearDown();
    }
    int Reasons(int reason) {
        int n = 0;
        for (const auto& e : recorder.events())
            n += e.event == TCEV_RECONNECT_START && e.a1 == reason;
        return n;
    }

    CTcClient* client = nullptr;
    int vetoed = 0;
    std::vector<int> seen;
};

TEST_F(StartedModelTest, InitializeStartsAndCleanupStops) {
    EXPECT_TRUE(model->IsModelStarted());
    EXPECT_TRUE(model->IsStarted());
    model->Cleanup();
    EXPECT_FALSE(model->IsModelStarted());
    EXPECT_FALSE(model->IsStarted());
}

TEST_F(StartedModelTest, ALostConnectionStartsARelogin) {
    client->SetState(TC_STATE_BROKEN);
    model->m_bReason0Allowed = 0;
    model->QueueReconnect(client, TCRC_REASON_CLOSED, time(nullptr));
    EXPECT_EQ(Reasons(TCRC_REASON_CLOSED), 0) << "reason 0 is not allowed by default";
    model->QueueReconnect(client, TCRC_REASON_CALL, time(nullptr));
    EXPECT_EQ(Reasons(TCRC_REASON_CALL), 1);
    ASSERT_TRUE(WaitFor([&] { return client->GetState() == TC_STATE_RELOGINFAILED; }));
    EXPECT_EQ(client->GetFailureCount(), 1);
    ASSERT_TRUE(WaitFor([&] { return recorder.count(TCEV_RELOGIN_FAILED) == 1; }));
}

TEST_F(StartedModelTest, ThePeriodicScanReloginsABrokenClient) {
    client->SetState(TC_STATE_BROKEN);
    const time_t later = time(nullptr) + 60;
    model->CheckReconnect(later);
    EXPECT_GE(Reasons(TCRC_REASON_SCAN), 1);
    ASSERT_TRUE(WaitFor([&] { return client->GetState() == TC_STATE_RELOGINFAILED; }));
    const int started = Reasons(TCRC_REASON_SCAN);
    model->CheckReconnect(later + 4);
    EXPECT_EQ(Reasons(TCRC_REASON_SCAN), started) << "at most one scan every 5 seconds";
}

TEST_F(StartedModelTest, APassInReconnectionModeAsksTheHostAndReportsTheEnd) {
    model->m_bReconnectMode = 1;
    CTcClient* healthy = model->CreateClient(0);
    healthy->SetState(TC_STATE_LOGGEDIN);
    client->SetState(TC_STATE_BROKEN);
    model->QueueReconnect(client, TCRC_REASON_CLIENT, time(nullptr));
    EXPECT_GE(recorder.count(TCEV_VETO_QUERY), 1);
    EXPECT_EQ(recorder.count(TCEV_CANDIDATES), 1);
    EXPECT_EQ(recorder.count(TCEV_VETO_RELOGIN), 1);
    EXPECT_EQ(Reasons(TCRC_REASON_PASS_CURRENT), 1);
    EXPECT_EQ(recorder.count(TCEV_SELF_QUERY), 1);
    ASSERT_TRUE(WaitFor([&] { return recorder.count(TCEV_RELOGIN_FAILED) == 1; }));
    // The end is reported by the next pass (or by this one, when the job
    // ended before it was over), once.
    model->ProcessReconnect(nullptr, time(nullptr));
    model->ProcessReconnect(nullptr, time(nullptr));
    ASSERT_EQ(recorder.count(TCEV_RELOGIN_ENDED), 1);
    for (const auto& e : recorder.events()) {
        if (e.event != TCEV_RELOGIN_ENDED) continue;
        EXPECT_EQ(e.a2, 1) << "failed";
        EXPECT_EQ(e.a3, 0) << "one failure of three allowed";
    }
    EXPECT_EQ(Reasons(TCRC_REASON_PASS_CURRENT) + Reasons(TCRC_REASON_PASS), 1)
        << "only the broken client, and only once";
    EXPECT_EQ(healthy->GetState(), TC_STATE_LOGGEDIN);
    model->DestroyClient(healthy);
}

TEST_F(StartedModelTest, TheHostCanVetoEveryCandidate) {
    model->SetEventCallback(
        [](CTcCliModel*, void*, int event, std::uintptr_t user, std::intptr_t a1, std::intptr_t a2,
           std::intptr_t) -> std::intptr_t {
            if (event == TCEV_CANDIDATES) {
                auto* list = reinterpret_cast<TCCANDIDATE*>(a1);
                for (std::intptr_t i = 0; i < a2; ++i) list[i].m_bVeto = 1;
            }
            if (event == TCEV_RECONNECT_START) ++*reinterpret_cast<int*>(user);
            return 0;
        },
        reinterpret_cast<std::uintptr_t>(&vetoed));
    model->m_bReconnectMode = 1;
    client->SetState(TC_STATE_BROKEN);
    model->QueueReconnect(client, TCRC_REASON_CLIENT, time(nullptr));
    EXPECT_EQ(vetoed, 0);
    EXPECT_EQ(client->GetState(), TC_STATE_BROKEN);
}

TEST_F(StartedModelTest, ABrokenConnectionIsQueuedAndTheHostCanEndThePass) {
    model->SetEventCallback(
        [](CTcCliModel*, void*, int event, std::uintptr_t user, std::intptr_t a1, std::intptr_t,
           std::intptr_t) -> std::intptr_t {
            auto* seen = reinterpret_cast<std::vector<int>*>(user);
            seen->push_back(event);
            if (event == TCEV_VETO_QUERY) return 1;
            if (event == TCEV_VETO_RECORD) reinterpret_cast<TCBROKENRECORD*>(a1)->m_bAnswer = 1;
            return 0;
        },
        reinterpret_cast<std::uintptr_t>(&seen));
    model->m_bReconnectMode = 1;
    model->NotifyBroken(client, TC_STATE_LOGGEDIN, FALSE, 1, 17010);
    model->NotifyBroken(client, TC_STATE_CONNECTING, FALSE, 1, 17010);
    EXPECT_EQ(client->AddRef(), 3) << "one queue entry: a break during a login is not queued";
    client->DelRef();
    seen.clear();
    model->ProcessReconnect(nullptr, time(nullptr));
    EXPECT_EQ(seen, (std::vector<int>{TCEV_VETO_QUERY, TCEV_VETO_RECORD}));
    EXPECT_EQ(client->AddRef(), 2) << "the entry's reference was dropped";
    client->DelRef();
}

TEST_F(StartedModelTest, PassesRunOnlyOnTheCreatingThread) {
    model->m_bReconnectMode = 1;
    client->SetState(TC_STATE_BROKEN);
    client->MarkReconnect();
    std::thread other([&] { model->ProcessReconnect(client, time(nullptr)); });
    other.join();
    EXPECT_EQ(recorder.count(TCEV_CANDIDATES), 0);
}

}  // namespace

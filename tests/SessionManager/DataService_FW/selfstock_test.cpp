// The watch-list service: settings, the run's start and refusal, its
// pending count, its end, the client's hook and the unsupported keys.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/test_util.h"
#include "fw_host.h"
#include "fw_standins.h"

namespace {

using kivtest::FWHost;
using kivtest::HeldRunSelfStockDS;
using kivtest::RecordingCloud;

const char kAllowUpEmptyCfg[] = R"({"Public":{"LogLevel":4,"AllowUpEmpty":1}})";

TEST(SelfStockService, FroceUpAndMergeDownClearEachOther) {
    FWHost host({RecordingCloud::Record()});
    CSelfStockDS* p = host.SelfStock();
    EXPECT_EQ(p->SetOpt("MergeDown", 1), 0);
    EXPECT_EQ(p->SetOpt("FroceUp", 1), 0);
    EXPECT_TRUE(p->GetSettings().bForceUp);
    EXPECT_EQ(p->GetSettings().nMergeDown, 0);
    EXPECT_EQ(p->SetOpt("MergeDown", 1), 0);
    EXPECT_FALSE(p->GetSettings().bForceUp);
    EXPECT_EQ(p->GetSettings().nMergeDown, 1);
    EXPECT_EQ(p->SetOpt("FroceUp", 0), 0);
    EXPECT_EQ(p->GetSettings().nMergeDown, 1) << "FroceUp 0 leaves MergeDown";
    EXPECT_EQ(p->SetOpt("MergeDown", 0), 0);
    EXPECT_EQ(p->SetOpt("FroceUp", 1), 0);
    EXPECT_EQ(p->SetOpt("MergeDown", 0), 0);
    EXPECT_TRUE(p->GetSettings().bForceUp) << "MergeDown 0 leaves FroceUp";
}

TEST(SelfStockService, AutoSyncClearsAllowUpEmptyUnlessTheSystemAllowsIt) {
    struct Row {
        const char* syscfg;
        bool initial, afterAutoSync;
    } rows[] = {
        {R"({"Public":{"LogLevel":4}})", false, false},
        {kAllowUpEmptyCfg, true, true},
        {R"({"Public":{"LogLevel":4,"QSID":"1"}})", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.syscfg);
        FWHost host({RecordingCloud::Record()}, row.syscfg);
        CSelfStockDS* p = host.SelfStock();
        EXPECT_EQ(p->GetSettings().bAllowUpEmpty, row.initial);
        EXPECT_EQ(p->SetOpt("AllowUpEmpty", 1), 0);
        EXPECT_EQ(p->SetOpt("AutoSyncPriData", 1), 0);
        EXPECT_TRUE(p->GetSettings().bAutoSyncPriData);
        EXPECT_EQ(p->GetSettings().bAllowUpEmpty, row.afterAutoSync);
        EXPECT_EQ(p->SetOpt("AllowUpEmpty", 1), 0);
        EXPECT_EQ(p->SetOpt("AutoSyncPriData", 0), 0);
        EXPECT_TRUE(p->GetSettings().bAllowUpEmpty) << "switching off keeps it";
    }
}

TEST(SelfStockService, SettingKeysAnswerZero) {
    FWHost host({RecordingCloud::Record()});
    CSelfStockDS* p = host.SelfStock();
    EXPECT_EQ(p->SetOpt("GroupName", "zxg", 1), 0);
    EXPECT_TRUE(p->GetSettings().bLocalChange);
    EXPECT_EQ(p->SetOpt("IfSyncPri", 2), 0);
    EXPECT_FALSE(p->GetSettings().bSyncPrivate) << "only 1 switches it on";
    EXPECT_EQ(p->SetOpt("IfSyncPri", 1), 0);
    EXPECT_TRUE(p->GetSettings().bSyncPrivate);
    for (const char* pszKey : {"MergedAfterUp", "QueryVer", "Zip"}) EXPECT_EQ(p->SetOpt(pszKey, 0), 0) << pszKey;
    EXPECT_FALSE(p->GetSettings().bMergedAfterUp || p->GetSettings().bQueryVer || p->GetSettings().bZip);
    for (const char* pszKey : {"SetPriPath", "UserID", "OID", "AppendParam"}) EXPECT_EQ(p->SetOpt(pszKey, "x"), 0);
    EXPECT_STREQ(p->GetUserID(), "x");
    EXPECT_EQ(p->SetOpt("InvalidZXGCacheData"), 0);
    EXPECT_EQ(p->SetOpt("NoSuchKey", 1), 1);
    EXPECT_TRUE(host.Logged("不支持Key-->NoSuchKey(SelfStockDS)"));
}

TEST(SelfStockService, UnsupportedGetOptAnswersOne) {
    FWHost host({RecordingCloud::Record()});
    EXPECT_EQ(host.SelfStock()->GetOpt("NoSuchKey"), 1);
    EXPECT_TRUE(host.Logged("不支持Key-->NoSuchKey"));
}

TEST(SelfStockService, UserIDComesFromTheClientWhenUnset) {
    FWHost host({RecordingCloud::Record()});
    kiv::mobile::IMBClient* client = host.Client("TPSerSession", "20002");
    CSelfStockDS* p = host.SelfStock();
    p->SetOpt("SetCurClient", client);
    EXPECT_STREQ(p->GetUserID(), "20002");
}

// A run stays under way until it ends: a second Run is refused with -1 and
// leaves the first caller's data, which the end answer carries.
TEST(SelfStockService, ARefusedRunLeavesTheRunningRunAlone) {
    FWHost host({RecordingCloud::Record(), HeldRunSelfStockDS::Record()});
    kiv::mobile::IMBClient* client = host.Client();
    auto* p = static_cast<HeldRunSelfStockDS*>(host.SelfStock());
    p->SetOpt("SetCurClient", client);

    EXPECT_EQ(p->GetOpt("IfSyncPending"), 0);
    EXPECT_EQ(p->Request(7, "first", 5), 0);
    EXPECT_EQ(p->started, 1);
    EXPECT_EQ(p->GetOpt("IfSyncPending"), 1) << "the default list";
    EXPECT_EQ(p->Request(9, "second", 6), -1);
    EXPECT_EQ(p->started, 1);

    p->EndRun(0, "数据同步完成");
    EXPECT_EQ(p->GetOpt("IfSyncPending"), 0);
    auto answers = host.Answers("Local:SelfStockDS");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].jobData, 7);
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(answers[0]);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.text, "数据同步完成");
    EXPECT_EQ(answer.contentType, "0");

    EXPECT_EQ(p->Request(11, "third", 5), 0) << "a new run after the end";
    EXPECT_EQ(p->started, 2);
}

TEST(SelfStockService, ARunCoversTheGroupListItsGroupsAndTheFormulaFiles) {
    FWHost host({RecordingCloud::Record(), HeldRunSelfStockDS::Record()});
    kiv::mobile::IMBClient* client = host.Client();
    std::string list(240, '\0');
    list.replace(50, 3, "ABC");
    list.replace(170, 4, "../x");  // a key that would leave the folder is no task
    host.WriteUserFile("blocknew.cfg", list);
    auto* p = static_cast<HeldRunSelfStockDS*>(host.SelfStock());
    p->SetOpt("SetCurClient", client);
    p->SetOpt("IfSyncPri", 1);
    EXPECT_EQ(p->Request(1, "", 0), 0);
    EXPECT_EQ(p->GetOpt("IfSyncPending"), 5) << "zxg, blocknew.cfg, ABC, PriGS.dat, PriCS.dat";
    EXPECT_TRUE(host.Logged("添加同步任务(FileName=ABC.blk,GroupName=ABC)"));
    EXPECT_TRUE(host.Logged("非法文件名(../x)"));
}

TEST(SelfStockService, WithoutItsRequestsARunEndsAtOnceWithAnError) {
    FWHost host({RecordingCloud::Record()});
    kiv::mobile::IMBClient* client = host.Client();
    CSelfStockDS* p = host.SelfStock();
    p->SetOpt("SetCurClient", client);
    EXPECT_EQ(p->Request(5, "", 0), 0);
    EXPECT_EQ(p->GetOpt("IfSyncPending"), 0);
    auto answers = host.Answers("Local:SelfStockDS");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].jobData, 5);
    EXPECT_EQ(answers[0].errType, -1);
    EXPECT_EQ(kivtest::ReadLocalAnswer(answers[0]).text, "自选股服务异常,请退出重试");
    EXPECT_EQ(p->Request(6, "", 0), 0) << "the next run is accepted";
}

TEST(SelfStockService, SelfStockListCopiesTheClientsFileAndStartsARun) {
    FWHost host({RecordingCloud::Record(), HeldRunSelfStockDS::Record()});
    auto* p = static_cast<HeldRunSelfStockDS*>(host.SelfStock());
    char sz[64] = "untouched";
    EXPECT_EQ(p->GetOpt("SelfStockList", "zxg", sz, 64), -1) << "no client";
    EXPECT_STREQ(sz, "untouched");

    kiv::mobile::IMBClient* client = host.Client();
    p->SetOpt("SetCurClient", client);
    kivtest::writeFile(std::string(client->GetUserPath()) + "zxg.blk", "1600000\r\n");
    EXPECT_EQ(p->GetOpt("SelfStockList", "zxg", sz, 64), 0);
    EXPECT_STREQ(sz, "1600000\r\n");
    EXPECT_EQ(p->started, 1);
    EXPECT_EQ(p->GetOpt("SelfStockList", "zxg", sz, 64), -1) << "the run is under way";
}

TEST(SelfStockService, SetCurClientMovesTheHook) {
    FWHost host({RecordingCloud::Record()});
    kiv::mobile::IMBClient* first = host.Client("TPSerSession", "1");
    kiv::mobile::IMBClient* second = host.Client("HQSession", "2");
    CSelfStockDS* p = host.SelfStock();
    auto hooked = [&](const char* pszSession) {
        for (auto* h : host.Session(pszSession)->hooks) {
            if (h == p) return true;
        }
        return false;
    };
    EXPECT_EQ(p->SetOpt("SetCurClient", first), 0);
    EXPECT_TRUE(hooked("TPSerSession"));
    EXPECT_EQ(p->SetOpt("SetCurClient", second), 0);
    EXPECT_FALSE(hooked("TPSerSession"));
    EXPECT_TRUE(hooked("HQSession"));
    EXPECT_EQ(p->GetClient(), second);
    EXPECT_EQ(p->SetOpt("SetCurClient", nullptr), 0);
    EXPECT_FALSE(hooked("HQSession"));
    EXPECT_EQ(p->GetClient(), nullptr);
}

TEST(SelfStockService, TheTimerSyncsAChangeOlderThanItsPeriod) {
    kivtest::FakeClock clock(1'700'000'000'000);
    FWHost host({RecordingCloud::Record(), HeldRunSelfStockDS::Record()});
    auto* p = static_cast<HeldRunSelfStockDS*>(host.SelfStock());
    kiv::mobile::ILocalCfg* state = host.core->OpenCfg("datacache.json", 0, host.core->GetTmpPath(), false);
    state->SetString("PriChange", "LastChangeTime", "1699999940", -1, false);  // 60 s ago
    state->SetInt("PriChange", "Sync", 0, -1, false);
    p->OnTimer(0);
    EXPECT_EQ(p->started, 0) << "60 s is not more than the period";
    p->OnTimer(5);
    clock.advanceSeconds(1);
    p->OnTimer(5);
    EXPECT_EQ(p->started, 0) << "another timer's id";
    p->OnTimer(0);
    EXPECT_EQ(p->started, 1);
    EXPECT_EQ(p->GetSettings().nMergeDown, 1);
}

}  // namespace

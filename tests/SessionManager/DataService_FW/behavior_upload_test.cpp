// The upload of behaviour records against a scripted session: batches,
// their members, acknowledgements that delete exactly what was sent, the
// preconditions, and login records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior_fixture.h"
#include "SessionManager/DataService_FW/BehaviorRecords.h"

namespace kivtest {
namespace {

void AddClosed(CBehaviorAnalysisSvc* pService, int nCount) {
    for (int i = 0; i < nCount; ++i) pService->AddClientOperInfo("Phone", "P", "N", "F", "Cmd", "x", 0, "s", 1);
}

std::vector<int> StoredIndexes(const BehaviorHost& host) {
    std::vector<int> indexes;
    for (const BehaviorRow& row : host.Rows()) indexes.push_back(std::stoi(row.at("op_index")));
    return indexes;
}

std::vector<int> Range(int nFirst, int nLast) {
    std::vector<int> v;
    for (int i = nFirst; i <= nLast; ++i) v.push_back(i);
    return v;
}

// The one job sent since the last call, taken off the session.
QJob* TakeOnly(BehaviorHost& host) {
    EXPECT_EQ(host.Session()->sent.size(), 1u);
    return host.Session()->TakeSent();
}

TEST(BehaviorUpload, BacklogDrainsInBatchesEachDeletingItsOwnRows) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    AddClosed(pService, 450);
    ASSERT_EQ(pService->SyncNextBatch(), 0);
    const std::vector<std::pair<int, int>> batches = {{1, 200}, {201, 400}, {401, 450}};
    for (const auto& [nFirst, nLast] : batches) {
        SCOPED_TRACE(nFirst);
        QJob* pJob = TakeOnly(host);
        ASSERT_NE(pJob, nullptr);
        EXPECT_EQ(pJob->name, "UBA:client_op_info");
        EXPECT_EQ(BatchIndexes(Inflated(pJob->body)), Range(nFirst, nLast));
        EXPECT_EQ(host.CacheText().find("BehaviorAnalysisLastSyncTime"), std::string::npos);
        host.Session()->Answer(pJob, "[[0]]");
        pJob->Release();
        EXPECT_EQ(StoredIndexes(host), Range(nLast + 1, 450));
        EXPECT_NE(host.CacheText().find("\"BehaviorAnalysisLastSyncPost\": " + std::to_string(nFirst)),
                  std::string::npos)
            << host.CacheText();
    }
    // The answer of the last batch chained a fourth attempt: nothing left.
    EXPECT_TRUE(host.Session()->sent.empty());
    EXPECT_NE(host.CacheText().find("\"BehaviorAnalysisLastSyncTime\": " + std::to_string(behaviorClock())),
              std::string::npos)
        << host.CacheText();
}

TEST(BehaviorUpload, BatchRecordMembersAndMachineInfoOnTheFirstOnly) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    AddClosed(pService, 2);
    host.Exec("UPDATE t_behavior_analysis SET kivid='' WHERE op_index=2;");
    pService->SyncNextBatch();
    QJob* pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(Inflated(pJob->body),
              std::string(R"([{"machine_info": ")") + kBehaviorMachine +
                  R"(","network_status": 1,"stay_time": 1,"op_index": 1,"kivid": "10001","account": "kivuser",)"
                  R"("op_date": "20260302","op_time": "100000","static_info": "s","page_id": "P","page_name": "N",)"
                  R"("func_id": "F","operation": 2,"op_param": "x","op_num": 1,"DeviceID": "DEV-12"},)"
                  R"({"stay_time": 1,"op_index": 2,"kivid": "kivuser","account": "kivuser",)"
                  R"("op_date": "20260302","op_time": "100000","static_info": "s","page_id": "P","page_name": "N",)"
                  R"("func_id": "F","operation": 2,"op_param": "x","op_num": 1,"DeviceID": "DEV-12"}])");
    pJob->Release();
    pService->SetOpt("Account", "acc1");
    pService->SyncNextBatch();
    pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    EXPECT_NE(Inflated(pJob->body).find(R"("account": "acc1")"), std::string::npos);
    pJob->Release();
}

TEST(BehaviorUpload, PreconditionsStopTheUpload) {
    struct Case {
        const char* pszName;
        int nNetType;
        bool bClient;
    };
    const Case cases[] = {{"mobile network", 3, true}, {"no network", 0, true}, {"no client", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        BehaviorHost host;
        CBehaviorAnalysisSvc* pService = host.Start(c.bClient);
        host.core->SetNetStatus(c.nNetType);
        AddClosed(pService, 3);
        EXPECT_EQ(pService->SyncNextBatch(), -1);
        if (QSession* pSession = host.Session()) {
            EXPECT_TRUE(pSession->sent.empty());
        }
        EXPECT_EQ(StoredIndexes(host), Range(1, 3));
    }
}

TEST(BehaviorUpload, OnlyAnAnswerOfNumberZeroAcknowledges) {
    struct Case {
        const char* pszAnswer;
        bool bAccepted;
    };
    const Case cases[] = {{"[[0]]", true},   {"[[0,\"ok\"]]", true}, {"[[5]]", false}, {"[]", false},
                          {"[[]]", false},   {"[[\"0\"]]", false},   {"oops", false},  {"", false},
                          {"[[0.5]]", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszAnswer);
        EXPECT_EQ(BehaviorAnswerAccepted(c.pszAnswer, static_cast<int>(std::strlen(c.pszAnswer))), c.bAccepted);
        BehaviorHost host;
        CBehaviorAnalysisSvc* pService = host.Start();
        AddClosed(pService, 3);
        pService->SyncNextBatch();
        QJob* pJob = TakeOnly(host);
        ASSERT_NE(pJob, nullptr);
        host.Session()->Answer(pJob, c.pszAnswer);
        pJob->Release();
        EXPECT_EQ(StoredIndexes(host), c.bAccepted ? std::vector<int>() : Range(1, 3));
    }
}

TEST(BehaviorUpload, AnswerReaderReadsOnlyTheFirstBytes) {
    std::string answer = "[[0]]";
    answer += std::string(2000, ' ');
    EXPECT_TRUE(BehaviorAnswerAccepted(answer.data(), static_cast<int>(answer.size())));
    std::string late(1030, ' ');
    late += "[[0]]";
    EXPECT_FALSE(BehaviorAnswerAccepted(late.data(), static_cast<int>(late.size())));
}

TEST(BehaviorUpload, RecordClosedAfterTheBatchWasReadIsKept) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    AddClosed(pService, 1);
    pService->AddClientOperInfo("Phone", "A", "N", "F", "PageChange", "", 0, "", 1);  // 2, entered
    AddClosed(pService, 1);
    pService->SyncNextBatch();
    QJob* pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(BatchIndexes(Inflated(pJob->body)), std::vector<int>({1, 3}));
    host.Exec("UPDATE t_behavior_analysis SET end_flag=1, cur_state=1 WHERE op_index=2;");
    host.Session()->Answer(pJob, "[[0]]");
    pJob->Release();
    EXPECT_EQ(StoredIndexes(host), std::vector<int>({2}));
    // The chained batch now carries record 2.
    pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    EXPECT_EQ(BatchIndexes(Inflated(pJob->body)), std::vector<int>({2}));
    pJob->Release();
}

TEST(BehaviorUpload, LaterBatchKeepsItsOwnList) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    AddClosed(pService, 2);
    pService->SyncNextBatch();
    QJob* pFirst = TakeOnly(host);
    AddClosed(pService, 1);
    pService->SyncNextBatch();  // read again before the answer: 1 to 3
    QJob* pSecond = TakeOnly(host);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    host.Session()->Answer(pFirst, "[[0]]");
    EXPECT_EQ(StoredIndexes(host), std::vector<int>({3}));
    host.Session()->DropSent();  // the chained batch
    host.Session()->Answer(pSecond, "[[0]]");
    EXPECT_TRUE(StoredIndexes(host).empty());
    pFirst->Release();
    pSecond->Release();
}

TEST(BehaviorUpload, TinyBatchThatDoesNotShrinkIsNotSent) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(pService->SendSyncData("[]"), 1);
    EXPECT_EQ(pService->SendSyncData("[{\"a\":1}]"), 1);
    EXPECT_TRUE(host.Session()->sent.empty());
    EXPECT_TRUE(host.Logged("数据压缩失败,行为数据同步失败"));
    EXPECT_EQ(pService->SendSyncData(std::string(300, 'a')), 0);
    EXPECT_EQ(host.Session()->sent.size(), 1u);
}

TEST(BehaviorUpload, FailedDeletionStopsUploadsAndEmptiesTheTable) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->AddClientOperInfo("Phone", "A", "N", "F", "PageChange", "", 0, "", 1);  // 1, entered
    AddClosed(pService, 2);
    // Deleting record 3 fails while record 1 is there: the acknowledged
    // batch's deletion fails, the deletion of everything (1 first) does not.
    host.Exec(
        "CREATE TRIGGER refuse BEFORE DELETE ON t_behavior_analysis WHEN old.op_index = 3 AND "
        "EXISTS(SELECT 1 FROM t_behavior_analysis WHERE op_index = 1) BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    pService->SyncNextBatch();
    QJob* pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    host.Session()->Answer(pJob, "[[0]]");
    pJob->Release();
    EXPECT_TRUE(host.Logged("删除历史同步数据失败,停止数据统计"));
    EXPECT_FALSE(pService->IsSyncOn());
    EXPECT_EQ(host.core->CountTimers(pService), 0);
    EXPECT_TRUE(host.Rows().empty());
    EXPECT_TRUE(host.Session()->sent.empty());
    AddClosed(pService, 1);
    EXPECT_EQ(pService->SyncNextBatch(), -1);
}

TEST(BehaviorUpload, FailedJobKeepsTheRecords) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    AddClosed(pService, 2);
    pService->SyncNextBatch();
    QJob* pJob = TakeOnly(host);
    ASSERT_NE(pJob, nullptr);
    host.Session()->Answer(pJob, "", 2, -1, "timeout");
    pJob->Release();
    EXPECT_EQ(StoredIndexes(host), Range(1, 2));
    EXPECT_TRUE(host.Session()->host.empty());  // no local answer
}

TEST(BehaviorUpload, LoginRecordBytes) {
    struct Case {
        const char* pszParam;
        const char* pszAccount;
    };
    const Case cases[] = {{R"({"account":"8801"})", "8801"}, {"not json", "acc"}, {R"({"other":1})", "acc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszParam);
        BehaviorHost host;
        CBehaviorAnalysisSvc* pService = host.Start();
        pService->SetOpt("Account", "acc");
        kiv::mobile::ILocalCfg* pCache =
            host.core->OpenCfg("datacache.json", kiv::mobile::CfgType_Json, host.info.tmp.c_str(), false);
        ASSERT_NE(pCache, nullptr);
        pCache->SetString("Region", "region", "广东", -1, false);
        pCache->SetString("Region", "city", "深圳", -1, false);
        pCache->SetString("Region", "country", "CN", -1, false);
        pCache->SetString("Region", "isp", "电信", -1, true);
        pService->SetOpt("ClientLoginInfo", "F1", "fname", c.pszParam);
        QJob* pJob = TakeOnly(host);
        ASSERT_NE(pJob, nullptr);
        EXPECT_EQ(pJob->name, "UBA:client_login_info");
        TClibStr param;
        JsonVariant* hParam = JsonVariantCreateString(c.pszParam);
        JsonVariantFormatValue(param, hParam);
        JsonVariantRelease(hParam);
        EXPECT_EQ(pJob->body, std::string(R"([{"op_index": 1,"kivid": "10001","op_date": "20260302",)") +
                                  R"("op_time": "100000","static_info": "{\"MachineInfo\": \")" + kBehaviorMachine +
                                  R"(\",\"network_status\": 1,\"IfReConnect\": 0}","page_id": "login",)" +
                                  R"("func_id": "F1","operation": "1","stay_time": 0,"op_param": )" + param.Str() +
                                  R"(,"account": ")" + c.pszAccount +
                                  R"(","DeviceID": "DEV-12","Area": "广东","City": "深圳","Country": "CN",)" +
                                  R"("ISP": "电信"}])");
        pJob->Release();
        EXPECT_EQ(pService->GetCurMaxIndex(), 2);
        EXPECT_TRUE(host.Rows().empty());
    }
}

TEST(BehaviorUpload, DeviceIDIsTheTwelfthField) {
    struct Case {
        std::string machine, device;
    };
    const Case cases[] = {{kBehaviorMachine, "DEV-12"},
                          {"1;2;3;4;5;6;7;8;9;10;11", ""},
                          {"1;2;3;4;5;6;7;8;9;10;11;", ""},
                          {"1;2;3;4;5;6;7;8;9;10;11;last", "last"},
                          {"1;2;3;4;5;6;7;8;9;10;11;" + std::string(200, 'd'), std::string(127, 'd')}};
    for (const Case& c : cases) EXPECT_EQ(BehaviorDeviceID(c.machine), c.device) << c.machine;
}

}  // namespace
}  // namespace kivtest

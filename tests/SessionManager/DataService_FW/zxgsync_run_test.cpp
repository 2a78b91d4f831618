// The watch-list synchronisation run: its tasks one after the other, the
// end of a run, failures that end it, and requests that cannot be sent.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/test_util.h"
#include "sync_fixture.h"

namespace {

using kivtest::FWHost;
using kivtest::RecordingCloud;
using kivtest::ScriptedHostSession;

// Checks how a run carries its tasks: one request is out at a time, and each answer completes a
// task and starts the next. The tests start a run, feed it answers or faults in order, and then
// read the single completion answer, the pending count and the failure counters. A failed job
// stops the run at once, while an error code inside an answer lets the remaining tasks go on and
// is reported at the end. The tests for success, a failed job and a failed send also start another
// run, to show that the old one has let go.
const std::vector<std::string> kQueryKeys = {"GroupName", "Version", "UpdateTime", "Remark"};
const std::vector<std::string> kDownKeys = {"Version", "SelfStock", "DeviceName", "GroupName", "Remark", "IFZip"};

// Leaves the version query on, so a run started here first waits for the answer to ZXG:QueryVer.
struct RunHost {
    RunHost() : host({RecordingCloud::Record()}), session(host) {
        client = host.Client();
        ds = host.SelfStock();
        ds->SetOpt("SetCurClient", client);
        cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
        state = kivtest::StateOf(host);
    }
    // Starts a run whose version answer names the default list and the
    // groups, each newer on the server.
    void StartWithGroups(const std::vector<std::string>& groups) {
        // A failing ASSERT returns from this helper alone and the calling test carries on. The job
        // data 21 comes back in the completion answer, where the tests can recognise it.
        ASSERT_EQ(ds->Request(21, "", 0), 0);
        std::vector<std::vector<std::string>> rows;
        // No local version is stored in this host, so version 9 differs for each group and each
        // becomes a download task.
        for (const std::string& group : groups) rows.push_back({group, "9", "2024-01-02 03:04:05", ""});
        session.Answer(kivtest::IXAnswerText("ZXG:QueryVer", kQueryKeys, rows));
    }
    // Returns the answers collected since the host was built, so a size of 1 proves that the run
    // ended exactly once.
    std::vector<kivtest::TappedAnswer> Ends() { return host.Answers("Local:SelfStockDS"); }

    FWHost host;
    ScriptedHostSession session;
    kiv::mobile::IMBClient* client;
    CSelfStockDS* ds;
    RecordingCloud* cloud;
    kiv::mobile::ILocalCfg* state;
};

TEST(ZxgSyncRun, TasksRunOneAfterTheOtherAndTheRunAnswersOnce) {
    RunHost h;
    h.StartWithGroups({"zxg", "ABC", "DEF"});
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 3);
    for (const char* pszGroup : {"zxg", "ABC", "DEF"}) {
        SCOPED_TRACE(pszGroup);
        ASSERT_EQ(h.session.SentCount(), 1u) << "one request at a time";
        EXPECT_EQ(h.session.Next()["GroupName"], pszGroup);
        EXPECT_TRUE(h.Ends().empty());
        // An answer without rows completes the task and writes no file, which keeps this test to
        // the order of the tasks.
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kDownKeys));
    }
    auto ends = h.Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].jobData, 21);
    EXPECT_EQ(kivtest::ReadLocalAnswer(ends[0]).text, "数据同步完成");
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 0);
    // The invalid mark has no direct reading here; loading a file makes the service reset its
    // cache, and the log line shows it.
    h.ds->LoadFile(h.host.info.user + "zxg.blk");
    EXPECT_TRUE(h.host.Logged("重置所有缓存数据")) << "the cache was marked invalid";
    EXPECT_EQ(h.ds->Request(22, "", 0), 0) << "the next run is accepted";
}

TEST(ZxgSyncRun, AFailedJobEndsTheRunAndCountsAFailureForEveryTask) {
    RunHost h;
    h.StartWithGroups({"zxg", "ABC", "DEF"});
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kDownKeys));
    ASSERT_EQ(h.session.Next()["GroupName"], "ABC");
    // The job itself fails with type 7 and brings no answer body, unlike an answer that carries an
    // error code. This kind of failure stops the run with ABC, the second of three tasks.
    h.session.Answer("", 7, "超时");
    EXPECT_EQ(h.session.SentCount(), 0u) << "the third task is never decided";
    EXPECT_FALSE(h.host.Logged("下载(FileName=DEF.blk"));
    auto ends = h.Ends();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].errType, 7);
    EXPECT_EQ(kivtest::ReadLocalAnswer(ends[0]).code, 7);
    EXPECT_EQ(kivtest::ReadLocalAnswer(ends[0]).text, "超时");
    // The count goes up for zxg, which had already completed, and for DEF, which was never sent,
    // as well as for ABC. The run fails as a whole, and each list is reported to the cloud as
    // changed and not in step.
    for (const char* pszKey : {"zxg_1", "ABC_3", "DEF_3"})
        EXPECT_EQ(kivtest::StatusInt(h.state, pszKey, "SyncFailTimes"), 1) << pszKey;
    EXPECT_EQ(std::vector<std::string>(h.cloud->calls.end() - 3, h.cloud->calls.end()),
              (std::vector<std::string>{"SetPriInfo|zxg_1|1|0|zxg.blk", "SetPriInfo|ABC_3|1|0|ABC.blk",
                                        "SetPriInfo|DEF_3|1|0|DEF.blk"}));
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 0);
    EXPECT_EQ(h.ds->Request(22, "", 0), 0);
}

TEST(ZxgSyncRun, ATaskThatCompletesWithACodeFailsTheRun) {
    RunHost h;
    h.StartWithGroups({"zxg", "ABC", "DEF"});
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kDownKeys));
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kDownKeys, {}, 3, "分组不存在"));
    ASSERT_EQ(h.session.Next()["GroupName"], "DEF") << "the run goes on";
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kDownKeys));
    auto ends = h.Ends();
    ASSERT_EQ(ends.size(), 1u);
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(ends[0]);
    // ABC's code 3 survives the later success of DEF, so the run's result is not simply that of
    // its last task.
    EXPECT_EQ(answer.code, 3);
    // A message from inside an answer is expected in GBK, while the text of a failed job in the
    // test above comes back unchanged.
    EXPECT_EQ(answer.text, market::Gbk("分组不存在"));
    EXPECT_EQ(ends[0].errType, 3) << "the error fields are set";
}

TEST(ZxgSyncRun, ARunThatCannotSendEndsAtOnceAndTheNextIsAccepted) {
    struct Row {
        const char* note;
        // A plain function pointer is enough because the lambdas below capture nothing; the host
        // to break is passed in.
        void (*fault)(RunHost&);
        bool answered;
    } rows[] = {
        // Without a job the answer cannot be made either.
        {"no job", [](RunHost& h) { h.session.Session()->failCreateJob = true; }, false},
        {"refused by the session", [](RunHost& h) { h.session.Session()->refuse = 20; }, true},
        {"no client for the session", [](RunHost& h) { h.host.core->DestroyClient("TPSerSession"); }, true},
        {"no session", [](RunHost& h) { h.ds->SetOpt("SetCurClient", nullptr); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        RunHost h;
        row.fault(h);
        // Request reports 0 even though nothing could be sent. The failure shows in the pending
        // count and, where an answer can be made, in its code.
        EXPECT_EQ(h.ds->Request(5, "", 0), 0);
        EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 0) << "the run ended";
        auto ends = h.Ends();
        if (row.answered) {
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].jobData, 5);
            // The session refuses with 20, but the caller gets -1 and a general text, the same as
            // with the client destroyed.
            EXPECT_EQ(kivtest::ReadLocalAnswer(ends[0]).code, -1);
            EXPECT_EQ(kivtest::ReadLocalAnswer(ends[0]).text, "自选股服务异常,请退出重试");
        }
        EXPECT_EQ(h.ds->Request(6, "", 0), 0) << "the next run is accepted";
    }
}

TEST(ZxgSyncRun, AnUploadThatCannotBeSentEndsTheRun) {
    RunHost h;
    h.host.WriteUserFile("zxg.blk", "1600000\r\n");
    // Without the query and with a forced upload, the first request to be refused is the upload
    // itself and not the version query.
    h.ds->SetOpt("QueryVer", 0);
    h.ds->SetOpt("FroceUp", 1);
    h.session.Session()->refuse = 20;
    EXPECT_EQ(h.ds->Request(5, "", 0), 0);
    ASSERT_EQ(h.Ends().size(), 1u);
    EXPECT_EQ(kivtest::ReadLocalAnswer(h.Ends()[0]).code, -1);
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 0);
}

TEST(ZxgSyncRun, TheGroupListAndPrivateFilesAskThePersonalisedVersions) {
    RunHost h;
    h.ds->SetOpt("IfSyncPri", 1);
    h.ds->SetOpt("AppendParam", "p=1");
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    // Counted before any answer: the default list and the two formula files are tasks from the
    // start. The group list joins when its version arrives, which makes four.
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 3) << "zxg, PriGS.dat, PriCS.dat";
    h.session.Answer(kivtest::IXAnswerText("ZXG:QueryVer", kQueryKeys, {{"zxg", "9", "2024-01-02 03:04:05", ""}}));
    kivtest::SentRequest query = h.session.Next();
    ASSERT_EQ(query.name, "ZXG:QueryPersonalizedVer");
    // The personalised query carries no group name; its answer lists the files by name instead.
    EXPECT_EQ(query.keys, (std::vector<std::string>{"KIVID", "AppendParam", "Version"}));
    h.session.Answer(kivtest::IXAnswerText("ZXG:QueryPersonalizedVer", kQueryKeys,
                                           {{"blocknew.cfg", "4", "2024-01-02 03:04:05", ""},
                                            {"PriGS.dat", "4", "2024-01-02 03:04:05", ""},
                                            {"Other.dat", "4", "2024-01-02 03:04:05", ""}}));
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 4) << "the group list joined; an unknown file did not";
    EXPECT_EQ(kivtest::StatusText(h.state, "PriGS.dat_3", "CurServerVer"), "4");
    EXPECT_EQ(h.session.Next().name, "ZXG:DownSelfStock");
}

}  // namespace

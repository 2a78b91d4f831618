// The cloud task queue: tasks in order, answers routed by task id, batches
// and their answers, and the auto-sync timer's scan and retries.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/test_util.h"
#include "sync_fixture.h"

namespace {

using kivtest::CloudSessionHost;
using kivtest::SentRequest;

// Milliseconds on the fake clock. The timer tests build a FakeClock from this value before the
// host, then move it 3 s ahead of each OnTimer call.
constexpr std::int64_t kNowMs = 1'700'000'000'000;
// Column order of the rows in a store answer: {"D", "", "1"} leaves Verson empty and gives Version
// 1. The spelling "Verson" is part of the answer format, so it must stay.
const std::vector<std::string> kStoreAnswerKeys = {"DataID", "Verson", "Version"};

// DeleteTask("D1") gives {"DataType":3,"Title":"TD1","DataID":"D1"}. The text does not say that it
// is a delete; the 3 passed along with "AddSyncTask" does. The id is pasted in without escaping,
// so it must not contain quotes.
std::string DeleteTask(const char* pszDataID) {
    return std::string(R"({"DataType":3,"Title":"T)") + pszDataID + R"(","DataID":")" + pszDataID + "\"}";
}

// Adding the first task sends its request at once, and the other two wait. Each answer takes its
// request off the fake session and lets the next task start, so exactly one request is pending at
// the top of every round.
TEST(CloudQueue, TasksStartInTheOrderTheyWereAddedOneAtATime) {
    CloudSessionHost h;
    for (const char* pszID : {"D1", "D2", "D3"})
        EXPECT_EQ(h.cloud->SetOpt("AddSyncTask", DeleteTask(pszID).c_str(), 3), 0);
    std::int64_t nLastID = 0;
    for (const char* pszID : {"D1", "D2", "D3"}) {
        SCOPED_TRACE(pszID);
        ASSERT_EQ(h.session.SentCount(), 1u);
        SentRequest sent = h.session.Next();
        EXPECT_EQ(sent["DataID"], pszID);
        // The task id travels as the job data and is what leads an answer back to its task, so it
        // must be above zero and must not repeat within the queue.
        EXPECT_GT(sent.jobData, nLastID) << "ids rise";
        nLastID = sent.jobData;
        h.session.Answer(kivtest::IXAnswerText("SHARE:deleteclouddata", {"DataID"}, {{pszID}}));
    }
    EXPECT_EQ(h.Answers().size(), 3u);
    int nDone = 0;
    h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
    EXPECT_EQ(nDone, 1);
}

// OnTaskAnswer is called directly with an id that no task has, bypassing the fake session. The
// download's own request therefore stays unanswered and still counts, which is why the delete
// shows up as the second request, at index 1.
TEST(CloudQueue, AnAnswerForATaskNoLongerQueuedEndsTheBatchAndStartsTheNext) {
    CloudSessionHost h;
    h.cloud->SetOpt("DownAllData", 0, 1, "2,");
    h.cloud->SetOpt("AddSyncTask", DeleteTask("D2").c_str(), 3);
    ASSERT_EQ(h.session.SentCount(), 1u);
    // Starts at the opposite of the expected value, so the 0 checked below must have been written
    // by GetOpt.
    int nDone = 1;
    h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
    EXPECT_EQ(nDone, 0);
    h.cloud->OnTaskAnswer(987654, "CTAJob_InetTQL", "SHARE:clouddata", "", 0, 0, "");
    EXPECT_TRUE(h.host.Logged("功能未找到(dwData=987654,FuncName=SHARE:clouddata,ClsName=CTAJob_InetTQL)"));
    h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
    EXPECT_EQ(nDone, 1);
    ASSERT_EQ(h.session.SentCount(), 2u) << "the queued delete started";
    EXPECT_EQ(h.session.Session()->sent[1]->name, "SHARE:deleteclouddata");
}

// The middle task is added with type 7, which cannot be started. Answering D1 must get past it and
// send D3 within the same step, since no further answer or timer tick comes to push the queue on.
TEST(CloudQueue, ATaskThatFailsToStartIsDroppedAndTheQueueGoesOn) {
    CloudSessionHost h;
    h.cloud->SetOpt("AddSyncTask", DeleteTask("D1").c_str(), 3);
    h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"X","DataID":"D9"})", 7);
    h.cloud->SetOpt("AddSyncTask", DeleteTask("D3").c_str(), 3);
    h.session.Answer(kivtest::IXAnswerText("SHARE:deleteclouddata", {"DataID"}, {{"D1"}}));
    EXPECT_TRUE(h.host.Logged("开始执行任务执行失败(X)"));
    EXPECT_EQ(h.session.Next()["DataID"], "D3");
}

// The status key is built from the indicator's code, its set number and the data type: "MA", 2 and
// 0 give MA_2_0. A failed start must leave Change at 1 and Sync at 0, because that pair is what
// the timer scan looks for; clearing Change here would lose the upload.
TEST(CloudQueue, AnUploadWhoseFileStoreJobCannotBeCreatedIsDroppedAndStaysChanged) {
    CloudSessionHost h;
    h.session.Session()->failCreateJob = true;
    const char* pszIndicator = R"({"DataType":0,"Content":{"acCode":"MA","nSet":2},"Files":["/a/b.txt"]})";
    h.cloud->SetOpt("AddSyncTask", pszIndicator, 0);
    EXPECT_TRUE(h.host.Logged("开始执行任务执行失败(MA_2)"));
    EXPECT_EQ(kivtest::StatusInt(h.state, "MA_2_0", "Change"), 1) << "left for the timer";
    EXPECT_EQ(kivtest::StatusInt(h.state, "MA_2_0", "Sync"), 0);
    h.session.Session()->failCreateJob = false;
    h.cloud->SetOpt("AddSyncTask", DeleteTask("D3").c_str(), 3);
    EXPECT_EQ(h.session.Next()["DataID"], "D3") << "the queue goes on";
}

// The same job error is played with auto-sync off and on. The answer to the host is equal in both
// rounds; only the status record differs. With auto-sync the item stays changed and its failure
// count rises, without it Change is cleared and the count is left alone.
TEST(CloudQueue, AJobErrorIsAnsweredAndAnUploadUnderAutoSyncCountsAFailure) {
    for (bool bAutoSync : {false, true}) {
        SCOPED_TRACE(bAutoSync);
        CloudSessionHost h;
        h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
        h.host.WriteUserFile("ABC.blk", "1600000\r\n");
        if (bAutoSync) h.cloud->SetOpt("AutoSyncPriData", 1);
        // Seeded with 1, so that a 2 afterwards proves an increment and not a fixed value being
        // written.
        h.state->SetInt("PriChange/Status/ABC_3", "SyncFailTimes", 1, -1, false);
        h.cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","FileName":"ABC.blk"})", 0);
        h.session.Answer("", 7, "请求超时");
        auto answers = h.Answers();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(kivtest::ReadLocalAnswer(answers[0]).code, 7);
        EXPECT_EQ(kivtest::ReadLocalAnswer(answers[0]).text, "请求超时");
        // The job's error 7 is reported inside the body of the local answer, so the record's own
        // error type has to stay 0.
        EXPECT_EQ(answers[0].errType, 0) << "no error fields";
        EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "SyncFailTimes"), bAutoSync ? 2 : 1) << "the count grows";
        EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Change"), bAutoSync ? 1 : 0);
        int nDone = 0;
        h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
        EXPECT_EQ(nDone, 1);
    }
}

// The batch uploads the group list first and then one task per listed block, so with two blocks
// the indexes are 0 for blocknew.cfg, 1 for AAA and 2 for BBB. Whatever goes wrong on the way, the
// host gets a single "Local:UpAllData" answer, with code 0 or -1.
TEST(CloudQueue, TheUploadEverythingBatchAnswersOnceWithItsFirstFailure) {
    const std::string twoBlocks = MakeBlockRecord("一", "AAA") + MakeBlockRecord("二", "BBB");
    struct Row {
        const char* note;
        std::string groupList;
        int failAt;    // the task that fails (-1: none)
        int nErrType;  // 0: the store is refused (return 5); else the job fails with that error type
        int code;
        // Text that comes out of a cloud answer is expected in GBK, hence market::Gbk("满"). The
        // service's own messages and job error texts are compared just as they are written here.
        std::string contentType;
    } rows[] = {
        {"all stored", twoBlocks, -1, 0, 0, "板块同步完成"},
        {"a store refused", twoBlocks, 0, 0, -1, market::Gbk("满")},
        {"a task refused at set-up", MakeBlockRecord("一", "AAA") + MakeBlockRecord("二", "EMP"), -1, 0, -1,
         "设置参数失败"},
        {"the first upload timed out", twoBlocks, 0, 7, -1, "timed out"},
        {"the last upload timed out", twoBlocks, 2, 7, -1, "timed out"},
        {"the only upload timed out", std::string(119, 'x'), 0, 7, -1, "timed out"},
        {"the only upload stored", std::string(119, 'x'), -1, 0, 0, "板块同步完成"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        CloudSessionHost h;
        h.host.WriteUserFile("blocknew.cfg", row.groupList);
        h.host.WriteUserFile("AAA.blk", "1600000\r\n");
        h.host.WriteUserFile("BBB.blk", "0000001\r\n");
        // An empty block file makes its task fail at set-up, before a request exists. The loop
        // below never sees that task, yet the batch answer must still report it.
        h.host.WriteUserFile("EMP.blk", "");
        // The 33 is the caller's job data and has to come back unchanged in the batch's answer.
        h.cloud->SetOpt("UpAllDataEx", 0, 1, std::uint64_t{33});
        // The loop ends when an answer leaves no request pending, so it needs no task count: a
        // two-block list and the 119-byte list without blocks run through the same code.
        for (int nTask = 0; h.session.SentCount() > 0; ++nTask) {
            EXPECT_TRUE(h.Answers("Local:UpAllData").empty()) << "not before the last task";
            if (nTask == row.failAt && row.nErrType != 0) {
                h.session.Answer("", row.nErrType, "timed out");
                continue;
            }
            // The fake refuses with 5 only when the failing row has error type 0; rows with a job
            // error have already taken the branch above for that task.
            const int nReturn = nTask == row.failAt ? 5 : 0;
            h.session.Answer(
                kivtest::IXAnswerText("SHARE:clouddata", kStoreAnswerKeys, {{"D", "", "1"}}, nReturn, "满"));
        }
        auto answers = h.Answers("Local:UpAllData");
        ASSERT_EQ(answers.size(), 1u) << "answered once, always";
        EXPECT_EQ(answers[0].jobData, 33);
        EXPECT_EQ(answers[0].errType, 0) << "no error fields";
        kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(answers[0]);
        EXPECT_EQ(answer.code, row.code);
        EXPECT_EQ(answer.contentType, row.contentType);
        EXPECT_EQ(answer.content, "{}");
    }
}

// The timer's scan of the status records on the server clock.
struct ScanRow {
    const char* note;
    // Title and data type joined by an underscore, as in cfg_4. Key and entry are pasted as text
    // into the state's JSON, so the entry must be a complete object.
    std::string key;
    std::string entry;
    const char* sent;  // the function of the task queued, or ""
    // The expected "LocalChange" after the tick. It can be true while nothing is sent: an item
    // that failed three times is no longer retried but still counts as changed.
    bool localChangeAfter;
};

// An item's age is taken from the server clock at kServerNow; moving the fake clock by 3 s only
// makes the timer due. An age of 2 s is thus still too young after the tick, and 3 s is the first
// age that uploads.
TEST(CloudQueue, TheTimerUploadsChangesOlderThanTwoSecondsAndRetriesDeletes) {
    const std::string now = std::to_string(CloudSessionHost::kServerNow);
    const std::string ago2 = std::to_string(CloudSessionHost::kServerNow - 2);
    const std::string ago3 = std::to_string(CloudSessionHost::kServerNow - 3);
    // When a record is both changed and flagged for deletion, the delete is what gets sent. Change
    // alone is not enough for an upload either: a block must still be in the group list, and notes
    // (type 6) are left out.
    const ScanRow rows[] = {
        {"changed 2 s ago", "cfg_4", R"({"Change":1,"Sync":0,"file":"cfg.ini","LastChangeTime":")" + ago2 + "\"}", "",
         true},
        {"changed 3 s ago", "cfg_4", R"({"Change":1,"Sync":0,"file":"cfg.ini","LastChangeTime":")" + ago3 + "\"}",
         "SHARE:clouddata", true},
        {"a block of the list", "ABC_3", R"({"Change":1,"Sync":0,"file":"ABC.blk","LastChangeTime":")" + ago3 + "\"}",
         "SHARE:clouddata", true},
        {"a block no longer listed", "OLD_3",
         R"({"Change":1,"Sync":0,"file":"OLD.blk","LastChangeTime":")" + ago3 + "\"}", "", true},
        {"failed three times", "cfg_4",
         R"({"Change":1,"Sync":0,"SyncFailTimes":3,"file":"cfg.ini","LastChangeTime":")" + ago3 + "\"}", "", true},
        {"notes", "n_6", R"({"Change":1,"Sync":0,"file":"n","LastChangeTime":")" + ago3 + "\"}", "", true},
        {"a queued delete", "ABC_3", R"({"Change":0,"Sync":1,"DelFlag":1,"DataID":"D1"})", "SHARE:deleteclouddata",
         false},
        {"a queued delete of a changed item", "ABC_3",
         R"({"Change":1,"Sync":0,"DelFlag":1,"DataID":"D1","LastChangeTime":")" + ago3 + "\"}", "SHARE:deleteclouddata",
         true},
        {"an indicator whose copy is empty", "MA_2_0",
         R"({"Change":1,"Sync":0,"file":"ZBSJXXXXXXMA_2.blk","LastChangeTime":")" + ago3 + "\"}", "", true},
        {"in step", "cfg_4", R"({"Change":0,"Sync":1,"LastChangeTime":")" + now + "\"}", "", false},
    };
    for (const ScanRow& row : rows) {
        SCOPED_TRACE(row.note);
        kivtest::FakeClock clock(kNowMs);
        CloudSessionHost h;
        h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
        h.host.WriteUserFile("ABC.blk", "1600000\r\n");
        h.host.WriteUserFile("OLD.blk", "1600000\r\n");
        h.host.WriteUserFile("cfg.ini", "x=1\r\n");
        // The indicator's copy lies in the temporary folder, unlike the block and cfg files in the
        // user folder. It exists but is empty, which makes the scan clear its Change flag instead
        // of queueing an upload.
        kivtest::writeFile(h.host.info.tmp + "ZBSJXXXXXXMA_2.blk", "");
        h.state->SetCfgText((R"({"PriChange":{"Change":1,"Status":{")" + row.key + "\":" + row.entry + "}}}").c_str());
        h.cloud->SetOpt("AutoSyncPriData", 1);
        clock.advanceSeconds(3);
        h.host.core->OnTimer();
        // With nothing pending, Next gives a request with an empty name, which matches the rows
        // that expect "".
        EXPECT_EQ(h.session.Next().name, row.sent);
        int nLocalChange = -1;
        h.cloud->GetOpt("LocalChange", &nLocalChange);
        EXPECT_EQ(nLocalChange, row.localChangeAfter ? 1 : 0);
        if (std::string(row.note) == "an indicator whose copy is empty") {
            EXPECT_EQ(kivtest::StatusInt(h.state, "MA_2_0", "Change"), 0) << "taken out of the scan";
        }
    }
}

TEST(CloudQueue, TheTimerRunsTheWatchListForItsChangedList) {
    kivtest::FakeClock clock(kNowMs);
    CloudSessionHost h;
    const std::string ago = std::to_string(CloudSessionHost::kServerNow - 5);
    h.state->SetCfgText(
        (R"({"PriChange":{"Status":{"zxg_1":{"Change":1,"Sync":0,"LastChangeTime":")" + ago + "\"}}}}").c_str());
    h.cloud->SetOpt("AutoSyncPriData", 1);
    // Drops the calls made while the host was set up and auto-sync switched on, so that only those
    // of the tick are compared.
    h.SelfStock()->calls.clear();
    clock.advanceSeconds(3);
    h.host.core->OnTimer();
    // The comparison covers the order too: the six options have to be in place before Run starts
    // the watch list. "FroceUp" is the option's real spelling.
    EXPECT_EQ(h.SelfStock()->calls,
              (std::vector<std::string>{"SetCurClient client", "AutoSyncPriData 1", "GroupName zxg 1", "FroceUp 1",
                                        "MergeDown 0", "UserID 10001", "Run 0"}));
}

// The change is 5 s old from the start, so its age never holds it back. The first tick is stopped
// by the missing login, the second by the running batch, and only the third may upload.
TEST(CloudQueue, TheTimerWaitsForALoggedInLinkAndAnIdleQueue) {
    kivtest::FakeClock clock(kNowMs);
    CloudSessionHost h;
    const std::string ago = std::to_string(CloudSessionHost::kServerNow - 5);
    h.host.WriteUserFile("cfg.ini", "x=1\r\n");
    h.state->SetCfgText(
        (R"({"PriChange":{"Status":{"cfg_4":{"Change":1,"Sync":0,"file":"cfg.ini","LastChangeTime":")" + ago + "\"}}}}")
            .c_str());
    h.cloud->SetOpt("AutoSyncPriData", 1);
    h.session.Session()->login = FALSE;
    clock.advanceSeconds(3);
    h.host.core->OnTimer();
    EXPECT_EQ(h.session.SentCount(), 0u) << "not logged in";
    h.session.Session()->login = TRUE;
    h.cloud->SetOpt("DownAllData", 0, 1, "2,");
    clock.advanceSeconds(3);
    h.host.core->OnTimer();
    // The one pending request is the download's own; an upload queued by the tick would start only
    // after it.
    ASSERT_EQ(h.session.SentCount(), 1u) << "a batch runs";
    h.session.Answer(kivtest::IXAnswerText("SHARE:queryclouddetail", kivtest::DetailKeys()));
    clock.advanceSeconds(3);
    h.host.core->OnTimer();
    EXPECT_EQ(h.session.Next()["Title"], "cfg");
}

TEST(CloudQueue, TheInitialDownloadIsRetriedThreeTimesThenGivenUp) {
    kivtest::FakeClock clock(kNowMs);
    CloudSessionHost h;
    h.cloud->SetOpt("AutoSyncPriData", 1);
    h.cloud->SetOpt("DownAllData", 1, 0, nullptr);
    int nDownloads = 0;
    // Eight ticks leave room for more than three retries, so a total of 4 downloads shows that the
    // limit holds and not that the test ran out of time.
    for (int nTick = 0; nTick < 8; ++nTick) {
        while (h.session.SentCount() > 0) {
            // Next only looks at the pending request; Answer is what removes it and lets the loop
            // end.
            if (h.session.Next().name == "SHARE:queryclouddetail") ++nDownloads;
            h.session.Answer(kivtest::IXAnswerText("SHARE:queryclouddetail", kivtest::DetailKeys(), {}, 9, "忙"));
        }
        clock.advanceSeconds(3);
        h.host.core->OnTimer();
    }
    EXPECT_EQ(nDownloads, 4) << "the first and three retries";
    int nComplete = 0;
    h.cloud->GetOpt("LoginSyncCmp", &nComplete);
    // Giving up also sets the flag, so a 1 means that the initial synchronisation is over, not
    // that it succeeded.
    EXPECT_EQ(nComplete, 1) << "given up";
    EXPECT_TRUE(h.host.Logged("如果重试3次还未完成,则放弃初次同步(Times = 3)"));
}

TEST(CloudQueue, ASuccessfulInitialDownloadCompletesTheInitialSynchronisation) {
    CloudSessionHost h;
    h.cloud->SetOpt("AutoSyncPriData", 1);
    h.cloud->SetOpt("DownAllData", 1, 0, nullptr);
    int nComplete = 1;
    h.cloud->GetOpt("LoginSyncCmp", &nComplete);
    EXPECT_EQ(nComplete, 0);
    // An answer with no rows and no error code is a success: a user with nothing in the cloud
    // still completes the initial synchronisation.
    h.session.Answer(kivtest::IXAnswerText("SHARE:queryclouddetail", kivtest::DetailKeys()));
    h.cloud->GetOpt("LoginSyncCmp", &nComplete);
    EXPECT_EQ(nComplete, 1);
    EXPECT_EQ(h.LastAnswer("Local:CloudDownAll").contentType, "同步完成");
    // The default of -1 would show a missing entry, so the 1 must have been stored. "FistRun" is
    // the key's spelling in the state file.
    EXPECT_EQ(h.state->GetInt("Public", "FistRun", -1, false), 1);
}

}  // namespace

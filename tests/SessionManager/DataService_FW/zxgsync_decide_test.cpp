// The watch-list synchronisation's decision: download, upload or nothing,
// from the versions and change times of the state file and the settings.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/test_util.h"
#include "sync_fixture.h"
#include "vezeveza/datetime.h"

namespace {

using kivtest::FWHost;
using kivtest::RecordingCloud;
using kivtest::ScriptedHostSession;

// Drives synchronisation runs against a scripted session and checks which request leaves first, or
// which text ends the run. Each test builds a fresh host, writes the list file and the stored
// versions, flags and times, sets the options and then calls Request. Options and state have to be
// in place by then, since the decision is taken from them. Where a server reply matters, the test
// answers the waiting request and looks at the next one. The constant pins the clock for the tests
// that compare change times.
constexpr std::int64_t kZxgsyncDecideNowMs = 1'700'000'000'000;

// The watch-list service bound to the client "10001" of "TPSerSession", the
// cloud service a recording stand-in.
struct WatchListHost {
    explicit WatchListHost(const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : host({RecordingCloud::Record()}, syscfg), session(host) {
        client = host.Client();
        ds = host.SelfStock();
        // The run sends through the current client, so this comes before any Request.
        ds->SetOpt("SetCurClient", client);
        cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
        state = kivtest::StateOf(host);
    }
    // Reads the newest completion answer. The placeholder for a run that has not ended differs
    // from every expected text, so a missing end shows up as a plain mismatch and not as a read
    // from an empty vector.
    std::string EndText() {
        auto answers = host.Answers("Local:SelfStockDS");
        return answers.empty() ? "<no end>" : kivtest::ReadLocalAnswer(answers.back()).text;
    }

    // Declaration order matters: session is constructed from host, so host has to stand above it,
    // and it is destroyed after session.
    FWHost host;
    ScriptedHostSession session;
    kiv::mobile::IMBClient* client;
    CSelfStockDS* ds;
    RecordingCloud* cloud;
    kiv::mobile::ILocalCfg* state;
};

// Formats seconds as the date text in which the state keeps the server's change time; the local
// change time is stored as a decimal number of seconds instead. The buffer starts zeroed, so the
// result is an empty text if nothing is written to it.
std::string TimeText(std::int64_t tSeconds) {
    char sz[32] = {};
    clibTimeToDateTimeStr(static_cast<time_t>(tSeconds), sz, sizeof sz);
    return sz;
}

// One decision case. The time rule applies with autoSync on, mergeDown 0 and no forced upload; the
// other combinations in the table fall under the version rule. An expect value other than "down"
// or "up" means that the run ends without sending anything.
struct DecideRow {
    const char* note;
    bool autoSync;
    int mergeDown;
    bool forceUp;
    bool localChange;  // the caller's local-change flag ("GroupName")
    const char* localVer;
    const char* serverVer;
    int change, sync;
    // Positive when the server's change is the later one. With 60 the local change lies 100
    // seconds before now and the server's 40 seconds before now; with -60 the server's lies 160
    // seconds back.
    int changeAgo;  // the server's change time minus the local change time, seconds
    bool emptyFile;
    const char* user;
    const char* expect;  // "down", "up", or the task's completion text
};

TEST(ZxgSyncDecide, TheVersionRuleTheTimeRuleAndTheUserDecide) {
    // Under the version rule, differing versions download, even when forced. With equal versions
    // and MergeDown 0, an upload needs either the force or both the stored Change and the caller's
    // flag: the row with Change 1 but no flag still downloads. Under the time rule, equal versions
    // with a recorded change upload whichever side is later, while a differing version downloads
    // first.
    const DecideRow rows[] = {
        {"versions equal, MergeDown 1", false, 1, false, false, "5", "5", 0, 0, 0, false, "10001", "down"},
        {"versions equal, MergeDown 0, changed here", false, 0, false, true, "5", "5", 1, 0, 0, false, "10001", "up"},
        {"versions equal, MergeDown 0, forced", false, 0, true, false, "5", "5", 0, 0, 0, false, "10001", "up"},
        {"versions equal, MergeDown 0, unchanged", false, 0, false, false, "5", "5", 0, 1, 0, false, "10001", "down"},
        {"changed, but the caller says not", false, 0, false, false, "5", "5", 1, 0, 0, false, "10001", "down"},
        // A forced upload over a version the local list never agreed with
        // fetches the server's list first, to lay the local one over it.
        {"versions differ, forced", false, 0, true, false, "5", "6", 0, 0, 0, false, "10001", "down"},
        {"no local version, forced", false, 0, true, false, "", "6", 0, 0, 0, false, "10001", "down"},
        {"versions differ", false, 0, false, true, "5", "6", 1, 0, 0, false, "10001", "down"},
        {"no versions stored: not forced without the query", false, 0, false, false, "", "", 0, 0, 0, false, "10001",
         "down"},
        {"auto-sync, MergeDown 1 keeps the version rule", true, 1, false, false, "5", "5", 0, 1, 0, false, "10001",
         "down"},
        {"auto-sync, forced keeps the version rule", true, 0, true, false, "5", "5", 0, 1, 0, false, "10001", "up"},
        {"auto-sync, forced over a newer version", true, 0, true, false, "5", "6", 0, 1, 0, false, "10001", "down"},
        {"time: the server changed later, versions differ", true, 0, false, false, "5", "6", 1, 0, 60, false, "10001",
         "down"},
        {"time: changed here later, versions equal", true, 0, false, false, "5", "5", 1, 0, -60, false, "10001", "up"},
        {"time: changed here later over a newer version", true, 0, false, false, "5", "6", 1, 0, -60, false, "10001",
         "down"},
        {"time: the server later but versions equal", true, 0, false, false, "5", "5", 1, 0, 60, false, "10001", "up"},
        {"time: changed here but the file is empty", true, 0, false, false, "5", "6", 1, 0, -60, true, "10001", "down"},
        {"time: in step", true, 0, false, false, "5", "5", 0, 1, -60, false, "10001", "自选股版本相同,不需要更新"},
        {"time: in step, versions differ", true, 0, false, false, "5", "6", 0, 1, -60, false, "10001", "down"},
        {"time: not changed, not synchronised", true, 0, false, false, "5", "5", 0, 0, -60, false, "10001", "down"},
        {"guest", false, 1, false, false, "5", "6", 0, 0, 0, false, "guest", "账户异常"},
        {"an id beginning with E", true, 0, false, false, "5", "5", 0, 1, 0, false, "E20001", "账户异常"},
        {"an id beginning with NA:", false, 0, true, false, "5", "6", 0, 0, 0, false, "NA:1", "账户异常"},
        {"an assistant id", false, 0, true, false, "5", "6", 0, 0, 0, false, "xKivAssistantDefaultCloudUser",
         "账户异常"},
    };
    for (const DecideRow& row : rows) {
        SCOPED_TRACE(row.note);
        // The clock is pinned before the host is built and released after it is gone, so nothing
        // in the host runs on real time and the stored times keep their distance from now.
        kivtest::FakeClock clock(kZxgsyncDecideNowMs);
        WatchListHost h;
        const std::int64_t tNow = kZxgsyncDecideNowMs / 1000;
        h.host.WriteUserFile("zxg.blk", row.emptyFile ? "" : "1600000\r\n");
        // The default list's state key ends in _1; other groups, such as ABC, use _3.
        const char* pszSection = "PriChange/Status/zxg_1";
        // Despite its name, "serverver" holds the version the local list last agreed with.
        // "CurServerVer" is the version the server reported last. Swapping the two would still
        // pass the rows with equal versions, so take care when editing here.
        h.state->SetString(pszSection, "serverver", row.localVer, -1, false);
        h.state->SetString(pszSection, "CurServerVer", row.serverVer, -1, false);
        h.state->SetInt(pszSection, "Change", row.change, -1, false);
        h.state->SetInt(pszSection, "Sync", row.sync, -1, false);
        h.state->SetString(pszSection, "LastChangeTime", std::to_string(tNow - 100).c_str(), -1, false);
        h.state->SetString(pszSection, "CurSvcUpdateTime", TimeText(tNow - 100 + row.changeAgo).c_str(), -1, false);
        // Skips the version query, so the decision rests on the state written above. With the
        // query left on, the first request sent would be ZXG:QueryVer and the checks on the first
        // request below would not fit.
        h.ds->SetOpt("QueryVer", 0);
        h.ds->SetOpt("AutoSyncPriData", row.autoSync ? 1 : 0);
        h.ds->SetOpt("MergeDown", row.mergeDown);
        if (row.forceUp) h.ds->SetOpt("FroceUp", 1);
        h.ds->SetOpt("GroupName", "zxg", row.localChange ? 1 : 0);
        // Set after the client was bound, so the row's id takes the place of the client's own. The
        // refused ids are a guest, two prefixes and one full name.
        h.ds->SetOpt("UserID", row.user);
        // Request returns 0 for the refused users as well; the refusal arrives in the completion
        // answer.
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);

        const std::string expect = row.expect;
        if (expect == "down" || expect == "up") {
            // The count is asserted first, so that Next has a request to return and a second,
            // unexpected send fails the row.
            ASSERT_EQ(h.session.SentCount(), 1u);
            EXPECT_EQ(h.session.Next().name, expect == "down" ? "ZXG:DownSelfStock" : "ZXG:UpSelfStock");
            EXPECT_TRUE(h.host.Answers("Local:SelfStockDS").empty());
        } else {
            EXPECT_EQ(h.session.SentCount(), 0u) << "nothing is sent";
            EXPECT_EQ(h.EndText(), expect);
            // The last two numbers are not a copy of the stored flags: the guest row stores Change
            // 0 and Sync 0, and the report still ends in 0|1.
            EXPECT_EQ(h.cloud->calls, std::vector<std::string>{"SetPriInfo|zxg_1|0|1|zxg.blk"});
        }
    }
}

// Column names of a download answer. The values in a row are matched to them by position, so a row
// built on this list needs six values in this order.
const std::vector<std::string> kDecideDownKeys = {"Version", "SelfStock", "DeviceName", "GroupName", "Remark", "IFZip"};

// The time rule's download lands on the local list: changed here and not
// yet uploaded (a change recorded, or a line removed), the additions stay on
// top of the server's list and the union goes up; unchanged, the server's
// list replaces it.
TEST(ZxgSyncDecide, TheTimeRulesDownloadMergesOntoAChangedListOnly) {
    // The local file holds 0000001 and the server sends 1600000 in each row, so the written text
    // tells a merge (both lines, the local one first) from a replacement (the server's line
    // alone).
    const struct {
        const char* note;
        int change, sync;
        const char* removed;
        const char* written;
    } rows[] = {
        {"an addition not yet uploaded", 1, 0, "", "0000001\r\n1600000\r\n"},
        {"a line removed", 0, 1, "0000009\r\n", "0000001\r\n1600000\r\n"},
        {"in step", 0, 1, "", "1600000\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        kivtest::FakeClock clock(kZxgsyncDecideNowMs);
        WatchListHost h;
        const std::int64_t tNow = kZxgsyncDecideNowMs / 1000;
        h.host.WriteUserFile("zxg.blk", "0000001\r\n");
        const char* pszSection = "PriChange/Status/zxg_1";
        h.state->SetString(pszSection, "serverver", "5", -1, false);
        h.state->SetString(pszSection, "CurServerVer", "6", -1, false);
        h.state->SetInt(pszSection, "Change", row.change, -1, false);
        h.state->SetInt(pszSection, "Sync", row.sync, -1, false);
        h.state->SetString(pszSection, "Removed", row.removed, -1, false);
        h.state->SetString(pszSection, "LastChangeTime", std::to_string(tNow - 100).c_str(), -1, false);
        // Ten seconds before now against a local change a hundred seconds before: the server is 90
        // seconds later and the versions 5 and 6 differ, so the run downloads in all three rows.
        h.state->SetString(pszSection, "CurSvcUpdateTime", TimeText(tNow - 10).c_str(), -1, false);
        h.ds->SetOpt("QueryVer", 0);
        h.ds->SetOpt("AutoSyncPriData", 1);
        h.ds->SetOpt("MergeDown", 0);
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        ASSERT_EQ(h.session.Next().name, "ZXG:DownSelfStock");
        h.session.Answer(
            kivtest::IXAnswerText("ZXG:DownSelfStock", kDecideDownKeys, {{"6", "1600000\r\n", "pad", "zxg", "", "0"}}));
        EXPECT_EQ(h.host.UserFile("zxg.blk"), row.written);
        // The expected text doubles as the switch: the server's bare list means a replacement with
        // no upload after it, while the merged list has to go back to the server.
        if (std::string(row.written) == "1600000\r\n") {
            EXPECT_EQ(h.session.SentCount(), 0u) << "nothing to send back";
        } else {
            kivtest::SentRequest up = h.session.Next();
            ASSERT_EQ(up.name, "ZXG:UpSelfStock");
            EXPECT_EQ(up["SelfStock"], row.written);
            // The upload names version 6, which the download has just brought, and not the 5
            // stored before the run. The merged list is thus based on the server's current
            // version.
            EXPECT_EQ(up["Version"], "6");
            h.session.Answer(kivtest::IXAnswerText("ZXG:UpSelfStock", {"Version", "GroupName"}, {{"7", "zxg"}}));
        }
        EXPECT_EQ(h.EndText(), "数据同步完成");
    }
}

// A forced upload (the auto-sync timer's) while the server holds another
// device's newer list: the union goes up, in the server's order with the
// local addition on top; a line removed here stays removed.
TEST(ZxgSyncDecide, AForcedUploadOverANewerServerListSendsTheUnion) {
    // In the first row the server lacks just 0000001, which goes on top of its two lines. In the
    // second, 0000009 is cut from the server's list because it was removed here. In the third the
    // server's list is empty and both local lines stay.
    const struct {
        const char* note;
        const char* server;
        const char* removed;
        const char* sent;
    } rows[] = {
        {"another device's addition", "0000002\r\n1600000\r\n", "", "0000001\r\n0000002\r\n1600000\r\n"},
        {"a line removed here", "0000002\r\n1600000\r\n0000009\r\n", "0000009\r\n",
         "0000001\r\n0000002\r\n1600000\r\n"},
        {"an empty newer list", "", "", "0000001\r\n1600000\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        WatchListHost h;
        h.host.WriteUserFile("zxg.blk", "0000001\r\n1600000\r\n");
        const char* pszSection = "PriChange/Status/zxg_1";
        // CurServerVer is not set here, unlike in the tables above: the query stays on and its
        // answer supplies version 5 against the stored 4.
        h.state->SetString(pszSection, "serverver", "4", -1, false);
        h.state->SetString(pszSection, "Removed", row.removed, -1, false);
        h.ds->SetOpt("AutoSyncPriData", 1);
        h.ds->SetOpt("GroupName", "zxg", 1);
        h.ds->SetOpt("FroceUp", 1);
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        // The reported 5 differs from 4, which turns the forced upload into a download first. The
        // change times play no part, since a force keeps the version rule.
        h.session.Answer(kivtest::IXAnswerText("ZXG:QueryVer", {"GroupName", "Version", "UpdateTime", "Remark"},
                                               {{"zxg", "5", "2024-01-02 03:04:05", ""}}));
        ASSERT_EQ(h.session.Next().name, "ZXG:DownSelfStock") << "never over version 5 unmerged";
        EXPECT_TRUE(h.host.Logged("服务器版本(5)与本地同步版本(4)不同,先下载合并再上传"));
        h.session.Answer(
            kivtest::IXAnswerText("ZXG:DownSelfStock", kDecideDownKeys, {{"5", row.server, "B", "zxg", "", "0"}}));
        kivtest::SentRequest up = h.session.Next();
        ASSERT_EQ(up.name, "ZXG:UpSelfStock");
        EXPECT_EQ(up["SelfStock"], row.sent);
        EXPECT_EQ(up["Version"], "5");
        // The merged list is written to the local file as well as sent, so both sides hold the
        // same lines once the upload is accepted.
        EXPECT_EQ(h.host.UserFile("zxg.blk"), row.sent);
        h.session.Answer(kivtest::IXAnswerText("ZXG:UpSelfStock", {"Version", "GroupName"}, {{"6", "zxg"}}));
        EXPECT_EQ(h.EndText(), "数据同步完成");
        // Read after the upload's answer. The removed lines have done their work when the server
        // has accepted a list without them; kept longer, they would go on filtering later merges.
        EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "Removed"), "") << "settled: the cloud lacks it now";
    }
}

TEST(ZxgSyncDecide, AnEmptyServerVersionFromTheQueryUploads) {
    WatchListHost h;
    h.host.WriteUserFile("zxg.blk", "1600000\r\n");
    h.state->SetString("PriChange/Status/zxg_1", "serverver", "5", -1, false);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    kivtest::SentRequest query = h.session.Next();
    ASSERT_EQ(query.name, "ZXG:QueryVer");
    // The vector comparison checks the order of the request's fields as well as their presence.
    EXPECT_EQ(query.keys, (std::vector<std::string>{"KIVID", "GroupName", "Version"}));
    EXPECT_EQ(query["KIVID"], "10001");
    EXPECT_EQ(query["GroupName"], "zxg");
    EXPECT_EQ(query["Version"], "5");
    // The answer has column names but no row, so the server reports no version for the list. That
    // leads to an upload although a local version 5 is stored.
    h.session.Answer(kivtest::IXAnswerText("ZXG:QueryVer", {"GroupName", "Version", "UpdateTime", "Remark"}));
    EXPECT_EQ(h.session.Next().name, "ZXG:UpSelfStock");
    EXPECT_TRUE(h.host.Logged("版本数据为空,上传本地数据"));
}

TEST(ZxgSyncDecide, AFailedVersionQueryGoesOnWithTheStoredState) {
    WatchListHost h;
    h.host.WriteUserFile("zxg.blk", "1600000\r\n");
    h.state->SetString("PriChange/Status/zxg_1", "serverver", "5", -1, false);
    // With both versions 5 and MergeDown 1 the stored state alone decides for a download, as in
    // the first row of the decision table. The request seen below therefore comes from the state
    // and not from the failed query.
    h.state->SetString("PriChange/Status/zxg_1", "CurServerVer", "5", -1, false);
    h.ds->SetOpt("MergeDown", 1);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    h.session.Answer("", 7, "timeout");
    EXPECT_EQ(h.session.Next().name, "ZXG:DownSelfStock");
    EXPECT_TRUE(h.host.Answers("Local:SelfStockDS").empty()) << "no error answer for the query";
}

TEST(ZxgSyncDecide, TheQueryRecordsTheVersionsAndTheRemarksChangeTime) {
    WatchListHost h;
    h.host.WriteUserFile("zxg.blk", "1600000\r\n");
    // The option has to be set before the run, because the run copies it into the list's stored
    // state, where it is checked below.
    h.ds->SetOpt("Zip", 0);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    // Three rows with three outcomes: the change time in the remark of zxg wins over its
    // UpdateTime, ABC has no remark and falls back to UpdateTime, and the name with a path in it
    // is logged and dropped.
    h.session.Answer(
        kivtest::IXAnswerText("ZXG:QueryVer", {"GroupName", "Version", "UpdateTime", "Remark"},
                              {{"zxg", "9", "2024-01-02 03:04:05", R"({"LastChangeTime":"2024-05-06 07:08:09"})"},
                               {"ABC", "2", "2024-01-02 03:04:05", ""},
                               {"../x", "2", "2024-01-02 03:04:05", ""}}));
    EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "CurServerVer"), "9");
    EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "CurSvcUpdateTime"), "2024-05-06 07:08:09");
    EXPECT_EQ(kivtest::StatusInt(h.state, "zxg_1", "Zip"), 0);
    EXPECT_EQ(kivtest::StatusText(h.state, "ABC_3", "CurSvcUpdateTime"), "2024-01-02 03:04:05");
    EXPECT_EQ(h.ds->GetOpt("IfSyncPending"), 2) << "ABC joined the run; the hostile name did not";
    EXPECT_TRUE(h.host.Logged("非法文件名(../x)"));
}

}  // namespace

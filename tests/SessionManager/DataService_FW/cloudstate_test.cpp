// The cloud state of each item in "datacache.json": after each call the
// whole "PriChange" section is compared. Local time is the fake clock,
// server time the session's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/test_util.h"
#include "fw_host.h"
#include "fw_standins.h"
#include "litejson/json.h"
#include "security/md5.h"

namespace {

using kivtest::Canonical;
using kivtest::FWHost;
using kivtest::PendingSelfStock;

constexpr std::int64_t kLocalMs = 1'700'000'000'000;
// In seconds, while the local time is in milliseconds. The two lie 10,000,000 seconds apart, so a
// stamp taken from the wrong clock shows at once.
constexpr long long kServerNow = 1'690'000'000;

// A group-list record of 120 bytes with the name at offset 0 and the key at 50, filled up with
// zeros. The name must stay under 50 bytes, or the key overwrites its end and no zero separates
// them; the key has 70 bytes at most.
std::string Record(const std::string& name, const std::string& key) {
    std::string record(120, '\0');
    record.replace(0, name.size(), name);
    record.replace(50, key.size(), key);
    return record;
}

// Everything one test needs, wired in the constructor: the recorder is in place and the server
// time is set before the client is handed to the cloud service.
struct StateHost {
    StateHost() : clock(kLocalMs), host({PendingSelfStock::Record()}) {
        client = host.Client();
        host.Session()->serverNow = kServerNow;
        cloud = host.Cloud();
        // Each task is kept as its JSON, a bar and its type, as in "{...}|0". The lambda holds
        // this object's address, so the host must stay where it was built.
        cloud->SetSyncTaskRecorder(
            [this](const std::string& text, int type) { tasks.push_back(text + "|" + std::to_string(type)); });
        cloud->SetOpt("SetCurClient", client);
        selfStock = static_cast<PendingSelfStock*>(host.Service("SelfStockDS"));
    }
    // The canonical "PriChange" section of the saved file ("null" when absent).
    std::string PriChange() {
        // The file is read anew on each call, so a comparison also proves that the service has
        // saved its state by then.
        CJsonRef root(JsonParseText(kivtest::readFile(host.info.tmp + "datacache.json").c_str(), 936, 936));
        CJsonRef section = root.Member("PriChange");
        return section.Type() == JT_NULL ? "null" : Canonical(section.Text());
    }

    // Members are initialised in the order of declaration, so the fake clock runs before the host
    // starts.
    kivtest::FakeClock clock;
    FWHost host;
    kiv::mobile::IMBClient* client;
    CCloudSvc* cloud;
    PendingSelfStock* selfStock;
    std::vector<std::string> tasks;
};

// The expected section after a first change to an otherwise empty state. The time is kServerNow as
// text and has to be changed along with it. The outer "Sync" and "Change" belong to the whole
// section, the inner ones to the item.
std::string Changed(const char* pszKey, const char* pszFile) {
    return Canonical(std::string(R"({"Status":{")") + pszKey + R"(":{"Change":1,"Sync":0,"file":")" + pszFile +
                     R"(","ExceedMax":0,"LastChangeTime":"1690000000","SyncFailTimes":0}},"Sync":0,"Change":1})");
}

// 33 characters hold the 32 hex digits and the closing zero.
std::string MD5Of(const std::string& bytes) {
    char szMD5[33] = {};
    MD5HexOfBuffer(bytes.data(), static_cast<int>(bytes.size()), szMD5);
    return szMD5;
}

// The echo of a download is the list the download wrote, whenever it is
// reported; the user's addition right after a download is a change, and so
// is any change after a download of another list.
TEST(CloudState, ADownloadsEchoIsToldByTheListItWroteNotByTheTime) {
    const struct {
        const char* note;
        const char* downloaded;  // the list whose download wrote "1600000"
        int nLater;              // seconds after the download
        const char* file;        // what the list holds when its change is reported
        bool echo;
    } rows[] = {
        {"the list the download wrote", "ABC", 0, "1600000\r\n", true},
        {"the same list ten seconds later", "ABC", 10, "1600000\r\n", true},
        {"an addition at once", "ABC", 0, "0000001\r\n1600000\r\n", false},
        {"after a download of another list", "DEF", 0, "1600000\r\n", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        StateHost h;
        h.cloud->SetOpt("SetDownTime", row.downloaded);
        // The digest stands for what the download wrote. The rows change either the file's content
        // or the name it was stored under, and each of these alone turns the echo into a change;
        // ten seconds of delay do not.
        h.cloud->SetOpt("SetDownContent", row.downloaded, MD5Of("1600000\r\n").c_str());
        h.clock.advanceSeconds(row.nLater);
        // Written before the report, because the file's present content is what gets compared with
        // the digest.
        h.host.WriteUserFile("ABC.blk", row.file);
        h.cloud->SetOpt("SetPriInfo", "ABC", 1, 0, "ABC.blk");
        EXPECT_EQ(h.PriChange(), row.echo ? "null" : Changed("ABC_3", "ABC.blk"));
        EXPECT_EQ(h.host.Logged("刚下载完成,忽略修改消息(GroupName= ABC)"), row.echo);
        int nLocalChange = 0;
        h.cloud->GetOpt("LocalChange", &nLocalChange);
        if (!row.echo) {
            EXPECT_EQ(nLocalChange, 1);
        }
    }
}

// The second report says "zxg" and reaches the same record as "zxg_1". Only "LastSyncTime" follows
// the server, by 60 seconds to 1690000060.
TEST(CloudState, ASyncRecordsTheServerTimeOnce) {
    StateHost h;
    h.cloud->SetOpt("SetPriInfo", "zxg_1", 0, 1, "zxg.blk");
    EXPECT_EQ(h.PriChange(), Canonical(R"({"Status":{"zxg_1":{"Change":0,"Sync":1,"file":"zxg.blk",
        "LastChangeTime":"1690000000","SyncFailTimes":0}},"LastSyncTime":"1690000000"})"));
    h.host.Session()->serverNow = kServerNow + 60;
    h.cloud->SetOpt("SetPriInfo", "zxg", 0, 1, "");
    EXPECT_EQ(h.PriChange(), Canonical(R"({"Status":{"zxg_1":{"Change":0,"Sync":1,"file":"zxg.blk",
        "LastChangeTime":"1690000000","SyncFailTimes":0}},"LastSyncTime":"1690000060"})"))
        << "the change time stays, an empty file name is not written";
}

// An upload under way may have read the list before the change, so its success must not clear
// "Change". The change therefore leaves a mark, which the next synced report uses up instead of
// settling the item; the report after that settles it. The mark does not appear in the saved
// section, which looks like that of an ordinary change.
TEST(CloudState, AChangeDuringASyncSwallowsTheNextSyncedReport) {
    StateHost h;
    h.selfStock->pending = 1;
    h.cloud->SetOpt("SetPriInfo", "zxg", 1, 0, "zxg.blk");
    const std::string changed = Changed("zxg_1", "zxg.blk");
    EXPECT_EQ(h.PriChange(), changed);
    EXPECT_TRUE(h.host.Logged("同步期间状态改变,设置标志(strKey=zxg_1"));

    h.selfStock->pending = 0;
    h.cloud->SetOpt("SetPriInfo", "zxg", 0, 1, "zxg.blk");
    EXPECT_EQ(h.PriChange(), changed) << "\"Change\" stays 1: the item is uploaded again";
    EXPECT_TRUE(h.host.Logged("设置同步状态,除去暂存标志(strKey=zxg_1"));

    h.cloud->SetOpt("SetPriInfo", "zxg", 0, 1, "zxg.blk");
    // The item is settled, yet the "Change" of the section as a whole remains 1.
    EXPECT_EQ(h.PriChange(), Canonical(R"({"Status":{"zxg_1":{"Change":0,"Sync":1,"file":"zxg.blk","ExceedMax":0,
        "LastChangeTime":"1690000000","SyncFailTimes":0}},"Sync":0,"Change":1,"LastSyncTime":"1690000000"})"));
}

// The pending state belongs to the watch-list alone, so the first synced report for "ABC" already
// settles it.
TEST(CloudState, APendingWatchListDoesNotMarkOtherFiles) {
    StateHost h;
    h.selfStock->pending = 1;
    h.cloud->SetOpt("SetPriInfo", "ABC", 1, 0, "ABC.blk");
    h.cloud->SetOpt("SetPriInfo", "ABC", 0, 1, "ABC.blk");
    EXPECT_EQ(h.PriChange(), Canonical(R"({"Status":{"ABC_3":{"Change":0,"Sync":1,"file":"ABC.blk","ExceedMax":0,
        "LastChangeTime":"1690000000","SyncFailTimes":0}},"Sync":0,"Change":1,"LastSyncTime":"1690000000"})"));
}

// Without a client the local milliseconds are divided by 1000, giving 1700000000; with one the
// session's 1690000000 counts again.
TEST(CloudState, WithoutAClientTheLocalClockIsTheServerClock) {
    StateHost h;
    h.cloud->SetOpt("SetCurClient", nullptr);
    EXPECT_EQ(h.cloud->ServerNow(), kLocalMs / 1000);
    h.cloud->SetOpt("SetCurClient", h.client);
    EXPECT_EQ(h.cloud->ServerNow(), kServerNow);
}

TEST(CloudState, UpAllDataQueuesTheGroupListAndEveryBlockButTheTradingList) {
    StateHost h;
    // The trading list stands between two ordinary blocks, so the test also shows that leaving it
    // out does not end the walk through the records.
    h.host.WriteUserFile("blocknew.cfg", Record("first", "A") + Record("trading", "jy_wdcc") + Record("second", "B"));
    h.cloud->SetOpt("UpAllData", 0, 0);
    EXPECT_TRUE(h.tasks.empty()) << "disabled";
    h.cloud->SetOpt("AnonyClient", 0);
    h.cloud->SetOpt("UpAllData", 0, 0);
    ASSERT_EQ(h.tasks.size(), 3u);
    // The last two characters are the bar and the type added by the recorder; without them the
    // rest is JSON again.
    EXPECT_EQ(
        Canonical(h.tasks[0].substr(0, h.tasks[0].size() - 2)),
        Canonical(
            R"({"DataType":2,"FileName":"blocknew.cfg","Title":"blocknew.cfg","TaskType":0,"FroceUpAll":false})"));
    EXPECT_EQ(
        Canonical(h.tasks[2].substr(0, h.tasks[2].size() - 2)),
        Canonical(
            R"({"DataType":3,"FileName":"B.blk","Title":"B","TaskType":0,"Explain":"second","FroceUpAll":false})"));
    for (const std::string& task : h.tasks) EXPECT_EQ(task.substr(task.size() - 2), "|0");
    EXPECT_TRUE(h.host.Answers("Local:UpAllData").empty()) << "the last block's answer ends the batch";

    // The recorded tasks never finish, so the first batch still counts as running and a second is
    // refused. A last argument of 1 overrides that and queues the same three again, making six.
    h.cloud->SetOpt("UpAllData", 0, 0);
    EXPECT_EQ(h.tasks.size(), 3u);
    EXPECT_TRUE(h.host.Logged("上次同步未完成,禁止重复同步!"));
    h.cloud->SetOpt("UpAllData", 0, 1);
    EXPECT_EQ(h.tasks.size(), 6u) << "forced";
}

// Without a block the batch is the group list's upload alone: it answers
// when that has ended, never before (CloudQueue tests the answer).
TEST(CloudState, UpAllDataWithoutABlockQueuesTheGroupListAlone) {
    StateHost h;
    h.cloud->SetOpt("AnonyClient", 0);
    // One byte short of a 120-byte record, so the list exists but holds no block.
    h.host.WriteUserFile("blocknew.cfg", std::string(119, 'x'));
    h.cloud->SetOpt("UpAllDataEx", 0, 0, std::uint64_t{77});
    ASSERT_EQ(h.tasks.size(), 1u);
    EXPECT_NE(h.tasks[0].find("\"blocknew.cfg\""), std::string::npos);
    EXPECT_TRUE(h.host.Answers("Local:UpAllData").empty()) << "the group list's upload has not ended";
    // Starts at 1, so the 0 checked below must have been written by the call.
    int nBatchCmp = 1;
    h.cloud->GetOpt("OnTimeBatchCmp", &nBatchCmp);
    EXPECT_EQ(nBatchCmp, 0);
}

// The first 1 includes the watch-list and the second forces the upload, which arrives as "FroceUp
// 1"; the 5 is passed through to "Run".
TEST(CloudState, UpAllDataWithTheWatchListRunsTheWatchListService) {
    StateHost h;
    h.cloud->SetOpt("AnonyClient", 0);
    h.selfStock->calls.clear();
    h.cloud->SetOpt("UpAllDataEx", 1, 1, std::uint64_t{5});
    EXPECT_EQ(h.selfStock->calls,
              (std::vector<std::string>{"SetCurClient client", "AutoSyncPriData 0", "GroupName zxg 1", "FroceUp 1",
                                        "MergeDown 0", "UserID 10001", "Run 5"}));
}

// Keys are found whatever their letter case, and "ZXG" is known even without a group list.
// HasBlock answers from its cached copy unless its second argument asks for a fresh read, so a
// list written in between stays unseen until then. GetBlockName needs no such request.
TEST(CloudState, BlocksAreLookedUpInTheGroupList) {
    StateHost h;
    EXPECT_TRUE(h.cloud->HasBlock("ZXG", false));
    EXPECT_FALSE(h.cloud->HasBlock("abc", true));
    h.host.WriteUserFile("blocknew.cfg", Record("first", "ABC"));
    EXPECT_FALSE(h.cloud->HasBlock("abc", false)) << "the cached copy";
    EXPECT_TRUE(h.cloud->HasBlock("abc", true));
    EXPECT_EQ(h.cloud->GetBlockName("ABC"), "first");
    h.host.WriteUserFile("blocknew.cfg", Record("first", "ABC") + Record("second", "DEF"));
    EXPECT_EQ(h.cloud->GetBlockName("def"), "second") << "read again when absent";
    EXPECT_EQ(h.cloud->GetBlockName("GHI"), "");
}

// Letter case decides: "E12345" is refused and "e12345" accepted. The word "guest" is matched as a
// whole, so "guests" passes.
TEST(CloudState, OnlyCloudUsersMayUseTheCloud) {
    struct Row {
        const char* id;
        bool cloud;
    } rows[] = {
        {"guest", false},
        {"E12345", false},
        {"G00001", false},
        {"NA:13800000000", false},
        {"xKivAssistantDefaultCloudUser", false},
        {"13800000000", true},
        {"e12345", true},
        {"Guest", false},
        {"guests", true},
    };
    for (const Row& row : rows) EXPECT_EQ(IsCloudUser(row.id), row.cloud) << row.id;
}

}  // namespace

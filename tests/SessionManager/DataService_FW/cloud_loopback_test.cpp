// The watch-list and cloud synchronisation end to end against the local
// market, through the real session layer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/quote/JsonRef.h"
#include "cloud_market_host.h"
#include "sync_fixture.h"
#include "fw_standins.h"
#include "vezeveza/encoding.h"

namespace {

using kivtest::Canonical;
using kivtest::CloudMarketHost;
using kivtest::Eventually;
using kivtest::Group;
using kivtest::HostRecord;

// The account under which the tests place files and items in the market's store and look them up
// again.
constexpr const char* kUser = CloudMarketHost::kUser;

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1)) ++n;
    return n;
}

TEST(CloudLoopback, AWatchListRunMergesUploadsAndTheNextRunFindsTheVersionsEqual) {
    CloudMarketHost h;
    h.Start();
    // The files carry the market's own clock, because the later run compares change times and a
    // time from another clock could tip that comparison.
    const std::int64_t nNowMs = h.marketNow->load();
    h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n0000001\r\n", 3, nNowMs));
    h.m->CloudData().PutFile(kUser, false, "ABC", Group("1600519\r\n", 2, nNowMs));
    h.LogIn();
    // The local list shares no entry with the cloud's, so the merged result shows both origin and
    // order. ABC exists in the cloud alone.
    h.WriteUserFile("zxg.blk", "0000002\r\n");

    // A return of 0 means the run was accepted; its outcome arrives later as an answer. The 7 is
    // handed back as jobData, which ties the answer to this call.
    ASSERT_EQ(h.selfStock->Request(7, "", 0), 0);
    HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(end);
    EXPECT_EQ(end.jobData, 7);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.text, "数据同步完成");
    // The local entry comes first, followed by the cloud's in their own order.
    const std::string merged = "0000002\r\n1600000\r\n0000001\r\n";
    EXPECT_EQ(h.UserFile("zxg.blk"), merged);
    EXPECT_EQ(h.UserFile("ABC.blk"), "1600519\r\n");
    market::CloudFile stored;
    ASSERT_TRUE(h.m->CloudData().GetFile(kUser, false, "zxg", &stored));
    EXPECT_EQ(stored.m_nVersion, 4) << "the merged list went up";
    EXPECT_EQ(stored.m_strData, merged);
    ASSERT_TRUE(h.m->CloudData().GetFile(kUser, false, "ABC", &stored));
    // ABC goes from version 2 to 3: it was sent back up as well, although there was no local copy
    // to merge.
    EXPECT_EQ(stored.m_nVersion, 3);

    // Auto-sync decides by the change times: nothing changed since.
    h.selfStock->SetOpt("AutoSyncPriData", 1);
    // With merging off, the second run has to decide by versions and times.
    h.selfStock->SetOpt("MergeDown", 0);
    // Counted before the second run, since the first one has already made uploads of its own.
    const int nUploads = h.m->Cloud()->RequestCount("ZXG:UpSelfStock");
    ASSERT_EQ(h.selfStock->Request(8, "", 0), 0);
    end = h.WaitForAnswer("Local:SelfStockDS");
    EXPECT_EQ(kivtest::ReadLocalAnswer(end).text, "数据同步完成");
    // The log file covers both runs, so the figure 2 also says that the first run wrote no such
    // line.
    EXPECT_EQ(CountOf(kivtest::readFile(h.info.log + "DataModule.log"), "Msg=自选股版本相同,不需要更新)完成"), 2);
    EXPECT_EQ(h.m->Cloud()->RequestCount("ZXG:UpSelfStock"), nUploads);
}

// A cloud item as the market stores it.
market::CloudItem Item(int nDataType, const std::string& title, const std::string& content, int nVersion = 1) {
    // The data ID is not set here. Tests that need it read it from the item PutItem returns.
    market::CloudItem item;
    item.m_nDataType = nDataType;
    item.m_strTitle = title;
    item.m_strExplain = "板块信息";
    item.m_strContent = content;
    item.m_nVersion = nVersion;
    item.m_nPrivateFlag = 1;
    return item;
}

// The content of the cloud's group list: the records in Base64, packed.
std::string CloudLoopbackGroupListContent(const std::string& records) {
    // Room for the Base64 text as in the other test file: 120 bytes become 160 characters in a
    // buffer of 244. The packed text can be joined into the JSON as it is, because the Base64
    // alphabet has nothing that needs escaping.
    std::vector<char> encoded(records.size() * 2 + 4);
    int n = clibBase64Encode(records.data(), static_cast<int>(records.size()), encoded.data(),
                             static_cast<int>(encoded.size()));
    std::string packed;
    ZipBase64(std::string(encoded.data(), static_cast<std::size_t>(n)), packed);
    return R"({"Data":")" + packed + R"(","FileName":"blocknew.cfg"})";
}

TEST(CloudLoopback, AFormulaFileOverTheInlineLimitGoesByFileStoreAndArrivesWhole) {
    CloudMarketHost h;
    h.Start();
    h.LogIn();
    // The content must resist compression, or the packed text could shrink below the inline limit
    // and the test would miss the file store. The generator's fixed seed gives the same bytes on
    // each run: 7 becomes 3429651764, and bits 16 to 23 of that give the first byte, 0x6C.
    // Unsigned overflow wraps by definition, so the sequence is well defined.
    std::string formulas(7000, '\0');
    unsigned nSeed = 7;
    for (char& ch : formulas) ch = static_cast<char>((nSeed = nSeed * 1103515245u + 12345u) >> 16);
    h.WriteUserFile("PriGS.dat", formulas);
    h.selfStock->SetOpt("IfSyncPri", 1);
    ASSERT_EQ(h.selfStock->Request(3, "", 0), 0);
    HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    EXPECT_EQ(kivtest::ReadLocalAnswer(end).code, 0) << kivtest::ReadLocalAnswer(end).text;

    std::string route;
    // Reads what the file transfer left at the market. Comparing it with the cloud's copy below
    // shows that both steps, the transfer and the request naming it, concern the same data.
    ASSERT_TRUE(h.m->Quotes()->Jobs().GetFile("memtrans|10001_PriGS.dat.dat", &route)) << "sent by file store";
    market::CloudFile stored;
    ASSERT_TRUE(h.m->CloudData().GetFile(kUser, true, "PriGS.dat", &stored));
    EXPECT_EQ(stored.m_nIFZip, 1);
    EXPECT_EQ(stored.m_strData, route) << "the request named the stored file";
    std::string unpacked;
    ASSERT_TRUE(UnzipBase64(stored.m_strData, 65536, 65536, unpacked));
    // A comparison of whole strings, length included, so a zero byte among the formulas would not
    // hide a cut.
    EXPECT_EQ(unpacked, formulas);
    // No output is wanted here, just whether the file exists, hence the null pointer.
    EXPECT_FALSE(h.m->CloudData().GetFile(kUser, true, "PriCS.dat", nullptr)) << "an absent file is not sent";
}

TEST(CloudLoopback, UpAllDataStoresTheGroupListAndEveryBlock) {
    CloudMarketHost h;
    h.Start();
    h.LogIn();
    // Two records in the list make three uploads: the list itself and one for each block.
    h.WriteUserFile("blocknew.cfg", MakeBlockRecord("自选一", "AAA") + MakeBlockRecord("自选二", "BBB"));
    h.WriteUserFile("AAA.blk", "1600000\r\n");
    h.WriteUserFile("BBB.blk", "0000001\r\n0000002\r\n");
    h.cloud->SetOpt("UpAllDataEx", 0, 1, std::uint64_t{12});
    HostRecord end = h.WaitForAnswer("Local:UpAllData");
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(end);
    EXPECT_EQ(end.jobData, 12);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.contentType, "板块同步完成");

    std::vector<market::CloudItem> items = h.m->CloudData().Items(kUser);
    ASSERT_EQ(items.size(), 3u);
    std::map<std::string, market::CloudItem> byTitle;
    // Looking up a title that is absent creates an empty item, so a missing upload shows as a
    // failed comparison and not as a crash.
    for (const market::CloudItem& item : items) byTitle[item.m_strTitle] = item;
    EXPECT_EQ(byTitle["blocknew.cfg"].m_nDataType, 2);
    EXPECT_EQ(byTitle["AAA"].m_nDataType, 3);
    // The item's explanation is the group's name from the list, its title the key.
    EXPECT_EQ(byTitle["AAA"].m_strExplain, "自选一");
    EXPECT_EQ(kivtest::JsonMember(byTitle["BBB"].m_strContent, "Data"), "0000001\r\n0000002\r\n");
    kiv::mobile::ILocalCfg* state = h.State();
    EXPECT_EQ(state->GetInt("PriChange/Status/BBB_3", "Sync", -1, false), 1);
    char szDataID[32] = {};
    state->GetString("PriChange/Status/AAA_3", "DataID", szDataID, sizeof szDataID, -1, false);
    // The market assigns the data ID, and the upload's answer has to bring it back into the local
    // state. Comparing it with the stored item shows that the right ID was kept for the block.
    EXPECT_EQ(std::string(szDataID), byTitle["AAA"].m_strDataID);
}

// The batch answers once, after its last task, with its first failure: an
// upload the market leaves unanswered times out, whether it is the first
// of three or the only one.
TEST(CloudLoopback, UpAllDataAnswersOnceWithItsFirstFailure) {
    // The third row has a list of 119 bytes, one short of the 120 that a usable list needs, so no
    // block is found in it and the list is the only upload. There the failing task is the first
    // and the last at once; in the second row two successful uploads follow the failure and must
    // not cover it up.
    const struct {
        const char* note;
        std::string groupList;
        int nUnanswered;
        int nTasks;
        int code;
    } rows[] = {
        {"every upload answered", MakeBlockRecord("自选一", "AAA") + MakeBlockRecord("自选二", "BBB"), 0, 3, 0},
        {"the first of three times out", MakeBlockRecord("自选一", "AAA") + MakeBlockRecord("自选二", "BBB"), 1, 3, -1},
        {"the only one times out", std::string(119, 'x'), 1, 1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        CloudMarketHost h;
        h.Start();
        h.LogIn();
        h.WriteUserFile("blocknew.cfg", row.groupList);
        h.WriteUserFile("AAA.blk", "1600000\r\n");
        h.WriteUserFile("BBB.blk", "0000001\r\n");
        // Set before the batch starts, because the first upload may go out at once. With a count
        // of 1 the first request stays open and the later ones are served.
        if (row.nUnanswered) h.m->Cloud()->LeaveUnanswered("SHARE:clouddata", row.nUnanswered);
        h.cloud->SetOpt("UpAllDataEx", 0, 1, std::uint64_t{21});
        // The longer wait leaves room for the time-out of the unanswered upload before the batch
        // can finish.
        const HostRecord end = h.WaitForAnswer("Local:UpAllData", 30);
        ASSERT_EQ(end.name, "Local:UpAllData") << "the batch answers";
        const kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(end);
        EXPECT_EQ(end.jobData, 21);
        EXPECT_EQ(answer.code, row.code) << answer.contentType;
        // Ties text and code together in both directions: the success text must appear with code 0
        // and must be absent with any other.
        EXPECT_EQ(answer.contentType == "板块同步完成", row.code == 0) << answer.contentType;
        EXPECT_FALSE(answer.contentType.empty());
        EXPECT_EQ(h.m->Cloud()->RequestCount("SHARE:clouddata"), row.nTasks) << "every task was sent";
        // The end of the batch is polled, as it can come slightly after the answer the test has
        // already seen.
        ASSERT_TRUE(Eventually([&] {
            int nDone = 0;
            h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
            return nDone == 1;
        }));
        // The condition is never met, so this simply goes on collecting records until its time is
        // up. A second answer would land in h.all and raise the count below.
        h.WaitFor([](const HostRecord&) { return false; }, 1);
        int nAnswers = 0;
        for (const HostRecord& r : h.all) nAnswers += r.name == "Local:UpAllData" ? 1 : 0;
        EXPECT_EQ(nAnswers, 1) << "answered once";
    }
}

// The run-time state file damaged before the program starts (cut short by
// a crash): it is set aside, and the versions of the next synchronisation
// go to a fresh one instead of living in memory only.
TEST(CloudLoopback, ADamagedStateFileIsSetAsideAndTheNextSyncWritesAFreshOne) {
    // Three kinds of damage: JSON that breaks off, text that is not JSON, and valid JSON of the
    // wrong shape. The last shows that parsing without an error is not enough; the root has to be
    // an object.
    const struct {
        const char* note;
        std::string bytes;
    } damaged[] = {
        {"cut short", R"({"PriChange":{"Status":{"zxg_1":{"Change":1,"serverver":"2")"},
        {"not JSON", "datacache"},
        {"an array, no object", "[\"PriChange\"]"},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.note);
        CloudMarketHost h;
        const std::string path = h.info.tmp + "datacache.json";
        // Written before Start, so that the program meets the damaged file when it first loads its
        // state.
        kivtest::writeFile(path, d.bytes);
        h.Start();
        h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n", 3, h.marketNow->load()));
        h.LogIn();
        ASSERT_EQ(h.selfStock->Request(9, "", 0), 0);
        EXPECT_EQ(kivtest::ReadLocalAnswer(h.WaitForAnswer("Local:SelfStockDS")).code, 0);
        // The bytes set aside must equal the original exactly, so nothing is lost from what could
        // still be read by hand.
        EXPECT_EQ(kivtest::readFile(path + ".damaged"), d.bytes) << "kept aside";
        market::CloudFile stored;
        ASSERT_TRUE(h.m->CloudData().GetFile(kUser, false, "zxg", &stored));
        // Reads the file itself, not the running state, because a version held in memory would
        // look right and be gone after a restart. The expected number is taken from the market's
        // store, since the run may have raised it from 3 by an upload.
        CJsonRef root(JsonParseText(kivtest::readFile(path).c_str(), 936, 936));
        EXPECT_EQ(root.Member("PriChange").Member("Status").Member("zxg_1").MemberText("serverver").Str(),
                  std::to_string(stored.m_nVersion))
            << "the cloud's version, in the file: " << kivtest::readFile(path);
    }
}

// An answer without a body is named as such, never an empty message.
TEST(CloudLoopback, AnEmptyDownloadAnswerSaysWhatFailed) {
    CloudMarketHost h;
    h.Start();
    h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n", 3, h.marketNow->load()));
    h.LogIn();
    // The local list differs from the cloud's, so that either a download or an emptied file would
    // be noticed at the end.
    h.WriteUserFile("zxg.blk", "0000001\r\n");
    h.m->Cloud()->AnswerEmpty("ZXG:DownSelfStock");
    ASSERT_EQ(h.selfStock->Request(6, "", 0), 0);
    const HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    const kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(end);
    EXPECT_EQ(answer.code, -1);
    // The text names the step that failed and the reason, although the server supplied neither.
    EXPECT_EQ(answer.text, "自选股下载失败:服务器应答为空");
    EXPECT_EQ(h.UserFile("zxg.blk"), "0000001\r\n") << "nothing written";
}

TEST(CloudLoopback, AForcedDownloadDeletesACloudBlockTheCloudsGroupListLacks) {
    CloudMarketHost h;
    h.Start();
    market::CCloudStore& data = h.m->CloudData();
    data.PutItem(kUser, Item(2, "blocknew.cfg", CloudLoopbackGroupListContent(MakeBlockRecord("自选一", "AAA"))));
    // In this raw string \r\n are JSON escapes, not line ends; parsing turns them into the real
    // ones that the user's file is compared with.
    data.PutItem(kUser, Item(3, "AAA", R"({"Data":"1600000\r\n","FileName":"AAA.blk"})"));
    // The ID is kept because it is the way to ask the store later whether exactly this item is
    // gone.
    const std::string dropped =
        data.PutItem(kUser, Item(3, "XXX", R"({"Data":"0000001\r\n","FileName":"XXX.blk"})")).m_strDataID;
    h.LogIn();
    h.WriteUserFile("blocknew.cfg", MakeBlockRecord("自选一", "AAA"));

    // Force 2 takes the cloud's copies, limited here to the group list and the blocks. XXX is in
    // the cloud but not in the list, which makes it the one to delete.
    h.cloud->SetOpt("DownAllData", 0, 2, "2,3,");
    // The delete is a request of its own that follows the download, so the test polls the store
    // and does not look just once.
    ASSERT_TRUE(Eventually([&] { return !data.GetItem(kUser, dropped, nullptr); })) << "the delete reached the market";
    // The list and AAA are left. Together with the single delete request this shows that nothing
    // else was touched.
    EXPECT_EQ(data.Items(kUser).size(), 2u);
    EXPECT_EQ(h.UserFile("AAA.blk"), "1600000\r\n");
    EXPECT_EQ(h.m->Cloud()->RequestCount("SHARE:deleteclouddata"), 1);
}

TEST(CloudLoopback, AnUploadTheMarketRefusesIsSentAgainByTheNextTimerScan) {
    CloudMarketHost h;
    h.Start();
    h.LogIn();
    h.WriteUserFile("blocknew.cfg", MakeBlockRecord("自选一", "AAA"));
    h.WriteUserFile("AAA.blk", "1600000\r\n");
    h.cloud->SetOpt("AutoSyncPriData", 1);
    // Marks AAA as changed, with the file it belongs to; the timer scan picks up the blocks marked
    // this way.
    h.cloud->SetOpt("SetPriInfo", "AAA", 1, 0, "AAA.blk");
    // One request is refused with code 5. The next one goes through, which the second scan relies
    // on.
    h.m->Cloud()->FailNext("SHARE:clouddata", 5);

    // The test moves the clock and calls the timer itself, so a scan happens when the test wants
    // it and not by real time.
    h.clock.advanceSeconds(3);
    h.core->OnTimer();
    HostRecord refused = h.WaitForAnswer("Local:CloudSvc");
    EXPECT_EQ(kivtest::ReadLocalAnswer(refused).code, 5);
    // A refused upload gives two answers under the same name: first the one with the server's code
    // 5, then the closing one with -1 and the code inside the text. Both have to be taken here, or
    // the second would be mistaken for the result of the next scan.
    HostRecord final = h.WaitForAnswer("Local:CloudSvc");
    EXPECT_EQ(kivtest::ReadLocalAnswer(final).code, -1);
    EXPECT_EQ(kivtest::ReadLocalAnswer(final).text, market::Gbk("服务器处理失败") + "(5)") << "the server's text";
    kiv::mobile::ILocalCfg* state = h.State();
    // Change stays 1 and Sync 0, which is what makes the next scan send the block again; the
    // failure is counted beside them.
    EXPECT_EQ(state->GetInt("PriChange/Status/AAA_3", "Change", -1, false), 1) << "still to be sent";
    EXPECT_EQ(state->GetInt("PriChange/Status/AAA_3", "Sync", -1, false), 0);
    EXPECT_EQ(state->GetInt("PriChange/Status/AAA_3", "SyncFailTimes", -1, false), 1);
    EXPECT_TRUE(h.m->CloudData().Items(kUser).empty());
    // The batch ends just after its last answer.
    ASSERT_TRUE(Eventually([&] {
        // The second scan must not start while this batch is still open, so its end is awaited
        // before the clock moves on.
        int nDone = 0;
        h.cloud->GetOpt("OnTimeBatchCmp", &nDone);
        return nDone == 1;
    }));

    // Nothing is marked again before this scan. The block is sent purely because of the state the
    // refusal left behind.
    h.clock.advanceSeconds(3);
    h.core->OnTimer();
    HostRecord sent = h.WaitForAnswer("Local:CloudSvc");
    EXPECT_EQ(kivtest::ReadLocalAnswer(sent).code, 0);
    EXPECT_EQ(kivtest::ReadLocalAnswer(sent).text, "板块[AAA]同步成功");
    // One refused upload and one accepted, so the block was neither sent twice in a scan nor
    // joined by an upload of the group list.
    EXPECT_EQ(h.m->Cloud()->RequestCount("SHARE:clouddata"), 2);
    ASSERT_EQ(h.m->CloudData().Items(kUser).size(), 1u);
    EXPECT_EQ(state->GetInt("PriChange/Status/AAA_3", "Change", -1, false), 0);
    EXPECT_EQ(state->GetInt("PriChange/Status/AAA_3", "Sync", -1, false), 1);
}

TEST(CloudLoopback, ADownloadTheMarketLeavesUnansweredTimesOutAndEndsTheRun) {
    CloudMarketHost h;
    h.Start();
    h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n", 3, h.marketNow->load()));
    h.LogIn();
    // Covers one request, so the run started later finds the market answering again.
    h.m->Cloud()->LeaveUnanswered("ZXG:DownSelfStock");
    ASSERT_EQ(h.selfStock->Request(4, "", 0), 0);
    HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    // Here the failure shows in the record's error type, because no answer arrived that could
    // carry a code.
    EXPECT_NE(end.errType, 0) << "the job's time-out";
    EXPECT_EQ(kivtest::StatusInt(h.State(), "zxg_1", "SyncFailTimes"), 1);
    // The time-out must clear the pending flag. A run still held as pending would stand in the way
    // of the request that follows.
    EXPECT_EQ(h.selfStock->GetOpt("IfSyncPending"), 0);
    ASSERT_EQ(h.selfStock->Request(5, "", 0), 0) << "the next run";
    end = h.WaitForAnswer("Local:SelfStockDS");
    EXPECT_EQ(kivtest::ReadLocalAnswer(end).text, "数据同步完成");
}

TEST(CloudLoopback, ACloudUpdatePushFromTheMarketDownloadsTheChangedItem) {
    CloudMarketHost h;
    h.Start();
    // Stored before the login, and its ID goes into the push, so the push refers to an item the
    // market can really deliver.
    const std::string dataID =
        h.m->CloudData().PutItem(kUser, Item(4, "pcset", R"({"Data":"x=1\r\n","FileName":"pcset.ini"})")).m_strDataID;
    h.LogIn();
    h.cloud->SetOpt("AutoSyncPriData", 1);
    h.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":4,"Title":"pcset","DataID":")" + dataID +
                                  R"("}})");
    ASSERT_TRUE(Eventually([&] { return h.UserFile("pcset.ini") == "x=1\r\n"; }));
    // At least one and not exactly one, because the test does not fix how many queries the service
    // makes on its way to the file.
    EXPECT_GE(h.m->Cloud()->RequestCount("SHARE:queryclouddetail"), 1);
    // Waits out the time with a condition that is never met, so that a push handed on late to the
    // host would still be recorded.
    h.WaitFor([](const HostRecord&) { return false; }, 1);
    for (const HostRecord& r : h.all) EXPECT_NE(r.event, kiv::mobile::E_Push) << "the cloud service took the push";
}

// The market's cloud-update pushes (type 105) on the "TPSerSession" link:
// deletes of blocks, hostile titles and watch-list changes reach the
// services.
std::vector<std::string> MessagesOf(CloudMarketHost& h, int nCode) {
    // Keeps the order in which the host got the messages, and their raw text; callers bring it
    // into canonical form themselves.
    std::vector<std::string> texts;
    for (const auto& [code, text] : h.info.Messages()) {
        if (code == nCode) texts.push_back(text);
    }
    return texts;
}

// An empty result means that the service refused the key. Tests can thus tell a list that is no
// longer known from one that is handed out.
std::string GroupItems(CloudMarketHost& h, const char* pszKey) {
    char sz[256] = {};
    return h.selfStock->SetOpt("GetAllZXG", pszKey, sz, static_cast<int>(sizeof sz)) == 0 ? Canonical(sz) : "";
}

// The ".blk" files anywhere under the temporary root.
std::map<std::string, std::string> BlockFiles(const CloudMarketHost& h) {
    std::map<std::string, std::string> blocks;
    for (auto& [path, bytes] : kivtest::FileTree(h.dir.path())) {
        // The length is tested first because size() - 4 would wrap around for a shorter path. The
        // paths are relative to the temporary root, as in "home/user/ABC.blk".
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".blk") == 0) blocks[path] = bytes;
    }
    return blocks;
}

TEST(CloudLoopback, APushedBlockDeleteRemovesExactlyThatBlockAndHostileTitlesNothing) {
    CloudMarketHost h;
    h.Start();
    h.LogIn();
    h.cloud->SetOpt("AutoSyncPriData", 1);
    // ABCD begins with ABC, so a delete that matched by prefix would take it along.
    for (const char* pszName : {"ABC.blk", "DEF.blk", "ABCD.blk"}) h.WriteUserFile(pszName, "1600000\r\n");
    // Lies one folder above the user's, where the title "../zxg" would point.
    kivtest::writeFile(h.info.home + "zxg.blk", "outside\r\n");
    // Loads ABC into the service's cache before the delete. Without this the empty result at the
    // end would not show that a cached list was dropped.
    ASSERT_NE(GroupItems(h, "ABC"), "") << "the watch-list service caches the block";
    std::map<std::string, std::string> expected = BlockFiles(h);
    // The erase must hit exactly one entry; if the path were wrong, the comparison afterwards
    // would expect the wrong set of files.
    ASSERT_EQ(expected.erase("home/user/ABC.blk"), 1u);

    // Pushes on one link arrive in order: once the last has been applied,
    // the hostile ones before it have been seen and dropped.
    h.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":3,"Title":"../zxg","DeleteFlag":1}})");
    h.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":3,"Title":"*","DeleteFlag":1}})");
    h.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":3,"Title":"ABC","DeleteFlag":1}})");
    ASSERT_TRUE(Eventually([&] { return !MessagesOf(h, 100).empty(); }));

    EXPECT_EQ(BlockFiles(h), expected) << "only the user's ABC.blk is gone";
    const std::vector<std::string> messages = MessagesOf(h, 100);
    // A single message means that neither "../zxg" nor "*" was reported to the host as deleted.
    ASSERT_EQ(messages.size(), 1u);
    // The host gets the "content" object alone, without the "type" wrapper of the push.
    EXPECT_EQ(Canonical(messages[0]), Canonical(R"({"DataType":3,"Title":"ABC","DeleteFlag":1})"));
    EXPECT_EQ(GroupItems(h, "ABC"), "") << "the watch-list service no longer hands out the deleted list";
    EXPECT_NE(GroupItems(h, "DEF"), "");
    for (const HostRecord& r : h.all) EXPECT_NE(r.event, kiv::mobile::E_Push) << "the cloud service took the pushes";
}

// For data type 1 the push names a group and not a title. No Request is made here: the push alone
// starts the run, whose answer comes under the same name as that of a requested one.
TEST(CloudLoopback, APushedWatchListChangeRunsTheWatchListSynchronisation) {
    CloudMarketHost h;
    h.Start();
    h.m->CloudData().PutFile(kUser, false, "zxg", Group("1600000\r\n0000001\r\n", 3, h.marketNow->load()));
    h.LogIn();
    h.cloud->SetOpt("AutoSyncPriData", 1);
    h.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":1,"GroupName":"zxg"}})");
    HostRecord end = h.WaitForAnswer("Local:SelfStockDS");
    EXPECT_EQ(kivtest::ReadLocalAnswer(end).code, 0) << kivtest::ReadLocalAnswer(end).text;
    EXPECT_EQ(h.UserFile("zxg.blk"), "1600000\r\n0000001\r\n");
    EXPECT_EQ(h.m->Cloud()->RequestCount("ZXG:DownSelfStock"), 1);
    // The first digit of an entry is split from the code: "1600000" becomes ["1","600000"]. The
    // service thus hands out the list just downloaded.
    EXPECT_EQ(GroupItems(h, "zxg"), Canonical(R"([["1","600000"],["0","000001"]])"));
}

}  // namespace

// The cloud task's set-up: which tasks are dropped, how local data is read
// and packed into the description, and the versions a download asks with.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SessionManager/DataService_FW/CloudSyncTask.h"
#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/test_util.h"
#include "sync_fixture.h"
#include "vezeveza/encoding.h"

namespace {

using kivtest::FWHost;
using kivtest::PendingSelfStock;

// Each test sets up one cloud task from a JSON text and a task type, and reads the outcome from
// SetInfo: 0 keeps the task, 1 drops it. What a kept task has gathered is then read field by field
// through GetInfoText, and what the set-up noted for the timer is read from the record under
// "PriChange/Status", keyed by title and data type as in "ABC_3". SetInfo reads the user's files
// and those records itself, so a test has to write them before it makes the task. The task types
// used are 0 for an upload, 1 for a download, 2 for downloading everything and 3 for a delete.
constexpr std::int64_t kCloudTaskNowMs = 1'700'000'000'000;

// A fresh host with the cloud service bound to its client. The client has to be set and
// "AnonyClient" switched to 0 before a task is made; the constructor does both, so a test only
// adds files and records.
struct TaskHost {
    explicit TaskHost(const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : host({PendingSelfStock::Record()}, syscfg) {
        client = host.Client();
        cloud = host.Cloud();
        cloud->SetOpt("SetCurClient", client);
        cloud->SetOpt("AnonyClient", 0);
        state = kivtest::StateOf(host);
    }
    // A task set up from the text -> SetInfo's result in *pnResult.
    std::unique_ptr<CCloudSyncTask> Task(const std::string& text, int nType, int* pnResult) {
        // The task receives plain pointers obtained from the host, so it must not outlive it. The
        // tests declare the host first, which destroys the task first.
        auto task = std::make_unique<CCloudSyncTask>(cloud, client, host.core.get(), 1);
        *pnResult = task->SetInfo(text.c_str(), nType);
        return task;
    }
    std::string Info(const std::unique_ptr<CCloudSyncTask>& task, const char* pszKey) {
        return task->GetInfoText(pszKey);
    }

    // Initialised before the constructor body runs; the three pointers below are fetched from it
    // there and own nothing.
    FWHost host;
    kiv::mobile::IMBClient* client;
    CCloudSvc* cloud;
    kiv::mobile::ILocalCfg* state;
};

// One description with the task type passed beside it and the result expected of SetInfo.
struct DropRow {
    const char* note;
    std::string text;
    int type;
    int result;
};

// A result of 0 means only that the set-up found no reason to drop the task: the unknown type 7 is
// kept although its text has neither a file nor a DataID. The reserved key names "ABC.blk", which
// exists and has content, so it is the title that drops it.
TEST(CloudTask, SetUpDropsWhatIsNotWorthRunning) {
    const DropRow rows[] = {
        {"not JSON", "not json", 0, 1},
        {"JSON null", "null", 3, 1},
        {"a delete without any DataID", R"({"Title":"ABC","DataType":3})", 3, 1},
        {"a delete with its DataID", R"({"Title":"ABC","DataType":3,"DataID":"D1"})", 3, 0},
        {"the reserved block key", R"({"Title":"jy_Wdcc","DataType":3,"FileName":"ABC.blk"})", 0, 1},
        {"an empty block", R"({"Title":"EMP","DataType":3,"FileName":"EMP.blk"})", 0, 1},
        {"an indicator whose content is no JSON", R"({"DataType":0,"Content":"x"})", 0, 1},
        {"an indicator without title or code", R"({"DataType":0,"Content":{"nSet":2}})", 0, 1},
        {"the watch-list", R"({"Title":"zxg","DataType":1})", 0, 1},
        {"notes", R"({"Title":"n","DataType":6})", 0, 1},
        {"an unknown data type", R"({"Title":"n","DataType":9})", 0, 1},
        {"a file outside the user folder", R"({"Title":"ABC","DataType":4,"FileName":"../ABC.blk"})", 0, 1},
        {"a download of one item", R"({"Title":"ABC","DataType":3,"DataID":"D1"})", 1, 0},
        {"an unknown task type", R"({"Title":"ABC","DataType":3})", 7, 0},
    };
    for (const DropRow& row : rows) {
        SCOPED_TRACE(row.note);
        // Set-up can write status records, as the empty block does, so every row gets its own host
        // and no row sees the marks of another.
        TaskHost h;
        h.host.WriteUserFile("ABC.blk", "1600000\r\n");
        h.host.WriteUserFile("EMP.blk", "");
        int nResult = -1;
        auto task = h.Task(row.text, row.type, &nResult);
        EXPECT_EQ(nResult, row.result);
    }
}

TEST(CloudTask, EchoesOfADownloadOrADeleteAreDroppedForThreeSeconds) {
    // Declared before the host, so the host starts under the fake time and is gone before the
    // clock is.
    kivtest::FakeClock clock(kCloudTaskNowMs);
    TaskHost h;
    h.host.WriteUserFile("ABC.blk", "1600000\r\n");
    const std::string upload = R"({"Title":"ABC","DataType":3,"FileName":"ABC.blk"})";
    h.cloud->SetOpt("SetDownTime", "ABC");
    // The download is 2 seconds old here and the upload is dropped; after 3 more it is 5 seconds
    // old and the same text is kept.
    clock.advanceSeconds(2);
    int nResult = -1;
    h.Task(upload, 0, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(h.host.Logged("刚下载完成,忽略该任务(GroupName= ABC)"));
    clock.advanceSeconds(3);
    h.Task(upload, 0, &nResult);
    EXPECT_EQ(nResult, 0);

    const std::string remove = R"({"Title":"ABC","DataType":3,"DataID":"D1"})";
    // The title and the type are joined to the key "ABC_3", the one a pushed delete of the same
    // item produces. At exactly 3 seconds the delete still counts as an echo, at 4 it no longer
    // does.
    h.cloud->SetOpt("SetSyncDataKey", "ABC", 3);
    clock.advanceSeconds(3);
    h.Task(remove, 3, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_TRUE(h.host.Logged("推送信号为推送删除的上传数据,忽略数据(Key=ABC_3)"));
    clock.advanceSeconds(1);
    h.Task(remove, 3, &nResult);
    EXPECT_EQ(nResult, 0);
    // SetInfo itself sets the flag; the task is never run here.
    EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "DelFlag"), 1) << "the delete is queued";
}

// The record is found by the key built from title and type, so a delete that names no DataID is
// still kept when the item has been synchronised before. The type arrives as the string "3" and
// gives the same key as the number would.
TEST(CloudTask, ADeleteTakesItsDataIDFromTheStatusRecord) {
    TaskHost h;
    h.state->SetString("PriChange/Status/ABC_3", "DataID", "D77", -1, false);
    int nResult = -1;
    auto task = h.Task(R"({"Title":"ABC","DataType":"3"})", 3, &nResult);
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(h.Info(task, "DataID"), "D77");
    EXPECT_EQ(task->GetDataKey(), "ABC_3");
}

// Two limits apply to different lengths. The raw length picks the storage: 1023 bytes go as they
// are ("1"), 1024 are packed ("4"). The upper limit is held against the packed length, so 7000
// equal characters pass while 7000 characters of noise, which hardly shrink, are refused.
TEST(CloudTask, BlocksArePackedFrom1024BytesAndRefusedOver6144) {
    struct Row {
        std::size_t size;
        bool noise;
        int result;
        const char* storage;
    } rows[] = {{1023, false, 0, "1"}, {1024, false, 0, "4"}, {7000, false, 0, "4"}, {7000, true, 1, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + (row.noise ? " noise" : ""));
        // The refusal is the same with and without automatic synchronisation, but only with it is
        // the item marked "ExceedMax" and "Sync" in its status record.
        for (bool bAutoSync : {false, true}) {
            TaskHost h;
            if (bAutoSync) h.cloud->SetOpt("AutoSyncPriData", 1);
            std::string bytes(row.size, '1');
            // A fixed seed gives the same noise on each run. The unsigned product wraps by
            // definition, and the remainder 0 to 89 added to '!' stays between '!' and 'z', so no
            // line break or zero byte gets in.
            unsigned nSeed = 3;
            if (row.noise) {
                for (char& ch : bytes)
                    ch = static_cast<char>('!' + (((nSeed = nSeed * 1103515245u + 12345u) >> 16) % 90));
            }
            // The block's display name comes from this group list, looked up by the key "ABC"; it
            // is what "Explain" is compared with below.
            h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
            h.host.WriteUserFile("ABC.blk", bytes);
            int nResult = -1;
            auto task = h.Task(R"({"Title":"ABC","DataType":3,"FileName":"ABC.blk"})", 0, &nResult);
            EXPECT_EQ(nResult, row.result);
            if (row.result != 0) {
                EXPECT_TRUE(h.host.Logged("数据长度过长(GroupName= ABC"));
                EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "ExceedMax"), bAutoSync ? 1 : 0);
                EXPECT_EQ(kivtest::StatusInt(h.state, "ABC_3", "Sync"), bAutoSync ? 1 : 0);
                continue;
            }
            EXPECT_EQ(h.Info(task, "StorageType"), row.storage);
            EXPECT_EQ(h.Info(task, "Explain"), "板块一");
            EXPECT_EQ(h.Info(task, "PrivateFlag"), "1");
            // "Content" is itself JSON text inside the description, so it is parsed a second time
            // to reach the data and the file name.
            CJsonRef content(JsonParseText(h.Info(task, "Content").c_str(), 936, 936));
            std::string data = content.MemberText("Data").Str(), unpacked;
            if (std::string(row.storage) == "4") {
                // Comparing the unpacked bytes with the file shows that packing loses nothing.
                ASSERT_TRUE(UnzipBase64(data, 65536, 65536, unpacked));
                data = unpacked;
            }
            EXPECT_EQ(data, bytes);
            EXPECT_EQ(std::string(content.MemberText("FileName").Str()), "ABC.blk");
        }
    }
}

// The limit is inclusive: a packed length of exactly 6144 is kept. The test searches for such a
// length instead of fixing one, because it depends on how well the noise compresses.
TEST(CloudTask, PackedItemsOf6144BytesAreTakenAndLongerOnesRefused) {
    // Printable noise packs to about its own length and a third.
    auto packedSize = [](std::size_t n) {
        std::string bytes(n, '\0');
        // The seed starts anew on each call, so a longer string begins with the shorter one and
        // the packed size grows almost steadily, which the search below relies on.
        unsigned nSeed = 11;
        for (char& ch : bytes) ch = static_cast<char>('!' + (((nSeed = nSeed * 1103515245u + 12345u) >> 16) % 90));
        std::string packed;
        ZipBase64(bytes, packed);
        return std::pair(bytes, packed.size());
    };
    // The start has to pack to less than 6144. Steps of 64 approach the limit while the next one
    // would still stay below it, then single bytes find the first length that reaches it.
    std::size_t n = 4000;
    while (packedSize(n + 64).second < 6144) n += 64;
    while (packedSize(n).second < 6144) ++n;
    // Base64 grows in steps of four characters and 6144 is a multiple of four, so the size can be
    // hit exactly. Should the compressor jump past it, the test stops here instead of checking the
    // wrong boundary.
    ASSERT_EQ(packedSize(n).second, 6144u);
    for (std::size_t nLength : {n, n + 1}) {
        auto [bytes, nPacked] = packedSize(nLength);
        SCOPED_TRACE(nPacked);
        TaskHost h;
        h.host.WriteUserFile("cfg.ini", bytes);
        int nResult = -1;
        h.Task(R"({"Title":"cfg","DataType":4,"FileName":"cfg.ini"})", 0, &nResult);
        // The expectation follows the packed size, since one more byte of input need not lengthen
        // the Base64 text.
        EXPECT_EQ(nResult, nPacked == 6144 ? 0 : 1);
    }
}

// Unlike an item that is too long, an empty one is marked "Sync" even without automatic
// synchronisation. That mark does not block a later upload: the second task on the same host is
// kept.
TEST(CloudTask, AnEmptyFileIsMarkedSynchronisedUnlessEmptyUploadsAreAllowed) {
    TaskHost h;
    h.host.WriteUserFile("EMP.blk", "");
    int nResult = -1;
    h.Task(R"({"Title":"EMP","DataType":3,"FileName":"EMP.blk"})", 0, &nResult);
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(kivtest::StatusInt(h.state, "EMP_3", "Sync"), 1) << "the timer leaves it";
    EXPECT_TRUE(h.host.Logged("不允许空数据上传(GroupName=EMP"));
    // This switch is set through GetOpt, with the new value as its argument.
    h.cloud->GetOpt("AllowUpEmpty", 1);
    h.Task(R"({"Title":"EMP","DataType":3,"FileName":"EMP.blk"})", 0, &nResult);
    EXPECT_EQ(nResult, 0);
}

// The caller's title and file name "x" are replaced by "blocknew.cfg", and the DataID is taken
// from the record under the resulting key. The data is wrapped twice: the records become Base64
// text, and that text is then zipped and encoded again, so reading it back takes both steps in
// reverse. Even a list of two records is stored packed.
TEST(CloudTask, TheGroupListGoesAsPackedBase64OfItsRecords) {
    TaskHost h;
    const std::string records = MakeBlockRecord("板块一", "ABC") + MakeBlockRecord("板块二", "DEF");
    h.host.WriteUserFile("blocknew.cfg", records);
    h.state->SetString("PriChange/Status/blocknew.cfg_2", "DataID", "G1", -1, false);
    int nResult = -1;
    auto task = h.Task(R"({"DataType":2,"FileName":"x","Title":"x","TaskType":0})", 0, &nResult);
    ASSERT_EQ(nResult, 0);
    EXPECT_EQ(h.Info(task, "Title"), "blocknew.cfg");
    EXPECT_EQ(h.Info(task, "FileName"), "blocknew.cfg");
    EXPECT_EQ(h.Info(task, "Explain"), "板块分组信息");
    EXPECT_EQ(h.Info(task, "StorageType"), "4");
    EXPECT_EQ(h.Info(task, "DataID"), "G1");
    EXPECT_EQ(task->GetDataKey(), "blocknew.cfg_2");
    CJsonRef content(JsonParseText(h.Info(task, "Content").c_str(), 936, 936));
    std::string base64;
    ASSERT_TRUE(UnzipBase64(content.MemberText("Data").Str(), 65536, 65536, base64));
    std::vector<char> decoded(base64.size() + 1);
    int nDecoded = clibBase64Decode(base64.c_str(), decoded.data(), static_cast<int>(decoded.size()));
    // Built with the decoded length, as a plain C string would end at the first zero byte of a
    // record.
    EXPECT_EQ(std::string(decoded.data(), static_cast<std::size_t>(nDecoded)), records);
}

// An indicator carries its data in the task instead of a user file. The title joins "acCode" and
// "nSet" to "MA_2", and data type 0 makes the key "MA_2_0". The set-up also writes the content to
// the temporary folder and records it as changed under that file name, so the timer has something
// to upload later.
TEST(CloudTask, AnIndicatorGetsItsTitleAndItsCopyForTheTimer) {
    TaskHost h;
    const std::string indicator = R"({"acCode":"MA","nSet":2,"lpszHelp":"均线","nType":"1","nDrawMode":"3"})";
    int nResult = -1;
    // The indicator is inserted without quotes, so "Content" is an object; a plain string that is
    // no JSON would drop the task.
    auto task = h.Task(R"({"DataType":0,"Content":)" + indicator + R"(,"Files":["/a/b.txt"]})", 0, &nResult);
    ASSERT_EQ(nResult, 0);
    EXPECT_EQ(h.Info(task, "Title"), "MA_2");
    EXPECT_EQ(task->GetDataKey(), "MA_2_0");
    EXPECT_EQ(h.Info(task, "Explain"), "均线");
    EXPECT_EQ(h.Info(task, "DetailType"), "1");
    EXPECT_EQ(h.Info(task, "UseRange"), "3");
    EXPECT_EQ(h.Info(task, "StorageType"), "1");
    EXPECT_EQ(h.Info(task, "FileName"), "ZBSJXXXXXXMA_2.blk");
    CJsonRef content(JsonParseText(h.Info(task, "Content").c_str(), 936, 936));
    // Both sides are brought to one canonical form, so the comparison does not hang on how the
    // JSON was written out.
    EXPECT_EQ(kivtest::Canonical(content.Member("Data").Text()), kivtest::Canonical(indicator));
    EXPECT_EQ(kivtest::Canonical(kivtest::readFile(h.host.info.tmp + "ZBSJXXXXXXMA_2.blk")),
              kivtest::Canonical(indicator));
    EXPECT_EQ(kivtest::StatusInt(h.state, "MA_2_0", "Change"), 1);
    EXPECT_EQ(kivtest::StatusText(h.state, "MA_2_0", "file"), "ZBSJXXXXXXMA_2.blk");
}

// Each entry is the DataID, a colon, the stored version and a comma, so "A1_0" with version 7
// gives "A1:7,". The last comma stays.
TEST(CloudTask, DownloadingEverythingListsTheVersionsItHolds) {
    TaskHost h;
    // Only "B2" is listed as a block, which is why "B2_3" is reported and "X_3" is not; the entry
    // of type 0 needs no such listing.
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "B2"));
    h.state->SetCfgText(R"({"PriChange":{"Status":{)"
                        R"("A1_0":{"DataID":"A1","serverver":"7"},)"
                        R"("B2_3":{"DataID":"B2","serverver":"3"},)"
                        R"("X_3":{"DataID":"X","serverver":"1"},)"
                        R"("C_4":{"DataID":"C","serverver":"2","Change":1},)"
                        R"("D_4":{"serverver":"2"}}}})");
    int nResult = -1;
    auto task = h.Task(R"({"TaskType":2,"Title":"XXXXDownAllDataXXXXX","DataType":7,"DownZXG":false})", 2, &nResult);
    ASSERT_EQ(nResult, 0);
    EXPECT_EQ(h.Info(task, "DataVers"), "A1:7,B2:3,") << "X is no block any more; C changed; D has no id";
    EXPECT_EQ(h.Info(task, "DataTypes"), "0,2,3,5");
    // A forced download reports no versions at all, and data types named by the caller are passed
    // on unchanged instead of the default list.
    auto forced = h.Task(R"({"TaskType":2,"FroceDownAll":1,"DataTypes":"2,","Title":"t","DataType":7})", 2, &nResult);
    EXPECT_EQ(h.Info(forced, "DataVers"), "");
    EXPECT_EQ(h.Info(forced, "DataTypes"), "2,");
}

// The length is tested after an entry has been added. The longest entry, "ID999:12,", has 9
// characters, so the list ends at 6153 at the latest, inside the margin of 16. All 1000 entries
// together would take 8890 characters, enough to reach the limit in whatever order they are read.
TEST(CloudTask, TheVersionListStopsOnceOver6144Bytes) {
    TaskHost h;
    std::string text = R"({"PriChange":{"Status":{)";
    for (int i = 0; i < 1000; ++i) {
        text += (i ? "," : "") + std::string("\"I") + std::to_string(i) + R"(_4":{"DataID":"ID)" + std::to_string(i) +
                R"(","serverver":"12"})";
    }
    h.state->SetCfgText((text + "}}}").c_str());
    int nResult = -1;
    auto task = h.Task(R"({"TaskType":2,"Title":"t","DataType":7})", 2, &nResult);
    const std::string versions = h.Info(task, "DataVers");
    EXPECT_GT(versions.size(), 6144u);
    EXPECT_LT(versions.size(), 6144u + 16) << "the entry that crossed the limit is the last";
}

// In these rows "FistRun" 0 gives a merge of 1, and "FistRun" 1 gives 0, or 2 when the force is 2.
// The row with "QSID" gets 0 even though its "FistRun" is 0.
TEST(CloudTask, DownloadingEverythingRunsTheWatchListWithTheMergeOfTheFirstRun) {
    struct Row {
        const char* syscfg;
        int fistRun;
        int force;
        int mergeDown;
    } rows[] = {
        {R"({"Public":{"LogLevel":4}})", 0, 0, 1},
        {R"({"Public":{"LogLevel":4}})", 1, 0, 0},
        {R"({"Public":{"LogLevel":4}})", 1, 2, 2},
        {R"({"Public":{"LogLevel":4,"QSID":"1"}})", 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.syscfg + std::to_string(row.fistRun) + std::to_string(row.force));
        TaskHost h(row.syscfg);
        h.cloud->SetOpt("UserID", "cloud-user");
        h.state->SetInt("Public", "FistRun", row.fistRun, -1, false);
        auto* selfStock = static_cast<PendingSelfStock*>(h.host.Service("SelfStockDS"));
        // Drops the calls recorded while the host was set up, so that only those made by the task
        // remain.
        selfStock->calls.clear();
        int nResult = -1;
        h.Task(R"({"TaskType":2,"FroceDownAll":)" + std::to_string(row.force) +
                   R"(,"Title":"t","DataType":7,"DownZXG":true})",
               2, &nResult);
        // The order counts: the options have to reach the watch-list service before "Run" starts
        // it. All of this happens within SetInfo.
        EXPECT_EQ(selfStock->calls, (std::vector<std::string>{
                                        "SetCurClient client", "AutoSyncPriData 0", "GroupName zxg 0", "FroceUp 0",
                                        "MergeDown " + std::to_string(row.mergeDown), "UserID cloud-user", "Run 0"}));
    }
}

// With -1 the text uses the task's own data type, here 3; another number replaces it. Type 7 has
// no name, so the text begins with the bracketed title.
TEST(CloudTask, SuccessTextNamesTheDataTypeAndTheTitle) {
    TaskHost h;
    int nResult = -1;
    auto task = h.Task(R"({"Title":"ABC","DataType":3,"DataID":"D1"})", 1, &nResult);
    EXPECT_EQ(task->SuccessText(-1), "板块[ABC]同步成功");
    EXPECT_EQ(task->SuccessText(0), "指标[ABC]同步成功");
    EXPECT_EQ(task->SuccessText(5), "手机配置[ABC]同步成功");
    EXPECT_EQ(task->SuccessText(7), "[ABC]同步成功");
}

}  // namespace

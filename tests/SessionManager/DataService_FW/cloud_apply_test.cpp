// The answer of a cloud download applied to the local copies: overwritten,
// kept for an upload, or merged; indicators handed to the host; the
// clean-up after a forced download and the check of the local groups.
#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/CloudSyncTask.h"
#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "SessionManager/test_util.h"
#include "sync_fixture.h"
#include "vezeveza/datetime.h"
#include "vezeveza/encoding.h"

namespace {

using kivtest::CloudSessionHost;

// The change time on each row DetailRow builds. The tests set local change times as offsets from
// it, so an offset of -60 means the cloud's copy is one minute newer.
const std::string kCloudDate = "2024-05-17 10:00:00";

// The values go out by position under kivtest::DetailKeys(), so their order here must follow that
// of the keys. The default version "2" is what the tests play against: a local "1" differs from
// the cloud, a local "2" equals it.
std::vector<std::string> DetailRow(int nDataType, const std::string& title, const std::string& content,
                                   const std::string& version = "2", const std::string& storage = "1",
                                   const std::string& dataID = "D1", const std::string& explain = "板块信息") {
    return {std::to_string(nDataType), content, dataID, version, title, explain, storage, kCloudDate};
}

// Built through the JSON library instead of by joining strings, so that the line ends in the data
// are escaped and the content stays valid JSON.
std::string FileContent(const std::string& data, const std::string& fileName) {
    CJsonRef content(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    content.SetMember("Data", JsonVariantCreateString(data.c_str()));
    content.SetMember("FileName", JsonVariantCreateString(fileName.c_str()));
    return content.Text();
}

// Base64 writes four characters for each started group of three bytes, so twice the length plus 4
// is enough: 1 byte needs 4 of the 6 characters, 3 bytes need 4 of 10. The returned length cuts
// off the unused rest of the buffer.
std::string Base64(const std::string& bytes) {
    std::vector<char> text(bytes.size() * 2 + 4);
    int n = clibBase64Encode(bytes.data(), static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<std::size_t>(n));
}

// The group list is wrapped twice: its records are encoded in Base64, and that text is packed by
// ZipBase64 before it becomes the "Data" member. Plain blocks carry their lines in "Data"
// directly, so FileContent alone does for them.
std::string GroupListContent(const std::string& records) {
    std::string packed;
    ZipBase64(Base64(records), packed);
    return FileContent(packed, "blocknew.cfg");
}

// The error text goes along even with nReturn 0. A test of success therefore also shows that the
// text alone does not make the download fail.
std::string DetailAnswer(const std::vector<std::vector<std::string>>& rows, int nReturn = 0) {
    return kivtest::IXAnswerText("SHARE:queryclouddetail", kivtest::DetailKeys(), rows, nReturn, "失败");
}

// A host whose "first run" is over unless a row says otherwise.
struct ApplyHost : CloudSessionHost {
    // "FistRun" holds 1 once the first run is over, hence the inverted value. The flag is in place
    // before a download starts, because it decides between merging and comparing versions. Without
    // bAutoSync the option is left untouched, which the forced downloads use to show that they
    // work without it.
    explicit ApplyHost(bool bFirstRun = false, bool bAutoSync = true) {
        state->SetInt("Public", "FistRun", bFirstRun ? 0 : 1, -1, false);
        if (bAutoSync) cloud->SetOpt("AutoSyncPriData", 1);
    }
    // Downloads one item and answers with the rows.
    void DownloadOne(const std::vector<std::vector<std::string>>& rows, int nReturn = 0) {
        // The task asks for block ABC whatever the rows contain, so a test can answer it with
        // other titles and types and see each row handled by its own columns. The option comes
        // first, because it creates the request that Answer then completes.
        cloud->SetOpt("AddSyncTask", R"({"DataType":3,"Title":"ABC","DataID":"D1"})", 1);
        session.Answer(DetailAnswer(rows, nReturn));
    }
    // Asks for types 0, 2, 3 and 4 at once; type 1, the watch list with status keys such as
    // "zxg_1", is not in the list. With nForce 2 the cloud's copy wins, with 1 the two copies are
    // merged and sent back.
    void DownloadAll(int nForce, const std::vector<std::vector<std::string>>& rows, int nReturn = 0) {
        cloud->SetOpt("DownAllData", 0, nForce, "0,2,3,4,");
        session.Answer(DetailAnswer(rows, nReturn));
    }
    // Keeps the messages with code 100, in the order the host got them. The texts pass through
    // Canonical, so expected texts have to pass through it as well before they are compared.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& [nCode, text] : host.info.Messages()) {
            if (nCode == 100) texts.push_back(kivtest::Canonical(text));
        }
        return texts;
    }
    // The key is the title, an underscore and the data type, as in "ABC_3" or "MACD_2_0". Call
    // this before the download, since the stored state is what the incoming row is weighed
    // against. The change time is stored as text, the two flags as integers.
    void SetStatus(const std::string& key, int nChange, int nSync, const char* pszVersion, long long tChange) {
        std::string section = "PriChange/Status/" + key;
        state->SetInt(section.c_str(), "Change", nChange, -1, false);
        state->SetInt(section.c_str(), "Sync", nSync, -1, false);
        state->SetString(section.c_str(), "serverver", pszVersion, -1, false);
        state->SetString(section.c_str(), "LastChangeTime", std::to_string(tChange).c_str(), -1, false);
    }
};

long long CloudSeconds() { return static_cast<long long>(clibDateTimeStrToTime(kCloudDate.c_str())); }

// One starting state and its expected end. An empty "local" means that no file is written
// beforehand. "upload" stands for a pair of flags: true expects Change 1 and Sync 0, false expects
// Change 0 and Sync 1.
struct FileRow {
    const char* note;
    int dataType;
    bool firstRun;
    int force;  // -1: a download of one item
    int change, sync;
    long long localAge;  // the local change time minus the cloud's, seconds
    const char* localVersion;
    std::string local;
    std::string written;  // the file afterwards
    bool upload;          // marked changed for the timer
};

TEST(CloudApply, FilesAreOverwrittenKeptOrMergedAsTheRowAndTheStateSay) {
    const std::string cloud = "0000001\r\n";
    // The first three rows share local version "1" against the cloud's "2". At -60 seconds the
    // cloud wins; at +60 the local file stays if it is unsynchronised, but gives way once Sync is
    // 1. So the time alone does not decide. In the fourth row the versions are equal, and the
    // later local time changes nothing. The first run and force 1 join the lines of blocks, local
    // lines first, while type 4 is still taken or left whole.
    const FileRow rows[] = {
        {"the cloud changed later", 3, false, -1, 0, 1, -60, "1", "1600000\r\n", cloud, false},
        {"changed here later, unsynchronised", 3, false, -1, 1, 0, 60, "1", "1600000\r\n", "1600000\r\n", true},
        {"changed here later but synchronised: the versions differ", 3, false, -1, 1, 1, 60, "1", "1600000\r\n", cloud,
         false},
        {"the same version", 3, false, -1, 0, 1, 60, "2", "1600000\r\n", "1600000\r\n", false},
        {"first run: lines of both kept", 3, true, -1, 0, 1, 60, "2", "1600000\r\n", "1600000\r\n" + cloud, true},
        {"first run, nothing here", 3, true, -1, 0, 0, 60, "", "", cloud, false},
        {"forced 2: the cloud's copy", 3, false, 2, 0, 1, 60, "2", "1600000\r\n", cloud, false},
        {"forced 1: merged and sent back", 3, false, 1, 0, 1, 60, "2", "1600000\r\n", "1600000\r\n" + cloud, true},
        {"a configuration is never merged", 4, true, -1, 0, 1, 60, "2", "1600000\r\n", "1600000\r\n", false},
        {"a configuration the cloud changed", 4, true, -1, 0, 1, -60, "1", "1600000\r\n", cloud, false},
    };
    for (const FileRow& row : rows) {
        SCOPED_TRACE(row.note);
        ApplyHost h(row.firstRun);
        // Type 3 gives "ABC", "ABC.blk" and the key "ABC_3"; type 4 gives "cfg", "cfg.ini" and
        // "cfg_4".
        const std::string title = row.dataType == 3 ? "ABC" : "cfg";
        const std::string file = title + (row.dataType == 3 ? ".blk" : ".ini");
        const std::string key = title + "_" + std::to_string(row.dataType);
        h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
        if (!row.local.empty()) h.host.WriteUserFile(file, row.local);
        h.SetStatus(key, row.change, row.sync, row.localVersion, CloudSeconds() + row.localAge);
        const auto rows =
            std::vector<std::vector<std::string>>{DetailRow(row.dataType, title, FileContent(cloud, file))};
        if (row.force < 0) {
            h.DownloadOne(rows);
        } else {
            h.DownloadAll(row.force, rows);
        }
        EXPECT_EQ(h.host.UserFile(file), row.written);
        EXPECT_EQ(kivtest::StatusInt(h.state, key, "Change"), row.upload ? 1 : 0);
        EXPECT_EQ(kivtest::StatusInt(h.state, key, "Sync"), row.upload ? 0 : 1);
        // The cloud's version and data ID are recorded even when the local file is kept. In the
        // second row the version goes from "1" to "2" although the contents stay as they were and
        // are marked for upload.
        EXPECT_EQ(kivtest::StatusText(h.state, key, "serverver"), "2");
        EXPECT_EQ(kivtest::StatusText(h.state, key, "DataID"), "D1");
        // A fatal check, because front() on an empty vector is undefined.
        ASSERT_FALSE(h.Messages().empty());
        // The success message is sent for kept files too. Its bracket names the task, not the row:
        // a download of one item shows ABC even when the row is "cfg", and a download of
        // everything shows its fixed placeholder title.
        EXPECT_EQ(h.Messages().front(),
                  kivtest::Canonical(R"({"DataType":)" + std::to_string(row.dataType) + R"(,"TotalItem":1,"Title":")" +
                                     title + R"(","TipInfo":")" + (row.dataType == 3 ? "板块" : "PC配置") + "[" +
                                     (row.force < 0 ? "ABC" : "XXXXDownAllDataXXXXX") + "]同步成功\"}"));
    }
}

TEST(CloudApply, MergingKeepsEveryLineWhateverItsLength) {
    const std::string local = "1600000\r\n";
    // Lines of 14, 15 and 40 characters, well beyond the 7 of an ordinary entry, so a merge that
    // cut or dropped long lines would show.
    const std::string lines = "12345678901234\r\n123456789012345\r\n" + std::string(40, '7') + "\r\n";
    std::string merged = local;
    // The second argument is both input and result; the return value tells whether it gained a
    // line. The trailing "1600000" has no line end and still counts as the entry already there, so
    // it is not added again.
    EXPECT_TRUE(CCloudSyncTask::MergeLines(lines + "1600000", merged));
    EXPECT_EQ(merged, local + lines);
    EXPECT_FALSE(CCloudSyncTask::MergeLines(lines, merged)) << "nothing new the second time";
    std::string cut = "0000001";
    EXPECT_TRUE(CCloudSyncTask::MergeLines("0000002\r\n", cut));
    EXPECT_EQ(cut, "0000001\r\n0000002\r\n") << "a last line without its end gets one";
    std::string broken = "0000001\r\r\n";
    EXPECT_FALSE(CCloudSyncTask::MergeLines("0000001\r\n", broken)) << "CR CR reads as CR";
}

// Records are matched by key without regard to case: the cloud's "aaa" meets the local "AAA" and
// is dropped, so the local name and spelling stay, and "BBB" is appended. With no local records
// "aaa" is taken as the cloud spells it. The key "../x" is left out in both rows. The result is
// marked for upload either way.
TEST(CloudApply, TheGroupListKeepsLocalRecordsAndTakesNewKeysFromTheCloud) {
    struct Row {
        const char* note;
        std::string local;
        std::string written;
        bool upload;
    } rows[] = {
        {"new keys appended", MakeBlockRecord("本地", "AAA"),
         MakeBlockRecord("本地", "AAA") + MakeBlockRecord("云二", "BBB"), true},
        {"nothing here: all taken", "", MakeBlockRecord("云一", "aaa") + MakeBlockRecord("云二", "BBB"), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        ApplyHost h(true);
        h.host.WriteUserFile("blocknew.cfg", row.local);
        const std::string cloud =
            MakeBlockRecord("云一", "aaa") + MakeBlockRecord("云二", "BBB") + MakeBlockRecord("坏", "../x");
        h.DownloadOne({DetailRow(2, "blocknew.cfg", GroupListContent(cloud))});
        EXPECT_EQ(h.host.UserFile("blocknew.cfg"), row.written);
        EXPECT_EQ(kivtest::StatusInt(h.state, "blocknew.cfg_2", "Change"), row.upload ? 1 : 0);
    }
    // Once the first run is over, a newer cloud list with another version replaces the local one
    // whole: AAA disappears and CCC is all that remains.
    ApplyHost overwrite(false);
    overwrite.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("本地", "AAA"));
    overwrite.SetStatus("blocknew.cfg_2", 0, 1, "1", CloudSeconds() - 60);
    overwrite.DownloadOne({DetailRow(2, "blocknew.cfg", GroupListContent(MakeBlockRecord("云一", "CCC")))});
    EXPECT_EQ(overwrite.host.UserFile("blocknew.cfg"), MakeBlockRecord("云一", "CCC")) << "not a merge";
}

// The set comes from the digits after the last underscore of the title, not from the indicator's
// own "nSet", which is 2 in all rows: "A_B_3" gives the title "A_B" and set 3, and "KDJ" without a
// suffix gives 0. With storage "1" the data is an inline object, with "4" a packed string; the
// host gets the same object from both.
TEST(CloudApply, IndicatorsGoToTheHostWithTheirSet) {
    const std::string indicator = R"({"acCode":"MACD","nSet":2})";
    std::string packed;
    ZipBase64(indicator, packed);
    struct Row {
        std::string title, content, storage, messageTitle, set;
    } rows[] = {
        {"MACD_2", R"({"Data":)" + indicator + "}", "1", "MACD", "2"},
        {"KDJ", R"({"Data":)" + indicator + "}", "1", "KDJ", "0"},
        {"A_B_3", R"({"Data":")" + packed + "\"}", "4", "A_B", "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        ApplyHost h;
        h.DownloadOne({DetailRow(0, row.title, row.content, "2", row.storage)});
        ASSERT_EQ(h.Messages().size(), 1u);
        const std::string message = h.host.info.Messages().front().second;
        EXPECT_EQ(kivtest::JsonMember(message, "Title"), row.messageTitle);
        EXPECT_EQ(kivtest::JsonMember(message, "nSet"), row.set);
        EXPECT_EQ(kivtest::Canonical(kivtest::JsonMember(message, "Data")), kivtest::Canonical(indicator));
        EXPECT_EQ(kivtest::JsonMember(message, "DataType"), "0");
    }
    // The status key is built from the full title, set included, and the type: "MACD_2" with type
    // 0 gives "MACD_2_0".
    ApplyHost newer;
    newer.SetStatus("MACD_2_0", 1, 0, "1", CloudSeconds() + 60);
    newer.DownloadOne({DetailRow(0, "MACD_2", R"({"Data":)" + indicator + "}")});
    EXPECT_TRUE(newer.Messages().empty()) << "the local formula is newer and goes up";
    EXPECT_EQ(kivtest::StatusInt(newer.state, "MACD_2_0", "Change"), 1);
}

TEST(CloudApply, ContentThatIsNoJsonIsRepairedOrSkipped) {
    ApplyHost h;
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("板块一", "ABC"));
    // Three damaged contents. The first is valid JSON inside an extra pair of quotes. The second
    // has such quotes and the invalid escape \s as well, which reaches the host as "|". The third
    // cannot be read at all: it is logged and passed over, while the rows before it still take
    // effect.
    h.DownloadOne({DetailRow(4, "cfg", "\"" + FileContent("x=1\r\n", "cfg.ini") + "\""),
                   DetailRow(0, "MA_1", R"("{"Data":{"acCode":"MA","Help":"a\sb"}}")"),
                   DetailRow(4, "bad", "{not json", "2", "1", "D2")});
    EXPECT_EQ(h.host.UserFile("cfg.ini"), "x=1\r\n");
    auto messages = h.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(h.host.info.Messages()[1].second.find("a|b"), std::string::npos);
    EXPECT_TRUE(h.host.Logged("数据解析失败(Data={not json)"));
}

// A first run uploads local groups missing from the answer. Keys are noted before a row is
// skipped, so the reserved ZJLL and ABC, held back by ExceedMax, do not count as missing. CCC has
// no row and is the one reported.
TEST(CloudApply, RowsOfReservedListsOrOverTheLimitAreSkippedButCounted) {
    ApplyHost h(true);
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("一", "ZJLL") + MakeBlockRecord("二", "ABC") +
                                             MakeBlockRecord("三", "CCC") + MakeBlockRecord("四", "low"));
    h.state->SetInt("PriChange/Status/ABC_3", "ExceedMax", 1, -1, false);
    h.DownloadOne({DetailRow(3, "zjll", FileContent("1600000\r\n", "zjll.blk")),
                   DetailRow(3, "ABC", FileContent("1\r\n", "ABC.blk")),
                   DetailRow(3, "low", FileContent("1\r\n", "low.blk"))});
    EXPECT_FALSE(h.host.UserFileExists("zjll.blk"));
    EXPECT_FALSE(h.host.UserFileExists("ABC.blk"));
    EXPECT_EQ(h.Messages().size(), 1u) << "only the block LOW";
    EXPECT_TRUE(h.host.Logged("本地有分组数据,服务器没有,上传补全一次(CCC)"));
    EXPECT_FALSE(h.host.Logged("本地有分组数据,服务器没有,上传补全一次(ZJLL)")) << "its key was seen";
    EXPECT_FALSE(h.host.Logged("本地有分组数据,服务器没有,上传补全一次(ABC)")) << "its key was seen";
    EXPECT_FALSE(h.host.Logged("本地有分组数据,服务器没有,上传补全一次(low)")) << "seen upper-cased";
}

TEST(CloudApply, NamesFromTheCloudNeverLeaveTheUserFolder) {
    ApplyHost h(true);
    // This file stands one folder above the user's, exactly where "../evil.ini" would lead. Its
    // unchanged text shows that the row's file name was not followed.
    kivtest::writeFile(h.host.info.home + "evil.ini", "outside\r\n");
    h.DownloadOne({DetailRow(4, "../cfg", FileContent("x\r\n", "cfg.ini")),
                   DetailRow(4, "cfg", FileContent("x\r\n", "../evil.ini")),
                   DetailRow(3, "a/b", FileContent("x\r\n", "ab.blk")),
                   DetailRow(4, "ok", FileContent("y\r\n", "ok.ini"))});
    EXPECT_EQ(kivtest::readFile(h.host.info.home + "evil.ini"), "outside\r\n");
    EXPECT_FALSE(h.host.UserFileExists("cfg.ini"));
    EXPECT_FALSE(h.host.UserFileExists("ab.blk"));
    EXPECT_EQ(h.host.UserFile("ok.ini"), "y\r\n");
    EXPECT_EQ(h.Messages().size(), 1u);
}

// Of the old records, OLD_3 goes because the answer has no such row, while zxg_1 stays although it
// is not in the answer either. The group list arrives last and names AAA alone, so XXX can be
// judged only once the list is known.
TEST(CloudApply, AForcedDownloadKeepsOnlyTheAnswersRecordsAndDeletesBlocksTheListLacks) {
    ApplyHost h(false, false);
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("一", "AAA"));
    h.state->SetCfgText(
        R"({"PriChange":{"Status":{"zxg_1":{"serverver":"3"},"OLD_3":{"Sync":1},"AAA_3":{"serverver":"1"}}}})");
    h.DownloadAll(2, {DetailRow(3, "XXX", FileContent("1\r\n", "XXX.blk"), "2", "1", "DX"),
                      DetailRow(3, "", FileContent("1\r\n", "e.blk"), "2", "1", "DE"),
                      DetailRow(3, "AAA", FileContent("2\r\n", "AAA.blk"), "2", "1", "DA"),
                      DetailRow(2, "blocknew.cfg", GroupListContent(MakeBlockRecord("一", "AAA")), "2", "1", "DG")});
    const std::string text = h.state->GetCfgText().Str();
    EXPECT_EQ(text.find("OLD_3"), std::string::npos) << text;
    EXPECT_NE(text.find("zxg_1"), std::string::npos);
    std::vector<std::string> deleted;
    // Each request has to be answered for the queue to run dry. Other requests may be among them,
    // so the deletes are picked out by name and the rest are just answered.
    while (h.session.SentCount() > 0) {
        kivtest::SentRequest sent = h.session.Next();
        if (sent.name == "SHARE:deleteclouddata") deleted.push_back(sent["DataID"]);
        h.session.Answer(kivtest::IXAnswerText(sent.name, {"DataID"}, {{"x"}}));
    }
    // DE comes first although the row of XXX stands before it in the answer.
    EXPECT_EQ(deleted, (std::vector<std::string>{"DE", "DX"})) << "the row without title, the block the list lacks";
}

TEST(CloudApply, AGroupListUnder120BytesLeavesTheRecordsAlone) {
    ApplyHost h(false, false);
    h.state->SetCfgText(R"({"PriChange":{"Status":{"OLD_3":{"Sync":1}}}})");
    h.DownloadAll(2, {DetailRow(3, "", FileContent("1\r\n", "e.blk"), "2", "1", "DE"),
                      DetailRow(2, "blocknew.cfg", GroupListContent(std::string(119, 'x')), "2", "1", "DG"),
                      DetailRow(3, "XXX", FileContent("1\r\n", "XXX.blk"), "2", "1", "DX")});
    EXPECT_NE(std::string(h.state->GetCfgText().Str()).find("OLD_3"), std::string::npos);
    std::vector<std::string> deleted;
    while (h.session.SentCount() > 0) {
        kivtest::SentRequest sent = h.session.Next();
        if (sent.name == "SHARE:deleteclouddata") deleted.push_back(sent["DataID"]);
        h.session.Answer(kivtest::IXAnswerText(sent.name, {"DataID"}, {{"x"}}));
    }
    EXPECT_EQ(deleted, std::vector<std::string>{"DE"});
}

TEST(CloudApply, AFailedDownloadAppliesNothingButEndsTheFirstRun) {
    ApplyHost h(true);
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("一", "AAA") + MakeBlockRecord("二", "BBB"));
    // The row for AAA is well formed, so the return code 4 is the sole reason it is not applied.
    // The host gets -1 as code and finds the 4 in brackets after the server's text.
    h.DownloadOne({DetailRow(3, "AAA", FileContent("1\r\n", "AAA.blk"))}, 4);
    EXPECT_FALSE(h.host.UserFileExists("AAA.blk"));
    EXPECT_EQ(h.LastAnswer().code, -1);
    EXPECT_EQ(h.LastAnswer().text, market::Gbk("失败") + "(4)");
    EXPECT_EQ(h.state->GetInt("Public", "FistRun", -1, false), 1);
    EXPECT_EQ(kivtest::StatusInt(h.state, "AAA_3", "Change"), 1) << "every local group goes up";
    EXPECT_EQ(kivtest::StatusInt(h.state, "BBB_3", "Change"), 1);
}

// Force 1 joins both copies, so afterwards the cloud lacks the local line "1". The upload that
// evens this out starts by itself with the group list, even though automatic synchronisation was
// not switched on.
TEST(CloudApply, AForcedManualDownloadIsUploadedAgainAfterItsMerge) {
    ApplyHost h(false, false);
    h.host.WriteUserFile("blocknew.cfg", MakeBlockRecord("一", "AAA"));
    h.host.WriteUserFile("AAA.blk", "1\r\n");
    h.DownloadAll(1, {DetailRow(3, "AAA", FileContent("2\r\n", "AAA.blk"))});
    EXPECT_EQ(h.host.UserFile("AAA.blk"), "1\r\n2\r\n");
    EXPECT_EQ(h.LastAnswer("Local:CloudDownAll").contentType, "同步完成");
    EXPECT_EQ(h.session.Next()["Title"], "blocknew.cfg") << "the upload of everything started";
}

}  // namespace

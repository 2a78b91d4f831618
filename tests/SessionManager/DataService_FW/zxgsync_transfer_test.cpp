// The watch-list synchronisation's transfers: the download (packed or
// plain data, merging, writing) and the upload (packing, the inline limit,
// the file store, the request's fields per firm).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SessionManager/DataService_FW/SyncPacking.h"
#include "SessionManager/test_util.h"
#include "security/md5.h"
#include "sync_fixture.h"
#include "vezeveza/datetime.h"

namespace {

using kivtest::FWHost;
using kivtest::RecordingCloud;
using kivtest::ScriptedHostSession;
using kivtest::SentRequest;

// Follows a list or formula file through a transfer, from the option settings to the bytes in the
// user folder, the request's fields and the calls the cloud service records. Downloads are
// answered by hand and checked for unpacking, merging and writing. Uploads are forced and checked
// for packing, the inline limit and the way through the file store. The helper host stores version
// 5 against 6, so a run downloads by default; the upload helper makes the two equal first. Stored
// versions, failure counts and marks are read back to show what the next run will start from.
const std::vector<std::string> kZxgsyncTransferDownKeys = {"Version",   "SelfStock", "DeviceName",
                                                           "GroupName", "Remark",    "IFZip"};
// Formula files carry their data under "Personalized" where the lists use "SelfStock"; the other
// columns and their order are the same.
const std::vector<std::string> kDownPersonalKeys = {"Version",   "Personalized", "DeviceName",
                                                    "GroupName", "Remark",       "IFZip"};

// A packing failure is recorded against the running test and the text packed so far is returned,
// so look for that failure before any later mismatch.
std::string Packed(const std::string& bytes) {
    std::string text;
    EXPECT_TRUE(ZipBase64(bytes, text));
    return text;
}

// Bytes that do not compress, from a seed.
std::string Noise(std::size_t nLength, unsigned nSeed = 1) {
    std::string bytes(nLength, '\0');
    // Unsigned arithmetic wraps, so the sequence is well defined and repeats for a seed. Seed 1
    // steps to 1103527590, which shifted right by 16 is 16838, and its low byte 198 is the first
    // one. A longer noise begins with the bytes of a shorter one from the same seed.
    for (char& ch : bytes) ch = static_cast<char>((nSeed = nSeed * 1103515245u + 12345u) >> 16);
    return bytes;
}

std::string LocalTimeOf(time_t t) {
    char sz[32] = {};
    clibTimeToDateTimeStr(t, sz, sizeof sz);
    return sz;
}

// The watch-list service bound to "10001", deciding from the stored state
// ("QueryVer" 0): the default list's versions differ, so it downloads, or
// with "FroceUp" uploads.
struct TransferHost {
    explicit TransferHost(const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : host({RecordingCloud::Record()}, syscfg), session(host) {
        client = host.Client();
        ds = host.SelfStock();
        ds->SetOpt("SetCurClient", client);
        cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
        state = kivtest::StateOf(host);
        // Without the query, the versions stored below decide what the run does.
        ds->SetOpt("QueryVer", 0);
        // The keys carry different endings: _1 for the default list, _3 for the formula files and
        // _2 for the group list. With 5 against 6 each of them counts as newer on the server.
        for (const char* pszKey : {"zxg_1", "PriGS.dat_3", "PriCS.dat_3", "blocknew.cfg_2"}) {
            std::string section = std::string("PriChange/Status/") + pszKey;
            state->SetString(section.c_str(), "serverver", "5", -1, false);
            state->SetString(section.c_str(), "CurServerVer", "6", -1, false);
        }
    }
    // Gives the newest completion answer, or code -99 with a marker text while the run is still
    // open, so a test can also assert that no end has come yet.
    kivtest::LocalAnswer End() {
        auto answers = host.Answers("Local:SelfStockDS");
        return answers.empty() ? kivtest::LocalAnswer{-99, "<no end>", "", ""}
                               : kivtest::ReadLocalAnswer(answers.back());
    }
    // Starts a run that uploads the default list holding the bytes: forced,
    // over the version the local list last agreed with.
    SentRequest UploadOf(const std::string& bytes) {
        host.WriteUserFile("zxg.blk", bytes);
        // Lifts the constructor's difference of 5 against 6. With differing versions a forced
        // upload of the default list would fetch the server's list first, and the request returned
        // below would be a download.
        state->SetString("PriChange/Status/zxg_1", "CurServerVer", "5", -1, false);
        ds->SetOpt("FroceUp", 1);
        EXPECT_EQ(ds->Request(1, "", 0), 0);
        // Tests that expect nothing to be sent ignore this value and check SentCount instead.
        return session.Next();
    }

    FWHost host;
    ScriptedHostSession session;
    kiv::mobile::IMBClient* client;
    CSelfStockDS* ds;
    RecordingCloud* cloud;
    kiv::mobile::ILocalCfg* state;
};

struct DownRow {
    const char* note;
    // Owned strings, because some rows hold text that Packed builds while the table is filled; a
    // pointer to it would dangle.
    std::string data;
    const char* ifZip;  // "" leaves the field out
    std::string written;
    const char* end;
};

TEST(ZxgSyncTransfer, DownloadedListsArePackedOrPlainByTheirMarkAndTheirFirstLine) {
    const std::string list = "1600000\r\n0000001\r\n";
    // Data counts as packed with mark 1, or when it has more than 15 characters and no CR LF among
    // the first 15. The plain list has its first CR LF at characters 8 and 9. A pair of CRs is no
    // line end for this test: after a real CR LF it is mended, but as the first line's end it
    // sends the text to the unpacking, which fails.
    const DownRow rows[] = {
        {"plain: a line end within the first 15 characters", list, "0", list, "数据同步完成"},
        {"IFZip 1 is packed whatever it looks like", Packed(list), "1", list, "数据同步完成"},
        {"no mark, 16 characters without a line end: packed", Packed(list), "", list, "数据同步完成"},
        {"no mark, 15 characters: plain", "160000000000001", "", "160000000000001", "数据同步完成"},
        {"IFZip 1 on a plain list does not inflate", list, "1", "0000009\r\n", "解压失败"},
        {"16 characters that are no packed data", "1600000000000001", "0", "0000009\r\n", "解压失败"},
        {"broken line ends are mended", "1600000\r\n0000001\r\r", "0", list, "数据同步完成"},
        {"no line end in the first 15 characters: packed", "1600000\r\r0000001\r\r", "0", "0000009\r\n", "解压失败"},
    };
    for (const DownRow& row : rows) {
        SCOPED_TRACE(row.note);
        TransferHost h;
        // This old line tells the outcomes apart: it is still there after a failed unpacking and
        // gone after a successful replacement, since merging is switched off.
        h.host.WriteUserFile("zxg.blk", "0000009\r\n");
        h.ds->SetOpt("MergeDown", 0);
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        ASSERT_EQ(h.session.Next().name, "ZXG:DownSelfStock");
        std::vector<std::string> keys = kZxgsyncTransferDownKeys;
        std::vector<std::string> values = {"8", row.data, "pad", "zxg", "", row.ifZip};
        // Name and value are dropped together, as the two lists are matched by position.
        if (!*row.ifZip) {
            keys.pop_back();
            values.pop_back();
        }
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", keys, {values}));
        EXPECT_EQ(h.host.UserFile("zxg.blk"), row.written);
        EXPECT_EQ(h.End().text, row.end);
        if (std::string(row.end) == "数据同步完成") {
            EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "serverver"), "8");
            EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "DeviceName"), "pad");
            // Asserted because back() on an empty vector is undefined.
            ASSERT_FALSE(h.host.info.Messages().empty());
            EXPECT_EQ(h.host.info.Messages().back(), (std::pair<int, std::string>{100, R"({"DataType":1})"}));
        } else {
            // The stored version stays at 5 when unpacking fails, so the next run still sees the
            // server's list as newer and can fetch it again.
            EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "serverver"), "5") << "nothing written";
        }
    }
}

TEST(ZxgSyncTransfer, AMergedDownloadIsReportedChangedAndUploadedStraightAfter) {
    TransferHost h;
    // MergeDown is left alone, and the local line differs from the server's, so the result has to
    // hold both: 0000002 on top of 1600000.
    h.host.WriteUserFile("zxg.blk", "0000002\r\n");
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    ASSERT_EQ(h.session.Next().name, "ZXG:DownSelfStock");
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys,
                                           {{"8", "1600000\r\n", "pad", "zxg", "", "0"}}));
    const std::string merged = "0000002\r\n1600000\r\n";
    EXPECT_EQ(h.host.UserFile("zxg.blk"), merged);
    SentRequest up = h.session.Next();
    ASSERT_EQ(up.name, "ZXG:UpSelfStock");
    EXPECT_EQ(up["SelfStock"], merged);
    EXPECT_EQ(up["IFZip"], "0");
    char szMerged[33] = {};
    // The buffer holds 32 hex digits and the terminator. The digest is taken over the merged text,
    // which is the text written to the file, and not over the text the server sent.
    MD5HexOfString(merged.c_str(), szMerged);
    EXPECT_EQ(h.cloud->calls,
              (std::vector<std::string>{"SetPriInfo|zxg_1|1|0|zxg.blk", "SetDownTime|zxg",
                                        "SetDownContent|zxg|" + std::string(szMerged), "SetSyncDataKey|zxg|1"}))
        << "the cloud learns the list the download wrote, to know its echo";
    h.session.Answer(kivtest::IXAnswerText("ZXG:UpSelfStock", {"Version", "GroupName"}, {{"9", "zxg"}}));
    EXPECT_EQ(h.End().code, 0);
    // The version from the upload's answer, 9, replaces the 8 that came with the download. The
    // list is reported as changed after the merge and as in step after the upload.
    EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "serverver"), "9");
    EXPECT_EQ(h.cloud->calls.back(), "SetPriInfo|zxg_1|0|1|zxg.blk");
}

TEST(ZxgSyncTransfer, AMergingDownloadIsUploadedAgainEvenWhenNothingChanged) {
    // The merge's result compares whole texts: an empty server list differs.
    for (auto [pszServer, pszReport] :
         {std::pair("1600000\r\n", "SetPriInfo|zxg_1|0|1|zxg.blk"), std::pair("", "SetPriInfo|zxg_1|1|0|zxg.blk")}) {
        SCOPED_TRACE(pszServer);
        TransferHost h;
        h.host.WriteUserFile("zxg.blk", "1600000\r\n");
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys,
                                               {{"8", pszServer, "pad", "zxg", "", "0"}}));
        // In both rounds the file ends up as it began: the first server list is identical, and the
        // second is empty, so the local line stays.
        EXPECT_EQ(h.host.UserFile("zxg.blk"), "1600000\r\n");
        // The upload follows a merging download even when the merge brought nothing new.
        EXPECT_EQ(h.session.Next().name, "ZXG:UpSelfStock");
        EXPECT_EQ(h.cloud->calls.front(), pszReport);
    }
    TransferHost noUpload;
    // With MergedAfterUp 0 the run ends straight after the download, though merging is still on.
    noUpload.ds->SetOpt("MergedAfterUp", 0);
    ASSERT_EQ(noUpload.ds->Request(1, "", 0), 0);
    noUpload.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys,
                                                  {{"8", "1600000\r\n", "pad", "zxg", "", "0"}}));
    EXPECT_EQ(noUpload.session.SentCount(), 0u) << "without MergedAfterUp";
    EXPECT_EQ(noUpload.End().text, "数据同步完成");
}

TEST(ZxgSyncTransfer, AnEmptyPlainListEmptiesTheGroupFile) {
    TransferHost h;
    h.host.WriteUserFile("zxg.blk", "1600000\r\n");
    // Merging has to be off for this result; with merging on, an empty server list leaves the
    // local lines in place.
    h.ds->SetOpt("MergeDown", 0);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    h.session.Answer(
        kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys, {{"8", "", "pad", "zxg", "", "0"}}));
    EXPECT_EQ(h.host.UserFile("zxg.blk"), "");
    EXPECT_EQ(h.End().text, "数据同步完成");
}

TEST(ZxgSyncTransfer, DownloadsEndEarlyOnAnErrorAnEmptyAnswerOrAnUnfinishedUpload) {
    {
        TransferHost h;
        h.host.WriteUserFile("zxg.blk", "0000009\r\n");
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        // An error code inside the answer ends the download with that code, and the local file is
        // left as it was.
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys, {}, 3, "无权限"));
        EXPECT_EQ(h.End().code, 3);
        EXPECT_EQ(h.End().text, market::Gbk("无权限"));
        EXPECT_EQ(h.host.UserFile("zxg.blk"), "0000009\r\n");
    }
    {
        TransferHost h;
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        // Column names without a row mean there is nothing to fetch, which counts as success and
        // not as an error.
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys));
        EXPECT_EQ(h.End().code, 0);
        EXPECT_EQ(h.End().text, "数据同步完成");
    }
    {
        TransferHost h;
        h.host.WriteUserFile("zxg.blk", "0000009\r\n");
        h.ds->SetOpt("AutoSyncPriData", 1);
        // The mark that an oversized upload leaves behind under auto-sync. While it stands, the
        // downloaded list is given up with code -1, because writing it would replace local lines
        // the server has not received.
        h.state->SetInt("PriChange/Status/zxg_1", "ExceedMax", 1, -1, false);
        ASSERT_EQ(h.ds->Request(1, "", 0), 0);
        h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys,
                                               {{"8", "1600000\r\n", "pad", "zxg", "", "0"}}));
        EXPECT_EQ(h.End().code, -1);
        EXPECT_EQ(h.End().text, "有历史数据上传未完成,放弃同步");
        EXPECT_EQ(h.host.UserFile("zxg.blk"), "0000009\r\n");
    }
}

TEST(ZxgSyncTransfer, FormulaFilesInflateToTheirRoomAndKeepTheirServerName) {
    TransferHost h;
    h.ds->SetOpt("IfSyncPri", 1);
    h.ds->SetOpt("MergeDown", 0);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    // Settles the default list's task without data, so that the formula files come next.
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys));
    // 70,000 bytes exceed the 65,536 allowed for this file. A run of one letter packs small, so it
    // is the unpacked size that is tested.
    const std::string big(70'000, 'a');
    ASSERT_EQ(h.session.Next().name, "ZXG:DownPersonalized");
    // Next can be read again for the same request; Answer is what takes it off the queue.
    EXPECT_EQ(h.session.Next()["GroupName"], "PriGS.dat");
    h.session.Answer(
        kivtest::IXAnswerText("ZXG:DownPersonalized", kDownPersonalKeys,
                              {{"3", Packed(big), "pad", "PriGS.dat", R"({"FileName":"PriGS.dat"})", "1"}}));
    EXPECT_FALSE(h.host.UserFileExists("PriGS.dat")) << "more than 64 KiB does not inflate";
    // Exactly 1 MiB, the largest size that this file is expected to take. The answer's mark is
    // empty, and the data is unpacked all the same.
    const std::string set(1'048'576, 'b');
    ASSERT_EQ(h.session.Next()["GroupName"], "PriCS.dat");
    h.session.Answer(
        kivtest::IXAnswerText("ZXG:DownPersonalized", kDownPersonalKeys,
                              {{"3", Packed(set), "pad", "PriCS.dat", R"({"FileName":"PriCS.dat"})", ""}}));
    EXPECT_EQ(h.host.UserFile("PriCS.dat"), set) << "1 MiB for the formula set";
    // The failure of the first formula file does not stop the second from being written, but it is
    // kept and decides the result of the run.
    EXPECT_EQ(h.End().code, -1) << "the failed task fails the run";
    EXPECT_EQ(h.End().text, "解压失败");
}

TEST(ZxgSyncTransfer, AFormulaFileNamedOutsideTheUserFolderIsNotWritten) {
    TransferHost h;
    h.ds->SetOpt("IfSyncPri", 1);
    h.ds->SetOpt("MergeDown", 0);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    h.session.Answer(kivtest::IXAnswerText("ZXG:DownSelfStock", kZxgsyncTransferDownKeys));
    // One bad name goes to each of the two formula tasks: the first climbs out of the folder, the
    // second names a path below a file. The name under test is the one in the remark; the group
    // name is a valid one both times.
    for (const char* pszName : {"../PriGS.dat", "PriCS.dat/x"}) {
        h.session.Answer(kivtest::IXAnswerText(
            "ZXG:DownPersonalized", kDownPersonalKeys,
            {{"3", Packed("x"), "pad", "PriGS.dat", std::string(R"({"FileName":")") + pszName + "\"}", "1"}}));
    }
    // A refused name is logged and the file skipped, without failing the run.
    EXPECT_EQ(h.End().code, 0);
    EXPECT_FALSE(kivtest::FileTree(h.host.info.home).count("PriGS.dat"));
    EXPECT_TRUE(h.host.Logged("下载文件名非法,不写入(FileName=../PriGS.dat)"));
}

TEST(ZxgSyncTransfer, WatchListUploadsArePackedFrom1024BytesWithZip) {
    // The rows bracket the threshold: 1023 bytes stay plain and 1024 are packed. With Zip 0 even
    // 2000 bytes go out plain.
    struct Row {
        std::size_t size;
        int zip;
        const char* ifZip;
    } rows[] = {{900, 1, "0"}, {1023, 1, "0"}, {1024, 1, "1"}, {2000, 1, "1"}, {2000, 0, "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.size) + " zip " + std::to_string(row.zip));
        TransferHost h;
        h.ds->SetOpt("Zip", row.zip);
        // The two bytes of the line end count towards the size, so the text is exactly row.size
        // long.
        const std::string bytes = std::string(row.size - 2, '1') + "\r\n";
        SentRequest up = h.UploadOf(bytes);
        ASSERT_EQ(up.name, "ZXG:UpSelfStock");
        EXPECT_EQ(up["IFZip"], row.ifZip);
        std::string sent = up["SelfStock"], unpacked;
        // Packed text is unpacked before the comparison, so the check is on the list itself and
        // not on one particular packing.
        if (std::string(row.ifZip) == "1") {
            ASSERT_TRUE(UnzipBase64(sent, 65536, 65536, unpacked));
            sent = unpacked;
        }
        EXPECT_EQ(sent, bytes);
    }
}

// The length of noise whose packed text is nLength bytes or more.
std::size_t NoiseLengthPackedTo(std::size_t nLength) {
    // Searches upwards in steps of 64 and then of 1, which saves packing the noise thousands of
    // times. The search does not go below 4000, so a target that 4000 bytes already reach gives
    // back 4000; both targets used here lie above that.
    std::size_t n = 4000;
    while (Packed(Noise(n + 64)).size() < nLength) n += 64;
    while (Packed(Noise(n)).size() < nLength) ++n;
    return n;
}

TEST(ZxgSyncTransfer, PackedDataUpTo6144BytesGoesInlineAndLargerFilesByFileStore) {
    const std::size_t nFits = NoiseLengthPackedTo(6144);
    // The search promises 6144 or more; this makes sure that the limit is hit exactly, since a
    // longer text would test the wrong side of it.
    ASSERT_EQ(Packed(Noise(nFits)).size(), 6144u);
    const std::size_t nOver = NoiseLengthPackedTo(6145);
    {
        TransferHost h;
        SentRequest up = h.UploadOf(Noise(nFits));
        EXPECT_EQ(up.name, "ZXG:UpSelfStock");
        EXPECT_EQ(up["SelfStock"].size(), 6144u);
        EXPECT_FALSE(up.Has("FID"));
    }
    // A list over the limit is not sent in either mode, and the run ends with code 0 and a message
    // for the user. With auto-sync on, the ExceedMax mark is set as well, and it stops later
    // downloads from overwriting the list.
    for (bool bAutoSync : {false, true}) {
        SCOPED_TRACE(bAutoSync);
        TransferHost h;
        h.ds->SetOpt("AutoSyncPriData", bAutoSync ? 1 : 0);
        h.UploadOf(Noise(nOver));
        EXPECT_EQ(h.session.SentCount(), 0u);
        EXPECT_EQ(h.End().code, 0);
        EXPECT_EQ(h.End().text, "您的自选股数量超过限制，请删除部分后重试");
        EXPECT_EQ(kivtest::StatusInt(h.state, "zxg_1", "ExceedMax"), bAutoSync ? 1 : 0);
    }
    TransferHost h;
    const std::string formulas = Noise(nOver, 5);
    h.host.WriteUserFile("PriGS.dat", formulas);
    // Just the default list's versions are made equal. PriGS.dat keeps 5 against 6 and is still
    // uploaded when forced, so the rule of downloading first is not applied to it here.
    h.state->SetString("PriChange/Status/zxg_1", "CurServerVer", "5", -1, false);
    h.ds->SetOpt("IfSyncPri", 1);
    h.ds->SetOpt("FroceUp", 1);
    ASSERT_EQ(h.ds->Request(1, "", 0), 0);
    EXPECT_EQ(h.End().text, "<no end>") << "the empty default list is not sent; the formula file is";
    SentRequest file = h.session.Next();
    ASSERT_EQ(file.cls, "CTAJob_TFSUpLoadEx");
    // The stored name joins the user id and the file name and adds .dat, even though the file name
    // already ends that way.
    EXPECT_EQ(file.tfsRoute, "memtrans|10001_PriGS.dat.dat");
    EXPECT_EQ(file.tfsPath, h.host.info.tmp + "PriGS.dat");
    // The file handed to the store is a packed copy in the temporary folder, not the user's own
    // file, so it has to be unpacked before it is compared.
    std::string copy = kivtest::readFile(file.tfsPath), unpacked;
    ASSERT_TRUE(UnzipBase64(copy, 65536, 65536, unpacked));
    EXPECT_EQ(unpacked, formulas);
    // The file has to be stored before the request can refer to it: the upload request goes out
    // after this answer.
    h.session.AnswerFile();
    SentRequest up = h.session.Next();
    ASSERT_EQ(up.name, "ZXG:UpPersonalized");
    // The request carries the file's route in FID and leaves the data field out, while a small
    // upload does the reverse. The packed mark is still needed, because the stored copy is packed.
    EXPECT_EQ(up["FID"], "memtrans|10001_PriGS.dat.dat");
    EXPECT_FALSE(up.Has("Personalized"));
    EXPECT_EQ(up["IFZip"], "1");
}

TEST(ZxgSyncTransfer, AListThatDoesNotFitTheRequestIsNotSent) {
    TransferHost h;
    // Keeps the text plain, so that the escaping of its line ends counts in full.
    h.ds->SetOpt("Zip", 0);
    std::string lines;
    while (lines.size() + 3 <= 6000) lines += "1\r\n";  // each line end is escaped to four characters
    // The loop stops at 2000 lines, which are 6000 bytes. Escaped, each line takes 1 + 4
    // characters, 10,000 in all, so a text below the 6144 limit still outgrows the request. This
    // sets OutOffMax, a different mark from ExceedMax.
    h.UploadOf(lines);
    EXPECT_EQ(h.session.SentCount(), 0u);
    EXPECT_EQ(h.End().text, "您的自选股数量超过限制，请删除部分后重试");
    EXPECT_EQ(kivtest::StatusInt(h.state, "zxg_1", "OutOffMax"), 1);
}

TEST(ZxgSyncTransfer, AnEmptyListIsUploadedOnlyWhenAllowed) {
    {
        TransferHost h;
        h.UploadOf("");
        EXPECT_EQ(h.session.SentCount(), 0u);
        EXPECT_EQ(h.End().text, "分组为空,不需要上传");
        // The skipped upload is still reported to the cloud as unchanged and in step.
        EXPECT_EQ(h.cloud->calls, std::vector<std::string>{"SetPriInfo|zxg_1|0|1|zxg.blk"});
    }
    TransferHost h;
    h.ds->SetOpt("AllowUpEmpty", 1);
    SentRequest up = h.UploadOf("");
    ASSERT_EQ(up.name, "ZXG:UpSelfStock");
    // Presence is checked apart from the value: an empty list has to go out as an empty field and
    // not as a missing one.
    EXPECT_TRUE(up.Has("SelfStock"));
    EXPECT_EQ(up["SelfStock"], "");
}

TEST(ZxgSyncTransfer, UploadAnswersRecordTheVersionOrCountTheFailure) {
    {
        TransferHost h;
        h.UploadOf("1600000\r\n");
        h.session.Answer(kivtest::IXAnswerText("ZXG:UpSelfStock", {"Version", "GroupName"}, {{"7", "zxg"}}));
        EXPECT_EQ(h.End().text, "数据同步完成");
        EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "serverver"), "7");
        char szMD5[33] = {};
        MD5HexOfString("1600000\r\n", szMD5);
        EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "LastSyncMD5"), szMD5);
        // The key is set when the upload leaves and put with version 7 when it is accepted; the
        // report that the list is in step comes last.
        EXPECT_EQ(h.cloud->calls, (std::vector<std::string>{"SetSyncDataKey|zxg|1", "PutSyncDataKey|zxg|1|7",
                                                            "SetPriInfo|zxg_1|0|1|zxg.blk"}));
    }
    TransferHost h;
    // Starts from one earlier failure, to show that the count is raised to 2 and not set to 1.
    h.state->SetInt("PriChange/Status/zxg_1", "SyncFailTimes", 1, -1, false);
    h.UploadOf("1600000\r\n");
    // The answer holds a version row beside its error code 4. The code wins: the stored version
    // stays at 5 and the 7 is ignored.
    h.session.Answer(kivtest::IXAnswerText("ZXG:UpSelfStock", {"Version", "GroupName"}, {{"7", "zxg"}}, 4, "拒绝"));
    EXPECT_EQ(h.End().code, 4);
    EXPECT_EQ(kivtest::StatusInt(h.state, "zxg_1", "SyncFailTimes"), 2);
    EXPECT_EQ(kivtest::StatusText(h.state, "zxg_1", "serverver"), "5");
    // After a refusal the key is put with neither group nor version, and no report of a list in
    // step follows.
    EXPECT_EQ(h.cloud->calls, (std::vector<std::string>{"SetSyncDataKey|zxg|1", "PutSyncDataKey||1|"}));
    EXPECT_TRUE(h.host.Logged("自选股上传失败次数(2)"));
}

// What an upload carries for one firm number; the expected field list is assembled from these
// flags.
struct ZxgsyncTransferFirmRow {
    int qsid;
    bool oid;          // OID and MachineInfo sent
    bool versionKept;  // the stored version sent although the list changed
    bool change;       // the Change field sent
};

TEST(ZxgSyncTransfer, TheRequestsFieldsDependOnTheFirm) {
    const ZxgsyncTransferFirmRow rows[] = {{0, false, true, true},
                                           {1, false, true, true},
                                           {15, false, true, true},
                                           {16, true, true, true},
                                           {55, false, false, false}};
    for (const ZxgsyncTransferFirmRow& row : rows) {
        SCOPED_TRACE(row.qsid);
        TransferHost h(R"({"Public":{"LogLevel":4,"DeviceName":"desk","QSID":")" + std::to_string(row.qsid) + "\"}}");
        h.state->SetInt("PriChange/Status/zxg_1", "Change", 1, -1, false);
        // Zero seconds gives a fixed instant. The expected remark formats the same instant with
        // the same function, so the check holds in any time zone.
        h.state->SetString("PriChange/Status/zxg_1", "LastChangeTime", "0", -1, false);
        // Set for each firm, but sent for number 16 alone, so the rows show that the firm decides
        // and not the option.
        h.ds->SetOpt("OID", "oid-1");
        h.ds->SetOpt("AppendParam", "p=1");
        SentRequest up = h.UploadOf("1600000\r\n");
        // Built in sending order, since the keys are compared as a whole vector; a new field has
        // to be inserted at its place and not just appended.
        std::vector<std::string> keys = {"KIVID", "GroupName", "DeviceName", "IFZip"};
        if (row.oid) keys.insert(keys.end(), {"OID", "MachineInfo"});
        keys.insert(keys.end(), {"AppendParam", "Remark", "Version"});
        if (row.change) keys.push_back("Change");
        keys.push_back("SelfStock");
        EXPECT_EQ(up.keys, keys);
        EXPECT_EQ(up["DeviceName"], "desk");
        EXPECT_EQ(up["AppendParam"], "p=1");
        EXPECT_EQ(up["Version"], row.versionKept ? "5" : "");
        if (row.change) {
            EXPECT_EQ(up["Change"], "1");
        }
        if (row.oid) {
            EXPECT_EQ(up["OID"], "oid-1");
        }
        EXPECT_EQ(
            kivtest::Canonical(up["Remark"]),
            kivtest::Canonical(std::string(R"({"FileName":"zxg.blk","LastChangeTime":")") + LocalTimeOf(0) + "\"}"));

        // A second host, because the first has a forced upload under way. This one keeps version 5
        // against 6 and therefore downloads.
        TransferHost down(R"({"Public":{"LogLevel":4,"QSID":")" + std::to_string(row.qsid) + "\"}}");
        down.state->SetInt("PriChange/Status/zxg_1", "Change", 1, -1, false);
        down.ds->SetOpt("AppendParam", "p=1");
        ASSERT_EQ(down.ds->Request(1, "", 0), 0);
        SentRequest request = down.session.Next();
        EXPECT_EQ(request.keys, (std::vector<std::string>{"KIVID", "GroupName", "Version", "AppendParam"}));
        // The download follows a rule of its own: firms 0, 1 and 16 send version 5 with a changed
        // list when uploading but leave it empty here, and 15 alone keeps it in both.
        EXPECT_EQ(request["Version"], row.qsid == 15 ? "5" : "") << "a changed list asks for the whole list";
    }
}

}  // namespace

namespace {

// The lines an edit removes from a reported list are kept (the list's
// "Removed"), and a line added again leaves them; the recent lists keep
// nothing.
TEST(ZxgSyncTransfer, EditsKeepTheLinesTheyRemoveUntilAddedAgain) {
    TransferHost h;
    // Reads the state anew at each call, so the same lambda serves each step and each list.
    const auto removed = [&](const char* pszKey) { return kivtest::StatusText(h.state, pszKey, "Removed"); };
    h.host.WriteUserFile("zxg.blk", "1600000\r\n0000001\r\n31#00700\r\n");
    h.host.WriteUserFile("ABC.blk", "1600519\r\n");
    const struct {
        const char* note;
        // The edits build on each other, so their order matters. Setting the list anew keeps
        // 1600000 and drops 31#00700, which joins 0000001 among the removed. Adding each of the
        // two again takes it out, until nothing is left. The last step then removes all four
        // lines, and their order shows that added lines had gone to the top of the list.
        std::function<void()> edit;
        const char* zxg;
    } steps[] = {
        {"one line deleted", [&] { h.ds->SetOpt("DelZXG", "zxg", "000001", 0u); }, "0000001\r\n"},
        {"a line not in the list", [&] { h.ds->SetOpt("DelZXG", "zxg", "000002", 0u); }, "0000001\r\n"},
        {"the list set anew", [&] { h.ds->SetOpt("SetAllZXG", "zxg", R"([["1","600000"],["0","000009"]])"); },
         "0000001\r\n31#00700\r\n"},
        {"a removed line added again", [&] { h.ds->SetOpt("AddZXG", "zxg", "00700", 31u); }, "0000001\r\n"},
        {"added again in a batch", [&] { h.ds->SetOpt("AddZxgArr", "zxg", R"([[0,"000001"]])"); }, ""},
        {"everything deleted", [&] { h.ds->SetOpt("DelAllZXG", "zxg", 1); },
         "0000001\r\n31#00700\r\n1600000\r\n0000009\r\n"},
    };
    for (const auto& step : steps) {
        step.edit();
        EXPECT_EQ(removed("zxg_1"), step.zxg) << step.note;
    }
    h.ds->SetOpt("DelZXG", "ABC", "600519", 1u);
    EXPECT_EQ(removed("ABC_3"), "1600519\r\n") << "every group keeps its own";
    h.host.WriteUserFile("zjll.blk", "1600000\r\n");
    h.ds->SetOpt("DelZXG", "zjll", "600000", 1u);
    EXPECT_EQ(removed("zjll_3"), "") << "the recent list is never synchronised";
}

}  // namespace

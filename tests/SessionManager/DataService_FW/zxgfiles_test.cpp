// The group files byte for byte: each option over a file's starting bytes,
// the bytes written and whether the change was reported to the cloud.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "fw_host.h"
#include "fw_standins.h"

namespace {

using kivtest::FWHost;
using kivtest::RecordingCloud;

// n lines "1" + a zero-padded code of the width, CR LF each, numbered from
// nFirst.
std::string Lines(int n, int nWidth, int nFirst = 0) {
    // Each line is nWidth + 3 bytes long: at width 7, number 12 gives "10000012" and CR LF, 10
    // bytes. The padding length is an unsigned subtraction, so the highest number, nFirst + n - 1,
    // must not have more digits than nWidth.
    std::string text;
    for (int i = 0; i < n; ++i) {
        std::string code = std::to_string(nFirst + i);
        text += "1" + std::string(static_cast<std::size_t>(nWidth) - code.size(), '0') + code + "\r\n";
    }
    return text;
}

// The newest line and as many of the older ones as fit in 500 bytes.
std::string Recent(const std::string& newest, const std::string& older, std::size_t nLine) {
    // nLine is the length of one older line with its CR LF, so each step takes a whole line. With
    // a newest line of 28 bytes and older ones of 28, the loop takes 16 of them and stops at 476
    // bytes, because another would make 504.
    std::string text = newest;
    for (std::size_t pos = 0; pos + nLine <= older.size() && text.size() + nLine <= 500; pos += nLine)
        text += older.substr(pos, nLine);
    return text;
}

// One row of the table: the group file's starting bytes, the option to call, and what must hold
// afterwards. With exists false the file is not written at all and start is not used. The file's
// name is key + ".blk", while others takes full file names.
struct FileCase {
    const char* name;
    std::string key;
    bool exists;
    std::string start;
    // Runs the option and returns its result. The string takes whatever the option handed back and
    // is compared with out; operations without output leave it empty, which is also the default of
    // out.
    std::function<int(CSelfStockDS*, std::string&)> op;
    int result;
    std::string expected;
    bool reported;
    std::string out = {};
    std::map<std::string, std::string> others = {};
};

// Fixes the argument types of the options that take a code and a set code, so that a plain 1 in
// the table reaches SetOpt as unsigned.
int Call(CSelfStockDS* p, const char* k, const char* a, const char* b, unsigned c) { return p->SetOpt(k, a, b, c); }

std::vector<FileCase> Cases() {
    // This text and the next one stand on either side of the size limit. At exactly 6500 bytes one
    // more line is still taken and the file grows to 6509; at 6501 the option returns 1 and the
    // file stays as it was.
    const std::string six500 = Lines(650, 7);                    // 650 lines of 10 bytes
    const std::string six501 = Lines(649, 7) + "100000000\r\n";  // 6490 + 11
    // A new line of 9 bytes would make 504, past the 500 a recent list may hold, so the last line
    // goes: the expected text is the new line and the first 486 bytes, or 54 of the 55 old lines.
    const std::string recent495 = Lines(55, 6);                  // 55 lines of 9 bytes
    // Adding a line of 28 bytes to 476 makes 504, so one old line must go and 16 stay.
    const std::string long476 = Lines(17, 25);                   // 17 lines of 28 bytes
    // This list starts above 500 bytes, so dropping a single line is not enough: after the new
    // line only 16 of the 20 old ones fit, and four go at once.
    const std::string long560 = Lines(20, 25);                   // grown past 500 before
    // Also 28 bytes, and different from every line made above, so it is added as new. The rows
    // pass substr(1, 25), which leaves out the leading set code digit and the CR LF.
    const std::string newLong = "1" + std::string(24, '9') + "8\r\n";
    std::string pairs723 = "[";
    // Each pair would become a line of 9 bytes, so 723 of them make 6507 bytes and exceed 6500
    // even without the line already in the file; 722 would make 6498.
    for (int i = 0; i < 723; ++i) pairs723 += std::string(i ? "," : "") + "[1,\"" + std::to_string(100000 + i) + "\"]";
    pairs723 += "]";
    // Builds an operation that counts the items of the given set codes; "[]" counts all of them.
    // The count starts at -1, so an option that never sets it shows up as "-1" and not as a
    // believable 0. Only the pointer is captured, so the argument has to be a literal.
    auto count = [](const char* pszSetcodes) {
        return [=](CSelfStockDS* p, std::string& out) {
            int n = -1;
            int r = p->SetOpt("GetGroupItemNum", "zxg", pszSetcodes, &n);
            out = std::to_string(n);
            return r;
        };
    };
    // The code is captured as a string because the operation runs after Cases() has returned, when
    // the local texts and the temporaries from substr are gone. The key is kept as a pointer and
    // must be a literal.
    auto add = [](const char* key, const std::string& code, unsigned setcode) {
        return [=](CSelfStockDS* p, std::string&) { return Call(p, "AddZXG", key, code.c_str(), setcode); };
    };
    // The expected bytes also fix the order: AddZXG puts its line on top, while CopyGroup appends
    // the missing lines below those of the target. A line already present, or one that is not
    // found for deletion, leaves the file unwritten and unreported with result 0.
    return {
        {"FirstLineIsNineBytes", "zxg", false, "", add("zxg", "600000", 1), 0, "1600000\r\n", true},
        {"PresentLineIsNotWritten", "zxg", true, "1600000\r\n", add("zxg", "600000", 1), 0, "1600000\r\n", false},
        {"SetCodeAboveOneGoesOnTop", "zxg", true, "1600000\r\n", add("zxg", "00700", 31), 0, "31#00700\r\n1600000\r\n",
         true},
        {"SixThousandFiveHundredBytesTakeOneMore", "zxg", true, six500, add("zxg", "600000", 1), 0,
         "1600000\r\n" + six500, true},
        {"MoreThanSixThousandFiveHundredIsFull", "zxg", true, six501, add("zxg", "600000", 1), 1, six501, false},
        {"RecentListDropsItsOldestLine", "zjll", true, recent495, add("zjll", "600000", 1), 0,
         "1600000\r\n" + recent495.substr(0, 486), false},
        {"RecentListOfLongLinesStaysWithin500", "zjll", true, long476, add("zjll", newLong.substr(1, 25), 1), 0,
         Recent(newLong, long476, 28), false},
        {"RecentListGrownPast500Shrinks", "hqggzjll", true, long560, add("hqggzjll", newLong.substr(1, 25), 1), 0,
         Recent(newLong, long560, 28), false},
        {"TradingListIsNotReported", "JY_WDCC", true, "", add("JY_WDCC", "600000", 1), 0, "1600000\r\n", false},
        {"MissingLastLineEndIsRepairedOnLoad", "zxg", true, "1600000",
         [](CSelfStockDS* p, std::string&) { return Call(p, "ExistZXG", "zxg", "600000", 1); }, 1, "1600000\r\n",
         false},
        {"GetAllZXGDropsARepeat", "zxg", true, "1600000\r\n31#00700\r\n1600000\r\n",
         [](CSelfStockDS* p, std::string& out) {
             // Reading can write: the repeated 1600000 is dropped from the file as well as from
             // the answer, and that change is reported like any other. The first of the two equal
             // lines keeps its place.
             char sz[256];
             int n = p->SetOpt("GetAllZXG", "zxg", sz, static_cast<int>(sizeof sz));
             out = sz;
             return n;
         },
         0, "1600000\r\n31#00700\r\n", true, R"([["1","600000"],["31","00700"]])"},
        {"GetAllZXGOfAnEmptyList", "zxg", true, "",
         [](CSelfStockDS* p, std::string& out) {
             // An empty list returns 1 and does not touch the buffer, so a caller must look at the
             // result before using the text.
             char sz[16] = "untouched";
             int n = p->SetOpt("GetAllZXG", "zxg", sz, static_cast<int>(sizeof sz));
             out = sz;
             return n;
         },
         1, "", false, "untouched"},
        {"ItemCountOfOneSetCode", "zxg", true, "1600000\r\n0000001\r\n31#00700\r\n", count("[1]"), 0,
         "1600000\r\n0000001\r\n31#00700\r\n", false, "1"},
        {"ItemCountOfEverySetCode", "zxg", true, "1600000\r\n0000001\r\n31#00700\r\n", count("[]"), 0,
         "1600000\r\n0000001\r\n31#00700\r\n", false, "3"},
        {"ItemCountIgnoresBlanks", "zxg", true, " 1 600000\r\n\t\r\n31 #00700\r\n", count("[31, 5]"), 0,
         " 1 600000\r\n\t\r\n31 #00700\r\n", false, "1"},
        {"AddZxgArrOverSixThousandFiveHundredIsRefused", "zxg", true, "1600000\r\n",
         [pairs723](CSelfStockDS* p, std::string&) { return p->SetOpt("AddZxgArr", "zxg", pairs723.c_str()); }, 1,
         "1600000\r\n", false},
        {"AddZxgArrPutsNewLinesFirst", "zxg", true, "31#00700\r\n",
         [](CSelfStockDS* p, std::string&) {
             // The pair 31, 00700 is already in the file and is not added again. The two new ones
             // go above it in the order of the array.
             return p->SetOpt("AddZxgArr", "zxg", R"([[1,"600000"],[0,"000001"],[31,"00700"]])");
         },
         0, "1600000\r\n0000001\r\n31#00700\r\n", true},
        {"SetAllZXGOfAnEmptyArray", "zxg", true, "1600000\r\n",
         [](CSelfStockDS* p, std::string&) { return p->SetOpt("SetAllZXG", "zxg", "[]"); }, 1, "1600000\r\n", false},
        {"SetAllZXGWritesEachPair", "zxg", true, "1600000\r\n",
         [](CSelfStockDS* p, std::string&) {
             // The given pairs replace the whole list, so 1600000 is gone afterwards. The set
             // codes are strings here, whereas AddZxgArr is given numbers.
             return p->SetOpt("SetAllZXG", "zxg", R"([["0","000001"],["31","00700"]])");
         },
         0, "0000001\r\n31#00700\r\n", true},
        {"DelZXGRemovesTheWholeLine", "zxg", true, "31#00700\r\n1600000\r\n0000001\r\n",
         [](CSelfStockDS* p, std::string&) { return Call(p, "DelZXG", "zxg", "600000", 1); }, 0,
         "31#00700\r\n0000001\r\n", true},
        {"DelZXGOfAPartialLineChangesNothing", "zxg", true, "31#00700\r\n11600000\r\n",
         [](CSelfStockDS* p, std::string&) { return Call(p, "DelZXG", "zxg", "600000", 1); }, 0,
         "31#00700\r\n11600000\r\n", false},
        {"DelAllZXGWithoutReport", "zxg", true, "1600000\r\n",
         [](CSelfStockDS* p, std::string&) { return p->SetOpt("DelAllZXG", "zxg", 0); }, 0, "", false},
        {"DelAllZXGWithReport", "ABC", true, "1600000\r\n",
         [](CSelfStockDS* p, std::string&) { return p->SetOpt("DelAllZXG", "ABC", 1); }, 0, "", true},
        {"CopyGroupMergesTheMissingLines",
         "B",
         true,
         "0000001\r\n",
         [](CSelfStockDS* p, std::string&) { return p->SetOpt("CopyGroup", "A", "B"); },
         0,
         "0000001\r\n1600000\r\n",
         false,
         "",
         {{"A.blk", "1600000\r\n0000001\r\n"}}},
    };
}

TEST(ZxgFiles, OptionsWriteExactlyAndReportAsTheListRequires) {
    for (const FileCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new host for each case keeps cached texts and recorded calls of one case from reaching
        // the next.
        FWHost host({RecordingCloud::Record()});
        host.Client();
        std::string file = c.key + ".blk";
        if (c.exists) host.WriteUserFile(file, c.start);
        for (const auto& [name, bytes] : c.others) host.WriteUserFile(name, bytes);

        std::string out;
        EXPECT_EQ(c.op(host.SelfStock(), out), c.result);
        EXPECT_EQ(host.UserFile(file), c.expected);
        EXPECT_EQ(out, c.out);
        // The cast holds because the host was built with RecordingCloud::Record() in the place of
        // "CloudSvc".
        auto* cloud = static_cast<RecordingCloud*>(host.Service("CloudSvc"));
        // For the key zxg this is "SetPriInfo|zxg_1|1|0|zxg.blk". Only this exact text counts as a
        // report, so a call with another key or file does not satisfy a case that expects one.
        std::string report = "SetPriInfo|" + CSelfStockDS::MakeSyncKey(c.key.c_str()) + "|1|0|" + file;
        bool bReported = false;
        for (const std::string& call : cloud->calls) bReported = bReported || call == report;
        EXPECT_EQ(bReported, c.reported) << ::testing::PrintToString(cloud->calls);
    }
}

TEST(ZxgFiles, LinesAreWrittenAndReadAsTheFormatSays) {
    // Set codes 0 and 1 are written as one digit straight before the code; from 2 upwards a '#'
    // separates the two. As unsigned, -1 is far above 1 and takes the '#' form, though it is still
    // printed as -1.
    EXPECT_EQ(MakeZxgLine("600000", 1), "1600000\r\n");
    EXPECT_EQ(MakeZxgLine("000001", 0), "0000001\r\n");
    EXPECT_EQ(MakeZxgLine("00700", 31), "31#00700\r\n");
    EXPECT_EQ(MakeZxgLine("IF00", 2), "2#IF00\r\n");
    EXPECT_EQ(MakeZxgLine("X", -1), "-1#X\r\n") << "the set code is taken as unsigned for the form";

    // A line is split at its first '#', so "a#b#c" keeps "b#c" as the code. Without a '#' the
    // first character is the set code and the rest the code, which is cut to 63 characters: of 70
    // sevens, 63 remain.
    struct Row {
        std::string line, setcode, code;
    } rows[] = {
        {"1600000", "1", "600000"},
        {"31#00700", "31", "00700"},
        {"a#b#c", "a", "b#c"},
        {"1" + std::string(70, '7'), "1", std::string(63, '7')},
    };
    for (const Row& row : rows) {
        ZxgItem item;
        ASSERT_TRUE(ParseZxgLine(row.line, item)) << row.line;
        EXPECT_EQ(item.setcode, row.setcode) << row.line;
        EXPECT_EQ(item.code, row.code) << row.line;
    }
    ZxgItem item;
    EXPECT_FALSE(ParseZxgLine("", item));
}

TEST(ZxgFiles, ContainsItemMatchesWholeLinesOnly) {
    // A match must begin at the start of the text or right after a line end. The text 11600000
    // ends in the bytes of the item 1600000, yet it is another line and must not count.
    struct Row {
        std::string text, item;
        bool present;
    } rows[] = {
        {"1600000\r\n", "1600000\r\n", true},
        {"31#00700\r\n1600000", "1600000\r\n", true},  // longer than 10: a line end is supplied
        {"1600000", "1600000\r\n", false},             // 10 or less: taken as it is
        {"11600000\r\n", "1600000\r\n", false},
        {"31#00700\r\n11600000\r\n", "1600000\r\n", false},
        {"", "1600000\r\n", false},
    };
    for (const Row& row : rows) EXPECT_EQ(CSelfStockDS::ContainsItem(row.text, row.item), row.present) << row.text;
}

TEST(ZxgFiles, MergeListKeysWholeLines) {
    // Server lines missing from the local text are appended in server order; local lines keep
    // their places. The returned flag is a separate matter: with MergedAfterUp a different order
    // or an extra local line also counts as a difference, even if nothing was appended.
    struct Row {
        const char* name;
        std::string server, local;
        bool mergedAfterUp;
        std::string merged;
        bool differ;
    } rows[] = {
        {"missing line appended", "1600000\r\n0000001", "0000001\r\n", true, "0000001\r\n1600000\r\n", true},
        {"long line appended", "1" + std::string(20, '1') + "\r\n", "1600000\r\n", true,
         "1600000\r\n1" + std::string(20, '1') + "\r\n", true},
        {"same lines", "0000001\r\n1600000", "0000001\r\n1600000\r\n", true, "0000001\r\n1600000\r\n", false},
        {"same lines in another order differ with MergedAfterUp", "1600000\r\n0000001\r\n", "0000001\r\n1600000\r\n",
         true, "0000001\r\n1600000\r\n", true},
        {"empty local takes the lines but reports no difference", "1600000", "", true, "1600000\r\n", false},
        {"local line end supplied", "0000001", "1600000", true, "1600000\r\n0000001\r\n", true},
        {"repeated server line once", "1600000\r\n1600000\r\n", "0000001\r\n", false, "0000001\r\n1600000\r\n", true},
        {"extra local line differs with MergedAfterUp", "1600000", "1600000\r\n0000001\r\n", true,
         "1600000\r\n0000001\r\n", true},
        {"extra local line without MergedAfterUp", "1600000", "1600000\r\n0000001\r\n", false, "1600000\r\n0000001\r\n",
         false},
        {"doubled CR in the local copy", "1600000\r\n", "1600000\r\r\n", false, "1600000\r\r\n", false},
    };
    FWHost host({RecordingCloud::Record()});
    CSelfStockDS* p = host.SelfStock();
    for (const Row& row : rows) {
        // All rows share one service, so the option is set for each row; otherwise the value of
        // the row before would still apply.
        p->SetOpt("MergedAfterUp", row.mergedAfterUp ? 1 : 0);
        // MergeList changes the local text in place, and the row is const, so it works on a copy.
        std::string local = row.local;
        EXPECT_EQ(p->MergeList(row.server.c_str(), local), row.differ) << row.name;
        EXPECT_EQ(local, row.merged) << row.name;
    }
}

TEST(ZxgFiles, LoadFileTriesTheTitleInUpperThenLowerCaseAndHandsOutACopy) {
    FWHost host({RecordingCloud::Record()});
    CSelfStockDS* p = host.SelfStock();
    host.WriteUserFile("ABC.blk", "upper\r\n");
    host.WriteUserFile("abc.blk", "lower\r\n");
    host.WriteUserFile("def.blk", "lower only\r\n");
    // The case of the requested title does not matter: "abc" is tried as ABC.blk first and finds
    // "upper". For "Def" there is no DEF.blk, so def.blk is taken. The test needs a file system
    // that tells the two cases apart.
    EXPECT_EQ(p->LoadFile(host.info.user + "abc.blk"), "upper\r\n");
    EXPECT_EQ(p->LoadFile(host.info.user + "Def.blk"), "lower only\r\n");

    std::string copy = p->LoadFile(host.info.user + "abc.blk");
    // Changing the returned text must not change what the next LoadFile returns.
    copy += "changed";
    EXPECT_EQ(p->LoadFile(host.info.user + "abc.blk"), "upper\r\n");
    p->CacheFile(host.info.user + "abc.blk", "cached\r\n");
    EXPECT_EQ(p->LoadFile(host.info.user + "abc.blk"), "cached\r\n");
    // CacheFile replaced only the text in memory. Once the cache is dropped, the file is read
    // again and its own bytes come back.
    p->SetOpt("InvalidZXGCacheData");
    EXPECT_EQ(p->LoadFile(host.info.user + "abc.blk"), "upper\r\n");
}

}  // namespace

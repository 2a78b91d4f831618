// Merging answer pages into one text: byte-exact results for rows-only and
// tagged pages, attachments, every line end, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/ixdict.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;

std::string IxmergeBytes(const char* p, std::size_t n) { return std::string(p, n); }

// A dictionary with struct 1235 of one field, for rows-only pages.
struct RowsOnlyDict {
    RowsOnlyDict() {
        IXFIELDINFO field = {};
        field.wFieldID = 10;
        dict.RegisterFieldInfos(&field, 1, FALSE);
        const WORD id = 10;
        dict.RegisterStruct(1235, &id, 1, FALSE);
    }
    CIXDict dict;
};

// Merges the page text into the merged text, as the pages of a long query
// are joined: the page opened for reading, the buffer grown to what it asks.
bool Merge(std::string& merged, const std::string& page, CIXDict* pDict = nullptr) {
    Received in(page, pDict);
    if (!in.ds.CreateStructToNodeRead(1235, in.Data(), in.Length())) return false;
    std::vector<char> buffer(merged.begin(), merged.end());
    buffer.resize(in.ds.GetRequiredBufferSize(static_cast<DWORD>(merged.size())) + 16);
    DWORD length = static_cast<DWORD>(merged.size());
    if (!in.ds.MergeTo(buffer.data(), static_cast<DWORD>(buffer.size()), &length)) return false;
    merged.assign(buffer.data(), length);
    return true;
}

TEST(IXMerge, IntoAnEmptyText) {
    RowsOnlyDict d;
    const std::string page = "0|ok|5||P2|\r\nx|\r\ny|\r\n";
    std::string merged = IxmergeBytes("\r\n\0", 3);
    ASSERT_TRUE(Merge(merged, page, &d.dict));
    EXPECT_EQ(merged, page + IxmergeBytes("\0", 1)) << "exactly the page's head, rows and zero byte";
}

TEST(IXMerge, TwoPagesWithAttachments) {
    RowsOnlyDict d;
    std::string merged;
    ASSERT_TRUE(Merge(merged, "0|a|2|||\r\nr1|\r\n" + IxmergeBytes("\0AB\x02\0\0\0\x0C", 8), &d.dict));
    EXPECT_EQ(merged, "0|a|2|||\r\nr1|\r\n" + IxmergeBytes("\0AB\x02\0\0\0\x0C\0", 9));
    ASSERT_TRUE(Merge(merged, "0|b|4|||\r\nr2|\r\n" + IxmergeBytes("\0C\x01\0\0\0\x0C", 7), &d.dict));
    EXPECT_EQ(merged, "0|b|4|||\r\nr1|\r\nr2|\r\n" + IxmergeBytes("\0ABC\x03\0\0\0\x0C\0", 10))
        << "the last page's return line, both pages' rows, one trailer of both attachments";

    Received in(merged, &d.dict);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead(1235, in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetLineCount(), 2u);
    EXPECT_EQ(in.ds.GetTotalReturn(), 4);
    ASSERT_EQ(in.ds.GetAttachSize(), 3u);
    EXPECT_EQ(IxmergeBytes(in.ds.GetAttachPtr(), 3), "ABC");
}

TEST(IXMerge, AttachmentOnOneSideOnly) {
    RowsOnlyDict d;
    std::string merged;
    ASSERT_TRUE(Merge(merged, "0|a|1|||\r\nr1|\r\n", &d.dict));
    ASSERT_TRUE(Merge(merged, "0|b|2|||\r\nr2|\r\n" + IxmergeBytes("\0Z\x01\0\0\0\x0C", 7), &d.dict));
    EXPECT_EQ(merged, "0|b|2|||\r\nr1|\r\nr2|\r\n" + IxmergeBytes("\0Z\x01\0\0\0\x0C\0", 8));
    ASSERT_TRUE(Merge(merged, "0|c|3|||\r\nr3|\r\n", &d.dict));
    EXPECT_EQ(merged, "0|c|3|||\r\nr1|\r\nr2|\r\nr3|\r\n" + IxmergeBytes("\0Z\x01\0\0\0\x0C\0", 8));
}

// A tagged answer page with the given line end.
std::string TaggedPage(const std::string& end, const std::string& message, const std::string& row) {
    return "IX,SPEC=546,STRUCT=5" + end + "0|" + message + "|1|||" + end + "10|" + end + row + "|" + end;
}

TEST(IXMerge, EveryLineEnd) {
    struct Case {
        const char* note;
        std::string first;
        std::string second;
    } cases[] = {
        {"CR LF", "\r\n", "\r\n"},
        {"LF", "\n", "\n"},
        {"CR", "\r", "\r"},
        {"CR LF, then LF", "\r\n", "\n"},
        {"LF, then CR LF", "\n", "\r\n"},
        {"CR, then CR LF", "\r", "\r\n"},
    };
    for (const Case& c : cases) {
        std::string merged;
        ASSERT_TRUE(Merge(merged, TaggedPage(c.first, "a", "r1"))) << c.note;
        ASSERT_TRUE(Merge(merged, TaggedPage(c.second, "b", "r2"))) << c.note;
        const std::string& e = c.first;
        EXPECT_EQ(merged, "IX,SPEC=546,STRUCT=5" + e + "0|b|1|||" + e + "10|" + e + "r1|" + e + "r2|" + e +
                              IxmergeBytes("\0", 1))
            << c.note << ": the header lines of the last page, the merged text's line end throughout";

        Received in(merged);
        ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length())) << c.note;
        EXPECT_EQ(in.ds.GetLineCount(), 2u) << c.note;
        char value[8];
        std::string rows;
        do {
            const char* read = in.ds.GetItemValueFromID(10, value, sizeof(value));
            rows += read ? read : "?";
        } while (in.ds.MoveNext());
        EXPECT_EQ(rows, "r1r2") << c.note;
    }
}

TEST(IXMerge, RowsWithoutALineEndAreClosed) {
    std::vector<char> buffer(256);
    CIXCommon page(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(page.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(page.AddField(10, nullptr));
    ASSERT_TRUE(page.AddItemValue("r"));
    ASSERT_TRUE(page.SetReturn(0, "", 1));
    std::vector<char> merged(256);
    DWORD length = 0;
    ASSERT_TRUE(page.MergeTo(merged.data(), 256, &length));
    EXPECT_EQ(IxmergeBytes(merged.data(), length),
              "IX,SPEC=2338,STRUCT=5\r\n0||1|||\r\n10|\r\nr|\r\n" + IxmergeBytes("\0", 1));
}

TEST(IXMerge, Failures) {
    RowsOnlyDict d;
    Received in("0|ok|1|||\r\nx|\r\n", &d.dict);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead(1235, in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetRequiredBufferSize(10), 10u + 15 + 3);
    CapturedTrace trace;
    std::string merged = "0|a|1|||\r\nold|\r\n";
    merged += '\0';
    std::vector<char> buffer(merged.begin(), merged.end());
    buffer.resize(20);
    DWORD length = static_cast<DWORD>(merged.size());
    EXPECT_FALSE(in.ds.MergeTo(buffer.data(), static_cast<DWORD>(buffer.size()), &length));
    EXPECT_TRUE(trace.Has("CIXCommon::MergeTo:合并的数据集太大"));
    EXPECT_EQ(length, merged.size());
    EXPECT_EQ(IxmergeBytes(buffer.data(), merged.size()), merged) << "nothing changed";

    std::string noLineEnd = "0|a|1|||";
    noLineEnd += '\0';
    std::vector<char> bad(noLineEnd.begin(), noLineEnd.end());
    bad.resize(64);
    length = static_cast<DWORD>(noLineEnd.size());
    EXPECT_FALSE(in.ds.MergeTo(bad.data(), 64, &length));
    EXPECT_TRUE(trace.Has("CIXCommon::MergeTo:原数据集存在问题"));

    std::string badCount = "0|a|1|||\r\nr|\r\n" + IxmergeBytes("\0\xFF\0\0\0\x0C\0", 7);
    std::vector<char> counted(badCount.begin(), badCount.end());
    counted.resize(128);
    length = static_cast<DWORD>(badCount.size());
    EXPECT_FALSE(in.ds.MergeTo(counted.data(), 128, &length)) << "an attachment count beyond the text";
}

}  // namespace

// Reading data sets: the cursor, counts, content and attachment access,
// lookups, and the getter family with its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

// An answer with keys: three rows of (code, qty, name).
const char kAnswer[] =
    "IX,SPEC=2850,STRUCT=5\r\n0|ok|3|||\r\n120,CODE|121,Qty|122,name|\r\n"
    "600000|100|a|\r\n000001|200|\\sb|\r\n300059|-7|c|\r\n";

TEST(IXRead, CursorOverTheRows) {
    Received in(kAnswer);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    const DWORD firstRow =
        static_cast<DWORD>(std::strlen("IX,SPEC=2850,STRUCT=5\r\n0|ok|3|||\r\n120,CODE|121,Qty|122,name|\r\n"));
    EXPECT_EQ(in.ds.GetCursor(), firstRow);
    ASSERT_TRUE(in.ds.MoveToLine(0));
    EXPECT_EQ(in.ds.GetCursor(), 0u);
    ASSERT_TRUE(in.ds.MoveToLine(1));
    EXPECT_EQ(in.ds.GetCursor(), firstRow) << "behind the third separator";
    EXPECT_EQ(in.ds.GetLineCount(), 3u);
    EXPECT_EQ(in.ds.GetTotalLineCount(), 6u);
    EXPECT_EQ(in.ds.GetContentPtr(), in.ds.GetBuffer() + firstRow);
    EXPECT_EQ(in.ds.GetContentSize(), in.Length() - firstRow);

    std::vector<std::string> codes;
    char value[16];
    do {
        ASSERT_TRUE(in.ds.HasNextLine());
        codes.push_back(in.ds.GetItemValueFromKey("code", value, sizeof(value)));
    } while (in.ds.MoveNext());
    EXPECT_EQ(codes, (std::vector<std::string>{"600000", "000001", "300059"}));
    EXPECT_FALSE(in.ds.HasNextLine()) << "opened for reading: MoveNext stops at the last row";

    ASSERT_TRUE(in.ds.MoveToLine(2));
    EXPECT_STREQ(in.ds.GetItemValueFromID(122, value, sizeof(value)), "|b");
    EXPECT_FALSE(in.ds.MoveToLine(5));
}

TEST(IXRead, LoopWithTheTrailerFlagClear) {
    // A request loaded from request lines is read with the flag clear.
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    const std::string lines = "F1=a\r\nF1=b\r\nF1=c\r\n";
    ASSERT_TRUE(ds.LoadFromDODAD(TRUE, "7", lines.data(), static_cast<DWORD>(lines.size())));
    int moves = 0;
    char value[8];
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        const char* read = ds.GetItemValueFromID(1, value, sizeof(value));
        if (!read) break;
        seen += read;
        moves += ds.MoveNext() ? 1 : 0;
    }
    EXPECT_EQ(seen, "abc");
    EXPECT_EQ(moves, 3) << "the third move reaches the end of the content";
    EXPECT_EQ(ds.GetItemValueFromID(1, value, sizeof(value)), nullptr) << "the fourth read fails";
}

TEST(IXRead, GetterFamily) {
    Received in(kAnswer);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    char value[16];
    EXPECT_EQ(in.ds.FindExtIndexByKey("QTY"), 1);
    EXPECT_EQ(in.ds.FindExtIndexByKey(nullptr), 0xFFFF);
    EXPECT_EQ(in.ds.FindExtIndexByID(122), 2);
    EXPECT_EQ(in.ds.GetItemLongValueByExtIndex(1), 100);
    EXPECT_EQ(in.ds.GetItemByteValueFromID(121), 100);
    EXPECT_EQ(in.ds.GetItemLongValueFromKey("missing"), -1);
    EXPECT_EQ(in.ds.GetItemByteValueFromKey("missing"), 255);
    EXPECT_EQ(in.ds.GetItemValueFromKey("missing", value, sizeof(value)), nullptr);
    EXPECT_STREQ(in.ds.GetItemPlainValueByExtIndex(0, value, sizeof(value), FALSE, IX_NONE, FALSE), "600000");
    EXPECT_STREQ(in.ds.GetItemScrambledValueFromKey("name", value, sizeof(value), FALSE), "a");

    // A row given by its offset is read without moving the cursor.
    const DWORD cursor = in.ds.GetCursor();
    ASSERT_TRUE(in.ds.MoveToLine(3));
    const DWORD third = in.ds.GetCursor();
    ASSERT_TRUE(in.ds.MoveToLine(1));
    EXPECT_EQ(in.ds.GetItemLongValueFromID(121, third), -7);
    EXPECT_EQ(in.ds.GetCursor(), cursor);

    BYTE bytes[4];
    WORD length = 0;
    EXPECT_TRUE(in.ds.GetItemBinaryValue(0, sizeof(bytes), bytes, &length, FALSE, FALSE, IX_NONE));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::memcmp(bytes, "6000", 4), 0) << "cut to the given length";
}

TEST(IXRead, AnIDMatchesOnlyItself) {
    Received in("IX,SPEC=546,STRUCT=5\r\n0||1|||\r\n112|1120|12|\r\nlong|longer|short|\r\n");
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(12, value, sizeof(value)), "short");
    EXPECT_STREQ(in.ds.GetItemValueFromID(112, value, sizeof(value)), "long");
    EXPECT_EQ(in.ds.GetItemValueFromID(11, value, sizeof(value)), nullptr);
    EXPECT_EQ(in.ds.GetItemValueFromID(2, value, sizeof(value)), nullptr);
    CapturedTrace trace;
    BYTE bytes[8];
    WORD length = 0;
    EXPECT_FALSE(in.ds.GetItemRawBinaryValueFromID(1, sizeof(bytes), bytes, &length, FALSE, FALSE, IX_NONE));
    EXPECT_TRUE(trace.Has("CIXCommon::GetItemRawBinaryValueFromID:字段不存在"));
    EXPECT_FALSE(in.ds.GetItemRawBinaryValueFromKey("x", sizeof(bytes), bytes, &length, FALSE, FALSE, IX_NONE));
    EXPECT_TRUE(trace.Has("CIXCommon::GetItemRawBinaryValueFromKey:字段不存在"));
}

TEST(IXRead, GetterRefusals) {
    Received in(kAnswer);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    CapturedTrace trace;
    char one[1] = {'x'};
    EXPECT_EQ(in.ds.GetItemValueByExtIndex(0, one, 1), nullptr);
    EXPECT_EQ(in.ds.GetLastError(), IXERR_BAD_ARGS) << "a buffer of one byte leaves no room";
    EXPECT_TRUE(trace.Has("CIXCommon::GetItemRawBinaryValueByExtIndex:参数错误"));
    EXPECT_EQ(one[0], '\0');
    char value[16];
    EXPECT_EQ(in.ds.GetItemValueByExtIndex(3, value, sizeof(value)), nullptr);
    EXPECT_EQ(in.ds.GetLastError(), IXERR_NO_COLUMN);
    EXPECT_TRUE(trace.Has("CIXCommon::ExtIndex2PhyIndex:数据列不存在"));
    EXPECT_TRUE(trace.Has("CIXCommon::GetItemRawBinaryValueByExtIndex:字段不存在"));

    std::vector<char> buffer(64);
    CIXCommon writer(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(writer.CreateStructToNodeWrite("5", buffer.data(), 64));
    ASSERT_TRUE(writer.SetItemValue(1, "x"));
    EXPECT_EQ(writer.GetItemValueFromID(1, value, sizeof(value)), nullptr);
    EXPECT_EQ(writer.GetLastError(), IXERR_NOT_ALLOWED);
    EXPECT_TRUE(trace.Has("CIXCommon::GetItemRawBinaryValueByExtIndex:当前数据集禁止读取"));
}

TEST(IXRead, SecureValuesSkipTheUtf8Step) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 256, IXMODE_WRITE, 0x4912));
    ASSERT_TRUE(ds.SetItemValue(1, "\xD6\xD0", TRUE));
    ASSERT_TRUE(ds.SetItemValue(2, "\xD6\xD0"));
    ASSERT_TRUE(ds.AddEOL());
    ASSERT_TRUE(ds.SetEOR());
    Received in(TextOf(ds));
    ASSERT_TRUE(in.ds.CreateStructToHostRead("5", in.Data(), in.Length()));
    char value[16];
    EXPECT_STREQ(in.ds.GetItemValueFromID(1, value, sizeof(value), TRUE), "\xD6\xD0") << "enciphered as given";
    EXPECT_STREQ(in.ds.GetItemValueFromID(2, value, sizeof(value)), "\xD6\xD0") << "stored as UTF-8";
}

TEST(IXRead, EmptyAttachmentTrailer) {
    std::vector<char> buffer(128);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.CreateStructAs("5", buffer.data(), 0, 128, IXMODE_WRITE, 0x922));
    ASSERT_TRUE(ds.SetAttachAndReturn(0, "", 0, nullptr, 0, nullptr, "", 0));
    Received in(TextOf(ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetAttachPtr(), nullptr);
    EXPECT_EQ(in.ds.GetAttachSize(), 0u);
    EXPECT_EQ(in.ds.GetAttachBlockSize(), 6u);
}

TEST(IXRead, TrailerCountBeyondTheContentNamesNoAttachment) {
    std::string text = "IX,SPEC=546,STRUCT=5\r\n0||0|||\r\n10|\r\nx|\r\n";
    text += std::string("\0\xFF\xFF\0\0\x0C", 6);
    Received in(text);
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetAttachPtr(), nullptr);
    EXPECT_EQ(in.ds.GetAttachSize(), 0u);
    EXPECT_EQ(in.ds.GetAttachBlockSize(), 0u);
}

}  // namespace

// Writing answers and nested data sets: adders, restore points, and the
// rows kept when a buffer runs out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "feature/wtcookies.h"
#include "ixtest_support.h"

namespace {

using ixtest::CapturedTrace;
using ixtest::Received;
using ixtest::TextOf;

// An answer (tags, dynamic fields) being written into a caller's buffer, or
// into its own one when capacity is 0.
struct Answer {
    explicit Answer(DWORD capacity = 4096, DWORD pkgOpt = 0x922)
        : buffer(capacity), ds(nullptr, static_cast<CWtCache*>(nullptr)) {
        const DWORD mode = capacity ? IXMODE_WRITE : IXMODE_WRITE | IXMODE_OWNBUFFER;
        ok = ds.CreateStructAs("5", capacity ? buffer.data() : nullptr, 0, capacity, mode, pkgOpt) && ds.InitBuffer() &&
             ds.AddField(10, nullptr) && ds.AddField(11, nullptr);
    }
    std::vector<char> buffer;
    CIXCommon ds;
    BOOL ok = FALSE;
};

TEST(IXAnswer, AddersWriteRowsInColumnOrder) {
    Answer a;
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(a.ds.AddItemFlagValue(7u));
    ASSERT_TRUE(a.ds.AddItemLongValue(-12));
    ASSERT_TRUE(a.ds.AddEOL());
    ASSERT_TRUE(a.ds.AddItemValue4X("A", TRUE));
    const BYTE bytes[] = {'|', 0x0D};
    ASSERT_TRUE(a.ds.AddItemBinaryValue(bytes, sizeof(bytes), FALSE, FALSE));
    ASSERT_TRUE(a.ds.AddEOL());
    ASSERT_TRUE(a.ds.AddItemValue("secret", TRUE));
    ASSERT_TRUE(a.ds.AddItemValue(nullptr));
    ASSERT_TRUE(a.ds.AddEOL());
    EXPECT_EQ(TextOf(a.ds).substr(0, 19), "7|-12|\r\nK92|\\s\\r|\r\n") << TextOf(a.ds);
    ASSERT_TRUE(a.ds.SetReturn(0, "done", 3));

    Received in(TextOf(a.ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetItemLongValueFromID(11), -12);
    ASSERT_TRUE(in.ds.MoveNext());
    char value[32];
    EXPECT_STREQ(in.ds.GetItemScrambledValueFromID(10, value, sizeof(value), TRUE), "A");
    EXPECT_STREQ(in.ds.GetItemValueFromID(11, value, sizeof(value)), "|\r");
    ASSERT_TRUE(in.ds.MoveNext());
    EXPECT_STREQ(in.ds.GetItemValueByExtIndex(0, value, sizeof(value), TRUE), "secret");
    EXPECT_STREQ(in.ds.GetItemValueByExtIndex(1, value, sizeof(value)), "");
}

TEST(IXAnswer, AddersBelongToAnswers) {
    std::vector<char> buffer(256);
    CIXCommon request(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(request.CreateStructToNodeWrite("5", buffer.data(), 256));
    CapturedTrace trace;
    EXPECT_FALSE(request.AddItemValue("x"));
    EXPECT_EQ(request.GetLastError(), IXERR_NOT_ALLOWED);
    EXPECT_TRUE(trace.Has("CIXCommon::AddItemRawBinaryValue:对应类型的数据集不支持该方法"));
    EXPECT_EQ(TextOf(request), "");
}

TEST(IXAnswer, ValueThatDoesNotFitIsFatal) {
    Answer a(40);
    ASSERT_TRUE(a.ds.AddItemValue(std::string(30, 'x').c_str()));
    ASSERT_EQ(a.ds.GetBufferLength(), 31u);
    CapturedTrace trace;
    EXPECT_FALSE(a.ds.AddItemValue(std::string(20, 'y').c_str()));
    EXPECT_EQ(a.ds.HasFatalError(), IXERR_BUFFER_FULL);
    EXPECT_TRUE(trace.Has("CIXCommon::AddItemRawBinaryValue:缓冲区不足"));
    EXPECT_EQ(a.ds.GetBufferLength(), 31u);
    EXPECT_EQ(a.buffer[31], '\0') << "the text stays terminated";

    Answer own(0);
    ASSERT_TRUE(own.ok);
    const std::string big(5000, 'z');
    ASSERT_TRUE(own.ds.AddItemValue(big.c_str()));
    EXPECT_EQ(own.ds.GetBufferLength(), 5001u);
    EXPECT_EQ(TextOf(own.ds), big + "|");
}

// A value whose separator no longer fits the room an own buffer keeps free
// (1,024 bytes beyond the text) makes the buffer grow after the value was
// written behind the text: the grown buffer holds the value too.
TEST(IXAnswer, ValueThatMakesTheOwnBufferGrowIsKept) {
    Answer own(0);
    ASSERT_TRUE(own.ok);
    ASSERT_TRUE(own.ds.AddItemValue("first"));
    // A filler leaves 1,126 bytes of room: 1,024 kept free, 2 for a
    // separator and its terminator, 100 for the value.
    const DWORD room = own.ds.GetBufferSize() - own.ds.GetBufferLength();
    ASSERT_GT(room, 2000u);
    ASSERT_TRUE(own.ds.AddItemValue(std::string(room - 1127, 'f').c_str()));
    ASSERT_EQ(own.ds.GetBufferSize() - own.ds.GetBufferLength(), 1126u);
    const DWORD size = own.ds.GetBufferSize();
    const std::string before = TextOf(own.ds);
    const std::string value(100, 'v');
    ASSERT_TRUE(own.ds.AddItemValue(value.c_str()));
    EXPECT_GT(own.ds.GetBufferSize(), size) << "the buffer grew for the separator";
    const std::string text = TextOf(own.ds);
    ASSERT_EQ(text.size(), before.size() + value.size() + 1);
    EXPECT_EQ(text.compare(0, before.size(), before), 0);
    EXPECT_EQ(text.substr(before.size()), value + "|");
}

TEST(IXAnswer, NestedDataSetAsAnswerValues) {
    Answer parent;
    std::vector<char> nestedBuffer(256);
    CIXCommon nested(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(nested.CreateStructToRSWrite(88, nestedBuffer.data(), 256, FALSE, &parent.ds));
    ASSERT_TRUE(nested.AddField(20, nullptr));
    ASSERT_TRUE(nested.AddItemValue("n"));
    ASSERT_TRUE(nested.AddEOL());
    ASSERT_TRUE(nested.SetReturn(0, "", 1));
    ASSERT_TRUE(parent.ds.AddItemIXCommonValue(&nested, FALSE));
    EXPECT_EQ(TextOf(parent.ds).substr(0, 3), "88|") << "struct ID, field IDs, text";
    const std::size_t afterThree = TextOf(parent.ds).size();
    ASSERT_TRUE(parent.ds.AddItemIXCommonValue(&nested, TRUE));
    const std::string text = TextOf(parent.ds);
    std::size_t bars = 0;
    for (char c : text) bars += c == '|';
    EXPECT_EQ(bars, 4u) << "three values, then one";
    EXPECT_EQ(text.substr(afterThree), text.substr(text.find('|', 3) + 1, afterThree - text.find('|', 3) - 1))
        << "the text-only form is the last of the three";
}

TEST(IXAnswer, RestorePointsKeepWholeRows) {
    Answer a(2048);
    int rows = 0;
    for (; rows < 100; ++rows) {
        const DWORD restore = a.ds.GetRestorePoint();
        a.ds.AddItemValue(std::string(250, 'a').c_str());
        a.ds.AddItemValue(std::string(250, 'b').c_str());
        a.ds.AddEOL();
        if (!a.ds.CommitOrRestore(restore)) break;
    }
    // Rows of 504 bytes: the third leaves fewer than 1,024 bytes of room, so
    // the writer stops after it with every row whole.
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(a.ds.GetBufferLength(), 3u * 504);
    EXPECT_TRUE(a.ds.IsBufferFull());
    ASSERT_TRUE(a.ds.SetReturn(0, "", rows + 1));

    Answer b(1500);
    DWORD restore = 0;
    for (int i = 0; i < 3; ++i) {
        restore = b.ds.GetRestorePoint();
        b.ds.AddItemValue(std::string(250, 'a').c_str());
        b.ds.AddItemValue(std::string(250, 'b').c_str());
        b.ds.AddEOL();
    }
    ASSERT_EQ(b.ds.HasFatalError(), IXERR_BUFFER_FULL) << "the third row does not fit 1,500 bytes";
    EXPECT_EQ(b.ds.GetRestorePoint(), IX_NONE);
    EXPECT_FALSE(b.ds.CommitOrRestore(restore));
    EXPECT_EQ(b.ds.GetBufferLength(), restore);
    EXPECT_EQ(restore, 1008u);
    EXPECT_EQ(b.ds.HasFatalError(), 0);
    ASSERT_TRUE(b.ds.SetReturn(0, "", 2));
    Received in(TextOf(b.ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetLineCount(), 2u);

    Answer c(1500);
    for (int i = 0; i < 3; ++i) {
        c.ds.AddItemValue(std::string(250, 'a').c_str());
        c.ds.AddItemValue(std::string(250, 'b').c_str());
        c.ds.AddEOL();
    }
    CapturedTrace trace;
    EXPECT_FALSE(c.ds.CommitOrRestore(IX_NONE));
    EXPECT_FALSE(c.ds.CommitOrRestore(5000));
    EXPECT_TRUE(trace.Has("CIXCommon::CommitOrRestore:还原点不正确"));
    EXPECT_EQ(c.ds.HasFatalError(), IXERR_BUFFER_FULL);
}

TEST(IXAnswer, OwnBufferCommitsOnlyWhatWasWritten) {
    Answer a(0);
    const DWORD restore = a.ds.GetRestorePoint();
    ASSERT_TRUE(a.ds.AddItemValue("x"));
    ASSERT_TRUE(a.ds.AddItemValue("y"));
    ASSERT_TRUE(a.ds.AddEOL());
    EXPECT_TRUE(a.ds.CommitOrRestore(restore));

    CapturedTrace trace;
    EXPECT_FALSE(a.ds.AddItemValue(std::string(70000, 'v').c_str()));
    EXPECT_EQ(a.ds.HasFatalError(), IXERR_TOO_LONG);
    EXPECT_FALSE(a.ds.CommitOrRestore(restore)) << "a failed row is not reported as committed";
    EXPECT_EQ(a.ds.HasFatalError(), IXERR_TOO_LONG);
    ASSERT_TRUE(a.ds.SetReturn(0, "", 1));
    Received in(TextOf(a.ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetReturnNo(), -2) << "the return line carries the failure";
}

TEST(IXAnswer, OwnBufferAtItsLimitIsNeverCut) {
    Answer a(0);
    const std::string value(60000, 'w');
    int rows = 0;
    for (; rows < 40; ++rows) {
        const DWORD restore = a.ds.GetRestorePoint();
        a.ds.AddItemValue(value.c_str());
        a.ds.AddItemValue("");
        a.ds.AddEOL();
        if (!a.ds.CommitOrRestore(restore)) break;
    }
    // Rows of 60,004 bytes: 16 fit well within 1 MiB; the text never grows
    // past the limit plus the growth step.
    EXPECT_GE(rows, 16);
    EXPECT_LT(rows, 19);
    EXPECT_EQ(a.ds.HasFatalError(), IXERR_BUFFER_FULL);
    ASSERT_TRUE(a.ds.SetReturn(0, "", rows));
    char message[64];
    Received in(TextOf(a.ds));
    ASSERT_TRUE(in.ds.CreateStructToNodeRead("5", in.Data(), in.Length()));
    EXPECT_EQ(in.ds.GetReturnNo(), -2);
    ASSERT_NE(in.ds.GetErrmsg(message, sizeof(message)), nullptr);
    EXPECT_EQ(std::string(message), CapturedTrace::Gbk("数据字典缓冲区溢出!(1)"));
    EXPECT_EQ(in.ds.GetLineCount(), 0u) << "no rows of a cut answer";
}

TEST(IXAnswer, ReturnWithCookies) {
    Answer a;
    ASSERT_TRUE(a.ds.AddItemValue("x"));
    ASSERT_TRUE(a.ds.AddItemValue("y"));
    ASSERT_TRUE(a.ds.AddEOL());
    CWtCookies cookies;
    ASSERT_TRUE(cookies.AddItem(12, "abc"));
    ASSERT_TRUE(cookies.AddItem(13, ""));
    ASSERT_TRUE(a.ds.SetReturn2(0, "ok", 1, &cookies, "page2"));
    EXPECT_EQ(TextOf(a.ds), "IX,SPEC=2338,STRUCT=5\r\n0|ok|1|12=abc&13=|Ppage2|\r\n10|11|\r\nx|y|\r\n");
}

}  // namespace

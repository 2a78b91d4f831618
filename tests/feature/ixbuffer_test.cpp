#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature/ixcommon.h"
#include "ixtest_support.h"

namespace {

// A data set writing into a buffer of its own.
struct OwnBuffer {
    OwnBuffer() : ds(nullptr, static_cast<CWtCache*>(nullptr)) {
        EXPECT_TRUE(ds.TakeContent("1", nullptr, 0, 0, IXMODE_WRITE | IXMODE_OWNBUFFER, 0x912));
    }
    CIXCommon ds;
};

TEST(IXDataSetBuffer, CallersBufferNeverGrows) {
    std::vector<char> buffer(100);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 100, IXMODE_WRITE, 0x912));
    EXPECT_TRUE(ds.EnsureBuffer(99));
    EXPECT_FALSE(ds.EnsureBuffer(100));
    EXPECT_EQ(ds.GetBuffer(), buffer.data());
    EXPECT_EQ(ds.GetBufferSize(), 100u);
}

TEST(IXDataSetBuffer, OwnBufferGrowsWithSpareRoom) {
    OwnBuffer own;
    ASSERT_TRUE(own.ds.EnsureBuffer(3440));
    ASSERT_EQ(own.ds.GetBufferSize(), 70000u);
    ASSERT_TRUE(own.ds.InsertToBuffer(0, "0123456789", 10));
    const char* before = own.ds.GetBuffer();
    EXPECT_TRUE(own.ds.EnsureBuffer(68975));
    EXPECT_EQ(own.ds.GetBuffer(), before);
    EXPECT_TRUE(own.ds.EnsureBuffer(68976));
    EXPECT_EQ(own.ds.GetBufferSize(), 135536u);
    EXPECT_EQ(std::string(own.ds.GetBuffer(), 11), std::string("0123456789\0", 11));
}

TEST(IXDataSetBuffer, OwnBufferStopsAtTheLimit) {
    ixtest::CapturedTrace trace;
    OwnBuffer own;
    ASSERT_TRUE(own.ds.EnsureBuffer(IX_MAX_OWN_BUFFER_SIZE - IX_OWN_BUFFER_SPARE));
    ASSERT_EQ(own.ds.GetBufferSize(), static_cast<DWORD>(IX_MAX_OWN_BUFFER_SIZE));
    EXPECT_TRUE(own.ds.EnsureBuffer(100)) << "room that is there is used";
    EXPECT_FALSE(own.ds.EnsureBuffer(IX_MAX_OWN_BUFFER_SIZE - 1000));
    EXPECT_TRUE(trace.Has("CIXCommon::EnsureBuffer:数据太大"));
    EXPECT_EQ(own.ds.GetBufferSize(), static_cast<DWORD>(IX_MAX_OWN_BUFFER_SIZE));
}

TEST(IXDataSetBuffer, TextPastTheLimitIsRefusedNotCut) {
    OwnBuffer own;
    ASSERT_TRUE(own.ds.EnsureBuffer(1000));
    // A single write that would take the text past the limit, asked of a
    // buffer still far below it.
    std::string big(IX_MAX_OWN_BUFFER_SIZE, 'b');
    EXPECT_FALSE(own.ds.InsertToBuffer(0, big.data(), static_cast<DWORD>(big.size())));
    EXPECT_EQ(own.ds.HasFatalError(), IXERR_BUFFER_FULL);
    EXPECT_EQ(own.ds.GetBufferLength(), 0u) << "nothing of it was written";
    EXPECT_LT(own.ds.GetBufferSize(), static_cast<DWORD>(IX_MAX_OWN_BUFFER_SIZE));
}

TEST(IXDataSetBuffer, EmptyRowAndFieldPositions) {
    std::vector<char> buffer(64);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 64, IXMODE_WRITE, 0x912));
    EXPECT_FALSE(ds.InitLineStruct());
    EXPECT_EQ(ds.GetLastError(), IXERR_NO_COLUMN);
    for (WORD id : {1, 2, 3}) ds.AppendColumn(id, nullptr, nullptr);
    ASSERT_TRUE(ds.InitLineStruct());
    EXPECT_EQ(std::string(ds.GetBuffer(), ds.GetBufferLength()), "|||");

    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 64, IXMODE_WRITE, 0x912));
    ASSERT_TRUE(ds.InsertToBuffer(0, "ab|cd|ef|", 9));
    DWORD start = 0, end = 0;
    ASSERT_TRUE(ds.FindFieldByPhyIndex(0, &start, &end, 0));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
    ASSERT_TRUE(ds.FindFieldByPhyIndex(2, &start, &end, 0));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 8u);
    EXPECT_FALSE(ds.FindFieldByPhyIndex(3, &start, &end, 0));
    ASSERT_TRUE(ds.ReplaceToBuffer(3, 5, "xyz", 3));
    EXPECT_EQ(std::string(ds.GetBuffer(), ds.GetBufferLength() + 1), std::string("ab|xyz|ef|\0", 11));
}

TEST(IXDataSetBuffer, FieldsBeyondTheRowAreNotFound) {
    std::vector<char> buffer(64);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 64, IXMODE_WRITE, 0x912));
    ASSERT_TRUE(ds.InsertToBuffer(0, "a|\r\nb|c|\r\n", 10));
    DWORD start = 0, end = 0;
    EXPECT_FALSE(ds.FindFieldByPhyIndex(1, &start, &end, 0)) << "the next row's bar does not count";
    ASSERT_TRUE(ds.FindFieldByPhyIndex(1, &start, &end, 4));
    EXPECT_EQ(start, 6u);
}

TEST(IXDataSetBuffer, ReplaceRefusals) {
    std::vector<char> buffer(8);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 8, IXMODE_WRITE, 0x912));
    ASSERT_TRUE(ds.InsertToBuffer(0, "ab|", 3));
    EXPECT_FALSE(ds.ReplaceToBuffer(0, 2, "0123456", 7));
    EXPECT_EQ(ds.HasFatalError(), IXERR_BUFFER_FULL);
    EXPECT_EQ(std::string(ds.GetBuffer(), ds.GetBufferLength()), "ab|");
    EXPECT_FALSE(ds.ReplaceToBuffer(0, 2, nullptr, 0));
    EXPECT_EQ(ds.HasFatalError(), IXERR_NULL_REPLACE);
}

TEST(IXDataSetBuffer, SetAndGetOneValueInPlace) {
    std::vector<char> buffer(256);
    CIXCommon ds(nullptr, static_cast<CWtCache*>(nullptr));
    ASSERT_TRUE(ds.TakeContent("1", buffer.data(), 0, 256, IXMODE_WRITE, 0x912));
    for (WORD id : {1, 2}) ds.AppendColumn(id, nullptr, nullptr);
    ASSERT_TRUE(ds.InitLineStruct());
    ASSERT_TRUE(ds.SetItemRawBinaryValueByExtIndex(1, "x|y", 3, FALSE, FALSE, FALSE));
    ASSERT_TRUE(ds.SetItemRawBinaryValueByExtIndex(0, "pin", 3, TRUE, TRUE, FALSE));
    char value[16];
    WORD length = 0;
    ASSERT_TRUE(ds.GetItemRawBinaryValueByPhyIndex(0, sizeof(value), value, &length, TRUE, TRUE, FALSE, 0));
    EXPECT_EQ(std::string(value, length), "pin");
    ASSERT_TRUE(ds.GetItemRawBinaryValueByPhyIndex(1, sizeof(value), value, &length, FALSE, FALSE, FALSE, 0));
    EXPECT_EQ(std::string(value, length), "x|y");
    EXPECT_FALSE(ds.SetItemRawBinaryValueByExtIndex(5, "v", 1, FALSE, FALSE, FALSE));
    EXPECT_EQ(ds.GetLastError(), IXERR_NO_COLUMN);
}

}  // namespace

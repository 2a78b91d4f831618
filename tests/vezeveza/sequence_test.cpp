#include "vezeveza/sequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using SequenceBytes = std::vector<BYTE>;

SequenceBytes sequenceBytesOf(const CSequence& s) {
    return SequenceBytes(s.m_pBuffer, s.m_pBuffer + s.m_dwLength);
}

TEST(CSequence, BuildsPacketByteForByte) {
    BYTE buffer[64];
    std::memset(buffer, 0xEE, sizeof buffer);
    CSequence s(buffer, sizeof buffer, 0);
    EXPECT_TRUE(s.WriteByte(0x7F));
    EXPECT_TRUE(s.WriteDword(0x12345678));
    EXPECT_TRUE(s.WriteWord(0xBEEF));
    EXPECT_TRUE(s.WriteString("ab"));
    EXPECT_TRUE(s.WriteWordData("xyz", 3));
    EXPECT_TRUE(s.WriteByteData("q", 1));
    EXPECT_TRUE(s.Write("\x01\x02", 2));
    const SequenceBytes expected = {0x7F, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xBE, 'a',  'b', 0x00,
                                    0x03, 0x00, 'x',  'y',  'z',  0x01, 'q',  0x01, 0x02};
    EXPECT_EQ(sequenceBytesOf(s), expected);
    EXPECT_EQ(s.m_dwCursor, expected.size());
    EXPECT_FALSE(s.m_bOverflow);
    EXPECT_EQ(buffer[expected.size()], 0xEE) << "nothing written behind the data";
}

TEST(CSequence, ReadsBackWhatWasWritten) {
    BYTE buffer[64] = {};
    CSequence w(buffer, sizeof buffer, 0);
    w.WriteByte(9);
    w.WriteDword(0xA1B2C3D4);
    w.WriteWord(0x0102);
    w.WriteString("hello");
    w.WriteWordData("data", 4);
    w.WriteByteData("xy", 2);

    CSequence r(buffer, w.m_dwLength, w.m_dwLength);
    BYTE b = 0;
    DWORD d = 0;
    WORD wd = 0;
    const char* text = nullptr;
    const BYTE* p = nullptr;
    DWORD n = 0;
    ASSERT_TRUE(r.ReadByte(b));
    EXPECT_EQ(b, 9);
    ASSERT_TRUE(r.ReadDword(d));
    EXPECT_EQ(d, 0xA1B2C3D4u);
    ASSERT_TRUE(r.ReadWord(wd));
    EXPECT_EQ(wd, 0x0102);
    ASSERT_TRUE(r.ReadString(text));
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(text, reinterpret_cast<const char*>(buffer + 7)) << "no copy";
    ASSERT_TRUE(r.ReadWordData(p, n));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), n), "data");
    ASSERT_TRUE(r.ReadByteData(p, n));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), n), "xy");
    EXPECT_EQ(r.m_dwCursor, r.m_dwLength);
    EXPECT_FALSE(r.ReadByte(b));
}

TEST(CSequence, DefaultConstructedFailsEveryWriterAndNonEmptyReader) {
    CSequence s;
    EXPECT_FALSE(s.m_bOverflow);
    EXPECT_FALSE(s.Write("a", 1));
    EXPECT_TRUE(s.m_bOverflow);
    s.m_bOverflow = FALSE;
    EXPECT_FALSE(s.WriteBlank(0));
    EXPECT_FALSE(s.WriteByte(1));
    EXPECT_FALSE(s.WriteDword(1));
    EXPECT_FALSE(s.WriteString(nullptr));
    EXPECT_FALSE(s.WriteWordData(nullptr, 0));
    EXPECT_FALSE(s.WriteByteData(nullptr, 0));
    EXPECT_EQ(s.BeginWordBlock(), CSequence::kNoPosition);
    EXPECT_TRUE(s.m_bOverflow);

    BYTE b = 0;
    char text[4];
    const char* ptext = nullptr;
    const BYTE* p = nullptr;
    DWORD n = 0;
    CSequence target;
    EXPECT_FALSE(s.ReadByte(b));
    EXPECT_FALSE(s.Read(&b, 1));
    EXPECT_TRUE(s.Read(&b, 0)) << "a read of 0 bytes succeeds";
    EXPECT_FALSE(s.ReadString(text, sizeof text));
    EXPECT_FALSE(s.ReadString(ptext));
    EXPECT_FALSE(s.ReadWordBlock(target));
    EXPECT_FALSE(s.ReadWordData(p, n));
    EXPECT_FALSE(s.ReadByteData(p, n));
    EXPECT_EQ(s.m_dwCursor, 0u);
}

TEST(CSequence, WriteKeepsLastByteFreeWhileWriteStringMayFill) {
    std::vector<BYTE> buffer(256);
    std::vector<BYTE> data(256, 'x');
    CSequence s(buffer.data(), 256, 0);
    EXPECT_FALSE(s.Write(data.data(), 256));
    EXPECT_TRUE(s.m_bOverflow);
    EXPECT_EQ(s.m_dwCursor, 0u);
    EXPECT_EQ(s.m_dwLength, 0u);
    EXPECT_TRUE(s.Write(data.data(), 255));
    EXPECT_EQ(s.m_dwCursor, 255u);
    EXPECT_TRUE(s.m_bOverflow) << "the flag is sticky";

    const std::string text255(255, 'a');
    const std::string text256(256, 'a');
    CSequence t(buffer.data(), 256, 0);
    EXPECT_FALSE(t.WriteString(text256.c_str()));
    EXPECT_TRUE(t.m_bOverflow);
    EXPECT_EQ(t.m_dwCursor, 0u);
    CSequence u(buffer.data(), 256, 0);
    EXPECT_TRUE(u.WriteString(text255.c_str()));
    EXPECT_EQ(u.m_dwCursor, 256u);
    EXPECT_EQ(u.m_dwLength, 256u);
    EXPECT_EQ(buffer[255], 0);
    EXPECT_FALSE(u.m_bOverflow);
}

TEST(CSequence, BoundsOfEachWriterAtTheEnd) {
    // Capacity 4 with the cursor at 2: two bytes are left.
    struct Row {
        const char* name;
        bool expected;
        bool (*write)(CSequence&);
    };
    const Row rows[] = {
        {"Write 2", false, [](CSequence& s) { return s.Write("ab", 2) != 0; }},
        {"Write 1", true, [](CSequence& s) { return s.Write("a", 1) != 0; }},
        {"WriteBlank 2", false, [](CSequence& s) { return s.WriteBlank(2) != 0; }},
        {"WriteBlank 1", true, [](CSequence& s) { return s.WriteBlank(1) != 0; }},
        {"WriteWord", false, [](CSequence& s) { return s.WriteWord(1) != 0; }},
        {"WriteByte", true, [](CSequence& s) { return s.WriteByte(1) != 0; }},
        {"BeginWordBlock", false,
         [](CSequence& s) { return s.BeginWordBlock() != CSequence::kNoPosition; }},
        {"WriteString a", true, [](CSequence& s) { return s.WriteString("a") != 0; }},
        {"WriteString ab", false, [](CSequence& s) { return s.WriteString("ab") != 0; }},
        {"WriteWordData 0", true, [](CSequence& s) { return s.WriteWordData("", 0) != 0; }},
        {"WriteWordData 1", false, [](CSequence& s) { return s.WriteWordData("a", 1) != 0; }},
        {"WriteByteData 1", true, [](CSequence& s) { return s.WriteByteData("a", 1) != 0; }},
        {"WriteByteData 2", false, [](CSequence& s) { return s.WriteByteData("ab", 2) != 0; }},
    };
    for (const Row& row : rows) {
        BYTE buffer[4] = {};
        CSequence s(buffer, 4, 0);
        s.Write("zz", 2);
        EXPECT_EQ(row.write(s), row.expected) << row.name;
        EXPECT_EQ(s.m_bOverflow != 0, !row.expected) << row.name;
        if (!row.expected) {
            EXPECT_EQ(s.m_dwCursor, 2u) << row.name;
        }
    }
}

TEST(CSequence, FailedWriteIsStickyButLaterSmallerItemsStillFit) {
    BYTE buffer[8] = {};
    CSequence s(buffer, 8, 0);
    EXPECT_FALSE(s.Write("0123456789", 10));
    EXPECT_TRUE(s.WriteString("abc"));
    EXPECT_TRUE(s.m_bOverflow);
    EXPECT_EQ(s.m_dwLength, 4u);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");
}

TEST(CSequence, SumsDoNotWrap) {
    BYTE buffer[16] = {};
    CSequence s(buffer, 16, 0);
    s.Write("abcd", 4);
    EXPECT_FALSE(s.Write(buffer, 0xFFFFFFFF));
    EXPECT_FALSE(s.WriteBlank(0xFFFFFFFE));
    EXPECT_EQ(s.m_dwCursor, 4u);
    CSequence r(buffer, 16, 16);
    r.m_dwCursor = 4;
    EXPECT_FALSE(r.Read(buffer, 0xFFFFFFFF));
    EXPECT_EQ(r.m_dwCursor, 4u);
}

TEST(CSequence, WriteStringWithNullWritesOneZeroByte) {
    BYTE buffer[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    CSequence s(buffer, 4, 0);
    EXPECT_TRUE(s.WriteString(nullptr));
    EXPECT_EQ(s.m_dwCursor, 1u);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0xAA);
}

TEST(CSequence, WordBlockHoldsItsByteCount) {
    BYTE buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    CSequence s(buffer, sizeof buffer, 0);
    s.WriteByte(0x55);
    DWORD p = s.BeginWordBlock();
    EXPECT_EQ(p, 1u);
    s.Write("abc", 3);
    EXPECT_TRUE(s.EndWordBlock(p));
    EXPECT_EQ(sequenceBytesOf(s), (SequenceBytes{0x55, 0x03, 0x00, 'a', 'b', 'c'}));
    EXPECT_EQ(s.m_dwCursor, 6u);
    EXPECT_FALSE(s.m_bOverflow);
}

TEST(CSequence, NestedWordBlocksCloseInnerFirst) {
    BYTE buffer[32] = {};
    CSequence s(buffer, sizeof buffer, 0);
    DWORD outer = s.BeginWordBlock();
    s.WriteByte(1);
    DWORD inner = s.BeginWordBlock();
    s.WriteString("xy");
    EXPECT_TRUE(s.EndWordBlock(inner));
    s.WriteByte(2);
    EXPECT_TRUE(s.EndWordBlock(outer));
    EXPECT_EQ(sequenceBytesOf(s),
              (SequenceBytes{0x07, 0x00, 0x01, 0x03, 0x00, 'x', 'y', 0x00, 0x02}));

    CSequence r(buffer, s.m_dwLength, s.m_dwLength);
    CSequence block;
    ASSERT_TRUE(r.ReadWordBlock(block));
    EXPECT_EQ(r.m_dwCursor, 9u);
    EXPECT_EQ(block.m_dwCapacity, 7u);
    EXPECT_EQ(block.m_dwLength, 7u);
    BYTE b = 0;
    CSequence innerBlock;
    const char* text = nullptr;
    ASSERT_TRUE(block.ReadByte(b));
    EXPECT_EQ(b, 1);
    ASSERT_TRUE(block.ReadWordBlock(innerBlock));
    ASSERT_TRUE(innerBlock.ReadString(text));
    EXPECT_STREQ(text, "xy");
    ASSERT_TRUE(block.ReadByte(b));
    EXPECT_EQ(b, 2);
}

TEST(CSequence, EndWordBlockRefusesTooLargeOrMisplacedBlocks) {
    std::vector<BYTE> buffer(70010, 0xEE);
    CSequence s(buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    DWORD p = s.BeginWordBlock();
    ASSERT_TRUE(s.WriteBlank(70000));
    EXPECT_FALSE(s.EndWordBlock(p));
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_FALSE(s.m_bOverflow);
    EXPECT_EQ(s.m_dwCursor, 70002u);

    EXPECT_FALSE(s.EndWordBlock(CSequence::kNoPosition)) << "the failure position never patches";
    EXPECT_FALSE(s.EndWordBlock(s.m_dwCursor - 1)) << "cursor below position + 2";
    EXPECT_EQ(s.m_dwCursor, 70002u);
}

TEST(CSequence, WriteWordDataRefusesMoreThan65535Bytes) {
    std::vector<BYTE> buffer(70000);
    std::vector<BYTE> data(65536, 'd');
    CSequence s(buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    EXPECT_FALSE(s.WriteWordData(data.data(), 65536));
    EXPECT_TRUE(s.m_bOverflow);
    EXPECT_EQ(s.m_dwCursor, 0u);
    EXPECT_TRUE(s.WriteWordData(data.data(), 65535));
    EXPECT_EQ(s.m_dwCursor, 65537u);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);

    CSequence b(buffer.data(), 300, 0);
    EXPECT_FALSE(b.WriteByteData(data.data(), 256));
    EXPECT_TRUE(b.m_bOverflow);
}

TEST(CSequence, ReadStringCopyCutsButConsumesWholeString) {
    BYTE buffer[] = {'a', 'b', 'c', 'd', 'e', 'f', 0, 'z', 0};
    CSequence r(buffer, sizeof buffer, sizeof buffer);
    char text[4];
    std::memset(text, 0x7E, sizeof text);
    ASSERT_TRUE(r.ReadString(text, sizeof text));
    EXPECT_EQ(std::string(text, 4), std::string("abc\0", 4));
    EXPECT_EQ(r.m_dwCursor, 7u);
    char one[1] = {'x'};
    ASSERT_TRUE(r.ReadString(one, 1));
    EXPECT_EQ(one[0], 0);
    EXPECT_EQ(r.m_dwCursor, 9u);
    EXPECT_FALSE(r.ReadString(text, sizeof text)) << "cursor at the length";
    CSequence z(buffer, sizeof buffer, sizeof buffer);
    EXPECT_FALSE(z.ReadString(text, 0));
    EXPECT_EQ(z.m_dwCursor, 0u);
}

TEST(CSequence, ReadStringWithoutZeroBeforeLengthFails) {
    // The zero byte lies behind the length: it must not be found.
    BYTE buffer[] = {'a', 'b', 'c', 0};
    CSequence r(buffer, sizeof buffer, 3);
    const char* text = "previous";
    EXPECT_FALSE(r.ReadString(text));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    char copy[8];
    EXPECT_FALSE(r.ReadString(copy, sizeof copy));
    EXPECT_EQ(r.m_dwCursor, 0u);
    EXPECT_FALSE(r.m_bOverflow);
}

TEST(CSequence, ReadWordDataOfEmptyBlock) {
    BYTE buffer[] = {0x00, 0x00, 0x42};
    CSequence r(buffer, sizeof buffer, sizeof buffer);
    const BYTE* p = buffer;
    DWORD n = 99;
    ASSERT_TRUE(r.ReadWordData(p, n));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(r.m_dwCursor, 2u);
}

TEST(CSequence, ReadByteDataOfEmptyBlockPointsBehindCount) {
    BYTE buffer[] = {0x00, 0x42};
    CSequence r(buffer, sizeof buffer, sizeof buffer);
    const BYTE* p = nullptr;
    DWORD n = 99;
    ASSERT_TRUE(r.ReadByteData(p, n));
    EXPECT_EQ(p, buffer + 1);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(r.m_dwCursor, 1u);
}

TEST(CSequence, ReadWordBlockPastCapacityChangesNothing) {
    BYTE buffer[] = {0x05, 0x00, 'a', 'b', 'c', 'd'};
    CSequence r(buffer, sizeof buffer, sizeof buffer);
    BYTE other[2] = {};
    CSequence target(other, 2, 1);
    target.m_dwCursor = 1;
    target.m_bOverflow = TRUE;
    EXPECT_FALSE(r.ReadWordBlock(target));
    EXPECT_EQ(r.m_dwCursor, 0u);
    EXPECT_EQ(target.m_pBuffer, other);
    EXPECT_EQ(target.m_dwCapacity, 2u);
    EXPECT_EQ(target.m_dwLength, 1u);
    EXPECT_EQ(target.m_dwCursor, 1u);
    EXPECT_TRUE(target.m_bOverflow);

    const BYTE* p = buffer;
    DWORD n = 7;
    EXPECT_FALSE(r.ReadWordData(p, n));
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(n, 0u);
    BYTE half[] = {0x01};
    CSequence h(half, 1, 1);
    EXPECT_FALSE(h.ReadWordData(p, n)) << "the prefix itself passes the capacity";
}

TEST(CSequence, LengthPrefixedReadersUseTheCapacity) {
    BYTE buffer[] = {0x02, 0x00, 'h', 'i'};
    CSequence r(buffer, sizeof buffer, 0);
    const BYTE* p = nullptr;
    DWORD n = 0;
    ASSERT_TRUE(r.ReadWordData(p, n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(p, buffer + 2);
    CSequence raw(buffer, sizeof buffer, 0);
    BYTE b;
    EXPECT_FALSE(raw.ReadByte(b)) << "fixed-size readers need the length";
}

TEST(CSequence, CopyDataZeroFillsAndChecksTheDestinationSize) {
    BYTE buffer[] = {0x03, 0x00, 'a', 'b', 'c', 0x02, 'x', 'y'};
    CSequence r(buffer, sizeof buffer, sizeof buffer);
    BYTE small[2] = {0x55, 0x55};
    DWORD n = 0;
    EXPECT_FALSE(r.CopyWordData(small, sizeof small, n));
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], 0);
    EXPECT_EQ(r.m_dwCursor, 0u);
    EXPECT_FALSE(r.CopyWordData(nullptr, 8, n));
    EXPECT_FALSE(r.CopyWordData(small, 0, n));

    BYTE dest[5];
    std::memset(dest, 0x55, sizeof dest);
    ASSERT_TRUE(r.CopyWordData(dest, sizeof dest, n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(SequenceBytes(dest, dest + 5), (SequenceBytes{'a', 'b', 'c', 0, 0}));
    EXPECT_EQ(r.m_dwCursor, 5u);
    ASSERT_TRUE(r.CopyByteData(dest, sizeof dest, n));
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(SequenceBytes(dest, dest + 5), (SequenceBytes{'x', 'y', 0, 0, 0}));
    EXPECT_EQ(r.m_dwCursor, 8u);
    EXPECT_FALSE(r.CopyByteData(dest, sizeof dest, n));
}

TEST(CSequence, AttachResetsCursorAndFlag) {
    BYTE a[4] = {};
    BYTE b[8] = {};
    CSequence s(a, 4, 0);
    s.Write("12345", 5);
    s.Write("1", 1);
    ASSERT_TRUE(s.m_bOverflow);
    s.Attach(b, 8, 3);
    EXPECT_EQ(s.m_pBuffer, b);
    EXPECT_EQ(s.m_dwCapacity, 8u);
    EXPECT_EQ(s.m_dwLength, 3u);
    EXPECT_EQ(s.m_dwCursor, 0u);
    EXPECT_FALSE(s.m_bOverflow);
}

TEST(CSequence, WriteBelowHighWaterMarkKeepsLength) {
    BYTE buffer[16] = {};
    CSequence s(buffer, 16, 0);
    s.Write("abcdef", 6);
    s.m_dwCursor = 1;
    ASSERT_TRUE(s.Write("XY", 2));
    EXPECT_EQ(s.m_dwLength, 6u);
    EXPECT_EQ(s.m_dwCursor, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "aXYdef");
}

}  // namespace

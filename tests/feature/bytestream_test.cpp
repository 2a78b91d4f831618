// The byte stream: capacity limits of each write, the length placeholder,
// the length mark, and the shared position of reads and writes.
#include "feature/bytestream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(CByteStream, CapacityEightTakesSevenRawBytesOrAnEightByteText) {
    BYTE buffer[8] = {};
    const BYTE bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CByteStream seven(buffer, sizeof buffer, 0);
    EXPECT_TRUE(seven.Write(bytes, 7));
    EXPECT_EQ(seven.GetPosition(), 7u);
    EXPECT_FALSE(seven.HasOverflowed());

    CByteStream eight(buffer, sizeof buffer, 0);
    EXPECT_FALSE(eight.Write(bytes, 8));
    EXPECT_TRUE(eight.HasOverflowed());
    EXPECT_EQ(eight.GetPosition(), 0u);

    CByteStream text(buffer, sizeof buffer, 0);
    EXPECT_TRUE(text.WriteString("abcdefg"));
    EXPECT_EQ(text.GetPosition(), 8u);
    EXPECT_EQ(std::memcmp(buffer, "abcdefg", 8), 0);
    EXPECT_FALSE(text.WriteString(nullptr)) << "not even an empty text's terminator fits now";
    EXPECT_TRUE(text.HasOverflowed());
}

TEST(CByteStream, OverflowStaysSetAfterLaterWritesSucceed) {
    BYTE buffer[8] = {};
    CByteStream stream(buffer, sizeof buffer, 0);
    EXPECT_FALSE(stream.WriteString("too long for it"));
    EXPECT_TRUE(stream.Write("ab", 2));
    EXPECT_TRUE(stream.HasOverflowed());
}

TEST(CByteStream, PlaceholderHoldsTheLengthOfWhatFollows) {
    BYTE buffer[16] = {};
    CByteStream stream(buffer, sizeof buffer, 0);
    ASSERT_TRUE(stream.Write("x", 1));
    const int placeholder = stream.ReserveWord();
    ASSERT_EQ(placeholder, 1);
    ASSERT_TRUE(stream.Write("abc", 3));
    ASSERT_TRUE(stream.FillWordLength(placeholder));
    const std::vector<BYTE> expected = {'x', 0x03, 0x00, 'a', 'b', 'c'};
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 6), expected);
    EXPECT_EQ(stream.GetLengthMark(), 6u);
    EXPECT_FALSE(stream.FillWordLength(5)) << "a position before the placeholder's end";
}

TEST(CByteStream, ReserveWordRefusedWhenItReachesTheCapacity) {
    BYTE buffer[4] = {};
    CByteStream stream(buffer, sizeof buffer, 0);
    ASSERT_TRUE(stream.Write("ab", 2));
    EXPECT_EQ(stream.ReserveWord(), -1);
    EXPECT_TRUE(stream.HasOverflowed());
}

TEST(CByteStream, LengthLimitOfThePlaceholderIsSixteenBits) {
    std::vector<BYTE> buffer(70000);
    std::vector<BYTE> block(65536, 0x41);
    CByteStream stream(buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    const int placeholder = stream.ReserveWord();
    ASSERT_TRUE(stream.Write(block.data(), 65535));
    ASSERT_TRUE(stream.FillWordLength(placeholder));
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);
    ASSERT_TRUE(stream.Write(block.data(), 1));
    EXPECT_FALSE(stream.FillWordLength(placeholder)) << "65,536 bytes do not fit";
    EXPECT_EQ(buffer[0], 0xFF) << "nothing written on failure";
}

TEST(CByteStream, PrefixedBlocksLeaveTheLengthMarkWhereRawWritesRaiseIt) {
    BYTE buffer[16] = {};
    CByteStream word(buffer, sizeof buffer, 0);
    ASSERT_TRUE(word.WriteWordBlock("abc", 3));
    EXPECT_EQ(word.GetPosition(), 5u);
    EXPECT_EQ(word.GetLengthMark(), 0u);
    const std::vector<BYTE> wordBytes = {0x03, 0x00, 'a', 'b', 'c'};
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 5), wordBytes);

    CByteStream byte(buffer, sizeof buffer, 0);
    ASSERT_TRUE(byte.WriteByteBlock("abc", 3));
    EXPECT_EQ(byte.GetPosition(), 4u);
    EXPECT_EQ(byte.GetLengthMark(), 0u);
    EXPECT_EQ(buffer[0], 0x03);

    CByteStream raw(buffer, sizeof buffer, 0);
    ASSERT_TRUE(raw.Write("abc", 3));
    EXPECT_EQ(raw.GetLengthMark(), raw.GetPosition());
}

TEST(CByteStream, PrefixedBlockMayFillTheCapacityExactly) {
    BYTE buffer[5] = {};
    CByteStream exact(buffer, sizeof buffer, 0);
    EXPECT_TRUE(exact.WriteWordBlock("abc", 3));
    CByteStream over(buffer, sizeof buffer, 0);
    EXPECT_FALSE(over.WriteWordBlock("abcd", 4));
    EXPECT_TRUE(over.HasOverflowed());
}

TEST(CByteStream, ReadsAndWritesShareOnePosition) {
    BYTE buffer[16] = {};
    CByteStream stream(buffer, sizeof buffer, 0);
    ASSERT_TRUE(stream.Write("abcd", 4));
    char out[4] = {};
    EXPECT_FALSE(stream.Read(out, 1)) << "the position is at the length mark";
    CByteStream again(buffer, sizeof buffer, 4);
    ASSERT_TRUE(again.Read(out, 2));
    EXPECT_EQ(std::memcmp(out, "ab", 2), 0);
    ASSERT_TRUE(again.Write("Z", 1));
    EXPECT_EQ(buffer[2], 'Z') << "the write went where the read stopped";
    ASSERT_TRUE(again.Read(out, 1));
    EXPECT_EQ(out[0], 'd');
}

TEST(CByteStream, ReadStringCutsAndMovesPastTheWholeText) {
    BYTE buffer[16] = {};
    std::memcpy(buffer, "hello\0ok\0zz", 11);
    CByteStream stream(buffer, sizeof buffer, 11);
    char small[3];
    ASSERT_TRUE(stream.ReadString(small, sizeof small));
    EXPECT_STREQ(small, "he");
    char text[8];
    ASSERT_TRUE(stream.ReadString(text, sizeof text));
    EXPECT_STREQ(text, "ok");
    EXPECT_FALSE(stream.ReadString(text, sizeof text)) << "no terminator before the length mark";
    EXPECT_FALSE(stream.ReadString(text, 0));
}

TEST(CByteStream, ReadBlocksCheckTheirBounds) {
    BYTE buffer[16] = {0x03, 0x00, 'a', 'b', 'c', 0x02, 'x', 'y', 0x09, 'q'};
    CByteStream stream(buffer, sizeof buffer, 10);
    char out[4];
    DWORD count = 0;
    ASSERT_TRUE(stream.ReadWordBlock(out, sizeof out, &count));
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(std::string(out, 4), std::string("abc\0", 4));
    ASSERT_TRUE(stream.ReadByteBlock(out, sizeof out, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(std::string(out, 4), std::string("xy\0\0", 4)) << "zero-filled first";
    std::memset(out, 'Q', sizeof out);
    EXPECT_FALSE(stream.ReadByteBlock(out, sizeof out, &count)) << "nine bytes pass the length mark";
    EXPECT_EQ(std::string(out, 4), std::string(4, '\0'));
    EXPECT_EQ(stream.GetPosition(), 8u);

    CByteStream small(buffer, sizeof buffer, 10);
    EXPECT_FALSE(small.ReadWordBlock(out, 2, &count)) << "longer than the output";
    EXPECT_FALSE(small.ReadWordBlock(nullptr, 4, &count));
}

}  // namespace

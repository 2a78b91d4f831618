/*
 * Checks the option records byte for byte through initialising, setting, resetting and copying.
 * Initialising marks a record as default and stores its full size; setting values clears that mark
 * and leaves the size alone. On a copy the source's m_nSize decides how many bytes are taken over,
 * and the rest of the target gets default values. The expected bytes are built by hand, so a moved
 * field or new padding makes the tests fail.
 */
#include "vezeveza/optrec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <class Record>
std::vector<BYTE> bytesOf(const Record& record) {
    const auto* p = reinterpret_cast<const BYTE*>(&record);
    return std::vector<BYTE>(p, p + sizeof(Record));
}

// Writes the lowest byte first, so 166 in four bytes becomes A6 00 00 00. The vector must already
// reach at + width, as the index is not checked.
void putLE(std::vector<BYTE>& bytes, std::size_t at, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
}

std::vector<BYTE> defaultBlockBytes() {
    // The fields follow each other without gaps: size at 0, default mark at 4, 32-bit values at 5
    // and 9, 64-bit values at 13, 21 and 29, and data from 37 to the end at 166.
    std::vector<BYTE> b(166, 0);
    putLE(b, 0, 166, 4);
    b[4] = 1;
    putLE(b, 5, 102, 4);
    putLE(b, 13, 15, 8);
    putLE(b, 21, ~0ull, 8);
    putLE(b, 29, ~0ull, 8);
    return b;
}

TEST(ClibOptRecord, InitWritesEveryDefaultByte) {
    OptBlock block;
    // No default byte equals 0xCC, so a byte that the initialiser skips shows up in the
    // comparison.
    std::memset(&block, 0xCC, sizeof(block));
    clibInitOptBlock(&block);
    EXPECT_EQ(bytesOf(block), defaultBlockBytes());

    OptIntPair pair;
    std::memset(&pair, 0xCC, sizeof(pair));
    clibInitOptIntPair(&pair);
    const std::vector<BYTE> pairBytes = {13, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(bytesOf(pair), pairBytes);

    OptInt64Pair pair64;
    std::memset(&pair64, 0xCC, sizeof(pair64));
    clibInitOptInt64Pair(&pair64);
    std::vector<BYTE> pair64Bytes(21, 0xFF);
    putLE(pair64Bytes, 0, 21, 4);
    pair64Bytes[4] = 1;
    EXPECT_EQ(bytesOf(pair64), pair64Bytes);

    OptString text;
    std::memset(&text, 0xCC, sizeof(text));
    clibInitOptString(&text);
    std::vector<BYTE> textBytes(517, 0);
    putLE(textBytes, 0, 517, 4);
    textBytes[4] = 1;
    EXPECT_EQ(bytesOf(text), textBytes);

    clibSetOptIntPair(&pair, 7, -8);
    clibResetOptIntPair(&pair);
    EXPECT_EQ(bytesOf(pair), pairBytes);
    // Null records must be accepted quietly; these calls pass by not crashing.
    clibInitOptBlock(nullptr);
    clibResetOptString(nullptr);
    clibSetOptString(nullptr, "x");
}

TEST(ClibOptRecord, ShortSourceKeepsTheDefaultsBehindIt) {
    OptBlock src;
    clibInitOptBlock(&src);
    src.m_bDefault = 0;
    src.m_nValue1 = 5;
    src.m_nValue2 = 6;
    src.m_llValue1 = 7;
    src.m_llValue2 = 8;
    src.m_llValue3 = 9;
    std::memset(src.m_abData, 0xAB, sizeof(src.m_abData));
    // 37 bytes end right before m_abData, so the target must show zeros there and not 0xAB. It
    // also takes over the size 37, not its own 166.
    src.m_nSize = 37;
    OptBlock dest;
    std::memset(&dest, 0xCC, sizeof(dest));
    clibCopyOptBlock(&dest, &src);

    std::vector<BYTE> expected(166, 0);
    putLE(expected, 0, 37, 4);
    putLE(expected, 5, 5, 4);
    putLE(expected, 9, 6, 4);
    putLE(expected, 13, 7, 8);
    putLE(expected, 21, 8, 8);
    putLE(expected, 29, 9, 8);
    EXPECT_EQ(bytesOf(dest), expected);

    OptIntPair pairSrc;
    clibInitOptIntPair(&pairSrc);
    clibSetOptIntPair(&pairSrc, 40, 50);
    // 9 bytes cover size, mark and m_nFirst (4 + 1 + 4), so m_nSecond keeps its default 1 instead
    // of 50.
    pairSrc.m_nSize = 9;
    OptIntPair pairDest;
    clibCopyOptIntPair(&pairDest, &pairSrc);
    // The unary plus makes a copy of the field. EXPECT_EQ takes references, and a packed field may
    // lie at an address that its type does not allow.
    EXPECT_EQ(+pairDest.m_nSize, 9);
    EXPECT_EQ(+pairDest.m_bDefault, 0);
    EXPECT_EQ(+pairDest.m_nFirst, 40);
    EXPECT_EQ(+pairDest.m_nSecond, 1);
}

TEST(ClibOptRecord, OversizedOrNegativeSizesCopyTheFullRecord) {
    // Both sizes are out of range and count as the full 21 bytes, which is also what the target
    // stores.
    for (std::int32_t size : {1000, -1}) {
        OptInt64Pair src;
        clibInitOptInt64Pair(&src);
        clibSetOptInt64Pair(&src, 11, 12);
        src.m_nSize = size;
        OptInt64Pair dest;
        clibCopyOptInt64Pair(&dest, &src);
        EXPECT_EQ(+dest.m_nSize, 21) << size;
        EXPECT_EQ(+dest.m_bDefault, 0) << size;
        EXPECT_EQ(+dest.m_llFirst, 11) << size;
        EXPECT_EQ(+dest.m_llSecond, 12) << size;
    }
}

TEST(ClibOptRecord, CopyOntoItselfAndFromNull) {
    OptBlock block;
    clibInitOptBlock(&block);
    block.m_nSize = 40;
    block.m_nValue2 = 77;
    std::vector<BYTE> before = bytesOf(block);
    // Filling the target with defaults first would wipe the source here, as both are the same
    // record.
    clibCopyOptBlock(&block, &block);
    EXPECT_EQ(bytesOf(block), before);
    clibCopyOptBlock(&block, nullptr);
    EXPECT_EQ(bytesOf(block), defaultBlockBytes());
}

TEST(ClibOptRecord, SetStringCutsTo511Characters) {
    OptString text;
    clibInitOptString(&text);
    text.m_nSize = 100;
    std::string longText(600, 'q');
    // Index 510 is the last character that fits before the terminator in 512 bytes, so 'z' proves
    // that the cut is neither early nor late.
    longText[510] = 'z';
    clibSetOptString(&text, longText.c_str());
    EXPECT_EQ(+text.m_bDefault, 0);
    EXPECT_EQ(+text.m_nSize, 100);
    EXPECT_EQ(std::strlen(text.m_szText), 511u);
    EXPECT_EQ(text.m_szText[510], 'z');
    clibSetOptString(&text, "");
    EXPECT_EQ(text.m_szText[0], '\0');
    EXPECT_EQ(+text.m_bDefault, 0);
    clibSetOptString(&text, "short");
    clibSetOptString(&text, nullptr);
    // A null text clears the whole buffer, so nothing of "short" stays behind the terminator.
    EXPECT_EQ(std::memcmp(text.m_szText, std::string(512, '\0').data(), 512), 0);

    OptString copy;
    clibSetOptString(&text, "abc");
    text.m_nSize = 517;
    clibCopyOptString(&copy, &text);
    EXPECT_STREQ(copy.m_szText, "abc");
    EXPECT_EQ(+copy.m_bDefault, 0);
}

}  // namespace

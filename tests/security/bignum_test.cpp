/*
 * Pins down the record functions of the big-number code: reading and writing hex and bytes, bit
 * access, comparison, copying, swapping and the limits of a fixed capacity. Most tests build a
 * record with NumFromHex, make one call and then inspect used, negative, flags and words directly,
 * where words[0] is the least significant word. Since NumFromHex and ToHex themselves run
 * BigNumFromHex and BigNumToHex, a fault in those two shows up in many tests at once. The last
 * test leaves hand-picked values behind and compares every size from zero words to full capacity
 * with OpenSSL.
 */
#include "security/bignum.h"

#include "bignum_reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using bntest::Bn;
using bntest::NumFromHex;
using bntest::ToHex;

TEST(BigNum, InitGivesFullCapacityStaticZero) {
    TBigNum a;
    // The fill pattern makes a field that BigNumInit leaves untouched show up as 0x5A bytes
    // instead of passing by luck.
    std::memset(&a, 0x5A, sizeof(a));
    BigNumInit(&a);
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(a.capacity, BIGNUM_WORDS);
    EXPECT_EQ(a.negative, 0);
    EXPECT_EQ(a.flags, BIGNUM_FLAG_STATIC);
    EXPECT_EQ(a.words[BIGNUM_WORDS - 1], 0u);
}

TEST(BigNum, ClearKeepsFlags) {
    // Ten digits take two words, 0xFFFFFF11 and 0xFF, so the check of words[1] proves that
    // clearing reaches past the lowest word.
    TBigNum a = NumFromHex("-FFFFFFFF11");
    a.flags |= BIGNUM_FLAG_CONSTTIME;
    BigNumClear(&a);
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(a.negative, 0);
    EXPECT_EQ(a.words[1], 0u);
    EXPECT_EQ(a.flags, BIGNUM_FLAG_STATIC | BIGNUM_FLAG_CONSTTIME);
}

TEST(BigNum, ToHexWritesEvenDigitsAndRefusesShortBuffers) {
    // Digits come in pairs from the highest non-zero byte, so 1 gives "01" and the nine digits of
    // 100000000 gain a leading zero; zero alone is a single "0".
    EXPECT_EQ(ToHex(NumFromHex("1")), "01");
    EXPECT_EQ(ToHex(NumFromHex("0")), "0");
    EXPECT_EQ(ToHex(NumFromHex("-1234")), "-1234");
    EXPECT_EQ(ToHex(NumFromHex("100000000")), "0100000000");
    TBigNum a = NumFromHex("123456789");  // two words
    char buffer[18];
    // The required size follows from the word count, not from the text: 8 digits a word plus sign
    // and terminator. Two words need 18 bytes, so 17 are refused although "0123456789" would fit
    // in 11.
    EXPECT_EQ(BigNumToHex(&a, buffer, 8 * a.used + 1), nullptr);
    EXPECT_STREQ(BigNumToHex(&a, buffer, 8 * a.used + 2), "0123456789");
    EXPECT_EQ(BigNumToHex(nullptr, buffer, 18), nullptr);
    EXPECT_EQ(BigNumToHex(&a, nullptr, 18), nullptr);
}

TEST(BigNum, ToHexOfNegativeZeroFitsItsBuffer) {
    // A lone minus reads as zero words with the sign set. The size rule then asks for just 8 * 0 +
    // 2 = 2 bytes, which "0" and its terminator fill, so writing the sign would overrun the
    // buffer.
    TBigNum a = NumFromHex("-");
    char buffer[2];
    EXPECT_STREQ(BigNumToHex(&a, buffer, sizeof(buffer)), "0");
}

TEST(BigNum, FromHexEdges) {
    // Leading zeros do not count towards used: eight digits with the value 1 still give one word.
    TBigNum a = NumFromHex("00000001");
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.words[0], 1u);
    a = NumFromHex("-");
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(a.negative, 1);
    // Reading stops at the first character that is not a hex digit and still succeeds, so "12x34"
    // yields 0x12.
    a = NumFromHex("12x34");
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.words[0], 0x12u);
    a = NumFromHex("aBcDeF0123456789");
    EXPECT_EQ(a.used, 2);
    EXPECT_EQ(a.words[0], 0x23456789u);
    EXPECT_EQ(a.words[1], 0xABCDEF01u);
    EXPECT_EQ(BigNumFromHex(nullptr, "12"), 0);
    // A null text counts as success and leaves zero, replacing the two-word value read before; a
    // null record is the failing case.
    EXPECT_EQ(BigNumFromHex(&a, nullptr), 1);
    EXPECT_EQ(a.used, 0);
}

TEST(BigNum, FromHexAcceptsTheWidestNumberAndRefusesOneDigitMore) {
    // Eight digits fill one word, so this is the longest text that fits, with every bit of the
    // record set.
    std::string digits(8 * BIGNUM_WORDS, 'F');
    TBigNum a;
    EXPECT_EQ(BigNumFromHex(&a, digits.c_str()), 1);
    EXPECT_EQ(a.used, BIGNUM_WORDS);
    EXPECT_EQ(BigNumNumBits(&a), 32 * BIGNUM_WORDS);
    digits += '1';
    // The refused text leaves zero behind, not the widest number that the record held before the
    // call.
    EXPECT_EQ(BigNumFromHex(&a, digits.c_str()), 0);
    EXPECT_EQ(a.used, 0);
}

TEST(BigNum, FromBinReadsBigEndianAndRefusesOversizedInput) {
    // The two leading zero bytes must not count towards used, and the last byte is the least
    // significant.
    const unsigned char bytes[] = {0, 0, 1};
    TBigNum a;
    BigNumInit(&a);
    ASSERT_EQ(BigNumFromBin(bytes, 3, &a), &a);
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.words[0], 1u);
    ASSERT_EQ(BigNumFromBin(bytes, 0, &a), &a);
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(BigNumFromBin(bytes, 3, nullptr), nullptr);

    // One byte more than the record can hold: the first call passes all but the last byte and
    // succeeds, the second passes the whole array and gets null.
    unsigned char wide[4 * BIGNUM_WORDS + 1];
    std::memset(wide, 0xAB, sizeof(wide));
    EXPECT_EQ(BigNumFromBin(wide, 4 * BIGNUM_WORDS, &a), &a);
    EXPECT_EQ(a.used, BIGNUM_WORDS);
    EXPECT_EQ(a.words[0], 0xABABABABu);
    EXPECT_EQ(BigNumFromBin(wide, sizeof(wide), &a), nullptr);
}

TEST(BigNum, ToBinWritesNoLeadingZero) {
    // The 0xEE marker shows that zero writes no byte at all, not a single 0 byte.
    unsigned char out[8] = {0xEE};
    TBigNum zero = NumFromHex("0");
    EXPECT_EQ(BigNumToBin(&zero, out), 0);
    EXPECT_EQ(out[0], 0xEE);
    // Only leading zeros are dropped: 0x100 gives the bytes 01 00, and the low zero byte stays.
    TBigNum n = NumFromHex("100");
    ASSERT_EQ(BigNumToBin(&n, out), 2);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0);
}

TEST(BigNum, SetBitWithinCapacityOnly) {
    TBigNum a;
    BigNumInit(&a);
    // Bit 8319 is 32 * 259 + 31, the top bit of the last word. Setting it in an empty record must
    // raise used to the full capacity, with the words below it zero.
    EXPECT_EQ(BigNumSetBit(&a, 8319), 1);
    EXPECT_EQ(a.used, BIGNUM_WORDS);
    EXPECT_EQ(a.words[0], 0u);
    EXPECT_EQ(a.words[BIGNUM_WORDS - 1], 0x80000000u);
    // Positions outside the record are refused when setting and read as 0 when testing, so neither
    // call touches memory beyond words.
    EXPECT_EQ(BigNumSetBit(&a, 8320), 0);
    EXPECT_EQ(BigNumSetBit(&a, -1), 0);
    EXPECT_EQ(BigNumIsBitSet(&a, 8319), 1);
    EXPECT_EQ(BigNumIsBitSet(&a, 8318), 0);
    EXPECT_EQ(BigNumIsBitSet(&a, 8320), 0);
    EXPECT_EQ(BigNumIsBitSet(&a, -1), 0);
}

TEST(BigNum, BitLengths) {
    // The rows sit on both sides of each byte boundary, where a bit count done by bytes would
    // change branch: 0xFF has 8 bits, 0x100 has 9.
    struct Row {
        uint32_t w;
        int bits;
    } rows[] = {{0, 0},         {1, 1},          {2, 2},           {3, 2},
                {0xFF, 8},      {0x100, 9},      {0xFFFF, 16},     {0x10000, 17},
                {0xFFFFFF, 24}, {0x1000000, 25}, {0x80000000u, 32}};
    for (const Row& row : rows) EXPECT_EQ(BigNumNumBitsWord(row.w), row.bits) << row.w;
    // Two words with a top word of 1: 32 bits for the full low word plus 1 makes 33.
    TBigNum a = NumFromHex("1FFFFFFFF");
    EXPECT_EQ(BigNumNumBits(&a), 33);
    a = NumFromHex("0");
    EXPECT_EQ(BigNumNumBits(&a), 0);
}

TEST(BigNum, CompareBySignThenMagnitude) {
    TBigNum neg = NumFromHex("-1");
    TBigNum pos = NumFromHex("FFFFFFFFFFFF");
    EXPECT_EQ(BigNumCmp(&neg, &pos), -1);
    EXPECT_EQ(BigNumCmp(&pos, &neg), 1);
    TBigNum small = NumFromHex("-5");
    TBigNum large = NumFromHex("-500000000");
    EXPECT_EQ(BigNumCmp(&small, &large), 1);
    EXPECT_EQ(BigNumCmp(&large, &small), -1);
    EXPECT_EQ(BigNumCmp(&large, &large), 0);
    // Null has a place in the order: two nulls are equal, and a null ranks above a number.
    EXPECT_EQ(BigNumCmp(nullptr, nullptr), 0);
    EXPECT_EQ(BigNumCmp(nullptr, &pos), 1);
    EXPECT_EQ(BigNumCmp(&pos, nullptr), -1);
    // The sign is compared before the size, so a zero with its sign set ranks below plain zero.
    // Code that wants numeric equality must keep zeros unsigned.
    TBigNum negZero = NumFromHex("-");
    TBigNum zero = NumFromHex("0");
    EXPECT_EQ(BigNumCmp(&negZero, &zero), -1);

    TBigNum three = NumFromHex("300000000000000000");
    TBigNum one = NumFromHex("7");
    // With different word counts the result is the difference of the counts, here 3 - 1 = 2, so
    // callers should test its sign and not compare it with 1 or -1.
    EXPECT_EQ(BigNumUCmp(&three, &one), 2);
    EXPECT_EQ(BigNumUCmp(&one, &three), -2);
    // Equal word counts are decided from the top word down: 2 against 1 wins although the low
    // words 1 and 2 point the other way, and the minus of y is ignored.
    TBigNum x = NumFromHex("200000001");
    TBigNum y = NumFromHex("-100000002");
    EXPECT_EQ(BigNumUCmp(&x, &y), 1);
}

TEST(BigNum, SetNegativeNeverMarksZero) {
    TBigNum a = NumFromHex("0");
    BigNumSetNegative(&a, 1);
    EXPECT_EQ(a.negative, 0);
    a = NumFromHex("5");
    // Any non-zero argument is stored as exactly 1, so 7 does not end up in the field.
    BigNumSetNegative(&a, 7);
    EXPECT_EQ(a.negative, 1);
    BigNumSetNegative(&a, 0);
    EXPECT_EQ(a.negative, 0);
}

TEST(BigNum, SwapIfExchangesWordsButNotSigns) {
    TBigNum a = NumFromHex("-111111112222222233333333");
    TBigNum b = NumFromHex("44444444");
    TBigNum a0 = a, b0 = b;
    // The count 3 is the size of the longer record. With condition 0 both records must stay the
    // same byte for byte.
    BigNumSwapIf(0, &a, &b, 3);
    EXPECT_EQ(std::memcmp(&a, &a0, sizeof(a)), 0);
    EXPECT_EQ(std::memcmp(&b, &b0, sizeof(b)), 0);
    BigNumSwapIf(1, &a, &b, 3);
    EXPECT_EQ(a.used, 1);
    EXPECT_EQ(a.words[0], 0x44444444u);
    // The signs stay where they were while used and the words move, so a now reads -44444444. A
    // caller that needs the signs exchanged must do that separately.
    EXPECT_EQ(a.negative, 1);
    EXPECT_EQ(b.used, 3);
    EXPECT_EQ(b.negative, 0);
    EXPECT_EQ(ToHex(b), "111111112222222233333333");
}

TEST(BigNum, CopyTakesValueAndSignButNotFlags) {
    TBigNum src = NumFromHex("-ABCDEF0123456789");
    src.flags |= BIGNUM_FLAG_CONSTTIME;
    TBigNum dst;
    BigNumInit(&dst);
    EXPECT_EQ(BigNumCopy(&dst, &src), &dst);
    EXPECT_EQ(ToHex(dst), "-ABCDEF0123456789");
    EXPECT_EQ(dst.flags, BIGNUM_FLAG_STATIC);
    // Source and destination may be the same record.
    EXPECT_EQ(BigNumCopy(&dst, &dst), &dst);

    // Unlike a plain copy, this merges flags: the destination keeps its own bit 1, takes bit 8
    // from the source and gains the constant-time flag. The destination must therefore be
    // initialised first.
    TBigNum ct;
    BigNumInit(&ct);
    ct.flags |= 1;
    src.flags = BIGNUM_FLAG_STATIC | 8;
    BigNumWithConstTime(&ct, &src);
    EXPECT_EQ(ToHex(ct), "-ABCDEF0123456789");
    EXPECT_EQ(ct.flags, 1 | 8 | BIGNUM_FLAG_STATIC | BIGNUM_FLAG_CONSTTIME);
}

TEST(BigNum, SetWordAndOne) {
    TBigNum a = NumFromHex("-123456789ABC");
    // Starting from a negative two-word value shows that setting 0 also drops the old sign and the
    // upper word.
    EXPECT_EQ(BigNumSetWord(&a, 0), 1);
    EXPECT_EQ(a.used, 0);
    EXPECT_EQ(a.negative, 0);
    EXPECT_EQ(BigNumSetWord(&a, 9), 1);
    EXPECT_EQ(a.used, 1);
    const TBigNum* one = BigNumValueOne();
    EXPECT_EQ(one->used, 1);
    EXPECT_EQ(one->words[0], 1u);
    EXPECT_EQ(one->capacity, BIGNUM_WORDS);
    EXPECT_EQ(one->flags, BIGNUM_FLAG_STATIC);
    // Records never grow: a request within the capacity returns the record itself, one beyond it
    // returns null. One bit over 32 * BIGNUM_WORDS already needs another word.
    EXPECT_EQ(BigNumExpand(&a, BIGNUM_WORDS), &a);
    EXPECT_EQ(BigNumExpand(&a, BIGNUM_WORDS + 1), nullptr);
    EXPECT_EQ(BigNumExpandBits(&a, 32 * BIGNUM_WORDS), &a);
    EXPECT_EQ(BigNumExpandBits(&a, 32 * BIGNUM_WORDS + 1), nullptr);
}

TEST(BigNum, ConversionsAgreeWithReferenceAtEverySize) {
    // The fixed seed makes each run draw the same operands, so a failing word count can be
    // reproduced.
    bntest::Operands ops(0xC0FFEE);
    for (int words = 0; words <= BIGNUM_WORDS; ++words) {
        TBigNum a;
        ops.Number(&a, words);
        Bn ref = bntest::ToBn(a);
        std::string hex = ToHex(a);
        std::string refHex = bntest::Hex(ref.get());
        EXPECT_EQ(hex, refHex) << "words " << words;
        TBigNum back;
        ASSERT_EQ(BigNumFromHex(&back, hex.c_str()), 1);
        EXPECT_TRUE(bntest::Same(back, ref.get())) << "words " << words;
        EXPECT_EQ(BigNumNumBits(&a), BN_num_bits(ref.get())) << "words " << words;

        unsigned char ours[4 * BIGNUM_WORDS], theirs[4 * BIGNUM_WORDS];
        int n = BigNumToBin(&a, ours);
        // Stops the test on a length mismatch, because n is the length of the memcmp below and the
        // rest of both buffers is uninitialised.
        ASSERT_EQ(n, BN_bn2bin(ref.get(), theirs));
        EXPECT_EQ(std::memcmp(ours, theirs, n), 0) << "words " << words;
        // Steps of 1 to 40 bits sample the number at varying places within its words without
        // testing every bit of the widest ones.
        for (int bit = 0; bit < 32 * words; bit += 1 + ops.Below(40)) {
            ASSERT_EQ(BigNumIsBitSet(&a, bit), BN_is_bit_set(ref.get(), bit)) << bit;
        }
    }
}

}  // namespace

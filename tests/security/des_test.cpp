/*
 * Checks DES in layers, from the block core through DESContext up to the T3DES buffer calls. The
 * core is compared with published vectors and OpenSSL. The context works on units of 8, 16 or 24
 * bytes with keys derived from text, so its references are rebuilt here from OpenSSL single DES:
 * RefDes feeds RefUnit24, which feeds RefDerive3. T3DES is then compared with a DESContext set up
 * from the same key. The default and placeholder key texts are shared settings, so a test that
 * changes one has to put it back.
 */
#include "security/des.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "security/t3des.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::FromHex;
using sectest::ToHex;

// Holds 8-byte values as hex text. The digits must be upper case without spaces, because the
// results of CryptCore are compared with them as strings.
struct DesVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 81 ECB example and NIST SP 800-17 known answers (variable plain text,
// variable key, substitution table).
const DesVector kDesVectors[] = {
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0123456789ABCDEF", "68652074696D6520", "6A271787AB8883F9"},
    {"0123456789ABCDEF", "666F7220616C6C20", "893D51EC4B563B53"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"0101010101010101", "2000000000000000", "2E8653104F3834EA"},
    {"0101010101010101", "1000000000000000", "4BD388FF6CD81D4F"},
    {"0101010101010101", "0800000000000000", "20B9E767B2FB1456"},
    {"0101010101010101", "0400000000000000", "55579380D77138EF"},
    {"0101010101010101", "0000000000000001", "166B40B44ABA4BD6"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"4001010101010101", "0000000000000000", "0EEC1487DD8C26D5"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "7A389D10354BD271"},
    {"07A1133E4A0B2686", "0248D43806F67172", "868EBB51CAB4599A"},
    {"3849674C2602319E", "51454B582DDF440A", "7178876E01F19B2A"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "AF37FB421F8C4095"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "86A560F10EC6D85B"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "0CD3DA020021DC09"},
    {"43297FAD38E373FE", "762514B829BF486A", "EA676B2CB7DB2B7A"},
    {"07A7137045DA2A16", "3BDD119049372802", "DFD64A815CAF1A0F"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "5C513C9C4886C088"},
    {"37D06BB516CB7546", "164D5E404F275232", "0A2AEEAE3FF4AB77"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "EF1BF03E5DFA575A"},
    {"584023641ABA6176", "004BD6EF09176062", "88BF0DB6D70DEE56"},
    {"025816164629B007", "480D39006EE762F2", "A1F9915541020B56"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "6FBF1CAFCFFD0556"},
    {"4FB05E1515AB73A7", "072D43A077075292", "2F22E49BAB7CA1AC"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "5A6B612CC26CCE4A"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "5F4C038ED12B2E41"},
    {"1C587F1C13924FEF", "305532286D6F295A", "63FAC0D034D9F793"},
};

// Runs one block through the core: expand the key, split the block into two words, crypt them in
// place and join them again. The direction (0 encrypts, 1 decrypts) goes into the schedule alone,
// so DESCryptBlock is the same call both ways. The 32 words are two for each of the 16 rounds.
std::string CryptCore(const Bytes& key, const Bytes& block, int direction) {
    std::uint32_t schedule[32];
    DESKeySchedule(key.data(), direction, schedule);
    std::uint32_t halves[2];
    DESUnpackBlock(block.data(), halves);
    DESCryptBlock(halves, schedule);
    std::uint8_t out[8];
    DESPackBlock(halves, out);
    return ToHex(out, 8);
}

TEST(DESCore, PublishedVectors) {
    for (const DesVector& v : kDesVectors) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        EXPECT_EQ(CryptCore(FromHex(v.key), FromHex(v.plain), 0), v.cipher);
        EXPECT_EQ(CryptCore(FromHex(v.key), FromHex(v.cipher), 1), v.plain);
    }
}

TEST(DESCore, MatchesOpenSslOnRandomKeysAndBlocks) {
    // The fixed seed repeats the same keys and blocks on each run, so a failure can be reproduced.
    std::mt19937 rng(4601);
    for (int i = 0; i < 200; ++i) {
        // Random keys mostly lack correct parity. DES ignores the low bit of a key byte, so both
        // sides must still agree.
        const Bytes key = sectest::RandomBytes(rng, 8);
        const Bytes block = sectest::RandomBytes(rng, 8);
        const Bytes ref = sectest::OpenSslEcb("DES-ECB", key, block, true);
        // Exactly 8 bytes means the reference added no padding block. An empty result from a
        // failed call would stop here too.
        ASSERT_EQ(ref.size(), 8u);
        EXPECT_EQ(CryptCore(key, block, 0), ToHex(ref)) << ToHex(key) << " " << ToHex(block);
    }
}

// The standard's single-DES step of a unit transform, through OpenSSL.
Bytes RefDes(const Bytes& key, const Bytes& block, bool encrypt) {
    return sectest::OpenSslEcb("DES-ECB", key, block, encrypt);
}

// The D3DES unit built from OpenSSL single DES: each pass transforms the three
// blocks, then the first two passes exchange words 1 and 2 and words 3 and 4.
Bytes RefUnit24(const Bytes k[3], const bool encrypt[3], Bytes unit) {
    for (int pass = 0; pass < 3; ++pass) {
        unit = RefDes(k[pass], unit, encrypt[pass]);
        if (pass < 2) {
            for (int i = 0; i < 4; ++i) {
                // Exchanges the second half of block 0 (bytes 4 to 7) with the first half of block
                // 1 (bytes 8 to 11). The next line does the same between blocks 1 and 2. Without
                // this the unit would be three independent triple DES blocks.
                std::swap(unit[4 + i], unit[8 + i]);
                std::swap(unit[12 + i], unit[16 + i]);
            }
        }
    }
    return unit;
}

// Joins three 8-byte arrays into 24 bytes. The pointers carry no length, so 8 readable bytes
// behind each are a precondition.
Bytes Cat(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c) {
    Bytes out(a, a + 8);
    out.insert(out.end(), b, b + 8);
    out.insert(out.end(), c, c + 8);
    return out;
}

TEST(DESContext, ThreeKeyUnitMatchesReferenceBuiltFromSingleDes) {
    std::mt19937 rng(4602);
    for (int i = 0; i < 40; ++i) {
        const Bytes raw = sectest::RandomBytes(rng, 24);
        DESContext ctx{};
        DESKeyFromRaw3(&ctx, raw.data());
        // The raw key is taken in order: bytes 0 to 7 for the first pass, 8 to 15 for the second
        // and 16 to 23 for the third.
        const Bytes keys[3] = {Bytes(raw.begin(), raw.begin() + 8),
                               Bytes(raw.begin() + 8, raw.begin() + 16),
                               Bytes(raw.begin() + 16, raw.end())};
        // The middle pass runs single DES backwards, as in the usual encrypt, decrypt, encrypt
        // form.
        const bool ede[3] = {true, false, true};
        const Bytes plain = sectest::RandomBytes(rng, 24);
        Bytes ours = plain;
        ASSERT_TRUE(DESEncryptBuffer(&ctx, ours.data(), 24));
        EXPECT_EQ(ToHex(ours), ToHex(RefUnit24(keys, ede, plain)));
        // Decrypts with the context that has just encrypted, so no new key setup may be needed
        // between the two directions.
        ASSERT_TRUE(DESDecryptBuffer(&ctx, ours.data(), 24));
        EXPECT_EQ(ToHex(ours), ToHex(plain));
    }
}

// The key-text derivation rebuilt from OpenSSL single DES: start from the
// derivation keys, XOR each group of 24 characters (bit 7 cleared) into the
// bytes and encrypt them as a D3DES unit under the derivation keys.
Bytes RefDerive3(const std::string& text) {
    Bytes out = Cat(DESDerivationKey1, DESDerivationKey2, DESDerivationKey3);
    const Bytes keys[3] = {Bytes(DESDerivationKey1, DESDerivationKey1 + 8),
                           Bytes(DESDerivationKey2, DESDerivationKey2 + 8),
                           Bytes(DESDerivationKey3, DESDerivationKey3 + 8)};
    const bool ede[3] = {true, false, true};
    std::size_t pos = 0;
    // The test comes at the end so that empty text still gets one encryption and does not return
    // the bare derivation keys. A text of 24 characters takes one round, one of 25 takes two.
    do {
        for (std::size_t i = 0; i < 24 && pos < text.size(); ++i, ++pos) {
            // A short last group changes only its first bytes; the others keep the value from the
            // round before. With 45 characters the second round XORs 21 bytes and leaves 3.
            out[i] ^= static_cast<std::uint8_t>(text[pos] & 0x7F);
        }
        // The result is the start value of the next group, so later characters act on what the
        // earlier ones produced.
        out = RefUnit24(keys, ede, out);
    } while (pos < text.size());
    return out;
}

TEST(DESContext, KeyTextDerivationMatchesReference) {
    // Covers no text, part of a group, exactly one group, two groups and 259 characters. The
    // reference does not cut its input, so 259, the last length at which characters count, is the
    // longest that can be compared.
    const std::string texts[] = {"",
                                 "a",
                                 "7*3-4=17.2kqmnw",
                                 std::string(24, 'x'),
                                 "a key text longer than twenty-four characters",
                                 std::string(259, 'q')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        DESContext ctx;
        DESInit(&ctx, text.c_str(), 3);
        EXPECT_EQ(ToHex(Cat(ctx.key1, ctx.key2, ctx.key3)), ToHex(RefDerive3(text)));
    }
}

TEST(DESContext, SingleKeyDerivationMatchesReference) {
    // n = 8: the bytes go through DK1 encryption, DK2 decryption, DK1 encryption.
    const std::string text = "single key text";
    Bytes out(DESDerivationKey1, DESDerivationKey1 + 8);
    const Bytes k1(DESDerivationKey1, DESDerivationKey1 + 8);
    const Bytes k2(DESDerivationKey2, DESDerivationKey2 + 8);
    // The 15 characters make two groups, of 8 and 7. In the second the last byte gets no character
    // and keeps its chained value.
    for (std::size_t pos = 0; pos < text.size(); pos += 8) {
        for (std::size_t i = 0; i < 8 && pos + i < text.size(); ++i) out[i] ^= text[pos + i] & 0x7F;
        // Reads from the inside out: encrypt with k1, decrypt with k2, encrypt with k1.
        out = RefDes(k1, RefDes(k2, RefDes(k1, out, true), false), true);
    }
    DESContext ctx;
    DESInit(&ctx, text.c_str(), 0);
    EXPECT_EQ(ToHex(ctx.key1, 8), ToHex(out));

    Bytes block = sectest::Text("8 bytes!");
    // Uses the derived bytes directly as a DES key, which shows that mode 0 on one block is plain
    // single DES under key1.
    const Bytes ref = RefDes(out, block, true);
    ASSERT_TRUE(DESEncryptBuffer(&ctx, block.data(), 8));
    EXPECT_EQ(ToHex(block), ToHex(ref));
}

TEST(DESContext, UnitSizes) {
    DESContext ctx;
    // Mode 7 has no meaning of its own and gets the 24-byte unit of mode 3. Mode 1 keeps the
    // 8-byte unit of mode 0.
    const std::uint32_t modes[] = {0, 1, 2, 3, 7};
    const std::uint32_t sizes[] = {8, 8, 16, 24, 24};
    for (int i = 0; i < 5; ++i) {
        DESInit(&ctx, "k", modes[i]);
        EXPECT_EQ(DESGetBlockSize(&ctx), sizes[i]) << "mode " << modes[i];
    }
}

TEST(DESContext, BufferLengthMustBeWholeUnits) {
    DESContext ctx;
    DESInit(&ctx, "key", 3);
    unsigned char data[48];
    for (int i = 0; i < 48; ++i) data[i] = static_cast<unsigned char>(i);
    unsigned char copy[48];
    std::memcpy(copy, data, 48);
    // 40 bytes are five whole DES blocks but not a multiple of the 24-byte unit. The call must
    // refuse them before it changes data; 48 bytes are two units and pass, and so does a length of
    // 0.
    EXPECT_FALSE(DESEncryptBuffer(&ctx, data, 40));
    EXPECT_EQ(std::memcmp(data, copy, 48), 0);
    EXPECT_TRUE(DESEncryptBuffer(&ctx, data, 48));
    EXPECT_NE(std::memcmp(data, copy, 48), 0);
    EXPECT_TRUE(DESEncryptBuffer(&ctx, data, 0));
}

// Returns the three derived keys as one value. It is called with mode 3 here, the mode in which
// RefDerive3 covers all three.
Bytes Keys(const char* text, std::uint32_t mode) {
    DESContext ctx;
    DESInit(&ctx, text, mode);
    return Cat(ctx.key1, ctx.key2, ctx.key3);
}

TEST(DESContext, NullTextIsThePlaceholderAndEmptyDiffers) {
    // A null pointer stands for the placeholder text, while an empty string is derived as it is. A
    // caller that mixes up the two gets different keys.
    EXPECT_EQ(ToHex(Keys(nullptr, 3)), ToHex(Keys("nil-pad-dvq", 3)));
    EXPECT_NE(ToHex(Keys("", 3)), ToHex(Keys("nil-pad-dvq", 3)));
    EXPECT_EQ(ToHex(Keys("", 3)), ToHex(RefDerive3("")));
}

TEST(DESContext, Bit7AndCharactersAfter259DoNotCount) {
    // 0xE1 with bit 7 cleared is 0x61, the letter a.
    EXPECT_EQ(ToHex(Keys("abc\xE1", 3)), ToHex(Keys("abca", 3)));
    std::string a(259, 'k'), b(259, 'k');
    // The strings agree in their first 259 characters and differ from there on, so they must give
    // the same keys.
    a += "tail one";
    b += "other";
    EXPECT_EQ(ToHex(Keys(a.c_str(), 3)), ToHex(Keys(b.c_str(), 3)));
    // Here the difference is the 259th character itself, which still counts. Together with the
    // check above this fixes the limit exactly.
    std::string c(258, 'k');
    c += 'x';
    EXPECT_NE(ToHex(Keys(c.c_str(), 3)), ToHex(Keys(b.c_str(), 3)));
}

TEST(DESContext, KeyBufferReadsAsText) {
    const unsigned char bytes[] = {'a', 'b', 0, 'c', 'd'};
    DESContext a, b;
    // The length is 5 but the text ends at the zero byte, so c and d do not count.
    DESInitWithKeyBuffer(&a, bytes, 5, 3);
    DESInit(&b, "ab", 3);
    // Compares the whole struct although a and b start uninitialised, so key setup has to write
    // all of its bytes, including those that mode 3 may not use.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    DESInitWithKeyBuffer(&a, bytes, 0, 3);
    DESInit(&b, "", 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // A negative length is read as an empty text, like 0.
    DESInitWithKeyBuffer(&a, bytes, -5, 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

TEST(DESContext, FreshDoubleDesEqualsDes) {
    DESContext des, ddes;
    DESInit(&des, "same text", 0);
    DESInit(&ddes, "same text", 1);
    // 15 characters and the closing zero fill the array, which makes two 8-byte blocks.
    unsigned char a[16] = "sixteen bytes..";
    unsigned char b[16];
    std::memcpy(b, a, 16);
    ASSERT_TRUE(DESEncryptBuffer(&des, a, 16));
    ASSERT_TRUE(DESEncryptBuffer(&ddes, b, 16));
    EXPECT_EQ(ToHex(a, 16), ToHex(b, 16));
}

TEST(DESContext, EveryModeRoundTripsAcrossDirectionChanges) {
    std::mt19937 rng(4603);
    // Mode 9 is again a number above 3, which must work as a usable cipher and not just report a
    // block size.
    for (std::uint32_t mode : {0u, 1u, 2u, 3u, 9u}) {
        DESContext ctx;
        DESInit(&ctx, "round trip", mode);
        const std::uint32_t unit = DESGetBlockSize(&ctx);
        // The rounds share one context, so it also goes from decrypting back to encrypting. Any
        // direction kept in the context must be switched back correctly.
        for (int i = 0; i < 5; ++i) {
            // Takes 1 to 5 whole units, since a length that is not a multiple would be refused.
            const Bytes plain = sectest::RandomBytes(rng, unit * (1 + rng() % 5));
            Bytes data = plain;
            const auto n = static_cast<std::uint32_t>(data.size());
            ASSERT_TRUE(DESEncryptBuffer(&ctx, data.data(), n));
            EXPECT_NE(data, plain);
            ASSERT_TRUE(DESDecryptBuffer(&ctx, data.data(), n));
            EXPECT_EQ(data, plain) << "mode " << mode;
        }
    }
}

TEST(DESContext, TwoKeyUnitMatchesReference) {
    // The space only separates the two keys for the reader; the result must be 16 bytes, because
    // k2 below runs from byte 8 to the end.
    const Bytes raw = FromHex("0123456789ABCDEF FEDCBA9876543210");
    DESContext ctx{};
    DESKeyFromRaw2(&ctx, raw.data());
    const Bytes k1(raw.begin(), raw.begin() + 8), k2(raw.begin() + 8, raw.end());
    Bytes unit = sectest::Text("0123456789abcdef");
    Bytes ref = unit;
    // Two keys serve three passes, with the first used again in the last.
    const Bytes keys[3] = {k1, k2, k1};
    const bool ede[3] = {true, false, true};
    for (int pass = 0; pass < 3; ++pass) {
        ref = RefDes(keys[pass], ref, ede[pass]);
        if (pass < 2) {
            // A 16-byte unit has one inner border, so a single pair of words is exchanged: bytes 4
            // to 7 with bytes 8 to 11. The last pass has no exchange.
            for (int i = 0; i < 4; ++i) std::swap(ref[4 + i], ref[8 + i]);
        }
    }
    ASSERT_TRUE(DESEncryptBuffer(&ctx, unit.data(), 16));
    EXPECT_EQ(ToHex(unit), ToHex(ref));
}

TEST(DESContext, DefaultKeyTextIsASetting) {
    EXPECT_STREQ(DESGetDefaultKeyText(), "7*3-4=17.2kqmnw");
    DESContext a, b;
    DESInitDefault(&a, 3);
    DESInit(&b, "7*3-4=17.2kqmnw", 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    DESSetDefaultKeyText("another default");
    DESInitDefault(&a, 3);
    DESInit(&b, "another default", 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // Null brings back the built-in text, so later tests do not see the change. The checks above
    // are EXPECT and not ASSERT, so a failure does not skip this line.
    DESSetDefaultKeyText(nullptr);
    EXPECT_STREQ(DESGetDefaultKeyText(), "7*3-4=17.2kqmnw");
}

TEST(DESContext, PlaceholderKeyTextIsASetting) {
    EXPECT_STREQ(DESGetPlaceholderKeyText(), "nil-pad-dvq");
    DESContext a, b;
    DESInit(&a, nullptr, 3);
    DESInit(&b, "nil-pad-dvq", 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    DESSetPlaceholderKeyText("site placeholder");
    DESInit(&a, nullptr, 3);
    DESInit(&b, "site placeholder", 3);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // The string is a temporary that is gone after this statement, yet the next line reads the
    // text back. The setter therefore has to copy it, and it cuts the 300 characters to
    // DES_MAX_KEY_TEXT.
    DESSetPlaceholderKeyText(std::string(300, 'k').c_str());
    EXPECT_EQ(std::string(DESGetPlaceholderKeyText()), std::string(DES_MAX_KEY_TEXT, 'k'));
    // Restores the built-in placeholder, which NullTextIsThePlaceholderAndEmptyDiffers depends on
    // if it runs later.
    DESSetPlaceholderKeyText(nullptr);
    EXPECT_STREQ(DESGetPlaceholderKeyText(), "nil-pad-dvq");
}

TEST(DESContext, SingleAndTripleBlockHelpers) {
    const Bytes raw = FromHex("0123456789ABCDEF 23456789ABCDEF01 456789ABCDEF0123");
    DESContext ctx{};
    DESKeyFromRaw3(&ctx, raw.data());
    const Bytes plain = sectest::Text("block!!!");
    std::uint8_t out[8];
    // Uses the first of the three keys alone and writes to a separate output, so plain stays
    // usable for the next calls.
    DESCryptBlockSingle(&ctx, plain.data(), out);
    EXPECT_EQ(ToHex(out, 8), ToHex(RefDes(Bytes(raw.begin(), raw.begin() + 8), plain, true)));
    // This is standard triple DES on one 8-byte block, which OpenSSL can check directly. It
    // differs from the 24-byte unit, where words move between blocks.
    DESCryptBlockTriple(&ctx, plain.data(), out);
    EXPECT_EQ(ToHex(out, 8), ToHex(sectest::OpenSslEcb("DES-EDE3-ECB", raw, plain, true)));

    // Three schedules of 32 words make 96; one holds the schedule of the first key.
    std::uint32_t saved[96], one[32];
    DESSaveSchedules(&ctx, saved);
    DESSaveSchedule(&ctx, one);
    // Starts zeroed and gets no key, so a correct result can come only from the loaded schedules.
    DESContext other{};
    DESLoadSchedules(&other, saved);
    DESCryptBlockTriple(&other, plain.data(), out);
    EXPECT_EQ(ToHex(out, 8), ToHex(sectest::OpenSslEcb("DES-EDE3-ECB", raw, plain, true)));
    DESContext single{};
    DESLoadSchedule(&single, one);
    DESCryptBlockSingle(&single, plain.data(), out);
    EXPECT_EQ(ToHex(out, 8), ToHex(RefDes(Bytes(raw.begin(), raw.begin() + 8), plain, true)));
}

TEST(DESContext, CookedScheduleOfZeroRoundKeysIsZero) {
    std::uint8_t raw[16][8] = {};
    std::uint32_t schedule[32];
    // Filling with ones first shows that DESCookKey writes all 32 words and does not merely leave
    // zeros in place.
    std::memset(schedule, 0xFF, sizeof schedule);
    DESCookKey(raw, schedule);
    for (std::uint32_t w : schedule) EXPECT_EQ(w, 0u);
    // Pins down the byte layout for the first round: entry 0 lands in the top byte of word 0 and
    // entry 7 in the low byte of word 1.
    raw[0][0] = 0x3F;
    raw[0][7] = 0x01;
    DESCookKey(raw, schedule);
    EXPECT_EQ(schedule[0], 0x3F000000u);
    EXPECT_EQ(schedule[1], 0x00000001u);
}

TEST(T3DES, CipherBufferOfEachMode) {
    const Bytes key = sectest::Text("session key text");
    const std::uint32_t sizes[] = {8, 8, 16, 24};
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
        SCOPED_TRACE(mode);
        T3DES cipher(mode, key.data(), static_cast<int>(key.size()));
        ASSERT_EQ(cipher.BlockSize(), sizes[mode]);
        const Bytes plain = sectest::Text("a body of 29 bytes to encrypt");
        Bytes out(64, 0xEE);
        const int n = cipher.EncryptBuffer(plain.data(), 29, out.data(), 64);
        // Rounds 29 up to whole units: 32 for sizes 8 and 16, and (29 + 23) / 24 * 24 = 48 for
        // size 24.
        const std::uint32_t padded = (29 + sizes[mode] - 1) / sizes[mode] * sizes[mode];
        ASSERT_EQ(n, static_cast<int>(padded + 4));
        // The low byte of the length field right behind the blocks holds the plain length, not the
        // padded one.
        EXPECT_EQ(out[padded], 29);

        DESContext ctx;
        DESInitWithKeyBuffer(&ctx, key.data(), static_cast<int>(key.size()), mode);
        Bytes ref = plain;
        // The padding is zero bytes, so the buffer must equal a direct DESContext encryption of
        // the zero-filled text.
        ref.resize(padded, 0);
        ASSERT_TRUE(DESEncryptBuffer(&ctx, ref.data(), padded));
        EXPECT_EQ(ToHex(out.data(), padded), ToHex(ref));

        Bytes back(padded);
        ASSERT_EQ(
            cipher.DecryptBuffer(out.data(), static_cast<std::uint32_t>(n), back.data(), padded),
            29);
        EXPECT_EQ(std::memcmp(back.data(), plain.data(), 29), 0);
    }
}

TEST(T3DES, DesBufferDecryptsWithDoubleDes) {
    const Bytes key = sectest::Text("shared");
    T3DES des(0, key.data(), 6), ddes(1, key.data(), 6);
    Bytes data = sectest::Text("message body");
    data.resize(32);
    // Encrypts in place: 12 bytes become 16 plus the length field, 20 in total, which fits the 32
    // made available above.
    const int n = des.EncryptBuffer(data.data(), 12, data.data(), 32);
    ASSERT_EQ(n, 20);
    // Mode 1 opens what mode 0 wrote because a context set up from key text starts out with the
    // same cipher in both modes.
    EXPECT_EQ(ddes.DecryptBuffer(data.data(), 20, data.data(), 32), 12);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 12), "message body");
}

}  // namespace

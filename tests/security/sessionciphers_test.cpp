// Published vectors and OpenSSL comparisons of the session cipher classes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "security/tidea.h"
#include "security/trc2.h"
#include "security/trc5.h"
#include "security/trc6.h"
#include "security/tsm4.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::FromHex;
using sectest::ToHex;

// Hands the cipher exactly one block: the output is sized from the input, so the caller must pass
// a block of the cipher's own size. The result is upper-case hex, which is why the expected
// strings in the tests are written that way.
template <class Cipher>
std::string EncryptOne(Cipher& c, const Bytes& block) {
    Bytes out(block.size());
    c.EncryptBlock(block.data(), out.data());
    return ToHex(out);
}

template <class Cipher>
std::string DecryptOne(Cipher& c, const Bytes& block) {
    Bytes out(block.size());
    c.DecryptBlock(block.data(), out.data());
    return ToHex(out);
}

// The effective key bits are separate from the key's length, which follows from the hex text. The
// same 16-byte key appears below with 64 and with 128 bits and gives two different ciphertexts.
struct Rc2Vector {
    int bits;
    const char* key;
    const char* plain;
    const char* cipher;
};

// Bit counts that are not multiples of 8 exercise the mask in RC2's key expansion: 63 bits take 8
// bytes with mask 7F, and 129 bits take 17 bytes with mask 01. The last key is 33 bytes long, more
// than its effective bits cover.
TEST(TRC2, Rfc2268Vectors) {
    const Rc2Vector vectors[] = {
        {63, "0000000000000000", "0000000000000000", "EBB773F993278EFF"},
        {64, "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "278B27E42E2F0D49"},
        {64, "3000000000000000", "1000000000000001", "30649EDF9BE7D2C2"},
        {64, "88", "0000000000000000", "61A8A244ADACCCF0"},
        {64, "88BCA90E90875A", "0000000000000000", "6CCF4308974C267F"},
        {64, "88BCA90E90875A7F0F79C384627BAFB2", "0000000000000000", "1A807D272BBE5DB1"},
        {128, "88BCA90E90875A7F0F79C384627BAFB2", "0000000000000000", "2269552AB0F85CA6"},
        {129, "88BCA90E90875A7F0F79C384627BAFB216F80A6F85920584C42FCEB0BE255DAF1E",
         "0000000000000000", "5B78D3A43DFFF1F1"},
    };
    for (const Rc2Vector& v : vectors) {
        SCOPED_TRACE(v.key);
        const Bytes key = FromHex(v.key);
        TRC2 c(key.data(), static_cast<int>(key.size()), v.bits);
        EXPECT_EQ(EncryptOne(c, FromHex(v.plain)), v.cipher);
        // Decryption starts from the published ciphertext and not from the output above, so an
        // error that cancels itself out over a round trip still shows.
        EXPECT_EQ(DecryptOne(c, FromHex(v.cipher)), v.plain);
    }
}

TEST(TRC2, MatchesOpenSslWithFullEffectiveBits) {
    // The fixed seed repeats the same keys and texts on each run, so a failing case can be
    // reproduced. Adding or reordering draws changes all the cases that follow.
    std::mt19937 rng(4671);
    for (int i = 0; i < 60; ++i) {
        // Key lengths run over RC2's whole range, 1 to 128 bytes, and texts are 1 to 8 whole
        // blocks, because ECB without padding takes nothing else.
        const Bytes key = sectest::RandomBytes(rng, 1 + rng() % 128);
        const Bytes plain = sectest::RandomBytes(rng, 8 * (1 + rng() % 8));
        TRC2 c(key.data(), static_cast<int>(key.size()), 1024);
        Bytes ours(plain.size());
        for (std::size_t pos = 0; pos < plain.size(); pos += 8)
            c.EncryptBlock(plain.data() + pos, ours.data() + pos);
        const Bytes ref = sectest::OpenSslEcb("RC2-ECB", key, plain, true, 1024);
        // The plaintext is never empty, so an empty reference means OpenSSL's side gave no result,
        // which must not pass for a mismatch of the cipher.
        ASSERT_FALSE(ref.empty());
        EXPECT_EQ(ToHex(ours), ToHex(ref)) << ToHex(key);
    }
}

TEST(TRC2, OnlyTheFirst128KeyBytesCount) {
    Bytes key(200);
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 3);
    Bytes other = key;
    other[150] ^= 1;
    // Key b differs from a only at index 150, and c is a cut to 128 bytes. Equal ciphertexts for
    // all three show that the bytes from index 128 on are ignored instead of being refused or
    // mixed in.
    TRC2 a(key.data(), 200, 1024), b(other.data(), 200, 1024), c(key.data(), 128, 1024);
    const Bytes block = FromHex("0123456789ABCDEF");
    EXPECT_EQ(EncryptOne(a, block), EncryptOne(b, block));
    EXPECT_EQ(EncryptOne(a, block), EncryptOne(c, block));
}

struct SessionciphersVector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The rows form a chain: each plaintext after the first is the ciphertext of the row before. The
// name reads as 32-bit words, 12 rounds and a 16-byte key, the values given to the constructor
// below.
TEST(TRC5, Rc5_32_12_16Vectors) {
    // R. Rivest, "The RC5 Encryption Algorithm", test vectors; the words are
    // little-endian, as the bytes stand.
    const SessionciphersVector vectors[] = {
        {"00000000000000000000000000000000", "0000000000000000", "21A5DBEE154B8F6D"},
        {"915F4619BE41B2516355A50110A9CE91", "21A5DBEE154B8F6D", "F7C013AC5B2B8952"},
        {"783348E75AEB0F2FD7B169BB8DC16787", "F7C013AC5B2B8952", "2F42B3B70369FC92"},
        {"DC49DB1375A5584F6485B413B5F12BAF", "2F42B3B70369FC92", "65C178B284D197CC"},
        {"5269F149D41BA0152497574D7F153125", "65C178B284D197CC", "EB44E415DA319824"},
    };
    for (const SessionciphersVector& v : vectors) {
        SCOPED_TRACE(v.key);
        const Bytes key = FromHex(v.key);
        TRC5 c(key.data(), 16, 12);
        EXPECT_EQ(EncryptOne(c, FromHex(v.plain)), v.cipher);
        EXPECT_EQ(DecryptOne(c, FromHex(v.cipher)), v.plain);
    }
}

TEST(TRC6, Rc6_32_20Vectors) {
    // The RC6 submission's test vectors for 128-, 192- and 256-bit keys.
    const SessionciphersVector vectors[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000",
         "8FC3A53656B1F778C129DF4E9848A41E"},
        {"0123456789ABCDEF0112233445566778", "02132435465768798A9BACBDCEDFE0F1",
         "524E192F4715C6231F51F6367EA43F18"},
        {"000000000000000000000000000000000000000000000000", "00000000000000000000000000000000",
         "6CD61BCB190B30384E8A3F168690AE82"},
        {"0123456789ABCDEF0112233445566778899AABBCCDDEEFF0", "02132435465768798A9BACBDCEDFE0F1",
         "688329D019E505041E52E92AF95291D4"},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "00000000000000000000000000000000", "8F5FBD0510D15FA893FA3FDA6E857EC2"},
        {"0123456789ABCDEF0112233445566778899AABBCCDDEEFF01032547698BADCFE",
         "02132435465768798A9BACBDCEDFE0F1", "C8241816F0D7E48920AD16A1674E5D48"},
    };
    for (const SessionciphersVector& v : vectors) {
        SCOPED_TRACE(v.key);
        const Bytes key = FromHex(v.key);
        // Here the key length has to come from the row, as the vectors use 16, 24 and 32 bytes;
        // the 20 rounds stay the same.
        TRC6 c(key.data(), static_cast<int>(key.size()), 20);
        EXPECT_EQ(EncryptOne(c, FromHex(v.plain)), v.cipher);
        EXPECT_EQ(DecryptOne(c, FromHex(v.cipher)), v.plain);
    }
}

// IDEA is checked through the buffer call, which turns 8 bytes into 12. Only the first 8 are
// compared with the reference, as the other 4 are not part of the published block; decryption
// needs all 12 to get back to 8.
TEST(TIDEA, ReferenceVectorThroughTheBuffer) {
    // X. Lai's reference vector: key 0001 0002 ... 0008, plain 0000 0001 0002 0003.
    const Bytes key = FromHex("00010002000300040005000600070008");
    TIDEA c(key.data(), 16);
    const Bytes plain = FromHex("0000000100020003");
    Bytes buf(12);
    ASSERT_EQ(c.EncryptBuffer(plain.data(), 8, buf.data(), 12), 12);
    EXPECT_EQ(ToHex(buf.data(), 8), "11FBED2B01986DE5");
    Bytes back(8);
    ASSERT_EQ(c.DecryptBuffer(buf.data(), 12, back.data(), 8), 8);
    EXPECT_EQ(ToHex(back), "0000000100020003");
}

// The output is filled with EE beforehand, a value found in neither the plaintext nor its
// ciphertext, so a write of either would show. Code that needs IDEA must go through the buffer
// calls.
TEST(TIDEA, BlockSlotsDoNothing) {
    const Bytes key = FromHex("00010002000300040005000600070008");
    TIDEA c(key.data(), 16);
    Bytes out(8, 0xEE);
    c.EncryptBlock(FromHex("0000000100020003").data(), out.data());
    EXPECT_EQ(out, Bytes(8, 0xEE));
    c.DecryptBlock(FromHex("0000000100020003").data(), out.data());
    EXPECT_EQ(out, Bytes(8, 0xEE));
}

TEST(TIDEA, ShortKeyIsZeroFilled) {
    const Bytes full = FromHex("41424300000000000000000000000000");
    // The length 3 leaves out the literal's terminator; the key is 41 42 43 followed by 13 zero
    // bytes. All 12 output bytes are compared, including the 4 beyond the block.
    TIDEA a("ABC", 3), b(full.data(), 16);
    Bytes x(12), y(12);
    ASSERT_EQ(a.EncryptBuffer("12345678", 8, x.data(), 12), 12);
    ASSERT_EQ(b.EncryptBuffer("12345678", 8, y.data(), 12), 12);
    EXPECT_EQ(x, y);
}

TEST(TIDEA, RandomRoundTrips) {
    std::mt19937 rng(4672);
    for (int i = 0; i < 30; ++i) {
        const Bytes key = sectest::RandomBytes(rng, 16);
        TIDEA c(key.data(), 16);
        // Lengths from 1 to 100 mostly miss a multiple of 8, so the original length has to survive
        // the filling of the last block.
        const Bytes plain = sectest::RandomBytes(rng, 1 + rng() % 100);
        Bytes buf(plain.size() + 12);
        const int n = c.EncryptBuffer(plain.data(), static_cast<std::uint32_t>(plain.size()),
                                      buf.data(), static_cast<std::uint32_t>(buf.size()));
        ASSERT_GT(n, 0);
        Bytes back(buf.size());
        // Decryption gets the n bytes written, not the size of the buffer, which may be larger.
        // The return value is the length of the text, and only that many bytes of back are
        // compared.
        ASSERT_EQ(c.DecryptBuffer(buf.data(), static_cast<std::uint32_t>(n), back.data(),
                                  static_cast<std::uint32_t>(back.size())),
                  static_cast<int>(plain.size()));
        EXPECT_EQ(Bytes(back.begin(), back.begin() + static_cast<long>(plain.size())), plain);
    }
}

// TSM4 reads every word little-endian: the standard's bytes appear with each
// 4-byte word reversed.
TEST(TSM4, StandardExampleWithReversedWords) {
    // A variable may be called std beside the namespace, because the lookup of a name before ::
    // passes over variables.
    const Bytes std = FromHex("0123456789ABCDEFFEDCBA9876543210");
    // The standard's example uses the same 16 bytes as key and as plaintext, so this one value
    // serves as both. Swapping turns 01234567 89ABCDEF into 67452301 EFCDAB89.
    const Bytes key = sectest::SwapWords(std);
    TSM4 c(key.data(), 16);
    EXPECT_EQ(EncryptOne(c, key),
              ToHex(sectest::SwapWords(FromHex("681EDF34D206965E86B3E94F536E4246"))));
    EXPECT_EQ(DecryptOne(c, sectest::SwapWords(FromHex("681EDF34D206965E86B3E94F536E4246"))),
              ToHex(key));
}

TEST(TSM4, MatchesOpenSslWithWordsSwapped) {
    std::mt19937 rng(4673);
    for (int i = 0; i < 60; ++i) {
        const Bytes key = sectest::RandomBytes(rng, 16);
        const Bytes plain = sectest::RandomBytes(rng, 16 * (1 + rng() % 6));
        TSM4 c(key.data(), 16);
        Bytes ours(plain.size());
        for (std::size_t pos = 0; pos < plain.size(); pos += 16)
            c.EncryptBlock(plain.data() + pos, ours.data() + pos);
        // Key and plaintext are swapped on the way into OpenSSL and the result is swapped on the
        // way out. Leaving out any of the three would compare two different byte orders.
        const Bytes ref = sectest::OpenSslEcb("SM4-ECB", sectest::SwapWords(key),
                                              sectest::SwapWords(plain), true);
        ASSERT_FALSE(ref.empty());
        EXPECT_EQ(ToHex(ours), ToHex(sectest::SwapWords(ref)));
    }
}

TEST(TSM4, KeyIsCutOrZeroFilledTo16Bytes) {
    const Bytes full = FromHex("6B657900000000000000000000000000");
    Bytes longer = full;
    longer.resize(40, 0x55);
    // Key a has 3 bytes to be filled up with zeros, b is that filled key written out, and c adds
    // 24 bytes of 55 behind it. If any byte past the 16th counted, c would encrypt differently.
    TSM4 a("key", 3), b(full.data(), 16), c(longer.data(), 40);
    const Bytes block = sectest::Text("sixteen byte blk");
    EXPECT_EQ(EncryptOne(a, block), EncryptOne(b, block));
    EXPECT_EQ(EncryptOne(a, block), EncryptOne(c, block));
}

}  // namespace

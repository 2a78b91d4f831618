/*
 * Checks ciphers, digests, HMACs, sealing and random bytes, partly against published vectors and
 * partly by properties such as output sizes and refusals. The cipher functions, seal and open
 * answer with an optional, so a test asserts that a result exists before it dereferences it.
 * Comparing an optional directly with the expected bytes also fails when it is empty. Binary
 * values are written as hex text and converted on use.
 */
#include "ui/platform/Crypto.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace kiv::platform::crypto {
namespace {

// An empty text gives empty bytes, which is how the ECB rows pass no IV.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// One row of the table; all fields but the note and the cipher are hex. The encrypted text must be
// in lower case, because it is compared with the output of toHex().
struct KnownAnswer {
    const char* note;
    Cipher cipher;
    const char* key;
    const char* iv;
    const char* plain;
    const char* encrypted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KnownAnswer. Without it, a row would be printed as raw bytes.
void PrintTo(const KnownAnswer& row, std::ostream* out) { *out << row.note; }

class CipherKnownAnswer : public ::testing::TestWithParam<KnownAnswer> {};

// Published vectors, without padding (the plain texts are whole blocks).
TEST_P(CipherKnownAnswer, MatchesThePublishedVector) {
    const KnownAnswer& row = GetParam();
    std::optional<QByteArray> out = encrypt(row.cipher, hex(row.key), hex(row.iv), hex(row.plain), Padding::None);
    ASSERT_TRUE(out) << row.note;
    EXPECT_EQ(out->toHex(), QByteArray(row.encrypted)) << row.note;
    EXPECT_EQ(decrypt(row.cipher, hex(row.key), hex(row.iv), *out, Padding::None), hex(row.plain)) << row.note;
}

// The 3DES row repeats one DES key three times. Encrypting, decrypting and encrypting under the
// same key equals a single encryption, so it expects the same result as the "DES textbook" row.
INSTANTIATE_TEST_SUITE_P(
    Vectors, CipherKnownAnswer,
    ::testing::Values(
        KnownAnswer{"FIPS-197 C.1", Cipher::Aes128Ecb, "000102030405060708090a0b0c0d0e0f", "",
                    "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        KnownAnswer{"FIPS-197 C.3", Cipher::Aes256Ecb,
                    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "",
                    "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
        KnownAnswer{"SP 800-38A F.2.1", Cipher::Aes128Cbc, "2b7e151628aed2a6abf7158809cf4f3c",
                    "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a",
                    "7649abac8119b246cee98e9b12e9197d"},
        KnownAnswer{
            "SP 800-38A F.2.5", Cipher::Aes256Cbc, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
            "000102030405060708090a0b0c0d0e0f", "6bc1bee22e409f96e93d7e117393172a", "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
        KnownAnswer{"DES textbook", Cipher::DesEcb, "133457799bbcdff1", "", "0123456789abcdef", "85e813540f0ab405"},
        KnownAnswer{"DES CBC", Cipher::DesCbc, "0123456789abcdef", "1234567890abcdef", "4e6f772069732074",
                    "e5c7cdde872bf27c"},
        KnownAnswer{"3DES one key", Cipher::TripleDesEcb, "133457799bbcdff1133457799bbcdff1133457799bbcdff1", "",
                    "0123456789abcdef", "85e813540f0ab405"}));

// Padding is added even when the text already fills its blocks, so that decryption can always tell
// it from data: 16 bytes become 32, and an empty text becomes 16.
TEST(Crypto, PaddingAddsAWholeBlockToAWholeBlock) {
    QByteArray key(16, 'k');
    std::optional<QByteArray> out = encrypt(Cipher::Aes128Ecb, key, {}, QByteArray(16, 'a'));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), 32);
    EXPECT_EQ(decrypt(Cipher::Aes128Ecb, key, {}, *out), QByteArray(16, 'a'));
    EXPECT_EQ(encrypt(Cipher::Aes256Cbc, QByteArray(32, 'k'), QByteArray(16, '\0'), QByteArray())->size(), 16);
}

TEST(Crypto, WrongLengthsAndBadPaddingAnswerNothing) {
    EXPECT_FALSE(encrypt(Cipher::Aes128Ecb, QByteArray(15, 'k'), {}, "data"));
    EXPECT_FALSE(encrypt(Cipher::Aes128Cbc, QByteArray(16, 'k'), QByteArray(8, 'i'), "data"));
    EXPECT_FALSE(encrypt(Cipher::Aes128Ecb, QByteArray(16, 'k'), {}, "not whole", Padding::None));
    // ECB with padding carries no authentication, so a wrong key is noticed only if the decrypted
    // block ends in invalid padding. Key and text are fixed here, which makes the outcome the same
    // on every run.
    std::optional<QByteArray> sealedBlock = encrypt(Cipher::Aes128Ecb, QByteArray(16, 'k'), {}, "data");
    ASSERT_TRUE(sealedBlock);
    EXPECT_FALSE(decrypt(Cipher::Aes128Ecb, QByteArray(16, 'x'), {}, *sealedBlock));
    // 15 bytes are not a whole AES block, so this is refused even under the right key.
    EXPECT_FALSE(decrypt(Cipher::Aes128Ecb, QByteArray(16, 'k'), {}, sealedBlock->left(15)));
}

TEST(Crypto, DigestsAndHmacMatchTheStandards) {
    EXPECT_EQ(digest(Digest::Md5, "abc").toHex(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(digest(Digest::Sha1, "abc").toHex(), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(digest(Digest::Sha256, "abc").toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // RFC 4231 test cases 1 and 2.
    EXPECT_EQ(hmac(Digest::Sha256, QByteArray(20, '\x0b'), "Hi There").toHex(),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(hmac(Digest::Sha256, "Jefe", "what do ya want for nothing?").toHex(),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // RFC 2202 test case 2.
    EXPECT_EQ(hmac(Digest::Md5, "Jefe", "what do ya want for nothing?").toHex(), "750c783e6ab0b503eaa86e310a5db738");
}

TEST(Crypto, SealedBytesOpenOnlyUnchangedUnderTheirKey) {
    const QByteArray key = randomBytes(32);
    ASSERT_EQ(key.size(), 32);
    std::optional<QByteArray> sealed = seal(key, "secret", "head");
    ASSERT_TRUE(sealed);
    // The text keeps its 6 bytes and sealing adds 28, for 34 in all. The "head" argument is not
    // part of the result, so whoever opens it must supply the same bytes again.
    EXPECT_EQ(sealed->size(), 12 + 6 + 16);
    EXPECT_EQ(open(key, *sealed, "head"), QByteArray("secret"));
    EXPECT_NE(seal(key, "secret", "head"), sealed) << "each seal takes a fresh nonce";
    EXPECT_FALSE(open(key, *sealed, "other"));
    EXPECT_FALSE(open(randomBytes(32), *sealed, "head"));
    // Flips the top bit of each of the 34 bytes in turn, so no part of the sealed form can change
    // unnoticed.
    for (qsizetype at = 0; at < sealed->size(); ++at) {
        QByteArray changed = *sealed;
        changed[at] = char(changed[at] ^ 0x80);
        EXPECT_FALSE(open(key, changed, "head")) << "byte " << at;
    }
    // 27 bytes is one less than sealing adds to an empty text, so there is no complete sealed form
    // to open.
    EXPECT_FALSE(open(key, sealed->left(27), "head"));
    // A 16-byte key is refused, although it would do for the AES-128 ciphers above.
    EXPECT_FALSE(seal(QByteArray(16, 'k'), "x", {}));
}

TEST(Crypto, RandomBytesDiffer) {
    EXPECT_NE(randomBytes(16), randomBytes(16));
    EXPECT_TRUE(randomBytes(0).isEmpty());
}

// The algorithms are fetched once and shared: threads that start together
// all get the published answers.
TEST(Crypto, ThreadsShareTheAlgorithms) {
    // The threads only count mismatches, and the single expectation runs after they have ended.
    // The counter is atomic because all eight may increment it at once.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&wrong] {
            for (int i = 0; i < 50; ++i) {
                if (digest(Digest::Sha256, "abc").toHex() !=
                    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")
                    ++wrong;
                const std::optional<QByteArray> out =
                    encrypt(Cipher::Aes128Ecb, hex("000102030405060708090a0b0c0d0e0f"), {},
                            hex("00112233445566778899aabbccddeeff"), Padding::None);
                if (!out || out->toHex() != "69c4e0d86a7b0430d8cdb78070b4c55a") ++wrong;
            }
        });
    }
    // Joining comes before the count is read, and before the vector goes: destroying a thread that
    // is still joinable ends the process.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace kiv::platform::crypto

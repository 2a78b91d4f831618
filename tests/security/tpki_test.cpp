// The public-key front end: size tables, a round trip over every key type
// and size, the type-0 envelope and digest signatures.
#include "security/tpki.h"

#include "bignum_reference.h"
#include "security/pkiblob.h"
#include "security/rsa.h"
#include "testutil.h"
#include "vezeveza/check.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using sectest::Bytes;

// Buffer sizes that hold any record; RecordSizes checks this for each type. The largest private
// record listed there is 2325 bytes.
constexpr int kPublicSlot = 1024;
constexpr int kPrivateSlot = 3072;

// Lookups by index don't fail: an index outside the table gives the type's default, such as 1024
// for type 1 and 224 for type 2, and a type outside the table is read as type 0. Lookups by bits
// do fail, with -1 for 3000, though 3 comes back as 3. Where 256 is listed twice for type 3, the
// lower index wins.
TEST(TPKISizes, KeyBitsAndIndexes) {
    EXPECT_EQ(TPKI::GetKeyBits(3, 3), 256);
    EXPECT_EQ(TPKI::GetKeyBits(3, 2), 256);
    EXPECT_EQ(TPKI::GetKeyBits(3, 1), 193);
    EXPECT_EQ(TPKI::GetKeyBitsIndex(3, 256), 2);
    EXPECT_EQ(TPKI::GetKeyBitsIndex(1, 2048), 5);
    EXPECT_EQ(TPKI::GetKeyBitsIndex(1, 3), 3);
    EXPECT_EQ(TPKI::GetKeyBitsIndex(1, 3000), -1);
    EXPECT_EQ(TPKI::GetKeyBitsIndex(1, -1), -1);
    EXPECT_EQ(TPKI::GetKeyBits(1, 9), 1024);
    EXPECT_EQ(TPKI::GetKeyBits(1, -1), 1024);
    EXPECT_EQ(TPKI::GetKeyBits(2, 7), 224);
    EXPECT_EQ(TPKI::GetKeyBits(4, 4), 521);
    EXPECT_EQ(TPKI::GetKeyBits(0, 9), 512);
    EXPECT_EQ(TPKI::GetKeyBits(-3, 4), 1024);  // treated as type 0
    EXPECT_EQ(TPKI::GetKeyBitsIndex(9, 768), 3);
}

TEST(TPKISizes, RecordSizes) {
    EXPECT_EQ(TPKI::GetKeySize(0, 3, true), 260);
    EXPECT_EQ(TPKI::GetKeySize(0, 0, false), 708);
    EXPECT_EQ(TPKI::GetKeySize(7, 0, true), 260);
    EXPECT_EQ(TPKI::GetKeySize(1, 4, true), 137);
    EXPECT_EQ(TPKI::GetKeySize(1, 4, false), 597);
    EXPECT_EQ(TPKI::GetKeySize(1, 6, true), 521);
    EXPECT_EQ(TPKI::GetKeySize(1, 6, false), 2325);
    // Each row is a public size, then a private size. Types 2 and 4 share these rows, and here the
    // public record is the larger one.
    const int ecc[5][2] = {{79, 27}, {91, 31}, {103, 35}, {151, 51}, {211, 71}};
    for (int i = 0; i < 5; ++i) {
        for (int type : {2, 4}) {
            SCOPED_TRACE(std::to_string(type) + " " + std::to_string(i));
            EXPECT_EQ(TPKI::GetKeySize(type, i, true), ecc[i][0]);
            EXPECT_EQ(TPKI::GetKeySize(type, i, false), ecc[i][1]);
        }
    }
    // SM2 indexes 2 and 3 are both labelled 256 but name different curves.
    EXPECT_EQ(TPKI::GetKeySize(3, 2, true), 103);
    // Index 2 has the sizes of row 2 above and index 3 those of row 1, so the bit count alone
    // doesn't determine the record size.
    EXPECT_EQ(TPKI::GetKeySize(3, 2, false), 35);
    EXPECT_EQ(TPKI::GetKeySize(3, 3, true), 91);
    EXPECT_EQ(TPKI::GetKeySize(3, 3, false), 31);
    EXPECT_EQ(TPKI::GetKeySize(3, 1, true), 103);
    for (int type = 0; type <= 4; ++type) {
        // Indexes 5 and 6 lie past the tables of every type but 1, so this also bounds the sizes
        // returned for unlisted indexes.
        for (int i = 0; i < 7; ++i) {
            EXPECT_LE(TPKI::GetKeySize(type, i, true), kPublicSlot);
            EXPECT_LE(TPKI::GetKeySize(type, i, false), kPrivateSlot);
        }
    }
}

// Both buffers keep their full slot size, whatever the record inside needs. Two empty buffers mean
// that the pair could not be made.
struct TpkiKeyPair {
    Bytes pub, priv;
};

// RSA2 blobs of an OpenSSL-made key, for the sizes whose generation takes
// too long for a sanitizer run.
TpkiKeyPair Rsa2FromOpenSsl(int bits, int index) {
    sectest::LoadProviders();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* key = nullptr;
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits);
    EVP_PKEY_generate(ctx, &key);
    EVP_PKEY_CTX_free(ctx);
    RsaKeyNumbers numbers;
    RsaKey rsa;
    // Has to run before ours[] is built, since that array copies the number pointers out of rsa.
    RsaKeyAttach(&rsa, &numbers, false);
    const char* names[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                           OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                           OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    // Same order as names[]: the loop pairs the two by position, so a swap would store one number
    // under another's role.
    TBigNum* ours[] = {rsa.n, rsa.e, rsa.d, rsa.p, rsa.q, rsa.dmp1, rsa.dmq1, rsa.iqmp};
    for (int i = 0; i < 8; ++i) {
        // Starts as null on each turn so that OpenSSL allocates a new number, which is freed once
        // its value has been copied.
        BIGNUM* b = nullptr;
        EVP_PKEY_get_bn_param(key, names[i], &b);
        bntest::FromBn(ours[i], b);
        BN_free(b);
    }
    EVP_PKEY_free(key);
    TpkiKeyPair pair{Bytes(kPublicSlot), Bytes(kPrivateSlot)};
    // A write that returns anything but 0 yields the empty pair, which the caller's ASSERT_FALSE
    // catches.
    if (PkiRsa2WritePublicBlob(&rsa, index, pair.pub.data()) != 0 ||
        PkiRsa2WritePrivateBlob(&rsa, index, pair.priv.data()) != 0) {
        return {};
    }
    return pair;
}

// Text without zero bytes, as the RSA2 envelopes require.
Bytes Text(size_t n, char first) {
    Bytes b(n);
    // Repeats 23 characters from the first one on: 'A' to 'W', or 'a' to 'w'.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<unsigned char>(first + i % 23);
    return b;
}

// Every type and every size of its table: records within their sizes,
// the key-pair check, both envelope directions and digest signatures.
TEST(TPKI, RoundTripOverEveryKeyTypeAndSize) {
    for (int type = 0; type <= 4; ++type) {
        // Type 1 lists seven sizes, the other types five.
        const int sizes = type == 1 ? 7 : 5;
        for (int index = 0; index < sizes; ++index) {
            const int bits = TPKI::GetKeyBits(type, index);
            SCOPED_TRACE("type " + std::to_string(type) + " index " + std::to_string(index) +
                         " bits " + std::to_string(bits));
            TpkiKeyPair pair;
            const int pubSize = TPKI::GetKeySize(type, index, true);
            const int privSize = TPKI::GetKeySize(type, index, false);
            // Type 1 from 2048 bits up, which starts at index 5, takes its keys from OpenSSL;
            // every other case goes through GenerateKeyPair.
            if (type == 1 && bits >= 2048) {
                pair = Rsa2FromOpenSsl(bits, index);
                ASSERT_FALSE(pair.pub.empty());
            } else {
                // The fill value is a sentinel: if a record ran past its stated size, the byte
                // just after it would no longer be 0xA5.
                pair = {Bytes(kPublicSlot, 0xA5), Bytes(kPrivateSlot, 0xA5)};
                ASSERT_EQ(TPKI::GenerateKeyPair(pair.pub.data(), pair.priv.data(), type, index,
                                                false, false),
                          0);
                // The records stay inside their sizes.
                EXPECT_EQ(pair.pub[static_cast<size_t>(pubSize)], 0xA5);
                EXPECT_EQ(pair.priv[static_cast<size_t>(privSize)], 0xA5);
            }
            EXPECT_TRUE(TPKI::CheckKeyPair(type, pair.pub.data(), pair.priv.data()));

            const Bytes text = Text(40, 'A');
            // Encryption and decryption work in place, so the buffer needs room for the envelope
            // and not just for the 40 bytes of text. The 1024 passed along is that capacity.
            Bytes buffer(1024);
            std::memcpy(buffer.data(), text.data(), text.size());
            const int n = TPKI::PublicEncrypt(type, buffer.data(), 40, 1024, pair.pub.data());
            ASSERT_GT(n, 0);
            // GetCipherSize is an upper bound for the returned length, and PrivateDecrypt must be
            // given the returned length n.
            EXPECT_LE(n, TPKI::GetCipherSize(type, pair.pub.data(), 40));
            ASSERT_EQ(TPKI::PrivateDecrypt(type, buffer.data(), n, 1024, pair.priv.data()), 40);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 40), text);

            for (int hashType : {-1, 1, 7}) {
                SCOPED_TRACE(hashType);
                Bytes sig(1024);
                const int s = TPKI::Sign(text.data(), 40, sig.data(), 1024, type, pair.priv.data(),
                                         hashType, false);
                ASSERT_GT(s, 0);
                EXPECT_TRUE(TPKI::Verify(text.data(), 40, sig.data(), s, type, pair.pub.data(),
                                         hashType, false));
                Bytes other = text;
                // One flipped bit in the data must be enough to make the same signature fail.
                other[3] ^= 1;
                EXPECT_FALSE(TPKI::Verify(other.data(), 40, sig.data(), s, type, pair.pub.data(),
                                          hashType, false));
            }
            Bytes sig(1024);
            // The opposite direction: signed with the public record and verified with the private
            // one.
            const int s = TPKI::SignWithPublicKey(text.data(), 40, sig.data(), 1024, type,
                                                  pair.pub.data(), 5, false);
            ASSERT_GT(s, 0);
            EXPECT_TRUE(TPKI::VerifyWithPrivateKey(text.data(), 40, sig.data(), s, type,
                                                   pair.priv.data(), 5, false));
        }
    }
}

TEST(TPKI, MismatchedPairsFailTheCheck) {
    for (int type : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        const int index = 0;
        // Two independent pairs of the same type and size. Each half is well formed, so the mixed
        // check can fail only because the halves don't belong together.
        Bytes pub1(kPublicSlot), priv1(kPrivateSlot), pub2(kPublicSlot), priv2(kPrivateSlot);
        ASSERT_EQ(TPKI::GenerateKeyPair(pub1.data(), priv1.data(), type, index, false, true), 0);
        ASSERT_EQ(TPKI::GenerateKeyPair(pub2.data(), priv2.data(), type, index, false, true), 0);
        EXPECT_TRUE(TPKI::CheckKeyPair(type, pub1.data(), priv1.data()));
        EXPECT_FALSE(TPKI::CheckKeyPair(type, pub1.data(), priv2.data()));
    }
}

// Gives each test a new type-0 pair whose blocks are 64 bytes. A fatal failure in SetUp keeps the
// test body from running with empty records.
class TPKIType0 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TPKI::GenerateKeyPair(pub_.data(), priv_.data(), 0, 2, false, true), 0);
    }
    Bytes pub_ = Bytes(kPublicSlot), priv_ = Bytes(kPrivateSlot);
};

TEST_F(TPKIType0, EnvelopeSizesAndTrailer) {
    // The text is rounded up to whole blocks and a 4-byte trailer follows: 100 and 128 bytes both
    // take two blocks, 2 * 64 + 4 = 132.
    EXPECT_EQ(TPKI::GetCipherSize(0, pub_.data(), 100), 132);
    EXPECT_EQ(TPKI::GetCipherSize(0, pub_.data(), 128), 132);
    Bytes buffer(200);
    Bytes text = Text(100, 'a');
    std::memcpy(buffer.data(), text.data(), 100);
    // One byte short of the envelope. The refusal must leave the text alone, because the next call
    // encrypts the same buffer.
    EXPECT_EQ(TPKI::PublicEncrypt(0, buffer.data(), 100, 131, pub_.data()), -1);
    ASSERT_EQ(TPKI::PublicEncrypt(0, buffer.data(), 100, 132, pub_.data()), 132);
    // The trailer is the text length, low byte first: 100 is 0x64. Decryption needs it to drop the
    // fill of the last block.
    EXPECT_EQ(sectest::ToHex(buffer.data() + 128, 4), "64000000");
    // Room for 99 bytes can't take the 100 of the text, and the envelope has to survive the
    // refusal for the next line to open it.
    EXPECT_EQ(TPKI::PrivateDecrypt(0, buffer.data(), 132, 99, priv_.data()), -1);
    ASSERT_EQ(TPKI::PrivateDecrypt(0, buffer.data(), 132, 100, priv_.data()), 100);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 100), text);
    EXPECT_EQ(TPKI::PublicEncrypt(0, buffer.data(), 0, 200, pub_.data()), -1);

    // Encrypting nothing is refused, yet a bare trailer with length 0 opens as an empty text.
    Bytes empty{0, 0, 0, 0};
    EXPECT_EQ(TPKI::PrivateDecrypt(0, empty.data(), 4, 4, priv_.data()), 0);
    Bytes wrong(68, 0x11);
    // Claims 65 bytes of text where the single block can hold 64.
    wrong[64] = 65;
    wrong[65] = wrong[66] = wrong[67] = 0;
    EXPECT_EQ(TPKI::PrivateDecrypt(0, wrong.data(), 68, 200, priv_.data()), -1);
    // Without the trailer 66 bytes remain, which is no multiple of 64.
    Bytes notBlocks(70, 0x11);
    EXPECT_EQ(TPKI::PrivateDecrypt(0, notBlocks.data(), 70, 200, priv_.data()), -1);
    // A block not below the modulus.
    Bytes high(68, 0xFF);
    // A length of 10 fits the block, so the refusal has to come from the block's value.
    high[64] = 10;
    high[65] = high[66] = high[67] = 0;
    EXPECT_EQ(TPKI::PrivateDecrypt(0, high.data(), 68, 200, priv_.data()), -1);
}

TEST_F(TPKIType0, SignaturesAndTheirEdges) {
    const unsigned char data[] = {0xAB, 0xCD};
    Bytes sig(300);
    // Sign reports failure as 0, not -1: here for no capacity, a null output and 67 bytes, one
    // less than the 64 + 4 needed.
    EXPECT_EQ(TPKI::Sign(data, 2, sig.data(), 0, 0, priv_.data(), -1, true), 0);
    EXPECT_EQ(TPKI::Sign(data, 2, nullptr, 300, 0, priv_.data(), -1, true), 0);
    EXPECT_EQ(TPKI::Sign(data, 2, sig.data(), 67, 0, priv_.data(), -1, true), 0);
    const int n = TPKI::Sign(data, 2, sig.data(), 300, 0, priv_.data(), -1, true);
    ASSERT_EQ(n, 68);
    // The signed text is the four characters ABCD.
    Bytes open(sig.begin(), sig.begin() + n);
    // Grown to the capacity passed below, since PublicDecrypt writes its result over the envelope.
    // Working on a copy keeps sig intact for the Verify calls.
    open.resize(300);
    ASSERT_EQ(TPKI::PublicDecrypt(0, open.data(), n, 300, pub_.data()), 4);
    EXPECT_EQ(std::string(open.begin(), open.begin() + 4), "ABCD");
    EXPECT_TRUE(TPKI::Verify(data, 2, sig.data(), n, 0, pub_.data(), -1, true));
    // The last argument must match the one used for signing: with false the bytes aren't compared
    // as hexadecimal text, and the signature fails.
    EXPECT_FALSE(TPKI::Verify(data, 2, sig.data(), n, 0, pub_.data(), -1, false));
    EXPECT_FALSE(TPKI::Verify(data, 2, sig.data(), 0, 0, pub_.data(), -1, true));
    EXPECT_FALSE(TPKI::Verify(data, 2, nullptr, n, 0, pub_.data(), -1, true));

    // A digest signature signs the upper-case hexadecimal MD5 of the data.
    const int m = TPKI::Sign(data, 2, sig.data(), 300, 0, priv_.data(), 1, false);
    // The 32 characters of the digest fit one block, so the size is 68 again.
    ASSERT_EQ(m, 68);
    open.assign(sig.begin(), sig.begin() + m);
    open.resize(300);
    ASSERT_EQ(TPKI::PublicDecrypt(0, open.data(), m, 300, pub_.data()), 32);
    Bytes md5 = sectest::OpenSslDigest("MD5", Bytes(data, data + 2));
    EXPECT_EQ(std::string(open.begin(), open.begin() + 32), sectest::ToHex(md5));

    // Static because the observer is a lambda without captures, which can reach a static local but
    // not an ordinary one.
    static std::string reported;
    CLIB_CHECK_OBSERVER previous =
        clibSetCheckObserver([](const char*, int, const char* cond) { reported = cond; });
    // A null key is reported through the check observer and the call still returns its failure
    // value. The previous observer is put back at the end so that later tests don't write to this
    // string.
    EXPECT_EQ(TPKI::Sign(data, 2, sig.data(), 300, 0, nullptr, -1, true), 0);
    EXPECT_EQ(reported, "pPriKey!=NULL");
    EXPECT_FALSE(TPKI::Verify(data, 2, sig.data(), n, 0, nullptr, -1, true));
    EXPECT_EQ(reported, "pPubKey!=NULL");
    clibSetCheckObserver(previous);
}

TEST(TPKI, EnvelopesRefuseBadArguments) {
    Bytes pub(kPublicSlot), priv(kPrivateSlot);
    ASSERT_EQ(TPKI::GenerateKeyPair(pub.data(), priv.data(), 2, 0, false, false), 0);
    Bytes buffer(1024, 'x');
    // Envelope calls refuse types outside 0 to 4, whereas the size lookups read them as type 0.
    for (int type : {-1, 5, 9}) {
        EXPECT_EQ(TPKI::PublicEncrypt(type, buffer.data(), 10, 1024, pub.data()), -1);
        EXPECT_EQ(TPKI::GetCipherSize(type, pub.data(), 10), -1);
    }
    EXPECT_EQ(TPKI::PublicEncrypt(2, buffer.data(), 0, 1024, pub.data()), -1);
    EXPECT_EQ(TPKI::PublicEncrypt(2, buffer.data(), 10, 1024, nullptr), -1);
    // Capacity below the envelope size.
    const int size = TPKI::GetCipherSize(2, pub.data(), 10);
    // One byte too few must be noticed before anything is written, as the untouched text on the
    // next line shows.
    EXPECT_EQ(TPKI::PublicEncrypt(2, buffer.data(), 10, size - 1, pub.data()), -1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Bytes(10, 'x'));
    // A failed decryption leaves the buffer as it was.
    const int n = TPKI::PublicEncrypt(2, buffer.data(), 10, 1024, pub.data());
    ASSERT_GT(n, 0);
    // Flips one bit of the envelope. The same XOR further down flips it back, making the envelope
    // valid again for the last decryption.
    buffer[5] ^= 0x40;
    Bytes before(buffer.begin(), buffer.begin() + n);
    EXPECT_EQ(TPKI::PrivateDecrypt(2, buffer.data(), n, 1024, priv.data()), -1);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), before);
    // A read needs room for its result only, not for the envelope a key
    // of that kind would write.
    buffer[5] ^= 0x40;
    // Shows that the next call really tests the rule: an envelope for n bytes of text would exceed
    // n, and a capacity of n is still enough for reading.
    EXPECT_GT(TPKI::GetCipherSize(2, priv.data(), n), n);
    ASSERT_EQ(TPKI::PrivateDecrypt(2, buffer.data(), n, n, priv.data()), 10);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10), Bytes(10, 'x'));
    // Unlisted sizes fail generation.
    EXPECT_EQ(TPKI::GenerateKeyPair(pub.data(), priv.data(), 3, 7, false, false), 1);
}

}  // namespace

// RSA block operations, the Chinese-remainder form, key generation and the
// key check, against OpenSSL.
#include "security/rsa.h"

#include "bignum_reference.h"
#include "security/bignum_arith.h"
#include "security/randpool.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using sectest::Bytes;

// EVP_PKEY is an opaque type that OpenSSL must release itself, so the default delete of unique_ptr
// cannot be used.
struct RsaPkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using RsaPkey = std::unique_ptr<EVP_PKEY, RsaPkeyFree>;

struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

// An OpenSSL key and the same key in our records.
struct TestKey {
    // Each RsaKey refers to the RsaKeyNumbers beside it, so a change to the numbers shows through
    // the key at once. A copied TestKey would still refer to the numbers of its source, which is
    // why the record lives on the heap and is handed around by pointer.
    RsaPkey pkey;
    RsaKeyNumbers numbers;
    RsaKey key;
    RsaKeyNumbers publicNumbers;
    RsaKey publicKey;
};

// Generates a key with OpenSSL and copies its numbers into our records, so both sides work on the
// same key. Returns null if generation or a read fails; callers must assert on the result before
// using it.
std::unique_ptr<TestKey> RsaOpenSslKey(int bits) {
    sectest::LoadProviders();
    auto k = std::make_unique<TestKey>();
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* raw = nullptr;
    if (EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1 ||
        EVP_PKEY_generate(ctx.get(), &raw) != 1) {
        return nullptr;
    }
    // Hands the raw key to its owner before the reads below, so that an early return frees it.
    k->pkey.reset(raw);
    RsaKeyAttach(&k->key, &k->numbers, false);
    RsaKeyAttach(&k->publicKey, &k->publicNumbers, true);
    const struct {
        const char* name;
        TBigNum* ours;
    } params[] = {{OSSL_PKEY_PARAM_RSA_N, &k->numbers.n},
                  {OSSL_PKEY_PARAM_RSA_E, &k->numbers.e},
                  {OSSL_PKEY_PARAM_RSA_D, &k->numbers.d},
                  {OSSL_PKEY_PARAM_RSA_FACTOR1, &k->numbers.p},
                  {OSSL_PKEY_PARAM_RSA_FACTOR2, &k->numbers.q},
                  {OSSL_PKEY_PARAM_RSA_EXPONENT1, &k->numbers.dmp1},
                  {OSSL_PKEY_PARAM_RSA_EXPONENT2, &k->numbers.dmq1},
                  {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &k->numbers.iqmp}};
    for (const auto& p : params) {
        // Starting from null makes OpenSSL allocate the number, which this loop then has to free.
        BIGNUM* b = nullptr;
        if (EVP_PKEY_get_bn_param(raw, p.name, &b) != 1) return nullptr;
        bntest::FromBn(p.ours, b);
        BN_free(b);
    }
    // The public record receives just n and e, so operations on it cannot lean on private numbers.
    BigNumCopy(&k->publicNumbers.n, &k->numbers.n);
    BigNumCopy(&k->publicNumbers.e, &k->numbers.e);
    return k;
}

// OpenSSL's operation with a padding: encrypt, decrypt, sign (private
// encrypt) or verify-recover (public decrypt).
enum class Op { Encrypt, Decrypt, Sign, Recover };

// An empty result means failure, but a padded message of length 0 also deciphers to an empty
// result. No digest is set for signing, so the input is padded and exponentiated as it stands,
// without a hash identifier.
Bytes OpenSsl(EVP_PKEY* key, Op op, int padding, const Bytes& in) {
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    int ok = 0;
    switch (op) {
        case Op::Encrypt: ok = EVP_PKEY_encrypt_init(ctx.get()); break;
        case Op::Decrypt: ok = EVP_PKEY_decrypt_init(ctx.get()); break;
        case Op::Sign: ok = EVP_PKEY_sign_init(ctx.get()); break;
        case Op::Recover: ok = EVP_PKEY_verify_recover_init(ctx.get()); break;
    }
    if (ok != 1 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), padding) != 1) return {};
    // Goes in as the buffer's capacity and comes back as the length written, to which the buffer
    // is then cut.
    size_t n = 1024;
    Bytes out(n);
    switch (op) {
        case Op::Encrypt:
            ok = EVP_PKEY_encrypt(ctx.get(), out.data(), &n, in.data(), in.size());
            break;
        case Op::Decrypt:
            ok = EVP_PKEY_decrypt(ctx.get(), out.data(), &n, in.data(), in.size());
            break;
        case Op::Sign: ok = EVP_PKEY_sign(ctx.get(), out.data(), &n, in.data(), in.size()); break;
        case Op::Recover:
            ok = EVP_PKEY_verify_recover(ctx.get(), out.data(), &n, in.data(), in.size());
            break;
    }
    if (ok != 1) return {};
    out.resize(n);
    return out;
}

class Rsa : public ::testing::Test {
protected:
    // An all-zero pool counts as unseeded and seeds itself on the first request.
    Rsa() { std::memset(&pool_, 0, sizeof(pool_)); }

    // Our operation into a buffer of k bytes; the result (empty on -1).
    Bytes Ours(int (*op)(int, const unsigned char*, unsigned char*, const RsaKey*, int),
               const RsaKey* key, const Bytes& in, int mode) {
        // Sized well above the largest modulus used here, which has 512 bytes; the result is cut
        // to the returned length.
        Bytes out(1040, 0xAA);
        const int n = op(static_cast<int>(in.size()), in.data(), out.data(), key, mode);
        if (n < 0) return {};
        out.resize(static_cast<size_t>(n));
        return out;
    }
    // Kept apart from Ours because public encryption takes the random pool as an extra argument,
    // so its signature does not fit that function pointer.
    Bytes OursPublicEncrypt(const RsaKey* key, const Bytes& in, int mode) {
        Bytes out(1040);
        const int n =
            RsaPublicEncrypt(static_cast<int>(in.size()), in.data(), out.data(), key, mode, &pool_);
        if (n < 0) return {};
        out.resize(static_cast<size_t>(n));
        return out;
    }

    RandPool pool_;
    // Each test gets a new fixture, so its messages repeat from run to run, while the OpenSSL keys
    // do not.
    std::mt19937 rng_{164};
};

TEST_F(Rsa, RawOperationsMatchOpenSsl) {
    for (int bits : {512, 1024, 2048}) {
        SCOPED_TRACE(bits);
        auto k = RsaOpenSslKey(bits);
        ASSERT_TRUE(k);
        const size_t size = static_cast<size_t>(bits / 8);
        Bytes m = sectest::RandomBytes(rng_, size);
        // The modulus has its top bit set, so clearing the message's top bit keeps the message
        // below it, as an unpadded operation requires.
        m[0] &= 0x7F;
        Bytes c = OursPublicEncrypt(&k->publicKey, m, RSA_NO_PADDING);
        ASSERT_EQ(c.size(), size);
        EXPECT_EQ(c, OpenSsl(k->pkey.get(), Op::Encrypt, RSA_NO_PADDING, m));
        EXPECT_EQ(Ours(RsaPrivateDecrypt, &k->key, c, RSA_NO_PADDING), m);
        Bytes s = Ours(RsaPrivateEncrypt, &k->key, m, RSA_NO_PADDING);
        EXPECT_EQ(s, OpenSsl(k->pkey.get(), Op::Sign, RSA_NO_PADDING, m));
        EXPECT_EQ(Ours(RsaPublicDecrypt, &k->publicKey, s, RSA_NO_PADDING), m);
        // Without the prime factors the private operation takes d.
        RsaKey plain = k->key;
        // The copy shares its numbers with k->key, but clearing its pointers leaves that key
        // complete. Both routes compute m^d mod n, so the signature must be the same byte for
        // byte.
        plain.p = plain.q = plain.dmp1 = plain.dmq1 = plain.iqmp = nullptr;
        EXPECT_EQ(Ours(RsaPrivateEncrypt, &plain, m, RSA_NO_PADDING), s);
        plain.flags = RSA_FLAG_NO_CONSTTIME;
        EXPECT_EQ(Ours(RsaPrivateEncrypt, &plain, m, RSA_NO_PADDING), s);
    }
}

TEST_F(Rsa, PaddedOperationsMatchOpenSslBothWays) {
    for (int bits : {512, 2048}) {
        SCOPED_TRACE(bits);
        auto k = RsaOpenSslKey(bits);
        ASSERT_TRUE(k);
        const size_t size = static_cast<size_t>(bits / 8);
        // PKCS #1 v1.5 framing takes at least 11 bytes: 00, the block type, eight padding bytes
        // and a closing 00. A 64-byte modulus therefore carries at most 53 bytes, and the 54 tried
        // at the end must fail.
        for (size_t length : {size_t{0}, size_t{1}, size_t{20}, size - 11}) {
            SCOPED_TRACE(length);
            Bytes m = sectest::RandomBytes(rng_, length);
            // Encryption padding is random, so the two sides' ciphertexts cannot be compared; each
            // is deciphered by the other side instead.
            Bytes c = OursPublicEncrypt(&k->publicKey, m, RSA_PKCS1_PADDING);
            ASSERT_EQ(c.size(), size);
            EXPECT_EQ(OpenSsl(k->pkey.get(), Op::Decrypt, RSA_PKCS1_PADDING, c), m);
            if (length > 0) {
                Bytes theirs = OpenSsl(k->pkey.get(), Op::Encrypt, RSA_PKCS1_PADDING, m);
                EXPECT_EQ(Ours(RsaPrivateDecrypt, &k->key, theirs, RSA_PKCS1_PADDING), m);
                // Block type 1 is deterministic.
                Bytes s = Ours(RsaPrivateEncrypt, &k->key, m, RSA_PKCS1_PADDING);
                EXPECT_EQ(s, OpenSsl(k->pkey.get(), Op::Sign, RSA_PKCS1_PADDING, m));
                EXPECT_EQ(Ours(RsaPublicDecrypt, &k->publicKey, s, RSA_PKCS1_PADDING), m);
            }
        }
        Bytes tooLong(size - 10, 0x41);
        EXPECT_TRUE(OursPublicEncrypt(&k->publicKey, tooLong, RSA_PKCS1_PADDING).empty());
        EXPECT_TRUE(Ours(RsaPrivateEncrypt, &k->key, tooLong, RSA_PKCS1_PADDING).empty());
    }
}

// Reading back stops at the first zero byte, so this mode returns a text whole just when it
// contains none.
TEST_F(Rsa, ZeroFillModeCarriesTextUpToTheFirstZero) {
    auto k = RsaOpenSslKey(512);
    ASSERT_TRUE(k);
    Bytes text = sectest::Text("0123456789");
    Bytes c = OursPublicEncrypt(&k->publicKey, text, RSA_ZERO_PADDING);
    ASSERT_EQ(c.size(), 64u);
    // The block is the text followed by zeros.
    Bytes block = text;
    block.resize(64, 0);
    EXPECT_EQ(c, OpenSsl(k->pkey.get(), Op::Encrypt, RSA_NO_PADDING, block));
    EXPECT_EQ(Ours(RsaPrivateDecrypt, &k->key, c, RSA_ZERO_PADDING), text);

    // With no zero byte in the block, nothing is cut and all 64 bytes return. The leading 0x5A
    // keeps the value below the modulus, whose first byte is at least 0x80.
    Bytes full(64, 0x5A);
    c = Ours(RsaPrivateEncrypt, &k->key, full, RSA_ZERO_PADDING);
    ASSERT_EQ(c.size(), 64u);
    EXPECT_EQ(Ours(RsaPublicDecrypt, &k->publicKey, c, RSA_ZERO_PADDING), full);

    Bytes tooLong(65, 0x5A);
    EXPECT_TRUE(OursPublicEncrypt(&k->publicKey, tooLong, RSA_ZERO_PADDING).empty());
}

TEST_F(Rsa, BlocksNotBelowTheModulusFailEveryWay) {
    auto k = RsaOpenSslKey(512);
    ASSERT_TRUE(k);
    // The modulus itself is the smallest value that must be refused, and 64 bytes of FF cover the
    // other end of the range.
    Bytes n(64);
    BigNumToBin(&k->numbers.n, n.data());
    Bytes ff(64, 0xFF);
    for (const Bytes& block : {n, ff}) {
        EXPECT_TRUE(OursPublicEncrypt(&k->publicKey, block, RSA_NO_PADDING).empty());
        EXPECT_TRUE(Ours(RsaPrivateEncrypt, &k->key, block, RSA_NO_PADDING).empty());
        EXPECT_TRUE(Ours(RsaPrivateDecrypt, &k->key, block, RSA_NO_PADDING).empty());
        EXPECT_TRUE(Ours(RsaPublicDecrypt, &k->publicKey, block, RSA_NO_PADDING).empty());
        EXPECT_TRUE(OursPublicEncrypt(&k->publicKey, block, RSA_ZERO_PADDING).empty());
    }
    // Its value is 0, below any modulus, so it is the length of 65 bytes that gets it refused.
    Bytes longer(65, 0);
    EXPECT_TRUE(Ours(RsaPrivateDecrypt, &k->key, longer, RSA_NO_PADDING).empty());
}

TEST_F(Rsa, PaddingChecksAndUnknownModes) {
    auto k = RsaOpenSslKey(512);
    ASSERT_TRUE(k);
    // 00 02, seven non-zero bytes, 00, data: one byte of padding too few.
    Bytes block(64, 0x33);
    block[0] = 0;
    block[1] = 2;
    block[9] = 0;
    // Unpadded encryption by OpenSSL lets the test choose the exact block that our decryption will
    // see.
    Bytes c = OpenSsl(k->pkey.get(), Op::Encrypt, RSA_NO_PADDING, block);
    ASSERT_EQ(c.size(), 64u);
    Bytes out(64, 0xAA);
    EXPECT_EQ(RsaPrivateDecrypt(64, c.data(), out.data(), &k->key, RSA_PKCS1_PADDING), -1);
    EXPECT_EQ(out, Bytes(64, 0xAA)) << "a failed decryption writes nothing";
    // Moving the closing zero from index 9 to 10 gives eight padding bytes, the minimum. The data
    // then runs from index 11 to 63, which is 53 bytes.
    block[9] = 0x33;
    block[10] = 0;
    c = OpenSsl(k->pkey.get(), Op::Encrypt, RSA_NO_PADDING, block);
    EXPECT_EQ(Ours(RsaPrivateDecrypt, &k->key, c, RSA_PKCS1_PADDING), Bytes(53, 0x33));
    // Block type 1 read with a non-FF padding byte fails.
    block[1] = 1;
    std::fill(block.begin() + 2, block.begin() + 10, 0xFF);
    // Index 5 lies inside the FF run of indexes 2 to 9, and the zero at index 10 is still in
    // place, so this byte is the one defect.
    block[5] = 0xFE;
    c = OpenSsl(k->pkey.get(), Op::Sign, RSA_NO_PADDING, block);
    EXPECT_TRUE(Ours(RsaPublicDecrypt, &k->publicKey, c, RSA_PKCS1_PADDING).empty());

    Bytes m(20, 0x41);
    for (int mode : {0, 2, 4, 5, 25905}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(OursPublicEncrypt(&k->publicKey, m, mode).empty());
        EXPECT_TRUE(Ours(RsaPrivateEncrypt, &k->key, m, mode).empty());
        // Made with a known mode, so decryption gets a proper block and the mode is what it has to
        // refuse.
        Bytes c2 = OursPublicEncrypt(&k->publicKey, m, RSA_ZERO_PADDING);
        EXPECT_TRUE(Ours(RsaPrivateDecrypt, &k->key, c2, mode).empty());
    }
}

TEST_F(Rsa, KeysTheOperationsRefuse) {
    auto k = RsaOpenSslKey(512);
    ASSERT_TRUE(k);
    Bytes m(20, 0x41);
    // A copy of the record, so setting flags here leaves k->key as it was.
    RsaKey cached = k->key;
    cached.flags = RSA_FLAG_CACHE_PUBLIC;
    EXPECT_TRUE(Ours(RsaPrivateEncrypt, &cached, m, RSA_ZERO_PADDING).empty());
    cached.flags = RSA_FLAG_CACHE_PRIVATE;
    EXPECT_TRUE(OursPublicEncrypt(&cached, m, RSA_ZERO_PADDING).empty());
    // A modulus not above e.
    RsaKeyNumbers numbers;
    RsaKey small;
    RsaKeyAttach(&small, &numbers, true);
    BigNumSetWord(&numbers.n, 65537);
    BigNumSetWord(&numbers.e, 65537);
    EXPECT_TRUE(OursPublicEncrypt(&small, Bytes(3, 1), RSA_NO_PADDING).empty());
    // Above 3,072 bits the public exponent may not pass 64 bits. The public
    // operation needs no real key: an odd 4,096-bit modulus serves.
    Bytes modulus = sectest::RandomBytes(rng_, 512);
    // The top bit gives the modulus its full 4,096 bits and the low bit makes it odd. The block of
    // 0x11 bytes stays below it.
    modulus[0] |= 0x80;
    modulus[511] |= 1;
    BigNumFromBin(modulus.data(), 512, &numbers.n);
    BigNumSetWord(&numbers.e, 65537);
    Bytes block(512, 0x11);
    EXPECT_EQ(OursPublicEncrypt(&small, block, RSA_NO_PADDING).size(), 512u);
    // Setting bit 64 makes the exponent 65 bits long, one more than allowed. The key refers to
    // these numbers, so it needs no new attachment after a change.
    BigNumSetBit(&numbers.e, 64);
    EXPECT_TRUE(OursPublicEncrypt(&small, block, RSA_NO_PADDING).empty());
    BigNumSetWord(&numbers.e, 3);
    EXPECT_EQ(OursPublicEncrypt(&small, block, RSA_NO_PADDING).size(), 512u);
}

// The Chinese-remainder form works out the result modulo p and q separately and joins the halves.
// When the key has e, the result is checked with it, and a wrong one is computed again with d, so
// the caller still gets the right signature.
TEST_F(Rsa, CrtFaultFallsBackToTheExponent) {
    auto k = RsaOpenSslKey(1024);
    ASSERT_TRUE(k);
    Bytes m = sectest::RandomBytes(rng_, 128);
    m[0] = 0x12;
    Bytes good = OpenSsl(k->pkey.get(), Op::Sign, RSA_NO_PADDING, m);
    // The half modulo p is now off by a factor of m squared, which a random message will
    // practically never hide.
    BigNumAddWord(&k->numbers.dmp1, 2);
    EXPECT_EQ(Ours(RsaPrivateEncrypt, &k->key, m, RSA_NO_PADDING), good);
    // Without e to check against, a faulty form is not noticed.
    RsaKey unchecked = k->key;
    // The copy shares the damaged exponent but has no e, and RsaModExpCrt then reports success for
    // a wrong value.
    unchecked.e = nullptr;
    TBigNum in, out;
    BigNumInit(&in);
    BigNumInit(&out);
    BigNumFromBin(m.data(), 128, &in);
    ASSERT_EQ(RsaModExpCrt(&out, &in, &unchecked), 1);
    Bytes raw(128);
    // BigNumToBin writes no leading zeros, so the number is placed at the right end of the zeroed
    // buffer: 1,015 bits take 127 bytes and start at offset 1.
    BigNumToBin(&out, raw.data() + (128 - (BigNumNumBits(&out) + 7) / 8));
    EXPECT_NE(raw, good);
}

TEST_F(Rsa, GeneratedKeysHaveOrderedHalvesAndCheck) {
    for (int bits : {512, 1024}) {
        SCOPED_TRACE(bits);
        RsaKeyNumbers numbers;
        RsaKey key;
        RsaKeyAttach(&key, &numbers, false);
        ASSERT_EQ(RsaGenerateKey(&key, bits, &pool_), 1);
        EXPECT_EQ(BigNumNumBits(&numbers.n), bits);
        EXPECT_EQ(BigNumNumBits(&numbers.p), bits / 2);
        EXPECT_EQ(BigNumNumBits(&numbers.q), bits / 2);
        // The larger prime must come first as p.
        EXPECT_GT(BigNumCmp(&numbers.p, &numbers.q), 0);
        EXPECT_EQ(bntest::Hex(numbers.e), "010001");
        EXPECT_EQ(RsaCheckKey(&key), 1);
        // The key works with OpenSSL's primitives.
        bntest::BnCtx ctx(BN_CTX_new());
        auto pq = bntest::NewBn();
        // The temporary numbers live until the end of the full statement, so their raw pointers
        // stay valid during the call.
        BN_mul(pq.get(), bntest::ToBn(numbers.p).get(), bntest::ToBn(numbers.q).get(), ctx.get());
        EXPECT_TRUE(bntest::Same(numbers.n, pq.get()));
        EXPECT_EQ(BN_check_prime(bntest::ToBn(numbers.p).get(), ctx.get(), nullptr), 1);
        Bytes m(bits / 8, 0x42);
        Bytes c = Ours(RsaPrivateEncrypt, &key, m, RSA_NO_PADDING);
        EXPECT_EQ(Ours(RsaPublicDecrypt, &key, c, RSA_NO_PADDING), m);

        // Each change must make the check fail by itself, so it is undone before the next one;
        // otherwise the earlier damage would explain the later failure. The change to p comes last
        // and needs no undoing, as the next pass builds new records.
        BigNumAddWord(&numbers.d, 2);
        EXPECT_EQ(RsaCheckKey(&key), 0);
        BigNumSubWord(&numbers.d, 2);
        BigNumAddWord(&numbers.iqmp, 1);
        EXPECT_EQ(RsaCheckKey(&key), 0);
        BigNumSubWord(&numbers.iqmp, 1);
        BigNumAddWord(&numbers.p, 2);
        EXPECT_EQ(RsaCheckKey(&key), 0);
    }
    RsaKeyNumbers numbers;
    RsaKey key;
    RsaKeyAttach(&key, &numbers, false);
    // Prime generation draws from the pool, so a missing one makes the call fail with 0.
    EXPECT_EQ(RsaGenerateKey(&key, 512, nullptr), 0);
}

}  // namespace

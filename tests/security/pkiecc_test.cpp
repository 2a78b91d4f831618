// ECC1/ECC2 envelopes and the ECDSA block primitives, cross-checked with
// OpenSSL's ECDSA.
#include "security/pkiecc.h"

#include "bignum_reference.h"
#include "ec_reference.h"
#include "security/bignum_arith.h"
#include "security/pkiblob.h"
#include "testutil.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using sectest::Bytes;

// Both members are empty when key generation failed, so tests check pub before using the pair.
struct Pair {
    Bytes pub, priv;
};

Pair PkieccGenerate(int bits) {
    // Sizes come back private first, but the generating call below takes the public buffer first.
    int privSize = 0, pubSize = 0;
    PkiEccKeySizes(bits, &privSize, &pubSize);
    Pair p{Bytes(static_cast<size_t>(pubSize)), Bytes(static_cast<size_t>(privSize))};
    if (PkiEccGenerateKeyPair(bits, p.pub.data(), p.priv.data()) != 0) return {};
    return p;
}

using EnvelopeOp = int (*)(unsigned char*, int*, const unsigned char*, int, const unsigned char*);

// Runs an envelope operation with exactly the capacity the size rule gives
// (or `capacity` when given); the output, or nothing on failure.
bool Apply(EnvelopeOp op, const Bytes& in, const Bytes& blob, Bytes* out, int capacity = -1) {
    // A negative capacity asks PkiEccCipherSize for the size, which depends on the blob's first
    // byte and the input length. Decryption and verification callers pass a capacity of their own,
    // usually the exact text length.
    int size = capacity;
    if (size < 0 && PkiEccCipherSize(blob.data(), &size, static_cast<int>(in.size())) != 0) {
        return false;
    }
    // One byte more than the stated capacity is allocated as a guard. It must still be 0xEE
    // afterwards, which shows that the operation kept within its limit.
    out->assign(static_cast<size_t>(size) + 1, 0xEE);
    int length = size;
    if (op(out->data(), &length, in.data(), static_cast<int>(in.size()), blob.data()) != 0) {
        return false;
    }
    // EXPECT is needed here because the ASSERT macros return without a value and can't be used in
    // a function returning bool.
    EXPECT_LE(length, size);
    EXPECT_EQ((*out)[static_cast<size_t>(size)], 0xEE) << "wrote past the capacity";
    // The size rule is an upper bound, so the buffer is cut to what was actually written.
    out->resize(static_cast<size_t>(length));
    return true;
}

// Gives bytes from 0x20 to 0x7E. With the high bit clear, a full half of a block on the 224-bit
// curve stays below the prime, which encryption requires.
Bytes Printable(std::mt19937& rng, size_t n) {
    Bytes b(n);
    for (auto& c : b) c = static_cast<unsigned char>(' ' + rng() % 95);
    return b;
}

TEST(PkiEcc, SizesOfA224BitKey) {
    int priv = 0, pub = 0;
    PkiEccKeySizes(224, &priv, &pub);
    EXPECT_EQ(pub, 91);
    EXPECT_EQ(priv, 31);
    // Only the first byte of a blob is needed for the size: the index, and the high bit that
    // chooses between the encryption and the signing rule.
    const unsigned char pubBlob[] = {0x81}, privBlob[] = {0x01};
    int size = 0;
    ASSERT_EQ(PkiEccCipherSize(pubBlob, &size, 54), 0);
    // A block carries 54 bytes and becomes six numbers of at most 30 bytes, so 180. With 55 bytes
    // a second block starts, and 128 bytes need three, or 540.
    EXPECT_EQ(size, 180);
    ASSERT_EQ(PkiEccCipherSize(pubBlob, &size, 55), 0);
    EXPECT_EQ(size, 360);
    ASSERT_EQ(PkiEccCipherSize(pubBlob, &size, 128), 0);
    EXPECT_EQ(size, 540);
    ASSERT_EQ(PkiEccCipherSize(privBlob, &size, 128), 0);
    // With a private blob the size is that of a signed envelope: 4 bytes of length, 128 of data,
    // and five signatures of two 30-byte numbers, 4 + 128 + 300 = 432.
    EXPECT_EQ(size, 432);
    const unsigned char bad[] = {0x85};
    EXPECT_EQ(PkiEccCipherSize(bad, &size, 10), 1);
    EXPECT_EQ(PkiEccCipherSize(nullptr, &size, 10), 1);
}

TEST(PkiEcc, EncryptionRoundTripsOnEveryCurve) {
    std::mt19937 rng(123);
    for (int bits : {192, 224, 256, 384, 521}) {
        SCOPED_TRACE(bits);
        Pair pair = PkieccGenerate(bits);
        ASSERT_FALSE(pair.pub.empty());
        // Zero covers the empty text, 54 fills exactly one block of the 224-bit curve, and 200
        // needs four blocks there.
        for (size_t n : {size_t{0}, size_t{1}, size_t{54}, size_t{200}}) {
            SCOPED_TRACE(n);
            Bytes text = Printable(rng, n), c, back;
            ASSERT_TRUE(Apply(PkiEccEncrypt, text, pair.pub, &c));
            // The capacity is exactly the text length, so decryption may not ask for spare room.
            ASSERT_TRUE(Apply(PkiEccDecrypt, c, pair.priv, &back, static_cast<int>(n)));
            EXPECT_EQ(back, text);
        }
    }
}

TEST(PkiEcc, OneByteTakesOneBlockWithAnEmptySecondHalf) {
    Pair pair = PkieccGenerate(224);
    ASSERT_FALSE(pair.pub.empty());
    Bytes c, back;
    ASSERT_TRUE(Apply(PkiEccEncrypt, Bytes{0x5A}, pair.pub, &c));
    // Six numbers: C1 and C2, each coordinate at most 2 + 28 bytes.
    int used = 0, count = 0;
    TBigNum n;
    BigNumInit(&n);
    // Numbers shrink when their top words are zero, so they are walked by the length each one
    // reports instead of by fixed offsets. Stray bytes at the end would make a read fail.
    while (used < static_cast<int>(c.size())) {
        int length = 0;
        ASSERT_EQ(
            PkiReadBlobNumber(&n, &length, c.data() + used, static_cast<int>(c.size()) - used), 0);
        used += length;
        ++count;
    }
    EXPECT_EQ(count, 6);
    ASSERT_TRUE(Apply(PkiEccDecrypt, c, pair.priv, &back, 1));
    EXPECT_EQ(back, Bytes{0x5A});
}

TEST(PkiEcc, EveryBlockTakesItsOwnRandomScalar) {
    Pair pair = PkieccGenerate(224);
    ASSERT_FALSE(pair.pub.empty());
    Bytes text(108, 'A');  // two blocks of 54 identical bytes
    Bytes c;
    ASSERT_TRUE(Apply(PkiEccEncrypt, text, pair.pub, &c));
    // The first number of each block is C1.X.
    TBigNum first, second, skip;
    BigNumInit(&first);
    BigNumInit(&second);
    BigNumInit(&skip);
    int used = 0, length = 0;
    const int total = static_cast<int>(c.size());
    ASSERT_EQ(PkiReadBlobNumber(&first, &length, c.data(), total), 0);
    used += length;
    // Five more numbers finish the first block, which leaves the next read at C1.X of the second.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(PkiReadBlobNumber(&skip, &length, c.data() + used, total - used), 0);
        used += length;
    }
    ASSERT_EQ(PkiReadBlobNumber(&second, &length, c.data() + used, total - used), 0);
    // The blocks carry the same text, so a reused scalar would give the same C1.X twice.
    EXPECT_NE(BigNumCmp(&first, &second), 0);
}

TEST(PkiEcc, HalvesAboveThePrimeAreRefused) {
    Pair pair = PkieccGenerate(224);
    ASSERT_FALSE(pair.pub.empty());
    // 27 bytes FF make a half of FF..FF1B, above p = 2^224 - 2^96 + 1.
    Bytes text(27, 0xFF), c;
    EXPECT_FALSE(Apply(PkiEccEncrypt, text, pair.pub, &c));
    // The last text byte is the top byte of the half. With 0x7F there the value starts 7FFF and
    // falls below the prime, although the other 26 bytes are still FF.
    text[26] = 0x7F;
    Bytes back;
    ASSERT_TRUE(Apply(PkiEccEncrypt, text, pair.pub, &c));
    ASSERT_TRUE(Apply(PkiEccDecrypt, c, pair.priv, &back, 27));
    EXPECT_EQ(back, text);
}

TEST(PkiEcc, DecryptionRefusesDamagedInputAndKeepsNothing) {
    Pair pair = PkieccGenerate(256);
    ASSERT_FALSE(pair.pub.empty());
    Bytes text(150, 'z'), c, back;
    ASSERT_TRUE(Apply(PkiEccEncrypt, text, pair.pub, &c));
    // Damage C1.X of the third block: the first two blocks decrypt, then
    // the check of the received point fails and the output is wiped.
    Bytes bad = c;
    // A block holds 62 bytes on this curve, so 150 bytes take three. Six full numbers of 34 bytes
    // make 204 bytes a block, a third of the whole.
    const size_t blockBytes = c.size() / 3;
    // Offset 3 passes the count and sign bytes, so the number still parses and only its value is
    // wrong.
    bad[2 * blockBytes + 3] ^= 0x10;
    Bytes out(200, 0xEE);
    int length = 200;
    EXPECT_EQ(PkiEccDecrypt(out.data(), &length, bad.data(), static_cast<int>(bad.size()),
                            pair.priv.data()),
              1);
    // Two blocks of 62 bytes had been decrypted, so 124 bytes must read as zero and no longer as
    // text or as the 0xEE fill.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 124), Bytes(124, 0));
    // Cut input, a public blob as key, too small an output.
    EXPECT_FALSE(Apply(PkiEccDecrypt, Bytes(c.begin(), c.end() - 1), pair.priv, &back, 200));
    EXPECT_FALSE(Apply(PkiEccDecrypt, c, pair.pub, &back, 200));
    // The text has 150 bytes, so this capacity is one short.
    EXPECT_FALSE(Apply(PkiEccDecrypt, c, pair.priv, &back, 149));
}

TEST(PkiEcc, SignedEnvelopes) {
    Pair pair = PkieccGenerate(224);
    ASSERT_FALSE(pair.pub.empty());
    Bytes text(128, 'q'), env, back;
    ASSERT_TRUE(Apply(PkiEccSignEnvelope, text, pair.priv, &env));
    EXPECT_LE(env.size(), 432u);
    // The envelope opens with the data length in four bytes, low byte first: 128 is 80 00 00 00.
    // The data follows unencrypted.
    EXPECT_EQ(sectest::ToHex(env.data(), 4), "80000000");
    EXPECT_EQ(Bytes(env.begin() + 4, env.begin() + 132), text);
    ASSERT_TRUE(Apply(PkiEccVerifyEnvelope, env, pair.pub, &back, 128));
    EXPECT_EQ(back, text);
    // Five signatures follow the data.
    int used = 132, count = 0;
    TBigNum n;
    BigNumInit(&n);
    while (used < static_cast<int>(env.size())) {
        int length = 0;
        ASSERT_EQ(
            PkiReadBlobNumber(&n, &length, env.data() + used, static_cast<int>(env.size()) - used),
            0);
        used += length;
        ++count;
    }
    // Each signature is two numbers. The 128 bytes are signed in pieces of 28, four full ones and
    // a last one of 16, which makes five signatures.
    EXPECT_EQ(count, 10);

    // Offset 4 is the first data byte, 60 the first byte of the third piece (4 + 2 * 28), and 131
    // the last data byte, so damage is tried in different pieces.
    for (size_t i : {size_t{4}, size_t{60}, size_t{131}}) {
        SCOPED_TRACE(i);
        Bytes bad = env;
        bad[i] ^= 1;
        EXPECT_FALSE(Apply(PkiEccVerifyEnvelope, bad, pair.pub, &back, 128));
    }
    Bytes longer = env;
    longer[0] = 0x81;  // length field beyond the data and signatures
    EXPECT_FALSE(Apply(PkiEccVerifyEnvelope, longer, pair.pub, &back, 200));
    // The length field now reads 0x7F0000FF, close to the largest int. Adding the header or
    // signature sizes to such a value could overflow, so it must be refused before it is used that
    // way.
    longer[0] = 0xFF;
    longer[3] = 0x7F;
    EXPECT_FALSE(Apply(PkiEccVerifyEnvelope, longer, pair.pub, &back, 200));
    EXPECT_FALSE(
        Apply(PkiEccVerifyEnvelope, Bytes(env.begin(), env.end() - 1), pair.pub, &back, 128));
    // Another key's signatures do not pass.
    Pair other = PkieccGenerate(224);
    EXPECT_FALSE(Apply(PkiEccVerifyEnvelope, env, other.pub, &back, 128));

    // An envelope for no data is the zero length alone, with no signature. It verifies under this
    // key and gives an empty output, so success with length zero says nothing about who made it.
    Bytes empty{0, 0, 0, 0};
    ASSERT_TRUE(Apply(PkiEccVerifyEnvelope, empty, pair.pub, &back, 0));
    EXPECT_TRUE(back.empty());
    ASSERT_TRUE(Apply(PkiEccSignEnvelope, Bytes(), pair.priv, &env));
    EXPECT_EQ(env, empty);
}

// OpenSSL's key of a named curve from our blobs.
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Builds an OpenSSL key pair from a public and a private key loaded from our blobs. The point is
// converted to a reference point and written as uncompressed octets, then passed with the group
// name and the private number as parameters. The result is null if OpenSSL refuses them, so
// callers must check it.
Pkey OpenSslKey(int curveId, const PkiCurveKey& pub, const PkiCurveKey& priv) {
    auto ref = ectest::ReferenceGroup(curveId);
    ectest::SslPoint point = ectest::ToSsl(&pub.group, &pub.pub, ref.get());
    unsigned char octets[200];
    const size_t n = EC_POINT_point2oct(ref.get(), point.get(), POINT_CONVERSION_UNCOMPRESSED,
                                        octets, sizeof(octets), nullptr);
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    // The builder keeps a reference to a pushed BIGNUM until OSSL_PARAM_BLD_to_param runs, so d
    // must be a named variable that lives that long.
    bntest::Bn d = bntest::ToBn(priv.priv);
    OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, OBJ_nid2sn(curveId), 0);
    OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, octets, n);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_PRIV_KEY, d.get());
    OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    if (EVP_PKEY_fromdata_init(ctx) != 1 ||
        EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_KEYPAIR, params) != 1) {
        key = nullptr;
    }
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    return Pkey(key);
}

Bytes DerSignature(const TBigNum& r, const TBigNum& s) {
    ECDSA_SIG* sig = ECDSA_SIG_new();
    // ECDSA_SIG_set0 takes ownership of both numbers, hence release(). They are freed together
    // with sig.
    ECDSA_SIG_set0(sig, bntest::ToBn(r).release(), bntest::ToBn(s).release());
    unsigned char* der = nullptr;
    // Given a null pointer, i2d_ECDSA_SIG allocates the buffer itself, which is why it is freed
    // with OPENSSL_free after the copy.
    const int n = i2d_ECDSA_SIG(sig, &der);
    Bytes out(der, der + n);
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    return out;
}

TEST(PkiEcdsa, SignaturesCrossVerifyWithOpenSsl) {
    sectest::LoadProviders();
    std::mt19937 rng(62);
    for (int index = 0; index < 5; ++index) {
        // The two tables run in parallel: the same index gives the key size and its curve.
        const int bits = PKI_ECC_SIZES[index], id = PKI_ECC_CURVES[index];
        SCOPED_TRACE(bits);
        Pair pair = PkieccGenerate(bits);
        ASSERT_FALSE(pair.pub.empty());
        auto pub = std::make_unique<PkiCurveKey>(), priv = std::make_unique<PkiCurveKey>();
        ASSERT_EQ(PkiCurveKeyLoad(pub.get(), id, pair.pub.data(), true), 0);
        ASSERT_EQ(PkiCurveKeyLoad(priv.get(), id, pair.priv.data(), false), 0);
        Pkey key = OpenSslKey(id, *pub, *priv);
        ASSERT_TRUE(key);
        // For 224 bits the lengths are 28, 10 and 36: a full block, a short one, and one longer
        // than the order. In the last case both libraries must cut the block down in the same way.
        for (int length : {4 * (bits / 32), 10, 4 * (bits / 32) + 8}) {
            SCOPED_TRACE(length);
            Bytes block = sectest::RandomBytes(rng, static_cast<size_t>(length));
            TBigNum r, s;
            BigNumInit(&r);
            BigNumInit(&s);
            // Signing takes s before r, while verification takes r before s.
            ASSERT_EQ(PkiEcdsaSignBlock(block.data(), length, &s, &r, &priv->key), 1);
            Bytes der = DerSignature(r, s);
            EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr);
            ASSERT_EQ(EVP_PKEY_verify_init(ctx), 1);
            // The block is passed as a ready digest; no hash is applied on either side.
            EXPECT_EQ(EVP_PKEY_verify(ctx, der.data(), der.size(), block.data(), block.size()), 1);
            EVP_PKEY_CTX_free(ctx);
            EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), length, &r, &s, &pub->key), 1);

            // OpenSSL's signature checks with ours.
            ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr);
            ASSERT_EQ(EVP_PKEY_sign_init(ctx), 1);
            unsigned char theirs[200];
            // Holds the buffer size going in and the signature length coming out.
            size_t theirLength = sizeof(theirs);
            ASSERT_EQ(EVP_PKEY_sign(ctx, theirs, &theirLength, block.data(), block.size()), 1);
            EVP_PKEY_CTX_free(ctx);
            const unsigned char* p = theirs;
            ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(theirLength));
            ASSERT_TRUE(sig);
            TBigNum tr, ts;
            // The get0 calls lend pointers that sig still owns, so the values are copied before
            // sig is freed.
            bntest::FromBn(&tr, ECDSA_SIG_get0_r(sig));
            bntest::FromBn(&ts, ECDSA_SIG_get0_s(sig));
            ECDSA_SIG_free(sig);
            EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), length, &tr, &ts, &pub->key), 1);
            // The top bit of the first byte counts even when a long block is cut, so this change
            // must always break the signature.
            block[0] ^= 0x80;
            EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), length, &tr, &ts, &pub->key), 0);
        }
    }
}

TEST(PkiEcdsa, OutOfRangeValuesAreInvalid) {
    Pair pair = PkieccGenerate(256);
    auto pub = std::make_unique<PkiCurveKey>(), priv = std::make_unique<PkiCurveKey>();
    ASSERT_EQ(PkiCurveKeyLoad(pub.get(), 415, pair.pub.data(), true), 0);
    ASSERT_EQ(PkiCurveKeyLoad(priv.get(), 415, pair.priv.data(), false), 0);
    Bytes block(32, 0x31);
    TBigNum r, s, t;
    BigNumInit(&r);
    BigNumInit(&s);
    BigNumInit(&t);
    ASSERT_EQ(PkiEcdsaSignBlock(block.data(), 32, &s, &r, &priv->key), 1);
    ASSERT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &r, &s, &pub->key), 1);
    // r + n and s + n name the same residues and are still refused.
    BigNumAdd(&t, &r, &pub->group.order);
    EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &t, &s, &pub->key), 0);
    BigNumAdd(&t, &s, &pub->group.order);
    EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &r, &t, &pub->key), 0);
    // Zero is outside the valid range of 1 to n - 1.
    BigNumSetWord(&t, 0);
    EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &t, &s, &pub->key), 0);
    BigNumCopy(&t, &s);
    // -s equals n - s modulo n, and a signature with n - s also satisfies the ECDSA equation, so
    // the sign itself has to be checked.
    BigNumSetNegative(&t, 1);
    EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &r, &t, &pub->key), 0);
    // A missing key is an error, -1, distinct from 0 for an invalid signature. Callers must
    // compare with 1, since -1 also counts as true.
    EXPECT_EQ(PkiEcdsaVerifyBlock(block.data(), 32, &r, &s, nullptr), -1);
}

}  // namespace

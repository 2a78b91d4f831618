// The public-key operations a login waits for, beside OpenSSL in the same
// run: SM2 and ECDSA P-256 signing and verification, and the RSA-2048
// private (signing) and public (verifying) operations. The ratio of the two
// times is what to watch; run pinned to one processor with repetitions
// (--benchmark_repetitions) and compare medians.
#include "security/ec_group.h"
#include "security/pkiecc.h"
#include "security/rsa.h"
#include "security/smx/sm2/sm2.h"

#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Times signing and verifying with our code and with OpenSSL on identical keys. OpenSSL generates
// each key, and this function carries its numbers over into our records as big-endian bytes.
// CurveKey and RsaKeys hold both forms, and the accessor functions build each key once, on first
// use, so that the benchmarks of a pair share it and key generation stays outside the timed loops.
// Verification benchmarks first make a signature, then check that same one in every iteration. A
// failed operation marks the run as an error instead of leaving a misleading time.
void FromBn(TBigNum* r, const BIGNUM* b) {
    unsigned char bytes[4 * BIGNUM_WORDS];
    // BN_bn2bin writes without a bound, so the number must fit the buffer. It drops leading zero
    // bytes, which is why the returned length is passed on and not the buffer size.
    const int n = BN_bn2bin(b, bytes);
    BigNumInit(r);
    BigNumFromBin(bytes, static_cast<unsigned>(n), r);
}

// An OpenSSL key of the curve and the same key in our records.
struct CurveKey {
    // The key record points at members of this same object, and pkey is freed in the destructor,
    // so a CurveKey must not be copied or moved.
    EVP_PKEY* pkey = nullptr;
    EcGroup group;
    EcPoint generator, pub;
    TBigNum priv;
    EcKey key;
    Sm2KeyRecord record;

    CurveKey(const char* algorithm, const char* curve, int id) {
        // The extra arguments of this variadic call depend on the algorithm: EC takes a curve
        // name, SM2 takes none.
        pkey = curve ? EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm, curve)
                     : EVP_PKEY_Q_keygen(nullptr, nullptr, algorithm);
        // With a null pointer here OpenSSL allocates the number itself, and the caller has to free
        // it.
        BIGNUM* d = nullptr;
        EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_PRIV_KEY, &d);
        FromBn(&priv, d);
        BN_free(d);
        EcKeyInit(&key, &group);
        // The curve has to be set before the multiplication below, which works on this group.
        EcKeySetCurve(&key, id, &generator);
        EcPointInit(&group, &pub);
        // The public point is worked out again as the private number times the generator, not
        // copied from OpenSSL. It matches OpenSSL's key only if the id and the OpenSSL name mean
        // the same curve.
        EcPointMul(&group, &pub, &priv, nullptr, nullptr);
        key.pub_key = &pub;
        key.priv_key = &priv;
        BigNumInit(&record.x);
        BigNumInit(&record.y);
        EcPointInit(&group, &record.point);
        EcPointCopy(&record.point, &pub);
        // Our SM2 verification takes this record, with the affine coordinates beside the point,
        // whereas signing takes just the private number.
        EcPointGetAffine(&group, &pub, &record.x, &record.y);
    }
    ~CurveKey() { EVP_PKEY_free(pkey); }
};

CurveKey& Sm2Key() {
    static CurveKey key("SM2", nullptr, EC_CURVE_SM2P256V1);
    return key;
}

CurveKey& P256Key() {
    static CurveKey key("EC", "P-256", 415);
    return key;
}

// Passed to every elliptic-curve operation as a finished digest, so no hashing is timed. Its 256
// bits match the size of both curves.
const unsigned char kDigest[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                   17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// OpenSSL signing or verification of the 32-byte value as the digest.
void OpenSslSign(benchmark::State& state, EVP_PKEY* pkey) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[128];
    for (auto _ : state) {
        // The length is the buffer size going in and the signature length coming out, so it is
        // reset each time. A DER signature takes at most 72 bytes here but is often shorter, and
        // passing that shorter length back in could make the next call refuse the buffer.
        size_t n = sizeof(sig);
        if (EVP_PKEY_sign(ctx, sig, &n, kDigest, sizeof(kDigest)) != 1) state.SkipWithError("sign");
        benchmark::DoNotOptimize(sig[0]);
    }
    EVP_PKEY_CTX_free(ctx);
}

void OpenSslVerify(benchmark::State& state, EVP_PKEY* pkey) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
    EVP_PKEY_sign_init(ctx);
    unsigned char sig[128];
    size_t n = sizeof(sig);
    // Afterwards n holds the real length of the signature, which verification needs instead of the
    // buffer size.
    EVP_PKEY_sign(ctx, sig, &n, kDigest, sizeof(kDigest));
    EVP_PKEY_CTX_free(ctx);
    ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr);
    EVP_PKEY_verify_init(ctx);
    for (auto _ : state) {
        // Zero means a wrong signature and a negative value another failure; comparing with 1
        // catches both.
        if (EVP_PKEY_verify(ctx, sig, n, kDigest, sizeof(kDigest)) != 1)
            state.SkipWithError("verify");
    }
    EVP_PKEY_CTX_free(ctx);
}

void BM_Sm2Sign_Ours(benchmark::State& state) {
    CurveKey& k = Sm2Key();
    Sm2Signature sig;
    for (auto _ : state) {
        if (!Sm2Sign(&k.group, &k.priv, kDigest, sizeof(kDigest), &sig))
            state.SkipWithError("sign");
        benchmark::DoNotOptimize(sig.r.words[0]);
    }
}
BENCHMARK(BM_Sm2Sign_Ours)->Unit(benchmark::kMicrosecond);

// OpenSSL also encodes the signature as DER inside the timed call, while ours leaves its result in
// an Sm2Signature.
void BM_Sm2Sign_OpenSSL(benchmark::State& state) { OpenSslSign(state, Sm2Key().pkey); }
BENCHMARK(BM_Sm2Sign_OpenSSL)->Unit(benchmark::kMicrosecond);

void BM_Sm2Verify_Ours(benchmark::State& state) {
    CurveKey& k = Sm2Key();
    Sm2Signature sig;
    Sm2Sign(&k.group, &k.priv, kDigest, sizeof(kDigest), &sig);
    for (auto _ : state) {
        if (Sm2Verify(&k.group, &k.record, kDigest, sizeof(kDigest), &sig) != 1) {
            state.SkipWithError("verify");
        }
    }
}
BENCHMARK(BM_Sm2Verify_Ours)->Unit(benchmark::kMicrosecond);

void BM_Sm2Verify_OpenSSL(benchmark::State& state) { OpenSslVerify(state, Sm2Key().pkey); }
BENCHMARK(BM_Sm2Verify_OpenSSL)->Unit(benchmark::kMicrosecond);

void BM_EcdsaP256Sign_Ours(benchmark::State& state) {
    CurveKey& k = P256Key();
    TBigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    for (auto _ : state) {
        // Signing takes s before r, but PkiEcdsaVerifyBlock takes r before s. Both have the same
        // type, so the compiler will not notice a swap.
        if (!PkiEcdsaSignBlock(kDigest, sizeof(kDigest), &s, &r, &k.key))
            state.SkipWithError("sign");
        benchmark::DoNotOptimize(s.words[0]);
    }
}
BENCHMARK(BM_EcdsaP256Sign_Ours)->Unit(benchmark::kMicrosecond);

void BM_EcdsaP256Sign_OpenSSL(benchmark::State& state) { OpenSslSign(state, P256Key().pkey); }
BENCHMARK(BM_EcdsaP256Sign_OpenSSL)->Unit(benchmark::kMicrosecond);

void BM_EcdsaP256Verify_Ours(benchmark::State& state) {
    CurveKey& k = P256Key();
    TBigNum r, s;
    BigNumInit(&r);
    BigNumInit(&s);
    PkiEcdsaSignBlock(kDigest, sizeof(kDigest), &s, &r, &k.key);
    for (auto _ : state) {
        if (PkiEcdsaVerifyBlock(kDigest, sizeof(kDigest), &r, &s, &k.key) != 1) {
            state.SkipWithError("verify");
        }
    }
}
BENCHMARK(BM_EcdsaP256Verify_Ours)->Unit(benchmark::kMicrosecond);

void BM_EcdsaP256Verify_OpenSSL(benchmark::State& state) { OpenSslVerify(state, P256Key().pkey); }
BENCHMARK(BM_EcdsaP256Verify_OpenSSL)->Unit(benchmark::kMicrosecond);

// A 2,048-bit key from OpenSSL, in both forms.
struct RsaKeys {
    EVP_PKEY* pkey = nullptr;
    RsaKeyNumbers numbers;
    RsaKey key;

    RsaKeys() {
        // The size is read from the variable arguments as a size_t, so a plain int literal would
        // have the wrong type.
        pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048});
        // Must come before the array below, which copies the pointers key.n to key.iqmp.
        RsaKeyAttach(&key, &numbers, false);
        const char* names[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                               OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                               OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                               OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
        // Index by index the counterpart of names. The order matters: dmp1 belongs to p, dmq1 to
        // q, and iqmp is the inverse of q modulo p.
        TBigNum* ours[] = {key.n, key.e, key.d, key.p, key.q, key.dmp1, key.dmq1, key.iqmp};
        for (int i = 0; i < 8; ++i) {
            BIGNUM* b = nullptr;
            EVP_PKEY_get_bn_param(pkey, names[i], &b);
            FromBn(ours[i], b);
            BN_free(b);
        }
    }
    ~RsaKeys() { EVP_PKEY_free(pkey); }
};

RsaKeys& Rsa2048() {
    static RsaKeys keys;
    return keys;
}

void BM_Rsa2048Private_Ours(benchmark::State& state) {
    RsaKeys& k = Rsa2048();
    // Without padding the input must be as long as the modulus and smaller in value. A 2,048-bit
    // modulus has a first byte of at least 0x80, so a block starting with 0x42 is below it for any
    // generated key.
    std::vector<unsigned char> in(256, 0x42), out(256);
    for (auto _ : state) {
        if (RsaPrivateEncrypt(256, in.data(), out.data(), &k.key, RSA_NO_PADDING) != 256) {
            state.SkipWithError("private");
        }
        benchmark::DoNotOptimize(out[0]);
    }
}
BENCHMARK(BM_Rsa2048Private_Ours)->Unit(benchmark::kMillisecond);

void BM_Rsa2048Private_OpenSSL(benchmark::State& state) {
    RsaKeys& k = Rsa2048();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, k.pkey, nullptr);
    EVP_PKEY_sign_init(ctx);
    // The padding can be set only after the init call has chosen the operation. No padding makes
    // this the bare private operation, as on our side.
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    std::vector<unsigned char> in(256, 0x42), out(256);
    for (auto _ : state) {
        size_t n = out.size();
        if (EVP_PKEY_sign(ctx, out.data(), &n, in.data(), in.size()) != 1) {
            state.SkipWithError("private");
        }
        benchmark::DoNotOptimize(out[0]);
    }
    EVP_PKEY_CTX_free(ctx);
}
BENCHMARK(BM_Rsa2048Private_OpenSSL)->Unit(benchmark::kMillisecond);

void BM_Rsa2048Public_Ours(benchmark::State& state) {
    RsaKeys& k = Rsa2048();
    std::vector<unsigned char> in(256, 0x42), signature(256), out(256);
    // Made once, before timing. The OpenSSL benchmark of the public operation gets its input from
    // this same function of ours, so both sides work on the same value.
    RsaPrivateEncrypt(256, in.data(), signature.data(), &k.key, RSA_NO_PADDING);
    for (auto _ : state) {
        if (RsaPublicDecrypt(256, signature.data(), out.data(), &k.key, RSA_NO_PADDING) != 256) {
            state.SkipWithError("public");
        }
        benchmark::DoNotOptimize(out[0]);
    }
}
BENCHMARK(BM_Rsa2048Public_Ours)->Unit(benchmark::kMicrosecond);

void BM_Rsa2048Public_OpenSSL(benchmark::State& state) {
    RsaKeys& k = Rsa2048();
    std::vector<unsigned char> in(256, 0x42), signature(256), out(256);
    RsaPrivateEncrypt(256, in.data(), signature.data(), &k.key, RSA_NO_PADDING);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, k.pkey, nullptr);
    EVP_PKEY_verify_recover_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    for (auto _ : state) {
        size_t n = out.size();
        // Verify-recover returns the block itself instead of a yes or no, which makes it the
        // counterpart of RsaPublicDecrypt.
        if (EVP_PKEY_verify_recover(ctx, out.data(), &n, signature.data(), signature.size()) != 1) {
            state.SkipWithError("public");
        }
        benchmark::DoNotOptimize(out[0]);
    }
    EVP_PKEY_CTX_free(ctx);
}
BENCHMARK(BM_Rsa2048Public_OpenSSL)->Unit(benchmark::kMicrosecond);

}  // namespace

// Modular exponentiation and prime generation against OpenSSL in the same
// run: the ratio of the two times is what to watch.
#include "security/bignum.h"
#include "security/bignum_mod.h"
#include "security/bignum_prime.h"
#include "security/randpool.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>

#include <cstring>
#include <random>

namespace {

// A fixed odd 2048-bit modulus, base and full-length exponent.
struct ExpOperands {
    // The same three numbers in both libraries' forms. The BIGNUMs are owned here and freed in the
    // destructor, so the struct must not be copied; Operands hands out one shared instance by
    // reference.
    TBigNum m, a, p;
    BIGNUM *bm, *ba, *bp;

    ExpOperands() {
        // The fixed seed gives the same operands in every run, so results from different runs can
        // be compared.
        std::mt19937_64 rng(2048);
        unsigned char bytes[256];
        TBigNum* numbers[] = {&m, &a, &p};
        BIGNUM** refs[] = {&bm, &ba, &bp};
        for (int i = 0; i < 3; ++i) {
            for (unsigned char& b : bytes) b = static_cast<unsigned char>(rng());
            // The bytes are big-endian, so this sets bit 2047 and makes the number a full 2,048
            // bits long.
            bytes[0] |= 0x80;
            // Montgomery reduction works only with an odd modulus.
            if (i == 0) bytes[255] |= 1;
            // Clears the bit set above for the base alone: it is then below 2^2047, while the
            // modulus is at least 2^2047.
            if (i == 1) bytes[0] &= 0x7F;  // below the modulus
            BigNumInit(numbers[i]);
            BigNumFromBin(bytes, sizeof(bytes), numbers[i]);
            *refs[i] = BN_bin2bn(bytes, sizeof(bytes), nullptr);
        }
    }
    ~ExpOperands() {
        BN_free(bm);
        BN_free(ba);
        BN_free(bp);
    }
};

// Built on the first call, which each benchmark makes before its loop, so the setup is never
// timed.
const ExpOperands& Operands() {
    static const ExpOperands operands;
    return operands;
}

void BM_ModExp2048_Ours(benchmark::State& state) {
    const ExpOperands& ops = Operands();
    TBigMontCtx ctx;
    BigMontInit(&ctx);
    // The context depends on the modulus alone, so it is prepared once and the loop times just the
    // exponentiation. The OpenSSL benchmarks do the same with BN_MONT_CTX_set.
    BigMontSet(&ctx, &ops.m);
    TBigNum r;
    BigNumInit(&r);
    for (auto _ : state) {
        BigNumModExpMont(&r, &ops.a, &ops.p, &ops.m, &ctx);
        benchmark::DoNotOptimize(r.words[0]);
    }
}
BENCHMARK(BM_ModExp2048_Ours)->Unit(benchmark::kMillisecond);

void BM_ModExp2048_OursConstTime(benchmark::State& state) {
    const ExpOperands& ops = Operands();
    TBigMontCtx ctx;
    BigMontInit(&ctx);
    BigMontSet(&ctx, &ops.m);
    TBigNum r;
    BigNumInit(&r);
    for (auto _ : state) {
        BigNumModExpMontCT(&r, &ops.a, &ops.p, &ops.m, &ctx);
        benchmark::DoNotOptimize(r.words[0]);
    }
}
BENCHMARK(BM_ModExp2048_OursConstTime)->Unit(benchmark::kMillisecond);

void BM_ModExp2048_OpenSSL(benchmark::State& state) {
    const ExpOperands& ops = Operands();
    BN_CTX* ctx = BN_CTX_new();
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    BN_MONT_CTX_set(mont, ops.bm, ctx);
    BIGNUM* r = BN_new();
    for (auto _ : state) {
        // An operand flagged BN_FLG_CONSTTIME would send this call to the constant-time routine;
        // BN_bin2bn sets no such flag, so the two OpenSSL timings stay distinct.
        BN_mod_exp_mont(r, ops.ba, ops.bp, ops.bm, ctx, mont);
        benchmark::DoNotOptimize(r);
    }
    BN_free(r);
    BN_MONT_CTX_free(mont);
    BN_CTX_free(ctx);
}
BENCHMARK(BM_ModExp2048_OpenSSL)->Unit(benchmark::kMillisecond);

void BM_ModExp2048_OpenSSLConstTime(benchmark::State& state) {
    const ExpOperands& ops = Operands();
    BN_CTX* ctx = BN_CTX_new();
    BN_MONT_CTX* mont = BN_MONT_CTX_new();
    BN_MONT_CTX_set(mont, ops.bm, ctx);
    BIGNUM* r = BN_new();
    for (auto _ : state) {
        BN_mod_exp_mont_consttime(r, ops.ba, ops.bp, ops.bm, ctx, mont);
        benchmark::DoNotOptimize(r);
    }
    BN_free(r);
    BN_MONT_CTX_free(mont);
    BN_CTX_free(ctx);
}
BENCHMARK(BM_ModExp2048_OpenSSLConstTime)->Unit(benchmark::kMillisecond);

// Prime generation times vary with the luck of the draws, so both sides
// run many iterations.
void BM_GenPrime1024_Ours(benchmark::State& state) {
    RandPool pool;
    // Clearing by memset is valid only while RandPool stays trivially copyable. It is done once,
    // so the iterations share one pool instead of each starting from the same state.
    std::memset(&pool, 0, sizeof(pool));
    TBigNum r;
    BigNumInit(&r);
    for (auto _ : state) {
        BigNumGenPrime(&r, 1024, &pool);
        benchmark::DoNotOptimize(r.words[0]);
    }
}
BENCHMARK(BM_GenPrime1024_Ours)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_GenPrime1024_OpenSSL(benchmark::State& state) {
    BIGNUM* r = BN_new();
    BN_CTX* ctx = BN_CTX_new();
    for (auto _ : state) {
        // The 0 asks for an ordinary prime; a safe prime, where (p - 1) / 2 is prime too, would
        // take far longer to find.
        BN_generate_prime_ex2(r, 1024, 0, nullptr, nullptr, nullptr, ctx);
        benchmark::DoNotOptimize(r);
    }
    BN_CTX_free(ctx);
    BN_free(r);
}
BENCHMARK(BM_GenPrime1024_OpenSSL)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

// Constant-time modular exponentiation. The powers of the base are stored
// scattered byte by byte (byte j of power i at j * 2^w + i), so fetching any
// power reads the same cache lines; the window loop has a fixed shape of w
// squarings and one multiplication per window whatever the exponent's bits.
#include "security/bignum_mod.h"

#include "security/bignum_arith.h"
#include "security/bignum_internal.h"

#include <cstring>

using namespace bignum_detail;

namespace {

constexpr int kTableBytes = 65536;

int FixedWindowBits(int bits) {
    if (bits > 937) return 6;
    if (bits > 306) return 5;
    if (bits > 89) return 4;
    if (bits > 22) return 3;
    return 1;
}

void Scatter(unsigned char* table, const TBigNum* power, int k, int index, int window) {
    int stride = 1 << window;
    for (int j = 0; j < 4 * k; ++j) {
        int word = j / 4;
        uint32_t w = word < power->used ? power->words[word] : 0;
        table[j * stride + index] = static_cast<unsigned char>(w >> (8 * (j % 4)));
    }
}

void Gather(TBigNum* power, const unsigned char* table, int k, int index, int window) {
    int stride = 1 << window;
    for (int word = 0; word < k; ++word) {
        uint32_t w = 0;
        for (int b = 0; b < 4; ++b) w |= uint32_t{table[(4 * word + b) * stride + index]} << (8 * b);
        power->words[word] = w;
    }
    power->used = k;
    power->negative = 0;
    Normalize(power);
}

// Clears the two working records on every way out.
struct Wipe {
    TBigNum* a;
    TBigNum* b;
    ~Wipe() {
        BigNumClear(a);
        BigNumClear(b);
    }
};

}  // namespace

int BigNumModExpMontCT(TBigNum* r, const TBigNum* a, const TBigNum* p, const TBigNum* m,
                       const TBigMontCtx* ctx) {
    if (!IsOdd(m)) return 0;
    int bits = BigNumNumBits(p);
    if (bits == 0) return BigNumSetWord(r, 1);
    TBigMontCtx local;
    if (!ctx) {
        BigMontInit(&local);
        if (!BigMontSet(&local, m)) return 0;
        ctx = &local;
    }
    const TBigNum* mod = &ctx->modulus;
    int k = mod->used;
    int window = FixedWindowBits(bits);
    int powers = 1 << window;
    if (4 * k * powers > kTableBytes) return 0;
    alignas(64) unsigned char table[kTableBytes];
    std::memset(table, 0, static_cast<size_t>(4 * k * powers));

    LocalNum base, gathered, result, previous;
    Wipe wipe{&base, &gathered};
    if (a->negative || BigNumUCmp(a, mod) >= 0) {
        if (!BigNumNNMod(&base, a, mod)) return 0;
    } else if (!BigNumCopy(&base, a)) {
        return 0;
    }
    if (!BigNumModMulMont(&base, &base, &ctx->r_squared, ctx)) return 0;
    if (!BigNumModMulMont(&previous, BigNumValueOne(), &ctx->r_squared, ctx)) return 0;
    Scatter(table, &previous, k, 0, window);
    Scatter(table, &base, k, 1, window);
    if (!BigNumCopy(&previous, &base)) return 0;
    for (int i = 2; i < powers; ++i) {
        if (!BigNumModMulMont(&previous, &previous, &base, ctx)) return 0;
        Scatter(table, &previous, k, i, window);
    }

    int top = (bits + window - 1) / window * window;
    Gather(&result, table, k, 0, window);
    for (int i = top - 1; i >= 0; i -= window) {
        int value = 0;
        for (int j = 0; j < window; ++j) {
            if (!BigNumModMulMont(&result, &result, &result, ctx)) return 0;
            value = (value << 1) | BigNumIsBitSet(p, i - j);
        }
        Gather(&gathered, table, k, value, window);
        if (!BigNumModMulMont(&result, &result, &gathered, ctx)) return 0;
    }
    return BigNumFromMont(r, &result, ctx);
}

/*
 * Hashes data in 64-byte blocks: SM3Update feeds them to SM3Compress, which mixes each with the
 * chaining value V, and Sm3Finish pads and compresses the rest. Each result lands in ctx->out and
 * must be copied back to V before the next block. Between updates ctx->buffered stays below 64,
 * which the padding relies on. SM3Init has to come first, and again after a final call, since
 * finishing leaves the digest in V and the padded block in place.
 */
#include "security/smx/sm3.h"

#include <cstring>

#include "security/byteorder.h"

namespace {

using security::Rotl32;

constexpr std::uint32_t kIV[8] = {0x7380166F, 0x4914B2B9, 0x172442D7, 0xDA8A0600,
                                  0xA96F30BC, 0x163138AA, 0xE38DEE4D, 0xB0FB0E4E};

inline std::uint32_t P0(std::uint32_t x) { return x ^ Rotl32(x, 9) ^ Rotl32(x, 17); }
inline std::uint32_t P1(std::uint32_t x) { return x ^ Rotl32(x, 15) ^ Rotl32(x, 23); }

void Sm3Finish(SM3Context* ctx) {
    // The cast keeps the low 32 bits of the bit length; 3 bytes give 24, and both length words
    // then hold 24.
    const std::uint32_t bits = static_cast<std::uint32_t>(ctx->total * 8);
    std::uint8_t* block = ctx->block;
    block[ctx->buffered] = 0x80;
    std::memset(block + ctx->buffered + 1, 0, 63 - ctx->buffered);
    // The 0x80 byte and 8 length bytes must still fit. With 55 bytes buffered they end exactly at
    // byte 64; with 56 the length moves to an extra zeroed block.
    if (ctx->buffered > 55) {
        SM3Compress(ctx->T, ctx->V, block, ctx->out);
        std::memcpy(ctx->V, ctx->out, sizeof ctx->V);
        std::memset(block, 0, 64);
    }
    security::StoreBE32(block + 56, bits);
    security::StoreBE32(block + 60, bits);
    SM3Compress(ctx->T, ctx->V, block, ctx->out);
    std::memcpy(ctx->V, ctx->out, sizeof ctx->V);
}

// Four rounds from round j on; each writes the new A into D's slot and the
// new E into H's slot, so renaming the eight words round by round replaces
// moving them.
template <bool Early>
inline void FourRounds(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                       std::uint32_t& e, std::uint32_t& f, std::uint32_t& g, std::uint32_t& h,
                       const std::uint32_t* tj, const std::uint32_t* w, int j) {
    auto step = [&](std::uint32_t& A, std::uint32_t& B, std::uint32_t& C, std::uint32_t& D,
                    std::uint32_t& E, std::uint32_t& F, std::uint32_t& G, std::uint32_t& H, int k) {
        const std::uint32_t a12 = Rotl32(A, 12);
        const std::uint32_t ss1 = Rotl32(a12 + E + tj[k], 7);
        const std::uint32_t ss2 = ss1 ^ a12;
        // The late forms are the bitwise majority of A, B and C, and a choice that takes F where E
        // has a 1 bit and G where it has a 0.
        const std::uint32_t ff = Early ? (A ^ B ^ C) : ((A & B) | (C & (A | B)));
        const std::uint32_t gg = Early ? (E ^ F ^ G) : (((F ^ G) & E) ^ G);
        // The xor forms the second message word sequence on the fly. As k reaches 63, w needs 68
        // entries.
        D = D + ff + ss2 + (w[k] ^ w[k + 4]);
        H = P0(H + gg + ss1 + w[k]);
        B = Rotl32(B, 9);
        F = Rotl32(F, 19);
    };
    // Each step shifts the roles by one name, so after four the new A is in a and the new E in e,
    // and the next call can pass the same order.
    step(a, b, c, d, e, f, g, h, j);
    step(d, a, b, c, h, e, f, g, j + 1);
    step(c, d, a, b, g, h, e, f, j + 2);
    step(b, c, d, a, f, g, h, e, j + 3);
}

}  // namespace

void SM3Compress(const std::uint32_t T[64], const std::uint32_t V[8], const std::uint8_t block[64],
                 std::uint32_t out[8]) {
    std::uint32_t w[68];
    for (int j = 0; j < 16; ++j) w[j] = security::LoadBE32(block + 4 * j);
#pragma GCC unroll 52
    for (int j = 16; j < 68; ++j) {
        // Each word depends on one only three places back, so the words must be filled in rising
        // order.
        w[j] = P1(w[j - 16] ^ w[j - 9] ^ Rotl32(w[j - 3], 15)) ^ Rotl32(w[j - 13], 7) ^ w[j - 6];
    }
    std::uint32_t tj[64];
#pragma GCC unroll 64
    for (int j = 0; j < 64; ++j) tj[j] = Rotl32(T[j], static_cast<unsigned>(j));
    std::uint32_t a = V[0], b = V[1], c = V[2], d = V[3];
    std::uint32_t e = V[4], f = V[5], g = V[6], h = V[7];
#pragma GCC unroll 4
    for (int j = 0; j < 16; j += 4) FourRounds<true>(a, b, c, d, e, f, g, h, tj, w, j);
#pragma GCC unroll 12
    for (int j = 16; j < 64; j += 4) FourRounds<false>(a, b, c, d, e, f, g, h, tj, w, j);
    out[0] = a ^ V[0];
    out[1] = b ^ V[1];
    out[2] = c ^ V[2];
    out[3] = d ^ V[3];
    out[4] = e ^ V[4];
    out[5] = f ^ V[5];
    out[6] = g ^ V[6];
    out[7] = h ^ V[7];
}

void SM3Init(SM3Context* ctx) {
    std::memset(ctx, 0, sizeof *ctx);
    for (int j = 0; j < 64; ++j) ctx->T[j] = j < 16 ? 0x79CC4519 : 0x7A879D8A;
    std::memcpy(ctx->V, kIV, sizeof kIV);
}

void SM3Update(SM3Context* ctx, const void* data, std::uint32_t length) {
    if (!data || length == 0) return;
    const auto* input = static_cast<const std::uint8_t*>(data);
    ctx->total += length;
    if (ctx->buffered) {
        const std::uint32_t room = 64 - ctx->buffered;
        const std::uint32_t take = length < room ? length : room;
        std::memcpy(ctx->block + ctx->buffered, input, take);
        ctx->buffered += take;
        input += take;
        length -= take;
        // Still short of a block means the input is used up. With 60 bytes buffered and 100 new
        // ones, 4 complete the block, 64 are compressed straight from the input and 32 stay
        // buffered.
        if (ctx->buffered < 64) return;
        SM3Compress(ctx->T, ctx->V, ctx->block, ctx->out);
        std::memcpy(ctx->V, ctx->out, sizeof ctx->V);
        ctx->buffered = 0;
    }
    for (; length >= 64; input += 64, length -= 64) {
        SM3Compress(ctx->T, ctx->V, input, ctx->out);
        std::memcpy(ctx->V, ctx->out, sizeof ctx->V);
    }
    // Writing from the start of the block loses nothing, because buffered is 0 whenever control
    // gets here.
    std::memcpy(ctx->block, input, length);
    ctx->buffered = length;
}

void SM3FinalWords(SM3Context* ctx, std::uint32_t out[8]) {
    Sm3Finish(ctx);
    std::memcpy(out, ctx->V, sizeof ctx->V);
}

void SM3Final(SM3Context* ctx, std::uint32_t out[8]) { SM3FinalWords(ctx, out); }

void SM3FinalBytes(SM3Context* ctx, std::uint8_t out[32]) {
    Sm3Finish(ctx);
    for (int i = 0; i < 8; ++i) security::StoreBE32(out + 4 * i, ctx->V[i]);
}

void SM3Digest(const void* data, std::uint32_t length, std::uint32_t out[8]) {
    SM3Context ctx;
    SM3Init(&ctx);
    SM3Update(&ctx, data, length);
    SM3FinalWords(&ctx, out);
}

/*
 * Computes SHA-224, SHA-256, SHA-384 and SHA-512 over data that arrives in pieces. A Start
 * function loads the initial words, Feed passes full blocks to the compression and keeps the
 * remainder in the state, and Finish adds the padding and writes the digest. One template serves
 * as the portable compression for both word sizes, and SHA-256 blocks go to the processor's SHA
 * instructions where these exist. The state belongs to the caller and has to be started again
 * before it is used for another message.
 */
#include "security/sha2core.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "security/byteorder.h"
#include "security/cpufeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace security {
namespace {

// First 32 (64) fractional bits of the cube roots of the first 64 (80) primes.
constexpr std::uint32_t kK256[64] = {
    0x428A2F98, 0x71374491, 0xB5C0FBCF, 0xE9B5DBA5, 0x3956C25B, 0x59F111F1, 0x923F82A4, 0xAB1C5ED5,
    0xD807AA98, 0x12835B01, 0x243185BE, 0x550C7DC3, 0x72BE5D74, 0x80DEB1FE, 0x9BDC06A7, 0xC19BF174,
    0xE49B69C1, 0xEFBE4786, 0x0FC19DC6, 0x240CA1CC, 0x2DE92C6F, 0x4A7484AA, 0x5CB0A9DC, 0x76F988DA,
    0x983E5152, 0xA831C66D, 0xB00327C8, 0xBF597FC7, 0xC6E00BF3, 0xD5A79147, 0x06CA6351, 0x14292967,
    0x27B70A85, 0x2E1B2138, 0x4D2C6DFC, 0x53380D13, 0x650A7354, 0x766A0ABB, 0x81C2C92E, 0x92722C85,
    0xA2BFE8A1, 0xA81A664B, 0xC24B8B70, 0xC76C51A3, 0xD192E819, 0xD6990624, 0xF40E3585, 0x106AA070,
    0x19A4C116, 0x1E376C08, 0x2748774C, 0x34B0BCB5, 0x391C0CB3, 0x4ED8AA4A, 0x5B9CCA4F, 0x682E6FF3,
    0x748F82EE, 0x78A5636F, 0x84C87814, 0x8CC70208, 0x90BEFFFA, 0xA4506CEB, 0xBEF9A3F7, 0xC67178F2,
};

// The upper halves of the first 64 entries are the values of kK256, as both tables come from the
// same cube roots.
constexpr std::uint64_t kK512[80] = {
    0x428A2F98D728AE22ULL, 0x7137449123EF65CDULL, 0xB5C0FBCFEC4D3B2FULL, 0xE9B5DBA58189DBBCULL,
    0x3956C25BF348B538ULL, 0x59F111F1B605D019ULL, 0x923F82A4AF194F9BULL, 0xAB1C5ED5DA6D8118ULL,
    0xD807AA98A3030242ULL, 0x12835B0145706FBEULL, 0x243185BE4EE4B28CULL, 0x550C7DC3D5FFB4E2ULL,
    0x72BE5D74F27B896FULL, 0x80DEB1FE3B1696B1ULL, 0x9BDC06A725C71235ULL, 0xC19BF174CF692694ULL,
    0xE49B69C19EF14AD2ULL, 0xEFBE4786384F25E3ULL, 0x0FC19DC68B8CD5B5ULL, 0x240CA1CC77AC9C65ULL,
    0x2DE92C6F592B0275ULL, 0x4A7484AA6EA6E483ULL, 0x5CB0A9DCBD41FBD4ULL, 0x76F988DA831153B5ULL,
    0x983E5152EE66DFABULL, 0xA831C66D2DB43210ULL, 0xB00327C898FB213FULL, 0xBF597FC7BEEF0EE4ULL,
    0xC6E00BF33DA88FC2ULL, 0xD5A79147930AA725ULL, 0x06CA6351E003826FULL, 0x142929670A0E6E70ULL,
    0x27B70A8546D22FFCULL, 0x2E1B21385C26C926ULL, 0x4D2C6DFC5AC42AEDULL, 0x53380D139D95B3DFULL,
    0x650A73548BAF63DEULL, 0x766A0ABB3C77B2A8ULL, 0x81C2C92E47EDAEE6ULL, 0x92722C851482353BULL,
    0xA2BFE8A14CF10364ULL, 0xA81A664BBC423001ULL, 0xC24B8B70D0F89791ULL, 0xC76C51A30654BE30ULL,
    0xD192E819D6EF5218ULL, 0xD69906245565A910ULL, 0xF40E35855771202AULL, 0x106AA07032BBD1B8ULL,
    0x19A4C116B8D2D0C8ULL, 0x1E376C085141AB53ULL, 0x2748774CDF8EEB99ULL, 0x34B0BCB5E19B48A8ULL,
    0x391C0CB3C5C95A63ULL, 0x4ED8AA4AE3418ACBULL, 0x5B9CCA4F7763E373ULL, 0x682E6FF3D6B2B8A3ULL,
    0x748F82EE5DEFB2FCULL, 0x78A5636F43172F60ULL, 0x84C87814A1F0AB72ULL, 0x8CC702081A6439ECULL,
    0x90BEFFFA23631E28ULL, 0xA4506CEBDE82BDE9ULL, 0xBEF9A3F7B2C67915ULL, 0xC67178F2E372532BULL,
    0xCA273ECEEA26619CULL, 0xD186B8C721C0C207ULL, 0xEADA7DD6CDE0EB1EULL, 0xF57D4F7FEE6ED178ULL,
    0x06F067AA72176FBAULL, 0x0A637DC5A2C898A6ULL, 0x113F9804BEF90DAEULL, 0x1B710B35131C471BULL,
    0x28DB77F523047D84ULL, 0x32CAAB7B40C72493ULL, 0x3C9EBE0A15C9BEBCULL, 0x431D67C49C100D4CULL,
    0x4CC5D4BECB3E42B6ULL, 0x597F299CFC657E2AULL, 0x5FCB6FAB3AD6FAECULL, 0x6C44198C4A475817ULL,
};

// Fractional bits of the square roots of the first eight primes (SHA-256,
// SHA-512) and of the ninth to sixteenth (SHA-224: the low 32 of 64 bits;
// SHA-384).
constexpr std::uint32_t kH256[8] = {
    0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A, 0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19,
};
constexpr std::uint32_t kH224[8] = {
    0xC1059ED8, 0x367CD507, 0x3070DD17, 0xF70E5939, 0xFFC00B31, 0x68581511, 0x64F98FA7, 0xBEFA4FA4,
};
constexpr std::uint64_t kH512[8] = {
    0x6A09E667F3BCC908ULL, 0xBB67AE8584CAA73BULL, 0x3C6EF372FE94F82BULL, 0xA54FF53A5F1D36F1ULL,
    0x510E527FADE682D1ULL, 0x9B05688C2B3E6C1FULL, 0x1F83D9ABFB41BD6BULL, 0x5BE0CD19137E2179ULL,
};
constexpr std::uint64_t kH384[8] = {
    0xCBBB9D5DC1059ED8ULL, 0x629A292A367CD507ULL, 0x9159015A3070DD17ULL, 0x152FECD8F70E5939ULL,
    0x67332667FFC00B31ULL, 0x8EB44A8768581511ULL, 0xDB0C2E0D64F98FA7ULL, 0x47B5481DBEFA4FA4ULL,
};

// The word size, round count, constants and rotation counts of one family:
// the message schedule's σ0 and σ1 (two rotations and a shift), then the
// rounds' Σ0 and Σ1 (three rotations each).
struct Sha256Family {
    using Word = std::uint32_t;
    static constexpr int kRounds = 64;
    static constexpr const Word* kK = kK256;
    static constexpr unsigned kSigma0[3] = {7, 18, 3}, kSigma1[3] = {17, 19, 10};
    static constexpr unsigned kSum0[3] = {2, 13, 22}, kSum1[3] = {6, 11, 25};
    static Word Load(const std::uint8_t* p) { return LoadBE32(p); }
};

struct Sha512Family {
    using Word = std::uint64_t;
    static constexpr int kRounds = 80;
    static constexpr const Word* kK = kK512;
    static constexpr unsigned kSigma0[3] = {1, 8, 7}, kSigma1[3] = {19, 61, 6};
    static constexpr unsigned kSum0[3] = {28, 34, 39}, kSum1[3] = {14, 18, 41};
    static Word Load(const std::uint8_t* p) { return LoadBE64(p); }
};

// Folds one block into h: 64 bytes at p for the 32-bit family, 128 for the 64-bit one. All
// differences between the two come from F.
template <class F>
void Compress(typename F::Word h[8], const std::uint8_t* p) {
    using Word = typename F::Word;
    const auto sigma = [](Word x, const unsigned(&n)[3]) {
        return std::rotr(x, n[0]) ^ std::rotr(x, n[1]) ^ (x >> n[2]);
    };
    const auto sum = [](Word x, const unsigned(&n)[3]) {
        return std::rotr(x, n[0]) ^ std::rotr(x, n[1]) ^ std::rotr(x, n[2]);
    };
    // The whole schedule is expanded up front, which takes 256 bytes of stack for SHA-256 and 640
    // for SHA-512.
    Word w[F::kRounds];
    for (int i = 0; i < 16; ++i) w[i] = F::Load(p + sizeof(Word) * i);
    // Each word needs those 16, 15, 7 and 2 places back, so w[16] is made from w[0], w[1], w[9]
    // and w[14].
    for (int i = 16; i < F::kRounds; ++i)
        w[i] = w[i - 16] + sigma(w[i - 15], F::kSigma0) + w[i - 7] + sigma(w[i - 2], F::kSigma1);
    // Eight rounds per step with the roles of the working variables rotated
    // by name instead of moving seven of them each round.
    const auto round = [&w, &sum](Word a, Word b, Word c, Word& d, Word e, Word f, Word g, Word& hh,
                                  int i) {
        // The term with f and g selects bits of f where e is 1 and bits of g where e is 0. t1
        // takes in the old hh before that variable is overwritten below.
        const Word t1 = hh + sum(e, F::kSum1) + (g ^ (e & (f ^ g))) + F::kK[i] + w[i];
        d += t1;
        // hh now holds what the standard calls the new a, and d the new e; the other six variables
        // keep their values. The last term is the majority of a, b and c.
        hh = t1 + sum(a, F::kSum0) + ((a & b) | (c & (a | b)));
    };
    Word a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (int i = 0; i < F::kRounds; i += 8) {
        // Each call shifts the names by one place, so the second passes hh as a. After eight calls
        // every name is back in its own role, which is why the round count has to be a multiple of
        // 8: 64 takes eight passes, 80 takes ten.
        round(a, b, c, d, e, f, g, hh, i);
        round(hh, a, b, c, d, e, f, g, i + 1);
        round(g, hh, a, b, c, d, e, f, i + 2);
        round(f, g, hh, a, b, c, d, e, i + 3);
        round(e, f, g, hh, a, b, c, d, i + 4);
        round(d, e, f, g, hh, a, b, c, i + 5);
        round(c, d, e, f, g, hh, a, b, i + 6);
        round(b, c, d, e, f, g, hh, a, i + 7);
    }
    // Adding the old chaining values is part of the algorithm, so h must stay unchanged until the
    // rounds are over.
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
    h[5] += f;
    h[6] += g;
    h[7] += hh;
}

// Gives the 64-bit compression the pointer and count form that Feed calls.
void Compress512Blocks(std::uint64_t h[8], const std::uint8_t* p, std::size_t count) {
    for (; count > 0; --count, p += 128) Compress<Sha512Family>(h, p);
}

#if defined(__x86_64__)
// The compression with the processor's SHA extensions. The eight words are
// kept as the pairs ABEF and CDGH the instructions work on; each group g of
// four rounds adds its constants to the schedule words msg[g % 4], which
// from the fifth group on are made from the four before.
[[gnu::target("sha,sse4.1")]] void Compress256ShaExtensions(std::uint32_t h[8],
                                                            const std::uint8_t* p,
                                                            std::size_t count) {
    // Swaps the bytes inside each 32-bit lane and leaves the order of the lanes, so the first
    // message word stays in the lowest one.
    const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h));
    const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + 4));
    // The names list lanes from high to low. Swapping neighbours in dcba gives cdab, and reversing
    // hgfe gives efgh; the align then joins a, b with e, f, and the blend joins c, d with g, h.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; count > 0; --count, p += 64) {
        const __m128i abefSaved = abef, cdghSaved = cdgh;
        __m128i msg[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            // From the fifth group on, this slot still holds the words of group g - 4, the oldest
            // ones the new words need. They are replaced in place.
            __m128i& m = msg[g % 4];
            if (g < 4) {
                m = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * g)),
                                     order);
            } else {
                const __m128i& last = msg[(g + 3) % 4];
                // msg1 adds sigma0 of the words 15 back to the words 16 back, and the align picks
                // the words 7 back across two slots. For g = 4 it takes w[9] to w[12] out of
                // msg[2] and msg[3].
                m = _mm_add_epi32(_mm_sha256msg1_epu32(m, msg[(g + 1) % 4]),
                                  _mm_alignr_epi8(last, msg[(g + 2) % 4], 4));
                // msg2 adds sigma1 of the words 2 back. For the upper two lanes those are words of
                // this same group, which the instruction works out itself, so this step has to
                // come last.
                m = _mm_sha256msg2_epu32(m, last);
            }
            __m128i k =
                _mm_add_epi32(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kK256 + 4 * g)));
            // Each instruction does two rounds with the two low lanes of k, so the shuffle brings
            // the upper two down for the second. The first result is the new ABEF and the old abef
            // serves as the new CDGH; the second call swaps them again, and both names are right
            // at the end of the group.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, k);
            k = _mm_shuffle_epi32(k, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, k);
        }
        abef = _mm_add_epi32(abef, abefSaved);
        cdgh = _mm_add_epi32(cdgh, cdghSaved);
    }
    // Undoes the regrouping from the start of the function, so h again holds a to h in memory
    // order, as the portable code leaves it.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 4), _mm_alignr_epi8(dchg, feba, 8));
}

bool HasShaExtensions() {
    // Detection runs once per process, with thread-safe initialisation of the static.
    static const bool has = kiv::cpu::HasShaAndSse41();
    return has;
}
#endif

// Buffers bytes into blocks of B bytes and compresses the full blocks, those
// of the caller's data in one call; count is the byte count before this
// call.
template <std::size_t B, class Word, class Compress>
void Feed(std::uint8_t* block, Word count, Word* h, const std::uint8_t* data, std::uint32_t length,
          Compress compress) {
    // The fill level comes from the byte count alone. It stays right after the count wraps, since
    // 2^32 is a multiple of 64 and 2^64 a multiple of 128.
    std::size_t used = static_cast<std::size_t>(count % B);
    if (used) {
        // With B = 64, 60 bytes buffered and 200 new ones, 4 bytes complete the block, 192 are
        // compressed straight from data, and the last 4 are kept.
        const std::size_t take = length < B - used ? length : B - used;
        std::memcpy(block + used, data, take);
        used += take;
        data += take;
        length -= static_cast<std::uint32_t>(take);
        // The block is still not full, so the bytes just wait there. On return the buffer never
        // holds a complete block.
        if (used < B) return;
        compress(h, block, 1);
    }
    const std::size_t whole = length / B;
    if (whole) compress(h, data, whole);
    data += whole * B;
    // The remainder goes to the start of block, whose earlier content has been compressed by now.
    std::memcpy(block, data, length - whole * B);
}

}  // namespace

void Sha256CompressBlocksPortable(std::uint32_t h[8], const std::uint8_t* blocks,
                                  std::size_t count) {
    for (; count > 0; --count, blocks += 64) Compress<Sha256Family>(h, blocks);
}

void Sha256CompressBlocks(std::uint32_t h[8], const std::uint8_t* blocks, std::size_t count) {
#if defined(__x86_64__)
    if (HasShaExtensions()) return Compress256ShaExtensions(h, blocks, count);
#endif
    Sha256CompressBlocksPortable(h, blocks, count);
}

void Sha256Start(Sha256State* s, bool is224) {
    std::memset(s, 0, sizeof *s);
    // SHA-224 runs the same rounds as SHA-256; it differs in these starting words and in the
    // shorter output.
    std::memcpy(s->h, is224 ? kH224 : kH256, sizeof s->h);
    s->is224 = is224;
}

void Sha256Feed(Sha256State* s, const std::uint8_t* data, std::uint32_t length) {
    if (!length) return;
    // This has to run before countLo moves on, because Feed reads the number of buffered bytes
    // from the old count.
    Feed<64>(s->block, s->countLo, s->h, data, length, Sha256CompressBlocks);
    const std::uint32_t old = s->countLo;
    s->countLo += length;
    // An unsigned sum smaller than before means it wrapped: 0xFFFFFFF0 + 0x20 gives 0x10, and the
    // carry goes to countHi.
    if (s->countLo < old) ++s->countHi;
}

void Sha256Finish(Sha256State* s, std::uint8_t* digest) {
    // Taken before the padding is fed, since Sha256Feed would count the padding bytes as message.
    // The shift by 3 turns bytes into bits.
    const std::uint64_t bits = (std::uint64_t(s->countHi) << 32 | s->countLo) << 3;
    std::uint8_t pad[72] = {0x80};
    const std::uint32_t used = s->countLo % 64;
    // The 0x80 byte and zeros run up to offset 56, leaving 8 bytes for the length. With 55 bytes
    // used the padding is 1 byte; with 56 it is 64 and spills into another block. That longest
    // case plus the length fills the 72 bytes of pad.
    const std::uint32_t padLength = used < 56 ? 56 - used : 120 - used;
    StoreBE64(pad + padLength, bits);
    // This ends exactly on a block boundary, so Feed compresses the last block and h is final.
    Sha256Feed(s, pad, padLength + 8);
    // SHA-224 leaves out the eighth word, so digest needs room for 28 bytes, or 32 for SHA-256.
    const int words = s->is224 ? 7 : 8;
    for (int i = 0; i < words; ++i) StoreBE32(digest + 4 * i, s->h[i]);
}

void Sha512Start(Sha512State* s, bool is384) {
    std::memset(s, 0, sizeof *s);
    std::memcpy(s->h, is384 ? kH384 : kH512, sizeof s->h);
    s->is384 = is384;
}

void Sha512Feed(Sha512State* s, const std::uint8_t* data, std::uint32_t length) {
    if (!length) return;
    Feed<128>(s->block, s->countLo, s->h, data, length, Compress512Blocks);
    const std::uint64_t old = s->countLo;
    s->countLo += length;
    // Both halves have 64 bits here, giving a 128-bit byte count.
    if (s->countLo < old) ++s->countHi;
}

void Sha512Finish(Sha512State* s, std::uint8_t* digest) {
    std::uint8_t pad[144] = {0x80};
    const std::uint32_t used = static_cast<std::uint32_t>(s->countLo % 128);
    // The length field takes 16 bytes, so padding stops at offset 112: 111 bytes used need 1 byte,
    // 112 need 128, and 128 + 16 is the size of pad.
    const std::uint32_t padLength = used < 112 ? 112 - used : 240 - used;
    // The bit count is split over two words, and the top three bits of countLo move into the upper
    // one. A countLo of 2^61 bytes gives 1 there and 0 in the lower word.
    StoreBE64(pad + padLength, s->countHi << 3 | s->countLo >> 61);
    StoreBE64(pad + padLength + 8, s->countLo << 3);
    Sha512Feed(s, pad, padLength + 16);
    // Six words make the 48 bytes of SHA-384, eight the 64 bytes of SHA-512.
    const int words = s->is384 ? 6 : 8;
    for (int i = 0; i < words; ++i) StoreBE64(digest + 8 * i, s->h[i]);
}

}  // namespace security

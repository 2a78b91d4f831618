/*
 * Runs the SHA-1 compression over whole 64-byte blocks, updating five chaining words in place.
 * SHA1CompressBlocks is the entry point and picks between a version built on the processor's SHA
 * instructions and a portable one, both of which give the same result. Padding and length counting
 * are left to the callers, who start from SHA1InitState and pass complete blocks. A count of 0
 * leaves the state as it was.
 */
#include "security/sha1compress.h"

#include "security/byteorder.h"
#include "security/cpufeatures.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using security::Rotl32;

// Stage 0 picks c where the bit of b is 1 and d where it is 0; for b = 1, c = 0, d = 1 it gives 1
// ^ (1 & 1) = 0, which is c. Stage 2 is the majority of the three bits. Stages 1 and 3 both reach
// the plain xor at the end.
template <int Stage>
inline std::uint32_t Sha1Mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if constexpr (Stage == 0) return d ^ (b & (c ^ d));
    if constexpr (Stage == 2) return (b & c) | (d & (b | c));
    return b ^ c ^ d;
}

constexpr std::uint32_t kK[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};

}  // namespace

void SHA1InitState(std::uint32_t state[5]) {
    state[0] = 0x67452301;
    state[1] = 0xEFCDAB89;
    state[2] = 0x98BADCFE;
    state[3] = 0x10325476;
    state[4] = 0xC3D2E1F0;
}

void SHA1CompressBlocksPortable(std::uint32_t state[5], const unsigned char* blocks,
                                std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = security::LoadBE32(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        auto step = [&]<int Stage>(int t) {
            std::uint32_t x;
            if (t < 16) {
                x = w[t];
            } else {
                // The 80-word schedule lives in 16 slots, the offsets standing for t - 3, t - 8, t
                // - 14 and t - 16 modulo 16. Round 16 reads w[13], w[8], w[2] and w[0], then
                // overwrites w[0], which no later round needs in its old form.
                x = Rotl32(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
                w[t & 15] = x;
            }
            // next has to be formed before the shifts below, which overwrite the values it reads.
            const std::uint32_t next = Rotl32(a, 5) + Sha1Mix<Stage>(b, c, d) + e + kK[Stage] + x;
            e = d;
            d = c;
            c = Rotl32(b, 30);
            b = a;
            a = next;
        };
        for (int t = 0; t < 20; ++t) step.template operator()<0>(t);
        for (int t = 20; t < 40; ++t) step.template operator()<1>(t);
        for (int t = 40; t < 60; ++t) step.template operator()<2>(t);
        for (int t = 60; t < 80; ++t) step.template operator()<3>(t);
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

#if defined(__x86_64__)
namespace {

// Four rounds of the SHA extensions; the round function is an immediate.
[[gnu::target("sha,sse4.1")]] inline __m128i Rounds(__m128i abcd, __m128i e, int stage) {
    switch (stage) {
        case 0: return _mm_sha1rnds4_epu32(abcd, e, 0);
        case 1: return _mm_sha1rnds4_epu32(abcd, e, 1);
        case 2: return _mm_sha1rnds4_epu32(abcd, e, 2);
        default: return _mm_sha1rnds4_epu32(abcd, e, 3);
    }
}

// The compression with the processor's SHA extensions: each group g of
// four rounds takes the next E from the schedule word msg[g % 4] while the
// schedule words three, two and one groups ahead are prepared.
[[gnu::target("sha,sse4.1")]] void CompressShaExtensions(std::uint32_t state[5],
                                                         const unsigned char* blocks,
                                                         std::size_t count) {
    // Reverses all 16 bytes. Each big-endian word becomes a native one and the first word lands in
    // the top lane, where the SHA instructions expect it.
    const __m128i order = _mm_set_epi64x(0x0001020304050607LL, 0x08090a0b0c0d0e0fLL);
    // 0x1B reverses the four lanes, so that a sits in the top one; e0 carries e in its top lane
    // likewise.
    __m128i abcd =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(static_cast<int>(state[4]), 0, 0, 0);
    for (; count > 0; --count, blocks += 64) {
        const __m128i abcdSaved = abcd, eSaved = e0;
        __m128i msg[4], e[2] = {e0, _mm_setzero_si128()};
#pragma GCC unroll 20
        for (int g = 0; g < 20; ++g) {
            // The two E registers alternate: x feeds this group, while y keeps abcd from before
            // the rounds, from which the next group gets its E.
            __m128i& x = e[g & 1];
            __m128i& y = e[(g + 1) & 1];
            if (g < 4) {
                msg[g] = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * g)), order);
            }
            // The first group has the true E and just adds the message. Later ones hold an earlier
            // abcd, whose A sha1nexte rotates by 30 to make E while adding the schedule words.
            x = g == 0 ? _mm_add_epi32(x, msg[0]) : _mm_sha1nexte_epu32(x, msg[g % 4]);
            y = abcd;
            // The ranges of the three schedule steps make each cover groups 4 to 19. The words of
            // group 4, in msg[0], are begun by msg1 at g = 1, xored with msg[2] at g = 2 and
            // completed here at g = 3.
            if (g >= 3 && g <= 18)
                msg[(g + 1) % 4] = _mm_sha1msg2_epu32(msg[(g + 1) % 4], msg[g % 4]);
            // Five groups make the 20 rounds of a stage, so g / 5 runs from 0 to 3.
            abcd = Rounds(abcd, x, g / 5);
            if (g >= 1 && g <= 16)
                msg[(g + 3) % 4] = _mm_sha1msg1_epu32(msg[(g + 3) % 4], msg[g % 4]);
            if (g >= 2 && g <= 17) msg[(g + 2) % 4] = _mm_xor_si128(msg[(g + 2) % 4], msg[g % 4]);
        }
        // After the last group e[0] holds abcd from before it; rotating its A gives the final E,
        // and the saved one is added in the same instruction.
        e0 = _mm_sha1nexte_epu32(e[0], eSaved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = static_cast<std::uint32_t>(_mm_extract_epi32(e0, 3));
}

bool HasShaExtensions() {
    // The processor is asked once, and the local static is initialised safely even when several
    // threads arrive together.
    static const bool has = kiv::cpu::HasShaAndSse41();
    return has;
}

}  // namespace
#endif

void SHA1CompressBlocks(std::uint32_t state[5], const unsigned char* blocks, std::size_t count) {
#if defined(__x86_64__)
    if (HasShaExtensions()) return CompressShaExtensions(state, blocks, count);
#endif
    SHA1CompressBlocksPortable(state, blocks, count);
}

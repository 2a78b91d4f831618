#include "security/sha1compress.h"

#include "security/byteorder.h"

namespace {

using security::Rotl32;

template <int Stage>
inline std::uint32_t Mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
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

void SHA1CompressBlocks(std::uint32_t state[5], const unsigned char* blocks, std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = security::LoadBE32(blocks + 4 * i);
        std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        auto step = [&]<int Stage>(int t) {
            std::uint32_t x;
            if (t < 16) {
                x = w[t];
            } else {
                x = Rotl32(w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15], 1);
                w[t & 15] = x;
            }
            const std::uint32_t next = Rotl32(a, 5) + Mix<Stage>(b, c, d) + e + kK[Stage] + x;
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

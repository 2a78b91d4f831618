#include "security/md5.h"

#include <cstring>

#include "security/byteorder.h"
#include "security/consttime.h"
#include "vezeveza/check.h"

namespace {

using security::Rotl32;

// floor(|sin(i + 1)| x 2^32) for i = 0 .. 63.
constexpr std::uint32_t kT[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

template <int Round>
inline std::uint32_t Mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    if constexpr (Round == 0) return d ^ (b & (c ^ d));
    if constexpr (Round == 1) return c ^ (d & (b ^ c));
    if constexpr (Round == 2) return b ^ c ^ d;
    return c ^ (b | ~d);
}

template <int Round>
inline void Step(std::uint32_t& a, std::uint32_t b, std::uint32_t c, std::uint32_t d,
                 std::uint32_t x, int i, int s) {
    a = b + Rotl32(a + Mix<Round>(b, c, d) + x + kT[i], s);
}

}  // namespace

void MD5Transform(std::uint32_t state[4], const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = security::LoadLE32(block + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 16; i += 4) {
        Step<0>(a, b, c, d, x[i], i, 7);
        Step<0>(d, a, b, c, x[i + 1], i + 1, 12);
        Step<0>(c, d, a, b, x[i + 2], i + 2, 17);
        Step<0>(b, c, d, a, x[i + 3], i + 3, 22);
    }
    for (int i = 16; i < 32; i += 4) {
        Step<1>(a, b, c, d, x[(5 * i + 1) & 15], i, 5);
        Step<1>(d, a, b, c, x[(5 * i + 6) & 15], i + 1, 9);
        Step<1>(c, d, a, b, x[(5 * i + 11) & 15], i + 2, 14);
        Step<1>(b, c, d, a, x[(5 * i + 16) & 15], i + 3, 20);
    }
    for (int i = 32; i < 48; i += 4) {
        Step<2>(a, b, c, d, x[(3 * i + 5) & 15], i, 4);
        Step<2>(d, a, b, c, x[(3 * i + 8) & 15], i + 1, 11);
        Step<2>(c, d, a, b, x[(3 * i + 11) & 15], i + 2, 16);
        Step<2>(b, c, d, a, x[(3 * i + 14) & 15], i + 3, 23);
    }
    for (int i = 48; i < 64; i += 4) {
        Step<3>(a, b, c, d, x[(7 * i) & 15], i, 6);
        Step<3>(d, a, b, c, x[(7 * i + 7) & 15], i + 1, 10);
        Step<3>(c, d, a, b, x[(7 * i + 14) & 15], i + 2, 15);
        Step<3>(b, c, d, a, x[(7 * i + 21) & 15], i + 3, 21);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Init(MD5Context* ctx) {
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xEFCDAB89;
    ctx->state[2] = 0x98BADCFE;
    ctx->state[3] = 0x10325476;
    ctx->count[0] = ctx->count[1] = 0;
}

void MD5Update(MD5Context* ctx, const void* data, std::uint32_t length) {
    if (!data || length == 0) return;
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::uint32_t used = (ctx->count[0] >> 3) & 63;
    const std::uint32_t bits = length << 3;
    ctx->count[0] += bits;
    if (ctx->count[0] < bits) ++ctx->count[1];
    ctx->count[1] += length >> 29;
    if (used) {
        const std::uint32_t room = 64 - used;
        if (length < room) {
            std::memcpy(ctx->buffer + used, input, length);
            return;
        }
        std::memcpy(ctx->buffer + used, input, room);
        MD5Transform(ctx->state, ctx->buffer);
        input += room;
        length -= room;
    }
    for (; length >= 64; input += 64, length -= 64) MD5Transform(ctx->state, input);
    std::memcpy(ctx->buffer, input, length);
}

void MD5Final(std::uint8_t digest[16], MD5Context* ctx) {
    std::uint8_t bits[8];
    security::StoreLE32(bits, ctx->count[0]);
    security::StoreLE32(bits + 4, ctx->count[1]);
    const std::uint32_t used = (ctx->count[0] >> 3) & 63;
    static const std::uint8_t kPadding[64] = {0x80};
    MD5Update(ctx, kPadding, used < 56 ? 56 - used : 120 - used);
    MD5Update(ctx, bits, 8);
    for (int i = 0; i < 4; ++i) security::StoreLE32(digest + 4 * i, ctx->state[i]);
    std::memset(ctx, 0, sizeof *ctx);
}

void MD5HexOfBuffer(const void* data, int length, char* out) {
    if (!out) return;
    out[0] = '\0';
    if (length < 0 || (length > 0 && !data)) return;
    MD5Context ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, data, static_cast<std::uint32_t>(length));
    std::uint8_t d[16];
    MD5Final(d, &ctx);
    char text[33];
    clibSnprintf(text, sizeof text,
                 "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x", d[0], d[1],
                 d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11], d[12], d[13], d[14],
                 d[15]);
    std::memcpy(out, text, sizeof text);
}

void MD5HexOfString(const char* text, char* out) {
    MD5HexOfBuffer(text, static_cast<int>(std::strlen(text)), out);
}

void MD5OfBuffer(const void* data, std::uint32_t length, std::uint8_t out[16]) {
    std::memset(out, 0, 16);
    if (!data || length == 0) return;
    MD5Context ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, data, length);
    MD5Final(out, &ctx);
}

void MD5OfString(const char* text, std::uint8_t out[16]) {
    std::memset(out, 0, 16);
    if (!text) return;
    MD5Context ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, text, static_cast<std::uint32_t>(std::strlen(text)));
    MD5Final(out, &ctx);
}

bool MD5DigestEqual(const std::uint8_t* a, const std::uint8_t* b) {
    if (!a || !b) return false;
    return security::ConstantTimeEqual(a, b, 16);
}

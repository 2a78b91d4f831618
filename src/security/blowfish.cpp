/*
 * Encrypts and decrypts 8-byte blocks in place with Blowfish, singly, over whole buffers or as hex
 * text. Keying has to come first: it starts from the initial tables, XORs the key into P, then
 * runs the cipher over its own tables until P and S are replaced, and sets the keyed flag. The
 * buffer routines share one loop that tests this flag and takes the direction as a function; the
 * hex routines hand those buffer routines to the text helpers as callbacks.
 */
#include "security/blowfish.h"

#include <cstring>

#include "security/blowfish_init.h"
#include "security/byteorder.h"
#include "security/hextext.h"

namespace {

// Each byte of x indexes its own box: 0x01020304 picks S[0][1], S[1][2], S[2][3] and S[3][4]. The
// sums wrap modulo 2^32, as the cipher requires.
inline std::uint32_t F(const BlowfishContext* ctx, std::uint32_t x) {
    return ((ctx->S[0][x >> 24] + ctx->S[1][(x >> 16) & 0xFF]) ^ ctx->S[2][(x >> 8) & 0xFF]) +
           ctx->S[3][x & 0xFF];
}

inline void Encrypt(const BlowfishContext* ctx, std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t l = left;
    std::uint32_t r = right;
    const std::uint32_t* p = ctx->P;
    // Two rounds per pass: l and r trade roles, so no swap is needed inside the loop.
    for (int i = 0; i < 16; i += 2) {
        l ^= p[i];
        r ^= F(ctx, l);
        r ^= p[i + 1];
        l ^= F(ctx, r);
    }
    // The halves cross here, so Decrypt can run the same steps with P read from 17 down to 0.
    left = r ^ p[17];
    right = l ^ p[16];
}

inline void Decrypt(const BlowfishContext* ctx, std::uint32_t& left, std::uint32_t& right) {
    std::uint32_t l = left;
    std::uint32_t r = right;
    const std::uint32_t* p = ctx->P;
    for (int i = 17; i > 1; i -= 2) {
        l ^= p[i];
        r ^= F(ctx, l);
        r ^= p[i - 1];
        l ^= F(ctx, r);
    }
    left = r ^ p[0];
    right = l ^ p[1];
}

void LoadInitialValues(BlowfishContext* ctx) {
    std::memcpy(ctx->P, security::kBlowfishInitP, sizeof ctx->P);
    std::memcpy(ctx->S, security::kBlowfishInitS, sizeof ctx->S);
}

template <class Transform>
bool CryptBuffer(const BlowfishContext* ctx, void* buffer, std::uint32_t length,
                 Transform transform) {
    // These checks come before the first write, so a refused buffer keeps its contents.
    if (!ctx || !ctx->keyed || length % 8 != 0) return false;
    if (length && !buffer) return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::uint32_t pos = 0; pos < length; pos += 8) {
        std::uint32_t l = security::LoadLE32(bytes + pos);
        std::uint32_t r = security::LoadLE32(bytes + pos + 4);
        transform(ctx, l, r);
        security::StoreLE32(bytes + pos, l);
        security::StoreLE32(bytes + pos + 4, r);
    }
    return true;
}

}  // namespace

void BlowfishReset(BlowfishContext* ctx) {
    LoadInitialValues(ctx);
    ctx->keyed = 0;
    std::memset(ctx->reserved, 0, sizeof ctx->reserved);
}

// The cut to 16 bits comes before the limit of 72 bytes: a length of 65540 keys with 4 bytes.
void BlowfishInit(BlowfishContext* ctx, const void* key, int keyLength) {
    BlowfishReset(ctx);
    BlowfishSetKey(ctx, key, static_cast<std::int16_t>(keyLength));
}

void BlowfishSetKey(BlowfishContext* ctx, const void* key, std::int16_t keyLength) {
    // With the flag clear, P and S must already hold the initial values, so a new context needs
    // BlowfishReset first.
    if (ctx->keyed) LoadInitialValues(ctx);
    const auto* bytes = static_cast<const unsigned char*>(key);
    const int n = (bytes && keyLength > 0) ? (keyLength > 72 ? 72 : keyLength) : 0;
    if (n > 0) {
        int k = 0;
        // The key repeats over the 18 words, high byte first: key bytes 1, 2, 3 give 0x01020301,
        // 0x02030102, 0x03010203 and so on. At 72 bytes each key byte is used once.
        for (std::uint32_t& p : ctx->P) {
            std::uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                word = word << 8 | bytes[k];
                k = (k + 1) % n;
            }
            p ^= word;
        }
    }
    // l and r carry on from P into the boxes, and each encryption uses the entries already
    // replaced, so the order of these loops determines the schedule.
    std::uint32_t l = 0;
    std::uint32_t r = 0;
    for (int i = 0; i < 18; i += 2) {
        Encrypt(ctx, l, r);
        ctx->P[i] = l;
        ctx->P[i + 1] = r;
    }
    for (auto& box : ctx->S) {
        for (int i = 0; i < 256; i += 2) {
            Encrypt(ctx, l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
    ctx->keyed = 1;
}

// Does not test the keyed flag; the caller must have keyed the context.
void BlowfishEncryptBlock(const BlowfishContext* ctx, std::uint32_t* left, std::uint32_t* right) {
    Encrypt(ctx, *left, *right);
}

void BlowfishDecryptBlock(const BlowfishContext* ctx, std::uint32_t* left, std::uint32_t* right) {
    Decrypt(ctx, *left, *right);
}

bool BlowfishEncryptBuffer(const BlowfishContext* ctx, void* buffer, std::uint32_t length) {
    return CryptBuffer(ctx, buffer, length, Encrypt);
}

bool BlowfishDecryptBuffer(const BlowfishContext* ctx, void* buffer, std::uint32_t length) {
    return CryptBuffer(ctx, buffer, length, Decrypt);
}

bool BlowfishEncryptToHex(const char* text, char* out, int outCapacity,
                          const BlowfishContext* ctx) {
    return security::EncryptTextToHex(text, 8, out, outCapacity,
                                      [ctx](unsigned char* bytes, std::uint32_t n) {
                                          return BlowfishEncryptBuffer(ctx, bytes, n);
                                      });
}

bool BlowfishDecryptFromHex(const char* hex, char* out, int outCapacity,
                            const BlowfishContext* ctx) {
    return security::DecryptHexToText(hex, 8, out, outCapacity, false,
                                      [ctx](unsigned char* bytes, std::uint32_t n) {
                                          return BlowfishDecryptBuffer(ctx, bytes, n);
                                      });
}

bool BlowfishEncryptTextWithKey(const char* text, char* out, int outCapacity, const char* key) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key, key ? static_cast<int>(std::strlen(key)) : 0);
    const bool ok = BlowfishEncryptToHex(text, out, outCapacity, &ctx);
    // The context holds tables derived from the key, so it is wiped whether or not the call
    // succeeded.
    security::Wipe(&ctx, sizeof ctx);
    return ok;
}

bool BlowfishDecryptTextWithKey(const char* hex, char* out, int outCapacity, const char* key) {
    BlowfishContext ctx;
    BlowfishInit(&ctx, key, key ? static_cast<int>(std::strlen(key)) : 0);
    const bool ok = BlowfishDecryptFromHex(hex, out, outCapacity, &ctx);
    security::Wipe(&ctx, sizeof ctx);
    return ok;
}

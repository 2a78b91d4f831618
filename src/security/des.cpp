// Key texts become DES keys by a fixed derivation: the output bytes start as
// the derivation keys laid end to end; each group of at most n characters of
// the text (bit 7 cleared) is XORed into them and the n bytes are then
// encrypted under the derivation keys, in the same unit transform that the
// mode uses. The result depends only on the text, so every party that knows
// the text finds the same keys.
#include "security/des.h"

#include <algorithm>
#include <cstring>

#include "security/byteorder.h"
#include "security/descore.h"
#include "security/destables.h"
#include "security/hextext.h"

// First 64 fractional bits of the square roots of 2, 3 and 5.
const std::uint8_t DESDerivationKey1[8] = {0x6A, 0x09, 0xE6, 0x67, 0xF3, 0xBC, 0xC9, 0x08};
const std::uint8_t DESDerivationKey2[8] = {0xBB, 0x67, 0xAE, 0x85, 0x84, 0xCA, 0xA7, 0x3B};
const std::uint8_t DESDerivationKey3[8] = {0x3C, 0x6E, 0xF3, 0x72, 0xFE, 0x94, 0xF8, 0x2B};

namespace {

// Restored by DESSetDefaultKeyText(nullptr). The next array starts with the same literal, so
// change both together.
constexpr char kInitialDefaultKeyText[] = "7*3-4=17.2kqmnw";
// Shared by the whole process. A new text affects later DESInitDefault calls; contexts already
// keyed keep their keys.
char g_defaultKeyText[DES_MAX_KEY_TEXT + 1] = "7*3-4=17.2kqmnw";
char g_placeholderKeyText[DES_MAX_KEY_TEXT + 1] = "nil-pad-dvq";

void CopyKeyText(char* target, const char* keyText, const char* initial) {
    const char* text = keyText ? keyText : initial;
    // Longer texts are cut to DES_MAX_KEY_TEXT characters, which leaves room for the NUL in the
    // target arrays.
    const std::size_t n = strnlen(text, DES_MAX_KEY_TEXT);
    std::memcpy(target, text, n);
    target[n] = '\0';
}

// Any mode above 2 counts as the three-key mode, here and in the other branches on mode.
std::uint32_t UnitSize(std::uint32_t mode) {
    switch (mode) {
        case 0:
        case 1: return 8;
        case 2: return 16;
        default: return 24;
    }
}

// The direction lies entirely in the schedule: the same call encrypts or decrypts depending on how
// the schedule was built.
void CryptBlockBytes(unsigned char* p, const std::uint32_t* schedule) {
    std::uint32_t l = security::LoadBE32(p);
    std::uint32_t r = security::LoadBE32(p + 4);
    security::des::Block(l, r, schedule);
    security::StoreBE32(p, l);
    security::StoreBE32(p + 4, r);
}

// The mode 1 block: schedules 1, 2 and 3 in turn.
void CryptBlockThrough3(const DESContext* ctx, unsigned char* p) {
    std::uint32_t l = security::LoadBE32(p);
    std::uint32_t r = security::LoadBE32(p + 4);
    security::des::Block(l, r, ctx->schedule1);
    security::des::Block(l, r, ctx->schedule2);
    security::des::Block(l, r, ctx->schedule3);
    security::StoreBE32(p, l);
    security::StoreBE32(p + 4, r);
}

// The schedules of the stored keys for direction d (1 - d for schedule 2).
void BuildSchedules(DESContext* ctx, int d) {
    if (ctx->mode <= 1) {
        DESKeySchedule(ctx->key1, d, ctx->schedule1);
    } else if (ctx->mode == 2) {
        // Key 1 serves both outer passes and key 2 runs the opposite way in the middle. Swapping
        // direction therefore needs no change in key order.
        DESKeySchedule(ctx->key2, 1 - d, ctx->schedule2);
        DESKeySchedule(ctx->key1, d, ctx->schedule1);
        DESKeySchedule(ctx->key1, d, ctx->schedule3);
    } else {
        DESKeySchedule(ctx->key2, 1 - d, ctx->schedule2);
        // Decryption must undo the last pass first. Encrypting runs key 1, key 2 reversed, key 3;
        // decrypting runs key 3 reversed, key 2 forward, key 1 reversed.
        DESKeySchedule(d == 0 ? ctx->key1 : ctx->key3, d, ctx->schedule1);
        DESKeySchedule(d == 0 ? ctx->key3 : ctx->key1, d, ctx->schedule3);
    }
}

// Writes n key bytes (8, 16 or 24) to out. The schedules of ctx serve as workspace for the
// derivation keys and are put back at the end, so ctx comes out unchanged.
void DeriveKeys(DESContext* ctx, const char* keyText, std::uint8_t* out, std::size_t n) {
    std::uint32_t saved[96];
    DESSaveSchedules(ctx, saved);
    DESKeySchedule(DESDerivationKey1, 0, ctx->schedule1);
    DESKeySchedule(DESDerivationKey2, 1, ctx->schedule2);
    DESKeySchedule(n == 24 ? DESDerivationKey3 : DESDerivationKey1, 0, ctx->schedule3);

    std::uint8_t start[24];
    std::memcpy(start, DESDerivationKey1, 8);
    std::memcpy(start + 8, DESDerivationKey2, 8);
    std::memcpy(start + 16, DESDerivationKey3, 8);
    std::memcpy(out, start, n);

    char work[DES_MAX_KEY_TEXT + 1] = {};
    const std::size_t length = keyText ? strnlen(keyText, DES_MAX_KEY_TEXT) : 0;
    if (length) std::memcpy(work, keyText, length);
    std::size_t pos = 0;
    // The body runs at least once, so an empty text still yields the encrypted start bytes. With n
    // = 8, a text of 20 characters takes groups of 8, 8 and 4, hence three encryptions; 16
    // characters take two.
    do {
        const std::size_t take = std::min(n, length - pos);
        for (std::size_t i = 0; i < take; ++i) {
            out[i] ^= static_cast<std::uint8_t>(work[pos + i] & 0x7F);
            work[pos + i] = 0;
        }
        pos += take;
        if (n == 8) {
            CryptBlockThrough3(ctx, out);
        } else if (n == 16) {
            DESCryptUnit16(ctx, out);
        } else {
            DESCryptUnit24(ctx, out);
        }
    } while (pos < length);
    DESLoadSchedules(ctx, saved);
}

}  // namespace

void DESSetDefaultKeyText(const char* keyText) {
    CopyKeyText(g_defaultKeyText, keyText, kInitialDefaultKeyText);
}

// Points at the live array, so a later DESSetDefaultKeyText changes the text the caller sees.
const char* DESGetDefaultKeyText() { return g_defaultKeyText; }

void DESSetPlaceholderKeyText(const char* keyText) {
    CopyKeyText(g_placeholderKeyText, keyText, DES_PLACEHOLDER_KEY_TEXT);
}

const char* DESGetPlaceholderKeyText() { return g_placeholderKeyText; }

void DESInitDefault(DESContext* ctx, std::uint32_t mode) {
    // Key setup saves the schedules before it builds any, so they need defined contents first.
    std::memset(ctx, 0, sizeof *ctx);
    DESSetKey(ctx, g_defaultKeyText, mode);
}

void DESInit(DESContext* ctx, const char* keyText, std::uint32_t mode) {
    std::memset(ctx, 0, sizeof *ctx);
    DESSetKey(ctx, keyText, mode);
}

// The bytes are treated as text, so a zero byte ends the key: 41 42 00 43 counts as two
// characters. A null key or a length of 0 or less gives the empty text, not the placeholder that a
// null text selects in DESSetKey.
void DESInitWithKeyBuffer(DESContext* ctx, const void* key, int length, std::uint32_t mode) {
    std::memset(ctx, 0, sizeof *ctx);
    char text[DES_MAX_KEY_TEXT + 1] = {};
    if (key && length > 0) std::memcpy(text, key, std::min(length, DES_MAX_KEY_TEXT));
    DESSetKey(ctx, text, mode);
    std::memset(text, 0, sizeof text);
}

void DESSetKey(DESContext* ctx, const char* keyText, std::uint32_t mode) {
    ctx->mode = mode;
    const char* text = keyText ? keyText : g_placeholderKeyText;
    // Must agree with the schedules built at the end, because DESCryptBuffer compares only this
    // field to decide whether to rebuild.
    ctx->direction = 0;
    std::uint8_t keys[24] = {};
    if (mode <= 1) {
        DESKeyScheduleSingle(ctx, text, keys);
        std::memcpy(ctx->key1, keys, 8);
    } else if (mode == 2) {
        DESKeySchedule2(ctx, text, keys);
        std::memcpy(ctx->key1, keys, 8);
        std::memcpy(ctx->key2, keys + 8, 8);
    } else {
        DESKeySchedule3(ctx, text, keys);
        std::memcpy(ctx->key1, keys, 8);
        std::memcpy(ctx->key2, keys + 8, 8);
        std::memcpy(ctx->key3, keys + 16, 8);
    }
    std::memset(keys, 0, sizeof keys);
    BuildSchedules(ctx, 0);
}

std::uint32_t DESGetBlockSize(const DESContext* ctx) { return UnitSize(ctx->mode); }

// Builds the schedules for a direction only when it changes, so the call may write to ctx even
// when the length is then refused. Threads must not share a context here, and alternating
// directions costs a rebuild each time.
bool DESCryptBuffer(DESContext* ctx, int direction, void* buffer, std::uint32_t length) {
    const int d = direction ? 1 : 0;
    if (ctx->direction != d) {
        ctx->direction = static_cast<std::uint16_t>(d);
        BuildSchedules(ctx, d);
    }
    const std::uint32_t unit = UnitSize(ctx->mode);
    // The length must fit the unit of the mode, not just the 8-byte block: 32 bytes pass in mode 2
    // but fail in mode 3.
    if (length % unit != 0) return false;
    if (length && !buffer) return false;
    auto* bytes = static_cast<unsigned char*>(buffer);
    for (std::uint32_t pos = 0; pos < length; pos += unit) {
        switch (ctx->mode) {
            case 0: CryptBlockBytes(bytes + pos, ctx->schedule1); break;
            case 1: CryptBlockThrough3(ctx, bytes + pos); break;
            case 2: DESCryptUnit16(ctx, bytes + pos); break;
            default: DESCryptUnit24(ctx, bytes + pos); break;
        }
    }
    return true;
}

bool DESEncryptBuffer(DESContext* ctx, void* buffer, std::uint32_t length) {
    return DESCryptBuffer(ctx, 0, buffer, length);
}

bool DESDecryptBuffer(DESContext* ctx, void* buffer, std::uint32_t length) {
    return DESCryptBuffer(ctx, 1, buffer, length);
}

// Produces the 16 round keys for one direction. They are computed in encryption order either way;
// decryption only stores them in reverse.
void DESKeySchedule(const std::uint8_t key[8], int direction, std::uint32_t schedule[32]) {
    using security::des::kPC1;
    using security::des::kPC2;
    using security::des::kRotations;
    const std::uint64_t k = security::LoadBE64(key);
    // Table positions count from 1 at the most significant bit, so i = 1 shifts by 63.
    auto keyBit = [k](int i) { return static_cast<std::uint32_t>((k >> (64 - i)) & 1); };
    std::uint32_t c = 0;
    std::uint32_t d = 0;
    for (int i = 0; i < 28; ++i) {
        c = c << 1 | keyBit(kPC1[i]);
        d = d << 1 | keyBit(kPC1[28 + i]);
    }
    std::uint8_t raw[16][8];
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kRotations[round]; ++s) {
            // Rotates within 28 bits: 0x8000001 becomes 3, as the top bit wraps to bit 0 and the
            // mask drops the overflow. The rotations accumulate from round to round, so no round
            // can be computed alone.
            c = ((c << 1) | (c >> 27)) & 0x0FFFFFFF;
            d = ((d << 1) | (d >> 27)) & 0x0FFFFFFF;
        }
        const std::uint64_t cd = std::uint64_t(c) << 28 | d;
        const int target = direction ? 15 - round : round;
        for (int chunk = 0; chunk < 8; ++chunk) {
            std::uint8_t six = 0;
            for (int j = 0; j < 6; ++j) {
                // Positions count from 1 at the top of the 56-bit value: 1 is the highest bit of c
                // and 29 the highest of d.
                six =
                    static_cast<std::uint8_t>(six << 1 | ((cd >> (56 - kPC2[chunk * 6 + j])) & 1));
            }
            raw[target][chunk] = six;
        }
    }
    DESCookKey(raw, schedule);
}

void DESCookKey(const std::uint8_t raw[16][8], std::uint32_t schedule[32]) {
    for (int round = 0; round < 16; ++round) {
        const std::uint8_t* c = raw[round];
        // Chunks 0, 2, 4, 6 go into the first word and 1, 3, 5, 7 into the second, one per byte in
        // the low six bits.
        schedule[2 * round] = std::uint32_t(c[0] & 63) << 24 | std::uint32_t(c[2] & 63) << 16 |
                              std::uint32_t(c[4] & 63) << 8 | (c[6] & 63);
        schedule[2 * round + 1] = std::uint32_t(c[1] & 63) << 24 | std::uint32_t(c[3] & 63) << 16 |
                                  std::uint32_t(c[5] & 63) << 8 | (c[7] & 63);
    }
}

void DESCryptBlock(std::uint32_t block[2], const std::uint32_t schedule[32]) {
    security::des::Block(block[0], block[1], schedule);
}

// Runs three passes over two blocks and exchanges halves between passes, so the result differs
// from triple DES on each block alone.
void DESCryptUnit16(const DESContext* ctx, std::uint8_t unit[16]) {
    std::uint32_t w[4];
    for (int i = 0; i < 4; ++i) w[i] = security::LoadBE32(unit + 4 * i);
    const std::uint32_t* schedules[3] = {ctx->schedule1, ctx->schedule2, ctx->schedule3};
    for (int pass = 0; pass < 3; ++pass) {
        security::des::Block(w[0], w[1], schedules[pass]);
        security::des::Block(w[2], w[3], schedules[pass]);
        // The exchange is its own inverse and is left out after the last pass. That symmetry lets
        // the same routine decrypt once BuildSchedules has reversed the schedules.
        if (pass < 2) std::swap(w[1], w[2]);
    }
    for (int i = 0; i < 4; ++i) security::StoreBE32(unit + 4 * i, w[i]);
}

void DESCryptUnit24(const DESContext* ctx, std::uint8_t unit[24]) {
    std::uint32_t w[6];
    for (int i = 0; i < 6; ++i) w[i] = security::LoadBE32(unit + 4 * i);
    const std::uint32_t* schedules[3] = {ctx->schedule1, ctx->schedule2, ctx->schedule3};
    for (int pass = 0; pass < 3; ++pass) {
        security::des::Block(w[0], w[1], schedules[pass]);
        security::des::Block(w[2], w[3], schedules[pass]);
        security::des::Block(w[4], w[5], schedules[pass]);
        if (pass < 2) {
            // Blocks (a0,a1), (b0,b1), (c0,c1) become (a0,b0), (a1,c0), (b1,c1). The two swaps
            // touch different words, so repeating them restores the order.
            std::swap(w[1], w[2]);
            std::swap(w[3], w[4]);
        }
    }
    for (int i = 0; i < 6; ++i) security::StoreBE32(unit + 4 * i, w[i]);
}

// Returns derived key bytes in out, not a schedule; DESSetKey stores them and builds the schedules
// afterwards.
void DESKeyScheduleSingle(DESContext* ctx, const char* keyText, std::uint8_t out[8]) {
    DeriveKeys(ctx, keyText, out, 8);
}

void DESKeySchedule2(DESContext* ctx, const char* keyText, std::uint8_t out[16]) {
    DeriveKeys(ctx, keyText, out, 16);
}

void DESKeySchedule3(DESContext* ctx, const char* keyText, std::uint8_t out[24]) {
    DeriveKeys(ctx, keyText, out, 24);
}

// Takes the key bytes as they are, without the text derivation, and leaves the context ready to
// encrypt.
void DESKeyFromRaw2(DESContext* ctx, const std::uint8_t raw[16]) {
    ctx->mode = 2;
    ctx->direction = 0;
    std::memcpy(ctx->key1, raw, 8);
    std::memcpy(ctx->key2, raw + 8, 8);
    BuildSchedules(ctx, 0);
}

void DESKeyFromRaw3(DESContext* ctx, const std::uint8_t raw[24]) {
    ctx->mode = 3;
    ctx->direction = 0;
    std::memcpy(ctx->key1, raw, 8);
    std::memcpy(ctx->key2, raw + 8, 8);
    std::memcpy(ctx->key3, raw + 16, 8);
    BuildSchedules(ctx, 0);
}

// Uses schedule 1 alone whatever the mode, in the direction last built. memmove allows in and out
// to overlap.
void DESCryptBlockSingle(const DESContext* ctx, const std::uint8_t in[8], std::uint8_t out[8]) {
    std::memmove(out, in, 8);
    CryptBlockBytes(out, ctx->schedule1);
}

// No halves are exchanged between passes, so this does not match the 16- and 24-byte units.
void DESCryptBlockTriple(const DESContext* ctx, const std::uint8_t in[8], std::uint8_t out[8]) {
    std::memmove(out, in, 8);
    CryptBlockThrough3(ctx, out);
}

void DESSaveSchedules(const DESContext* ctx, std::uint32_t out[96]) {
    std::memcpy(out, ctx->schedule1, sizeof ctx->schedule1);
    std::memcpy(out + 32, ctx->schedule2, sizeof ctx->schedule2);
    std::memcpy(out + 64, ctx->schedule3, sizeof ctx->schedule3);
}

// Restores schedules only; keys, mode and direction stay. The saved set should match the current
// direction, and the next change of direction in DESCryptBuffer rebuilds from the stored keys.
void DESLoadSchedules(DESContext* ctx, const std::uint32_t in[96]) {
    std::memcpy(ctx->schedule1, in, sizeof ctx->schedule1);
    std::memcpy(ctx->schedule2, in + 32, sizeof ctx->schedule2);
    std::memcpy(ctx->schedule3, in + 64, sizeof ctx->schedule3);
}

void DESSaveSchedule(const DESContext* ctx, std::uint32_t out[32]) {
    std::memcpy(out, ctx->schedule1, sizeof ctx->schedule1);
}

void DESLoadSchedule(DESContext* ctx, const std::uint32_t in[32]) {
    std::memcpy(ctx->schedule1, in, sizeof ctx->schedule1);
}

// Big-endian, as in the buffer routines: 0x01020304 is stored as 01 02 03 04.
void DESPackBlock(const std::uint32_t block[2], std::uint8_t out[8]) {
    security::StoreBE32(out, block[0]);
    security::StoreBE32(out + 4, block[1]);
}

void DESUnpackBlock(const std::uint8_t in[8], std::uint32_t block[2]) {
    block[0] = security::LoadBE32(in);
    block[1] = security::LoadBE32(in + 4);
}

// The text is padded to the unit of the mode. The context is not const because encrypting may
// first have to switch its direction.
bool DESEncryptToHex(const char* text, char* out, int outCapacity, DESContext* ctx) {
    return security::EncryptTextToHex(
        text, DESGetBlockSize(ctx), out, outCapacity,
        [ctx](unsigned char* bytes, std::uint32_t n) { return DESEncryptBuffer(ctx, bytes, n); });
}

bool DESDecryptFromHex(const char* hex, char* out, int outCapacity, DESContext* ctx) {
    return security::DecryptHexToText(
        hex, DESGetBlockSize(ctx), out, outCapacity, true,
        [ctx](unsigned char* bytes, std::uint32_t n) { return DESDecryptBuffer(ctx, bytes, n); });
}

bool DESEncryptTextWithKey(const char* text, char* out, int outCapacity, const char* keyText,
                           std::uint32_t mode) {
    DESContext ctx;
    std::memset(&ctx, 0, sizeof ctx);
    DESSetKey(&ctx, keyText, mode);
    const bool ok = DESEncryptToHex(text, out, outCapacity, &ctx);
    // The context holds both the keys and their schedules, so it is wiped on success and failure
    // alike.
    security::Wipe(&ctx, sizeof ctx);
    return ok;
}

bool DESDecryptTextWithKey(const char* hex, char* out, int outCapacity, const char* keyText,
                           std::uint32_t mode) {
    DESContext ctx;
    std::memset(&ctx, 0, sizeof ctx);
    DESSetKey(&ctx, keyText, mode);
    const bool ok = DESDecryptFromHex(hex, out, outCapacity, &ctx);
    security::Wipe(&ctx, sizeof ctx);
    return ok;
}

#include "security/desecb.h"

#include <algorithm>
#include <cstring>

#include "security/des.h"
#include "security/destables.h"

namespace {

// The DES key of at most the first 8 key bytes, zero-padded.
void KeyBytes(const void* key, int keyLength, std::uint8_t out[8]) {
    std::memset(out, 0, 8);
    const std::size_t n = keyLength == 0 ? std::strlen(static_cast<const char*>(key))
                                         : static_cast<std::size_t>(keyLength);
    std::memcpy(out, key, std::min<std::size_t>(n, 8));
}

void CryptBlock(const std::uint32_t* schedule, const std::uint8_t* in, std::uint8_t* out) {
    std::uint32_t halves[2];
    DESUnpackBlock(in, halves);
    DESCryptBlock(halves, schedule);
    DESPackBlock(halves, out);
}

bool EmptyText(const void* p) { return *static_cast<const char*>(p) == '\0'; }

}  // namespace

int DesEncrypt(const void* key, int keyLength, const void* data, int dataLength, void* out,
               int* outLength) {
    if (keyLength < 0 || dataLength < 0 || (outLength && *outLength < 0)) return -1;
    if (!key || !data || !out) return -3;
    if ((keyLength == 0 && EmptyText(key)) || (dataLength == 0 && EmptyText(data))) return -3;
    const std::size_t n = dataLength == 0 ? std::strlen(static_cast<const char*>(data))
                                          : static_cast<std::size_t>(dataLength);
    const std::size_t padded = (n + 7) / 8 * 8;
    if (padded > 0x7FFFFFFF) return -2;
    if (outLength && *outLength != 0 && static_cast<std::size_t>(*outLength) < padded) return -2;
    std::uint8_t k[8];
    KeyBytes(key, keyLength, k);
    std::uint32_t schedule[32];
    DESKeySchedule(k, 0, schedule);
    const auto* in = static_cast<const std::uint8_t*>(data);
    auto* o = static_cast<std::uint8_t*>(out);
    for (std::size_t pos = 0; pos < padded; pos += 8) {
        std::uint8_t block[8] = {};
        std::memcpy(block, in + pos, std::min<std::size_t>(8, n - pos));
        CryptBlock(schedule, block, o + pos);
    }
    if (outLength) *outLength = static_cast<int>(padded);
    std::memset(k, 0, sizeof k);
    std::memset(schedule, 0, sizeof schedule);
    return 0;
}

int DesDecrypt(const void* key, int keyLength, const void* data, int dataLength, void* out,
               int outCapacity) {
    if (keyLength < 0 || dataLength < 0 || outCapacity < 0) return -1;
    if (!key || !data || !out) return -3;
    if (keyLength == 0 && EmptyText(key)) return -3;
    if (dataLength == 0 || dataLength % 8 != 0) return -4;
    if (outCapacity != 0 && outCapacity < dataLength) return -2;
    std::uint8_t k[8];
    KeyBytes(key, keyLength, k);
    std::uint32_t schedule[32];
    DESKeySchedule(k, 1, schedule);
    const auto* in = static_cast<const std::uint8_t*>(data);
    auto* o = static_cast<std::uint8_t*>(out);
    for (int pos = 0; pos < dataLength; pos += 8) CryptBlock(schedule, in + pos, o + pos);
    std::memset(k, 0, sizeof k);
    std::memset(schedule, 0, sizeof schedule);
    return 0;
}

void DESBitCrypt(unsigned char block[64], const unsigned char key[64], int direction) {
    using namespace security::des;
    // Round keys: PC-1 into C and D, rotations, PC-2.
    unsigned char cd[56];
    for (int i = 0; i < 56; ++i) cd[i] = key[kPC1[i] - 1] ? 1 : 0;
    unsigned char roundKeys[16][48];
    for (int round = 0; round < 16; ++round) {
        for (int s = 0; s < kRotations[round]; ++s) {
            std::rotate(cd, cd + 1, cd + 28);
            std::rotate(cd + 28, cd + 29, cd + 56);
        }
        for (int i = 0; i < 48; ++i) roundKeys[round][i] = cd[kPC2[i] - 1];
    }
    unsigned char lr[64];
    for (int i = 0; i < 64; ++i) lr[i] = block[kIP[i] - 1] ? 1 : 0;
    unsigned char* left = lr;
    unsigned char* right = lr + 32;
    for (int round = 0; round < 16; ++round) {
        const unsigned char* k = roundKeys[direction ? round : 15 - round];
        unsigned char sOut[32];
        for (int box = 0; box < 8; ++box) {
            unsigned six = 0;
            for (int j = 0; j < 6; ++j)
                six = six << 1 | (right[kE[box * 6 + j] - 1] ^ k[box * 6 + j]);
            const unsigned v = SBox(box, six);
            for (int j = 0; j < 4; ++j) sOut[box * 4 + j] = (v >> (3 - j)) & 1;
        }
        unsigned char next[32];
        for (int i = 0; i < 32; ++i) next[i] = left[i] ^ sOut[kP[i] - 1];
        std::memcpy(left, right, 32);
        std::memcpy(right, next, 32);
    }
    // Undo the last exchange, then the inverse of the initial permutation.
    unsigned char preOutput[64];
    std::memcpy(preOutput, right, 32);
    std::memcpy(preOutput + 32, left, 32);
    for (int i = 0; i < 64; ++i) block[kIP[i] - 1] = preOutput[i];
}

int DesCbcMac(const void* key, int keyLength, const void* data, int dataLength,
              unsigned char mac[8]) {
    if (keyLength < 0 || dataLength < 0) return -1;
    if (!key || !data || !mac) return -3;
    if (keyLength == 0 && EmptyText(key)) return -3;
    std::uint8_t k[8];
    KeyBytes(key, keyLength, k);
    std::uint32_t schedule[32];
    DESKeySchedule(k, 0, schedule);
    const auto* in = static_cast<const std::uint8_t*>(data);
    std::uint8_t chain[8] = {};
    for (int pos = 0; pos < dataLength; pos += 8) {
        const int take = std::min(8, dataLength - pos);
        for (int i = 0; i < take; ++i) chain[i] ^= in[pos + i];
        CryptBlock(schedule, chain, chain);
    }
    std::memcpy(mac, chain, 8);
    std::memset(k, 0, sizeof k);
    std::memset(schedule, 0, sizeof schedule);
    return 0;
}

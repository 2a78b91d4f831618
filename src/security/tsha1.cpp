// The digest is computed straight from the caller's data, whole blocks first
// and the padded tail in a local block, so no copy of the message is made and
// nothing can fail for want of memory; the length is counted in 64 bits.
#include "security/tsha1.h"

#include <cstring>

#include "security/byteorder.h"
#include "security/sha1compress.h"
#include "vezeveza/check.h"

TSHA1::TSHA1() { Update("", 0); }

bool TSHA1::Update(const void* data, std::uint32_t length) {
    if (!data && length) return false;
    const auto* input = static_cast<const unsigned char*>(data);
    std::uint32_t state[5];
    SHA1InitState(state);
    const std::uint32_t whole = length / 64;
    if (whole) SHA1CompressBlocks(state, input, whole);
    const std::uint32_t rest = length % 64;
    unsigned char tail[128] = {};
    if (rest) std::memcpy(tail, input + std::size_t(whole) * 64, rest);
    tail[rest] = 0x80;
    const std::uint32_t tailLength = rest < 56 ? 64 : 128;
    security::StoreBE64(tail + tailLength - 8, std::uint64_t(length) * 8);
    SHA1CompressBlocks(state, tail, tailLength / 64);
    for (int i = 0; i < 5; ++i) security::StoreBE32(m_digest + 4 * i, state[i]);
    return true;
}

bool TSHA1::Final(unsigned char* digest) {
    if (!digest) {
        clibVerifyFailed("security/tsha1", 16, "digest!=NULL");
        return false;
    }
    std::memcpy(digest, m_digest, sizeof m_digest);
    return true;
}

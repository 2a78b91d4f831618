/*
 * Computes MD2 digests over 16-byte blocks. m_state holds the running digest at 0, the block at
 * 16, its xor with the digest at 32 and the checksum at 48. Update gathers input in the block area
 * and calls ProcessBlock whenever 16 bytes are there, so m_count is 0 to 15 between calls. Final
 * pads, processes the checksum as a last block and clears the object for the next message.
 */
#include "security/tmd2.h"

#include <cstring>

namespace {

// The permutation of 0..255 built from the digits of pi.
constexpr std::uint8_t kS[256] = {
    41,  46,  67,  201, 162, 216, 124, 1,   61,  54,  84,  161, 236, 240, 6,   19,  98,  167, 5,
    243, 192, 199, 115, 140, 152, 147, 43,  217, 188, 76,  130, 202, 30,  155, 87,  60,  253, 212,
    224, 22,  103, 66,  111, 24,  138, 23,  229, 18,  190, 78,  196, 214, 218, 158, 222, 73,  160,
    251, 245, 142, 187, 47,  238, 122, 169, 104, 121, 145, 21,  178, 7,   63,  148, 194, 16,  137,
    11,  34,  95,  33,  128, 127, 93,  154, 90,  144, 50,  39,  53,  62,  204, 231, 191, 247, 151,
    3,   255, 25,  48,  179, 72,  165, 181, 209, 215, 94,  146, 42,  172, 86,  170, 198, 79,  184,
    56,  210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4,   241, 69,  157, 112, 89,  100,
    113, 135, 32,  134, 91,  207, 101, 230, 45,  168, 2,   27,  96,  37,  173, 174, 176, 185, 246,
    28,  70,  97,  105, 52,  64,  126, 15,  85,  71,  163, 35,  221, 81,  175, 58,  195, 92,  249,
    206, 186, 197, 234, 38,  44,  83,  13,  110, 133, 40,  132, 9,   211, 223, 205, 244, 65,  129,
    77,  82,  106, 220, 55,  200, 108, 193, 171, 250, 36,  225, 123, 8,   12,  189, 177, 74,  120,
    136, 149, 139, 227, 99,  232, 109, 233, 203, 213, 254, 59,  0,   29,  57,  242, 239, 183, 14,
    102, 88,  208, 228, 166, 119, 114, 248, 235, 117, 75,  10,  49,  68,  80,  180, 143, 237, 31,
    26,  219, 153, 141, 51,  159, 17,  131, 20,
};

}  // namespace

TMD2::TMD2() { Clear(); }

void TMD2::Clear() {
    std::memset(m_state, 0, sizeof m_state);
    m_count = 0;
}

void TMD2::ProcessBlock(const std::uint8_t* block) {
    std::uint8_t* x = m_state;
    std::uint8_t* checksum = m_state + 48;
    for (int j = 0; j < 16; ++j) {
        x[16 + j] = block[j];
        x[32 + j] = static_cast<std::uint8_t>(x[16 + j] ^ x[j]);
    }
    unsigned t = 0;
    for (unsigned j = 0; j < 18; ++j) {
        // t carries from byte to byte and on into the next pass, so the order of both loops is
        // part of the result.
        for (int k = 0; k < 48; ++k) t = x[k] ^= kS[t];
        // The mask keeps t a valid table index: 250 + 17 wraps to 11.
        t = (t + j) & 0xFF;
    }
    // The chain starts from the last checksum byte of the previous block, or from 0 after Clear.
    std::uint8_t l = checksum[15];
    for (int j = 0; j < 16; ++j) l = checksum[j] ^= kS[block[j] ^ l];
}

bool TMD2::Update(const void* data, std::uint32_t length) {
    if (length == 0) return true;
    if (!data) return false;
    const auto* input = static_cast<const std::uint8_t*>(data);
    std::uint8_t* buffer = m_state + 16;
    while (length > 0) {
        // With 5 bytes held and 20 arriving, 11 complete a block and the other 9 wait.
        const std::uint32_t take = length < 16 - m_count ? length : 16 - m_count;
        std::memcpy(buffer + m_count, input, take);
        m_count += take;
        input += take;
        length -= take;
        if (m_count == 16) {
            // The buffer lies inside the area that ProcessBlock scrambles, and the checksum loop
            // reads the block after that, so it needs a copy.
            std::uint8_t block[16];
            std::memcpy(block, buffer, 16);
            ProcessBlock(block);
            m_count = 0;
        }
    }
    return true;
}

bool TMD2::Final(unsigned char* digest) {
    if (!digest) return false;
    std::uint8_t pad[16];
    // Padding is 1 to 16 bytes, each holding the count: 5 bytes held give 11 bytes of 11, and an
    // empty buffer gets a full block of 16. Update therefore always completes a block here.
    const std::uint8_t n = static_cast<std::uint8_t>(16 - m_count);
    std::memset(pad, n, n);
    Update(pad, n);
    std::uint8_t checksum[16];
    // Copied out because ProcessBlock updates the checksum bytes while working on them as input.
    std::memcpy(checksum, m_state + 48, 16);
    ProcessBlock(checksum);
    std::memcpy(digest, m_state, 16);
    Clear();
    return true;
}

/*
 * Computes SHA-1 over the blocks the base class buffers, with the running state in m_digest.
 */
#include "security/tsha.h"

#include "security/byteorder.h"
#include "security/sha1compress.h"

TSHA::TSHA() : TIteratedHash<unsigned int>(64, 20) { Init(); }

void TSHA::Init() {
    SHA1InitState(m_digest.data());
    m_countLo = m_countHi = 0;
}

void TSHA::HashBlock(const unsigned int* block) {
    SHA1CompressBlocks(m_digest.data(), reinterpret_cast<const unsigned char*>(block), 1);
}

bool TSHA::Final(unsigned char* digest) {
    if (!digest) return false;
    PadLastBlock(56, 0x80);
    // The last eight bytes of the padded block take the count, high word first and big-endian.
    security::StoreBE32(BlockBytes() + 56, m_countHi);
    security::StoreBE32(BlockBytes() + 60, m_countLo);
    HashBlock(m_data.data());
    for (int i = 0; i < 5; ++i) security::StoreBE32(digest + 4 * i, m_digest[i]);
    // Init overwrites m_digest, so it has to follow the copy to the caller.
    Init();
    return true;
}

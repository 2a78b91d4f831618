#include "security/tmd5.h"

#include "security/byteorder.h"
#include "security/md5.h"

TMD5::TMD5() : TIteratedHash<unsigned int>(64, 16) { Init(); }

void TMD5::Init() {
    m_digest[0] = 0x67452301;
    m_digest[1] = 0xEFCDAB89;
    m_digest[2] = 0x98BADCFE;
    m_digest[3] = 0x10325476;
    m_countLo = m_countHi = 0;
}

void TMD5::HashBlock(const unsigned int* block) {
    MD5Transform(m_digest.data(), reinterpret_cast<const std::uint8_t*>(block));
}

bool TMD5::Final(unsigned char* digest) {
    if (!digest) return false;
    PadLastBlock(56, 0x80);
    security::StoreLE32(BlockBytes() + 56, m_countLo);
    security::StoreLE32(BlockBytes() + 60, m_countHi);
    HashBlock(m_data.data());
    for (int i = 0; i < 4; ++i) security::StoreLE32(digest + 4 * i, m_digest[i]);
    Init();
    return true;
}

/*
 * Hashes one message per Update with SM3.
 */
#include "security/tsm3.h"

TSM3::TSM3() { SM3Init(&m_ctx); }

bool TSM3::Update(const void* data, std::uint32_t length) {
    if (!data && length) return false;
    SM3Init(&m_ctx);
    SM3Update(&m_ctx, data, length);
    return true;
}

bool TSM3::Final(unsigned char* digest) {
    if (!digest) return false;
    // The copy is finished instead of m_ctx, so Final can be repeated.
    SM3Context done = m_ctx;
    SM3FinalBytes(&done, digest);
    return true;
}

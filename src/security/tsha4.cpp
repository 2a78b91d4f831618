/*
 * Wraps the SHA-384 and SHA-512 core, with m_is384 choosing the variant at every start.
 */
#include "security/tsha4.h"

TSHA4::TSHA4(bool is384) : m_is384(is384) { security::Sha512Start(&m_ctx, m_is384); }

bool TSHA4::Update(const void* data, std::uint32_t length) {
    if (!data && length) return false;
    security::Sha512Start(&m_ctx, m_is384);
    security::Sha512Feed(&m_ctx, static_cast<const std::uint8_t*>(data), length);
    return true;
}

bool TSHA4::Final(unsigned char* digest) {
    if (!digest) return false;
    // Finishing a copy leaves m_ctx as it was for another Final.
    security::Sha512State done = m_ctx;
    security::Sha512Finish(&done, digest);
    return true;
}

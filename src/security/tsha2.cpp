/*
 * Wraps the SHA-224 and SHA-256 core, with m_is224 choosing the variant at every start.
 */
#include "security/tsha2.h"

TSHA2::TSHA2(bool is224) : m_is224(is224) { security::Sha256Start(&m_ctx, m_is224); }

bool TSHA2::Update(const void* data, std::uint32_t length) {
    if (!data && length) return false;
    security::Sha256Start(&m_ctx, m_is224);
    security::Sha256Feed(&m_ctx, static_cast<const std::uint8_t*>(data), length);
    return true;
}

bool TSHA2::Final(unsigned char* digest) {
    if (!digest) return false;
    // Finishing a copy leaves m_ctx as it was for another Final.
    security::Sha256State done = m_ctx;
    security::Sha256Finish(&done, digest);
    return true;
}

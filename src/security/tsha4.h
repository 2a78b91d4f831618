// TSHA4: SHA-384 (flag set) or SHA-512 (FIPS 180-4), hash types 6 and 7 of
// the hash front end, with the same restarting Update and repeatable Final as
// TSHA2.
#pragma once

#include <cstdint>

#include "security/algobase.h"
#include "security/sha2core.h"

class TSHA4 : public THashModule {
public:
    explicit TSHA4(bool is384);

    bool Update(const void* data, std::uint32_t length) override;
    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return m_is384 ? 48 : 64; }

private:
    bool m_is384;
    security::Sha512State m_ctx;
};

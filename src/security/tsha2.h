// TSHA2: SHA-224 (flag set) or SHA-256 (FIPS 180-4), hash types 4 and 5 of
// the hash front end. Each Update restarts from the initial values and hashes
// that call's data; Final writes the digest of the data since the last
// restart and may be called again.
#pragma once

#include <cstdint>

#include "security/algobase.h"
#include "security/sha2core.h"

class TSHA2 : public THashModule {
public:
    explicit TSHA2(bool is224);

    bool Update(const void* data, std::uint32_t length) override;
    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return m_is224 ? 28 : 32; }

private:
    bool m_is224;
    security::Sha256State m_ctx;
};

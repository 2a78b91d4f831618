// TSHA1: one-shot SHA-1, hash type 3 of the hash front end. Each Update
// computes the digest of that call's data alone and keeps it; Final copies
// the kept digest and leaves the object unchanged. Before any Update the kept
// digest is that of the empty message.
#pragma once

#include <cstdint>

#include "security/algobase.h"

class TSHA1 : public THashModule {
public:
    TSHA1();

    // False, keeping the previous digest, for null data with a non-zero length.
    bool Update(const void* data, std::uint32_t length) override;
    // False, writing nothing, for a null digest buffer.
    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return 20; }

private:
    unsigned char m_digest[20];
};

// TSHA: SHA-1 (FIPS 180-1) through the block-buffering base, hash type 2 of
// the hash front end. Update appends; Final writes the digest and starts a
// new message.
#pragma once

#include "security/algobase.h"

class TSHA : public TIteratedHash<unsigned int> {
public:
    TSHA();

    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return 20; }
    void Init() override;
    void HashBlock(const unsigned int* block) override;
};

// TMD5: MD5 (RFC 1321) through the block-buffering base, hash type 1 of the
// hash front end. Update appends; Final writes the digest and starts a new
// message.
#pragma once

#include "security/algobase.h"

class TMD5 : public TIteratedHash<unsigned int> {
public:
    TMD5();

    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return 16; }
    void Init() override;
    void HashBlock(const unsigned int* block) override;
};

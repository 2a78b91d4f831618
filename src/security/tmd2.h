// TMD2: the MD2 digest (RFC 1319 with its published checksum correction),
// hash type 0 of the hash front end. Update appends to the message; Final
// writes the digest and clears the state for a new message.
#pragma once

#include <cstdint>

#include "security/algobase.h"

class TMD2 : public THashModule {
public:
    TMD2();

    bool Update(const void* data, std::uint32_t length) override;
    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return 16; }

private:
    void Clear();
    void ProcessBlock(const std::uint8_t* block);

    // The state X, the buffered block, X xor block, the checksum C.
    std::uint8_t m_state[64];
    std::uint32_t m_count;  // buffered bytes, 0 to 15
};

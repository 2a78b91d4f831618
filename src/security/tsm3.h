// TSM3: the system's SM3 (smx/sm3.h), hash type 8 of the hash front end, with
// the same restarting Update and repeatable Final as TSHA2.
#pragma once

#include <cstdint>

#include "security/algobase.h"
#include "security/smx/sm3.h"

class TSM3 : public THashModule {
public:
    TSM3();

    bool Update(const void* data, std::uint32_t length) override;
    bool Final(unsigned char* digest) override;
    std::uint32_t DigestSize() const override { return 32; }

private:
    SM3Context m_ctx;
};

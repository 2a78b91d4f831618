// Initial values of the Blowfish P-array and S-boxes (digits of pi).
#pragma once

#include <cstdint>

namespace security {

extern const std::uint32_t kBlowfishInitP[18];
extern const std::uint32_t kBlowfishInitS[4][256];

}  // namespace security

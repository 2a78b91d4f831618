// Overwrites secrets with zeros in a way the compiler does not drop as a
// dead store.
#pragma once

#include <cstddef>

namespace security {

inline void Wipe(void* p, std::size_t n) {
    auto* bytes = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = 0;
}

}  // namespace security

// Comparison of check values and other secrets in time that depends only
// on their length, never on where they first differ.
#pragma once

#include <cstddef>

namespace security {

inline bool ConstantTimeEqual(const void* a, const void* b, std::size_t n) {
    const auto* x = static_cast<const volatile unsigned char*>(a);
    const auto* y = static_cast<const volatile unsigned char*>(b);
    unsigned char diff = 0;
    for (std::size_t i = 0; i < n; ++i) diff |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diff == 0;
}

}  // namespace security

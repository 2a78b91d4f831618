// The processor features the fast paths of the bignum and SHA-1 code need,
// read with CPUID. Not every compiler knows every feature name of
// __builtin_cpu_supports (clang 14 knows neither "adx" nor "sha"), so the
// bits are read here, the same under every compiler.
#pragma once

#if defined(__x86_64__)
#include <cpuid.h>

namespace kiv::cpu {

// EBX of leaf 7, sub-leaf 0 (the extended features); 0 when the leaf is
// not there.
inline unsigned ExtendedFeatures() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return 0;
    return ebx;
}

// MULX (BMI2) and the two carry chains ADCX/ADOX (ADX).
inline bool HasBmi2AndAdx() {
    const unsigned ebx = ExtendedFeatures();
    return (ebx & bit_BMI2) && (ebx & bit_ADX);
}

// The SHA extensions and SSE4.1.
inline bool HasShaAndSse41() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_SSE4_1)) return false;
    return (ExtendedFeatures() & bit_SHA) != 0;
}

}  // namespace kiv::cpu
#endif

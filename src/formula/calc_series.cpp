#include "formula/calc_series.h"

#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

uint8_t CopyWholeBuffer(float* to, const float* from, int series, int n) {
    const size_t trailer = static_cast<size_t>(n) * kSeriesPerBuffer;
    if (series <= 0) {
        FillNoValue(to, static_cast<size_t>(n));
        FillNoValue(to + trailer, 2);
        return 1;
    }
    std::memcpy(to, from, sizeof(float) * static_cast<size_t>(n) * series);
    std::memcpy(to + trailer, from + trailer, 2 * sizeof(float));
    return static_cast<uint8_t>(series);
}

namespace {

// Writes the word `bits` over p[0, count).
CALC_WIDE_LOOP void FillBits(float* p, size_t count, uint32_t bits) {
    const float v = std::bit_cast<float>(bits);
    for (size_t i = 0; i < count; ++i) p[i] = v;
}

// The word `bits` over p[0, count), written only into the chunks that hold
// something else: a buffer that holds it already is only read, which costs
// less than writing it again. Words is the vector the words are read by, of
// the width of one register of the form it is built for: a wider one than
// the form holds goes through memory on every read.
template <typename Words>
[[gnu::always_inline]] inline bool RefillBitsBy(float* p, size_t count, uint32_t bits, bool bytesAlike) {
    // The differences gather in four vectors, so that the reads do not wait
    // on one running OR, and are told once a chunk.
    constexpr size_t kWords = sizeof(Words) / sizeof(float);
    constexpr size_t kChunk = 1024;
    bool wrote = false;
    const auto fill = [bits, bytesAlike, &wrote](float* at, size_t n) {
        wrote = true;
        if (bytesAlike) {
            std::memset(at, static_cast<int>(bits & 0xFF), n * sizeof(float));
        } else {
            FillBits(at, n, bits);
        }
    };
    // Whether a vector of differences holds any: folded down to 64-bit
    // parts to be told at once.
    const auto anyDiffer = [](const Words& differ) {
        uint64_t parts[sizeof(Words) / sizeof(uint64_t)];
        std::memcpy(parts, &differ, sizeof parts);
        uint64_t any = 0;
        for (const uint64_t part : parts) any |= part;
        return any != 0;
    };
    // The chunks start on a vector boundary: a series starts wherever its
    // buffer and the bars before it put it (series k of a line at 4kn
    // bytes), and a read that straddles two cache lines costs two. The
    // words before the first boundary are told by one read of a vector.
    size_t i = 0;
    if (count >= 2 * kWords) {
        const size_t skew = reinterpret_cast<uintptr_t>(p) % sizeof(Words);
        const size_t head = skew ? (sizeof(Words) - skew) / sizeof(float) : 0;
        if (head) {
            Words words;
            std::memcpy(&words, p, sizeof words);
            if (anyDiffer(words ^ bits)) fill(p, head);
            i = head;
        }
    }
    // Chunk by chunk: the differences of its words. A short last chunk is a
    // multiple of kWords; the words after it go one by one.
    while (count - i >= kWords) {
        const size_t left = count - i;
        const size_t n = left >= kChunk ? kChunk : left / kWords * kWords;
        Words differ[4] = {};
        size_t j = i;
        for (; j + 4 * kWords <= i + n; j += 4 * kWords) {
            for (size_t k = 0; k < 4; ++k) {
                Words words;
                std::memcpy(&words, p + j + k * kWords, sizeof words);
                differ[k] |= words ^ bits;
            }
        }
        for (; j < i + n; j += kWords) {
            Words words;
            std::memcpy(&words, p + j, sizeof words);
            differ[0] |= words ^ bits;
        }
        if (anyDiffer(differ[0] | differ[1] | differ[2] | differ[3])) fill(p + i, n);
        i += n;
    }
    for (; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, p + i, sizeof word);
        if (word != bits) {
            p[i] = std::bit_cast<float>(bits);
            wrote = true;
        }
    }
    return wrote;
}

typedef uint32_t Words8 __attribute__((vector_size(32)));

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
typedef uint32_t Words16 __attribute__((vector_size(64)));

// Built for AVX-512 with vectors of sixteen words, and for AVX2 and the
// baseline with vectors of eight; the processor's form is chosen once.
__attribute__((target("avx512f"))) bool RefillBitsWide(float* p, size_t count, uint32_t bits, bool bytesAlike) {
    return RefillBitsBy<Words16>(p, count, bits, bytesAlike);
}

CALC_WIDE_LOOP bool RefillBitsNarrow(float* p, size_t count, uint32_t bits, bool bytesAlike) {
    return RefillBitsBy<Words8>(p, count, bits, bytesAlike);
}

bool RefillBits(float* p, size_t count, uint32_t bits, bool bytesAlike) {
    static const bool wide = __builtin_cpu_supports("avx512f");
    return wide ? RefillBitsWide(p, count, bits, bytesAlike) : RefillBitsNarrow(p, count, bits, bytesAlike);
}
#else
bool RefillBits(float* p, size_t count, uint32_t bits, bool bytesAlike) {
    return RefillBitsBy<Words8>(p, count, bits, bytesAlike);
}
#endif

}  // namespace

void StreamFloats(float* to, const float* from, size_t count) {
#if defined(__x86_64__)
    size_t i = 0;
    for (; i < count && reinterpret_cast<uintptr_t>(to + i) % 16 != 0; ++i) to[i] = from[i];
    for (; i + 4 <= count; i += 4) _mm_stream_ps(to + i, _mm_loadu_ps(from + i));
    for (; i < count; ++i) to[i] = from[i];
    _mm_sfence();
#else
    std::memcpy(to, from, count * sizeof(float));
#endif
}

void CopyFloats(float* to, const float* from, size_t count) {
    if (count >= kStreamedFloats) StreamFloats(to, from, count);
    else std::memcpy(to, from, count * sizeof(float));
}

bool RefillNoValue(float* p, size_t count) { return RefillBits(p, count, kNoValueBits, true); }

void RefillRange(float* x, int first, int end, float v) {
    if (first < 0) first = 0;
    if (end > first) RefillBits(x + first, static_cast<size_t>(end - first), std::bit_cast<uint32_t>(v), false);
}

int32_t TruncToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

bool LastCount(const float* x, int n, int32_t* count) {
    if (n <= 0 || !IsValidValue(x[n - 1])) return false;
    *count = TruncToInt(x[n - 1]);
    return true;
}

int FirstValid(const float* x, int n) {
    int i = 0;
    while (i < n && !IsValidValue(x[i])) ++i;
    return i;
}

// Both loops below read the bars short of a last whole chunk as the chunk
// that ends with them: one more vector pass instead of up to 63 steps of a
// data-dependent loop, which over a short chart cost as much as the chunks.
// They only compare bits, which the widest form may do.
CALC_WIDE_BITS_LOOP int FirstWithoutValue(const float* x, int from, int n) {
    constexpr int kChunk = 64;
    const auto missingIn = [x](int at) {
        int missing = 0;
        for (int j = at; j < at + kChunk; ++j) missing += !IsValidValue(x[j]);
        return missing;
    };
    int i = from < 0 ? 0 : from;
    for (; i + kChunk <= n; i += kChunk) {
        if (missingIn(i)) break;
    }
    // A chunk reaching back before `from` may meet a gap there: the steps
    // then find the answer.
    if (i < n && i + kChunk > n && n >= kChunk && !missingIn(n - kChunk)) return n;
    while (i < n && IsValidValue(x[i])) ++i;
    return i;
}

CALC_WIDE_BITS_LOOP bool SameOnEveryBar(const float* x, int n) {
    constexpr int kChunk = 64;
    const uint32_t first = std::bit_cast<uint32_t>(x[0]);
    const auto differIn = [x, first](int at) {
        uint32_t differ = 0;
        for (int j = at; j < at + kChunk; ++j) differ |= std::bit_cast<uint32_t>(x[j]) ^ first;
        return differ;
    };
    int i = 0;
    for (; i + kChunk <= n; i += kChunk) {
        if (differIn(i)) return false;
    }
    if (i < n && n >= kChunk) return differIn(n - kChunk) == 0;
    for (; i < n; ++i) {
        if (std::bit_cast<uint32_t>(x[i]) != first) return false;
    }
    return true;
}

int EndValid(const float* x, int n) {
    int e = n;
    while (e > 0 && !IsValidValue(x[e - 1])) --e;
    return e;
}

int NoValueRunBefore(const float* x, int index) {
    int run = 0;
    while (index - run - 1 >= 0 && !IsValidValue(x[index - run - 1])) ++run;
    return run;
}

CALC_WIDE_LOOP void FillRange(float* x, int first, int end, float v) {
    for (int i = first < 0 ? 0 : first; i < end; ++i) x[i] = v;
}

void SmoothInPlace(float* x, int n, int N) {
    int f = FirstValid(x, n);
    if (N <= 0 || n < f + N || f + 1 >= n) return;
    const float w = static_cast<float>(N - 1);
    const float d = static_cast<float>(N);
    for (int j = f; j + 1 < n; ++j) x[j + 1] = (x[j] * w + x[j + 1]) / d;
}

void EmaInPlace(float* x, int n, int N) {
    int f = FirstValid(x, n);
    if (N <= 0 || n < f + N || f + 1 >= n) return;
    const float w = static_cast<float>(N - 1);
    const float d = static_cast<float>(N + 1);
    for (int j = f; j + 1 < n; ++j) x[j + 1] = (2 * x[j + 1] + w * x[j]) / d;
}

void SeededEmaInPlace(float* x, int n, int N) {
    if (N <= 0) return;
    SmoothInPlace(x, N < n ? N : n, N);
    if (N >= n) return;
    const float w = static_cast<float>(N - 1);
    const float d = static_cast<float>(N + 1);
    for (int j = N; j < n; ++j) x[j] = (2 * x[j] + w * x[j - 1]) / d;
}

void DifferenceFrom(const float* a, const float* b, float* out, int n) {
    int i = 0;
    while (i < n && !(IsValidValue(a[i]) && IsValidValue(b[i]))) ++i;
    for (; i < n; ++i) out[i] = a[i] - b[i];
}

// Series of the formula runtime: the no-value marker, validity, the result
// buffer layout and the small in-place operations that library functions
// share.
//
// A result buffer holds 6n + 2 floats: six series of n values (series k at
// [k*n, k*n + n)), then the trailer: [6n] the draw kind, [6n + 1] the number
// of series used. An element nobody wrote holds the no-value marker, the
// float whose bits are 0xF8F8F8F8. A value is valid when it is neither NaN
// nor the marker.
//
// Thread-safety: pure functions.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Marks a function of whole-series loops that gain from wider vectors: on
// x86-64 it is built twice, for the baseline and for AVX2, and the loader
// picks the form the processor runs. Results are the same either way (no
// fused multiply-add is allowed into the AVX2 form). clang (the fuzz build)
// cannot clone function templates and builds the baseline form only.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CALC_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
// The same for loops that only move and compare bits, which also get a form
// for AVX-512: no arithmetic of theirs can come out otherwise.
#define CALC_WIDE_BITS_LOOP __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define CALC_WIDE_LOOP
#define CALC_WIDE_BITS_LOOP
#endif

constexpr uint32_t kNoValueBits = 0xF8F8F8F8u;
constexpr float kNoValue = std::bit_cast<float>(kNoValueBits);  // -4.0398103e34
constexpr uint8_t kNoValueByte = 0xF8;
// Tolerance of every comparison of the engine: a > b means a >= b + 1e-5.
constexpr float kCalcEpsilon = 0.00001f;
constexpr int kSeriesPerBuffer = 6;

// Draw kinds of the trailer.
constexpr int kDrawKindLine = 0;
constexpr int kDrawKindKLine = 1;
constexpr int kDrawKindStick = 2;
constexpr int kDrawKindIcon = 3;
constexpr int kDrawKindText = 4;
constexpr int kDrawKindBand = 5;
constexpr int kDrawKindNumber = 6;
constexpr int kDrawKindTextFix = 7;
constexpr int kDrawKindNumberFix = 8;
constexpr int kDrawKindBmp = 9;
constexpr int kDrawKindGbk = 10;
constexpr int kDrawKindRectRel = 11;
constexpr int kDrawKindBuy = 12;  // 12-19: BUY ... CLOSEALLK
constexpr int kDrawKindCloseAllK = 19;
constexpr int kDrawKindSlopeLine = 20;
constexpr int kDrawKindNoDraw = 255;  // indicator output records only

// On the bits, branch-free, so that loops over series vectorise: not NaN
// (magnitude bits above those of infinity) and not the marker.
inline bool IsValidValue(float v) {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const int32_t magnitude = static_cast<int32_t>(bits & 0x7FFFFFFFu);
    return (magnitude <= 0x7F800000) & (bits != kNoValueBits);
}
// `value` where `valid`, else the marker; on the bits so that loops over
// series vectorise.
inline float ValueOrNoValue(bool valid, float value) {
    const uint32_t mask = 0u - static_cast<uint32_t>(valid);
    return std::bit_cast<float>((std::bit_cast<uint32_t>(value) & mask) | (kNoValueBits & ~mask));
}

// Valid and at least 1e-5 away from zero.
inline bool IsTrueValue(float v) { return IsValidValue(v) & ((v >= kCalcEpsilon) | (v <= -kCalcEpsilon)); }

// Number of floats of a result buffer for n bars.
inline size_t CalcBufferFloats(int n) { return static_cast<size_t>(n) * kSeriesPerBuffer + 2; }

// Sets count floats to the no-value marker.
inline void FillNoValue(float* p, size_t count) { std::memset(p, kNoValueByte, count * sizeof(float)); }
// The same, writing only where p does not hold the marker yet: an output
// buffer filled by the previous run is then only read, which costs less
// than writing it again. Whether anything was written.
bool RefillNoValue(float* p, size_t count);

inline void SetTrailer(float* buffer, int n, int drawKind, int seriesCount) {
    buffer[static_cast<size_t>(n) * kSeriesPerBuffer] = static_cast<float>(drawKind);
    buffer[static_cast<size_t>(n) * kSeriesPerBuffer + 1] = static_cast<float>(seriesCount);
}
inline float TrailerDrawKind(const float* buffer, int n) { return buffer[static_cast<size_t>(n) * kSeriesPerBuffer]; }

// Copies count floats. A copy larger than a core's own cache goes out to
// memory anyway: it is written with streaming stores, which spare reading
// the destination in before writing it.
void CopyFloats(float* to, const float* from, size_t count);
// Copies count floats with streaming stores whatever the count: a part of
// a long copy.
void StreamFloats(float* to, const float* from, size_t count);
// The count from which CopyFloats streams.
constexpr size_t kStreamedFloats = size_t{1} << 18;  // 1 MiB

// Copies a whole buffer: the `series` first series that carry data, then
// the trailer. A buffer that carries none (series 0) copies as no value with
// a no-value trailer. Returns the series count of the copy (at least 1).
uint8_t CopyWholeBuffer(float* to, const float* from, int series, int n);

// Truncation toward zero that never overflows: NaN gives 0, values beyond
// the int range give its ends (the marker, being a large negative number,
// gives INT32_MIN).
int32_t TruncToInt(float v);
// The value at the last bar of a series as a count (truncated); false when
// it is not valid.
bool LastCount(const float* x, int n, int32_t* count);

// Index of the first valid element, or n.
int FirstValid(const float* x, int n);
// Whether every element of x[0, n) holds the bits of x[0] (n > 0); stops at
// the first that differs, so a series that changes early costs little.
bool SameOnEveryBar(const float* x, int n);
// Index of the first element at or after `from` without value, or n; long
// runs of values are checked in chunks that vectorise.
int FirstWithoutValue(const float* x, int from, int n);
// Index one past the last valid element, or 0.
int EndValid(const float* x, int n);
// Number of consecutive no-value elements directly before `index`.
int NoValueRunBefore(const float* x, int index);
// Writes v into [first, end).
void FillRange(float* x, int first, int end, float v);
// The same, writing only where x does not hold v yet (see RefillNoValue).
void RefillRange(float* x, int first, int end, float v);

// In-place running smoothing from the first valid element f:
// x[j+1] = (x[j] * (N - 1) + x[j+1]) / N; only when N > 0, n >= f + N and
// f + 1 < n.
void SmoothInPlace(float* x, int n, int N);
// In-place exponential average from the first valid element, same
// preconditions: x[j+1] = (2 x[j+1] + (N - 1) x[j]) / (N + 1).
void EmaInPlace(float* x, int n, int N);
// Smoothing over the first min(N, n) elements, then the exponential average
// from element N on.
void SeededEmaInPlace(float* x, int n, int N);
// out = a - b from the first index where both are valid.
void DifferenceFrom(const float* a, const float* b, float* out, int n);

// Appending 10 million bytes to the byte array, one byte at a time and in
// 64-byte pieces, against std::vector doing the same.
#include <benchmark/benchmark.h>

#include <vector>

#include "vezeveza/collection/coll_array.h"

namespace {

// Each pass fills an empty container and drops it again, so growth and release are timed along
// with the copying. The benchmarks come in pairs, array and vector, that append the same bytes in
// the same steps.
constexpr int kTotalBytes = 10'000'000;
constexpr int kPiece = 64;

void BM_TArrayAppendByte(benchmark::State& state) {
    for (auto _ : state) {
        TArray<BYTE> array(0);
        // The index is the current size, so each call writes just past the last element and
        // lengthens the array by one. The cast keeps the low eight bits: 256 is stored as 0.
        for (int i = 0; i < kTotalBytes; ++i) array.SetAtGrow(array.m_nSize, static_cast<BYTE>(i));
        benchmark::DoNotOptimize(array.m_pData);
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

void BM_VectorPushBackByte(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<BYTE> vector;
        for (int i = 0; i < kTotalBytes; ++i) vector.push_back(static_cast<BYTE>(i));
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetBytesProcessed(state.iterations() * kTotalBytes);
}

void BM_TArrayAppendPiece(benchmark::State& state) {
    BYTE piece[kPiece] = {};
    for (auto _ : state) {
        TArray<BYTE> array(0);
        // 10,000,000 / 64 is exactly 156,250, so the pieces add up to the full total. Another
        // piece size could leave a remainder that is not appended.
        for (int i = 0; i < kTotalBytes / kPiece; ++i) array.Append(piece, kPiece);
        benchmark::DoNotOptimize(array.m_pData);
    }
    state.SetBytesProcessed(state.iterations() * (kTotalBytes / kPiece) * kPiece);
}

void BM_VectorInsertPiece(benchmark::State& state) {
    BYTE piece[kPiece] = {};
    for (auto _ : state) {
        std::vector<BYTE> vector;
        for (int i = 0; i < kTotalBytes / kPiece; ++i) {
            vector.insert(vector.end(), piece, piece + kPiece);
        }
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetBytesProcessed(state.iterations() * (kTotalBytes / kPiece) * kPiece);
}

BENCHMARK(BM_TArrayAppendByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorPushBackByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TArrayAppendPiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorInsertPiece)->Unit(benchmark::kMillisecond);

}  // namespace

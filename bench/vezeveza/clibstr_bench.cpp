// Building one 1 MB text from 64-byte pieces: TClibStr against std::string.
#include <benchmark/benchmark.h>

#include <string>

#include "vezeveza/collection/clibstr.h"

namespace {

// Every pass starts from an empty string and makes 1,048,576 / 64 = 16,384 appends, so the cost of
// growing the buffer is included. The three benchmarks differ only in the string type and in
// whether the piece's length is passed along.
constexpr int kPiece = 64;
constexpr int kTotal = 1 << 20;

// The text is built on the first call and then shared. It has to end in a null, because the +=
// form receives only a pointer.
const char* piece() {
    static const std::string text(kPiece, 'p');
    return text.c_str();
}

void BM_ClibStrAppend64To1MB(benchmark::State& state) {
    for (auto _ : state) {
        TClibStr s;
        for (int n = 0; n < kTotal; n += kPiece) s.ConcatInPlace(kPiece, piece());
        benchmark::DoNotOptimize(s.Str());
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_ClibStrAppend64To1MB);

void BM_ClibStrOperatorAppend64To1MB(benchmark::State& state) {
    for (auto _ : state) {
        TClibStr s;
        for (int n = 0; n < kTotal; n += kPiece) s += piece();
        benchmark::DoNotOptimize(s.Str());
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_ClibStrOperatorAppend64To1MB);

void BM_StdStringAppend64To1MB(benchmark::State& state) {
    for (auto _ : state) {
        std::string s;
        for (int n = 0; n < kTotal; n += kPiece) s.append(piece(), kPiece);
        benchmark::DoNotOptimize(s.data());
    }
    state.SetBytesProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_StdStringAppend64To1MB);

}  // namespace

// Calls of the functions bound with kCalcWritesEveryBar as the interpreter
// makes them: the result buffer arrives holding whatever an earlier row left
// in it, so every bar the function leaves unwritten shows up.
#pragma once

#include "library_call.h"

#include <vector>

namespace formulatest {

// Calls function `id` on the series X and N (whole buffers, copied back as
// the function changes them) with its result buffer filled with `leftover`.
// Returns series 0 of the result.
inline Series CallUnprepared(LibraryCall& call, int32_t id, Series* x, Series* windows, float leftover) {
    const int n = call.n();
    auto whole = [n](const Series& s) {
        std::vector<float> b(CalcBufferFloats(n), kNoValue);
        std::copy(s.begin(), s.end(), b.begin());
        SetTrailer(b.data(), n, kDrawKindLine, 1);
        return b;
    };
    std::vector<float> xs = whole(*x);
    std::vector<float> ns = whole(*windows);
    std::vector<float> out(CalcBufferFloats(n), leftover);
    EXPECT_NE(FindCalcFunctionFlags(id) & kCalcWritesEveryBar, 0u) << "function " << id << " expects a prepared result";
    const CalcFunction function = FindCalcFunction(id);
    if (!function) {
        ADD_FAILURE() << "no function " << id;
        return {};
    }
    CalcArgs args(n, out.data(), {xs.data(), ns.data()});
    EXPECT_EQ(function(call.context(), out.data(), args), 0) << "function " << id;
    std::copy(xs.begin(), xs.begin() + n, x->begin());
    std::copy(ns.begin(), ns.begin() + n, windows->begin());
    return Series(out.begin(), out.begin() + n);
}

}  // namespace formulatest

// Direct calls of library functions for the tests of the function families:
// each argument becomes a whole buffer (6n + 2 floats, the trailer of an
// ordinary line) as the interpreter hands it over, the result comes back as
// series 0, and arguments a function changes in place are copied back. A
// fixture puts a fake host behind the data callback.
#pragma once

#include "formula/calc_context.h"
#include "formula/calc_engine.h"
#include "formula/function_library.h"
#include "formula/string_pool.h"
#include "runtime_test_support.h"

#include <string>
#include <vector>

namespace formulatest {

using Series = std::vector<float>;

// The no-value marker, for writing inputs.
constexpr float kNo = kNoValue;

class LibraryCall {
public:
    // n bars without bar data (functions that read only their arguments).
    explicit LibraryCall(int n, const char* code = "600000", int16_t setcode = 1) : n_(n) {
        ctx_.SetData(code, setcode, kPeriodDay, nullptr, n, 0);
    }
    // The bars of a security in a period, as a chart hands them in.
    LibraryCall(const std::vector<CallerBar>& bars, const char* code, int16_t setcode, int period = kPeriodDay)
        : n_(static_cast<int>(bars.size())), packed_(bars.size()) {
        for (size_t i = 0; i < bars.size(); ++i) PackCallerBar(bars[i], &packed_[i]);
        ctx_.SetData(code, setcode, period, packed_.data(), n_, 0);
    }

    int n() const { return n_; }
    CCalcContext& context() { return ctx_; }
    // The whole result buffer of the last call.
    const std::vector<float>& buffer() const { return out_; }

    // Calls function `id`; the arguments are changed in place as the
    // function changes its argument buffers. Returns series 0 of the result.
    Series InPlace(int32_t id, const std::vector<Series*>& args) {
        std::vector<std::vector<float>> whole;
        std::vector<float*> p;
        for (Series* a : args) {
            EXPECT_EQ(static_cast<int>(a->size()), n_) << "argument length, function " << id;
            std::vector<float> b(CalcBufferFloats(n_), kNoValue);
            std::copy(a->begin(), a->end(), b.begin());
            SetTrailer(b.data(), n_, kDrawKindLine, 1);
            whole.push_back(std::move(b));
        }
        for (auto& b : whole) p.push_back(b.data());
        out_.assign(CalcBufferFloats(n_), resultFill_);
        switch (p.size()) {
            case 0: status_ = CallCalcFunction(id, ctx_, out_.data(), {}); break;
            case 1: status_ = CallCalcFunction(id, ctx_, out_.data(), {p[0]}); break;
            case 2: status_ = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1]}); break;
            case 3: status_ = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1], p[2]}); break;
            case 4: status_ = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1], p[2], p[3]}); break;
            case 5: status_ = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1], p[2], p[3], p[4]}); break;
            default: ADD_FAILURE() << "too many arguments"; return {};
        }
        for (size_t i = 0; i < args.size(); ++i) std::copy(whole[i].begin(), whole[i].begin() + n_, args[i]->begin());
        return Series(out_.begin(), out_.begin() + n_);
    }

    Series operator()(int32_t id, std::vector<Series> args = {}) {
        std::vector<Series*> p;
        for (Series& a : args) p.push_back(&a);
        return InPlace(id, p);
    }

    // Answer of the function itself of the last call (0, or 1 to stop).
    int status() const { return status_; }

    // What the whole result buffer holds before each call (the interpreter
    // sets series 0 to no value in any case).
    void SetResultFill(float v) { resultFill_ = v; }

    // A series of n copies of v.
    Series Fill(float v) const { return Series(static_cast<size_t>(n_), v); }

private:
    int n_;
    std::vector<PackedBar> packed_;
    CCalcContext ctx_;
    std::vector<float> out_;
    int status_ = -1;
    float resultFill_ = kNoValue;
};

// Tests that need the data callback: a fake host is registered for the
// test and removed after it.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override { CalcEngine::Instance().SetDataCallback(&FakeHost::Callback); }
    void TearDown() override { CalcEngine::Instance().SetDataCallback(nullptr); }

    FakeHost host_;
};

// The handle of a text in the engine's string pool.
inline float Handle(const std::string& text) { return static_cast<float>(InternText(text.c_str())); }

// The text behind the handle on a bar; "<none>" when there is none.
inline std::string TextAt(const Series& s, int bar) {
    if (!IsValidValue(s[bar])) return "<none>";
    const char* text = FormulaStringPool::Instance().GetText(static_cast<int>(s[bar]));
    return text ? text : "<none>";
}

// Daily bars from 2024-01-02 on, one per calendar day, with the given
// closes (open, high and low equal to the close).
inline std::vector<CallerBar> DailyCloses(const std::vector<float>& closes) {
    std::vector<CallerBar> bars;
    int year = 2024, month = 1, day = 2;
    for (float c : closes) {
        bars.push_back(MakeBar(year * 10000 + month * 100 + day, 0, c, c, c, c, c * 100, 100));
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) month = 1, ++year;
        }
    }
    return bars;
}

}  // namespace formulatest

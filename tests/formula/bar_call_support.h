// Direct calls of library functions on a context that holds real bars,
// with the fake host of the runtime tests answering the data requests, and
// small builders of the host's records.
#pragma once

#include "formula/calc_context.h"
#include "formula/calc_engine.h"
#include "formula/function_library.h"
#include "runtime_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace formulatest {

// A bar with its own open, high, low and close; amount close x volume.
inline CallerBar DayBar(int64_t date, float open, float high, float low, float close, float volume) {
    return MakeBar(date, 0, open, high, low, close, close * volume, volume);
}

// Consecutive calendar days from 2024-01-01 (no weekend skipping), each
// bar given as {open, high, low, close, volume}.
struct Ohlcv {
    float open, high, low, close, volume;
};
inline std::vector<CallerBar> DailyBars(const std::vector<Ohlcv>& rows) {
    std::vector<CallerBar> bars;
    int day = 0;
    for (const Ohlcv& r : rows) {
        int year = 2024, month = 1, d = day + 1;
        while (d > DaysInMonth(year, month)) {
            d -= DaysInMonth(year, month);
            if (++month > 12) month = 1, ++year;
        }
        bars.push_back(DayBar(year * 10000 + month * 100 + d, r.open, r.high, r.low, r.close, r.volume));
        ++day;
    }
    return bars;
}

// Bars packed as the engine keeps them, a context on them, and calls of
// library functions by id on plain argument series.
class BarCall {
public:
    explicit BarCall(const std::vector<CallerBar>& bars, const char* code = "600000", int16_t setcode = 1,
                     int32_t period = kPeriodDay)
        : n_(static_cast<int>(bars.size())), packed_(bars.size()), out_(CalcBufferFloats(n_)) {
        for (size_t i = 0; i < bars.size(); ++i) PackCallerBar(bars[i], &packed_[i]);
        ctx_.SetData(code, setcode, period, packed_.data(), n_, 0);
    }

    // Series 0 of the result; expects the call to answer `status`.
    std::vector<float> operator()(int32_t id, std::initializer_list<std::vector<float>> args, int status = 0) {
        args_.assign(args.begin(), args.end());
        std::vector<float*> p;
        for (auto& a : args_) {
            a.resize(CalcBufferFloats(n_), kNoValue);
            p.push_back(a.data());
        }
        int result = -1;
        switch (p.size()) {
            case 0: result = CallCalcFunction(id, ctx_, out_.data(), {}); break;
            case 1: result = CallCalcFunction(id, ctx_, out_.data(), {p[0]}); break;
            case 2: result = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1]}); break;
            case 3: result = CallCalcFunction(id, ctx_, out_.data(), {p[0], p[1], p[2]}); break;
            default: ADD_FAILURE() << "too many arguments"; break;
        }
        EXPECT_EQ(result, status) << "function " << id;
        return std::vector<float>(out_.begin(), out_.begin() + n_);
    }

    // A series holding v on every bar.
    std::vector<float> Const(float v) const { return std::vector<float>(static_cast<size_t>(n_), v); }
    // The whole result buffer of the last call.
    const std::vector<float>& Out() const { return out_; }
    CCalcContext& Context() { return ctx_; }
    int Count() const { return n_; }

private:
    int n_;
    std::vector<PackedBar> packed_;
    CCalcContext ctx_;
    std::vector<float> out_;
    std::vector<std::vector<float>> args_;
};

// A fixture whose data callback is the fake host; it forgets the callback
// afterwards so no other test sees it.
class HostedTest : public ::testing::Test {
protected:
    void SetUp() override { CalcEngine::Instance().SetDataCallback(&FakeHost::Callback); }
    void TearDown() override { CalcEngine::Instance().SetDataCallback(nullptr); }

    // Answers capital requests (kind 103) with one (total, circulating)
    // pair per bar; other kinds go to `other` when given.
    void AnswerCapital(std::vector<std::pair<float, float>> pairs, FakeHost::Handler other = nullptr) {
        host_.handler = [pairs, other](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count,
                                       uint64_t from, uint64_t to, int64_t last) -> int32_t {
            if (kind != kCalcDataCapital) return other ? other(code, setcode, kind, buffer, count, from, to, last) : 0;
            if (!buffer) return 0;
            auto* out = static_cast<float*>(buffer);
            int k = 0;
            for (; k < count && k < static_cast<int>(pairs.size()); ++k) {
                out[2 * k] = pairs[k].first;
                out[2 * k + 1] = pairs[k].second;
            }
            return k;
        };
    }

    FakeHost host_;
};

// A record of `size` bytes with little-endian fields written at offsets.
class RecordBytes {
public:
    explicit RecordBytes(size_t size) : bytes_(size, 0) {}
    template <class T>
    RecordBytes& Put(size_t offset, T value) {
        std::memcpy(bytes_.data() + offset, &value, sizeof value);
        return *this;
    }
    RecordBytes& Text(size_t offset, const char* text) {
        std::memcpy(bytes_.data() + offset, text, std::strlen(text));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace formulatest

// Helpers for the runtime's tests: bars in the form the charts hand in, a
// 30-bar daily fixture, a fake host behind the data callback, and a runner
// that adds a formula text as a user formula and computes it the way a
// chart does (NewIndexCalc, SetData, AllocOutput, CalcByIndex).
#pragma once

#include "formula/calc_bars.h"
#include "formula/calc_series.h"
#include "formula/index_calc.h"
#include "formula_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace formulatest {

inline CallerBar MakeBar(int64_t date, int64_t seconds, float open, float high, float low, float close, float amount,
                         float volume) {
    CallerBar bar;
    std::memset(&bar, 0, sizeof bar);
    bar.date = date;
    bar.seconds = seconds;
    bar.open = open;
    bar.high = high;
    bar.low = low;
    bar.close = close;
    bar.amount = amount;
    bar.volume = volume;
    return bar;
}

// A walk in cent steps that often returns to a level, with highs and lows
// around it and varying volumes, one bar a day from 2024-01-01 on.
inline std::vector<CallerBar> WalkingBars(int n, unsigned seed = 17) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> step(-15, 15);
    std::uniform_int_distribution<int> spread(0, 20);
    std::vector<CallerBar> bars;
    int cents = 1000;
    for (int i = 0; i < n; ++i) {
        const int open = cents;
        cents = std::max(100, cents + step(random));
        const float o = static_cast<float>(open) / 100;
        const float c = static_cast<float>(cents) / 100;
        const float h = static_cast<float>(std::max(open, cents) + spread(random)) / 100;
        const float l = static_cast<float>(std::min(open, cents) - spread(random)) / 100;
        const float v = static_cast<float>(1000 + 100 * spread(random));
        bars.push_back(MakeBar(20240101 + i, 0, o, h, l, c, c * v, v));
    }
    return bars;
}

// Thirty trading days, Monday 2024-03-04 to Friday 2024-04-12 (six whole
// weeks). Volumes are in shares; the Shanghai stock 600000 trades in lots
// of 100, so VOL is volume / 100.
struct FixtureBar {
    int32_t date;
    float open, high, low, close, volume;
};

inline const FixtureBar kThirtyBars[30] = {
    {20240304, 10.0f, 10.4f, 9.8f, 10.2f, 1000},  {20240305, 10.2f, 10.6f, 10.0f, 10.5f, 1200},
    {20240306, 10.5f, 11.2f, 10.4f, 11.0f, 1500}, {20240307, 11.0f, 11.1f, 10.6f, 10.8f, 900},
    {20240308, 10.8f, 11.3f, 10.7f, 11.2f, 1100}, {20240311, 11.2f, 11.6f, 11.0f, 11.5f, 1300},
    {20240312, 11.5f, 11.7f, 11.1f, 11.3f, 800},  {20240313, 11.3f, 11.9f, 11.2f, 11.8f, 1600},
    {20240314, 11.8f, 12.2f, 11.7f, 12.0f, 1700}, {20240315, 12.0f, 12.1f, 11.4f, 11.6f, 1400},
    {20240318, 11.6f, 12.0f, 11.5f, 11.9f, 1000}, {20240319, 11.9f, 12.5f, 11.8f, 12.4f, 1800},
    {20240320, 12.4f, 12.6f, 12.0f, 12.1f, 1200}, {20240321, 12.1f, 12.8f, 12.0f, 12.6f, 1500},
    {20240322, 12.6f, 13.1f, 12.5f, 13.0f, 2000}, {20240325, 13.0f, 13.2f, 12.6f, 12.7f, 1300},
    {20240326, 12.7f, 12.8f, 12.2f, 12.3f, 1100}, {20240327, 12.3f, 12.9f, 12.2f, 12.8f, 1400},
    {20240328, 12.8f, 13.3f, 12.7f, 13.2f, 1600}, {20240329, 13.2f, 13.6f, 13.1f, 13.5f, 1900},
    {20240401, 13.5f, 13.6f, 13.0f, 13.1f, 1200}, {20240402, 13.1f, 13.7f, 13.0f, 13.6f, 1500},
    {20240403, 13.6f, 14.1f, 13.5f, 14.0f, 2100}, {20240404, 14.0f, 14.2f, 13.7f, 13.8f, 1000},
    {20240405, 13.8f, 13.9f, 13.3f, 13.4f, 900},  {20240408, 13.4f, 14.0f, 13.3f, 13.9f, 1300},
    {20240409, 13.9f, 14.4f, 13.8f, 14.3f, 1700}, {20240410, 14.3f, 14.5f, 14.0f, 14.1f, 1100},
    {20240411, 14.1f, 14.7f, 14.0f, 14.6f, 1800}, {20240412, 14.6f, 15.1f, 14.5f, 15.0f, 2200},
};

inline std::vector<CallerBar> ThirtyBars() {
    std::vector<CallerBar> bars;
    for (const FixtureBar& b : kThirtyBars) {
        bars.push_back(MakeBar(b.date, 0, b.open, b.high, b.low, b.close, b.close * b.volume, b.volume));
    }
    return bars;
}

// Daily bars (from Monday 2024-01-01 on, weekends skipped) whose open,
// high, low and close are all `closes[i]`, volume `volumes[i]` (100 when
// not given) and amount close x volume.
inline std::vector<CallerBar> BarsWithCloses(const std::vector<float>& closes, const std::vector<float>& volumes = {}) {
    std::vector<CallerBar> bars;
    int year = 2024, month = 1, day = 1, weekday = 1;
    for (size_t i = 0; i < closes.size(); ++i) {
        const float c = closes[i];
        const float v = i < volumes.size() ? volumes[i] : 100.0f;
        bars.push_back(MakeBar(year * 10000 + month * 100 + day, 0, c, c, c, c, c * v, v));
        do {
            weekday = (weekday + 1) % 7;
            if (++day > DaysInMonth(year, month)) {
                day = 1;
                if (++month > 12) month = 1, ++year;
            }
        } while (weekday == 0 || weekday == 6);
    }
    return bars;
}

// The data callback of the tests: forwards to the current host's handler
// and counts the requests by kind.
class FakeHost {
public:
    using Handler = std::function<int32_t(const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count,
                                          uint64_t from, uint64_t to, int64_t last)>;

    FakeHost() { current() = this; }
    ~FakeHost() { current() = nullptr; }

    static int32_t Callback(const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count, uint64_t from,
                            uint64_t to, uint32_t, int64_t last) {
        FakeHost* host = current();
        if (!host) return 0;
        ++host->requests[kind];
        host->log.push_back(Request{code ? code : "", setcode, kind, count});
        return host->handler ? host->handler(code, setcode, kind, buffer, count, from, to, last) : 0;
    }

    struct Request {
        std::string code;
        int16_t setcode;
        int16_t kind;
        int16_t count;
    };

    Handler handler;
    std::map<int16_t, int> requests;
    std::vector<Request> log;

private:
    static FakeHost*& current() {
        static FakeHost* host = nullptr;
        return host;
    }
};

// What one calculation gave back.
struct CalcResult {
    int status = -1;
    int n = 0;
    std::vector<std::vector<float>> buffers;  // whole 6n + 2 buffers, one per line

    float At(int line, int bar, int series = 0) const { return buffers[line][static_cast<size_t>(series) * n + bar]; }
    float DrawKind(int line) const { return buffers[line][static_cast<size_t>(n) * 6]; }
    float SeriesCount(int line) const { return buffers[line][static_cast<size_t>(n) * 6 + 1]; }
    bool Empty(int line, int bar, int series = 0) const { return !IsValidValue(At(line, bar, series)); }
};

class RuntimeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calc_.SetDataCallback(&FakeHost::Callback);
    }

    // Adds the text as a user formula ("NAME DEFAULT;..." parameters) and
    // answers its list-0 index, or -1 when it does not compile.
    int AddText(const std::string& text, const std::string& params = "", const std::string& name = "") {
        const std::string code = name.empty() ? "T" + std::to_string(counter_++) : name;
        Record r = MakeRecord(code, text, 0, params);
        if (!calc_.AddFormula(r.get())) return -1;
        return calc_.GetFormulaCount(0) - 1;
    }

    // As a chart does before a calculation: each parameter's value for the
    // period becomes its default.
    static void DefaultParams(tag_INDEXINFO* record, int period) {
        for (int k = 0; record && k < record->nParaNum; ++k) {
            record->aPara[k].afValue[period] = record->aPara[k].nDefault;
        }
    }

    // Computes formula `index` over the bars as a chart does; `lines` output
    // buffers are allocated (default: the formula's line count). With
    // keepParams the record's values for the period are used as they are.
    CalcResult Compute(int index, const std::vector<CallerBar>& bars, int16_t period = kPeriodDay,
                       const char* code = "600000", int16_t setcode = 1, int lines = -1, bool keepParams = false) {
        CIndexCalc* calc = calc_.NewIndexCalc(1);
        CalcResult result = ComputeWith(calc, index, bars, period, code, setcode, lines, keepParams);
        calc_.DeleteIndexCalc(&calc);
        return result;
    }

    // Compute with a calculation object of the caller's.
    CalcResult ComputeWith(CIndexCalc* calc, int index, const std::vector<CallerBar>& bars, int16_t period = kPeriodDay,
                           const char* code = "600000", int16_t setcode = 1, int lines = -1, bool keepParams = false) {
        CalcResult result;
        const int n = static_cast<int>(bars.size());
        calc->SetData(code, setcode, period, bars.data(), n, 0);
        tag_INDEXINFO* record = calc_.GetFormula(0, index);
        if (!keepParams) DefaultParams(record, period);
        if (lines < 0) lines = record ? record->nLineNum : 0;
        std::vector<float*> outputs(100, nullptr);
        for (int k = 0; k < lines; ++k) outputs[k] = calc->AllocOutput(n);
        result.status = calc->CalcByIndex(0, index, outputs.data(), 0);
        result.n = n;
        for (int k = 0; k < lines; ++k) {
            result.buffers.emplace_back(outputs[k], outputs[k] + CalcBufferFloats(n));
            calc->FreeOutput(outputs[k]);
        }
        return result;
    }

    CalcResult Run(const std::string& text, const std::vector<CallerBar>& bars, const std::string& params = "",
                   int16_t period = kPeriodDay) {
        const int index = AddText(text, params);
        EXPECT_GE(index, 0) << text;
        if (index < 0) return CalcResult();
        return Compute(index, bars, period);
    }

    // Series 0 of line 0 of a one-line formula.
    std::vector<float> Line(const std::string& text, const std::vector<CallerBar>& bars,
                            const std::string& params = "") {
        CalcResult r = Run(text, bars, params);
        EXPECT_EQ(r.status, 0) << text;
        if (r.status != 0 || r.buffers.empty()) return {};
        return std::vector<float>(r.buffers[0].begin(), r.buffers[0].begin() + r.n);
    }

    FakeHost host_;
    int counter_ = 0;
};

// The values of a series, NaN where it has none.
inline std::vector<double> Doubles(const std::vector<float>& v) {
    std::vector<double> d;
    for (float x : v) d.push_back(IsValidValue(x) ? x : NAN);
    return d;
}

// Compares a computed series with expected values; NAN in `expected` means
// "no value". Prints the bar on failure.
inline void ExpectSeries(const std::vector<float>& got, const std::vector<double>& expected, double tolerance,
                         const std::string& what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_FALSE(IsValidValue(got[i])) << what << " bar " << i << " = " << got[i];
        } else {
            EXPECT_TRUE(IsValidValue(got[i])) << what << " bar " << i;
            EXPECT_NEAR(got[i], expected[i], tolerance) << what << " bar " << i;
        }
    }
}

}  // namespace formulatest

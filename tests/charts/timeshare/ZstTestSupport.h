// Shared fixtures of the time-share model tests: a recording formula engine
// whose formulas copy the bars' closes into their outputs, and builders of
// quotes and minute series.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "charts/timeshare/ZstModel.h"
#include "formula/calc_bars.h"
#include "formula/calc_series.h"
#include "formula/gbk_text.h"
#include "ui/config/CustomSetting.h"

namespace zsttest {

using kiv::charts::ZstFormulaEngine;

// One formula run as the engine saw it.
struct Run {
    std::string code;
    int setcode = 0;
    int period = 0;
    int formula = 0;
    std::vector<CallerBar> bars;
    int count = 0;
    std::vector<float> params;  // minute-period values at the time of the run
};

// Builds up one Run across calls: SetData stores the input, CalcByIndex adds the formula and its
// parameters and appends a copy to the engine's list. That list is held by reference, while the
// fill function is copied, so replacing the engine's fill affects only calculators created
// afterwards.
class FakeCalc : public CCalcBase {
public:
    using Fill = std::function<void(const FakeCalc&, int formula, float** outputs)>;

    FakeCalc(std::vector<Run>& runs, const Fill& fill, std::function<const tag_INDEXINFO*(int)> formulaAt)
        : runs_(runs), fill_(fill), formulaAt_(std::move(formulaAt)) {}

    int SetData(const char* code, int16_t setcode, int16_t period, const void* data, int count, uint32_t) override {
        run_.code = code;
        run_.setcode = setcode;
        run_.period = period;
        run_.count = count;
        const auto* bars = static_cast<const CallerBar*>(data);
        // Copies the bars, so a recorded run can still be read after the caller has released its
        // own array.
        run_.bars.assign(bars, bars + count);
        return count;
    }
    // Parameters are appended and not cleared, so a second call on the same calculator records
    // both sets: with two parameters, the second run lists four values.
    int CalcByIndex(uint8_t, int index, float** outputs, int) override {
        run_.formula = index;
        if (const tag_INDEXINFO* r = formulaAt_(index)) {
            for (int p = 0; p < r->nParaNum; ++p) run_.params.push_back(float(r->aPara[p].afValue[7]));
        }
        // Runs before the record is stored: the fill function sees this run through run(), but not
        // yet in the engine's list.
        if (fill_) fill_(*this, index, outputs);
        runs_.push_back(run_);
        return 0;
    }
    int CalcByName(const char*, float**, int) override { return 0; }
    void* GetData() override { return nullptr; }
    float* AllocOutput(int n) override {
        // Zeroed room for six floats a bar plus two, so 240 bars give 1442. The calculator keeps
        // ownership, and the returned pointer stays valid as more buffers are added.
        buffers_.push_back(std::make_unique<std::vector<float>>(6 * static_cast<std::size_t>(n) + 2, 0.0f));
        ++live;
        return buffers_.back()->data();
    }
    // Only counts; the memory lives until the calculator is destroyed. live is therefore the
    // number of buffers allocated and not yet given back.
    void FreeOutput(float*) override { --live; }

    const Run& run() const { return run_; }
    int live = 0;

private:
    std::vector<Run>& runs_;
    Fill fill_;
    std::function<const tag_INDEXINFO*(int)> formulaAt_;
    Run run_;
    std::vector<std::unique_ptr<std::vector<float>>> buffers_;
};

// A store of formulas named by the test; every formula has the lines given,
// and by default writes each bar's close into line 1 (kind 0) and the
// close + line into later lines.
class FakeEngine : public ZstFormulaEngine {
public:
    // These take indexes 0 to 7 in this order, so the first formula a test adds gets index 8.
    FakeEngine() {
        for (const char* name : {"分时图", "VOL", "MACD", "KDJ", "RSI", "BOLL", "SAR", "MA"}) add(name, 2);
    }
    int add(const std::string& name, int lines, int params = 0, std::uint32_t drawMode = 0) {
        auto record = std::make_unique<tag_INDEXINFO>();
        std::memset(record.get(), 0, sizeof(tag_INDEXINFO));
        const std::string gbk = Utf8ToGbk(name);
        // Copies at most one byte less than the field holds; the zeroed record then supplies the
        // terminator. A longer name is cut here but kept whole in names_, which is what
        // FindFormula searches.
        std::memcpy(record->acCode, gbk.data(), std::min(gbk.size(), sizeof record->acCode - 1));
        record->nIndexNo = static_cast<int16_t>(records_.size());
        record->nLineNum = static_cast<uint8_t>(lines);
        record->nParaNum = static_cast<uint8_t>(params);
        record->nDrawMode = drawMode;
        for (int p = 0; p < params; ++p) record->aPara[p].nDefault = static_cast<float>(10 + p);
        names_.push_back(name);
        records_.push_back(std::move(record));
        return static_cast<int>(records_.size()) - 1;
    }
    // Hands out the stored record itself, so a test can edit a formula in place, for example the
    // type of one of its lines. An index out of range gives null.
    tag_INDEXINFO* GetFormula(int index) const override {
        return index >= 0 && index < static_cast<int>(records_.size()) ? records_[static_cast<std::size_t>(index)].get()
                                                                       : nullptr;
    }
    // The first match wins: adding a second "KDJ" returns a new index, but a search by name still
    // finds the built-in one at 3.
    std::optional<int> FindFormula(const QString& name) const override {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (QString::fromStdString(names_[i]) == name) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    void SetDataCallback(CalcDataCallback callback) override { this->callback = callback; }
    CCalcBase* NewIndexCalc() override {
        calcs_.push_back(std::make_unique<FakeCalc>(runs, fill, [this](int i) { return GetFormula(i); }));
        return calcs_.back().get();
    }
    // Does not destroy the calculator, which the engine owns until its own end. Buffers still
    // outstanding at this moment are added to leakedBuffers, so zero there means that every
    // deleted calculator had its buffers returned first.
    void DeleteIndexCalc(CCalcBase* calc) override {
        ++deleted;
        leakedBuffers += static_cast<FakeCalc*>(calc)->live;
    }
    std::string GetDrawText(int number) const override { return "T" + std::to_string(number); }
    std::optional<std::vector<int>> GetParams(int index) const override {
        // A formula without an entry answers nullopt, which differs from an entry holding an empty
        // list.
        const auto it = params.find(index);
        if (it == params.end()) return std::nullopt;
        return it->second;
    }

    // Writes the close of bar j into plane 0 of every line (plus the line
    // number), with kind 0.
    static void CopyCloses(const FakeCalc& calc, int formula, float** outputs, const tag_INDEXINFO& r) {
        static_cast<void>(formula);
        const int n = calc.run().count;
        for (int line = 0; line < r.nLineNum && outputs[line]; ++line) {
            for (int j = 0; j < n; ++j)
                outputs[line][j] = calc.run().bars[static_cast<std::size_t>(j)].close + static_cast<float>(line);
        }
    }

    CalcDataCallback callback = nullptr;
    std::vector<Run> runs;
    std::map<int, std::vector<int>> params;
    FakeCalc::Fill fill = [this](const FakeCalc& calc, int formula, float** outputs) {
        CopyCloses(calc, formula, outputs, *GetFormula(formula));
    };
    int deleted = 0;
    int leakedBuffers = 0;

private:
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<tag_INDEXINFO>> records_;
    std::vector<std::unique_ptr<FakeCalc>> calcs_;
};

// Last price and previous close start equal, so the quote is level; a test changes nowP or closeP
// to give it a direction.
inline EKivSinHqInfo quote(const QString& code, int setcode, float close) {
    EKivSinHqInfo q;
    q.gpcode = code;
    q.gpname = QStringLiteral("样本");
    q.setcode = setcode;
    q.closeP = close;
    q.nowP = close;
    q.xsflag = 2;
    q.dataPreMac = 2;
    return q;
}

// Minutes from 9:30 at the given prices, each with a volume of 100 × (i + 1).
inline std::vector<Minute_Unit> minutes(const std::vector<float>& prices) {
    std::vector<Minute_Unit> out;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        Minute_Unit m;
        // 570 is 9 × 60 + 30, so index 2 is 572, or 09:32. The minutes run on without a midday
        // break.
        m.minute = static_cast<int16_t>(570 + i);
        m.now = prices[i];
        m.average = prices[i];
        m.nowvol = static_cast<uint32_t>(100 * (i + 1));
        out.push_back(m);
    }
    return out;
}

// A model constructed over the fake engine with the given settings, 600 ×
// 400, security 600000 of market 1, breed "AGG".
struct Fixture {
    explicit Fixture(const std::function<void(CustomSetting&)>& configure = {}) {
        // Settings are changed first and the engine and shared quote are attached next, so that
        // all three are in place when construct runs.
        if (configure) configure(custom);
        model.setEngine(&engine);
        model.setSharedQuote(&shared);
        kiv::charts::ZstConstruction args;
        args.width = 600;
        args.height = 400;
        args.zqdm = QStringLiteral("600000");
        args.setcode = 1;
        args.gglb = QStringLiteral("AGG");
        model.construct(custom, args);
    }
    CustomSetting custom;
    FakeEngine engine;
    kiv::charts::ZstSharedQuote shared;
    // Declared after the settings, engine and shared quote, so it is destroyed before the objects
    // it was given.
    kiv::charts::ZstModel model;
};

}  // namespace zsttest

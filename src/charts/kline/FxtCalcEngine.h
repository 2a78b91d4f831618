// FxtCalcEngine: what the K-line chart asks of the formula engine to fill
// its panes: a formula's traits, a formula found by name, and one formula
// calculated over the chart's bars into output buffers (one per output line,
// six blocks of n floats then the draw kind and the block count). The chart
// model talks only to this interface; FxtFormulaEngine serves it from the
// landed engine (CMainCalcInterface), tests from crafted buffers.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "charts/common/FxtOutputKinds.h"
#include "formula/calc_bars.h"

class CIndexCalc;
class CMainCalcInterface;

namespace kiv::charts {

// What the chart needs to know of a formula.
struct FxtFormulaTraits {
    std::string name;             // "SAR", "MACD", "BOLL", ...
    int lineCount = 0;            // output lines
    int mainMode = 0;             // 1 drawn over the candles, 512 instead of them
    std::vector<int> lineStyles;  // style code of each output line
};

// The bars and identity one calculation runs on.
struct FxtCalcInput {
    std::string code;  // UTF-8
    std::int16_t setcode = 0;
    std::int16_t period = 0;
    const std::vector<CallerBar>* bars = nullptr;
};

// The output buffers of one calculation; released when it goes.
class FxtCalcRun {
public:
    virtual ~FxtCalcRun() = default;
    std::vector<FxtOutputLine> lines;
};

class FxtCalcEngine {
public:
    virtual ~FxtCalcEngine() = default;
    // Installs the chart's data callback; the engine keeps one for the
    // whole process, so each chart installs its own before calculating.
    virtual void registerCallback() {}
    virtual std::optional<FxtFormulaTraits> traits(int index) const = 0;
    // Index of the formula of exactly this name, or nothing.
    virtual std::optional<int> find(const QString& name) const = 0;
    // Runs formula `index` over the input; null when it has no record.
    virtual std::unique_ptr<FxtCalcRun> calculate(int index, const FxtCalcInput& input) = 0;
    // The text of a 1-based text slot of the last calculation; empty
    // outside the pool.
    virtual std::string drawText(int slot) const = 0;
};

// A formula's user parameters (its current values), or nothing when the
// user keeps the defaults.
using FxtUserParams = std::function<std::optional<std::vector<float>>(std::int16_t formulaId)>;

class FxtFormulaEngine final : public FxtCalcEngine {
public:
    FxtFormulaEngine(CMainCalcInterface* tcalc, FxtUserParams userParams = {});

    void registerCallback() override;
    std::optional<FxtFormulaTraits> traits(int index) const override;
    std::optional<int> find(const QString& name) const override;
    std::unique_ptr<FxtCalcRun> calculate(int index, const FxtCalcInput& input) override;
    std::string drawText(int slot) const override;

private:
    CMainCalcInterface* tcalc_;
    FxtUserParams userParams_;
};

}  // namespace kiv::charts

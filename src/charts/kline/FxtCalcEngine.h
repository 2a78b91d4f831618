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

// The bars and identity one calculation runs on. Inputs of the same nonzero
// version carry the same bars (newBarsVersion), so that the panes of one
// pass hand the bars to the engine once.
struct FxtCalcInput {
    std::string code;  // UTF-8
    std::int16_t setcode = 0;
    std::int16_t period = 0;
    const std::vector<CallerBar>* bars = nullptr;
    std::uint64_t version = 0;
};

// A version no input has carried yet.
std::uint64_t newBarsVersion();

// The output lines of one calculation, valid while it lives.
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
    ~FxtFormulaEngine() override;
    FxtFormulaEngine(const FxtFormulaEngine&) = delete;
    FxtFormulaEngine& operator=(const FxtFormulaEngine&) = delete;

    void registerCallback() override;
    std::optional<FxtFormulaTraits> traits(int index) const override;
    std::optional<int> find(const QString& name) const override;
    std::unique_ptr<FxtCalcRun> calculate(int index, const FxtCalcInput& input) override;
    std::string drawText(int slot) const override;

private:
    class Run;
    // A calculator holding the bars of its last input, and output buffers
    // that serve every calculation of as many bars: a live update does not
    // map, clear and fault in fresh memory for every line of every pane.
    struct Held {
        explicit Held(CMainCalcInterface* tcalc) : tcalc(tcalc) {}
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        // The input's bars handed over (again only when they may differ)
        // and at least `lines` buffers for them; false when the engine has
        // no room.
        bool prepare(const FxtCalcInput& input, int lines);
        void dropBuffers();
        void release();

        CMainCalcInterface* tcalc;
        CIndexCalc* calc = nullptr;
        std::uint64_t version = 0;
        std::string code;
        std::int16_t setcode = 0;
        std::int16_t period = 0;
        int bars = -1;
        std::vector<float*> buffers;
        std::uint64_t generation = 0;  // the engine's, when the buffers were taken
        bool busy = false;             // a run reads the buffers
    };

    CMainCalcInterface* tcalc_;
    FxtUserParams userParams_;
    Held held_;
};

}  // namespace kiv::charts

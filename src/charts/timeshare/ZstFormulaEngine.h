// What the time-share chart uses of the formula engine: the formula store's
// list 0, the calculation objects, the data callback and the text pool, and
// the user's parameter values of a formula from the indicator catalogue.
// MainCalcEngine serves it from the engine's CMainCalcInterface; tests put
// a recording engine in its place.
//
// Thread-safety: main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "formula/calc_data.h"
#include "formula/index_calc.h"
#include "formula/indexinfo.h"

class CMainCalcInterface;

namespace kiv::charts {

class ZstFormulaEngine {
public:
    virtual ~ZstFormulaEngine() = default;
    // Record at a position of list 0, or null.
    virtual tag_INDEXINFO* GetFormula(int index) const = 0;
    // Position of the first formula of list 0 with that name, or none.
    virtual std::optional<int> FindFormula(const QString& name) const = 0;
    virtual void SetDataCallback(CalcDataCallback callback) = 0;
    // A calculation object (mode 1); null when none can be made.
    virtual CCalcBase* NewIndexCalc() = 0;
    virtual void DeleteIndexCalc(CCalcBase* calc) = 0;
    // The text of a 1-based text number, decoded; empty when there is none.
    virtual std::string GetDrawText(int number) const = 0;
    // The user's parameter values of a formula, or none.
    virtual std::optional<std::vector<int>> GetParams(int index) const = 0;
};

class MainCalcEngine : public ZstFormulaEngine {
public:
    using ParamLookup = std::function<std::optional<std::vector<int>>(int index)>;

    // The engine's store, and the catalogue's parameter values (may be
    // empty: the defaults then apply).
    MainCalcEngine(CMainCalcInterface* calc, ParamLookup params);

    tag_INDEXINFO* GetFormula(int index) const override;
    std::optional<int> FindFormula(const QString& name) const override;
    void SetDataCallback(CalcDataCallback callback) override;
    CCalcBase* NewIndexCalc() override;
    void DeleteIndexCalc(CCalcBase* calc) override;
    std::string GetDrawText(int number) const override;
    std::optional<std::vector<int>> GetParams(int index) const override;

private:
    CMainCalcInterface* calc_;
    ParamLookup params_;
};

}  // namespace kiv::charts

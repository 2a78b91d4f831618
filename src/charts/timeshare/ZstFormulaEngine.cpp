/*
 * Answers the chart's formula requests by passing them to a CMainCalcInterface that it points to
 * but does not delete. Without one, formula and text lookups give nothing and the other engine
 * calls do nothing. Names go in as GBK and drawing texts come back as UTF-8.
 */
#include "charts/timeshare/ZstFormulaEngine.h"

#include <cstring>

#include "formula/gbk_text.h"
#include "formula/main_calc_interface.h"

namespace kiv::charts {

MainCalcEngine::MainCalcEngine(CMainCalcInterface* calc, ParamLookup params)
    : calc_(calc), params_(std::move(params)) {}

tag_INDEXINFO* MainCalcEngine::GetFormula(int index) const { return calc_ ? calc_->GetFormula(0, index) : nullptr; }

std::optional<int> MainCalcEngine::FindFormula(const QString& name) const {
    if (!calc_ || name.isEmpty()) return std::nullopt;
    const std::string gbk = Utf8ToGbk(name.toStdString());
    const tag_INDEXINFO* record = calc_->FindFormula(0, gbk.c_str());
    if (!record) return std::nullopt;
    return record->nIndexNo;
}

void MainCalcEngine::SetDataCallback(CalcDataCallback callback) {
    if (calc_) calc_->SetDataCallback(callback);
}

CCalcBase* MainCalcEngine::NewIndexCalc() { return calc_ ? calc_->NewIndexCalc(1) : nullptr; }

void MainCalcEngine::DeleteIndexCalc(CCalcBase* calc) {
    if (!calc_ || !calc) return;
    auto* index = static_cast<CIndexCalc*>(calc);
    // The engine gets the address of a local pointer, so the caller's own pointer keeps its value
    // and must not be used afterwards.
    calc_->DeleteIndexCalc(&index);
}

std::string MainCalcEngine::GetDrawText(int number) const {
    if (!calc_) return {};
    char buffer[251] = {};
    if (!calc_->GetDrawText(buffer, number)) return {};
    return GbkToUtf8(std::string(buffer, strnlen(buffer, sizeof buffer)));
}

std::optional<std::vector<int>> MainCalcEngine::GetParams(int index) const {
    return params_ ? params_(index) : std::nullopt;
}

}  // namespace kiv::charts

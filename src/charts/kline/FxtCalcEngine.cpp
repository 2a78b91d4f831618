#include "charts/kline/FxtCalcEngine.h"

#include <algorithm>
#include <cstring>

#include "charts/kline/FxtCalcDataCallback.h"
#include "formula/gbk_text.h"
#include "formula/index_calc.h"
#include "formula/main_calc_interface.h"

namespace kiv::charts {

namespace {

// One calculator and its output buffers, handed back to the engine when the
// run ends.
class EngineRun final : public FxtCalcRun {
public:
    EngineRun(CMainCalcInterface* tcalc, CIndexCalc* calc) : tcalc_(tcalc), calc_(calc) {}
    ~EngineRun() override {
        for (float* buffer : buffers_) calc_->FreeOutput(buffer);
        tcalc_->DeleteIndexCalc(&calc_);
    }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    CIndexCalc* calc() const { return calc_; }
    std::vector<float*> buffers_;

private:
    CMainCalcInterface* tcalc_;
    CIndexCalc* calc_;
};

}  // namespace

FxtFormulaEngine::FxtFormulaEngine(CMainCalcInterface* tcalc, FxtUserParams userParams)
    : tcalc_(tcalc), userParams_(std::move(userParams)) {}

void FxtFormulaEngine::registerCallback() {
    if (tcalc_) tcalc_->SetDataCallback(&FxtCalcDataCallback);
}

std::optional<FxtFormulaTraits> FxtFormulaEngine::traits(int index) const {
    const tag_INDEXINFO* f = tcalc_ ? tcalc_->GetFormula(0, index) : nullptr;
    if (!f) return std::nullopt;
    const char* end = static_cast<const char*>(std::memchr(f->acCode, 0, sizeof f->acCode));
    const std::size_t length = end ? static_cast<std::size_t>(end - f->acCode) : sizeof f->acCode;
    FxtFormulaTraits traits{std::string(f->acCode, length), f->nLineNum, static_cast<int>(f->nDrawMode), {}};
    for (int i = 0; i < f->nLineNum && i < kMaxFormulaLines; ++i) {
        const int style = f->aLine[i].nLineType;  // a packed field: copied, never bound
        traits.lineStyles.push_back(style);
    }
    return traits;
}

std::optional<int> FxtFormulaEngine::find(const QString& name) const {
    if (!tcalc_ || name.isEmpty()) return std::nullopt;
    const std::string gbk = Utf8ToGbk(name.toStdString());
    const int count = tcalc_->GetFormulaCount(0);
    for (int i = 0; i < count; ++i) {
        const tag_INDEXINFO* f = tcalc_->GetFormula(0, i);
        if (f && std::strncmp(f->acCode, gbk.c_str(), sizeof f->acCode) == 0 && gbk.size() < sizeof f->acCode) return i;
    }
    return std::nullopt;
}

std::unique_ptr<FxtCalcRun> FxtFormulaEngine::calculate(int index, const FxtCalcInput& input) {
    tag_INDEXINFO* f = tcalc_ ? tcalc_->GetFormula(0, index) : nullptr;
    if (!f || !input.bars) return nullptr;
    CIndexCalc* calc = tcalc_->NewIndexCalc(1);
    if (!calc) return nullptr;
    auto run = std::make_unique<EngineRun>(tcalc_, calc);
    const int n = static_cast<int>(input.bars->size());
    calc->SetData(input.code.c_str(), input.setcode, input.period, input.bars->data(), n, 0);

    const int lines = std::min<int>(f->nLineNum, kMaxFormulaLines);
    float* outputs[kMaxFormulaLines] = {};
    for (int i = 0; i < lines; ++i) {
        outputs[i] = calc->AllocOutput(n);
        if (!outputs[i]) break;
        run->buffers_.push_back(outputs[i]);
    }

    // The parameters for this period: the user's values, else the defaults.
    const int slot = std::clamp<int>(input.period, 0, kParamPeriodSlots - 1);
    const std::optional<std::vector<float>> user = userParams_ ? userParams_(f->nIndexNo) : std::nullopt;
    for (int j = 0; j < f->nParaNum && j < kMaxFormulaParams; ++j) {
        float value = f->aPara[j].nDefault;
        if (user && static_cast<std::size_t>(j) < user->size()) value = (*user)[static_cast<std::size_t>(j)];
        f->aPara[j].afValue[slot] = value;
    }
    calc->CalcByIndex(0, index, outputs, 0);

    const std::size_t size = 6 * static_cast<std::size_t>(n) + 2;
    for (std::size_t i = 0; i < run->buffers_.size(); ++i) {
        const int style = f->aLine[i].nLineType;
        run->lines.push_back(FxtOutputLine{run->buffers_[i], size, style});
    }
    return run;
}

std::string FxtFormulaEngine::drawText(int slot) const {
    char text[251] = {};
    if (!tcalc_ || !tcalc_->GetDrawText(text, slot)) return {};
    return GbkToUtf8(std::string(text, strnlen(text, 250)));
}

}  // namespace kiv::charts

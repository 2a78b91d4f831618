#include "charts/kline/FxtCalcEngine.h"

#include <algorithm>
#include <cstring>

#include "charts/kline/FxtCalcDataCallback.h"
#include "formula/calc_engine.h"
#include "formula/gbk_text.h"
#include "formula/index_calc.h"
#include "formula/main_calc_interface.h"

namespace kiv::charts {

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

// A calculation's lines in a calculator's buffers, which serve the next
// calculation once it goes. A calculation made while another run is held
// gets a calculator of its own, which goes with it.
class FxtFormulaEngine::Run final : public FxtCalcRun {
public:
    Run(Held& held, std::unique_ptr<Held> own) : held_(held), own_(std::move(own)) { held_.busy = true; }
    ~Run() override { held_.busy = false; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

private:
    Held& held_;
    std::unique_ptr<Held> own_;
};

namespace {

// Written into the draw kind of every buffer before a calculation: a line
// the calculation never wrote still holds it afterwards.
constexpr std::uint32_t kUnwrittenBits = 0x7FC0DEADu;

std::size_t outputFloats(int n) { return 6 * static_cast<std::size_t>(n) + 2; }

bool unwritten(const float* buffer, int n) {
    std::uint32_t bits;
    std::memcpy(&bits, buffer + 6 * static_cast<std::size_t>(n), sizeof bits);
    return bits == kUnwrittenBits;
}

}  // namespace

std::uint64_t newBarsVersion() {
    static std::uint64_t last = 0;
    return ++last;
}

FxtFormulaEngine::Held::~Held() { release(); }

// The buffers, given back unless the engine freed them already (another
// formula store was made or went).
void FxtFormulaEngine::Held::dropBuffers() {
    if (calc && generation == CalcEngine::Instance().Generation())
        for (float* buffer : buffers) calc->FreeOutput(buffer);
    buffers.clear();
}

void FxtFormulaEngine::Held::release() {
    if (!calc) return;
    dropBuffers();
    tcalc->DeleteIndexCalc(&calc);
    version = 0;
    bars = -1;
}

bool FxtFormulaEngine::Held::prepare(const FxtCalcInput& input, int lines) {
    const int n = static_cast<int>(input.bars->size());
    if (!calc) calc = tcalc->NewIndexCalc(1);
    if (!calc) return false;
    const bool same = input.version != 0 && input.version == version && bars == n && input.code == code &&
                      input.setcode == setcode && input.period == period;
    if (!same) {
        calc->SetData(input.code.c_str(), input.setcode, input.period, input.bars->data(), n, 0);
        version = input.version;
        code = input.code;
        setcode = input.setcode;
        period = input.period;
    }
    if (bars != n || generation != CalcEngine::Instance().Generation()) {
        dropBuffers();
        bars = n;
        generation = CalcEngine::Instance().Generation();
    }
    while (static_cast<int>(buffers.size()) < lines) {
        float* buffer = calc->AllocOutput(n);
        if (!buffer) return false;
        buffers.push_back(buffer);
    }
    return true;
}

FxtFormulaEngine::FxtFormulaEngine(CMainCalcInterface* tcalc, FxtUserParams userParams)
    : tcalc_(tcalc), userParams_(std::move(userParams)), held_(tcalc) {}

FxtFormulaEngine::~FxtFormulaEngine() = default;

std::unique_ptr<FxtCalcRun> FxtFormulaEngine::calculate(int index, const FxtCalcInput& input) {
    tag_INDEXINFO* f = tcalc_ ? tcalc_->GetFormula(0, index) : nullptr;
    if (!f || !input.bars) return nullptr;
    std::unique_ptr<Held> own = held_.busy ? std::make_unique<Held>(tcalc_) : nullptr;
    Held& held = own ? *own : held_;
    const int lines = std::min<int>(f->nLineNum, kMaxFormulaLines);
    if (!held.prepare(input, lines)) {
        held.release();
        return nullptr;
    }
    const int n = held.bars;
    float* outputs[kMaxFormulaLines] = {};
    for (int i = 0; i < lines; ++i) {
        outputs[i] = held.buffers[static_cast<std::size_t>(i)];
        std::memcpy(outputs[i] + 6 * static_cast<std::size_t>(n), &kUnwrittenBits, sizeof kUnwrittenBits);
    }

    // The parameters for this period: the user's values, else the defaults.
    const int slot = std::clamp<int>(input.period, 0, kParamPeriodSlots - 1);
    const std::optional<std::vector<float>> user = userParams_ ? userParams_(f->nIndexNo) : std::nullopt;
    for (int j = 0; j < f->nParaNum && j < kMaxFormulaParams; ++j) {
        float value = f->aPara[j].nDefault;
        if (user && static_cast<std::size_t>(j) < user->size()) value = (*user)[static_cast<std::size_t>(j)];
        f->aPara[j].afValue[slot] = value;
    }
    const bool ok = held.calc->CalcByIndex(0, index, outputs, 0) == 0;

    auto run = std::make_unique<Run>(held, std::move(own));
    for (int i = 0; i < lines; ++i) {
        const int style = f->aLine[i].nLineType;
        int blocks = held.calc->OutputSeries(i);
        // A line the run did not write reads as a fresh buffer does (zeros).
        if (!ok || unwritten(outputs[i], n)) {
            std::memset(outputs[i], 0, outputFloats(n) * sizeof(float));
            blocks = 6;
        }
        run->lines.push_back(FxtOutputLine{outputs[i], outputFloats(n), style, blocks});
    }
    return run;
}

std::string FxtFormulaEngine::drawText(int slot) const {
    char text[251] = {};
    if (!tcalc_ || !tcalc_->GetDrawText(text, slot)) return {};
    return GbkToUtf8(std::string(text, strnlen(text, 250)));
}

}  // namespace kiv::charts

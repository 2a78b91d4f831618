#include "formula/index_calc.h"

#include "formula/calc_engine.h"
#include "formula/formula_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int16_t kMaxBarPeriod = 24;

// Whether two caller bars carry the same fields (the padding after them is
// not compared).
bool SameCallerBar(const CallerBar& a, const CallerBar& b) {
    return std::memcmp(&a, &b, offsetof(CallerBar, extra) + sizeof a.extra) == 0;
}

// How many bars from the first are the same: blocks that are the same byte
// for byte are passed at once, the others compared bar by bar.
size_t SameBars(const CallerBar* a, const CallerBar* b, size_t count) {
    constexpr size_t kBlock = 64;
    size_t same = 0;
    while (same + kBlock <= count && std::memcmp(a + same, b + same, kBlock * sizeof(CallerBar)) == 0) same += kBlock;
    while (same < count && SameCallerBar(a[same], b[same])) ++same;
    return same;
}

size_t RecordSize(int16_t period) {
    switch (period) {
        case kCalcDataCapital: return kCapitalRecordSize;
        case kCalcDataQuote3: return kQuote3RecordSize;
        case kCalcDataSecurityInfo: return kSecurityInfoRecordSize;
        default: return 0;
    }
}

}  // namespace

CCalcBase::~CCalcBase() = default;

CIndexCalc::CIndexCalc(uint32_t mode) : mode_(mode) {}

CIndexCalc::~CIndexCalc() = default;

int CIndexCalc::SetData(const char* code, int16_t setcode, int16_t period, const void* data, int count, uint32_t flag) {
    char newCode[sizeof code_] = {};
    if (code) std::strncpy(newCode, code, sizeof newCode - 1);
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    const bool barPeriod = period >= 0 && period <= kMaxBarPeriod;
    // Bars of the same security and period as the last ones are packed
    // again only from the first that differs, and the kept runs of the
    // context learn where the bars changed. Longer series than the context
    // keeps rows for are not copied to be compared.
    const bool tracked = count <= CCalcContext::kMaxKeptBars;
    const bool sameSeries = barPeriod && data && tracked && !dataHandedOut_ && !callerBars_.empty() &&
                            std::memcmp(newCode, code_, sizeof code_) == 0 && setcode == setcode_ &&
                            period == period_ && (flag & 0xFF) == requestFlag_;
    std::memcpy(code_, newCode, sizeof code_);
    setcode_ = setcode;
    period_ = period;
    count_ = count;
    requestFlag_ = flag & 0xFF;
    ++barsVersion_;
    dataHandedOut_ = false;
    if (barPeriod) {
        const auto* in = static_cast<const CallerBar*>(data);
        const size_t same = sameSeries ? SameBars(callerBars_.data(), in, std::min(n, callerBars_.size())) : 0;
        data_.resize(n * sizeof(PackedBar));
        auto* out = reinterpret_cast<PackedBar*>(data_.data());
        if (data && tracked) {
            callerBars_.resize(n);
            for (size_t i = same; i < n; ++i) {
                std::memcpy(&callerBars_[i], &in[i], sizeof(CallerBar));
                PackCallerBar(callerBars_[i], &out[i]);
            }
        } else if (data) {
            callerBars_.clear();
            callerBars_.shrink_to_fit();
            for (size_t i = 0; i < n; ++i) {
                CallerBar bar;
                std::memcpy(&bar, &in[i], sizeof bar);
                PackCallerBar(bar, &out[i]);
            }
        } else {
            callerBars_.clear();
            if (!data_.empty()) std::memset(data_.data(), 0, data_.size());
        }
        context_.NoteBarsChanged(static_cast<int32_t>(same));
        return count;
    }
    callerBars_.clear();
    context_.NoteBarsChanged(0);
    data_.clear();
    data_.shrink_to_fit();
    if (const size_t size = RecordSize(period)) {
        // Capital pairs keep one spare record, as readers of them expect.
        const size_t records = period == kCalcDataCapital ? n + 1 : n;
        data_.assign(records * size, 0);
        if (data && n) std::memcpy(data_.data(), data, n * size);
    } else {
        count_ = 0;
    }
    return count;
}

bool CIndexCalc::HasData() const { return !data_.empty() || (period_ >= 0 && period_ <= kMaxBarPeriod); }

int CIndexCalc::CalcByIndex(uint8_t list, int index, float** outputs, int arg) {
    if (index < 0) {
        notFound_ = 1;
        return 0;
    }
    if (!HasData()) return -1;
    notFound_ = 0;
    // The caller may have changed the bars it was handed.
    if (dataHandedOut_) context_.NoteBarsChanged(0);
    int result = -1;
    try {
        const bool bars = period_ >= 0 && period_ <= kMaxBarPeriod;
        const auto* packed = bars ? reinterpret_cast<const PackedBar*>(data_.data()) : nullptr;
        context_.SetData(code_, setcode_, period_, packed, count_, static_cast<int32_t>(requestFlag_),
                         bars ? nullptr : data_.data());
        if (bars && !dataHandedOut_) context_.SetBarsVersion(barsVersion_);
        context_.callArg = arg;
        context_.calcMode = static_cast<int32_t>(mode_);
        result = context_.Run(list, index, outputs);
    } catch (...) {
        context_.pool.ReleaseAll();
        result = -1;
    }
    CalcEngine::Instance().TrimContexts();
    return result;
}

int CIndexCalc::CalcByName(const char* name, float** outputs, int arg) {
    const CFormulaLists& lists = CFormulaLists::Instance();
    if (name && *name) {
        for (int i = 0; i < lists.Count(0); ++i) {
            if (std::strcmp(lists.At(0, i)->acCode, name) == 0) return CalcByIndex(0, i, outputs, arg);
        }
    }
    notFound_ = 1;
    return 0;
}

void* CIndexCalc::GetData() {
    dataHandedOut_ = true;
    return data_.empty() ? nullptr : data_.data();
}

float* CIndexCalc::AllocOutput(int n) { return CalcEngine::Instance().AllocOutput(n); }

void CIndexCalc::FreeOutput(float* buffer) { CalcEngine::Instance().FreeOutput(buffer); }

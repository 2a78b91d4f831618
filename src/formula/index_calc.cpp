#include "formula/index_calc.h"

#include "formula/calc_engine.h"
#include "formula/formula_lists.h"

#include <cstring>

namespace {

constexpr int16_t kMaxBarPeriod = 24;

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
    std::memset(code_, 0, sizeof code_);
    if (code) std::strncpy(code_, code, sizeof code_ - 1);
    setcode_ = setcode;
    period_ = period;
    count_ = count;
    requestFlag_ = flag & 0xFF;
    ++barsVersion_;
    dataHandedOut_ = false;
    data_.clear();
    data_.shrink_to_fit();
    const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
    if (period >= 0 && period <= kMaxBarPeriod) {
        data_.assign(n * sizeof(PackedBar), 0);
        if (data && n) {
            const auto* in = static_cast<const CallerBar*>(data);
            auto* out = reinterpret_cast<PackedBar*>(data_.data());
            for (size_t i = 0; i < n; ++i) {
                CallerBar bar;
                std::memcpy(&bar, &in[i], sizeof bar);
                PackCallerBar(bar, &out[i]);
            }
        }
    } else if (const size_t size = RecordSize(period)) {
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

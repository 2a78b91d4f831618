// What the time-share benchmarks share: the sessions of a market that
// trades around the clock, and a formula engine whose one formula has six
// plain lines and calculates nothing.
#pragma once

#include <cstdio>
#include <memory>

#include "charts/timeshare/ZstDelegate.h"
#include "charts/timeshare/ZstFormulaEngine.h"

namespace zstbench {

class AllDay : public kiv::charts::ZstDelegate {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        timeArray = {"0", "1440"};
        return 1;
    }
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return 1440; }
};

constexpr int kLines = 6;

// One formula of six named plain lines for every pane.
class SixLines : public kiv::charts::ZstFormulaEngine {
public:
    SixLines() : record_(std::make_unique<tag_INDEXINFO>()) {
        *record_ = {};
        std::snprintf(record_->acCode, sizeof record_->acCode, "SIX");
        record_->nLineNum = kLines;
        for (int j = 0; j < kLines; ++j) {
            std::snprintf(record_->aLine[j].acLineName, sizeof record_->aLine[j].acLineName, "L%d", j + 1);
            record_->aLine[j].nLineWidth = 1;
        }
    }
    tag_INDEXINFO* GetFormula(int index) const override { return index == 0 ? record_.get() : nullptr; }
    std::optional<int> FindFormula(const QString&) const override { return 0; }
    void SetDataCallback(CalcDataCallback) override {}
    CCalcBase* NewIndexCalc() override { return nullptr; }
    void DeleteIndexCalc(CCalcBase*) override {}
    std::string GetDrawText(int) const override { return {}; }
    std::optional<std::vector<int>> GetParams(int) const override { return std::nullopt; }

private:
    std::unique_ptr<tag_INDEXINFO> record_;
};

}  // namespace zstbench

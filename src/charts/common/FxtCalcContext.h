// FxtCalcContext: what the formula engine's data callback may read while
// one chart (K-line or time-share) is being calculated: that chart's quote
// record, its bars and its trading-time table. The engine's callback carries no user data, so
// the chart being calculated installs its context with FxtCalcScope for the
// length of one calculation; the previous context comes back when the scope
// ends, so two charts calculating in turn never read each other's data.
//
// Thread-safety: the current context is per thread; the engine calls back on
// the thread that runs the calculation.
#pragma once

#include <vector>

#include <QStringList>

#include "formula/records/analyse_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::charts {

struct FxtCalcContext {
    const EKivSinHqInfo* quote = nullptr;
    const std::vector<Analyse_Unit>* bars = nullptr;
    const QStringList* tradingTimes = nullptr;
    // Today as yyyymmdd for the market-status answer; 0 reads the local
    // calendar.
    int today = 0;

    // The context of the calculation under way on this thread, or null.
    static const FxtCalcContext* current();
};

class FxtCalcScope {
public:
    explicit FxtCalcScope(const FxtCalcContext& context);
    ~FxtCalcScope();
    FxtCalcScope(const FxtCalcScope&) = delete;
    FxtCalcScope& operator=(const FxtCalcScope&) = delete;

private:
    const FxtCalcContext* previous_;
};

}  // namespace kiv::charts

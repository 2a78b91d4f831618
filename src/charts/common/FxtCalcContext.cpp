/*
 * Keeps the running calculation's context in a per-thread pointer; nested scopes must end in
 * reverse order of their creation.
 */
#include "charts/common/FxtCalcContext.h"

namespace kiv::charts {

namespace {
thread_local const FxtCalcContext* t_current = nullptr;
}

const FxtCalcContext* FxtCalcContext::current() { return t_current; }

FxtCalcScope::FxtCalcScope(const FxtCalcContext& context) : previous_(t_current) { t_current = &context; }

FxtCalcScope::~FxtCalcScope() { t_current = previous_; }

}  // namespace kiv::charts

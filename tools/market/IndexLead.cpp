#include "market/IndexLead.h"

namespace market {

float IndexMinuteLead(const std::vector<MinuteBar>& minutes, std::size_t i, float fPrevClose) {
    constexpr std::size_t kSpan = 5;
    if (i >= minutes.size() || fPrevClose <= 0) return 0;
    const float fFrom = i >= kSpan ? minutes[i - kSpan].m_fClose : minutes.front().m_fOpen;
    return static_cast<float>(10000.0 * (minutes[i].m_fClose - fFrom) / fPrevClose);
}

}  // namespace market

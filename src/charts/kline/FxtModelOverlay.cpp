// The overlaid index of the K-line model: its bars arrive beside the
// security's own, under the same refresh gate, and are never calculated.
#include "charts/kline/FxtModel.h"

namespace kiv::charts {

bool FxtModel::IsRightLay2() const { return m_blayflaggn; }

// While the cursor is set and bars are loaded, an update that comes 29 or less after the last
// refresh is dropped. A quote that gets through replaces currInfo even if the overlay is off.
void FxtModel::showAnalyse_LayZs(const std::vector<Analyse_Unit>& bars, const EKivSinHqInfo* quote) {
    if (m_btouching) return;
    if (cursor != 0) {
        if (host_->currentTime() - m_nlastreftime <= 29 && m_ReadNum != 0) return;
        if (!host_->crossShown()) cursor = 0;
    }
    if (quote) {
        currInfo = quote->deepCopy();
        if (!IsRightLay()) return;
        m_nzssetcode = quote->zssetcode_fxt;
        m_zsname = quote->zsname_fxt;
        m_zscode = quote->zscode_fxt;
    } else if (!IsRightLay2()) {
        return;
    }
    if (bars.empty()) return;
    std::lock_guard guard(dataCondition);
    // Once both series are loaded, an update can replace only the last overlay bar, and only if
    // date and time agree.
    if (m_ReadNum != 0 && !m_AnalyseData_LayZs.empty()) {
        Analyse_Unit& last = m_AnalyseData_LayZs.back();
        if (last.date == bars.back().date && last.time == bars.back().time) last = bars.back();
        return;
    }
    m_AnalyseData_LayZs = bars;
}

// Puts older bars in front and keeps the series ascending. A batch is taken whole or not at all:
// if the held bars begin on day 5, one ending on day 4 goes in, while one ending on day 5 at the
// same time is dropped.
void FxtModel::updateKLine2_LayZs(const std::vector<Analyse_Unit>& bars, int) {
    if (bars.empty()) return;
    std::lock_guard guard(dataCondition);
    if (!m_AnalyseData_LayZs.empty()) {
        const Analyse_Unit& last = bars.back();
        const Analyse_Unit& first = m_AnalyseData_LayZs.front();
        const bool before = last.date != first.date ? last.date < first.date : last.time < first.time;
        if (!before) return;
    }
    m_AnalyseData_LayZs.insert(m_AnalyseData_LayZs.begin(), bars.begin(), bars.end());
}

}  // namespace kiv::charts

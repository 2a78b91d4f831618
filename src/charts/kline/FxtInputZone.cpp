// The match zone: a run of consecutive bars marked by x positions or by
// window indices, reported with their closes and volumes.
#include <algorithm>

#include "charts/kline/FxtInput.h"

namespace kiv::charts {

namespace {

// The index is the bar's place in the window, not in m_AnalyseData. The volume goes out as text
// without decimals, so 1234567 becomes "1234567".
QVariantMap barEntry(const Analyse_Unit& bar, int index, float x) {
    return {{QStringLiteral("CLOSE"), bar.closep},
            {QStringLiteral("INDEX"), index},
            {QStringLiteral("DATE"), bar.date},
            {QStringLiteral("VOL"), QString::asprintf("%.0f", static_cast<double>(bar.volumn))},
            {QStringLiteral("XPOS"), x}};
}

}  // namespace

// Both arguments count from the left edge of the window. At least one bar must be held, since the
// clamp below needs an upper bound of 0 or more; both callers return early when there is none.
QVariantMap FxtInput::zoneReport(int first, int last) const {
    const FxtModel& m = model_;
    const int held = count();
    // Keeps an index inside the bars held: with m_LeftNum 90 and 100 bars, window index 15 gives
    // 99 instead of 105.
    const auto at = [&](int window) { return std::clamp(m.m_LeftNum + window, 0, held - 1); };
    QVariantList closes;
    // The list stops at the newest bar instead of repeating it. In that case a zone from 5 to 15
    // yields five entries, for bars 95 to 99.
    for (int i = first; i <= last && m.m_LeftNum + i < held; ++i) {
        const Analyse_Unit& bar = m.m_AnalyseData[static_cast<std::size_t>(at(i))];
        closes << QVariantMap{{QStringLiteral("close"), bar.closep},
                              {QStringLiteral("volume"), QString::asprintf("%.0f", static_cast<double>(bar.volumn))}};
    }
    // The x positions come from the layout, so the callers store the zone's ends before they ask
    // for the report. Without currInfo the XSFLAG entry is 2.
    return {{QStringLiteral("STARTDICT"),
             barEntry(m.m_AnalyseData[static_cast<std::size_t>(at(first))], first, layout_.m_fstartx)},
            {QStringLiteral("ENDDICT"),
             barEntry(m.m_AnalyseData[static_cast<std::size_t>(at(last))], last, layout_.m_fendx)},
            {QStringLiteral("XSFLAG"), m.currInfo ? m.currInfo->xsflag : 2},
            {QStringLiteral("CLOSEVOL"), closes}};
}

// With set false the stored ends stay as they are, but sx and ex still decide which bars are
// counted. Equal ends switch the marking off when set is true.
QVariantMap FxtInput::SetMatchZone(bool set, float sx, float ex) {
    FxtLayout& l = layout_;
    l.m_bmachflag = true;
    if (set) {
        l.m_bmachflag = sx != ex;
        l.m_fstartx = sx;
        l.m_fendx = ex;
    }
    host_->drawTheView();
    if (!l.m_bmachflag || !(sx < ex) || count() == 0) return {};
    const FxtModel& m = model_;
    const float half = Get5Rate(m.m_dWidth * 0.5f);
    const float x = static_cast<float>(m.kLineRect.x);
    // The gap between the edge of a bar's slot and its candle body. With dPer 10 and half 3 it is
    // 2, so the body of slot 2 runs from 22 to 28 when the pane starts at 0.
    const float inset = m.dPer * 0.5f - half;
    int i = GetMidCursor2(sx), e = GetMidCursor2(ex);
    // A bar belongs to the zone when its candle body lies between the ends.
    if (sx > x + static_cast<float>(i) * m.dPer + inset) ++i;
    if (x + static_cast<float>(e + 1) * m.dPer - inset > ex) --e;
    // Ends that lie too close together enclose no whole body, which leaves e below i and gives an
    // empty map.
    if (e < i) return {};
    return zoneReport(i, e);
}

QVariantMap FxtInput::SetMatchZone2(bool set, int si, int ei) {
    FxtLayout& l = layout_;
    const FxtModel& m = model_;
    const float x = static_cast<float>(m.kLineRect.x);
    l.m_bmachflag = true;
    if (set) {
        l.m_bmachflag = si != ei;
        l.m_fstartx = x + static_cast<float>(si) * m.dPer;
        l.m_fendx = x + static_cast<float>(ei) * m.dPer;
    }
    host_->drawTheView();
    if (!l.m_bmachflag || si >= ei || count() == 0) return {};
    // A start beyond the newest bar goes back to the window's first place: with m_LeftNum 90 and
    // 100 bars, si 12 would be bar 102 and becomes 0.
    const int i = m.m_LeftNum + si > count() - 1 ? 0 : si;
    if (set) l.m_fstartx = x + static_cast<float>(i) * m.dPer;
    const int lastBar = std::clamp(m.m_LeftNum + ei, 0, count() - 1);
    // The end moves to the right side of its bar: with the pane at 0 and dPer 10, ei 5 gives 60.
    // On the newest bar or the last place in the window it is the view width.
    if (set)
        l.m_fendx =
            lastBar == count() - 1 || ei == m.m_DrawNum - 1 ? m.viewWidth : x + static_cast<float>(ei + 1) * m.dPer;
    return zoneReport(i, ei);
}

}  // namespace kiv::charts

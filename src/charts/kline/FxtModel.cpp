/*
 * Holds the K-line chart's bars, visible window, price and indicator ranges and the scales that
 * turn prices into pixels. An answer of bars enters through showAnalyse, which merges it into the
 * held series or replaces it, then settles the window, pitch and range and calls display. Older
 * pages enter at the front through updateKLine2, live quotes change the last bar through
 * refreshAnalyse. m_LeftNum and m_DrawNum describe the window for all of them, and m_ReadNum has
 * to follow the bar count before they are checked. dataCondition guards changes to the bars.
 * CalcMaxMin works on the price range that calIt leaves.
 */
#include "charts/kline/FxtModel.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <cmath>

#include <QtGlobal>

#include "SessionManager/bridge/text/BreedType.h"
#include "charts/kline/FxtVolume.h"
#include "formula/calc_series.h"
#include "quote/core/KivCore.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// An ordinary float that stands for "no value" in ranges and indicator lines, so a number has to
// pass isValid before it is compared or drawn.
constexpr float kMarker = kNoValue;

// Both NaN and the marker count as no value. Without this test the marker would win or lose a max
// or min like a real price.
bool isValid(float v) { return !std::isnan(v) && v != kMarker; }

// A page of older bars must end strictly before the first held bar.
bool endsBefore(const Analyse_Unit& last, const Analyse_Unit& first) {
    // Orders bars by date first and by time only within one date. mergeByStamp also hands this to
    // a binary search, so it has to stay a strict order: two bars with equal stamps are not before
    // each other.
    if (last.date != first.date) return last.date < first.date;
    return last.time < first.time;
}

// One NaN or infinity would spread through the max and min scans into the scale, so volume and
// amount are checked along with the four prices.
bool finitePrices(const Analyse_Unit& b) {
    return std::isfinite(b.openp) && std::isfinite(b.highp) && std::isfinite(b.lowp) && std::isfinite(b.closep) &&
           std::isfinite(b.volumn) && std::isfinite(b.amount);
}

// A refresh answer (the newest bars, oldest first) merged into the held
// bars by their stamps: the held bars before the answer's first stay, the
// answer's bars follow (the last one updated, new ones appended); an
// answer reaching back to the first held bar holds them all. NotMet, and
// nothing changed, when the answer does not meet the held bars: it starts
// after the last one (bars between would be missing).
enum class Merge { NotMet, Unchanged, Changed };

// The fields the formulas read.
bool sameBar(const Analyse_Unit& a, const Analyse_Unit& b) {
    // Compares exactly, without tolerance, since any difference has to start a new calculation. A
    // NaN in one of these fields never equals itself and so counts as a change.
    return a.date == b.date && a.time == b.time && a.openp == b.openp && a.highp == b.highp && a.lowp == b.lowp &&
           a.closep == b.closep && a.amount == b.amount && a.volumn == b.volumn && a.fVolInStock == b.fVolInStock &&
           a.fSettle == b.fSettle;
}

// Both lists have to be sorted by stamp, oldest first, because the meeting point is found by
// binary search. The caller holds dataCondition, as the held bars are changed in place.
Merge mergeByStamp(std::vector<Analyse_Unit>& held, const std::vector<Analyse_Unit>& answer) {
    if (answer.empty() || held.empty()) return Merge::NotMet;
    const Analyse_Unit& first = answer.front();
    if (endsBefore(held.back(), first)) return Merge::NotMet;
    // The first held bar not older than the answer's first. With held bars 1 to 100 and an answer
    // of 98 to 102 this is bar 98: bars 98 to 100 are erased, five are inserted and 102 are held.
    const auto at = std::lower_bound(held.begin(), held.end(), first, endsBefore);
    // The lengths are compared first, so std::equal cannot run past the held bars. A tail that
    // matches in length and content leaves the vector untouched, and the caller can keep its
    // calculated outputs.
    const bool same = static_cast<std::size_t>(held.end() - at) == answer.size() &&
                      std::equal(answer.begin(), answer.end(), at, sameBar);
    if (same) return Merge::Unchanged;
    // Everything from the meeting point on goes, including held bars newer than the answer's last,
    // so the held series can also get shorter here.
    held.erase(at, held.end());
    held.insert(held.end(), answer.begin(), answer.end());
    return Merge::Changed;
}

}  // namespace

// Wall-clock seconds since the epoch, the default a host may override. showAnalyse and
// updateKLine2 stamp m_nlastreftime with it.
std::int64_t FxtModelHost::currentTime() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

FxtModel::FxtModel() = default;

// ---- Construction and teardown ----

void FxtModel::construct(CustomSetting& custom, const FxtConstruction& args) {
    m_bheriflag = args.heriflag;
    m_bqqbdflag = args.qqbdflag;
    m_btwomode = args.twomode;
    m_nftnum = custom.nftnum_fxt();
    // The switches are copied into the model's own settings here, so a later change in the custom
    // settings has no effect on them until readSettings runs again.
    readSettings(custom);
    // A stored flag outside the three adjustment modes reads as none.
    fqFlag = std::clamp(custom.m_nfqflag(), 0, 2);
    m_ratezoom = 0.06f;
    if (custom.btirbflag()) {
        // The stored rate is a percentage: 6 becomes 0.06. A rate below one percent, such as an
        // unset 0, falls back to 0.06, since zooming with it would hardly move.
        m_ratezoom = static_cast<float>(custom.npinchrate()) / 100;
        if (m_ratezoom < 0.01f) m_ratezoom = 0.06f;
    }
    m_zsname.clear();
    m_zscode.clear();
    m_strzq = QStringLiteral("周期");
    m_bshowtopzbflag = m_bshowmidzbflag = m_bshowbotzbflag = true;
    m_bshowf3zbflag = m_bshowf4zbflag = m_bshowf5zbflag = true;
    m_nftmaxindex = custom.nftmaxindex_fxt();

    m_nsetcode = args.setcode;
    m_zqdm = args.zqdm;
    m_gglb = args.gglb;
    m_strbreedlb = GetZBSys_BreedType(m_gglb, m_nsetcode);
    // Kept because the bars carry volumes multiplied by this unit; scanAxisWidth divides by it to
    // get back to the volume shown on the axis.
    m_fvolunit = FxtVolumeUnit(m_nsetcode, m_zqdm);

    titleHeight = args.titleHeight;
    dateHeight = madeDateHeight = args.dateHeight;
    // Needs m_btwomode, titleHeight and dateHeight, all set above; run earlier it would split the
    // height with old values.
    layoutPanes(args.width, args.height, 0);

    m_PerReadNum = 150;
    m_ReadNum = 0;
    periodIndex = 4;
    // An index into drawNumArray, set below: 3 picks 60 bars for the two-pane form with btirbflag,
    // 2 picks 80 otherwise.
    drawIndex = custom.btirbflag() && m_btwomode ? 3 : 2;
    fqArray = {QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")};
    drawNumArray = {5, 15, 80, 60};
    const int saved = custom.m_nklinenum();
    // A stored count of -1 means none was saved. A saved count is used only with saving switched
    // on and in the landscape or b3zstfxtflag form, and is raised to at least 15 bars.
    if (saved != -1 && custom.m_bsaveknumflag() && (args.heriflag || custom.b3zstfxtflag())) {
        m_DrawNum = std::max(15, saved);
    } else {
        m_DrawNum = drawNumArray[static_cast<std::size_t>(drawIndex)];
        // The default is written back, so the stored count agrees with what the chart shows.
        custom.setM_nklinenum(m_DrawNum);
    }
    // Remembers the chosen count apart from m_DrawNum, which shrinks when a series has fewer bars.
    // showAnalyse restores it for the next new series.
    m_nchosendrawnum = m_DrawNum;
    m_nLeftPos = 0;
    m_nZoomfreshConunt = 0;

    // A formula list without "VOL" leaves the volume index at none.
    m_nvolzbindex = args.volFormula.value_or(-1);
    m_nlastftnum = m_nftnum;
    if (m_btwomode) {
        if (!args.heriflag) m_nbotzbindex = m_nvolzbindex;
        m_bshowf4zbflag = m_bshowf5zbflag = false;
    }

    if (m_bqqbdflag) {
        // The labels and the ids in m_fzhtmlarr are parallel lists, matched by position; an entry
        // added to one needs its partner in the other.
        m_fzarr = {QStringLiteral("1分"), QStringLiteral("120分"), QStringLiteral("月K"), QStringLiteral("季K"),
                   QStringLiteral("年K")};
        m_fzhtmlarr = {QStringLiteral("LAB_FXT_1"), QStringLiteral("LAB_FXT_120"), QStringLiteral("LAB_FXT_Y"),
                       QStringLiteral("LAB_FXT_3Y"), QStringLiteral("LAB_FXT_12Y")};
    } else {
        m_fzarr = {QStringLiteral("1分"), QStringLiteral("120分"), QStringLiteral("季K"), QStringLiteral("年K")};
        m_fzhtmlarr = {QStringLiteral("LAB_FXT_1"), QStringLiteral("LAB_FXT_120"), QStringLiteral("LAB_FXT_3Y"),
                       QStringLiteral("LAB_FXT_12Y")};
    }
    // One "0" for each label, so the values stay parallel to m_fzarr in both variants.
    m_fzvaluearr.clear();
    for (qsizetype i = 0; i < m_fzarr.size(); ++i) m_fzvaluearr << QStringLiteral("0");
}

void FxtModel::readSettings(const CustomSetting& custom) {
    settings.nfxt_autorefreshtime = custom.nfxt_autorefreshtime();
    settings.m_nlock_fxtnum = custom.m_nlock_fxtnum();
    settings.nmaxchipnum = custom.nmaxchipnum();
    settings.bmobilechip_gnflag = custom.bmobilechip_gnflag() != 0;
    settings.m_nautolayType_fxt = custom.m_nautolayType_fxt();
    settings.bnoyxztzb = custom.bnoyxztzb() != 0;
    settings.b3zstfxtflag = custom.b3zstfxtflag() != 0;
}

// Splits the height into ten units after the title rows and the date row are taken off. The main
// pane starts two title rows down, and each lower pane has a title row of its own inside its
// rectangle.
void FxtModel::layoutPanes(double width, double height, double top) {
    viewWidth = static_cast<float>(width);
    viewHeight = static_cast<float>(height);
    perSecHeight = static_cast<float>((height - 200 - 20) * 0.125);
    drawWidth = static_cast<float>(width - 5 - 4);
    const double t = titleHeight;
    const double d = dateHeight;
    if (m_btwomode) {
        // With a height of 400 and title and date rows of 15, a unit is (400 - 45 - 15) / 10 = 34.
        // The main pane takes 272 from 30 to 302, the lower pane 83 down to 385, and the date row
        // fills the rest.
        const double u = (height - 3 * t - d) / 10;
        m_fPerUnitHeight = static_cast<float>(u);
        kLineRect = {0, top + 2 * t, drawWidth, 8 * u};
        volRect = {};
        zbRect = {0, top + 8 * u + 2 * t, drawWidth, 2 * u + t};
        zbIndex = 0;
    } else {
        // One more title row is taken off for the third pane. The same 400 gives (400 - 60 - 15) /
        // 10 = 32.5, so the main pane is 195 high and each lower pane 80. applyScaleFactors relies
        // on the same six and two units.
        const double u = (height - 4 * t - d) / 10;
        m_fPerUnitHeight = static_cast<float>(u);
        kLineRect = {0, top + 2 * t, drawWidth, 6 * u};
        volRect = {0, top + 2 * t + 6 * u, drawWidth, 2 * u + t};
        zbRect = {0, top + 8 * u + 3 * t, drawWidth, 2 * u + t};
        zbIndex = 1;
    }
    zbf3Rect = zbf4Rect = zbf5Rect = {};
}

// The clamp covers a flag set outside construct, and value() gives an empty text while fqArray is
// not yet filled.
QString FxtModel::fqText() const { return fqArray.value(std::clamp(fqFlag, 0, 2)); }

// Empties the bars and all six panes' records under the lock. With dataFlag down, display returns
// at once, and a zero m_ReadNum makes the next answer count as a new series.
void FxtModel::PreDealloc() {
    std::lock_guard guard(dataCondition);
    m_AnalyseData.clear();
    m_AnalyseData_LayZs.clear();
    for (std::vector<zb_Unit>* data : {&m_ZbDataTop, &m_ZbDataMid, &m_ZbData, &m_ZbDataf3, &m_ZbDataf4, &m_ZbDataf5})
        data->clear();
    m_ReadNum = 0;
    dataFlag = false;
    calcQuote.reset();
    tradingTimes.clear();
}

// ---- Bar intake ----

void FxtModel::showAnalyse(const std::vector<Analyse_Unit>& answer, const EKivSinHqInfo& quote) {
    const std::int64_t now = host_->currentTime();
    m_nlastreftime = now;
    // Replacing bars under a moving finger would shift the window. Only the newest answer is kept,
    // together with the period, adjustment, multiplier and code it was meant for, so gestureEnded
    // can tell whether it still fits.
    if (m_btouching) {
        // The user drags or zooms: the answer waits for the gesture's end.
        pending_ = PendingSeries{answer, quote, periodIndex, fqFlag, m_nmulnum, m_ReadNum, m_zqdm};
        return;
    }
    // The answer now being shown is newer than one still waiting, which must not overwrite it
    // later.
    pending_.reset();
    const std::vector<Analyse_Unit> bars = saneBars(answer);

    // Two separate copies: currInfo is updated by live quotes in refreshAnalyse, while calcQuote
    // gets its own stocktype below and is not touched there.
    currInfo = quote.deepCopy();
    calcQuote = quote.deepCopy();
    // Formulas ask for the security type, which the code and market decide.
    calcQuote->stocktype = KivCore::GetStockType(static_cast<std::int16_t>(calcQuote->setcode), calcQuote->gpcode);
    // The overlay security belongs to the model, not to the answer, so it is written into each
    // fresh copy of the quote. IsRightLay reads it from there.
    if (!m_zscode.isEmpty() && settings.m_nautolayType_fxt > 0) {
        currInfo->zscode_fxt = m_zscode;
        currInfo->zssetcode_fxt = m_nzssetcode;
        currInfo->zsname_fxt = m_zsname;
    }

    // Dereferences currInfo, so it has to come after the copy above. It may also change drawWidth
    // and ask for a new layout before the pitch is computed.
    scanAxisWidth(bars);
    // The totals already contained in the answer's bars. mergeWeekMonthBar adds only what a later
    // quote has beyond them.
    oriAmount = currInfo->amount;
    oriVol = currInfo->volume;

    // A last index of -1 means nothing was shown yet and matches anything. The multiplier matters
    // only for periods 8 and 9, so changing it under another period still counts as the same
    // series.
    const bool sameSeries = (m_nlastperiodindex == -1 || m_nlastperiodindex == periodIndex) &&
                            (m_nlastfqindex == -1 || m_nlastfqindex == fqFlag) &&
                            (periodIndex < 8 || periodIndex > 9 || m_nlastmulnum == m_nmulnum);
    m_nlastperiodindex = periodIndex;
    m_nlastfqindex = fqFlag;
    m_nlastmulnum = m_nmulnum;
    const int held = static_cast<int>(m_AnalyseData.size());
    // A zero m_ReadNum forces a replacement even when bars are still held.
    const bool refresh = m_ReadNum != 0 && held > 0 && sameSeries;
    Merge merge = Merge::NotMet;
    if (refresh) {
        std::lock_guard guard(dataCondition);
        merge = mergeByStamp(m_AnalyseData, bars);
    }
    const bool merged = merge != Merge::NotMet;
    // Bars the answer changed are calculated again even when the quote
    // (whose volume the calculation's reuse also checks) stands still.
    if (merge == Merge::Changed) forgetOutputs();
    if (merged) {
        // The user's window stays: at the newest bars it follows new ones,
        // scrolled back it keeps its bars; the crosshair keeps its bar.
        const int count = static_cast<int>(m_AnalyseData.size());
        // Measured against the bar count before the merge. With 300 held, a left of 220 and 80
        // drawn, the window touches the end; two new bars move the left to 222. A window at 100
        // stays there.
        const bool atNewest = m_LeftNum + m_DrawNum >= held;
        if (m_DrawNum > count) m_DrawNum = count;
        // The second condition covers a merge that shortened the series and left the window
        // reaching past its end.
        if (atNewest || m_LeftNum + m_DrawNum > count) m_LeftNum = std::max(0, count - m_DrawNum);
        // The crosshair stays on its bar index, but the index has to remain inside a series that
        // may now be shorter.
        if (host_->crossShown()) cursor = std::clamp(cursor, 0, std::max(count - 1, 0));
    } else {
        // A new series (or one that does not meet the held bars) replaces
        // the window, an empty one too, and shows the count last chosen.
        {
            std::lock_guard guard(dataCondition);
            m_AnalyseData = bars;
        }
        m_nZoomfreshConunt = 0;
        if (!m_bkivvertmode) host_->hideCross();
        if (m_nchosendrawnum > 0) m_DrawNum = m_nchosendrawnum;
        if (host_->crossShown()) cursor += static_cast<int>(bars.size());
    }
    m_bnobars = m_AnalyseData.empty();
    dotLineIndicators();

    // Set before prepareData, because calData checks the cursor against it.
    m_ReadNum = static_cast<int>(m_AnalyseData.size());
    if (m_DrawNum > m_ReadNum) m_DrawNum = m_ReadNum;
    // A new series starts at its newest bars: 500 bars with 80 drawn give a left of 420, and a
    // series shorter than the window gives 0. Merged bars had their window settled above.
    if (!merged && !host_->crossShown()) m_LeftNum = std::max(0, m_ReadNum - m_DrawNum);
    // The order matters: the pitch and cursor come from the settled window, then the price range,
    // and display does nothing until dataFlag is up.
    prepareData();
    calIt();
    dataFlag = true;
    display();
    // Only a new series starts the loading of older pages. A refresh would otherwise ask again
    // every time it arrives.
    if (!merged) requestMoreHistory(bars.size());

    m_bfirstshowflag = 1;
    // The host hears of the first bars once; an empty answer leaves the message waiting for the
    // next one.
    if (m_binitmsg && !m_AnalyseData.empty()) {
        m_binitmsg = false;
        host_->OnPushVC(QVariantMap{{QStringLiteral("MSGTYPE"), QStringLiteral("INIT_KLINE")}});
    }
}

// Finds how wide the axis column has to be for the widest price and volume text. It scans the
// whole answer and not just the window, so scrolling does not change the margin.
void FxtModel::scanAxisWidth(const std::vector<Analyse_Unit>& bars) {
    float highest = currInfo->nowP;
    float volmax = 0;
    for (const Analyse_Unit& bar : bars) {
        highest = std::max(highest, bar.closep);
        volmax = std::max(volmax, bar.volumn);
    }
    const int decimals = currInfo->zsflag ? 0 : currInfo->xsflag;
    const double w = host_->axisTextWidth(volmax / m_fvolunit, highest, decimals);
    // Two points of room beside the text and never less than 60: a text of 71 gives 73, one of 40
    // gives 60.
    const float rb = static_cast<float>(std::max(60.0, w + 2));
    bool changed = false;
    // The tolerance keeps rounding noise from causing a new layout with each refresh. The column
    // width is always stored, but asks for a layout only when an axis column is in use.
    if (std::fabs(rb - m_faxiswidth) > 0.001f) {
        m_faxiswidth = rb;
        changed = m_faxiscolumn > 0;
    }
    // The compact layouts set their own margins.
    if (!(m_bdynaMode && m_bzsmode) && std::fabs(rb - m_nrightblank) > 0.001f) {
        m_nrightblank = rb;
        drawWidth = viewWidth - rb - m_nleftblank - 4;
        changed = true;
    }
    if (changed) host_->relayout();
}

// Replaces the volume formula in the lower panes when the host wants the dot line. The flag is
// raised before the checks, so a run that stops early also counts as done and later answers do not
// override the user's choice.
void FxtModel::dotLineIndicators() {
    if (m_blastdotflag) return;
    m_blastdotflag = true;
    if (!host_->dotLine() || !engine_ || m_nvolzbindex < 0) return;
    const std::optional<int> macd = engine_->find(QStringLiteral("MACD"));
    if (!macd) return;
    const bool twoPaneForm = !settings.b3zstfxtflag || m_btwomode;
    // The bottom pane gets MACD in the two-pane form and KDJ otherwise, with MACD again when no
    // KDJ formula exists. Panes that do not show the volume formula keep theirs.
    const std::optional<int> kdj = twoPaneForm ? macd : engine_->find(QStringLiteral("KDJ"));
    if (m_nmidzbindex == m_nvolzbindex) m_nmidzbindex = *macd;
    if (m_nbotzbindex == m_nvolzbindex) m_nbotzbindex = kdj.value_or(*macd);
}

// Asks the host for an older page while too few bars lie to the left of the window. As
// updateKLine2 calls it again after each page, loading repeats until neither condition holds.
void FxtModel::requestMoreHistory(std::size_t arrived) {
    const int need = (m_bkivvertmode || m_bheriflag || m_bcustomdragmsg) ? settings.m_nlock_fxtnum : m_PerReadNum;
    const int chipneed = std::max(m_DrawNum, settings.nmaxchipnum);
    // Fewer than five windows to the left, so with 80 bars drawn below 400. An answer shorter than
    // a page means the history is used up, which ends the loading. 5LL keeps the product from
    // overflowing an int.
    const bool screens = static_cast<std::int64_t>(m_LeftNum) < 5LL * m_DrawNum &&
                         arrived >= static_cast<std::size_t>(std::max(need, 0)) && m_bdynaMode;
    const bool chips = chipneed > m_LeftNum && settings.bmobilechip_gnflag && m_bheriflag && !m_bjyanalyseflag;
    if (screens || chips) host_->getMoreFXTData();
}

// Returns the bars in their order without those that hold a non-finite number. Merging and
// prepending get only this filtered list.
std::vector<Analyse_Unit> FxtModel::saneBars(const std::vector<Analyse_Unit>& bars) {
    std::vector<Analyse_Unit> out;
    out.reserve(bars.size());
    for (const Analyse_Unit& b : bars) {
        if (finitePrices(b)) out.push_back(b);
    }
    if (out.size() != bars.size() && !m_bbadbarslogged) {
        // One line per security is enough to find the source.
        m_bbadbarslogged = true;
        qWarning("K-line %s/%d: %d bars with a price that is no number were dropped", qUtf8Printable(m_zqdm),
                 m_nsetcode, static_cast<int>(bars.size() - out.size()));
    }
    return out;
}

// Shows the answer that waited for the gesture, or drops it when the period, adjustment,
// multiplier or code has changed since, or when the model went from holding bars to none or the
// reverse.
void FxtModel::gestureEnded() {
    if (m_btouching || !pending_) return;
    // Moved into a local first: showAnalyse takes references and resets pending_ itself, which
    // would destroy the very bars it is reading.
    PendingSeries p = std::move(*pending_);
    pending_.reset();
    const bool same = p.period == periodIndex && p.fqFlag == fqFlag && p.mulnum == m_nmulnum && p.code == m_zqdm &&
                      (p.readNum == 0) == (m_ReadNum == 0);
    if (same) showAnalyse(p.bars, p.quote);
}

void FxtModel::updateKLine2(const std::vector<Analyse_Unit>& given, int index) {
    const std::vector<Analyse_Unit> bars = saneBars(given);
    // The index is the bar count the page was requested for. If it no longer matches m_ReadNum,
    // the series has changed meanwhile and the page would be put in front of the wrong bars.
    if (index != m_ReadNum) return;
    m_nlastreftime = host_->currentTime();
    host_->hideCross();
    if (bars.empty()) return;
    // A page that overlaps the held bars is refused whole, since inserting it would break the
    // stamp order and duplicate bars.
    if (!m_AnalyseData.empty() && !endsBefore(bars.back(), m_AnalyseData.front())) return;
    {
        std::lock_guard guard(dataCondition);
        m_AnalyseData.insert(m_AnalyseData.begin(), bars.begin(), bars.end());
    }
    const int n = static_cast<int>(bars.size());
    m_ReadNum = static_cast<int>(m_AnalyseData.size());
    // Bars inserted in front push every index up. A window at 10 moves to 160 after a page of 150
    // and still shows the same bars; the cursor moves with it.
    m_LeftNum = std::max(0, m_LeftNum + n);
    cursor += n;
    m_nLeftPos = m_LeftNum;
    calIt();
    steps_->calZB2();
    requestMoreHistory(bars.size());
}

// Searches from the newest bar back, so recent stamps are found quickly and the later of two equal
// stamps wins. -1 when no bar carries the stamp.
int FxtModel::getTodayCursor(int date, int time) const {
    for (int i = static_cast<int>(m_AnalyseData.size()) - 1; i >= 0; --i) {
        const Analyse_Unit& bar = m_AnalyseData[static_cast<std::size_t>(i)];
        if (bar.date == date && bar.time == time) return i;
    }
    return -1;
}

// Finds the overlay security's bar of a date, comparing dates and not times. The pointer leads
// into m_AnalyseData_LayZs and is void once that vector changes; null means no bar on that date or
// a negative hint.
const Analyse_Unit* FxtModel::GetZsUnit(int date, int hint) const {
    const auto& lay = m_AnalyseData_LayZs;
    const int count = static_cast<int>(lay.size());
    if (hint < 0 || count == 0) return nullptr;
    auto at = [&](int i) { return &lay[static_cast<std::size_t>(i)]; };
    // The hint is the main series' index, usually close when both series run in parallel. From
    // there the search goes towards the wanted date, and a full pass follows if that direction has
    // no match.
    if (hint < count) {
        if (at(hint)->date == date) return at(hint);
        if (at(hint)->date > date) {
            for (int i = hint - 1; i >= 0; --i)
                if (at(i)->date == date) return at(i);
        } else {
            for (int i = hint + 1; i < count; ++i)
                if (at(i)->date == date) return at(i);
        }
        for (int i = 0; i < count; ++i)
            if (at(i)->date == date) return at(i);
        return nullptr;
    }
    for (int i = count - 1; i >= 0; --i)
        if (at(i)->date == date) return at(i);
    return nullptr;
}

// The overlay counts only when it is another security: the same code on the same market would lay
// the chart over itself.
bool FxtModel::IsRightLay() const {
    if (!m_blayflaggn || !currInfo) return false;
    return !(currInfo->zscode_fxt == currInfo->gpcode && currInfo->zssetcode_fxt == currInfo->setcode);
}

// ---- Live merge ----

namespace {

// How a quote's day totals become the bars' units: the volume times the
// security's volume unit (docs/protocol.md, "Volume units"), amounts of
// the markets whose bars count millions divided by 1,000,000; futures
// bars carry the open interest where others carry the amount.
struct BarScale {
    float volume = 1;
    float amount = 1;
    bool openInterest = false;
};

// The scale follows the security's market and code, so a quote's totals become comparable with the
// sums over the held bars.
BarScale barScale(const EKivSinHqInfo& info) {
    BarScale b;
    b.volume = FxtVolumeUnit(info.setcode, info.gpcode);
    if (info.setcode == 12 || info.setcode == 27 || info.setcode == 62 || info.setcode == 70) b.amount = 0.000001f;
    b.openInterest = KivCore::getMarketTypeFromSetCode(static_cast<std::int16_t>(info.setcode)) == 102;
    return b;
}

// The bar's amount, or its open interest on the markets whose bars carry
// that in the amount's place.
float& amountSlot(Analyse_Unit& bar, bool amountMarket) { return amountMarket ? bar.amount : bar.fVolInStock; }

}  // namespace

bool FxtModel::refreshAnalyse(const EKivSinHqInfo& q, int date, int hour, int minute) {
    // Backward-adjusted bars are not in the quote's prices: they wait for
    // the next refresh.
    if (fqFlag != 2) {
        // Held only while the last bar changes. Its scope ends before display below, which takes
        // the same lock itself.
        std::lock_guard guard(dataCondition);
        if (m_AnalyseData.empty()) return true;
        switch (periodIndex) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 7:
            case 8: mergeMinuteBar(q, date, hour, minute); break;
            case 4: mergeDayBar(q, date); break;
            case 5:
            case 6: mergeWeekMonthBar(q, date); break;
            default: break;
        }
    }
    // The header and captions that read the quote follow it too.
    if (currInfo && q.nowP > 0.01f) {
        currInfo->nowP = q.nowP;
        if (q.maxP > 0.01f) currInfo->maxP = q.maxP;
        if (q.minP > 0.01f) currInfo->minP = q.minP;
        currInfo->volume = q.volume;
        currInfo->amount = q.amount;
        currInfo->hqtime = q.hqtime;
    }
    calDataEx();
    calIt();
    dataFlag = true;
    display();
    return true;
}

// Builds the current minute bar from a quote that knows only day totals: the day's total less the
// day's other bars is this bar's share. It needs a non-empty series, which refreshAnalyse has
// checked.
void FxtModel::mergeMinuteBar(const EKivSinHqInfo& q, int date, int hour, int minute) {
    int p = 1;
    switch (periodIndex) {
        case 0: p = 5; break;
        case 1: p = 15; break;
        case 2: p = 30; break;
        case 3: p = 60; break;
        case 8: p = std::max(m_nmulnum, 1); break;
        default: break;  // 7: one minute
    }
    // The bar the quote's minute falls in, by its end (seconds after
    // midnight, as the bars carry it).
    const int end = host_->barEndMinute(hour, minute, p);
    // A negative end means the host has no bar for this minute, and the quote is left out.
    if (end < 0) return;
    const int last = static_cast<int>(m_AnalyseData.size()) - 1;
    if (m_AnalyseData[static_cast<std::size_t>(last)].date != date) return;
    int start = last;
    while (start > 0 && m_AnalyseData[static_cast<std::size_t>(start - 1)].date == date) --start;
    const EKivSinHqInfo& info = currInfo ? *currInfo : q;
    const BarScale scale = barScale(info);
    const bool amountMarket = info.setcode == 0 || info.setcode == 1;
    // The end is in minutes and the bars' times in seconds: minute 605 (10:05) becomes 36300. A
    // later end than the last bar's opens a new bar.
    const bool fresh = end * 60 > m_AnalyseData.back().time;
    // A new bar needs all held bars of the day subtracted; an existing one must leave itself out,
    // or its own volume would be taken off.
    const int sumEnd = fresh ? last : last - 1;
    // Summed in double, since a day's totals can be too large for a float to keep the small
    // remainder. A total of 100000 with 90000 in the other bars leaves 10000 for this one.
    double sumAmount = 0, sumVolume = 0;
    for (int i = start; i <= sumEnd; ++i) {
        sumAmount += m_AnalyseData[static_cast<std::size_t>(i)].amount;
        sumVolume += m_AnalyseData[static_cast<std::size_t>(i)].volumn;
    }
    const float amount = static_cast<float>(static_cast<double>(q.amount) * scale.amount - sumAmount);
    const float volume = static_cast<float>(static_cast<double>(q.volume) * scale.volume - sumVolume);

    Analyse_Unit* bar = &m_AnalyseData.back();
    if (fresh) {
        Analyse_Unit added;
        added.date = date;
        added.time = end * 60;
        added.openp = added.highp = added.lowp = added.closep = q.nowP;
        added.fSettle = bar->fSettle < 0 ? -bar->fSettle : bar->fSettle;
        m_AnalyseData.push_back(added);
        m_ReadNum += 1;
        // With the crosshair showing, the window and cursor stay where the user is reading;
        // otherwise the window moves on to include the new bar.
        if (!host_->crossShown()) {
            m_LeftNum = std::max(0, m_ReadNum - m_DrawNum);
            cursor = std::min(m_LeftNum + m_DrawNum - 1, m_ReadNum - 1);
        }
        // The push may have moved the vector's storage, so the earlier pointer must not be used
        // any more.
        bar = &m_AnalyseData.back();
    } else if (q.nowP > 0.01f) {
        bar->highp = std::max(bar->highp, q.nowP);
        bar->lowp = std::min(bar->lowp, q.nowP);
        bar->closep = q.nowP;
    }
    // The remainder can fall below zero when the quote's total lags behind the bars; a negative
    // bar would be drawn wrongly, so it stops at 0.
    if (scale.openInterest) amountSlot(*bar, amountMarket) = static_cast<float>(q.volInstock);
    else bar->amount = std::max(amount, 0.0f);
    bar->volumn = std::max(volume, 0.0f);
}

// The quote's day figures are the whole day bar, so high, low, volume and amount replace the bar's
// values without any adding up. A quote of another date changes nothing.
void FxtModel::mergeDayBar(const EKivSinHqInfo& q, int date) {
    Analyse_Unit& bar = m_AnalyseData.back();
    if (bar.date != date) return;
    if (q.maxP > 0.01f) bar.highp = q.maxP;
    if (q.minP > 0.01f) bar.lowp = q.minP;
    if (q.nowP > 0.01f) bar.closep = q.nowP;
    const EKivSinHqInfo& info = currInfo ? *currInfo : q;
    const BarScale scale = barScale(info);
    if (scale.openInterest) amountSlot(bar, info.setcode == 0 || info.setcode == 1) = static_cast<float>(q.volInstock);
    else bar.amount = q.amount * scale.amount;
    bar.volumn = q.volume * scale.volume;
}

// The bar covers several days while the quote covers one, so only the growth since the previous
// quote is added. From a volume of 1000 to 1200 the bar gains 200 times the volume unit.
void FxtModel::mergeWeekMonthBar(const EKivSinHqInfo& q, int date) {
    const float da = q.amount - oriAmount;
    const float dv = q.volume - oriVol;
    // Moved on even when the date does not match, so the next difference starts from this quote.
    oriAmount = q.amount;
    oriVol = q.volume;
    Analyse_Unit& bar = m_AnalyseData.back();
    if (bar.date != date) return;
    // The day's high may only raise the high of the longer period, and its low only lower the low.
    if (q.maxP > 0.01f && q.maxP > bar.highp) bar.highp = q.maxP;
    if (q.minP > 0.01f && q.minP < bar.lowp) bar.lowp = q.minP;
    if (q.nowP > 0.01f) bar.closep = q.nowP;
    const EKivSinHqInfo& info = currInfo ? *currInfo : q;
    const BarScale scale = barScale(info);
    if (scale.openInterest) amountSlot(bar, info.setcode == 0 || info.setcode == 1) = static_cast<float>(q.volInstock);
    else bar.amount += da * scale.amount;
    bar.volumn += dv * scale.volume;
}

// ---- Horizontal scale ----

void FxtModel::prepareData() {
    if (drawIndex >= 0 && drawIndex < static_cast<int>(drawNumArray.size())) calData();
}

void FxtModel::calData() {
    // The bars from the window's left to the end. With 100 bars and a left of 50 only 50 remain,
    // so a count of 80 shrinks to 50.
    const int rest = static_cast<int>(m_AnalyseData.size()) - m_LeftNum;
    if (rest > 0 && rest < m_DrawNum) m_DrawNum = rest;
    else if (m_DrawNum <= 0) m_DrawNum = 15;
    // Without a crosshair the cursor rests on the window's last bar, which the captions then
    // describe, but never beyond the last held bar.
    if (!host_->crossShown()) {
        cursor = m_LeftNum + m_DrawNum - 1;
        if (m_LeftNum + m_DrawNum > m_ReadNum) cursor = m_ReadNum - 1;
    }
    computePitch(m_bdynaMode && m_AnalyseData.size() > 5 && isZoom);
    // Kept apart from dPer, since calDataEx computes dPer again and leaves this value alone.
    m_rawdper = dPer;
}

void FxtModel::calDataEx() { computePitch(false); }

// Shares the drawable width among the bars and splits each slot into 55% body and 45% gap. A pane
// of 405 at x 0 leaves 400, so 80 bars get a pitch of 5, a body of 2.75 and a gap of 2.25.
void FxtModel::computePitch(bool keepWide) {
    const int slotCount = std::max(m_DrawNum, 1);
    const float right = static_cast<float>(kLineRect.x + kLineRect.width - 2) - 3.0f;
    dPer = static_cast<float>((right - kLineRect.x) / slotCount);
    // Few bars would become broad blocks, so the pitch stops at 54 with a body of 29.7. Only
    // calData can lift the limit, for a zoomed chart with more than five bars.
    if (dPer > 54) {
        if (keepWide) {
            m_dWidth = static_cast<float>(dPer * 0.55);
        } else {
            dPer = 54;
            m_dWidth = 29.7f;
        }
        // At the limit this is the remaining 24.3 points of the slot.
        m_dDistance = static_cast<float>(dPer * 0.45);
    } else if (dPer * 0.55 < 1) {
        // For narrow slots the gap stays one point, so neighbouring bars do not merge. A pitch of
        // 1.6 leaves a body of 0.6.
        m_dWidth = dPer - 1;
        m_dDistance = 1;
    } else {
        m_dWidth = static_cast<float>(dPer * 0.55);
        m_dDistance = static_cast<float>(dPer * 0.45);
    }
    // A pitch below one point makes the body negative, for example 0.8 - 1, and a hairline of 0.1
    // takes its place. More than 200 bars get the hairline whatever their pitch.
    if (m_DrawNum > 200 || m_dWidth < 0) m_dWidth = 0.1f;
}

// ---- Value ranges ----

FxtModel::Window FxtModel::visibleWindow() const {
    // While the chart is dragged by part of a bar, one more bar shows at an edge and has to count
    // in the ranges. With 80 drawn and a left of 10, a positive offset gives 81 bars from 9. The
    // count may pass the end of the data, so callers clamp it.
    const int widened = m_bzoomflag ? m_DrawNum : m_DrawNum + 1;
    if (m_fklineoffset > 0) {
        if (m_LeftNum >= 1) return {m_LeftNum - 1, widened};
        return {m_LeftNum, m_DrawNum};
    }
    if (m_fklineoffset < 0) return {m_LeftNum, widened};
    return {m_LeftNum, m_DrawNum};
}

double FxtModel::marginFactor(float high, float low) {
    // The spread relative to the low. A low of 0.01 or less is not divided by; a fixed 0.01 stands
    // in.
    const float r = static_cast<double>(low) > 0.01 ? (high - low) / low : 0.01f;
    const double rd = r;
    double k;
    // Wider spreads get more air: 10 to 12 is 0.2 and takes 1%, 10 to 10.5 is 0.05 and takes
    // 0.15%. A flat range has the factor 0 and is not widened.
    if (rd >= 0.1) k = 0.01;
    else if (rd >= 0.01) k = 0.0015;
    else if (rd < 0.0001) k = rd;
    else k = 0.00015;
    return k;
}

void FxtModel::applyMargin(float& high, float& low) {
    const double k = marginFactor(high, low);
    high = static_cast<float>(high * (1 + k));
    low = static_cast<float>(low * (1 - k));
}

void FxtModel::calIt() { mainRange(false); }

// The variant that gives way to m_bhideflag, both before it starts and between bars; calIt ignores
// that flag.
void FxtModel::calIt3() {
    if (m_bhideflag) return;
    mainRange(true);
}

void FxtModel::mainRange(bool withStops) {
    const Window win = visibleWindow();
    const int held = static_cast<int>(m_AnalyseData.size());
    const bool overlay = !m_AnalyseData_LayZs.empty() && settings.m_nautolayType_fxt > 0 && IsRightLay();
    // These zeros stand when the window starts outside the held bars. The range then becomes empty
    // and applyScaleFactors sets the scales to 0.
    float high = 0, low = 0, searchLow = 0, volmax = 0, refOpen = 0;
    m_MaxPrice_LayZs = m_MinPrice_LayZs = kMarker;
    float layOpen = kMarker;
    if (win.first >= 0 && win.first < held) {
        const Analyse_Unit& head = m_AnalyseData[static_cast<std::size_t>(win.first)];
        float searchHigh = head.highp;
        searchLow = head.lowp;
        high = head.highp;
        low = head.lowp;
        volmax = head.volumn;
        refOpen = head.openp;
        m_MaxIndex = m_MinIndex = m_LeftNum;
        const int end = std::min(held, win.first + std::max(win.count, 0));
        for (int i = win.first; i < end; ++i) {
            if (withStops && m_bhideflag) break;
            const Analyse_Unit& bar = m_AnalyseData[static_cast<std::size_t>(i)];
            // A strict comparison keeps the first of several equal highs, so the mark for the
            // highest price stays on the earliest bar.
            if (bar.highp > searchHigh) {
                searchHigh = bar.highp;
                m_MaxIndex = i;
            }
            if (bar.lowp < searchLow) {
                searchLow = bar.lowp;
                m_MinIndex = i;
            }
            high = std::max(high, bar.highp);
            low = std::min(low, bar.lowp);
            if (overlay) {
                if (const Analyse_Unit* lay = GetZsUnit(bar.date, i)) {
                    m_MaxPrice_LayZs = isValid(m_MaxPrice_LayZs) ? std::max(m_MaxPrice_LayZs, lay->highp) : lay->highp;
                    m_MinPrice_LayZs = isValid(m_MinPrice_LayZs) ? std::min(m_MinPrice_LayZs, lay->lowp) : lay->lowp;
                    if (!isValid(layOpen)) layOpen = lay->openp;
                }
            }
            if (bar.volumn > volmax) volmax = bar.volumn;
        }
        if (overlay) {
            float up = 1.1f, down = 0.9f;
            // The overlay is compared by its change since its first open, applied to the main
            // security's open. An overlay from 3000 to 3150 gives 1.05, and a main open of 10 then
            // needs a high of 10.5.
            if (isValid(layOpen) && std::fabs(layOpen) > 0.00001f) {
                up = isValid(m_MaxPrice_LayZs) ? (m_MaxPrice_LayZs - layOpen) / layOpen + 1 : 1.1f;
                down = isValid(m_MinPrice_LayZs) ? (m_MinPrice_LayZs - layOpen) / layOpen + 1 : 0.9f;
            }
            high = std::max(high, up * refOpen);
            low = std::min(low, down * refOpen);
        }
    }
    const double k = marginFactor(high, low);
    const float baseLow = m_MinPrice < 0.01f ? searchLow : low;
    m_MaxPrice = static_cast<float>(high * (1 + k));
    m_MinPrice = static_cast<float>((1 - k) * baseLow);
    // One percent of headroom keeps the tallest volume bar off the pane's top.
    m_MaxVol = volmax * 1.01f;
    applyScaleFactors();
}

void FxtModel::applyScaleFactors() {
    const double range = static_cast<double>(m_MaxPrice) - m_MinPrice;
    // The number of height units layoutPanes gives the main pane. Eight units of 34 over a price
    // range of 2 make 136 points for each unit of price.
    const double f = (m_bkivvertmode || m_btwomode) ? 8 : 6;
    // An empty or broken range has no scale: nothing is placed by it.
    if (!(range > 0) || !std::isfinite(range)) {
        m_PricePerUnit = 0;
        m_PricePerUnitZB = 0;
        return;
    }
    m_PricePerUnit = static_cast<float>(f * m_fPerUnitHeight / range);
    m_PricePerUnitZB = static_cast<float>(2.0 * m_fPerUnitHeight / range);
    if (!std::isfinite(m_PricePerUnit)) m_PricePerUnit = 0;
    if (!std::isfinite(m_PricePerUnitZB)) m_PricePerUnitZB = 0;
}

void FxtModel::CalcMaxMin_unit(int zbIndex, const std::vector<zb_Unit>& zbdata, bool showflag, float* maxvalue,
                               float* minvalue) {
    *maxvalue = *minvalue = kMarker;
    // A hidden pane, an unknown formula or a window without records leaves both outputs at the
    // marker, which readers have to test for.
    if (!showflag) return;
    const std::optional<FxtFormulaTraits> formula = formulaLookup_ ? formulaLookup_(zbIndex) : std::nullopt;
    // A formula index without a record has no lines and so no range.
    if (!formula) return;
    const Window win = visibleWindow();
    const int first = std::max(win.first, 0);
    const int count = static_cast<int>(zbdata.size());
    if (count == 0 || first >= count) return;
    const int lines = formula->name == "SAR" ? 1 : formula->lineCount;
    float hi = kMarker, lo = kMarker;
    const int end = std::min(count, first + std::max(win.count, 0));
    recordsRange(zbdata, first, end, lines, hi, lo);
    const std::string& name = formula->name;
    // Lines drawn over the candles share the candles' axis, so their range takes in the price
    // range.
    if (name == "SAR" || name == "BOLL" || (name != "MACD" && formula->mainMode == 1)) {
        hi = isValid(hi) ? std::max(hi, m_MaxPrice) : m_MaxPrice;
        lo = isValid(lo) ? std::min(lo, m_MinPrice) : m_MinPrice;
    } else if (name == "MACD") {
        // The top becomes the larger distance from zero: 0.3 and -0.5 give a top of 0.5 and keep
        // the bottom of -0.5.
        float a = 0;
        if (isValid(hi)) a = std::fabs(hi);
        if (isValid(lo)) a = std::max(a, std::fabs(lo));
        hi = a;
        if (!isValid(lo)) lo = a;
    } else if (formula->mainMode == 512) {
        // This mode works the other way round and sets the model's price range from the lines, so
        // the call changes m_MaxPrice and m_MinPrice besides its outputs.
        if (isValid(hi)) m_MaxPrice = hi;
        else hi = m_MaxPrice;
        if (isValid(lo)) m_MinPrice = lo;
        else lo = m_MinPrice;
    }
    if (!isValid(hi)) hi = 0;
    if (!isValid(lo)) lo = 0;
    if (hi - lo < 0.00001f) {
        if (hi == 0 && lo == 0) {
            *maxvalue = 0.0102f;
            *minvalue = 0;
        } else {
            // Widened so that the minimum stays below the maximum whatever
            // the sign of the flat value.
            const float a = hi * 1.02f;
            // A flat 10 gives 10.2 and 0.8; a flat -10 gives -10.2 and -0.8, which the max and min
            // below put in the right order.
            const float b = lo * 0.08f;
            *maxvalue = std::max(a, b);
            *minvalue = std::min(a, b);
        }
        return;
    }
    *maxvalue = hi;
    *minvalue = lo;
}

// Takes the extremes of the records in the window, reusing those kept for each pane from the last
// call. Records that belong to no pane are read directly.
void FxtModel::recordsRange(const std::vector<zb_Unit>& records, int first, int end, int lines, float& hi, float& lo) {
    const auto extremes = [&](int i, float& a, float& b) {
        const zb_Unit& unit = records[static_cast<std::size_t>(i)];
        a = b = kMarker;
        if (unit.GetZbType2(lines) != -1) unit.GetMaxMinValue(lines, &a, &b);
    };
    const auto take = [&](float a, float b) {
        if (isValid(a)) hi = isValid(hi) ? std::max(hi, a) : a;
        if (isValid(b)) lo = isValid(lo) ? std::min(lo, b) : b;
    };
    const int p = paneOf(records);
    if (p < 0) {
        for (int i = first; i < end; ++i) {
            float a, b;
            extremes(i, a, b);
            take(a, b);
        }
        return;
    }
    WindowExtremes& kept = windowExtremes_[static_cast<std::size_t>(p)];
    const RecordsChange& change = recordsChanges_[static_cast<std::size_t>(p)];
    // The kept values count only for the same storage, size and number of lines; any difference
    // means every record is read again.
    const bool same = kept.records == records.data() && kept.size == records.size() && kept.lines == lines;
    // The records before `valid` are those the kept extremes were taken
    // of; the extremes belong to the records, so after a scroll those
    // still in the window keep theirs.
    int valid = INT_MIN;
    if (same && kept.stamp == change.stamp) valid = INT_MAX;
    else if (same && kept.stamp == change.previous) valid = change.from;
    const int lendFrom = std::max(first, kept.first);
    // Say 100 to 180 were kept, the window is now 120 to 200 and the last change began at 179.
    // Then 120 to 178 are copied and only 179 to 199 are read. Being more than one change behind
    // leaves nothing to copy.
    const int lendEnd = std::min({end, kept.end, valid});
    const auto count = static_cast<std::size_t>(std::max(end - first, 0));
    std::vector<float>& highs = kept.spareHighs;
    std::vector<float>& lows = kept.spareLows;
    highs.resize(count);
    lows.resize(count);
    for (int i = first; i < end; ++i) {
        const auto at = static_cast<std::size_t>(i - first);
        if (i >= lendFrom && i < lendEnd) {
            const auto was = static_cast<std::size_t>(i - kept.first);
            highs[at] = kept.highs[was];
            lows[at] = kept.lows[was];
        } else {
            extremes(i, highs[at], lows[at]);
        }
    }
    // The new values were written to the spare buffers because the old ones were still being read
    // at shifted positions. Swapping keeps both allocations for the next call.
    kept.highs.swap(highs);
    kept.lows.swap(lows);
    kept.records = records.data();
    kept.size = records.size();
    kept.stamp = change.stamp;
    kept.first = first;
    kept.end = end;
    kept.lines = lines;
    for (std::size_t at = 0; at < count; ++at) take(kept.highs[at], kept.lows[at]);
}

// Pointers to each pane's members, so one loop can serve all six. CalcMaxMin reaches the entries
// through kBot, kTop and the others, so their order has to agree with those constants.
std::array<FxtModel::PaneRef, FxtModel::kPaneCount> FxtModel::panes() {
    return {{
        {&m_ntopzbindex, &m_nlasttopindex, &m_nlastzbtopcount, &m_ZbDataTop, &m_bshowtopzbflag, &m_MaxZb_top,
         &m_MinZb_top},
        {&m_nmidzbindex, &m_nlastmidindex, &m_nlastzbmidcount, &m_ZbDataMid, &m_bshowmidzbflag, &m_MaxZb_mid,
         &m_MinZb_mid},
        {&m_nbotzbindex, &m_nlastbotindex, &m_nlastzbbotcount, &m_ZbData, &m_bshowbotzbflag, &m_MaxZb, &m_MinZb},
        {&m_nf3zbindex, &m_nlastf3index, &m_nlastzbf3count, &m_ZbDataf3, &m_bshowf3zbflag, &m_MaxZb_f3, &m_MinZb_f3},
        {&m_nf4zbindex, &m_nlastf4index, &m_nlastzbf4count, &m_ZbDataf4, &m_bshowf4zbflag, &m_MaxZb_f4, &m_MinZb_f4},
        {&m_nf5zbindex, &m_nlastf5index, &m_nlastzbf5count, &m_ZbDataf5, &m_bshowf5zbflag, &m_MaxZb_f5, &m_MinZb_f5},
    }};
}

// Computes the panes' ranges, then lets the main pane's formula stretch or replace the price
// range. It expects the range from calIt, since formulas on the price axis start from it.
void FxtModel::CalcMaxMin() {
    auto all = panes();
    // The bottom pane first, then main, volume, f3, f4, f5; a computed
    // range passes on to the later shown panes with the same formula.
    static constexpr int kOrder[] = {kBot, kTop, kMid, kF3, kF4, kF5};
    std::array<bool, kPaneCount> done{};
    for (int n = 0; n < kPaneCount; ++n) {
        const int p = kOrder[n];
        if (done[static_cast<std::size_t>(p)]) continue;
        PaneRef& pane = all[static_cast<std::size_t>(p)];
        CalcMaxMin_unit(*pane.index, *pane.data, *pane.shown, pane.maxv, pane.minv);
        done[static_cast<std::size_t>(p)] = true;
        // A hidden pane holds only markers, which must not be passed on to a shown pane with the
        // same formula.
        if (!*pane.shown) continue;
        for (int m = n + 1; m < kPaneCount; ++m) {
            const int q = kOrder[m];
            PaneRef& other = all[static_cast<std::size_t>(q)];
            if (done[static_cast<std::size_t>(q)] || !*other.shown || *other.index != *pane.index) continue;
            *other.maxv = *pane.maxv;
            *other.minv = *pane.minv;
            done[static_cast<std::size_t>(q)] = true;
        }
    }

    keepShownLineValues();

    // A flat price range has no scale. A price of 10 opens up to 11.1 and 8.8.
    if (m_MaxPrice == m_MinPrice) {
        m_MaxPrice = static_cast<float>(m_MaxPrice * 1.11);
        m_MinPrice = static_cast<float>(m_MinPrice * 0.88);
    }
    const std::optional<FxtFormulaTraits> top = formulaLookup_ ? formulaLookup_(m_ntopzbindex) : std::nullopt;
    if (top && top->mainMode == 1 && m_bshowtopzbflag && !settings.bnoyxztzb) {
        bool raisedHigh = false, loweredLow = false;
        if (isValid(m_MaxZb_top) && m_MaxZb_top > m_MaxPrice) {
            m_MaxPrice = m_MaxZb_top;
            raisedHigh = true;
        }
        if (isValid(m_MinZb_top) && m_MinPrice > m_MinZb_top) {
            m_MinPrice = m_MinZb_top;
            loweredLow = true;
        }
        if (raisedHigh || loweredLow) {
            // Only an end that the lines moved takes the first margin, so the end still set by the
            // candles is not widened twice; the second margin then applies to both.
            float h = m_MaxPrice, l = m_MinPrice;
            applyMargin(h, l);
            if (raisedHigh) m_MaxPrice = h;
            if (loweredLow) m_MinPrice = l;
            applyMargin(m_MaxPrice, m_MinPrice);
        }
    } else if (top && top->mainMode == 512 && isValid(m_MaxZb_top) && isValid(m_MinZb_top)) {
        m_MaxPrice = m_MaxZb_top;
        m_MinPrice = m_MinZb_top;
        applyMargin(m_MaxPrice, m_MinPrice);
    }
    // The scales from calIt belong to the range before the lines changed it and have to be derived
    // again.
    applyScaleFactors();
}

// ---- Conversions ----

float FxtModel::getYPos(float value, int secNum) const {
    // A positive secNum gives a y position in the main pane, counted up from its bottom: with a
    // minimum of 10, 136 points a unit and a bottom of 302, 11 lies at 166. Otherwise the result
    // is a volume bar's height, not a position.
    if (secNum > 0) {
        const float offset = (value - m_MinPrice) * m_PricePerUnit;
        return static_cast<float>(kLineRect.bottom() - offset);
    }
    if (!(m_MaxVol > 0)) return 0;
    return value / m_MaxVol * m_zbrectHeight;
}

// The part of a pane below its title row, measured from the bottom: a pane of 83 with a plot
// height of 68 starts 15 lower. An unset or too large plot height gives the whole pane.
FxtRect FxtModel::plotArea(const FxtRect& pane) const {
    const double h = m_zbrectHeight > 0 && m_zbrectHeight < pane.height ? m_zbrectHeight : pane.height;
    return {pane.x, pane.bottom() - h, pane.width, h};
}

float FxtModel::getPriceFromYPos(float y) const {
    // The inverse of getYPos for prices. Without a usable scale there is nothing to divide by, and
    // the answer is 0.
    if (!(m_PricePerUnit >= 0.00001f) || !std::isfinite(m_PricePerUnit)) return 0;
    const double top = kLineRect.y;
    const double bottom = kLineRect.bottom();
    // A point outside the pane is pulled to half a point inside it, so the price stays within the
    // axis range.
    float clamped = static_cast<float>(std::max(static_cast<double>(y), top + 0.5));
    clamped = static_cast<float>(std::min(static_cast<double>(clamped), bottom - 0.5));
    const double pu = m_PricePerUnit;
    return static_cast<float>((pu * m_MinPrice + (bottom - clamped)) / pu);
}

// A height above the pane's bottom, by the bottom pane's range. In a range of -1 to 3 and a height
// of 80, the value 2 gives 60 in both modes; they differ for a flat range, where mode 2 gives 0
// and mode 1 half the height.
float FxtModel::getZBYPos(float value, int secNum) const {
    const float h = m_zbrectHeight;
    const float range = m_MaxZb - m_MinZb;
    if (secNum == 2) {
        if (range == 0) return 0;
        return h * ((value - m_MinZb) / range);
    }
    if (secNum == 1) {
        const float half = h * 0.5f;
        if (range == 0) return half;
        const float mid = (m_MaxZb + m_MinZb) * 0.5f;
        if (value > mid) return half + (value - mid) / range * h;
        return half - std::fabs((mid - value) / range * h);
    }
    return 0;
}

double FxtModel::distanceBetweenTwoPoints(double px, double py, double qx, double qy) {
    const auto dx = static_cast<float>(px - qx);
    const auto dy = static_cast<float>(py - qy);
    return std::sqrt(dx * dx + dy * dy);
}

// ---- Button row ----

FxtRect FxtModel::GetRectFromPos(int slot, double slotWidth, double digitHeight) const {
    const int m = static_cast<int>(slotWidth);
    const int v = static_cast<int>(digitHeight);
    const double r = m_nrightblank;
    const int x0 = static_cast<int>(viewWidth - r);
    // Centres a button in the right margin, and the same gap separates the buttons further left.
    // With a view of 400, a margin of 60 and a width of 40, slots 1 to 5 start at 350, 300, 250,
    // 200 and 150.
    const int o = static_cast<int>((r - m) * 0.5);
    const double top = static_cast<int>(2 * titleHeight - 4);
    switch (slot) {
        case 1: return {static_cast<double>(x0 + o), 2, static_cast<double>(m), top};
        case 2: return {static_cast<double>(x0 - m), 2, static_cast<double>(m), top};
        case 3: return {static_cast<double>(x0 - o - 2 * m), 2, static_cast<double>(m), top};
        case 4: return {static_cast<double>(x0 - 2 * o - 3 * m), 2, static_cast<double>(m), top};
        case 5: return {static_cast<double>(x0 - 3 * o - 4 * m), 2, static_cast<double>(m), top};
        case 6:
            // Slots 6 and 7 stand in the right margin beside the main pane, at its top and near
            // its bottom, and leave room for half an axis digit.
            return {static_cast<double>(x0 + o), static_cast<double>(static_cast<int>(kLineRect.y)),
                    static_cast<double>(m), m_fPerUnitHeight - v / 2 - 2.0};
        case 7:
            return {
                static_cast<double>(x0 + o),
                static_cast<double>(static_cast<int>(v / 2 + kLineRect.y + kLineRect.height - m_fPerUnitHeight + 2)),
                static_cast<double>(m),
                static_cast<double>(
                    static_cast<int>(std::min<double>(2 * titleHeight, titleHeight + m_fPerUnitHeight - v - 4)))};
        default: return {};
    }
}

// ---- Redraw ----

void FxtModel::display() {
    // Nothing is drawn before an answer has been taken in, which also spares the steps a window
    // without data.
    if (!dataFlag || m_LeftNum < 0) return;
    std::lock_guard guard(dataCondition);
    // The indicators come first, as the axis texts, captions and drawing after them use their
    // results. The lock is held through all steps, so the bars cannot be exchanged halfway through
    // a redraw.
    steps_->calZB2();
    steps_->drawAxis();
    steps_->drawCaption();
    steps_->setDataFlag(dataFlag);
    steps_->drawTheView();
    steps_->drawMaxMinPrice();
}

}  // namespace kiv::charts

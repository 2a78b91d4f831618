/*
 * Holds the time-share chart's state and answers which mode it is in. construct takes the settings
 * and the security, works out a first grid and gives each pane a formula; UpdateSectionWidths
 * later divides the width again according to the mode and reports the result to the host. The mode
 * queries build on one another, and the section widths depend on them, so a changed mode flag
 * needs a new UpdateSectionWidths. predealloc empties the data series under the data lock.
 */
#include "charts/timeshare/ZstModel.h"

#include <QDate>

#include "charts/common/ChartBreed.h"
#include "formula/calc_series.h"
#include "ui/config/CustomSetting.h"

namespace kiv::charts {

namespace {

// The default formula of each pane when the catalogue names none the store
// has.
const std::array<const char*, ZstModel::kPaneCount> kPaneDefaults = {"分时图", "VOL", "MACD", "KDJ", "RSI", "BOLL"};

// The breeds that show the opening auction zone and may carry an overlay.
bool isAuctionBreed(const QString& gglb) {
    static const QStringList breeds = {"ABGG", "AGG", "BGG", "KCB", "BKZS", "HYBKZS"};
    return breeds.contains(gglb);
}

}  // namespace

// Packs the system's local date into one decimal number, year first, so a later day compares
// greater.
int ZstModelHost::todayDate() const {
    const QDate today = QDate::currentDate();
    return today.year() * 10000 + today.month() * 100 + today.day();
}

ZstModel::ZstModel()
    : m_MaxZb(kNoValue),
      m_MinZb(kNoValue),
      m_MaxZb_Top(kNoValue),
      m_MinZb_Top(kNoValue),
      m_MaxZb_Mid(kNoValue),
      m_MinZb_Mid(kNoValue),
      m_MaxZb_f3(kNoValue),
      m_MinZb_f3(kNoValue),
      m_MaxZb_f4(kNoValue),
      m_MinZb_f4(kNoValue),
      m_MaxZb_f5(kNoValue),
      m_MinZb_f5(kNoValue) {
    m_5zstans.jyminlen = 240;
}

// Gathers one pane's members as pointers into this model, so code such as SetInitZb can treat the
// panes alike. Writing through them changes the model itself.
ZstModel::PaneRef ZstModel::pane(int p) {
    switch (p) {
        case kTop:
            return {&m_ntopzbindex,     &m_bshowtopzbflag, &m_ZbDataTop, &m_nlasttopindex,
                    &m_nlastzbtopcount, &m_MaxZb_Top,      &m_MinZb_Top, -1};
        case kMid:
            return {&m_nmidzbindex,     &m_bshowmidzbflag, &m_ZbDataMid, &m_nlastmidindex,
                    &m_nlastzbmidcount, &m_MaxZb_Mid,      &m_MinZb_Mid, 1};
        case kF3:
            return {&m_nf3zbindex,     &m_bshowf3zbflag, &m_ZbDataf3, &m_nlastf3index,
                    &m_nlastzbf3count, &m_MaxZb_f3,      &m_MinZb_f3, 3};
        case kF4:
            return {&m_nf4zbindex,     &m_bshowf4zbflag, &m_ZbDataf4, &m_nlastf4index,
                    &m_nlastzbf4count, &m_MaxZb_f4,      &m_MinZb_f4, 4};
        case kF5:
            return {&m_nf5zbindex,     &m_bshowf5zbflag, &m_ZbDataf5, &m_nlastf5index,
                    &m_nlastzbf5count, &m_MaxZb_f5,      &m_MinZb_f5, 5};
        default:
            // Any number not listed above lands here and gets the bottom pane, so a caller that
            // must refuse a bad number checks it first, as SetInitZb does.
            return {&m_nbotzbindex,     &m_bshowbotzbflag, &m_ZbData, &m_nlastbotindex,
                    &m_nlastzbbotcount, &m_MaxZb,          &m_MinZb,  2};
    }
}

// ---- Construction and teardown ----

void ZstModel::setAuctionRate(int rate) {
    // The rate is a divisor through r - 1: 1 or less would divide by zero or
    // give the zone a negative width.
    const double r = rate > 1 ? rate : 4;
    // The total is chosen so that the auction zone takes 1/r of the width beside six ordinary
    // sections. A rate of 4 gives 24 / 3 = 8 sections, of which m_fbaserate = 2 are the zone, a
    // quarter of the whole.
    const double total = r * 6 / (r - 1);
    m_ftotalnum = static_cast<float>(total);
    m_fbaserate = m_ftotalnum - 6;
}

void ZstModel::buildPeriodTitles(bool minuteFen) {
    const QStringList minutes =
        minuteFen ? QStringList{"5分", "15分", "30分", "60分"} : QStringList{"5M", "15M", "30M", "60M"};
    m_zqtitles = QStringList{"分时", "五日"} + minutes + QStringList{"日K"};
    if (m_bqqbdflag) {
        m_zqtitles << "标的"
                   << "周K";
        // 月K moves from the titles to this list when 标的 takes a place there, so the titles stay
        // nine either way. m_fzarr and m_fzhtmlarr correspond by index and must change together.
        m_fzarr = {"1分", "120分", "月K", "季K", "年K"};
        m_fzhtmlarr = {"LAB_FXT_1", "LAB_FXT_120", "LAB_FXT_Y", "LAB_FXT_3Y", "LAB_FXT_12Y"};
    } else {
        m_zqtitles << "周K"
                   << "月K";
        m_fzarr = {"1分", "120分", "季K", "年K"};
        m_fzhtmlarr = {"LAB_FXT_1", "LAB_FXT_120", "LAB_FXT_3Y", "LAB_FXT_12Y"};
    }
    // One "0" per entry of m_fzarr, so this must follow the choice of list above.
    m_fzvaluearr = QStringList(m_fzarr.size(), QStringLiteral("0"));
}

void ZstModel::construct(CustomSetting& custom, const ZstConstruction& args) {
    m_custom = &custom;
    m_bheriflag = args.heriflag;
    m_nsetcode = args.setcode;
    m_bqqbdflag = args.qqbdflag ? 1 : 0;
    titleHeight = args.titleHeight;
    titleFont = args.titleFont;
    btnFont = args.btnFont;
    m_bduorzst = m_bkivvertmode = m_bkivvertmode_hisflag = m_bhavemmpflag = false;
    m_btirbmode = true;
    m_bshowtopzbflag = m_bshowmidzbflag = m_bshowbotzbflag = true;
    m_bshowf3zbflag = m_bshowf4zbflag = m_bshowf5zbflag = true;

    viewWidth = static_cast<int>(args.width);
    viewHeight = static_cast<int>(args.height);
    // The height left after two title rows and the bottom blank is shared by six units, or four
    // with m_bhideftflag. A height of 660, titles of 20 and a blank of 20 give 100 or 150.
    // titleHeight must already be set.
    perSecHeight = (static_cast<float>(viewHeight) - 2 * titleHeight - m_fbotblank) / (m_bhideftflag ? 4 : 6);
    perSecWidth = (static_cast<float>(viewWidth) - static_cast<float>(m_nleftblank) - m_nrightblank) / 6;

    // This replaces the whole record, jyminlen included, so the 240 set by the constructor has to
    // be set again afterwards.
    m_5zstans = {};
    m_5zstans.jyminlen = 240;
    m_nftmaxindex = custom.nftmaxindex_zst();
    m_bshowabjhjj = custom.bJhjj_showflag() != 0;
    m_nlrflag = custom.m_bzstinitlrflag() ? custom.nzstlrflag() : 1;
    m_mmpwidth = 164.5f;
    m_nksszt = 0;
    m_bjhjjoverflag = 0;
    m_fvolrate = m_fvolrate1 = -1;

    setAuctionRate(custom.njhjjrate());

    m_zqdm = args.zqdm;
    m_gglb = args.gglb;
    m_bkcbflag = m_gglb == QLatin1String("KCB");
    m_strbreedlb = GetZBSys_BreedType(m_gglb, m_nsetcode);

    m_zstzbarr.clear();
    // Splitting an empty string would give a list with one empty name, not an empty list.
    if (!args.commonIndicators.isEmpty()) m_zstzbarr = args.commonIndicators.split(QLatin1Char(','));

    // A default that is not given becomes an empty name, which SetInitZb answers with the pane's
    // own default.
    const auto name = [&](int p) { return args.defaults[static_cast<std::size_t>(p)].value_or(QString()); };
    SetInitZb(name(kBot), kBot);
    // With this setting on, the middle pane gets VOL whatever default the caller passed.
    SetInitZb(custom.m_bxcssxsflag() ? QStringLiteral("VOL") : name(kMid), kMid);
    SetInitZb(name(kTop), kTop);
    SetInitZb(name(kF3), kF3);
    SetInitZb(name(kF4), kF4);
    SetInitZb(name(kF5), kF5);
    // Stays 0 when there is no engine or it knows no VOL.
    m_nvolzbindex = 0;
    if (engine_) {
        if (const auto vol = engine_->FindFormula(QStringLiteral("VOL"))) m_nvolzbindex = *vol;
    }
    nlastsecwidth = -1;
    // Reads m_bqqbdflag, so it must come after that flag is set above.
    buildPeriodTitles(custom.bminute_fen() != 0);
    m_bhave5zstflag = true;
}

// Chooses a pane's formula by name. An empty, unknown or unsuitable name falls back to the pane's
// default; if that is not found either, or there is no engine, the pane keeps the index it had.
void ZstModel::SetInitZb(const QString& name, int p) {
    if (p < 0 || p >= kPaneCount || !engine_) return;
    std::optional<int> index;
    if (!name.isEmpty()) index = engine_->FindFormula(name);
    if (index) {
        // The price pane takes only a price-chart formula, and the other
        // panes never take one.
        const tag_INDEXINFO* r = engine_->GetFormula(*index);
        const bool priceChart = r && (r->nDrawMode == 1 || r->nDrawMode == 512);
        if (!r || priceChart != (p == kTop)) index.reset();
    }
    // The default is not put through the draw mode test, so an entry of kPaneDefaults must itself
    // suit its pane.
    if (!index) index = engine_->FindFormula(QString::fromUtf8(kPaneDefaults[static_cast<std::size_t>(p)]));
    if (index) *pane(p).index = *index;
}

// Does nothing without a shared store; predealloc empties the quote again.
void ZstModel::shareQuote(const EKivSinHqInfo& quote) {
    if (shared_) shared_->quote = quote;
}

void ZstModel::predealloc() {
    // Held over all the clearing, so a thread that takes the same lock never finds some series
    // emptied and others still full.
    std::lock_guard lock(dataCondition);
    m_MinuteData.clear();
    m_MinuteData_LayZs.clear();
    m_JhjjData.clear();
    m_PzxhData.clear();
    m_pzxhdict.clear();
    m_SpjjData.clear();
    m_AnalyseData.clear();
    m_ZbData.clear();
    m_ZbDataMid.clear();
    m_ZbDataTop.clear();
    m_ZbDataf3.clear();
    m_ZbDataf4.clear();
    m_ZbDataf5.clear();
    if (shared_) shared_->quote.reset();
}

// ---- Section widths ----

void ZstModel::UpdateSectionWidths() {
    // With 600 usable, an ordinary day gets sections of 100, m_bduorzst 120, and the auction zone
    // at rate 4 gets 600 / 8 = 75.
    const float usable = static_cast<float>(viewWidth) - static_cast<float>(m_nleftblank) - m_nrightblank;
    float sections = 6;
    if (m_bduorzst) {
        sections = 5;
    } else if (IsJhjjFlag()) {
        sections = m_ftotalnum;
    } else if (m_gglb == QLatin1String("ZQHG") && m_custom && m_custom->m_bzqhg_plustime()) {
        sections = 6.75f;
    }
    perSecWidth = usable / sections;
    mySecWidth = perSecWidth;
    // Must follow the assignment of mySecWidth, which auctionWidth multiplies.
    host_->crossGeometry(perSecHeight, auctionWidth());
}

// In the example of 75 per section the zone is 2 × 75 = 150 wide. The section width is the one
// last stored, so after the auction switch changes this is right only once UpdateSectionWidths has
// run.
float ZstModel::auctionWidth() const { return IsJhjjFlag() ? m_fbaserate * mySecWidth : 0; }

// ---- Mode queries ----

bool ZstModel::IsJhjjFlag2() const {
    // Tells whether the auction zone is possible at all, without asking m_bshowabjhjj; IsJhjjFlag
    // adds that switch. IsNoJhjjAndLayflag uses this form, so its answer does not change when the
    // zone is switched on or off.
    return isAuctionBreed(m_gglb) && (m_nsetcode == 0 || m_nsetcode == 1) && m_babjhjjzst && !m_bduorzst &&
           !m_bhisflag && !m_bdpydflag;
}

bool ZstModel::IsJhjjFlag() const { return IsJhjjFlag2() && m_bshowabjhjj; }

bool ZstModel::IsRightLay() const {
    if (m_bduorzst || m_bhisflag || !m_blayflag || !rawcurrInfo) return false;
    const EKivSinHqInfo& r = *rawcurrInfo;
    if (r.setcode != 0 && r.setcode != 1) return false;
    // Nothing is laid over itself. Code and market must both match, since the same code in the
    // other market is another security.
    if (r.gpcode == r.zscode_zst && r.setcode == r.zssetcode_zst) return false;
    return r.zssetcode_zst == 0 || r.zssetcode_zst == 1;
}

bool ZstModel::IsRightLay2() const {
    // The cast turns a negative setcode into a large number, so one comparison admits just 0 and
    // 1. Unlike IsRightLay this needs no quote, only the breed.
    if (m_bduorzst || m_bhisflag || !m_blayflag || static_cast<unsigned>(m_nsetcode) >= 2) return false;
    return isAuctionBreed(m_gglb) || m_gglb == QLatin1String("JYSZS");
}

bool ZstModel::IsNoJhjjAndLayflag() const {
    const bool j = IsJhjjFlag2();
    const bool v = !m_bduorzst && !m_bhisflag && m_custom && m_custom->blayzs_gnflag() && IsRightLay2();
    // With btirbflag on, neither the vertical mode nor m_bheriflag counts; with it off, or without
    // settings, either of them makes the answer false.
    if (m_custom && m_custom->btirbflag()) return !j && !v;
    if (m_bkivvertmode) return false;
    return !j && !v && !m_bheriflag;
}

bool ZstModel::IsJjzqflag() const {
    static const QStringList kinds = {QStringLiteral("JYSJJ"),  QStringLiteral("ZQHG"),   QStringLiteral("ABOTHER"),
                                      QStringLiteral("FUND"),   QStringLiteral("BFUND"),  QStringLiteral("SMFUND"),
                                      QStringLiteral("QSFUND"), QStringLiteral("QSBFUND")};
    return kinds.contains(m_gglb);
}

bool ZstModel::isggl2flag() const {
    // False right after construct, which clears m_bkivvertmode, and whenever the settings are
    // absent.
    return m_bggl2flag && m_custom && m_custom->bggjjxwflag() && m_bkivvertmode && !m_bduorzst && !m_bhisflag &&
           !m_bkivvertmode_hisflag;
}

}  // namespace kiv::charts

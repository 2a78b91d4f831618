// The surface's settings, colours, bar slots, value mappings, line colours,
// the order of a redraw, and the marks with their clicks.
#include "charts/kline/DataFxtDrawViewEx.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include <QPainter>

#include "charts/kline/FxtFramePaint.h"
#include "formula/calc_series.h"
#include "formula/indexinfo.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"

namespace kiv::charts {

namespace {

// A value can be absent in two forms, NaN or the kNoValue marker; the mappings below must test for
// both before doing arithmetic.
bool missing(float v) { return std::isnan(v) || v == kNoValue; }

// Added to a bar's date to form the hit area's tag. A yyyymmdd date stays below this number, so
// the two tag ranges do not overlap, and the sum still fits an int.
constexpr int kCqcxHitOffset = 100000000;

}  // namespace

FxtSurfaceSettings FxtSurfaceSettings::from(const CustomSetting& c, const PositionInfo* sizes) {
    FxtSurfaceSettings s;
    s.nklinetype = c.nklinetype();
    s.bnoyxztzb = c.bnoyxztzb();
    s.nmaxqknum = c.nmaxqknum();
    s.bshowqkdata = c.bshowqkdata();
    s.bfxt_cqcx = c.bfxt_cqcx();
    s.btirbflag = c.btirbflag();
    s.m_bfxt_bottime = c.m_bfxt_bottime();
    s.blay_AmeriLine = c.blay_AmeriLine();
    s.m_nautolayType_fxt = c.m_nautolayType_fxt();
    s.m_bjymm_bst = c.m_bjymm_bst();
    s.m_bjymm_cbx = c.m_bjymm_cbx();
    // A missing or non-positive size keeps the default of 1, since this value multiplies line
    // widths.
    if (sizes && sizes->GGK_fxt_xxx() > 0) s.GGK_fxt_xxx = sizes->GGK_fxt_xxx();
    return s;
}

FxtSurfaceColours FxtSurfaceColours::from(const EKivGetData* getdata, const ColourInfo* scheme) {
    FxtSurfaceColours c;
    // Writes only when the store has a colour, so an unset key keeps the default from the struct's
    // declaration. The scheme's helper further down follows the same rule, and either source may
    // be null.
    const auto set = [](QColor& into, const std::optional<QColor>& value) {
        if (value) into = *value;
    };
    if (getdata) {
        const tagEKIVCLRCFG& cfg = getdata->colorcfg();
        set(c.HQ_BACKCOLOR, storeColour(cfg.HQ_BACKCOLOR));
        set(c.HQ_KPCOLOR, storeColour(cfg.HQ_KPCOLOR));
        set(c.HQ_KNCOLOR, storeColour(cfg.HQ_KNCOLOR));
        set(c.HQ_KNCOLOR2, storeColour(cfg.HQ_KNCOLOR2));
        set(c.HQ_LEVELCOLOR, storeColour(cfg.HQ_LEVELCOLOR));
        set(c.HQ_AXISCOLOR, storeColour(cfg.HQ_AXISCOLOR));
        set(c.HQ_TIMECOLOR2, storeColour(cfg.HQ_TIMECOLOR2));
        set(c.GGK_QK, storeColour(cfg.GGK_QK));
        for (std::size_t i = 0; i < c.HQ_ZBCOLOR.size(); ++i) set(c.HQ_ZBCOLOR[i], storeColour(cfg.HQ_ZBCOLOR[i]));
    }
    if (scheme) {
        const auto get = [&](QColor& into, const KivColour& k) {
            if (k) into = toQColor(*k);
        };
        get(c.PZDJSZ_FxtDjColor1, scheme->PZDJSZ_FxtDjColor1());
        get(c.GGKEX_BColor, scheme->GGKEX_BColor());
        get(c.GGKEX_SColor, scheme->GGKEX_SColor());
        get(c.GGKEX_TColor, scheme->GGKEX_TColor());
        get(c.GGKEX_CbxColor, scheme->GGKEX_CbxColor());
    }
    return c;
}

QSizeF DataFxtDrawViewEx::textSize(const QString& text, int pointSize) {
    return sizeWithMyFont2(text, kivFontOfSize(pointSize, false), 0);
}

// ---- Bar slots and mappings ----

DataFxtDrawViewEx::SlotRange DataFxtDrawViewEx::slotRange() const {
    SlotRange r{0, m_.m_DrawNum};
    // The offset is added to each slot's x, so a positive one shifts the bars right and uncovers
    // part of the bar before the window, slot -1, provided such a bar exists. A shift either way
    // also adds one slot at the right end, except while zooming.
    if (m_.m_fklineoffset > 0 && m_.m_LeftNum >= 1) {
        r.first = -1;
        if (!m_.m_bzoomflag) r.end = m_.m_DrawNum + 1;
    } else if (m_.m_fklineoffset < 0 && !m_.m_bzoomflag) {
        r.end = m_.m_DrawNum + 1;
    }
    return r;
}

DataFxtDrawViewEx::SlotRange DataFxtDrawViewEx::paintRange() const {
    SlotRange r = slotRange();
    // paintFrom_ can only raise the start. Its default INT_MIN leaves the range whole, including
    // slot -1.
    r.first = std::max(r.first, paintFrom_);
    return r;
}

// Rounds a positive x up to a multiple of 0.5, after cutting it to tenths: 3.25 gives t = 32,
// raised to 35, hence 3.5; 3.0625 gives t = 30 and stays 3.0 because the hundredths are dropped
// first.
float DataFxtDrawViewEx::Get5Rate(float x) {
    const int a = static_cast<int>(x * 100.0f);
    int t = a / 10;
    if (t % 5 != 0) t = (t + 5) / 5 * 5;
    return static_cast<float>(t / 10.0);
}

// Adds half a bar width to the pane's left edge so that x() returns centres. With paneX 10, a half
// width of 3.5, dPer 8 and no offset, slot 2 lies at 16 + 13.5 + 2 = 31.5.
DataFxtDrawViewEx::SlotMap DataFxtDrawViewEx::slotMap(double paneX) const {
    const double h = halfWidth();
    return {m_.m_fklineoffset, static_cast<double>(m_.dPer), paneX + h};
}

// The meaning of the result depends on secNum: above 0 it is a y on the surface for a price,
// otherwise a height above the pane bottom for a volume. With the pane bottom at 300, a lowest
// price of 10 and 20 pixels per unit, price 12 lies at y 260.
float DataFxtDrawViewEx::getYPos(float v, int secNum) const {
    if (missing(v)) return NAN;
    // Without a price scale (no range yet, or a flat one) nothing is placed.
    if (secNum > 0 && !(m_.m_PricePerUnit > 0 && std::isfinite(m_.m_PricePerUnit))) return NAN;
    if (secNum > 0)
        return static_cast<float>(m_.kLineRect.y + m_.kLineRect.height - (v - m_.m_MinPrice) * m_.m_PricePerUnit);
    if (m_.m_MaxVol == 0) return 0;
    return static_cast<float>(m_.m_zbrectHeight * (v / m_.m_MaxVol));
}

float DataFxtDrawViewEx::getYPos4(float v, int secNum, float zbheight, float maxzb) const {
    if (secNum > 0) {
        if (missing(v)) return NAN;
        // In this mode the price axis starts at zero instead of the lowest price on screen: in a
        // pane 200 high with a maximum of 50, price 25 lies 100 above the bottom.
        if (settings.bnoyxztzb && m_.m_MaxPrice != 0)
            return static_cast<float>(m_.kLineRect.bottom() - m_.kLineRect.height * v / m_.m_MaxPrice);
        return getYPos(v, 1);
    }
    if (missing(v) || missing(maxzb)) return NAN;
    // A maximum that is zero, tiny or negative gives no usable scale, so the value sits on the
    // pane bottom instead of being divided by it.
    if (maxzb <= 0.0001f) return 0;
    return v / maxzb * zbheight;
}

// The price pane is used whole, while the lower panes lose their caption band. An unknown topflag
// yields an empty rectangle, whose zero height makes paneCalls leave it out.
FxtRect DataFxtDrawViewEx::paneRect(int topflag) const {
    switch (topflag) {
        case 0: return m_.kLineRect;
        case 1: return m_.plotArea(m_.volRect);
        case 2: return m_.plotArea(m_.zbRect);
        case 3: return m_.plotArea(m_.zbf3Rect);
        case 4: return m_.plotArea(m_.zbf4Rect);
        case 5: return m_.plotArea(m_.zbf5Rect);
        default: return {};
    }
}

// Each pane's own range applies only while index is the indicator that pane shows. Pane 2 and
// every mismatch fall through to the bottom pane's range. The order is maximum first, which the
// std::tie in zbMap relies on.
std::pair<float, float> DataFxtDrawViewEx::paneRange(int topflag, int index) const {
    if (topflag == 1 && index == m_.m_nmidzbindex) return {m_.m_MaxZb_mid, m_.m_MinZb_mid};
    if (topflag == 0 && index == m_.m_ntopzbindex) return {m_.m_MaxZb_top, m_.m_MinZb_top};
    if (topflag == 3 && index == m_.m_nf3zbindex) return {m_.m_MaxZb_f3, m_.m_MinZb_f3};
    if (topflag == 4 && index == m_.m_nf4zbindex) return {m_.m_MaxZb_f4, m_.m_MinZb_f4};
    if (topflag == 5 && index == m_.m_nf5zbindex) return {m_.m_MaxZb_f5, m_.m_MinZb_f5};
    return {m_.m_MaxZb, m_.m_MinZb};
}

// Takes a snapshot of the pane's geometry and range, so it must be built again once the model
// changes. For secNum 2, a pane 108 high and a range of 10 to 20, value 15 maps to (15 - 10) / 10
// * 100 = 50 above the bottom.
DataFxtDrawViewEx::ZbMap DataFxtDrawViewEx::zbMap(int secNum, int index, int topflag) const {
    ZbMap z;
    z.secNum = secNum;
    z.pane = topflag >= 0 && topflag <= 5;
    if (z.pane) {
        const FxtRect pane = paneRect(topflag);
        z.H = static_cast<float>(pane.height);
        z.bottom = pane.bottom();
    }
    std::tie(z.max, z.min) = paneRange(topflag, index);
    z.pricePane = topflag == 0;
    z.mainPane = z.pricePane && index == m_.m_ntopzbindex;
    // The axis mode is looked up for the price pane's own indicator alone, because height() reads
    // it in no other case; this spares the other panes the cache lock.
    if (z.mainPane) z.mode = mainModeOf(index);
    z.noyxz = settings.bnoyxztzb;
    z.minPrice = m_.m_MinPrice;
    z.maxPrice = m_.m_MaxPrice;
    z.pricePerUnit = m_.m_PricePerUnit;
    return z;
}

float DataFxtDrawViewEx::getZBYPos2(float v, int secNum, int index, int topflag) const {
    return zbMap(secNum, index, topflag).height(v);
}

// Builds a whole map for a single value; a loop over bars should keep one ZbMap and call its y()
// instead. That y is held half a pixel inside the pane, or becomes kNoValue in the price pane when
// bnoyxztzb is set.
float DataFxtDrawViewEx::getZBYPos(float v, int secNum, int index, int topflag) const {
    return zbMap(secNum, index, topflag).y(v);
}

bool DataFxtDrawViewEx::IsNanZb(const zb_Unit* unit, int n) { return missing(GetZbValue(unit, n)); }

std::optional<QColor> DataFxtDrawViewEx::GetLineColor(const FxtSurfaceFormula* f, int index, int start) const {
    if (!f) return QColor(Qt::transparent);
    const int count = static_cast<int>(f->lines.size());
    if (start >= count) return std::nullopt;
    int j = 0;
    for (int i = start; i < count; ++i) {
        const FxtSurfaceFormula::Line& line = f->lines[static_cast<std::size_t>(i)];
        // A line has its own colour only with both a valid packed colour and a width of at least
        // 1; otherwise it draws from the palette.
        const bool own = EKivGetData::IsRgbColor(line.colour) && line.width >= 1;
        if (i == index) {
            if (own) return toQColor(EKivGetData::GetNSColor2(line.colour));
            // More than six uncoloured lines take the palette round again.
            return colours.HQ_ZBCOLOR[static_cast<std::size_t>((start + j) % 6)];
        }
        // Lines with their own colour use up no palette entry. With start 0 and lines plain,
        // coloured, plain, the third line gets entry 1, not 2.
        if (!own) ++j;
    }
    return std::nullopt;
}

bool DataFxtDrawViewEx::IsDotLine(int setcode) const {
    if (state.bjzflag) return true;
    switch (setcode) {
        case 33:
        case 34:
        case 38:
        case 56:
        case 57:
        case 58: return true;
        default: return false;
    }
}

std::optional<FxtSurfaceFormula> FxtSurfaceFormula::of(const tag_INDEXINFO* record) {
    if (!record) return std::nullopt;
    FxtSurfaceFormula f;
    // The name may fill the whole array without a terminating zero, so the search is bounded by
    // the array and the full length is taken when none is found.
    const char* end = static_cast<const char*>(std::memchr(record->acCode, 0, sizeof record->acCode));
    f.name.assign(record->acCode, end ? static_cast<std::size_t>(end - record->acCode) : sizeof record->acCode);
    f.userFormula = record->nType == 15;
    f.mainMode = static_cast<int>(record->nDrawMode);
    for (int i = 0; i < record->nLineNum && i < kMaxFormulaLines; ++i) {
        // Packed fields: copied, never bound.
        FxtSurfaceFormula::Line line;
        line.style = record->aLine[i].nLineType;
        line.colour = record->aLine[i].nColor;
        line.width = record->aLine[i].nLineWidth;
        f.lines.push_back(line);
    }
    return f;
}

std::optional<FxtSurfaceFormula> DataFxtDrawViewEx::formulaOf(int index) const {
    // A set callback has the last word: when it returns none, the engine is not asked.
    if (formula) return formula(index);
    const FxtCalcEngine* engine = m_.calcEngine();
    const std::optional<FxtFormulaTraits> t = engine ? engine->traits(index) : std::nullopt;
    if (!t) return std::nullopt;
    FxtSurfaceFormula f;
    f.name = t->name;
    f.mainMode = t->mainMode;
    for (int i = 0; i < t->lineCount; ++i) {
        FxtSurfaceFormula::Line line;
        const auto at = static_cast<std::size_t>(i);
        // The engine may list fewer styles than lines; the remaining lines keep style 0, the one
        // drawn by kind.
        if (at < t->lineStyles.size()) line.style = t->lineStyles[at];
        f.lines.push_back(line);
    }
    return f;
}

int DataFxtDrawViewEx::mainModeOf(int index) const {
    {
        // The lock is released before formulaOf runs, since that may call the outside callback and
        // the mutex is not recursive. Two threads may then look up the same index at once; emplace
        // keeps the first result. A missing formula is remembered too, as -1.
        const std::lock_guard guard(kindsLock_);
        if (const auto it = modes_.find(index); it != modes_.end()) return it->second;
    }
    const std::optional<FxtSurfaceFormula> f = formulaOf(index);
    const int mode = f ? f->mainMode : -1;
    const std::lock_guard guard(kindsLock_);
    modes_.emplace(index, mode);
    return mode;
}

bool DataFxtDrawViewEx::replacesCandles() const {
    if (!m_.m_bshowtopzbflag || m_.m_ntopzbindex == -1) return false;
    return mainModeOf(m_.m_ntopzbindex) == 512;
}

int DataFxtDrawViewEx::lineKind(const std::vector<zb_Unit>& data, int line) const {
    // Held through the whole search because panes painted on several threads share the cache, and
    // `found` refers to an entry inside it.
    const std::lock_guard guard(kindsLock_);
    const FxtModel::RecordsChange* change = m_.recordsChange(data);
    const auto [it, added] = kinds_.try_emplace(std::make_pair(static_cast<const void*>(&data), line));
    KindFound& found = it->second;
    // The records before `from` are those the kind was found in.
    std::size_t from = 0;
    // A remembered kind counts only for the same buffer, length and pane status. With an equal
    // stamp nothing needs searching; if exactly the last rewrite came in between, the records
    // before change->from are still known; after anything else the search starts at 0.
    if (!added && found.records == data.data() && found.size == data.size() && found.pane == (change != nullptr)) {
        if (!change || found.stamp == change->stamp) from = data.size();
        else if (found.stamp == change->previous) from = static_cast<std::size_t>(std::max(change->from, 0));
    }
    // Before a kind is kept, the record it came from is read again; if that no longer holds the
    // kind, everything is searched.
    if (from >= found.at && found.at < data.size() && data[found.at].GetZbType(line) != found.kind) from = 0;
    // A rewrite behind the found record cannot change which kind comes first: with the kind found
    // at 40, a rewrite from 499 costs no search. A rewrite from 20 searches from 20 on, as the
    // records before it were already seen to hold -1.
    if (from <= found.at) {
        found.kind = -1;
        found.at = data.size();
        for (std::size_t i = std::min(from, found.at); i < data.size(); ++i) {
            const int kind = data[i].GetZbType(line);
            if (kind == -1) continue;
            found.kind = kind;
            found.at = i;
            break;
        }
    }
    found.records = data.data();
    found.size = data.size();
    found.stamp = change ? change->stamp : 0;
    found.pane = change != nullptr;
    return found.kind;
}

void DataFxtDrawViewEx::seriesChanged() {
    const std::lock_guard guard(kindsLock_);
    kinds_.clear();
    modes_.clear();
}

void DataFxtDrawViewEx::beforeRedraw() {
    const std::lock_guard guard(kindsLock_);
    // A pane's entries may stay because their stamps reveal a rewrite. Other series have just
    // address and size to compare, which miss values changed in place, so their entries are
    // dropped.
    std::erase_if(kinds_, [](const auto& entry) { return !entry.second.pane; });
    modes_.clear();
}

// ---- Redraw ----

std::vector<DataFxtDrawViewEx::PaneCall> DataFxtDrawViewEx::paneCalls() const {
    std::vector<PaneCall> calls;
    const auto add = [&](bool shown, int topflag, const std::vector<zb_Unit>& data, int index) {
        // The call holds a pointer to the model's vector, not a copy, so the list must be used
        // before the model changes.
        if (shown && paneRect(topflag).height > 0) calls.push_back({topflag, paneRect(topflag), &data, index});
    };
    // Every pane the layout gave a height shows its indicator: the vertical
    // layout's five, the standard layout's two, the compact layouts' one.
    add(m_.m_bshowmidzbflag, 1, m_.m_ZbDataMid, m_.m_nmidzbindex);
    add(m_.m_bshowbotzbflag, 2, m_.m_ZbData, m_.m_nbotzbindex);
    add(m_.m_bshowf3zbflag, 3, m_.m_ZbDataf3, m_.m_nf3zbindex);
    add(m_.m_bshowf4zbflag, 4, m_.m_ZbDataf4, m_.m_nf4zbindex);
    add(m_.m_bshowf5zbflag, 5, m_.m_ZbDataf5, m_.m_nf5zbindex);
    return calls;
}

namespace {

// Styles drawn slot by slot from the slot's own values: the volume and
// colour sticks, the dots and crosses, the line sticks; 0 is drawn by kind.
bool styleOfSlotsAlone(int style) {
    // Leaves out styles 4, 8, 9 and negative ones; a single such line makes paintsSlotsAlone
    // refuse the whole picture.
    return style == 0 || style == 1 || style == 2 || style == 3 || style == 5 || style == 6 || style == 7 || style > 9;
}

// Kinds drawn as the plain line, or not at all.
bool kindOfSlotsAlone(int kind) { return kind < 1 || kind == 9 || kind > 20; }

}  // namespace

bool DataFxtDrawViewEx::paintsSlotsAlone(double maxPen) const {
    if (!m_.dataFlag || !m_.m_AnalyseData_LayZs.empty()) return false;
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    // A pen wider than maxPen would reach into neighbouring columns that are kept from the earlier
    // picture.
    if (IsDotLine(setcode) || widestPen() > maxPen) return false;
    std::vector<PaneCall> calls = paneCalls();
    // paneCalls lists the lower panes only, so the price pane's indicator is added here to be
    // checked as well.
    if (m_.m_bshowtopzbflag) calls.push_back({0, m_.kLineRect, &m_.m_ZbDataTop, m_.m_ntopzbindex});
    for (const PaneCall& c : calls) {
        const std::optional<FxtSurfaceFormula> f = formulaOf(c.index);
        if (!f) continue;
        for (std::size_t line = 0; line < f->lines.size(); ++line) {
            const int style = f->lines[line].style;
            if (!styleOfSlotsAlone(style)) return false;
            // lineKind numbers lines from 1, the formula's list from 0.
            if (style == 0 && !kindOfSlotsAlone(lineKind(*c.data, static_cast<int>(line) + 1))) return false;
        }
    }
    return true;
}

double DataFxtDrawViewEx::widestPen() const {
    double widest = 1;
    std::vector<int> indices;
    for (const PaneCall& c : paneCalls()) indices.push_back(c.index);
    if (m_.m_bshowtopzbflag) indices.push_back(m_.m_ntopzbindex);
    for (const int index : indices) {
        const std::optional<FxtSurfaceFormula> f = formulaOf(index);
        if (!f) continue;
        for (const FxtSurfaceFormula::Line& d : f->lines) {
            const double w = d.width != 0 ? d.width : 1;
            // Width 0 counts as 1, and the line-width setting can widen a pen but not narrow it:
            // width 3 with a setting of 1.5 gives 4.5.
            widest = std::max(widest, std::fabs(w * std::max(1.0f, settings.GGK_fxt_xxx)));
        }
    }
    return widest;
}

void DataFxtDrawViewEx::paint(QPainter& p) const {
    if (!m_.dataFlag) return;
    drawKLine(p);
    for (const PaneCall& c : paneCalls()) drawZb(p, c.rect, *c.data, c.index, c.topflag);
}

float DataFxtDrawViewEx::volumeUnit(const FxtModel& m) {
    const int v = m.m_nvolzbindex;
    const std::vector<zb_Unit>* data = nullptr;
    if (m.m_nmidzbindex == v && !m.m_ZbDataMid.empty()) data = &m.m_ZbDataMid;
    else if (m.m_nbotzbindex == v && !m.m_ZbData.empty()) data = &m.m_ZbData;
    else if (m.m_nf3zbindex == v && !m.m_ZbDataf3.empty()) data = &m.m_ZbDataf3;
    else if (m.m_nf4zbindex == v && !m.m_ZbDataf4.empty()) data = &m.m_ZbDataf4;
    else if (m.m_nf5zbindex == v && !m.m_ZbDataf5.empty()) data = &m.m_ZbDataf5;
    // A negative index means there is no volume formula, and panes without an indicator could
    // match it in the chain above, so the match is discarded here.
    if (!data || v < 0) return 1;
    const std::size_t n = std::min(data->size(), m.m_AnalyseData.size());
    // Bounded by the shorter of the two series, since both are read at the same index. A volume of
    // 123400 beside a formula value of 1234 gives a factor of 100.
    for (std::size_t i = static_cast<std::size_t>(std::max(0, m.m_LeftNum)); i < n; ++i) {
        const float value = (*data)[i].GetValue(1);
        const float volume = m.m_AnalyseData[i].volumn;
        if (!missing(value) && value > 0 && volume > 0) return volume / value;
    }
    return 1;
}

bool DataFxtDrawViewEx::barsOutOfRange() const {
    // The volume formula's pane, tried in this order (not the third extra one).
    const float u = state.volUnit;
    // Stays empty when none of these panes shows the volume formula; the last check in the loop is
    // then skipped.
    std::optional<float> zmax;
    const int v = m_.m_nvolzbindex;
    if (m_.m_bshowtopzbflag && m_.m_ntopzbindex == v) zmax = m_.m_MaxZb_top;
    else if (m_.m_bshowmidzbflag && m_.m_nmidzbindex == v) zmax = m_.m_MaxZb_mid;
    else if (m_.m_bshowbotzbflag && m_.m_nbotzbindex == v) zmax = m_.m_MaxZb;
    else if (m_.m_bshowf4zbflag && m_.m_nf4zbindex == v) zmax = m_.m_MaxZb_f4;
    else if (m_.m_bshowf5zbflag && m_.m_nf5zbindex == v) zmax = m_.m_MaxZb_f5;
    const SlotRange range = slotRange();
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    for (int i = range.first; i < range.end; ++i) {
        // Slots run upwards, so once one lies past the last bar no later slot can hold a bar
        // either.
        if (m_.m_LeftNum < 0 || m_.m_LeftNum + i >= count) return false;
        if (m_.m_LeftNum + i < 0) continue;
        const Analyse_Unit& b = m_.m_AnalyseData[static_cast<std::size_t>(m_.m_LeftNum + i)];
        if (b.highp > m_.m_MaxPrice || b.lowp < m_.m_MinPrice || b.volumn > m_.m_MaxVol) return true;
        // The unit is read back from rounded values: a hair above is not out.
        if (zmax && b.volumn > u * *zmax * 1.0001f) return true;
    }
    return false;
}

// ---- Strips and chip panel ----

FxtChipLayout DataFxtDrawViewEx::chipLayout(double viewWidth, bool chipFlag, float titleHeightChip) const {
    FxtChipLayout l;
    const FxtRect& k = m_.kLineRect;
    double bottom = 0;
    // Panes differ by layout, so the lowest edge of all six decides how far down the strips reach.
    for (const FxtRect* r : {&m_.kLineRect, &m_.volRect, &m_.zbRect, &m_.zbf3Rect, &m_.zbf4Rect, &m_.zbf5Rect})
        bottom = std::max(bottom, r->bottom());
    if (m_.m_bdynaMode) l.left = {0, 0, k.x - 3, m_.zbRect.bottom()};
    // The panel lies right of the value column the layout keeps.
    const double x = static_cast<float>(k.x + k.width + 0.5 + m_.m_faxiscolumn);
    l.right = {x, 0, viewWidth - x, bottom};
    if (!chipFlag) return l;
    const double top = k.y - (settings.btirbflag ? titleHeightChip : m_.titleHeight);
    const double y0 = static_cast<float>(top + 0.5);
    const double height = static_cast<float>(bottom - y0) + 0.5;
    // Both rectangles are relative to the right strip, not to the surface, which is why x starts
    // at 0 and 5. In a strip 200 wide the panel is 190 wide, with 5 pixels free on each side.
    l.back = {0, y0, l.right.width, height};
    l.panel = {5, y0, l.right.width - 10, height};
    l.shown = true;
    return l;
}

void DataFxtDrawViewEx::drawChip(int cursor) {
    // The cursor is an index into all bars while the panel takes a slot of the window: cursor 250
    // with m_LeftNum 200 is slot 50. A panel that is partly faded is left alone.
    if (chip && chip->alpha() == 1.0) chip->ShowChipInfo(cursor - m_.m_LeftNum);
}

void DataFxtDrawViewEx::ShowChipInfo(int slot) {
    if (!chip || chip->alpha() != 1.0) return;
    chip->ShowChipInfo2(slot);
    chip->bringToFront();
}

// ---- Marks ----

void DataFxtDrawViewEx::layoutMarks() {
    // Cleared before the early returns, so marks of an earlier window cannot be clicked once there
    // is nothing to place.
    marks_.clear();
    if (!m_.dataFlag || m_.m_LeftNum < 0) return;
    const FxtRect& k = m_.kLineRect;
    const int count = static_cast<int>(m_.m_AnalyseData.size());
    const SlotRange range = slotRange();
    const bool vertOrHeri = m_.m_bkivvertmode || m_.m_bheriflag;
    const bool index = m_.currInfo && m_.currInfo->zsflag;
    const int setcode = m_.currInfo ? m_.currInfo->setcode : m_.m_nsetcode;
    if (IsDotLine(setcode)) return;
    for (int i = range.first; i < range.end && m_.m_LeftNum + i < count; ++i) {
        if (m_.m_LeftNum + i < 0) continue;
        const Analyse_Unit& bar = m_.m_AnalyseData[static_cast<std::size_t>(m_.m_LeftNum + i)];
        // A bar beyond the price scale gets no mark at all.
        if (bar.highp > m_.m_MaxPrice || bar.lowp < m_.m_MinPrice) continue;
        const float x = slotX(i, k.x);
        const OwnTrade own = (settings.m_bjymm_bst && m_.periodIndex == 4) ? ownTradeOf(bar.date) : OwnTrade{};
        // From here f means that no signal mark is placed on this bar. An own trade takes
        // precedence over the signals and leaves f true; a signal sets it to false, which keeps
        // the ex-rights mark from landing on the same spot at the pane bottom.
        bool f = own.buy || own.sell;
        if (!f) {
            const bool buy = state.buyDates.count(bar.date) != 0;
            const bool sell = state.sellDates.count(bar.date) != 0;
            f = !buy && !sell;
            if (buy || sell) {
                const bool selected = state.ncurbsdate == bar.date;
                QString name;
                if (buy && sell) name = QStringLiteral("Jy_T");
                else if (buy) name = selected ? QStringLiteral("Jy_B_p") : QStringLiteral("Jy_B");
                else name = selected ? QStringLiteral("Jy_S_p") : QStringLiteral("Jy_S");
                // The mark follows the bar spacing but does not shrink below 8: spacing 12 gives
                // 11, or 14.3 when selected.
                float s = m_.dPer > 8 ? m_.dPer - 1 : 8;
                if (selected) s *= 1.3f;
                marks_.push_back({FxtMark::kSignal, QRectF(x - s / 2, k.bottom() - 2 - s, s, s), bar.date, name});
            }
        }
        if (bar.fSettle < 0 && state.cqcxPeriod && settings.bfxt_cqcx && vertOrHeri && !state.bdgtlmode && f &&
            !index) {
            // The 18-pixel hit area goes in before the 8-pixel image, so click(), which walks
            // backwards, meets the image first and the area around it second. Both lead to the
            // same date.
            marks_.push_back(
                {FxtMark::kCqcxHit, QRectF(x - 9, k.bottom() - 20, 18, 18), bar.date + kCqcxHitOffset, QString()});
            marks_.push_back(
                {FxtMark::kCqcxImage, QRectF(x - 4, k.bottom() - 10, 8, 8), bar.date, QStringLiteral("cqcx_s")});
        }
    }
}

bool DataFxtDrawViewEx::click(double x, double y) {
    // The last placed mark lies on top.
    for (auto it = marks_.rbegin(); it != marks_.rend(); ++it) {
        if (!it->rect.contains(x, y)) continue;
        switch (it->kind) {
            case FxtMark::kSignal: OnJyClick(it->tag); break;
            case FxtMark::kCqcxImage: OnCqcxClick(it->tag); break;
            case FxtMark::kCqcxHit: OnCqcxClick1(it->tag); break;
        }
        // Returning at once is required as well as correct for overlaps: OnJyClick rebuilds
        // marks_, after which the iterator is no longer valid.
        return true;
    }
    return false;
}

void DataFxtDrawViewEx::OnJyClick(int tag) {
    // Clicking the selected signal again clears the selection. The marks are then laid out anew
    // before the redraw, because selection changes their size and may change their image.
    state.ncurbsdate = tag == state.ncurbsdate ? -1 : tag;
    layoutMarks();
    if (redraw) redraw();
}

void DataFxtDrawViewEx::OnCqcxClick(int tag) {
    if (cqcx) cqcx->PopUpCqcx(tag);
}

void DataFxtDrawViewEx::OnCqcxClick1(int tag) {
    // Undoes the offset added in layoutMarks: tag 120240315 opens the list at 20240315.
    if (cqcx) cqcx->PopUpCqcx(tag - kCqcxHitOffset);
}

}  // namespace kiv::charts

// The indicator caption rows: each pane's title with its code name and
// parameters, followed by up to sixteen output values in the colours of
// their lines, packed 5 points apart and cut at the pane's right edge; the
// volume pane's row; the main pane's row in the vertical and landscape
// layouts, and the cursor date under the main pane.
#include "charts/kline/FxtCaption.h"

#include <algorithm>

#include "charts/kline/FxtVolume.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

// Looks up the parameters the formula book holds for this record's nIndexNo. No record, no book or
// no entry in the book gives nullopt, which sends parameter() to the defaults inside the record.
std::optional<std::vector<int>> FxtCaption::description(const tag_INDEXINFO* rec) const {
    if (!rec || !book_) return std::nullopt;
    return book_->params(rec->nIndexNo);
}

// A present desc decides alone: an index beyond its end gives 0, not the record's default. Without
// desc the record itself is read, so rec must not be null then.
double FxtCaption::parameter(const tag_INDEXINFO* rec, const std::optional<std::vector<int>>& desc, int i) const {
    if (desc) return i >= 0 && i < static_cast<int>(desc->size()) ? (*desc)[static_cast<std::size_t>(i)] : 0;
    return i >= 0 && i < kMaxFormulaParams ? rec->aPara[i].nDefault : 0;
}

// Builds "CODE(p1,p2,...)" with the parameters written without decimals, or the bare code when
// parameters are unwanted or there are none. In the maForm case trailing parameters that are not
// above 0 are dropped.
QString FxtCaption::formulaTitle(const tag_INDEXINFO* rec, bool withParams, bool maForm) const {
    if (!rec) return {};
    QString title = recordText(rec->acCode, kFormulaNameSize);
    const int count = std::min<int>(rec->nParaNum, kMaxFormulaParams);
    if (!withParams || count == 0) return title;
    const auto desc = description(rec);
    title += QLatin1Char('(');
    for (int i = 0; i < count; ++i) {
        title += fixed(parameter(rec, desc, i), 0);
        bool last = i == count - 1;
        // Parameter i ends the list when none after it is above 0. With 5, 10, 0, 0 the list stops
        // after the 10 and reads (5,10); with 5, 0, 20 the zero stays, because the 20 still
        // follows. The first parameter is written whatever its value.
        if (maForm && !last) {
            last = true;
            for (int j = i + 1; j < count; ++j)
                if (parameter(rec, desc, j) > 0) last = false;
        }
        if (last) break;
        title += QLatin1Char(',');
    }
    return title + QLatin1Char(')');
}

// The formula at m_nvolzbindex gets its own rule: no line names, volume text for the numbers, and
// a start of 1 for the colours after the first label. Every other index keeps the defaults of
// Rule.
FxtCaption::Rule FxtCaption::ruleFor(int index) {
    Rule r;
    if (index == m_.m_nvolzbindex) {
        r.decimals = 0;
        r.names = false;
        r.start = 1;
        r.volume = true;
    }
    return r;
}

// Copies the record's line colours and widths into the form GetLineColor takes. The count is
// capped at kMaxFormulaLines, so a larger nLineNum cannot read past aLine.
std::optional<QColor> FxtCaption::lineColour(const tag_INDEXINFO* rec, int line, int start) const {
    if (!rec) return QColor(Qt::transparent);
    std::vector<FxtLineColour> lines(std::min<std::size_t>(rec->nLineNum, kMaxFormulaLines));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::uint32_t packed = rec->aLine[i].nColor;
        lines[i] = {EKivGetData::IsRgbColor(packed), packed, rec->aLine[i].nLineWidth};
    }
    return layout_.GetLineColor(&lines, line, start);
}

// Picks the output values under the cursor, or null when there are none. With 100 units a cursor
// of 250 gives element 99, and so does -1, which as unsigned is far above 99. The pointer goes
// into the caller's vector and is good only while that vector is unchanged.
const zb_Unit* FxtCaption::unitAt(const std::vector<zb_Unit>& values) const {
    if (values.empty()) return nullptr;
    // Unsigned, so that a negative cursor takes the last element.
    const std::size_t i = std::min(static_cast<std::size_t>(static_cast<unsigned>(m_.cursor)), values.size() - 1);
    return &values[i];
}

// A space always stands before the number, so a rule without names gives a text that starts with
// one. The volume case ignores rule.decimals.
QString FxtCaption::valueText(const Rule& rule, const QString& lineName, float value) const {
    // The volume formula's values are trading units, written as every
    // volume text of the chart.
    const QString number = rule.volume ? FxtVolumeText(value) : fixed(value, rule.decimals);
    return (rule.names ? lineName : QString()) + QLatin1Char(' ') + number;
}

// Empties the title and its sixteen output labels but leaves their frames alone. The two flags
// choose which visibility value of the title drops to 0, since the board keeps alpha and opacity
// apart and shows() may ask for either.
void FxtCaption::clearRow(const char* title, const QString& prefix, bool alpha, bool opacity) {
    FxtLabelBoard& board = layout_.board();
    const int t = I(title);
    if (FxtLabel* l = board.get(t)) l->text.clear();
    if (alpha) board.setAlpha(t, 0);
    if (opacity) board.setAlphaValue(t, 0);
    for (int k = 1; k <= 16; ++k)
        if (FxtLabel* l = board.get(prefix + QString::number(k))) l->text.clear();
}

// Places and writes a pane's title. It has to run before paneOutputs, which starts its row at the
// right edge of this frame and takes over its y. False means the title label does not exist.
bool FxtCaption::paneTitle(const Pane& p, const tag_INDEXINFO* rec) {
    FxtLabel* t = L(p.title);
    if (!t) return false;
    const bool tirb = layout_.settings.btirbflag;
    const QString title = formulaTitle(rec, !tirb || p.paramsAlways, false);
    const FxtSize size = layout_.measure(title, 12);
    // The label's y stays as it was unless the pane gives a titleY. With btirbflag the width is a
    // fixed 80; otherwise it is the measured text, at least 53, plus 2, so a text of 40 points
    // gets 55.
    t->frame = {p.rect.x + (p.flushInLandscape && m_.m_bheriflag ? 0 : 5), p.titleY ? *p.titleY : t->frame.y,
                tirb ? 80.0 : single(std::max(53.0, size.width) + 2),
                std::max<double>(single(m_.titleHeight - 2), size.height)};
    // The tagged label is placed in the title's own coordinates, 5 points in from its right edge
    // and centred in height: in a title 80 wide, a label 10 wide goes to x = 65. It therefore
    // needs the title's new frame first.
    if (tirb && p.triangleTag) {
        const int tri = layout_.board().viewWithTag(p.triangleTag, I(p.title));
        if (FxtLabel* s = layout_.board().get(tri)) {
            s->frame = {t->frame.width - s->frame.width - 5, (t->frame.height - s->frame.height) * 0.5, s->frame.width,
                        s->frame.height};
            layout_.board().bring(tri);
        }
    }
    t->text = title;
    return true;
}

// Fills labels 1 to 16 from left to right, each placed 5 points after the one before, with label 1
// following the title. GetFirstLineIndex picks the line for each label, and the search goes on
// from the line after the last one used.
void FxtCaption::paneOutputs(const Pane& p, const tag_INDEXINFO* rec, const zb_Unit* unit, const Rule& rule,
                             int start) {
    FxtLabelBoard& board = layout_.board();
    const FxtLabel* title = L(p.title);
    if (!title) return;
    const FxtLabel* prev = title;
    const double right = p.right;
    int line = start - 1;
    for (int k = 1; k <= 16; ++k) {
        line = GetFirstLineIndex(rec, k == 1 ? start : line + 1, unit);
        FxtLabel* l = board.get(p.prefix + QString::number(k));
        // The line has already been advanced here, so a label missing from the board still uses up
        // its line and the labels after it do not move up to that line.
        if (!l) continue;
        if (line >= rec->nLineNum) {
            l->text.clear();
            prev = l;
            continue;
        }
        const QString lineName = rule.names ? name(rec, line) : QString();
        // IsNanZb is asked first, and unit is read only when it answers false; a line without a
        // value shows its name and a dash. Lines count from 0 while GetValue is asked for line +
        // 1.
        const QString text =
            IsNanZb(unit, line) ? lineName + QStringLiteral(" -") : valueText(rule, lineName, unit->GetValue(line + 1));
        const FxtSize size = layout_.measure(text, 12);
        l->frame = {prev->frame.x + prev->frame.width + 5, title->frame.y, size.width,
                    std::max<double>(single(m_.titleHeight - 2), size.height)};
        l->textColor = lineColour(rec, line, k == 1 ? 0 : rule.start);
        // Only the text is dropped when the label would cross the right edge; the frame keeps its
        // full width. The next label then begins beyond the edge too, so nothing shorter can slip
        // in after a value that was cut.
        l->text = l->frame.x + l->frame.width > right ? QString() : text;
        prev = l;
    }
}

// Writes titles without touching the output labels. The bottom pane is always handled; the volume
// pane, the extra panes and the main title follow only in the vertical or landscape layout, the
// extra panes in the vertical one alone.
void FxtCaption::paneTitlesOnly() {
    FxtLabelBoard& board = layout_.board();
    // A pane that does not exist is treated like one without a formula: its title is emptied and
    // its alpha set to 0.
    const auto titleOf = [&](const Pane& p, bool exists) {
        const tag_INDEXINFO* rec = exists ? formula(p.index) : nullptr;
        if (!rec) {
            if (FxtLabel* t = L(p.title)) t->text.clear();
            board.setAlpha(I(p.title), 0);
            return;
        }
        paneTitle(p, rec);
        board.setAlpha(I(p.title), 1);
    };
    const Pane bottom = bottomPane();
    titleOf(bottom, true);
    const FxtLabel* t = L(bottom.title);
    // titleOf sets alpha only, so an opacity left at 0 has to be raised separately.
    if (t && t->opacity == 0) board.setAlphaValue(I(bottom.title), 1);
    if (!m_.m_bkivvertmode && !m_.m_bheriflag) return;
    if (!m_.m_btwomode && !layout_.m_bhideftflag && m_.volRect.height > kTiny)
        titleOf(volumePane(m_.volRect, m_.m_nmidzbindex), true);
    if (m_.m_bkivvertmode)
        for (const Pane& p : extraPanes()) titleOf(p, single(p.rect.height) > kTiny && m_.m_nftnum >= p.least);
    mainTitle();
}

// The row is cut at the right edge of the K-line rectangle, not of zbRect. The pane holds a
// pointer to m_ZbData rather than a copy, so it is meant for use at once, as the callers here do.
FxtCaption::Pane FxtCaption::bottomPane() const {
    Pane p;
    p.title = "prezb";
    p.prefix = QStringLiteral("zb");
    p.index = m_.m_nbotzbindex;
    p.values = &m_.m_ZbData;
    p.rect = m_.zbRect;
    p.flushInLandscape = true;
    p.triangleTag = 0;
    p.right = m_.kLineRect.x + m_.kLineRect.width;
    return p;
}

// With m_bzblaytx on outside landscape the start lies past the last line: for 3 lines, numbered 0
// to 2, it is 4. The rows take an index of nLineNum or more as having no output.
int FxtCaption::startLine(const tag_INDEXINFO* rec) const {
    return layout_.settings.m_bzblaytx && !m_.m_bheriflag ? rec->nLineNum + 1 : 0;
}

// A pane that is not to be written goes the same way as one without a formula, so texts of an
// earlier layout do not stay behind.
void FxtCaption::paneRow(const Pane& p, bool written) {
    const tag_INDEXINFO* rec = written ? formula(p.index) : nullptr;
    if (!rec) {
        clearRow(p.title, p.prefix, true, false);
        return;
    }
    paneTitle(p, rec);
    FxtLabelBoard& board = layout_.board();
    const int t = I(p.title);
    // In landscape the flush title is shown and brought forward at once. Otherwise a title hidden
    // by alpha 0 comes back only when there are bars, and a partly transparent one is left as it
    // is.
    if (p.flushInLandscape && m_.m_bheriflag && !layout_.settings.btirbflag) {
        board.setAlpha(t, 1);
        board.bring(t);
    } else if (board.at(t).alpha == 0 && hasBars()) {
        board.setAlpha(t, 1);
    }
    const Rule rule = ruleFor(p.index);
    paneOutputs(p, rec, unitAt(*p.values), rule, startLine(rec));
}

// Describes the three panes below the bottom one. Each carries in least the pane count it needs,
// so the pane with 3 is written from m_nftnum 3 on. The list is always complete; callers test
// least and the height themselves.
std::vector<FxtCaption::Pane> FxtCaption::extraPanes() const {
    struct Sub {
        const char* title;
        const char* prefix;
        int index;
        const std::vector<zb_Unit>* values;
        FxtRect rect;
        int least;
    };
    const Sub subs[] = {{"prezbf3", "zbf3_", m_.m_nf3zbindex, &m_.m_ZbDataf3, m_.zbf3Rect, 3},
                        {"prezbf4", "zbf4_", m_.m_nf4zbindex, &m_.m_ZbDataf4, m_.zbf4Rect, 4},
                        {"prezbf5", "zbf5_", m_.m_nf5zbindex, &m_.m_ZbDataf5, m_.zbf5Rect, 5}};
    std::vector<Pane> panes;
    for (const Sub& s : subs) {
        Pane p;
        p.title = s.title;
        p.prefix = QString::fromLatin1(s.prefix);
        p.index = s.index;
        p.values = s.values;
        p.rect = s.rect;
        p.paramsAlways = true;
        p.right = m_.kLineRect.x + m_.kLineRect.width;
        p.least = s.least;
        panes.push_back(std::move(p));
    }
    return panes;
}

// In the vertical layout the bottom pane needs at least two panes, otherwise its row is cleared.
// Outside that layout the extra panes' labels are not touched.
void FxtCaption::paneRows() {
    paneRow(bottomPane(), !m_.m_bkivvertmode || m_.m_nftnum >= 2);
    if (!m_.m_bkivvertmode) return;
    for (const Pane& p : extraPanes()) paneRow(p, single(p.rect.height) > kTiny && m_.m_nftnum >= p.least);
}

// Rectangle and index come from the caller, and the row is cut at this rectangle's own right edge,
// unlike the other panes, which use the K-line rectangle.
FxtCaption::Pane FxtCaption::volumePane(const FxtRect& rect, int index) const {
    Pane p;
    p.title = "prevol";
    p.prefix = QStringLiteral("vol");
    p.index = index;
    p.values = &m_.m_ZbDataMid;
    p.rect = rect;
    p.flushInLandscape = true;
    p.triangleTag = 7431;
    p.right = rect.x + rect.width;
    return p;
}

// Two mode and the hide flag count as having no formula. Clearing then leaves the title's alpha
// alone and sets its opacity to 0 only in landscape without btirbflag.
void FxtCaption::volumeRow() {
    const Pane p = volumePane(m_.volRect, m_.m_nmidzbindex);
    const tag_INDEXINFO* rec = m_.m_btwomode || layout_.m_bhideftflag ? nullptr : formula(p.index);
    if (!rec) {
        clearRow(p.title, p.prefix, false, m_.m_bheriflag && !layout_.settings.btirbflag);
        return;
    }
    paneTitle(p, rec);
    FxtLabelBoard& board = layout_.board();
    const int t = I(p.title);
    if (board.at(t).alpha == 0 && hasBars() && m_.volRect.height > kTiny) board.setAlpha(t, 1);
    const Rule rule = ruleFor(p.index);
    paneOutputs(p, rec, unitAt(m_.m_ZbDataMid), rule, startLine(rec));
}

// Only a value of exactly 1 counts as showing; a missing or half-faded label does not. The flag
// chooses between the label's alpha and its opacity.
bool FxtCaption::shows(const char* name, bool alphaProperty) const {
    const FxtLabel* l = layout_.board().get(QString::fromLatin1(name));
    return l && (alphaProperty ? l->alpha : l->opacity) == 1;
}

// Writes the main pane's title and returns its record, or null when the label or the formula is
// missing. With btirbflag the title is blank and 0 wide, yet its frame is still set, because
// mainOutputs takes y and height from it.
const tag_INDEXINFO* FxtCaption::mainTitle() {
    const bool tirb = layout_.settings.btirbflag;
    FxtLabelBoard& board = layout_.board();
    const int t = I("mainzb");
    FxtLabel* title = board.get(t);
    if (!title) return nullptr;
    const tag_INDEXINFO* rec = formula(m_.m_ntopzbindex);
    if (!rec) {
        clearRow("mainzb", QStringLiteral("mainzb"), true, false);
        return nullptr;
    }
    const bool ma = recordText(rec->acCode, kFormulaNameSize) == QStringLiteral("MA");
    const QString text = formulaTitle(rec, true, ma);
    const double w = tirb ? 0 : single(std::max(53.0, width(text, title->fontSize)) + 2);
    title->frame = {m_.kLineRect.x + (m_.m_bheriflag ? 0 : 5), title->frame.y, w, title->frame.height};
    title->text = tirb ? QString() : text;
    board.setAlpha(t, tirb ? 0 : 1);
    return rec;
}

// Finds the free stretch between title and side labels, then fills it through mainOutputs.
// mainTitle must come first: its frame gives the left end, and its null result ends the row.
// compact also decides whether shows() looks at alpha or opacity.
void FxtCaption::mainRow(bool compact) {
    blankMa();
    const bool tirb = layout_.settings.btirbflag;
    const tag_INDEXINFO* rec = mainTitle();
    if (!rec) return;
    const FxtLabel* title = L("mainzb");
    const bool ma = recordText(rec->acCode, kFormulaNameSize) == QStringLiteral("MA");

    // The row ends before the first side label that shows.
    double R = m_.kLineRect.x + m_.kLineRect.width;
    // Answers true every time, so that the || chain below stops at the first label that shows and
    // only that one sets the limit. A label at x = 300 ends the row at 295.
    const auto lower = [&](const char* name) {
        R = L(name)->frame.x - 5;
        return true;
    };
    if (!tirb) {
        const FxtLabel* zs = L("m_zsnameLabel");
        (zs && shows("m_zsnameLabel", compact) && !zs->text.isEmpty() && lower("m_zsnameLabel")) ||
            (shows("m_laylabel", compact) && lower("m_laylabel")) ||
            (shows("m_fqlabel", compact) && lower("m_fqlabel")) ||
            (shows("m_chiplabel", compact) && lower("m_chiplabel"));
    } else if ((compact || m_.m_bheriflag) && shows("m_chiplabel", compact)) {
        lower("m_chiplabel");
    }
    double x1;
    // The row starts 5 points after whatever stands to its left: the title, or with btirbflag,
    // where the title has no width, the first of two labels that shows, and failing both the
    // chart's left edge.
    if (!tirb) {
        x1 = title->frame.x + title->frame.width + 5;
    } else if (shows("m_fqlabel", compact)) {
        x1 = labelRight(L("m_fqlabel")) + 5;
    } else if (shows("m_laylabel", compact)) {
        x1 = labelRight(L("m_laylabel")) + 5;
    } else {
        x1 = m_.kLineRect.x + (m_.m_bheriflag ? 10 : 5);
    }
    const Rule rule = ruleFor(m_.m_ntopzbindex);
    mainOutputs(rec, ma, unitAt(m_.m_ZbDataTop), rule, single(x1), R, compact);
    if (!compact && m_.m_bheriflag) cursorDate();
}

// Formats one average. With btirbflag, or in the compact row of a three-decimal fund, the period
// goes in front: "MA5:10.23" for the first label, "10:10.11" for the next. Otherwise it is a space
// and the number, with 3 decimals for such funds and 2 for the rest.
QString FxtCaption::maText(const tag_INDEXINFO* rec, int line, int k, float v, bool compact) const {
    const bool tirb = layout_.settings.btirbflag;
    const bool three = settings.m_bjjzq_maxsflag_3 && m_.currInfo && m_.currInfo->xsflag >= 3 && IsJjzqflag();
    const int d = tirb ? 2 : 3;
    if (tirb || (compact && three)) {
        // The average's own period; a line past the parameters has none.
        if (line >= std::min<int>(rec->nParaNum, kMaxFormulaParams)) return {};
        // Each parameter holds one value per period slot; the clamp keeps an out-of-range
        // periodIndex inside the array.
        const int slot = std::clamp(m_.periodIndex, 0, kParamPeriodSlots - 1);
        const QString p = fixed(rec->aPara[line].afValue[slot], 0);
        return (k == 1 ? QStringLiteral("MA") : QString()) + p + QLatin1Char(':') + fixed(v, d);
    }
    return QLatin1Char(' ') + fixed(v, three ? 3 : 2);
}

// Works like paneOutputs but starts at x1, ends at R and leaves a missing value blank instead of
// writing a dash. The title label must exist, which mainTitle has ensured by returning a record.
void FxtCaption::mainOutputs(const tag_INDEXINFO* rec, bool ma, const zb_Unit* unit, const Rule& rule, double x1,
                             double R, bool compact) {
    FxtLabelBoard& board = layout_.board();
    const FxtLabel* title = L("mainzb");
    const FxtLabel* prev = nullptr;
    const int start = startLine(rec);
    int line = start - 1;
    for (int k = 1; k <= 16; ++k) {
        line = GetFirstLineIndex(rec, k == 1 ? start : line + 1, unit);
        FxtLabel* l = board.get(QStringLiteral("mainzb") + QString::number(k));
        if (!l) continue;
        QString text;
        if (line < rec->nLineNum) {
            l->textColor = lineColour(rec, line, k == 1 ? 0 : rule.start);
            if (!IsNanZb(unit, line)) {
                const float v = unit->GetValue(line + 1);
                if (ma) text = maText(rec, line, k, v, compact);
                else text = valueText(rule, rule.names ? name(rec, line) : QString(), v);
            }
        }
        // The first label found on the board starts at x1, even if it is not number 1. Labels
        // without text are placed as well, so each still adds its gap of 5.
        const double x = prev ? prev->frame.x + prev->frame.width + 5 : x1;
        l->frame = {x, title->frame.y, width(text, 12), title->frame.height};
        l->text = x + l->frame.width > R ? QString() : text;
        prev = l;
    }
}

// Exact, case-sensitive match of the security's class against a fixed list; maText uses it to
// allow three decimals.
bool FxtCaption::IsJjzqflag() const {
    static const QStringList kClasses{"JYSJJ", "ZQHG", "ABOTHER", "FUND", "BFUND", "SMFUND", "QSFUND", "QSBFUND"};
    return kClasses.contains(m_.m_gglb);
}

// Centres the date label under the cross cursor. It only measures the text, which must be in the
// label already; with the cursor hidden the frame is emptied and the text stays.
void FxtCaption::cursorDate() {
    FxtLabel* D = T(11);
    if (!D) return;
    if (!layout_.cross.showFlag) {
        D->frame = {};
        return;
    }
    const FxtSize size = layout_.measure(D->text, 10);
    const double W = size.width + 2;
    double x = single(layout_.cross.xPos + m_.m_nleftblank - W / 2);
    const double dw = width(QStringLiteral("17/05/12"), 11);
    const double left = m_.kLineRect.x, right = m_.kLineRect.x + m_.kLineRect.width;
    // Keeps a sample date's width plus 5 points free at both ends. On a chart from 0 to 300 with
    // dw 45 and W 60, a cursor at 10 gives x = 50 instead of -20, and one at 290 gives 190 instead
    // of 260. In a chart too narrow for both, the left limit wins.
    if (left + dw + 5 > x) x = left + dw + 5;
    else if (x + W > right - dw - 5) x = right - W - dw - 5;
    D->frame = {x, m_.kLineRect.bottom() + 2, W, size.height};
}

}  // namespace kiv::charts

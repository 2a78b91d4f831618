// The compact caption pass of the live chart with the crosshair hidden:
// the header from the live quote (or from the bar while an adjusted chart
// shows its adjustment label), the main pane's row on every call, and
// either the volume row or the bottom pane's row; the other panes' labels
// are left as they are.
#include "charts/kline/FxtCaption.h"

#include <algorithm>

#include "charts/kline/FxtVolume.h"

namespace kiv::charts {

void FxtCaption::drawCaption2() {
    const int n = static_cast<int>(m_.m_AnalyseData.size());
    // A negative cursor stands for the last bar, and the resolved index is written back to the
    // model. With no bars it stays at -1, so a later call with data picks the last bar again.
    if (m_.cursor < 0) m_.cursor = n - 1;
    // This test keeps the bar index below in range. Without a usable bar only the name and code
    // labels are written.
    if (n == 0 || m_.cursor >= n) {
        nameAndCode(true);
        return;
    }
    Bar b;
    b.n = n;
    b.c = m_.cursor;
    b.B = m_.m_AnalyseData[static_cast<std::size_t>(b.c)];
    b.hasP = b.c > 0;
    // On the first bar P is a copy of B, so code that reads P without testing hasP sees no change
    // between the two.
    b.P = b.hasP ? m_.m_AnalyseData[static_cast<std::size_t>(b.c - 1)] : b.B;

    const Source s = headerSource(b);
    const bool tirb = layout_.settings.btirbflag, zs = m_.m_bzsmode;
    // Having no quote counts as traded; high and low print as 0 only when a quote is present and
    // its volume is 0.
    const bool traded = !m_.currInfo || m_.currInfo->volume > 0;
    struct Row {
        const char* value;
        float v;
        const char* fullTitle;
        const char* stripTitle;
        bool zeroBeforeTrade;
    };
    // Row k is paired with title label k, so the order open, high, low must not change.
    const Row rows[] = {{"lOpen", s.open, "今开", "开 ", false},
                        {"lHigh", s.high, "最高", " 高 ", true},
                        {"lLow", s.low, "最低", " 低 ", true}};
    for (std::size_t k = 0; k < 3; ++k) {
        const Row& r = rows[k];
        FxtLabel* V = L(r.value);
        FxtLabel* title = T(k);
        if (V) {
            // The colour compares the real value with the previous close even when the text shows
            // 0. With m_bzsmode on and btirbflag off, the plain number colour replaces it two
            // lines below.
            V->textColor = upDown(r.v, s.previous);
            V->text = PF(r.zeroBeforeTrade && !traded ? 0 : r.v);
            if (zs && !tirb) V->textColor = colours.FULLFXT_LABELNUMCOLOR;
        }
        if (!title) continue;
        title->text = layout_.F(zs ? r.fullTitle : r.stripTitle);
        if (zs) title->textColor = layout_.colours.FULLFXT_LABELNAMECOLOR;
    }
    if (FxtLabel* c = L("lClose")) {
        c->textColor = colours.FULLFXT_LABELNUMCOLOR;
        c->text = PF(s.previous);
    }
    if (zs) {
        // Before the first trade the large price is the previous close.
        const float p = s.previous > 0.00001f && s.now < 0.00001f ? s.previous : s.now;
        // The header places its right-aligned columns by measuring label texts, so the open, high
        // and low values and titles written above must be in place first.
        fullHeader(b, Header{p, s.previous, b.hasP}, true);
    } else {
        stripHeader(b, s.now, s.previous, false);
        periodName();
        maRow();
        packRows();
    }
    layout_.board().setAlpha(I("prezb"), 0);
    mainRow(true);
    compactPanes();
}

// Picks one source for all five prices so that they never mix. The bar wins when there is no
// quote, or when m_bherititle_jshq is off, the m_fqlabel label has a non-zero alpha, and either
// fqFlag is set or alpha differs from 1. With fqFlag 0, an alpha of 0.5 gives the bar while 0 or 1
// gives the quote.
FxtCaption::Source FxtCaption::headerSource(const Bar& b) const {
    const FxtLabel* fq = layout_.board().get(QStringLiteral("m_fqlabel"));
    const float alpha = fq ? fq->alpha : 0;
    const bool bars = !settings.m_bherititle_jshq && alpha != 0 && (m_.fqFlag != 0 || alpha != 1);
    if (bars || !m_.currInfo) return {b.B.closep, b.P.closep, b.B.openp, b.B.highp, b.B.lowp};
    const EKivSinHqInfo& q = *m_.currInfo;
    return {q.nowP, q.closeP, q.openP, q.maxP, q.minP};
}

void FxtCaption::compactPanes() {
    FxtLabelBoard& board = layout_.board();
    const bool tirb = layout_.settings.btirbflag, heri = m_.m_bheriflag, two = m_.m_btwomode;
    const int vol = m_.m_nvolzbindex, bot = m_.m_nbotzbindex;
    // In two-pane mode the volume formula must be in the bottom pane; otherwise it must be in the
    // middle pane with m_bdynaMode on.
    const bool volumeCaptions =
        layout_.m_bhideftflag == 0 && ((two && bot == vol) || (!two && m_.m_bdynaMode && vol == m_.m_nmidzbindex));
    if (volumeCaptions) {
        compactVolume();
        compactCursorDate();
        // In two-pane mode the bottom pane is the volume pane just captioned, so there is no
        // further row to write.
        if (two) {
            clearRow("prezb", QStringLiteral("zb"), true, false);
            return;
        }
    } else {
        clearRow("prevol", QStringLiteral("vol"), heri, false);
    }
    if (m_.m_ZbData.empty()) {
        clearRow("prezb", QStringLiteral("zb"), false, heri && !tirb);
        clearRow("prevol", QStringLiteral("vol"), false, heri && !tirb);
        return;
    }
    if (bot == vol) clearRow("prezb", QStringLiteral("zb"), false, heri);
    else if (two) clearRow("prevol", QStringLiteral("vol"), false, heri && !tirb);

    const Pane p = bottomPane();
    const tag_INDEXINFO* rec = formula(bot);
    if (!rec) {
        clearRow(p.title, p.prefix, true, false);
    } else {
        paneTitle(p, rec);
        const int t = I(p.title);
        if (heri && !tirb) {
            if (hasBars()) board.setAlphaValue(t, 1);
            board.bring(t);
        } else if (board.at(t).opacity == 0 && hasBars()) {
            // In this mode the title is raised only from full transparency; a partly faded one
            // keeps its value.
            board.setAlphaValue(t, 1);
        }
        paneOutputs(p, rec, unitAt(m_.m_ZbData), ruleFor(bot), startLine(rec));
    }
    compactCursorDate();
}

void FxtCaption::compactVolume() {
    FxtLabelBoard& board = layout_.board();
    const bool two = m_.m_btwomode;
    const FxtRect rect = two ? m_.zbRect : m_.volRect;
    Pane p = volumePane(rect, m_.m_nvolzbindex);
    // The volume outputs sit with the bottom pane's data when both indexes match, otherwise with
    // the middle pane's.
    p.values = m_.m_nbotzbindex == m_.m_nvolzbindex ? &m_.m_ZbData : &m_.m_ZbDataMid;
    const FxtLabel* prezb = L("prezb");
    p.titleY = m_.m_bzsmode && two && prezb ? prezb->frame.y : single(rect.y);
    const tag_INDEXINFO* rec = formula(p.index);
    if (!rec) {
        clearRow(p.title, p.prefix, true, false);
        return;
    }
    paneTitle(p, rec);
    const int t = I(p.title);
    if (m_.m_bheriflag) {
        if (board.at(t).alpha == 0 && hasBars()) board.setAlpha(t, 1);
        board.bring(t);
    }
    const zb_Unit* unit = unitAt(*p.values);
    const double right = rect.x + rect.width;
    // Each value starts 5 to the right of the label before it, beginning with the title. A title
    // at x 10 with width 40 puts the first value at 55; if that is 30 wide, the next starts at 90.
    const FxtLabel* prev = &board.at(t);
    const double y = prev->frame.y;
    for (int k = 1; k <= 16; ++k) {
        FxtLabel* l = board.get(p.prefix + QString::number(k));
        if (!l) continue;
        if (rec->nLineNum < k) {
            l->text.clear();
            continue;
        }
        // IsNanZb counts outputs from 0 and GetValue from 1, so both calls read the same output.
        // IsNanZb is also true for a null unit, which keeps GetValue from being reached.
        const QString text = IsNanZb(unit, k - 1) ? QString() : QLatin1Char(' ') + FxtVolumeText(unit->GetValue(k));
        const FxtSize size = layout_.measure(text, 12);
        l->frame = {prev->frame.x + prev->frame.width + 5, y, size.width,
                    std::max<double>(single(m_.titleHeight - 2), size.height)};
        l->textColor = lineColour(rec, k - 1, k == 1 ? 0 : 1);
        // The frame keeps its width when the text is dropped, so once one value passes the pane's
        // right edge, those after it start beyond the edge and are dropped too.
        l->text = right < l->frame.x + l->frame.width ? QString() : text;
        prev = l;
    }
}

void FxtCaption::compactCursorDate() {
    if (!m_.m_bheriflag || layout_.settings.btirbflag || layout_.cross.showFlag) return;
    if (FxtLabel* D = T(11)) D->frame = {};
}

}  // namespace kiv::charts

/*
 * Paints the fixed background of the chart and builds the colour set it uses. fxtLabelColours
 * turns the stored scheme and the colour table into optional colours, and paintFxtFrame reads them
 * from the layout. Painting goes from back to front: ground, pane frames, dashed grid, the marked
 * zone, then the notice for a series without bars. An unset colour paints nothing, except the main
 * ground, which falls back to white.
 */
#include "charts/kline/FxtFramePaint.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

QColor colourOr(const std::optional<QColor>& c) { return c.value_or(QColor(Qt::transparent)); }

// Collects line segments into a path without drawing them, so that one stroke with one pen covers
// all the panes. It holds references and must not outlive the layout and model.
struct FramePainter {
    const FxtLayout& layout;
    const FxtModel& m;
    bool compact;

    // A pane frame: open on the left unless the right-hand frame is drawn,
    // closed in the compact layout.
    void frame(QPainterPath& path, const FxtRect& r) const {
        // Outside vertical mode the right-hand frame moves the left edge out by 3 points.
        const double d = layout.m_bdrawrightflag && !m.m_bkivvertmode ? 3 : 0;
        const double L = r.x - d, R = r.x + r.width, T = r.y, B = r.y + r.height;
        path.moveTo(L, T);
        path.lineTo(R, T);
        // The compact frame draws each side as its own segment and closes the left side whatever
        // m_bdrawrightflag says.
        if (compact) {
            path.moveTo(R, B);
            path.lineTo(L, B);
            path.moveTo(R, T);
            path.lineTo(R, B);
            path.moveTo(L, B);
            path.lineTo(L, T);
            return;
        }
        path.lineTo(R, B);
        path.lineTo(L, B);
        if (layout.m_bdrawrightflag) path.lineTo(L, T);
    }

    void titleStrip(QPainterPath& path, const FxtRect& r) const {
        const double d = layout.m_bdrawrightflag && !m.m_bkivvertmode ? 3 : 0;
        // For a pane at y 100 and a title height of 18, the strip starts at 83. Its bottom is left
        // open, since the pane frame draws its top edge there.
        const double L = r.x - d, R = r.x + r.width, y0 = r.y - m.titleHeight + 1;
        path.moveTo(L, y0);
        path.lineTo(R, y0);
        path.moveTo(L, y0);
        path.lineTo(L, r.y);
        path.moveTo(R, y0);
        path.lineTo(R, r.y);
    }

    static void line(QPainterPath& path, const FxtRect& r, double y) {
        path.moveTo(r.x, y);
        path.lineTo(r.x + r.width - 1, y);
    }
};

}  // namespace

void paintFxtFrame(QPainter& p, const FxtLayout& layout) {
    const FxtModel& m = layout.model();
    const FxtLabelColours& c = layout.colours;
    const bool compact = m.m_bzsmode && m.m_bdynaMode;
    // Hints, opacity, pen and font are changed below; the matching restore gives the caller its
    // painter back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Without a scheme the picture still has a defined ground.
    p.fillRect(QRectF(0, 0, m.viewWidth, m.viewHeight), c.HQ_BACKCOLOR.value_or(QColor(Qt::white)));
    const FxtRect& k = m.kLineRect;
    if (compact)
        p.fillRect(QRectF(k.x - 3, k.y, k.width + 3, m.zbRect.bottom() - k.y), colourOr(c.HQ_BACKCOLOR_FULLFXT));

    const FramePainter fp{layout, m, compact};
    QPainterPath frames;
    if (layout.m_bdgtlmode) {
        fp.titleStrip(frames, k);
        if (!layout.m_bhideftflag) fp.titleStrip(frames, m.volRect);
    }
    // A pane without height (a view too small for its caption rows) is not drawn.
    for (const FxtRect* r : {&m.kLineRect, &m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect})
        if (r->height > 0) fp.frame(frames, *r);
    // Half-point lines drawn without antialiasing fill one device pixel in
    // full colour; a cosmetic pen of one pixel does that (Qt fades a thinner
    // pen instead).
    QPen pen(colourOr(c.HQ_FXTHERICOLOR), 0);
    pen.setCapStyle(Qt::FlatCap);
    p.strokePath(frames, pen);

    // The grid: one-point dashes and gaps; Qt counts the pattern in pen widths.
    QPainterPath grid;
    // Lines stand at every second unit: with the pane at y 20 and a unit of 30 they are at 80, 140
    // and 200.
    if (k.height > 1)
        for (int level : {2, 4, 6}) FramePainter::line(grid, k, k.y + level * m.m_fPerUnitHeight);
    if (m.volRect.height > 1) FramePainter::line(grid, m.volRect, m.volRect.y + m.volRect.height * 0.5);
    if (m.zbRect.height > 1) {
        // With two panes the lines are measured from below the title: a pane at 300, a title
        // height of 18 and a unit of 30 give 318 and 348. Otherwise there is one line at half
        // height.
        if (m.m_btwomode && !compact) {
            FramePainter::line(grid, m.zbRect, m.zbRect.y + m.titleHeight);
            FramePainter::line(grid, m.zbRect, m.zbRect.y + m.titleHeight + m.m_fPerUnitHeight);
        } else {
            FramePainter::line(grid, m.zbRect, m.zbRect.y + m.zbRect.height * 0.5);
        }
    }
    // Applies to the zone below as well as the grid. Without a stored scheme the value is 0 and
    // both are invisible.
    p.setOpacity(c.HQ_FXTHERIALPHA);
    QPen dash(colourOr(c.HQ_FXTHERICOLOR), 0);
    dash.setCapStyle(Qt::FlatCap);
    dash.setDashPattern({1, 1});
    p.strokePath(grid, dash);

    if (layout.m_bmachflag) {
        // Spans the chart from the top of the main pane to the bottom of the zb pane, gaps between
        // them included.
        const QRectF zone(layout.m_fstartx, k.y, layout.m_fendx - layout.m_fstartx, m.zbRect.bottom() - k.y);
        const QColor area = colourOr(c.XSKX_K1_AreaColor);
        p.fillRect(zone, area);
        p.setPen(QPen(area, 0));
        p.drawRect(zone);
    }
    // A series that came without bars leaves no empty chart unexplained.
    if (m.m_bnobars && m.dataFlag && k.height > 0) {
        // The grid's opacity is still in force here and would fade the text, or hide it at 0.
        p.setOpacity(1);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(colourOr(c.HQ_TIMECOLOR));
        p.setFont(kivFontOfSize(14, false));
        p.drawText(QRectF(k.x, k.y, k.width, k.height), Qt::AlignCenter, QStringLiteral("暂无数据"));
    }
    p.restore();
}

std::optional<QColor> storeColour(const _EKIVCOLORREF& e) {
    // A record with all four parts zero means the colour was not set. Opaque black has a non-zero
    // alpha and stays a colour.
    if (e.red == 0 && e.green == 0 && e.blue == 0 && e.alpha == 0) return std::nullopt;
    return toQColor(EKivGetData::GetNSColor(e));
}

FxtLabelColours fxtLabelColours(const EKivGetData* getdata, const ColourInfo* colours) {
    // Either source may be null. Its colours then stay unset, and the painter's fallbacks take
    // over.
    FxtLabelColours c;
    if (getdata) {
        const tagEKIVCLRCFG& cfg = getdata->colorcfg();
        const auto q = storeColour;
        c.HQ_GRAPHCOLOR = q(cfg.HQ_GRAPHCOLOR);
        c.HQ_TIMECOLOR = q(cfg.HQ_TIMECOLOR);
        c.HQ_TIMECOLOR2 = q(cfg.HQ_TIMECOLOR2);
        c.HQ_LEVELCOLOR = q(cfg.HQ_LEVELCOLOR);
        c.HQ_FXTHERICOLOR = q(cfg.HQ_FXTHERICOLOR);
        c.FULLFXT_LABELNAMECOLOR = q(cfg.FULLFXT_LABELNAMECOLOR);
        c.HQ_FXTZQSEG_TXTCOLOR = q(cfg.HQ_FXTZQSEG_TXTCOLOR);
        c.HQ_FXTZQSEG_BACKCOLOR = q(cfg.HQ_FXTZQSEG_BACKCOLOR);
        c.HQ_FXTZQSEG_TXTCOLOR2 = q(cfg.HQ_FXTZQSEG_TXTCOLOR2);
        c.HQ_FXTZQSEG_BACKCOLOR2 = q(cfg.HQ_FXTZQSEG_BACKCOLOR2);
        c.HQ_FXTZQSEG_LINECOLOR = q(cfg.HQ_FXTZQSEG_LINECOLOR);
        c.HQ_FXTZQSEG_SELTXTCOLOR = q(cfg.HQ_FXTZQSEG_SELTXTCOLOR);
        c.HQ_FXTZQSEG_BACKCOLOR_SEL = q(cfg.HQ_FXTZQSEG_BACKCOLOR_SEL);
        c.HQ_BACKCOLOR = q(cfg.HQ_BACKCOLOR);
        c.HQ_BACKCOLOR_FULLFXT = q(cfg.HQ_BACKCOLOR_FULLFXT);
        c.XSKX_K1_AreaColor = q(cfg.XSKX_K1_AreaColor);
        for (std::size_t i = 0; i < 6; ++i) c.HQ_ZBCOLOR[i] = q(cfg.HQ_ZBCOLOR[i]);
        c.HQ_FXTHERIALPHA = cfg.HQ_FXTHERIALPHA;
    } else {
        c.HQ_FXTHERIALPHA = 0;
    }
    if (colours) {
        // Here the entry itself says whether it is set, so unlike storeColour there is no test for
        // zero parts.
        const auto q = [](const KivColour& e) { return e ? std::optional<QColor>(toQColor(*e)) : std::nullopt; };
        c.GGHQ4_LabTxtColor = q(colours->GGHQ4_LabTxtColor());
        c.GGHQ4_LabBackColor = q(colours->GGHQ4_LabBackColor());
        c.GGHQ4_BtnFrameColor2 = q(colours->GGHQ4_BtnFrameColor2());
        c.PZDJSZ_FxtDjColor1 = q(colours->PZDJSZ_FxtDjColor1());
    }
    return c;
}

}  // namespace kiv::charts

/*
 * Computes where the texts and images of the base-information panel go, from the position settings
 * and the panel's width. ComputeMetrics comes first: it reads the settings once and derives the
 * columns, text lines and grid rows that most of the other functions take. ZxgLayout instead reads
 * the settings itself and repeats part of that arithmetic. Nothing is drawn or stored here, so a
 * new width or other settings call for computing the metrics and frames again.
 */
#include "quote/panels/BaseInfoLayout.h"

#include "ui/config/PositionInfo.h"

namespace kiv::baseinfo {
namespace {

float V(const PositionInfo& p, const char* key) { return p.valueForKey(QLatin1String(key)); }

// The 0 after the keys is the fixed font size, unused here because the size comes from a setting;
// StatusLayout and ExpanderLayout do the reverse, with a number and an empty key. The last value
// is the alpha.
SlotSpec Spec(QRect frame, const char* size, const char* bold, int align = 0, Click click = Click::None) {
    return SlotSpec{frame, QLatin1String(size), QLatin1String(bold), 0, align, click, 1};
}

constexpr const char* kName = "GGHQ2_FontName";
constexpr const char* kNameBold = "GGHQ2_FontNameBold";
constexpr const char* kNum = "GGHQ2_FontNum";
constexpr const char* kNumBold = "GGHQ2_FontNumBold";

}  // namespace

// The order of the steps matters, as later metrics build on earlier ones already cut to whole
// pixels.
Metrics ComputeMetrics(const PositionInfo& p, float width, bool compact) {
    Metrics m;
    m.E1 = V(p, "GGHQ1_Edge");
    m.E2 = V(p, "GGHQ2_Edge");
    m.E3 = V(p, "GGHQ3_Edge");
    m.T1 = V(p, "GGHQ1_SpaceTop");
    m.T2 = V(p, "GGHQ2_SpaceTop");
    m.T3 = V(p, "GGHQ3_SpaceTop");
    m.N2 = V(p, "GGHQ2_FontNameHeight");
    m.U2 = V(p, "GGHQ2_FontNumHeight");
    m.A2 = V(p, "GGHQ2_Space1");
    m.B2 = V(p, "GGHQ2_Space2");
    m.N3 = V(p, "GGHQ3_FontNameHeight");
    m.A3 = V(p, "GGHQ3_Space1");
    m.S3 = V(p, "GGHQ3_Space2");
    m.P1 = V(p, "GGHQ1_FontPriceHeight");
    m.D1 = V(p, "GGHQ1_FontUpDownHeight");
    m.G1 = V(p, "GGHQ1_Space");
    m.IW = V(p, "GGHQ22_ImgWidth");
    m.N22 = V(p, "GGHQ22_FontNameHeight");
    m.D22 = V(p, "GGHQ22_FontUpDownHeight");
    m.SI = V(p, "GGHQ22_SpaceIndustry");
    m.W = static_cast<int>(width);
    // With W 600 and E1 10 the first column is 290 wide, and 193 when compact; what is left for
    // the quote columns (rem) is then 290 or 387.
    const float colW = compact ? (m.W - 2 * m.E1) / 3 : (m.W - 2 * m.E1) * 0.5f;
    m.cw = static_cast<int>(colW);
    m.e1 = static_cast<int>(m.E1);
    m.e3 = static_cast<int>(m.E3);
    m.iw = static_cast<int>(m.IW);
    m.xR = static_cast<int>(m.E2 + m.e1 + m.cw);
    m.rem = static_cast<int>(m.W - 2 * m.E1 - m.cw);
    m.half = m.rem / 2;
    m.third = m.rem / 3;
    // The cast keeps the fraction, 290 / 3 = 96.67, where half and third are whole-number
    // divisions.
    m.q = static_cast<float>(m.rem) / (compact ? 4 : 3);
    m.y1 = static_cast<int>(m.T1);
    m.y2 = static_cast<int>(m.y1 + m.N2 + m.A2);
    m.y3 = static_cast<int>(m.y2 + m.U2 + m.B2);
    // Summed from y1 and not from y3, so the fractions already cut from y2 and y3 do not add up.
    // With y1 4, N2 14.4, A2 2, U2 16 and B2 3.4, y4 is 56; going on from y3 (39) would give 55.
    m.y4 = static_cast<int>(m.y1 + 2 * m.N2 + 2 * m.A2 + m.U2 + m.B2);
    m.rows[0] = static_cast<int>(m.y4 + m.U2 + m.T3);
    // Eleven rows of three pairs starting at slot 11 make 76 the last slot the grid can place.
    for (int k = 1; k < 11; ++k) m.rows[k] = static_cast<int>(m.rows[k - 1] + m.N3 + m.A3);
    // Three cells and two gaps fill the width between the edges: with W 600, E3 10 and S3 5 a cell
    // is 190 wide and the columns start at 10, 205 and 400.
    m.cellW = static_cast<int>((m.W - 2 * m.E3 - 2 * m.S3) / 3);
    m.cols[0] = m.e3;
    m.cols[1] = static_cast<int>(m.e3 + m.cellW + m.S3);
    m.cols[2] = static_cast<int>(m.e3 + 2 * (m.cellW + m.S3));
    return m;
}

// Slots 0 to 2 are the price block, 3 to 10 the quote lines and the rest the grid. From 3 on, an
// odd slot is a caption and the next even one its value. When compact, 11 to 14 become a third
// quote column, so the grid's first two cells stay empty.
SlotSpec SlotLayout(const Metrics& m, const LayoutInput& in, int slot) {
    const auto r = [](float x, float y, float w, float h) {
        return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    };
    const int xR = m.xR;
    const float q = m.q;
    const float E2 = m.E2;
    if (slot == 0) {
        return Spec(r(m.e1, m.y1 + 5, m.cw, m.P1), "GGHQ1_FontPrice", "GGHQ1_FontPriceBold", in.priceStyle == 0 ? 2 : 0,
                    Click::Base);
    }
    if (slot == 1) {
        // Keeps its fonts and click but has an empty frame and alpha 0, so it takes no room.
        SlotSpec s = Spec(QRect(), "GGHQ1_FontUpDown", "GGHQ1_FontUpDownBold", 2, Click::Base);
        s.alpha = 0;
        return s;
    }
    if (slot == 2) {
        return Spec(r(m.e1, m.y1 + m.P1 + m.G1, m.cw, m.D1), "GGHQ1_FontUpDown", "GGHQ1_FontUpDownBold", 2,
                    Click::Base);
    }
    if (slot <= 14 && (slot <= 10 || in.compact)) {
        const bool caption = slot % 2 == 1;
        const char* size = caption ? kName : kNum;
        const char* bold = caption ? kNameBold : kNumBold;
        if (in.positionMode && (slot == 8 || slot == 10)) {
            const QRect& icon = in.iconFrame;
            const float x = static_cast<int>(icon.x() + (icon.width() - m.IW) * 0.5f);
            const float mid = icon.y() + icon.height() * 0.5f;
            // The two texts sit around the icon's middle. With the middle at 24, N22 14, D22 12
            // and SI 4, slot 8 covers 4 to 18 and slot 10 starts at 26.
            if (slot == 8) {
                return Spec(r(x, mid - m.N22 - m.D22 * 0.5f, m.IW, m.N22), "GGHQ22_FontName", "GGHQ22_FontNameBold", 2,
                            Click::Industry);
            }
            return Spec(r(x, mid + m.SI * 0.5f, m.IW, m.D22), "GGHQ22_FontUpDown", "GGHQ22_FontUpDownBold", 2,
                        Click::Industry);
        }
        // Slots 8 and 10 have returned above, so this empties the frames of the other quote slots
        // up to 9; the compact slots 11 to 14 are still placed.
        if (in.positionMode && slot >= 3 && slot <= 9) return Spec(QRect(), size, bold);
        const float lineY[] = {float(m.y1), float(m.y2), float(m.y3), float(m.y4)};
        // Lines: 3, 5 -> 0; 4, 6 -> 1; 7, 9 -> 2; 8, 10 -> 3; 11 to 14 -> 0 to 3.
        const int line = slot >= 11 ? slot - 11 : (slot - 3) / 4 * 2 + (caption ? 0 : 1);
        const float h = caption ? m.N2 : m.U2;
        const float y = lineY[line];
        // Slot 9, for example, is a caption on line (9 - 3) / 4 * 2 = 2 in column (6 / 2) % 2 = 1.
        const int column = slot >= 11 ? 2 : ((slot - 3) / 2) % 2;
        if (slot >= 11) {
            SlotSpec s = Spec(r(xR + 2 * q, y, q, h), size, caption ? kNameBold : kNumBold);
            // The value keeps the number's bold key and height but takes its size from the
            // caption's font.
            if (!caption) s.sizeKey = QLatin1String(kName);
            return s;
        }
        if (in.compact) {
            if (column == 1) return Spec(r(xR + q, y, q, h), size, bold);
            if (slot == 3) return Spec(r(xR, y, m.third - E2, h), size, bold);
            if (slot == 4 || slot == 8) return Spec(r(xR, y, m.third - E2, h), size, bold);
            return Spec(r(xR, y, q, h), size, bold);  // slot 7
        }
        // Without extras two halves share the space; with them the columns shrink to thirds,
        // leaving the last third, where ExtraLayout puts its frames.
        if (!in.extra) {
            if (column == 1) return Spec(r(xR + m.half, y, m.half, h), size, bold);
            return Spec(r(xR, y, m.half - E2, h), size, bold);
        }
        if (column == 1) return Spec(r(xR + q, y, q, h), size, bold);
        if (slot == 3) return Spec(r(xR, y, m.third - E2, h), size, bold);
        return Spec(r(xR, y, q - E2, h), size, bold);
    }
    // The grid: caption and value share the cell of their pair.
    const int pair = (slot - 11) / 2;
    // Slots 17 and 18 both give pair 3, hence row 1, column 0.
    const int row = pair / 3;
    const int column = pair % 3;
    const QRect cell(m.cols[column], m.rows[row], m.cellW, static_cast<int>(m.N3));
    if (slot % 2 == 1) return Spec(cell, "GGHQ3_FontName", "GGHQ3_FontNameBold", 0);
    return Spec(cell, "GGHQ3_FontNum", "GGHQ3_FontNumBold", 1);
}

// The centre is kept because 13 / 2 equals 2 + 9 / 2, both 6.5.
SlotSpec StatusLayout(const Metrics& m) {
    // The line of the 10-pixel font is taller than the 9-pixel strip from 2
    // its text is centred in: the frame keeps that centre and holds the whole
    // line, so the characters' tops and feet are not cut.
    SlotSpec s{QRect(0, 0, m.cw, 13), QString(), QLatin1String("GGHQ3_FontNumBold"), 10, 2, Click::Base, 1};
    return s;
}

// With withZxg the icon is centred in the first two thirds of the second column, leaving the last
// third to ZxgLayout. With e1 10, cw 290 and iw 40 it starts at 376, otherwise at 425.
QRect IndustryIconFrame(const Metrics& m, bool withZxg) {
    const float f = withZxg ? 2.0f / 3.0f : 1.0f;
    const float px = m.e1 + m.cw + (f * m.cw - m.iw) * 0.5f;
    return QRect(static_cast<int>(px), m.y1, m.iw, m.iw);
}

// j must be 0 to 3, as it indexes the four text lines; even ones are captions.
SlotSpec ExtraLayout(const Metrics& m, int j) {
    const int x = m.xR + (2 * m.cw) / 3;
    const int w = static_cast<int>(m.cw / 3 - m.E1);
    const int ys[] = {m.y1, m.y2, m.y3, m.y4};
    const bool caption = j % 2 == 0;
    return Spec(QRect(x, ys[j], w, static_cast<int>(caption ? m.N2 : m.U2)), caption ? kName : kNum,
                caption ? kNameBold : kNumBold);
}

SlotSpec ExpanderLayout(const Metrics& m) {
    // This is the sum behind y4 plus one pixel, but counted from T2 instead of T1.
    const float y = m.T2 + 2 * m.N2 + m.U2 + 2 * m.A2 + m.B2 + 1;
    SlotSpec s{QRect(m.e1, static_cast<int>(y), m.cw - m.e1 - 5, static_cast<int>(m.U2 - 1)),
               QString(),
               QString(),
               12,
               0,
               Click::Base,
               1};
    return s;
}

// Centres the image between mx and the panel's right side: with xR 300, q 100, a panel 800 wide
// and an image 110 wide, mx is 590 and the image starts at 640.
QRect SuperPKFrame(const Metrics& m, const QSize& panel, const QSize& image) {
    const float mx = m.xR + 3 * m.q - 10;
    return QRect(static_cast<int>(mx + (panel.width() - mx - image.width()) / 2), (panel.height() - image.height()) / 2,
                 image.width(), image.height());
}

ZxgFrames ZxgLayout(const PositionInfo& p, float width, const QSize& image) {
    const float T2 = V(p, "GGHQ2_SpaceTop"), N2 = V(p, "GGHQ2_FontNameHeight"), U2 = V(p, "GGHQ2_FontNumHeight"),
                A2 = V(p, "GGHQ2_Space1"), B2 = V(p, "GGHQ2_Space2"), E1 = V(p, "GGHQ1_Edge");
    const int W = static_cast<int>(width);
    const float H = T2 + 2 * (N2 + U2) + 2 * A2 + B2;
    // Must stay in step with the non-compact column width in ComputeMetrics, or this area drifts
    // from the icon beside it. For width 600 and E1 10, cw is 290, x0 is 193 + 10 + 290 + 8 = 501
    // and w0 is 96.
    const int cw = static_cast<int>((W - 2 * E1) * 0.5f);
    const int x0 = static_cast<int>((2 * cw) / 3 + E1 + cw + 8);
    const int w0 = cw / 3;
    ZxgFrames f;
    f.area = QRect(x0, 0, w0, static_cast<int>(H));
    f.image = QRect(static_cast<int>(x0 + (w0 - image.width()) * 0.5f), static_cast<int>((H - image.height()) * 0.5f),
                    image.width(), image.height());
    return f;
}

}  // namespace kiv::baseinfo

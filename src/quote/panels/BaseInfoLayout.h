// The geometry of the base-information panel, without a window: from the
// panel's width, its style and the size keys of PositionInfo, the frame,
// font keys, alignment and click of every label slot and of the panel's
// other views. The panel only applies what these functions answer.
//
// y grows downwards; int() truncates toward zero as the metrics say.
//
// Plain functions; main thread.
#pragma once

#include <optional>
#include <vector>

#include <QRect>
#include <QSize>
#include <QString>

class PositionInfo;

namespace kiv::baseinfo {

// The derived layout values of one panel width.
struct Metrics {
    float E1 = 0, E2 = 0, E3 = 0, T1 = 0, T2 = 0, T3 = 0, N2 = 0, U2 = 0, A2 = 0, B2 = 0, N3 = 0, A3 = 0, S3 = 0,
          P1 = 0, D1 = 0, G1 = 0, IW = 0, N22 = 0, D22 = 0, SI = 0;
    int W = 0, cw = 0, e1 = 0, e3 = 0, iw = 0, xR = 0, rem = 0, half = 0, third = 0;
    float q = 0;
    int y1 = 0, y2 = 0, y3 = 0, y4 = 0;
    int rows[11] = {};
    int cellW = 0;
    int cols[3] = {};
};
Metrics ComputeMetrics(const PositionInfo& positions, float width, bool compact);

enum class Click { None, Base, Industry };

// One view of the panel as built.
struct SlotSpec {
    QRect frame;
    QString sizeKey;  // the font's size key; empty: system font of fixedSize
    QString boldKey;
    int fixedSize = 0;
    int align = 0;  // 0 left, 1 right, 2 centred
    Click click = Click::None;
    float alpha = 1;
};

struct LayoutInput {
    float width = 0;
    bool compact = false;
    bool extra = false;         // the header keeps a third column
    bool positionMode = false;  // the industry row is configured
    int priceStyle = 0;         // nssxs_style
    QRect iconFrame;            // the industry icon's frame (null: none)
};

// The label of slot i (0 to 76, or 0 to 14 compact).
SlotSpec SlotLayout(const Metrics& m, const LayoutInput& in, int slot);
// The small caption above the price (tag 2001).
SlotSpec StatusLayout(const Metrics& m);
// The industry icon's frame (tag 901) for an icon of width iw.
QRect IndustryIconFrame(const Metrics& m, bool withZxg);
// The four extra-column labels (tags 3598 to 3601), j = 0 to 3.
SlotSpec ExtraLayout(const Metrics& m, int j);
// The expander label (tag 9900).
SlotSpec ExpanderLayout(const Metrics& m);
// The extended order-book button (tag 3013) in a panel of that size.
QRect SuperPKFrame(const Metrics& m, const QSize& panel, const QSize& image);
// The watch-list button: click area (7022) and image (7021).
struct ZxgFrames {
    QRect area;
    QRect image;
};
ZxgFrames ZxgLayout(const PositionInfo& positions, float width, const QSize& image);

}  // namespace kiv::baseinfo

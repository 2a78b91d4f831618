// DataFxtDrawViewEx: the drawing surface of the K-line chart. It reads the
// chart's model (bars, window, pane rectangles, ranges, indicator outputs)
// and paints into the chart's cached picture: the candles and what belongs
// to them (overlaid index, own trades, signal and ex-rights marks, date
// labels, close and cost lines, price gaps, the price-pane indicator), then
// the indicator panes with their volume bars, line styles and per-bar draw
// kinds. It provides the value-to-pixel mappings, the bar-slot geometry and
// the line colours every part of the drawing uses.
//
// Marks are plain rectangles computed from the model before painting
// (layoutMarks), painted with the picture, and hit-tested on a click: an
// ex-rights mark opens the ex-rights list at its date, a signal mark
// selects or deselects its signal and asks for a normal redraw.
//
// Lower panes draw in their plot area (FxtModel::plotArea), below the band
// their caption row stands in.
//
// Thread-safety: the painting functions only read; panes may be painted on
// several threads at once while the model does not change. Everything else:
// main thread.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "charts/kline/FxtModel.h"
#include "charts/kline/FxtSurfaceBatch.h"
#include "formula/calc_series.h"
#include "formula/records/zb_unit.h"
#include "ui/common/widgets/KivTextDraw.h"

class ColourInfo;
class CustomSetting;
class EKivGetData;
class PositionInfo;
class QPainter;
struct tag_INDEXINFO;

namespace kiv::charts {

// The settings the drawing reads.
struct FxtSurfaceSettings {
    int nklinetype = 1;  // 0 solid, 2 price bars, else hollow rising candles
    bool bnoyxztzb = false;
    int nmaxqknum = 5;
    bool bshowqkdata = true;
    bool bfxt_cqcx = false;
    bool btirbflag = false;
    bool m_bfxt_bottime = false;
    bool blay_AmeriLine = false;
    int m_nautolayType_fxt = 0;
    bool m_bjymm_bst = false;
    bool m_bjymm_cbx = false;
    float GGK_fxt_xxx = 1;  // line-width unit of plain lines
    static FxtSurfaceSettings from(const CustomSetting& custom, const PositionInfo* sizes);
    bool operator==(const FxtSurfaceSettings&) const = default;
};

// The colours the drawing uses (colour record and scheme keys).
struct FxtSurfaceColours {
    QColor HQ_BACKCOLOR{255, 255, 255};
    QColor HQ_KPCOLOR{230, 40, 40};
    QColor HQ_KNCOLOR{20, 160, 60};
    QColor HQ_KNCOLOR2{20, 160, 60};
    QColor HQ_LEVELCOLOR{120, 120, 120};
    QColor HQ_AXISCOLOR{200, 200, 205};
    QColor HQ_TIMECOLOR2{90, 90, 95};
    QColor GGK_QK{255, 200, 80, 110};
    std::array<QColor, 6> HQ_ZBCOLOR{QColor(40, 40, 40), QColor(230, 150, 0), QColor(200, 0, 200),
                                     QColor(0, 140, 0),  QColor(0, 90, 220),  QColor(120, 120, 120)};
    QColor PZDJSZ_FxtDjColor1{0, 90, 220};
    QColor GGKEX_BColor{230, 40, 40};
    QColor GGKEX_SColor{20, 160, 60};
    QColor GGKEX_TColor{0, 90, 220};
    QColor GGKEX_CbxColor{200, 0, 200};
    // From the chart store's current scheme and the colour scheme; a key
    // either leaves unset keeps the default above.
    static FxtSurfaceColours from(const EKivGetData* getdata, const ColourInfo* scheme);
    bool operator==(const FxtSurfaceColours&) const = default;
};

// What the chart view holds beside its model that the drawing reads.
struct FxtSurfaceState {
    bool showQk = false;   // GetShowQkFlag
    bool bjzflag = false;  // fund net values
    bool bdgtlmode = false;
    bool midZq = false;       // IsMidZqflag
    bool cqcxPeriod = false;  // IsCqcxPeriod
    bool layPeriod = false;   // IsLayPeriod
    // The signal dates ("BUYFLAG", "SELLFLAG") and the selected one (-1 none).
    std::set<int> buyDates, sellDates;
    int ncurbsdate = -1;
    // Own trades: the security's record of the main account, or none.
    std::optional<QVariantMap> ownTrades;
    float volUnit = 1;  // GetVolUnit
    bool operator==(const FxtSurfaceState&) const = default;
};

// A formula as the drawing needs it.
struct FxtSurfaceFormula {
    std::string name;
    bool userFormula = false;  // nType 15
    int mainMode = 0;          // 1 shares the price axis, 512 replaces the candles
    struct Line {
        int style = 0;
        std::uint32_t colour = 0xFFFFFFFFu;  // packed 0xBBGGRR; above 24 bits: none
        int width = 1;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> lines;
    // The formula of an engine record; none for null.
    static std::optional<FxtSurfaceFormula> of(const tag_INDEXINFO* record);
    bool operator==(const FxtSurfaceFormula&) const = default;
};

// A clickable mark placed by the candle drawing.
struct FxtMark {
    enum Kind { kSignal, kCqcxImage, kCqcxHit };
    Kind kind = kSignal;
    QRectF rect;
    int tag = 0;  // the bar's date; the hit area's is date + 100000000
    QString image;
    bool operator==(const FxtMark&) const = default;
};

// What a mark click opens: the ex-rights list at a date.
class FxtCqcxOpener {
public:
    virtual ~FxtCqcxOpener() = default;
    virtual void PopUpCqcx(int date) = 0;
};

// The chip distribution panel in the surface's right strip.
class FxtChipPanel {
public:
    virtual ~FxtChipPanel() = default;
    virtual double alpha() const = 0;
    // Shows the chip state of a bar slot now, or after queuing the
    // calculation; brings the panel to the front of its strip.
    virtual void ShowChipInfo(int slot) = 0;
    virtual void ShowChipInfo2(int slot) = 0;
    virtual void bringToFront() = 0;
};

// Where the strips and the chip panel go.
struct FxtChipLayout {
    FxtRect left;         // the left margin strip (dynamic mode only)
    FxtRect right;        // the right strip the panel lies in
    FxtRect back, panel;  // in the right strip; zero when hidden
    bool shown = false;
};

class DataFxtDrawViewEx {
public:
    explicit DataFxtDrawViewEx(const FxtModel& model) : m_(model) {}

    FxtSurfaceSettings settings;
    FxtSurfaceColours colours;
    FxtSurfaceState state;
    // The formula of a list-0 index; none when there is none. Default: the
    // model's engine (traits only: no colours, widths or type).
    std::function<std::optional<FxtSurfaceFormula>(int)> formula;
    // A skin image by folder and name (null image: none).
    std::function<QImage(const QString&, const QString&)> skinImage;
    // The size of a text in the system font of that size.
    static QSizeF textSize(const QString& text, int pointSize);
    // Opens the ex-rights list; null: an ex-rights click does nothing.
    FxtCqcxOpener* cqcx = nullptr;
    // A click changed the marks: the chart redraws.
    std::function<void()> redraw;

    // ---- Bar slots and mappings ----
    struct SlotRange {
        int first = 0;
        int end = 0;
    };
    SlotRange slotRange() const;
    static float Get5Rate(float x);
    float halfWidth() const { return Get5Rate(m_.m_dWidth * 0.5f); }
    // The slot centres of a pane whose left edge is paneX, worked out once
    // for a pass over its bars.
    struct SlotMap {
        double offset, per, base;
        float x(int i) const { return static_cast<float>(offset + (per * i + base + 2)); }
    };
    SlotMap slotMap(double paneX) const;
    // Centre of slot i in a pane whose left edge is paneX.
    float slotX(int i, double paneX) const { return slotMap(paneX).x(i); }
    // An indicator pane's value-to-pixel mapping (getZBYPos2, getZBYPos),
    // its pane, range and mode read once for a pass over its bars.
    struct ZbMap {
        int secNum = 0;
        bool pane = false;  // topflag 0 to 5; any other maps every value to 0
        float H = 0;
        double bottom = 0;
        float max = 0, min = 0;
        bool pricePane = false;  // topflag 0
        bool mainPane = false;   // the price pane's own indicator
        int mode = 0;            // that indicator's axis mode
        bool noyxz = false;      // settings.bnoyxztzb
        float minPrice = 0, maxPrice = 0, pricePerUnit = 0;
        // Height above the pane bottom; its y. Inline: called for every
        // point of every line.
        [[gnu::always_inline]] float height(float v) const;
        [[gnu::always_inline]] float y(float v) const;
    };
    ZbMap zbMap(int secNum, int index, int topflag) const;
    float getYPos(float v, int secNum) const;
    float getYPos4(float v, int secNum, float zbheight, float maxzb) const;
    // Height above the pane bottom of an indicator value, and its y.
    float getZBYPos2(float v, int secNum, int index, int topflag) const;
    float getZBYPos(float v, int secNum, int index, int topflag) const;
    static float GetZbValue(const zb_Unit* unit, int n) {
        if (!unit) return kNoValue;
        const float v = unit->GetValue(n + 1);
        return std::isnan(v) ? kNoValue : v;
    }
    static bool IsNanZb(const zb_Unit* unit, int n);
    // The pen colour of a line: none where the walk ends first, clear
    // without a formula.
    std::optional<QColor> GetLineColor(const FxtSurfaceFormula* f, int index, int start) const;
    bool IsDotLine(int setcode) const;
    // The rectangle a pane's drawing uses (the plot area of lower panes).
    FxtRect paneRect(int topflag) const;
    // The pane's value range: (max, min).
    std::pair<float, float> paneRange(int topflag, int index) const;

    // The factor between the volume formula's values and the bars' volume,
    // read from the first bar on screen that has both; 1 without one.
    static float volumeUnit(const FxtModel& model);

    // A bar on screen lies outside the price, volume or volume-pane range:
    // the ranges are to be computed again before drawing.
    bool barsOutOfRange() const;

    // ---- Strips and chip panel ----
    // The strips of a surface viewWidth wide, and the panel when the chart
    // shows it (chipFlag) below its title strip (titleHeight_chip with the
    // edition flag, else the chart's title height).
    FxtChipLayout chipLayout(double viewWidth, bool chipFlag, float titleHeightChip) const;
    FxtChipPanel* chip = nullptr;
    // The panel follows the cursor's bar (GetCursor), or a slot, while it
    // shows (alpha exactly 1).
    void drawChip(int cursor);
    void ShowChipInfo(int slot);

    // ---- Marks ----
    // Places the marks of the bars on screen (before painting).
    void layoutMarks();
    const std::vector<FxtMark>& marks() const { return marks_; }
    // A click at a point of the surface: true when it hit a mark.
    bool click(double x, double y);
    void OnJyClick(int tag);
    void OnCqcxClick(int tag);
    void OnCqcxClick1(int tag);

    // ---- Drawing ----
    // Everything: the candles and the panes of the current mode.
    void paint(QPainter& p) const;
    // The bars of slots before `slot` are left out of the next paints (their
    // columns are kept from an earlier picture), and so are the texts that
    // end left of x `shownFrom`; INT_MIN paints them all.
    void setPaintFrom(int slot, double shownFrom = -1e9) {
        paintFrom_ = slot;
        shownFrom_ = shownFrom;
    }
    // Every slot's drawing depends on its own bar and records and its
    // neighbours' only (no dashes, overlay or per-bar texts), and no pen is
    // wider than maxPen pixels: the columns of a few slots can be painted
    // alone over a picture of the same scales.
    bool paintsSlotsAlone(double maxPen) const;
    // The widest pen the slots are drawn with.
    double widestPen() const;
    // The panes paint draws, in order (topflag, rectangle, data, formula).
    struct PaneCall {
        int topflag;
        FxtRect rect;
        const std::vector<zb_Unit>* data;
        int index;
    };
    std::vector<PaneCall> paneCalls() const;
    void drawKLine(QPainter& p) const;
    void drawZb(QPainter& p, const FxtRect& rect, const std::vector<zb_Unit>& data, int index, int topflag) const;
    void drawVol(QPainter& p, const FxtRect& rect, const std::vector<zb_Unit>& data, int index, int topflag) const;
    void drawQuekou(QPainter& p) const;
    // The draw kind of a line: the first kind of the whole series that is
    // not -1; cached per series and line. The kinds of a pane's records
    // are kept while the calculation leaves them alone and looked for again
    // only from the first record it rewrote.
    int lineKind(const std::vector<zb_Unit>& data, int line) const;
    // The outputs were calculated again: the kinds and axis modes are
    // found afresh.
    void seriesChanged();
    // A redraw is on its way: the axis modes, and the kinds of series that
    // are no pane's, are found afresh; a pane's kinds follow its records.
    void beforeRedraw();

    // ---- Price gaps ----
    struct Gap {
        int slot = 0;
        bool up = false;
        float bottom = 0, top = 0;  // edge prices
        bool operator==(const Gap&) const = default;
    };
    // The open gaps of the bars on screen, newest origin first, at most
    // nmaxqknum of them.
    std::vector<Gap> findGaps() const;
    // "%.2f-%.2f" with the quote's decimals: the upper edge first.
    QString gapLabel(const Gap& g) const;
    // The top-left of a gap's label of the given size: 2 px right of the
    // band's start, below an up gap and above a down gap; a label that
    // would run past the price pane's right edge, over the axis, ends 2 px
    // inside it.
    QPointF gapLabelAt(const Gap& g, const QSizeF& size) const;

    // ---- Own trades ----
    struct OwnTrade {
        bool buy = false, sell = false;
        double buyQty = 0, buyAmount = 0, sellQty = 0, sellAmount = 0;
    };
    OwnTrade ownTradeOf(int date) const;
    // The top of an own-trade mark of height m for a bar and its predecessor.
    float ownTradeY(const OwnTrade& t, const Analyse_Unit& bar, const Analyse_Unit& prev, float yH, float yL,
                    float m) const;
    // The top of the date labels of the price pane.
    float dateLabelY() const;
    // The date label of a bar by period and mode; empty where none.
    QString dateLabel(int date) const;

    const FxtModel& model() const { return m_; }
    // The formula the drawing takes for a list-0 index.
    std::optional<FxtSurfaceFormula> formulaOf(int index) const;

private:
    // slotRange() less the slots the paints leave out.
    SlotRange paintRange() const;
    // The values of a pane's lines over the slots painted (FxtSurfaceZb.cpp).
    class PaneValues;
    void drawLineKind(QPainter& p, int kind, const FxtRect& rect, const std::vector<zb_Unit>& data, int index,
                      int topflag, int line, const FxtSurfaceFormula& f, int secNum, float w, const QColor& c,
                      PaneValues& values) const;
    void drawPlain(QPainter& p, const FxtRect& rect, int index, int topflag, int line, const FxtSurfaceFormula& f,
                   int secNum, float w, PaneValues& values) const;
    void drawStyle(QPainter& p, int style, const FxtRect& rect, const std::vector<zb_Unit>& data, int index,
                   int topflag, int line, const FxtSurfaceFormula& f, int secNum, float w, PaneValues& values) const;
    void drawText8(QPainter& p, const QString& text, double x, double y, const FxtRect& rect, const QColor& c) const;
    bool replacesCandles() const;
    // The axis mode of a formula (-1 without one), found once per calculation.
    int mainModeOf(int index) const;

    // A date label in the 11-point font at (x, y), laid out once for as
    // long as it reads the same there: a pushed quote paints the newest
    // columns again, the date under them unchanged.
    void drawDateText(QPainter& p, const QString& text, double x, double y, const QColor& c) const;

    const FxtModel& m_;
    int paintFrom_ = INT_MIN;
    double shownFrom_ = -1e9;
    struct LaidDate {
        QString text;
        QPointF at;
        KivLaidOutText laid;
    };
    mutable std::vector<LaidDate> laidDates_;
    mutable std::mutex laidDatesLock_;
    std::vector<FxtMark> marks_;
    // Draw kinds by (series, line): the kind, the record it was found in
    // (the size when none has one) and what the records were then.
    struct KindFound {
        int kind = -1;
        std::size_t at = 0;
        const zb_Unit* records = nullptr;
        std::size_t size = 0;
        std::uint64_t stamp = 0;
        bool pane = false;
    };
    mutable std::map<std::pair<const void*, int>, KindFound> kinds_;
    mutable std::map<int, int> modes_;
    mutable std::mutex kindsLock_;
};

inline float DataFxtDrawViewEx::ZbMap::height(float v) const {
    if (std::isnan(v) || v == kNoValue) return H / 2;
    if (max == min && max == v) return 2;
    int sec = secNum;
    if (mainPane) {
        if (mode == 512 || mode == 1) {
            if (noyxz) {
                const float span = maxPrice - minPrice;
                // A flat price range has no scale: the value sits mid-pane.
                return span != 0 ? H * (v - minPrice) / span : H / 2;
            }
            return (v - minPrice) * pricePerUnit;
        }
        sec = 1;
    }
    const float D = max - min;
    switch (sec) {
        case 1: {
            if (D == 0) return H / 2;
            const float mid = (max + min) / 2;
            const float zero = H / 2 - (H - 8) * mid / D;
            return v >= 0 ? zero + (H - 8) * std::fabs(v) / D : zero - (H - 8) * std::fabs(v) / D;
        }
        case 2: return D == 0 ? H - 8 : (v - min) / D * (H - 8);
        case 3: {
            const float L = std::max(1.0f, H / 2 - 2);
            const float A = std::max(std::fabs(max), std::fabs(min));
            const float r = A > 0 ? L * v / A : (v > 0 ? L : v < 0 ? -L : 0);
            return std::clamp(r, -L, L);
        }
        default: return 0;
    }
}

inline float DataFxtDrawViewEx::ZbMap::y(float v) const {
    if (!pane) return 0;
    float r = height(v);
    if (r < 0.5f || r > H - 0.5f) {
        if (pricePane && noyxz) return kNoValue;
        r = std::clamp(r, 0.5f, std::max(0.5f, H - 0.5f));
    }
    return static_cast<float>(bottom - r);
}

}  // namespace kiv::charts

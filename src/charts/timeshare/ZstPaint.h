// Painting of the time-share chart through the drawing adapter: the
// geometry of one redraw, the background, the call-auction backdrop, the
// filled price area, the frames and horizontal grid, the vertical time
// grid of the quote's market class, and the series (price, average, lead
// and overlay lines, auction points and bars, volume bars, open interest).
//
// Painting reads the model and changes none of its fields: the margins and
// the section width come from the layout, and the column width of a minute
// is answered by the geometry for the cursor as well.
//
// Thread-safety: a painter is made on the main thread; the pane units of
// painters of their own may then be drawn on other threads at once (see
// zstPaintPicture) while the model does not change. The series are read
// under the model's lock.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include "charts/timeshare/ZstCanvas.h"
#include "charts/timeshare/ZstModel.h"
#include "formula/calc_series.h"

namespace kiv::charts {

class ZstSessionSource;
class ZstTextMeasurer;

// Whether the chart tests points for the no-value marker and draws the
// full-size mine mark: the branches of a current system.
inline constexpr double kZstSystemVersion = 16;

// The chart's minute count N: five days of jyminlen in five-day mode
// (fewer days held fill the first sections); otherwise the market's
// trading minutes, 30 more for a repo with plus-time, or widened by the
// call-auction zone.
double zstMinuteCount(const ZstModel& m, int tradingMinutes);

// The trading minutes of one day of the quote's market.
int zstTradingMinutes(const ZstModel& m, ZstSessionSource& sessions);

// The geometry of one redraw.
struct ZstRedrawGeometry {
    float W = 0;  // view width
    float L = 0;  // left margin
    float R = 0;  // right margin
    float U = 0;  // usable width
    float S = 0;  // section width
    float A = 0;  // call-auction zone width
    double N = 0;
    double w = 0;  // column width of one minute
    bool auction = false;
    bool repoPlus = false;

    // x of minute i: one point right of the zone at least, never past the
    // right edge.
    double x(int i) const;
    // x of a call-auction step at s seconds after midnight.
    double auctionX(int second) const;
};

ZstRedrawGeometry zstRedrawGeometry(const ZstModel& m, int tradingMinutes);

// Whether a point may be drawn: neither coordinate NaN nor the no-value
// marker.
inline bool zstUsablePoint(double x, double y) {
    if (kZstSystemVersion > 100) return true;
    const auto marker = [](double v) {
        return std::isnan(v) || std::bit_cast<std::uint32_t>(static_cast<float>(v)) == kNoValueBits;
    };
    return !marker(x) && !marker(y);
}

// A skin image name from a formula's output as the skin may be asked for
// it: 1 to 64 characters of letters, digits, '_' and '-'; anything else
// (a path, an empty or overlong name) gives an empty name.
QString zstImageName(const QString& name);

// The skin image names of the buy and sell signals, by draw kind 12 to 19.
QString zstSignalImage(int kind);

struct ZstPaintStyle {
    const tagEKIVCLRCFG* colours = nullptr;
    float priceWidth = 1;        // price line, one day
    float priceWidthFive = 1;    // price line, five days
    float averageWidth = 1;      // average line, one day
    float averageWidthFive = 1;  // average line, five days
    float plainLineWidth = 1;    // an indicator's plain line, per unit of thickness
    QColor overlay{200, 80, 200};
    bool haveMine = false;
    // Measures the texts of the panes; null measures with the program's
    // text metrics.
    const ZstTextMeasurer* measurer = nullptr;
    // An image of the current skin by folder and name; null or a null
    // image leaves the mark out.
    std::function<QImage(const QString& folder, const QString& name)> skinImage;

    // Signal marks: the up and down colours, the label text's colour, the
    // title font (size, bold) and the screen's backing scale.
    QColor signalUp{220, 40, 40}, signalDown{20, 160, 60}, signalText{255, 255, 255};
    float signalFont = 12;
    bool signalBold = false;
    double backingScale = 1;
    // Own trade marks: drawn only on a main chart; the switches of the marks
    // and of the cost line, the trades by account (the settings' copy,
    // refreshed when the host's trades change), the main account, today
    // (yyyymmdd) and the colours of buys, sells, both and the cost line.
    bool mainChart = false;
    bool tradeMarks = false;
    bool costLine = false;
    const QVariantMap* trades = nullptr;
    QString account;
    int today = 0;
    QColor buyColour{220, 40, 40}, sellColour{20, 160, 60}, bothColour{40, 90, 220}, costColour{230, 160, 0};
};

// One step of the panes' painting: an indicator pane, and after it the
// signal marks when they follow that pane (withSignals).
struct ZstPaneUnit {
    int pane = 0;
    bool withSignals = false;
};

class ZstPainter {
public:
    // Reads the panes' formula records from the model's engine at once.
    ZstPainter(const ZstModel& model, ZstCanvas& canvas, ZstSessionSource& sessions, const ZstPaintStyle& style);

    const ZstRedrawGeometry& geometry() const { return g_; }

    // Everything from the background to the mine mark, in three stages:
    // what lies under the panes, the pane units in order, the trade marks.
    void paint();
    // Background, backdrop, price area, frames, grid and series.
    void paintUnderPanes();
    // The units that may draw, in painting order; none draws outside its
    // pane's rectangle but by what its drawing reaches (the signal marks
    // count the price pane's rectangle as theirs too).
    std::vector<ZstPaneUnit> paneUnits() const;
    // True when the unit's pane drew its lines (see drawZb).
    bool paintUnit(const ZstPaneUnit& unit);
    // The rectangle of a unit's pane, joined with the price pane's when it
    // carries the signals.
    QRectF unitRect(const ZstPaneUnit& unit) const;

    void background();
    void auctionBackdrop();
    void priceArea();
    void frameAndGrid();
    // The market-anomaly signals on the price line, and the user's own
    // trades with the cost line.
    void drawDpyd();
    void drawJyBsIcon();
    // Adds the vertical time grid to the current path; answers the width
    // of one grid unit.
    float addTimeGrid();
    void series();
    // One indicator pane (0 price, 1 volume, 2 bottom, 3 to 5): every
    // output line of its formula in its draw style, and its scale labels.
    // True when it drew its lines, which set the line width it leaves.
    bool drawZb(int index);

private:
    struct Pane {
        float top = 0, height = 0;
        bool present = false;
        float bottom() const { return top + height; }
    };
    Pane pane(int p) const;
    QColor colour(const _EKIVCOLORREF& c) const;
    bool tirb() const;
    bool vertical3() const;
    void timeLine(float x);
    void timeLineAt(double u, float unitWidth) { timeLine(g_.L + unitWidth * static_cast<float>(u)); }
    float classGrid(int marketClass, int setcode);
    void fiveDayGrid(float G);
    void class100Grid();
    float sessionGrid(int setcode, int marketClass);

    float priceY(float value, int i) const;
    bool priceFormulaStops() const;
    void auctionPoints();
    void leadBars();
    // The polyline of one minute series: value gives the price of a
    // record (below 0.00001: skipped); openPrice above 0.00001 begins the
    // line at the zone's edge when the first record traded.
    void minuteLine(const std::vector<Minute_Unit>& data, const std::function<float(const Minute_Unit&)>& value,
                    float openPrice);
    void priceLine();
    void overlayLine();
    void averageLine();
    void auctionBars();
    void volumeBars();
    void openInterest();
    void mineMark();

    // One indicator pane as its painters see it.
    struct ZbPane {
        int index = 0;
        const std::vector<zb_Unit>* data = nullptr;
        float maxv = 0, minv = 0;
        int zbIndex = 0;
        const tag_INDEXINFO* rec = nullptr;
        FxtRect rect;
        float A = 0;
        double x0 = 0, XR = 0, step = 0;
        float B1 = 0;
        int mode = 2;
        ZstZbMapping map;  // in the pane's mode
        int bars = 0;      // bars that have a minute record
        bool gapsBreak = false;
        // The bars' x, and each line's value of them (line j from j × bars),
        // looked up once for the pane.
        const double* xs = nullptr;
        const float* values = nullptr;

        double x(int i) const { return std::clamp(x0 + std::max(1.0, i * step), x0 + 1, XR); }
        const zb_Unit* unit(int i, int left) const {
            const std::size_t k = static_cast<std::size_t>(left + i);
            return k < data->size() ? &(*data)[k] : nullptr;
        }
    };
    void zbLine(const ZbPane& z, int j);
    void zbPlain(const ZbPane& z, int j, bool dotted);
    void zbVolumeSticks(const ZbPane& z, int j);
    void zbColourSticks(const ZbPane& z, int j);
    void zbDots(const ZbPane& z, int j, int style);
    void zbLineSticks(const ZbPane& z, int j);
    void zbScaleLabels(const ZbPane& z);
    // The painters of the formula's drawing functions, by draw kind.
    bool zbKind(const ZbPane& z, int j, float w);
    void zbCandles(const ZbPane& z, int n, float w);
    void zbSticks(const ZbPane& z, int n, float w);
    void zbBands(const ZbPane& z, int n);
    void zbBackground(const ZbPane& z, int n);
    void zbRectangle(const ZbPane& z, int n);
    void zbSlopeLines(const ZbPane& z, int n);
    void zbIcons(const ZbPane& z, int n, int kind);
    void zbTexts(const ZbPane& z, int n, bool numbers);
    void zbFixedText(const ZbPane& z, int n, bool number);
    void zbBitmap(const ZbPane& z, int n);
    // A pane text at x in 8 points, kept 2 points inside the top and clear
    // of the bottom.
    void zbText(const ZbPane& z, const QString& text, double x, double y);
    QImage skinImage(const QString& name) const;
    QString priceText(float v) const;

    // A pane's outputs, range and formula number.
    struct PaneSource {
        const std::vector<zb_Unit>* data;
        float maxv, minv;
        int zbIndex;
    };
    PaneSource paneSource(int index) const;

    const ZstModel& m_;
    ZstCanvas& c_;
    ZstSessionSource& sessions_;
    ZstPaintStyle style_;
    ZstRedrawGeometry g_;
    float volBandTop_ = 0, volBandBottom_ = 0;
    // Each pane's formula record (null without one).
    std::array<const tag_INDEXINFO*, ZstModel::kPaneCount> formulas_{};
    // The pane's x positions and line values, and one line's heights, kept
    // from pane to pane.
    std::vector<double> paneXs_;
    std::vector<float> paneValues_, lineYs_;
};

// How zstPaintPicture painted (tests).
enum class ZstPictureRun { OnePainter, SideBySide, OnePainterAfterAll };

// The minute count from which the panes are worked out side by side.
inline constexpr std::size_t kZstSideBySideMinutes = 240;

// Paints the chart into image with a painter of its own, to the pixels
// ZstPainter::paint gives with one painter. With kZstSideBySideMinutes or
// more, the pane units whose device rows do not meet are worked out at
// once on the charts' painting threads, each group by a painter of its
// own, and drawn at once when each kept to its rows; a group that strayed
// has every unit drawn by the one painter after all. The model must not
// change until it returns.
ZstPictureRun zstPaintPicture(QImage& image, const ZstModel& model, ZstSessionSource& sessions,
                              const ZstPaintStyle& style);

}  // namespace kiv::charts

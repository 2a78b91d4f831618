// ChipDisplay: what the chip panel paints, as a list of plain primitives
// built without a window: the frame (background, border, the line under
// the price area, title, price axis texts) and one of the three displays
// of the shown result: mode 1 the distribution with the rows at or below
// the close in one colour and above it in another, the average-cost row
// and the text rows (profit share, profit at the crosshair, average cost,
// band and concentration of the chosen 90% or 70% band); modes 2 and 3 the
// distribution overlaid with the shapes of the chips acquired more than, or
// within, the last 5 ... 100 periods, and their shares.
//
// Rows are thinned to about one per 1.5 points of height: rows closer than
// the thinning step to the last drawn row are left out, the row of the
// largest bucket and the average-cost row excepted. An empty result or a
// largest bucket of 0 draws no rows and no shapes (the text rows still show
// their zero figures).
//
// Thread-safety: main thread (it reads the panel's model).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QColor>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class EKivGetData;

namespace kiv::charts {

class ChipModel;
struct ChipResult;

struct ChipColours {
    QColor back, axis, titleText, text, text2, inText, outText, middle, zb1, zb2;
    std::array<QColor, 7> out, in;  // CMFB_OutColor0 ... 6, CMFB_InColor0 ... 6
};
// The CMFB_ colours of the chart colour store (black when there is none).
ChipColours chipColours(const EKivGetData* data);

struct ChipPrimitive {
    enum class Kind { Line, FillRect, StrokeRect, Shape, Text };
    Kind kind = Kind::Line;
    QPolygonF points;  // a line's two ends, a shape's outline
    QRectF rect;
    QColor colour;   // stroke, fill or text colour
    QColor outline;  // a shape's outline
    QString text;
    double fontSize = 11;
};

// What a picture is made from.
struct ChipDrawContext {
    const ChipModel* model = nullptr;
    double width = 0;  // of the panel's frame
    double height = 0;
    double alpha = 1;  // the panel's alpha: the display is drawn only at 1
    bool heriflag = false;
    bool btirbflag = false;
    int segindex = 0;  // the band of mode 1: 0 the 90% band, 1 the 70% band
    ChipColours colours;
    // The price axis texts of grid lines 0, 2, 4, 6 and 8 and their offsets
    // in the price pane.
    std::vector<std::pair<QString, float>> axis;
    // The size of a text in the system font of a size.
    std::function<QSizeF(const QString&, double)> measure;
    // Fixed texts as the user reads them (traditional characters).
    std::function<QString(const QString&)> text = [](const QString& s) { return s; };
};

class ChipDisplay {
public:
    // Rows closer than this many steps are never looked for: the thinning
    // of a tiny scale stops there.
    static constexpr int kMaxThinSteps = 100000;

    explicit ChipDisplay(const ChipDrawContext& context);

    // The whole panel.
    std::vector<ChipPrimitive> drawRect();
    // The display of the current mode (nothing without a parent).
    void DrawChip();
    void DrawChip1();
    void DrawChip2();
    void DrawChip3();
    // The shape of the map of N; m the thinning step.
    void DrawPeriod(int n, float m);
    // The thinning step: whole price units within 1.5 points of the lowest
    // key's row.
    float thinningStep() const;

    const std::vector<ChipPrimitive>& primitives() const { return out_; }

private:
    void DrawRectX(const QRectF& r);
    void line(QPointF a, QPointF b, const QColor& colour);
    void fill(const QRectF& r, const QColor& colour);
    void text(const QString& s, QPointF at, double size, const QColor& colour);
    // The distribution rows; mode 1 colours by the close.
    void rows(const QColor& below, const QColor& above, bool middleRow);
    void row(float price, double volume, const QColor& colour);
    std::int64_t stepKeys(float m) const;
    void textRowsMode1();
    void textRowsByAge(bool older);
    bool textRowsShown() const;
    double rowHeight(int margin) const;
    double rowTop(double r, int i) const;
    int decimals() const;
    QSizeF measure(const QString& s, double size) const;

    const ChipDrawContext& c_;
    const ChipResult& r_;
    std::vector<ChipPrimitive> out_;
};

}  // namespace kiv::charts

/*
 * Builds the chart's palette from the colour store and paints the model through a
 * DataFxtDrawViewEx. The overloads that take a model create a surface for the one call and set its
 * colours before it paints. Both image overloads end in the one that takes a finished surface,
 * which draws nothing while the model has no data.
 */
#include "charts/kline/FxtChartLayer.h"

#include <QImage>
#include <QPainter>

#include "charts/kline/DataFxtDrawViewEx.h"
#include "charts/kline/FxtModel.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"

namespace kiv::charts {

namespace {

// Black with some alpha is a real colour and is kept, while a negative component means the
// fallback.
QColor colourOf(const _EKIVCOLORREF& c, const QColor& fallback) {
    // An unset record (all components 0 and no alpha) keeps the fallback.
    if (c.red < 0 || c.green < 0 || c.blue < 0 || (c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 0))
        return fallback;
    return toQColor(EKivGetData::GetNSColor(c));
}

}  // namespace

FxtChartColours fxtChartColours(const EKivGetData* getdata) {
    // The values are matched to the fields of FxtChartColours by position, so the two orders must
    // change together.
    FxtChartColours c{QColor(255, 255, 255),
                      QColor(200, 200, 205),
                      QColor(225, 225, 230),
                      QColor(90, 90, 95),
                      QColor(230, 40, 40),
                      QColor(20, 160, 60),
                      QColor(120, 120, 120),
                      {QColor(40, 40, 40), QColor(230, 150, 0), QColor(200, 0, 200), QColor(0, 140, 0),
                       QColor(0, 90, 220), QColor(120, 120, 120)}};
    if (!getdata) return c;
    const tagEKIVCLRCFG& cfg = getdata->colorcfg();
    c.back = colourOf(cfg.HQ_BACKCOLOR, c.back);
    c.frame = colourOf(cfg.HQ_AXISCOLOR, c.frame);
    c.grid = colourOf(cfg.HQ_AXISCOLOR_BASE, c.grid);
    c.text = colourOf(cfg.HQ_GRAPHCOLOR, c.text);
    c.up = colourOf(cfg.HQ_KPCOLOR, c.up);
    c.down = colourOf(cfg.HQ_KNCOLOR, c.down);
    c.level = colourOf(cfg.HQ_LEVELCOLOR, c.level);
    // The loop runs over the palette's six line colours, so HQ_ZBCOLOR must have at least as many
    // entries.
    for (std::size_t i = 0; i < c.lines.size(); ++i) c.lines[i] = colourOf(cfg.HQ_ZBCOLOR[i], c.lines[i]);
    return c;
}

namespace {

// One falling colour serves both HQ_KNCOLOR and HQ_KNCOLOR2; surface colours not named here keep
// their own defaults.
FxtSurfaceColours surfaceColours(const FxtChartColours& c) {
    FxtSurfaceColours s;
    s.HQ_BACKCOLOR = c.back;
    s.HQ_KPCOLOR = c.up;
    s.HQ_KNCOLOR = s.HQ_KNCOLOR2 = c.down;
    s.HQ_LEVELCOLOR = c.level;
    s.HQ_AXISCOLOR = c.frame;
    s.HQ_TIMECOLOR2 = c.text;
    s.HQ_ZBCOLOR = c.lines;
    return s;
}

}  // namespace

void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours) {
    DataFxtDrawViewEx surface(model);
    surface.colours = surfaceColours(colours);
    surface.paint(painter);
}

void paintFxtChart(QImage& image, const FxtModel& model, const FxtChartColours& colours) {
    DataFxtDrawViewEx surface(model);
    surface.colours = surfaceColours(colours);
    paintFxtChart(image, surface);
}

void paintFxtChart(QImage& image, const DataFxtDrawViewEx& surface) {
    // Tested before a painter is opened, so without data the image stays exactly as it was.
    if (!surface.model().dataFlag) return;
    QPainter painter(&image);
    surface.paint(painter);
}

}  // namespace kiv::charts

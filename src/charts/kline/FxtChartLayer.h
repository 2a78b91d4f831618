// FxtChartLayer: the picture of the K-line chart that the view caches: the
// background, the pane frames and grid, the candles of the shown window,
// every pane's indicator lines (plain lines, volume bars and colour sticks
// by the line's style), and the price and value texts of the right axis
// and the dates of the window's ends. It reads the model only; the view
// holds the model's data lock while the picture is drawn.
//
// Thread-safety: main thread.
#pragma once

#include <array>

#include <QColor>
#include <QFont>

class EKivGetData;
class QPainter;

namespace kiv::charts {

class FxtModel;

struct FxtChartColours {
    QColor back;
    QColor frame;
    QColor grid;
    QColor text;
    QColor up;
    QColor down;
    QColor level;
    std::array<QColor, 6> lines;
};

// The colours of the chart store's current scheme; readable defaults when
// the store is absent or leaves a colour unset.
FxtChartColours fxtChartColours(const EKivGetData* getdata);

// Draws the picture of the model over the whole painter's device of the
// given size.
void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours, const QFont& font,
                   double width, double height);

}  // namespace kiv::charts

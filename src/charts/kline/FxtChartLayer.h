// FxtChartLayer: the K-line picture's drawing over the chart's frame
// (FxtFramePaint): the drawing surface's candles and panes painted into the
// image the view caches. It reads the model only; the view holds the model's data
// lock while the picture is drawn.
//
// Thread-safety: main thread.
#pragma once

#include <array>

#include <QColor>

class EKivGetData;
class QImage;
class QPainter;

namespace kiv::charts {

class DataFxtDrawViewEx;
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

// Draws the candles and panes of a surface with default settings and these
// colours.
void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours);

// The same drawing straight into an image (a fresh painter's state, the
// frame already on it), on the calling thread: the picture is one painter's
// pass, which costs less processor time in all than panes drawn on several
// threads. The model must not change until it returns.
void paintFxtChart(QImage& image, const FxtModel& model, const FxtChartColours& colours);
void paintFxtChart(QImage& image, const DataFxtDrawViewEx& surface);

}  // namespace kiv::charts

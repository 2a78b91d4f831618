// FxtChartLayer: the candles of the shown window and every pane's indicator
// lines (plain lines, volume bars and colour sticks by the line's style),
// drawn over the chart's frame (FxtFramePaint) into the picture the view
// caches. It reads the model only; the view holds the model's data lock
// while the picture is drawn.
//
// Thread-safety: main thread.
#pragma once

#include <array>

#include <QColor>

class EKivGetData;
class QImage;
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

// Draws the candles and lines of the model's panes; panes without height
// are passed over.
void paintFxtChart(QPainter& painter, const FxtModel& model, const FxtChartColours& colours);

// The window size from which the panes are drawn side by side.
inline constexpr int kConcurrentBars = 300;

// The same drawing straight into an image (a fresh painter's state, the
// frame already on it): with a window of kConcurrentBars or more, panes
// whose device rows do not meet are drawn at once on a small thread pool,
// each by a painter of its own; with many bars and a whole-number pixel
// ratio, the stick line a lone lower pane begins with (the volume bars)
// is drawn in strips of whole columns at once before the pane's other
// lines. The pixels are those paintFxtChart draws with one painter. The
// model must not change until it returns.
void paintFxtChart(QImage& image, const FxtModel& model, const FxtChartColours& colours);

}  // namespace kiv::charts

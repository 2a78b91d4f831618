// The arrow a chart shows under its main pane to widen or narrow itself
// beside the side panels (the K-line's vertical layouts, the time-share's
// side-panel arrow), as a plain value the chart's input keeps and its view
// applies.
//
// Thread-safety: a value; main thread.
#pragma once

#include <QSizeF>
#include <QString>

#include "charts/common/ChartGeometry.h"

namespace kiv::charts {

// Whether the arrow has been made, its opacity, whether it takes clicks,
// the image it shows ("zstright" in state 1, "zstleft" in state 2) and its
// frame in the view.
struct FxtZoomArrow {
    bool created = false;
    float alpha = 0;
    bool interactive = false;
    QString image;
    FxtRect frame;
    QSizeF leftImage;  // the size of "zstleft", read when the arrow is made
};

}  // namespace kiv::charts

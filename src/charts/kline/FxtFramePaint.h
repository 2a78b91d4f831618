// The K-line chart's own painting: the background, the chart area of the
// compact layout, the pane frames, the dashed grid, the match zone and,
// after a series without bars, the notice "暂无数据" in the price pane. The
// candles and indicator lines are drawn over it (FxtChartLayer); the axis
// texts are labels.
//
// Thread-safety: main thread.
#pragma once

#include "charts/kline/FxtLayout.h"
#include "ui/config/EKivColorCfg.h"

class ColourInfo;
class EKivGetData;
class QPainter;

namespace kiv::charts {

void paintFxtFrame(QPainter& painter, const FxtLayout& layout);

// The named colours of a chart colour store and a colour table; entries of
// an absent store or table are absent.
FxtLabelColours fxtLabelColours(const EKivGetData* getdata, const ColourInfo* colours);

// An entry of the colour store; one the scheme leaves unset (all zero)
// counts as missing.
std::optional<QColor> storeColour(const _EKIVCOLORREF& entry);

}  // namespace kiv::charts

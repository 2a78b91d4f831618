#include "quote/screens/GgInfoLayout.h"

#include <algorithm>
#include <cmath>

namespace kiv::screens {

float GgInfoAboveTabs(int ggmode) {
    return ggmode == 0 ? kInfoBaseHeight + kInfoBookHeight + kInfoChartHeight : kInfoBaseHeight + kInfoBookHeight;
}

float GgInfoTabHeight(int ggmode, float mainViewHeight) {
    const float above = GgInfoAboveTabs(ggmode);
    return mainViewHeight < above + kInfoDefaultTabHeight ? kInfoDefaultTabHeight : mainViewHeight - above;
}

GgInfoFrames GgInfoLayout(float docWidth, int ggmode, bool index, float tabHeight) {
    GgInfoFrames f;
    f.baseInfo = QRectF(0, 0, docWidth, kInfoBaseHeight);
    f.book = QRectF(0, kInfoBaseHeight, kInfoBookWidth, kInfoBookHeight);
    f.tick = index ? QRectF(0, kInfoBaseHeight, docWidth, kInfoBookHeight)
                   : QRectF(kInfoBookWidth, kInfoBaseHeight, docWidth - kInfoBookWidth, kInfoBookHeight);
    float top = kInfoBaseHeight + kInfoBookHeight;
    if (ggmode == 0) {
        f.chart = QRectF(0, top, docWidth, kInfoChartHeight);
        top += kInfoChartHeight;
    }
    f.tabs = QRectF(0, top, docWidth, tabHeight);
    f.docHeight = tabHeight + GgInfoAboveTabs(ggmode);
    return f;
}

std::optional<float> GgInfoResizedTabHeight(int webHeight, float docHeight, float tabHeight, float mainViewHeight) {
    const float wanted = static_cast<float>(std::max(webHeight, 480) + 22);
    const float above = docHeight - tabHeight;
    const float height = above + wanted > mainViewHeight ? wanted : mainViewHeight - above;
    if (std::fabs(height - tabHeight) < 0.001f) return std::nullopt;
    return height;
}

}  // namespace kiv::screens

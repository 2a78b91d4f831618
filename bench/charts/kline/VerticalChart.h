// A K-line chart's model and layout as the benchmarks build them: the
// compact vertical layout with five sub panes, measured with the screens'
// font. The application object must exist (the benchmarks' main).
#pragma once

#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/FxtLayout.h"

namespace kivbench {

inline void verticalChart(kiv::charts::FxtModel& model, kiv::charts::FxtLayout& layout, double width, double height) {
    model.fqArray = {QStringLiteral("不复权"), QStringLiteral("前复权"), QStringLiteral("后复权")};
    model.m_nftnum = 5;
    layout.setMeasure(kiv::charts::fontMeasure());
    layout.settings.nftnum_fxt = 5;
    model.layoutPanes(width, height, 0);
    layout.addExternal(QStringLiteral("drawView"));
    layout.layoutLabel();
    layout.createFunctionLabels();
    model.m_bdynaMode = true;
    model.m_bkivvertmode = true;
    layout.setFrame({0, 0, width, height});
}

}  // namespace kivbench

// Fixtures of the time-share painting tests: a chart of the layout
// fixture painted into the recording canvas, and readers of what it kept.
#pragma once

#include <algorithm>
#include <cmath>
#include <set>

#include "ZstLayoutSupport.h"
#include "charts/timeshare/ZstPaint.h"
#include "ui/config/EKivGetData.h"

namespace zsttest {

using kiv::charts::ZstPainter;
using kiv::charts::ZstPaintStyle;
using kiv::charts::ZstPrimitive;
using kiv::charts::ZstRecordingCanvas;

struct PaintFixture : LayoutFixture {
    explicit PaintFixture(int setcode = 1, int width = 800, const std::function<void(CustomSetting&)>& configure = {})
        : LayoutFixture(configure) {
        model().m_nsetcode = setcode;
        model().m_rect = {0, 0, static_cast<double>(width), 600};
        model().viewWidth = width;
        model().m_nleftblank = 5;
        model().m_nrightblank = 5;
        layout.OnReSize();
        model().m_nleftblank = 5;
        model().m_nrightblank = 5;
        style.colours = &cfg;
    }
    float U() const { return static_cast<float>(base.model.viewWidth) - 10; }
    ZstPainter painter() { return ZstPainter(model(), canvas, sessions, style); }

    // The xs of the vertical lines that span the price pane, left to right.
    std::vector<double> priceVerticals() {
        const kiv::charts::FxtRect p0 = model().GetZbRect(0);
        std::set<double> xs;
        for (const ZstPrimitive& p : canvas.primitives()) {
            for (const auto& line : p.polylines()) {
                if (line.size() == 2 && line[0].x() == line[1].x() && std::abs(line[0].y() - p0.y) < 1e-3 &&
                    std::abs(line[1].y() - p0.bottom()) < 1e-3) {
                    xs.insert(line[0].x());
                }
            }
        }
        return {xs.begin(), xs.end()};
    }

    ZstPaintStyle style;
    ZstRecordingCanvas canvas;
};

// The primitives that were stroked in the given colour.
inline std::vector<const ZstPrimitive*> strokedIn(const ZstRecordingCanvas& c, const QColor& colour) {
    std::vector<const ZstPrimitive*> out;
    for (const ZstPrimitive& p : c.primitives()) {
        if (p.kind == ZstPrimitive::Stroke && p.state.stroke == colour) out.push_back(&p);
    }
    return out;
}

inline QColor qcolour(const _EKIVCOLORREF& c) {
    const KivRgba rgba = EKivGetData::GetNSColor(c);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green), static_cast<float>(rgba.blue),
                            static_cast<float>(rgba.alpha));
}

}  // namespace zsttest

// crossdelegate: what a chart that owns a crosshair (EKivCrossView)
// answers. The optional methods answer "not served" by default, so the
// crosshair calls them only where the chart serves them.
//
// Thread-safety: main thread.
#pragma once

#include <cstdint>
#include <optional>

#include <QRectF>

class QWidget;

class crossdelegate {
public:
    virtual ~crossdelegate() = default;
    // The history time-share of the day under the cursor opens, or closes.
    virtual void OnHisZst() = 0;
    virtual void OnHideHisZst() = 0;
    // The K-line chart's period index (4 the day); 1004 for the day and
    // 1005 for other periods in the vertical and edition layouts; 0 from
    // the time-share chart.
    virtual std::int32_t GetPeriod() = 0;
    virtual bool IsFtMaxFlag() = 0;
    virtual QWidget* GetAboveView() = 0;
    // The time-share chart's pane rectangle (0 price, 1 volume, 2 to 5
    // indicator panes).
    virtual std::optional<QRectF> GetZstZbRect(int index) {
        static_cast<void>(index);
        return std::nullopt;
    }
    // 1 when the chart draws a time axis under its panes.
    virtual std::optional<float> GetTimeFlag() { return std::nullopt; }
};

// DataDetailComponent: the floating data box beside the time-share chart's
// crosshair (80 × 280 points). It shows the minute's time, price, average
// price, change and change in per cent against the reference price (in
// the rising, falling or level colour), its volume and, for a security
// that is not an index, its amount. Shorter than that, it is wider and
// puts each caption and its value on one row.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include "charts/timeshare/ZstDetailBox.h"
#include "formula/records/minute_unit.h"

class EKivGetData;

class DataDetailComponent : public kiv::charts::ZstDetailBox {
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 280;

    // getdata (the colour store) is kept, not owned, and may be null.
    DataDetailComponent(const EKivGetData* getdata, QWidget* parent = nullptr);

    // Keeps the minute and asks for a redraw of what changed; prices carry
    // two decimals when dataPre is 2 and three otherwise.
    void showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) override;
    int widthFor(int height) const override { return height >= kHeight ? kWidth : kWideWidth; }

    // The captions and values as drawn now (tests).
    QStringList captions() const;
    QStringList values() const;
    // -1 falling, 0 level, 1 rising: the colour of the price, change and
    // per cent.
    int direction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kRow = 19;
    static constexpr int kWideWidth = 110;
    // A caption over its value (the full height), or beside it.
    bool stacked() const { return height() >= kHeight; }
    int rowHeight() const;
    // The colours of the box: background, frame, texts, and the moving
    // values' colour by direction.
    struct Look {
        QColor back, frame, text, moved;
        bool operator==(const Look&) const = default;
    };
    Look look() const;
    // Where caption i and its value are drawn.
    QRect captionRow(int i) const;
    QRect valueRow(int i) const;

    const EKivGetData* getdata_;
    std::optional<Minute_Unit> minute_;
    char zsFlag_ = 0;
    int dataPre_ = 2;
    float closeP_ = 0;
    Look painted_;  // as last drawn
};

// DataDetailComponent: the floating data box beside the time-share chart's
// crosshair (80 × 280 points). It shows the minute's time, price, average
// price, change and change in per cent against the reference price (in
// the rising, falling or level colour), its volume and, for a security
// that is not an index, its amount.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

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

    // Keeps the minute and asks for a redraw; prices carry two decimals
    // when dataPre is 2 and three otherwise.
    void showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) override;

    // The captions and values as drawn now (tests).
    QStringList captions() const;
    QStringList values() const;
    // -1 falling, 0 level, 1 rising: the colour of the price, change and
    // per cent.
    int direction() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const EKivGetData* getdata_;
    std::optional<Minute_Unit> minute_;
    char zsFlag_ = 0;
    int dataPre_ = 2;
    float closeP_ = 0;
};

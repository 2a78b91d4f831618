// DataDetailComponent: the small box (80 x 280) the time-share chart shows
// beside its crosshair: the time, price, average price, change, change in
// per cent, volume and amount of the minute under the cursor, under their
// titles. An index has no amount row: its minutes carry the hands its
// members traded, shown under "成交量" as the chart's captions show them.
//
// The box is laid out from its bottom edge up (rows at H - 20 - 40 i), as
// its row table is written; it converts once through the platform's
// flipped geometry. With no minute only the titles and the frame show.
//
// A box the chart gives less than the full height (a short chart) is
// wider and puts each title and its value on one row, from the top down,
// the rows and their font shrunk to fit: every row shows whole.
//
// Thread-safety: main thread.
#pragma once

#include <optional>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "charts/timeshare/ZstDetailBox.h"
#include "formula/records/minute_unit.h"

class ColourInfo;

namespace kiv::screens {

// The colour a value is drawn in.
enum class DetailTone { Text, Up, Down, Level, Yellow };

struct DetailRow {
    QString text;
    DetailTone tone = DetailTone::Text;
};

// The yellow of the volume and amount: plain yellow, or a dark yellow on a
// light background, where plain yellow could not be read.
QColor VolumeYellow(const QColor& background);

// "hh:mm" of a minute of the day; the hour is not wrapped at 24.
QString getTimeFromMinute(int minute);

// The titles in order of their rows.
QStringList DetailTitles(bool zsflag);

// The value rows of a minute: time, price, average, change, change in per
// cent, then the volume and (not for an index) the amount. Prices carry
// two decimals when dataPre is 2, else three; a reference price of 0
// gives a change in per cent of "0.00%".
std::vector<DetailRow> DetailRows(const Minute_Unit& minute, bool zsflag, int dataPre, float closep);

class DataDetailComponent : public kiv::charts::ZstDetailBox {
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 280;

    // colours (the colour table) is kept, not owned; may be null.
    explicit DataDetailComponent(const QRect& frame, const ColourInfo* colours, QWidget* parent = nullptr);

    void showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) override;
    int widthFor(int height) const override { return height >= kHeight ? kWidth : kWideWidth; }

    // Where each title and each value is drawn, in the box's coordinates,
    // title by title (tests).
    std::vector<QRectF> titleRects() const;
    std::vector<QRectF> valueRects() const;

    const QStringList& titleArray() const { return m_titles; }
    const std::optional<Minute_Unit>& minuteInfo() const { return m_minute; }
    bool zsflag() const { return m_zsflag; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Right clicks in the box are swallowed.
    void mousePressEvent(QMouseEvent* event) override;

private:
    static constexpr int kWideWidth = 110;
    // The row pitch of a box shorter than its full height.
    double oneLineRow() const;

    const ColourInfo* m_ColourInfo;
    QStringList m_titles;
    std::optional<Minute_Unit> m_minute;
    bool m_zsflag = false;
    int m_dataPre = 2;
    float m_closep = 0;
};

}  // namespace kiv::screens

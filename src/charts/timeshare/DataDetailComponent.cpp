/*
 * Formats one minute record into texts and paints them with their captions, redrawing as little as
 * a cursor move allows. showDetail stores the inputs and compares the texts and colours with the
 * earlier ones; paintEvent later works the same lists out again from the stored fields and records
 * the colours it used. captions and values therefore have to keep equal length and order, since
 * painting indexes both with one counter. The widget's height picks between the stacked and the
 * one-row layout, through row helpers that painting and invalidation share.
 */
#include "charts/timeshare/DataDetailComponent.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "charts/timeshare/ZstLayout.h"
#include "ui/config/EKivGetData.h"

namespace {

QColor colourOf(const _EKIVCOLORREF& c) {
    const KivRgba rgba = EKivGetData::GetNSColor(c);
    return QColor::fromRgbF(static_cast<float>(rgba.red), static_cast<float>(rgba.green), static_cast<float>(rgba.blue),
                            static_cast<float>(rgba.alpha));
}

}  // namespace

DataDetailComponent::DataDetailComponent(const EKivGetData* getdata, QWidget* parent)
    : ZstDetailBox(parent), getdata_(getdata) {
    resize(kWidth, kHeight);
    // It fills its whole frame: what lies under it is not painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DataDetailComponent::showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) {
    const bool had = minute_.has_value();
    // Taken before the fields below are overwritten: values() reads them, so the old texts could
    // not be worked out afterwards.
    const QStringList before = values();
    minute_ = minute;
    zsFlag_ = zsFlag;
    dataPre_ = dataPre;
    closeP_ = closeP;
    const QStringList now = values();
    // A pointer move changes a few values: only their rows are drawn again
    // (the box is opaque, the rest of it stays as drawn).
    if (!had || before.size() != now.size() || !(look() == painted_)) {
        // Lists of different length cannot be paired row by row, and a new colour affects rows
        // whose text stayed the same. Before the first paint painted_ holds invalid colours, which
        // also leads here.
        update();
        return;
    }
    QRegion rows;
    for (qsizetype i = 0; i < now.size(); ++i) {
        if (now[i] != before[i]) rows += valueRow(static_cast<int>(i));
    }
    update(rows);
}

int DataDetailComponent::rowHeight() const {
    if (stacked()) return kRow;
    const auto rows = static_cast<int>(captions().size());
    // Seven rows in a box 120 high get (120 - 8) / 7 = 16 each. The lower bound of 1 keeps a row
    // from vanishing in a tiny box.
    return std::clamp((height() - 8) / rows, 1, kRow);
}

QRect DataDetailComponent::captionRow(int i) const {
    if (!stacked()) return QRect(4, 4 + i * rowHeight(), width() - 8, rowHeight());
    // Each pair takes two rows: caption 1 starts at 4 + 2 * 19 = 42 and its value one row lower,
    // at 61.
    return QRect(4, 4 + i * 2 * kRow, width() - 8, kRow);
}

QRect DataDetailComponent::valueRow(int i) const {
    return stacked() ? captionRow(i).translated(0, kRow) : captionRow(i);
}

QStringList DataDetailComponent::captions() const {
    QStringList c{QStringLiteral("时间"), QStringLiteral("价格"), QStringLiteral("均价"),
                  QStringLiteral("涨跌"), QStringLiteral("涨幅"), QStringLiteral("成交量")};
    if (zsFlag_ == 0) c << QStringLiteral("成交额");
    return c;
}

QStringList DataDetailComponent::values() const {
    // One blank text per caption, so that painting can still index both lists together before a
    // minute is set.
    if (!minute_) return QStringList(captions().size(), QString());
    const Minute_Unit& m = *minute_;
    const int decimals = dataPre_ == 2 ? 2 : 3;
    const auto price = [decimals](float v) { return QString::number(static_cast<double>(v), 'f', decimals); };
    // Minutes past midnight wrap: 1500 becomes 60 and shows as 01:00.
    const int clock = m.minute % 1440;
    const float change = m.now - closeP_;
    // A reference price of about zero or below leaves the text blank instead of dividing by it.
    // With closeP_ 10 and a price of 10.25 the change is 0.25 and the text 2.50%.
    const QString percent =
        closeP_ > 0.00001f ? QString::asprintf("%.2f%%", static_cast<double>(change / closeP_ * 100)) : QString();
    QStringList v{
        QString::asprintf("%02d:%02d", clock / 60, clock % 60),  price(m.now), price(m.average), price(change), percent,
        kiv::charts::zstVolumeText(static_cast<float>(m.nowvol))};
    if (zsFlag_ == 0) v << kiv::charts::zstAmountText(m.now * static_cast<float>(m.nowvol));
    return v;
}

int DataDetailComponent::direction() const {
    if (!minute_) return 0;
    if (minute_->now > closeP_) return 1;
    return minute_->now < closeP_ ? -1 : 0;
}

DataDetailComponent::Look DataDetailComponent::look() const {
    // Without a colour store the palette stands in, and the moving values take the plain text
    // colour whatever their direction.
    const tagEKIVCLRCFG* cfg = getdata_ ? &getdata_->colorcfg() : nullptr;
    Look l;
    l.back = cfg ? colourOf(cfg->HQ_BACKCOLOR) : palette().window().color();
    l.frame = cfg ? colourOf(cfg->HQ_AXISCOLOR) : palette().windowText().color();
    l.text = cfg ? colourOf(cfg->HQ_TIMECOLOR) : palette().windowText().color();
    const int d = direction();
    l.moved = !cfg    ? l.text
              : d > 0 ? colourOf(cfg->HQ_KPCOLOR)
              : d < 0 ? colourOf(cfg->HQ_KNCOLOR)
                      : colourOf(cfg->HQ_LEVELCOLOR);
    return l;
}

void DataDetailComponent::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    painted_ = look();
    // The names bind by position, so they have to follow the order in which Look declares its
    // members.
    const auto& [back, frame, text, moved] = painted_;
    p.fillRect(rect(), back);
    p.setPen(frame);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont font = p.font();
    // The text fills a row of a short box.
    font.setPixelSize(std::clamp(rowHeight() - 4, 8, 12));
    p.setFont(font);
    const QStringList c = captions();
    const QStringList v = values();
    // Texts outside the region asked for would be clipped away whole.
    const QRegion& asked = event->region();
    for (qsizetype i = 0; i < c.size(); ++i) {
        const int r = static_cast<int>(i);
        if (asked.intersects(captionRow(r))) {
            p.setPen(text);
            p.drawText(captionRow(r), Qt::AlignLeft | Qt::AlignVCenter, c[i]);
        }
        // In the one-row layout this is the caption's rectangle too, so a changed value also
        // redraws its caption, which the background fill has just covered.
        if (asked.intersects(valueRow(r))) {
            // Rows 1 to 4 are price, average, change and per cent; the time, volume and amount
            // keep the plain colour.
            p.setPen(i >= 1 && i <= 4 ? moved : text);
            p.drawText(valueRow(r), Qt::AlignRight | Qt::AlignVCenter, v[i]);
        }
    }
}

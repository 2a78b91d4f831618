/*
 * Draws one minute's figures beside their titles and picks the layout from the box height.
 * showDetail stores the minute with its formatting inputs and requests a repaint; paintEvent then
 * derives titles, rows and rectangles afresh from that state. Titles, value rows and rectangles
 * are matched by index alone, so DetailTitles, DetailRows and valueRects must agree on order and
 * count for both values of zsflag.
 */
#include "quote/screens/DataDetailComponent.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "charts/timeshare/ZstLayout.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/platform/FlippedGeometry.h"

namespace kiv::screens {

namespace {

constexpr float kFontSize = 12;
// A background this light would wash plain yellow out.
constexpr int kLightBackground = 160;

// The fallback serves both a missing colour table and a table without this colour.
QColor colourOf(const KivColour& colour, const QColor& fallback) { return colour ? toQColor(*colour) : fallback; }

DetailTone toneOf(float value, float reference) {
    if (value > reference) return DetailTone::Up;
    return value < reference ? DetailTone::Down : DetailTone::Level;
}

}  // namespace

QColor VolumeYellow(const QColor& background) {
    return background.lightness() > kLightBackground ? QColor(176, 128, 0) : QColor(Qt::yellow);
}

// Minute 570 gives "09:30", and minute 1500 gives "25:00".
QString getTimeFromMinute(int minute) { return QString::asprintf("%02i:%02i", minute / 60, minute % 60); }

QStringList DetailTitles(bool zsflag) {
    QStringList titles{QStringLiteral("时间"), QStringLiteral("价位"), QStringLiteral("均价"), QStringLiteral("涨跌"),
                       QStringLiteral("涨幅")};
    titles << QStringLiteral("成交量");
    // An index's minutes carry the hands its members traded and no amount.
    if (!zsflag) titles << QStringLiteral("成交额");
    return titles;
}

std::vector<DetailRow> DetailRows(const Minute_Unit& m, bool zsflag, int dataPre, float closep) {
    const char* format = dataPre == 2 ? "%.2f" : "%.3f";
    const auto price = [format](float v) { return QString::asprintf(format, static_cast<double>(v)); };
    const float change = m.now - closep;
    // The zero test avoids a division by zero. With a close of 10 and a price of 10.5 the change
    // is 0.5 and the percentage 5.00.
    const float percent = closep != 0 ? change * 100 / closep : 0;
    const DetailTone moved = toneOf(m.now, closep);
    // The change and percentage rows share the price's tone, while the average is compared with
    // the close on its own.
    std::vector<DetailRow> rows{{getTimeFromMinute(m.minute), DetailTone::Text},
                                {price(m.now), moved},
                                {price(m.average), toneOf(m.average, closep)},
                                {price(change), moved},
                                {QString::asprintf("%.2f%%", static_cast<double>(percent)), moved}};
    if (zsflag) {
        rows.push_back({kiv::charts::zstVolumeText(static_cast<float>(m.nowvol)), DetailTone::Yellow});
        return rows;
    }
    rows.push_back({QString::asprintf("%i", static_cast<int>(m.nowvol)), DetailTone::Yellow});
    // The product is formed in double. A price of 10.5 and a volume of 20 give 21000, shown as
    // "2.1万"; a volume of 5 gives 5250, shown as "5250.0". Exactly 10000 stays in the plain form.
    const double amount = static_cast<double>(m.now) * m.nowvol * 100;
    rows.push_back({amount > 10000 ? QString::asprintf("%.1f万", amount / 10000) : QString::asprintf("%.1f", amount),
                    DetailTone::Yellow});
    return rows;
}

DataDetailComponent::DataDetailComponent(const QRect& frame, const ColourInfo* colours, QWidget* parent)
    : ZstDetailBox(parent), m_ColourInfo(colours), m_titles(DetailTitles(false).mid(0, 5)) {
    setGeometry(frame);
}

// The minute is copied, so the caller's record may change or go away before the repaint. No method
// here clears it again, so the last one shown stays.
void DataDetailComponent::showDetail(const Minute_Unit& minute, bool zsFlag, int dataPre, float closeP) {
    m_minute = minute;
    m_zsflag = zsFlag;
    m_dataPre = dataPre;
    m_closep = closeP;
    update();
}

void DataDetailComponent::mousePressEvent(QMouseEvent* event) {
    // Accepting the event keeps Qt from passing the press on to the parent widget.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

double DataDetailComponent::oneLineRow() const {
    const auto rows = static_cast<double>(DetailTitles(m_zsflag).size());
    // The 4 pixels are the margins above and below the rows. A stock box 74 high gets 70 / 7 = 10
    // per row; the lower bound of 1 keeps rows of a tiny box from having no height or a negative
    // one.
    return std::clamp((height() - 4) / rows, 1.0, 20.0);
}

std::vector<QRectF> DataDetailComponent::titleRects() const {
    const double W = width();
    const double H = height();
    std::vector<QRectF> rects;
    for (qsizetype i = 0; i < DetailTitles(m_zsflag).size(); ++i) {
        const auto k = static_cast<double>(i);
        // In the full layout each title has a 40 pixel step, of which it uses the upper 20. At a
        // height of 280 the first title covers 0 to 20 from the top and its value 20 to 40.
        rects.push_back(H >= kHeight ? kiv::platform::flipRect(QRectF(5, H - 20 - 40 * k, W - 10, 20), H)
                                     : QRectF(5, 2 + k * oneLineRow(), W - 10, oneLineRow()));
    }
    return rects;
}

std::vector<QRectF> DataDetailComponent::valueRects() const {
    // A short box draws title and value in the same rectangle; left and right alignment keep them
    // apart.
    if (height() < kHeight) return titleRects();
    const double W = width();
    const double H = height();
    std::vector<QRectF> rects;
    // These counts must equal the number of rows DetailRows returns for the same flag, or the last
    // values are not drawn.
    const std::size_t rows = m_zsflag ? 6 : 7;
    for (std::size_t i = 0; i < rows; ++i)
        rects.push_back(kiv::platform::flipRect(QRectF(5, H - 40 - 40 * static_cast<double>(i), W - 10, 20), H));
    return rects;
}

void DataDetailComponent::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double W = width();
    const double H = height();
    const ColourInfo* c = m_ColourInfo;
    const QColor text = colourOf(c ? c->GGHQ4_LabTxtColor() : KivColour(), Qt::black);
    const QColor back = colourOf(c ? c->GGHQ4_LabBackColor() : KivColour(), Qt::white);
    p.fillRect(rect(), back);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(
        toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("SCGrid"), QStringLiteral("GGDivideColor"))),
        0.5));
    // An index has six rows, which take 240 of the 280 pixels, so its frame starts 40 above the
    // bottom edge and leaves out the empty seventh row.
    const QRectF frame = m_zsflag && H >= kHeight ? QRectF(0, 40, W - 1, H - 41) : QRectF(0, 0, W - 1, H - 1);
    p.drawRect(kiv::platform::flipRect(frame, H));
    p.setRenderHint(QPainter::Antialiasing, true);

    // The text fills a row of a short box.
    const float size = H >= kHeight ? kFontSize : std::clamp(static_cast<float>(oneLineRow()) - 4, 7.0f, kFontSize);
    // A row of 10 would give size 6 and is raised to 7; a row of 20 would give 16 and is held at
    // 12.
    p.setFont(kivFontOfSize(size, false));
    p.setPen(text);
    const QStringList titles = DetailTitles(m_zsflag);
    const std::vector<QRectF> titleAt = titleRects();
    for (qsizetype i = 0; i < titles.size(); ++i)
        p.drawText(titleAt[static_cast<std::size_t>(i)], Qt::AlignLeft | Qt::AlignVCenter, titles[i]);
    // Everything up to here needs no minute, so an empty box still shows its frame and titles.
    if (!m_minute) return;

    // Without a configured level colour, an unchanged price is drawn in the normal text colour.
    const auto toneColour = [&](DetailTone tone) {
        switch (tone) {
            case DetailTone::Up: return colourOf(c ? c->GGK_Up() : KivColour(), Qt::red);
            case DetailTone::Down: return colourOf(c ? c->GGK_Down() : KivColour(), Qt::green);
            case DetailTone::Level: return colourOf(c ? c->GGK_Level() : KivColour(), text);
            case DetailTone::Yellow: return VolumeYellow(back);
            case DetailTone::Text: break;
        }
        return text;
    };
    const std::vector<DetailRow> rows = DetailRows(*m_minute, m_zsflag, m_dataPre, m_closep);
    const std::vector<QRectF> valueAt = valueRects();
    // Both lengths bound the loop, so a mismatch drops rows and never indexes past a list.
    for (std::size_t i = 0; i < rows.size() && i < valueAt.size(); ++i) {
        p.setPen(toneColour(rows[i].tone));
        p.drawText(valueAt[i], Qt::AlignRight | Qt::AlignVCenter, rows[i].text);
    }
}

}  // namespace kiv::screens

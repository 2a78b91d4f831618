// The marks over the price line: market-anomaly signals with their label
// boxes, and the user's own trades with their icons and the cost line.
// ZstMarks places them; this draws them.
#include <algorithm>
#include <cmath>

#include "charts/common/ChartInputShared.h"
#include "charts/timeshare/ZstLabels.h"
#include "charts/timeshare/ZstMarks.h"
#include "charts/timeshare/ZstPaint.h"

namespace kiv::charts {

namespace {

// The hour-and-minute number of a minute after midnight (935 for 9:35).
int clockNumber(int minute) { return (minute / 60) * 100 + minute % 60; }

// The label text's offset down from the box's top on a screen of scale s.
double textOffset(double s) {
    // Written as a negated comparison so that a NaN scale returns 0 too. A scale of 1 makes u 0.5
    // and n 0, so the text stays at the box's top; a scale of 2 makes n 1 and gives 0.25; a scale
    // of 3 also makes n 1 but gives 0.5.
    if (!(s > 0)) return 0;
    const double u = std::min(1 / s, 0.5);
    const auto n = static_cast<int>(u * s);
    if (n % 2 == 0) return 0;
    return static_cast<int>(s) == 2 ? 0.25 : 0.5;
}

}  // namespace

// Dots and stalks are drawn signal by signal, the label boxes in a second pass over the collected
// list, so that no later dot or stalk runs across an earlier box.
void ZstPainter::drawDpyd() {
    const std::vector<Signal_Unit>& marks = m_.m_PzxhData;
    const FxtRect R = m_.GetZbRect(ZstModel::kTop);
    if (marks.empty() || R.height <= 0.0001) return;
    c_.setAntialias(true);
    static const ZstMemoMeasurer metrics;
    const ZstTextMeasurer& measurer = style_.measurer ? *style_.measurer : metrics;
    const std::vector<Minute_Unit>& minutes = m_.m_MinuteData;
    // The price line as an obstacle: a minute that carries a signal counts
    // four points each way, another one.
    std::vector<ZstMarkPoint> line;
    line.reserve(minutes.size());
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const Minute_Unit& u = minutes[i];
        ZstMarkPoint p;
        p.priced = u.now >= 0.00001f;
        p.x = g_.x(static_cast<int>(i));
        p.y = priceY(u.now, static_cast<int>(i));
        p.usable = zstUsablePoint(p.x, p.y);
        p.half = m_.m_pzxhdict.contains(QString::number(clockNumber(u.minute))) ? 4 : 1;
        // Unpriced minutes are pushed as well, which keeps line[i] the point of minutes[i]; the
        // signal loop below relies on that shared index.
        line.push_back(p);
    }
    struct Label {
        QColor colour;
        QString text;
        FxtRect box;
    };
    std::vector<Label> labels;
    std::vector<FxtRect> placed;
    bool above = true;
    for (const Signal_Unit& s : marks) {
        std::size_t i = 0;
        // Finds the first priced minute at the signal's time: a SignalTime of 935 matches minute
        // 575. A signal with no such minute, or with an unusable point, is skipped without
        // switching the side for the next one.
        while (i < minutes.size() && !(minutes[i].now >= 0.00001f && clockNumber(minutes[i].minute) == s.SignalTime)) {
            ++i;
        }
        if (i == minutes.size() || !line[i].usable) continue;
        const double x = line[i].x;
        const double y = line[i].y;
        const bool down = s.SignalType == 3 || s.SignalType == 5 || s.SignalType == 7;
        QColor colour = down ? style_.signalDown : style_.signalUp;
        c_.setColour(colour);
        // The dot and the stalk keep the style colour's own alpha; the label, drawn later from
        // this copy, gets an alpha of 1.
        colour.setAlphaF(1);
        const QString name = QString::fromStdString(s.name);
        const double tw = measurer.measure(name, style_.signalFont).width() + 4;
        const double th = style_.signalFont + 4;
        const std::optional<FxtRect> box = zstPlaceSignalBox(x, y, tw, th, above, R, placed, line);
        // Each box found joins the list handed to the next placement. A signal that gets no box
        // still has its dot, and still switches the side.
        if (box) placed.push_back(*box);
        c_.addEllipse(QRectF(x - 3.5, y - 3.5, 7, 7));
        c_.fillPath();
        if (box) {
            if (c_.moveTo(x, y)) {
                // The stalk stops at the box's near edge. With y 100, a box at 70 and th 14 it
                // ends at 84, the box's bottom; a box below the point is met at its top.
                c_.lineTo(x, y > box->y ? box->y + th : box->y);
                c_.strokePath();
            }
            labels.push_back({colour, name, *box});
        }
        above = !above;
    }
    const double offset = textOffset(style_.backingScale);
    for (const Label& l : labels) {
        c_.setColour(l.colour);
        const QRectF r(l.box.x, l.box.y, l.box.width, l.box.height);
        c_.strokeRect(r);
        c_.fillRect(r);
        const double w = measurer.measure(l.text, style_.signalFont).width();
        c_.drawText(l.text, QRectF(l.box.x + (l.box.width - w) / 2, l.box.y + offset, w + 1, l.box.height),
                    style_.signalText, style_.signalFont);
    }
}

void ZstPainter::drawJyBsIcon() {
    if (m_.m_bduorzst || !style_.mainChart) return;
    if (!style_.tradeMarks && !style_.costLine) return;
    const FxtRect P0 = m_.GetZbRect(ZstModel::kTop);
    if (P0.height <= 0.0001 || !style_.trades || !m_.currInfo) return;
    const QVariantMap& byAccount = *style_.trades;
    QString account = style_.account;
    // The map is sorted by key, so with no account named the one with the smallest key is taken.
    if (account.isEmpty() && !byAccount.isEmpty()) account = byAccount.firstKey();
    if (account.isEmpty()) return;
    const QString key = QString::asprintf("%i-", static_cast<int>(m_.currInfo->setcode)) + m_.currInfo->gpcode;
    const QVariantMap security = byAccount.value(account).toMap().value(key).toMap();
    // Without a record of this security in the account, neither the icons nor the cost line are
    // drawn.
    if (security.isEmpty()) return;
    // A missing entry reads as 0, so it yields a cost line only when the price range includes 0.
    const float cost = security.value(QStringLiteral("cccbj")).toFloat();
    const bool costInRange = m_.m_dMinPrice <= cost && cost <= m_.m_dMaxPrice;
    const int day = m_.ndate != 0 ? m_.ndate : style_.today;
    const QVariantList trades = security.value(QString::number(day)).toList();
    c_.setAntialias(true);
    const std::vector<Minute_Unit>& minutes = m_.m_MinuteData;
    const double left = g_.L + g_.A;
    const double shift = left + Get5Rate(0.05f);
    std::vector<ZstMarkPoint> obstacles;
    for (std::size_t j = 0; j < minutes.size(); ++j) {
        const Minute_Unit& u = minutes[j];
        if (u.now < 0.00001f) continue;
        const double xj = g_.x(static_cast<int>(j));
        // Every priced minute gives two obstacles, one on the price line and one on the average
        // line.
        for (const float v : {u.now, u.average}) {
            ZstMarkPoint p;
            p.x = xj;
            p.y = m_.getYFromValue(v, 1);
            p.usable = zstUsablePoint(p.x, p.y);
            obstacles.push_back(p);
        }
    }
    struct Icon {
        FxtRect rect;
        QImage image;
    };
    std::vector<Icon> icons;
    std::vector<FxtRect> placed;
    // With the trade marks switched off the loop does not run, but the cost line after it can
    // still be drawn.
    for (std::size_t i = 0; i < minutes.size() && style_.tradeMarks; ++i) {
        const Minute_Unit& cur = minutes[i];
        // The first minutes stand at least one point in: with g_.w 0.8, minutes 0 and 1 both lie
        // at shift + 1 and minute 2 at shift + 1.6.
        const double x = shift + std::max(1.0, static_cast<double>(i) * g_.w);
        const double y = m_.getYFromValue(cur.now, 1);
        if (!zstUsablePoint(x, y)) continue;
        const ZstMinuteTrades t = zstTradesOfMinute(trades, cur.minute);
        const std::optional<ZstTradeKind> kind = zstTradeKind(t);
        if (!kind) continue;
        const char* name = *kind == ZstTradeKind::Both  ? "btn_jy_t"
                           : *kind == ZstTradeKind::Buy ? "btn_jy_b"
                                                        : "btn_jy_s";
        const QImage image =
            style_.skinImage ? style_.skinImage(QStringLiteral("KivCore"), QLatin1String(name)) : QImage();
        const QSizeF size = image.isNull() ? QSizeF() : image.deviceIndependentSize();
        // The first minute has no predecessor and is compared with its own price.
        const float previous = i > 0 ? minutes[i - 1].now : cur.now;
        const bool below = zstTradeBelow(t, cur.now, previous);
        // The wanted top leaves ten points between price and icon. For y 100 and an icon 16 high
        // it is 74 above the line, so that the icon ends at 90, or 110 below it.
        const double t0 = below ? y + 10 : y - 10 - size.height();
        const FxtRect rect = zstPlaceTradeIcon(x, y, size.width(), size.height(), t0, below, P0, placed, obstacles);
        // The images wait until every dot and stalk is drawn, so they lie on top of them.
        icons.push_back({rect, image});
        c_.setColour(*kind == ZstTradeKind::Both  ? style_.bothColour
                     : *kind == ZstTradeKind::Buy ? style_.buyColour
                                                  : style_.sellColour);
        c_.addEllipse(QRectF(x - 2, y - 2, 4, 4));
        c_.fillPath();
        c_.setLineWidth(1);
        c_.strokeLine({x, y}, {x, rect.y > y ? rect.y : rect.y + rect.height});
    }
    for (const Icon& icon : icons) {
        const QRectF r(icon.rect.x, icon.rect.y, icon.rect.width, icon.rect.height);
        c_.drawImage(icon.image, r, r);
    }
    // The two history flags suppress only the cost line; the icons above are already drawn by now.
    if (!costInRange || !style_.costLine || m_.m_bhisflag || m_.m_bkivvertmode_hisflag) return;
    const float yc = m_.getYFromValue(cost, 1);
    c_.setStroke(style_.costColour);
    // The marks' width, whether or not a mark was drawn.
    c_.setLineWidth(1);
    c_.setDash({5});
    c_.strokeLine({g_.L + 1 + g_.A, yc}, {g_.W - g_.R, yc});
    // The dash belongs to the canvas state and would carry over to later strokes, so it is cleared
    // here.
    c_.setDash({});
}

}  // namespace kiv::charts

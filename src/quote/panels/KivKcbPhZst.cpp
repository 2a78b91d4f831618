/*
 * Fetches a security's trades from 15:00 on, adds them up by minute and paints the sums as volume
 * bars. viewWilAppear clears the figures and starts the timer; each tick sends a request, whose
 * decoded answer reaches ShowPhzst. That method rebuilds m_vol, m_maxvol, m_lastminute,
 * m_lastprice and m_tickcount from the full list and asks for a repaint, and drawRect works from
 * those figures, not from the trades. Hiding the chart or fading it to alpha 0 stops the timer.
 */
#include "quote/panels/KivKcbPhZst.h"

#include <algorithm>

#include <QPainter>
#include <QTimer>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "quote/panels/PhZstCodec.h"
#include "ui/common/HqResultData.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

// Slots: the minutes 15:00 to 15:34; the chart shows 15:04 to 15:29.
constexpr int kSlots = 35;
// Slot 4 is the first bar and slot 4 + 26 - 1 = 29 the last.
constexpr int kFirstShown = 4;
constexpr int kShown = 26;

// The top of the value axis for the largest minute volume.
std::int64_t AxisTop(std::int64_t v) {
    // Multiples of ten, 0 included, stay as they are; 3 becomes 5, 7 becomes 10 and 23 becomes 30.
    // For volumes from 0 up the result divides by five, which the five bands of the axis rely on.
    if (v % 10 == 0) return v;
    if (v < 6) return 5;
    if (v < 10) return 10;
    return (v + 10) / 10 * 10;
}

// Seconds 300 to 359 of the hour. The hour itself is not looked at.
bool InMinute1505(std::int64_t second) {
    const std::int64_t e = second % 3600;
    return e >= 300 && e <= 359;
}

}  // namespace

KivKcbPhZst::KivKcbPhZst(const QRect& frame, EKivGetData* getdata, PanelCore* sdk, QWidget* parent)
    : QWidget(parent), eGetData(getdata), m_SDKDelegate(sdk), m_rect(frame) {
    setGeometry(frame);
    m_trades.reserve(10);
}

KivKcbPhZst::~KivKcbPhZst() {
    std::lock_guard lock(dataCondition);
    m_trades.clear();
}

void KivKcbPhZst::setFrame(const QRect& frame) {
    setGeometry(frame);
    // drawRect takes its measures from m_rect, so it has to follow the widget's geometry.
    m_rect = frame;
}

// Returns a copy made under the lock, so the caller's list does not change when ShowPhzst stores a
// new one.
std::vector<TickInfo> KivKcbPhZst::m_phzstarr() const {
    std::lock_guard lock(dataCondition);
    return m_trades;
}

bool KivKcbPhZst::timerActive() const { return m_timer && m_timer->isActive(); }

// Empties the painted figures so that old bars do not show until the first answer arrives. With
// m_lastminute at 0 drawRect finds no minute groups and paints just the empty frame.
void KivKcbPhZst::viewWilAppear() {
    m_lastminute = 0;
    m_tickcount = 0;
    m_lastprice = 0;
    m_maxvol = 0;
    std::fill(m_vol.begin(), m_vol.begin() + 30, 0);
    update();
    m_bappeared = true;
    ProcessTimerInfo();
}

void KivKcbPhZst::viewWilDisAppear() {
    // Cleared so that a later show event does not start the timer again; only viewWilAppear sets
    // it.
    m_bappeared = false;
    stopTimer();
}

void KivKcbPhZst::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // m_bappeared stays as it is, which lets showEvent resume after a mere hide.
    stopTimer();
}

void KivKcbPhZst::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Moving the chart into its window hides and shows it again.
    if (m_bappeared && !m_timer) ProcessTimerInfo();
}

void KivKcbPhZst::stopTimer() {
    delete m_timer;
    m_timer = nullptr;
}

void KivKcbPhZst::ProcessTimerInfo() {
    // Gives a first request shortly after the start instead of a full period later. The call is
    // bound to this object, so it lapses if the chart is destroyed first.
    QTimer::singleShot(21, this, &KivKcbPhZst::OnTime);
    stopTimer();
    CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    // A setting of 0 would make a busy timer, and the upper bound of one day keeps the
    // milliseconds within an int.
    const auto seconds = std::clamp<std::uint64_t>(custom ? custom->nHQReflushTime() : 5, 1, 86400);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &KivKcbPhZst::OnTime);
    m_timer->start(static_cast<int>(seconds * 1000));
}

void KivKcbPhZst::OnTime() {
    if (kiv::platform::alphaValue(this) != 0) {
        FetchPhzstInfo();
    } else {
        // A chart at alpha 0 stops asking altogether; it takes ProcessTimerInfo, through
        // viewWilAppear or showEvent, to start again.
        stopTimer();
    }
}

void KivKcbPhZst::FetchPhzstInfo() {
    SessionMgrBridge* bridge = m_SDKDelegate ? m_SDKDelegate->GetSessionMgr() : nullptr;
    // Without a bridge this round is skipped and the timer tries again next period.
    if (!bridge) return;
    SessionCallParam callBack;
    callBack.CallBackObj = this;
    callBack.Sel = [this](const QVariant& answer, const QVariant& option) { OnPhZstReceive(answer.toMap(), option); };
    const std::uint32_t target = static_cast<std::uint16_t>(m_setcode) > 1 ? 1 : 0;
    static_cast<void>(bridge->CallRedirectJob(kiv::quote::kPhZstFuncID, target, 0,
                                              kiv::quote::BuildPhZstRequest(m_setcode, m_zqdm), HQCacheReqParam{},
                                              false, 0, callBack));
}

void KivKcbPhZst::OnPhZstReceive(const QVariantMap& answer, const QVariant&) {
    // The chart may have faded out while the request was under way; its answer is then ignored.
    if (kiv::platform::alphaValue(this) == 0 || answer.isEmpty()) return;
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    // The current market and code go to the decoder along with the data. No result keeps the bars
    // as they are, while an empty list goes on to ShowPhzst and clears them.
    const auto trades = kiv::quote::DecodePhZst(data, m_setcode, m_zqdm);
    if (trades) ShowPhzst(*trades);
}

void KivKcbPhZst::OnReceiveData(int funcId, int, const HqResultData& result) {
    if (funcId != kiv::quote::kPhZstFuncID || result.resultStat() <= 0) return;
    OnPhZstReceive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant());
}

void KivKcbPhZst::ShowPhzst(const std::vector<TickInfo>& trades) {
    {
        // The lock covers the stored list only; the sums below are taken from the argument.
        std::lock_guard lock(dataCondition);
        m_trades = trades;
    }
    std::array<std::int64_t, kSlots> perMinute{};
    int nCounted = 0;
    int nTopSlot = 0;
    std::int64_t nTopVolume = 0;
    float fLast = 0;
    for (std::size_t i = 0; i < trades.size(); ++i) {
        // Counts from the full hour: 15:06:00 is second 54360, which leaves 360 and so slot 6.
        const std::int64_t e = trades[i].second % 3600;
        // From 15:31:00 on the list is over.
        if (e < -59 || e > 1859) break;
        // The last accepted second, 1859, gives slot 30, well inside the array. The check above
        // ends the loop instead of skipping one trade, so it relies on the trades being in time
        // order.
        int slot = static_cast<int>(e / 60);
        // The opening trade at 15:05 gets a bar of its own at 15:04 when the
        // next trade falls in the same minute.
        if (i == 0 && InMinute1505(trades[0].second) && trades.size() > 1 && InMinute1505(trades[1].second)) slot = 4;
        perMinute[static_cast<std::size_t>(slot)] += trades[i].nowVol;
        ++nCounted;
        nTopSlot = std::max(nTopSlot, slot);
        // The largest sum is followed while adding, so no second pass over the slots is needed.
        nTopVolume = std::max(nTopVolume, perMinute[static_cast<std::size_t>(slot)]);
        fLast = trades[i].nowPrice;
    }
    // No counted trade gives an axis top of 0, and drawRect then leaves out bars and title.
    if (nCounted == 0) {
        m_lastminute = 1;
        m_lastprice = 0;
        m_tickcount = 0;
        nTopVolume = 0;
    } else {
        // One past the latest minute with a trade; the width of the time axis follows from it, so
        // the bars spread wide early on and move closer as minutes are added.
        m_lastminute = std::min(nTopSlot + 1, 31);
        m_lastprice = fLast;
        m_tickcount = nCounted;
    }
    m_maxvol = AxisTop(nTopVolume);
    // Slots 0 to 29 are kept, so a trade at 15:30 counts towards the price and the number of
    // trades but gets no bar.
    std::copy(perMinute.begin(), perMinute.begin() + 30, m_vol.begin());
    update();
}

void KivKcbPhZst::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}

void KivKcbPhZst::drawRect(QPainter& painter, const QRectF&) {
    // T, L, R and B are the margins for title, value labels, right edge and time labels. C and P
    // are the height and width left for the plot, and Y is its base line.
    const double W = m_rect.width();
    const double H = m_rect.height();
    const double T = m_titleheight, L = m_fleftblank, R = m_frightblank, B = m_ftimeheight;
    const double C = H - T - B;
    const double P = W - L - R;
    const double Y = T + C;
    const tagEKIVCLRCFG cfg = eGetData ? eGetData->colorcfg() : tagEKIVCLRCFG{};
    const QColor lineColour = eGetData ? toQColor(EKivGetData::GetNSColor(cfg.HQ_AXISCOLOR)) : QColor(Qt::gray);
    const QColor backColour = eGetData ? toQColor(EKivGetData::GetNSColor(cfg.HQ_BACKCOLOR)) : QColor(Qt::black);
    const QColor textColour = eGetData ? toQColor(EKivGetData::GetNSColor(cfg.HQ_TIMECOLOR2)) : QColor(Qt::white);
    CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    const float v = custom ? custom->fiosversion() : 0;

    painter.fillRect(QRectF(0, 0, W, H), backColour);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(lineColour);
    pen.setWidthF(0);  // the half-point hairline: one device pixel
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(L, T, P, C));

    const int n = m_lastminute - 4;
    // Groups of three minutes, rounded up: m_lastminute 12 gives n = 8 and G = 2 + 1 = 3, so u
    // below is a ninth of the width. Before any trade n is negative and G is not above 0, which is
    // why the divisions by G are guarded.
    const int G = n / 3 + (n > 3 * (n / 3) ? 1 : 0);
    m_perSecWidth = G > 0 ? static_cast<float>(P / G) : 0;
    const double u = G > 0 ? P / (3.0 * G) : 0;
    for (int i = 1; i <= 4; ++i) painter.drawLine(QPointF(L, T + i * C / 5), QPointF(W - R, T + i * C / 5));
    if (G > 0) {
        // Single minutes get marks of 4, the group borders in the loop below marks of 6.
        for (double x : {L + u, L + 2 * u}) painter.drawLine(QPointF(x, Y), QPointF(x, Y + 4));
        for (int j = 1; j < G; ++j) {
            const double x = L + j * m_perSecWidth;
            painter.drawLine(QPointF(x, Y), QPointF(x, Y + 6));
            for (double dx : {u, 2 * u}) painter.drawLine(QPointF(x + dx, Y), QPointF(x + dx, Y + 4));
        }
    }
    painter.drawLine(QPointF(L, H - 1), QPointF(W - R, H - 1));

    const QFont font = kivFontOfSize(custom && custom->btirbflag() ? 8 : 10, false);
    const QSizeF first = sizeWithMyFont2(QStringLiteral("15:04"), font, v);
    const double y0 = Y + (H - Y - first.height()) / 2 + 2;
    const double labelWidth = G > 0 ? m_perSecWidth : P;
    drawInMyRect2(painter, QStringLiteral("15:04"), QRectF(L, y0, labelWidth, first.height()), font,
                  KivLineBreak::TruncatingTail, KivTextAlign::Left, v, textColour);
    for (int j = 1; j < G; ++j) {
        // Starting half a label to the left centres the text on its mark; j = 1 reads 15:07, j = 2
        // reads 15:10.
        drawInMyRect2(painter, QString::asprintf("15:%02i", 4 + 3 * j),
                      QRectF(L + j * m_perSecWidth - first.width() / 2, y0, m_perSecWidth, first.height()), font,
                      KivLineBreak::TruncatingTail, KivTextAlign::Left, v, textColour);
    }
    drawInMyRect2(painter, QString::asprintf("%lli", static_cast<long long>(m_maxvol)),
                  QRectF(2, T, L - 4, first.height()), font, KivLineBreak::TruncatingTail, KivTextAlign::Right, v,
                  textColour);
    if (m_maxvol >= 5) {
        // A top of 30 gives steps of 6 and the labels 24, 18, 12 and 6, one at each inner line.
        const std::int64_t step = m_maxvol / 5;
        for (int j = 1; j <= 4; ++j) {
            drawInMyRect2(painter, QString::asprintf("%lli", static_cast<long long>(m_maxvol - j * step)),
                          QRectF(2, T + j * C / 5 - first.height() / 2, L - 4, first.height()), font,
                          KivLineBreak::TruncatingTail, KivTextAlign::Right, v, textColour);
        }
    }

    if (m_maxvol < 1 || G <= 0) return;
    // The bars take the skin's volume colour, which reads on its own
    // background (dark on the white skin, light on the black one).
    QPen barPen(eGetData ? toQColor(EKivGetData::GetNSColor(cfg.HQ_VOLCOLOR)) : QColor(Qt::yellow));
    barPen.setWidthF(0);  // the half-point hairline: one device pixel
    painter.setPen(barPen);
    int nBars = 0;
    int nLastMinute = 0;
    for (int k = 0; k < kShown; ++k) {
        const std::int64_t vol = m_vol[static_cast<std::size_t>(k + kFirstShown)];
        if (vol <= 0) continue;
        // Bars nearer than 5 to either side are moved inwards, clear of the frame; the 15:04 bar
        // at k = 0 is therefore always shifted.
        double x = L + k * u;
        if (x < L + 5) {
            x = L + 5;
        } else if (x > W - R - 5) {
            x = W - R - 5;
        }
        // Heights are relative to the axis top: 15 of 30 reaches half of C - 2. Taking 2 off keeps
        // a full bar below the upper frame line.
        painter.drawLine(QPointF(x, Y - 1), QPointF(x, Y - static_cast<double>(vol) * (C - 2) / m_maxvol));
        ++nBars;
        // Ends as the minute of the last bar drawn, which the title names.
        nLastMinute = k + kFirstShown;
    }
    if (nBars == 0) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFont titleFont = kivFontOfSize(13, false);
    const QString price = QString::asprintf("15:%02i 成交价: ", nLastMinute) + kiv::panels::PriceText(m_lastprice, 2);
    const QSizeF s1 = sizeWithMyFont2(price, titleFont, v);
    drawInMyRect2(painter, price, QRectF(R, (T - s1.height()) / 2, s1.width() + 10, s1.height()), titleFont,
                  KivLineBreak::TruncatingTail, KivTextAlign::Left, v, textColour);
    const QString count = QString::asprintf("分笔数: %i", m_tickcount);
    const double w2 = sizeWithMyFont2(count, titleFont, v).width();
    // The box is 10 wider than the text and ends at the right margin, so the count stays flush
    // right as its digits grow.
    drawInMyRect2(painter, count, QRectF(W - R - (w2 + 10), (T - s1.height()) / 2, w2 + 10, s1.height()), titleFont,
                  KivLineBreak::TruncatingTail, KivTextAlign::Right, v, textColour);
}

/*
 * Holds the trades, book levels and order queue of one security and paints one of these views,
 * chosen by flags. The intake calls replace the stored data and request a repaint where the panel
 * shows it; drawing the book then places the click rows that mouse releases are tested against. A
 * click on a level becomes a message to the view controller's delegate. A click on the trade list
 * opens a full window built by a registered factory, or brings it forward, through a window
 * controller shared by the program, from which the component withdraws when destroyed.
 */
#include "quote/panels/DataFulltickComponent.h"

#include <sys/utsname.h>

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

namespace {

// Built on first use, so a factory can be registered during static initialisation in any order. It
// is empty until then, and GenFullvc tests for that.
DataFulltickComponent::FullTickFactory& fullTickFactory() {
    static DataFulltickComponent::FullTickFactory factory;
    return factory;
}

// Both sides together: 10 rows serve five levels a side and 20 serve ten. A flag not listed gets
// no rows, so row() finds none and the panel's levels cannot be clicked.
int clickRowCount(int tickflag) {
    switch (tickflag) {
        case 1:
        case 4: return 10;
        case 8:
        case 9: return 20;
        case 99: return 14;
        default: return 0;
    }
}

}  // namespace

// One factory serves all components. A window already built is kept; only those made later come
// from the new factory.
void DataFulltickComponent::SetFullTickFactory(FullTickFactory factory) { fullTickFactory() = std::move(factory); }

// Without a delegate the colour, position and custom settings are not fetched, and panelColour,
// upDown, levelFont and iosversion supply fallbacks.
DataFulltickComponent::DataFulltickComponent(const QRect& frame, PanelCore* sdkdelegate, int tickflag, QWidget* parent)
    : QWidget(parent), m_ntickflag(tickflag), m_SDKDelegateios(sdkdelegate) {
    if (m_SDKDelegateios) {
        m_ColourInfo = m_SDKDelegateios->GetColorInfo();
        m_PosInfo = m_SDKDelegateios->GetPosInfo();
        m_custom = m_SDKDelegateios->GetCustomSetting();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(frame);
    setTickGeometry(frame.size());
    m_tickData.reserve(50);
    m_mmpData.reserve(50);
    m_mmpQueueData.reserve(50);

    const double w = frame.width();
    const double h = frame.height();
    if (tickflag == 0) {
        m_bmoreLabel = true;
        m_moreFrame = QRectF(0, 0, w, h / 11);
    }
    const double s = (h - 10) / 10;
    const bool bChild = m_custom && m_custom->bmmpvolswitch();
    // These frames are provisional, until drawSide puts each row where its level is drawn. With h
    // 210 each is 20 high and they start at 5, 25, 45 and so on.
    for (int k = 0; k < clickRowCount(tickflag); ++k) {
        ClickRow r;
        r.tag = 1000 + k;
        r.frame = QRectF(0, 5 + k * s, w, s);
        // The volume part starts as the right third of the row. It exists only when the setting
        // asks for it, and drawSide moves an existing child but never creates one.
        if (bChild) r.child = QRectF(2 * w / 3, 0, w / 3, s);
        m_rows.push_back(r);
    }
}

DataFulltickComponent::~DataFulltickComponent() {
    // The shared window must not call a component that is gone.
    if (m_bfulltickflag) {
        KivWindowController* window = KivWindowController::sharedInstance();
        // The window is shared, so another component may have become its delegate since; only an
        // entry that is still this one is withdrawn.
        if (window->m_delegate() == this) window->setM_delegate(nullptr);
    }
    m_tickData.clear();
    m_mmpData.clear();
    m_mmpQueueData.clear();
}

std::int16_t DataFulltickComponent::getMarketTypeFromSetCode(std::int16_t nSetcode) {
    return kiv::panels::MarketType(nSetcode);
}

QString DataFulltickComponent::getDeviceVersion() {
    utsname name{};
    if (uname(&name) != 0) return {};
    return QString::fromUtf8(name.machine);
}

// The drawing area leaves out the top 5 pixels: a view 220 high gets a tickrect from 5 with height
// 215. The drawings take their row heights from it, so it must follow every change of size.
void DataFulltickComponent::setTickGeometry(const QSize& size) {
    viewWidth = static_cast<float>(size.width());
    viewHeight = static_cast<float>(size.height());
    tickrect = QRectF(0, 5, viewWidth, viewHeight - 5);
}

void DataFulltickComponent::setFrame(const QRect& frame) {
    setGeometry(frame);
    // Set here as well as in resizeEvent, because Qt holds back the resize event of a widget that
    // is not yet visible.
    setTickGeometry(frame.size());
    update();
}

void DataFulltickComponent::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setTickGeometry(size());
}

// ---- intake ----

void DataFulltickComponent::showTick(const std::vector<TickInfo>& ticks) {
    // A book-only panel takes no trades. Returning first also keeps its click rows, which the next
    // step would erase.
    if (bonlymmpflag) return;
    std::erase_if(m_rows, [](const ClickRow& r) { return r.tag >= 1000 && r.tag <= 1009; });
    m_tickData = ticks;
    update();
}

void DataFulltickComponent::clearShown() {
    std::erase_if(m_rows, [](const ClickRow& r) { return r.tag >= 1000 && r.tag <= 1009; });
    m_tickData.clear();
    m_mmpData.clear();
    m_mmpQueueData.clear();
    update();
}

// dataPre is passed to PriceText for the book's prices, here and in the click message, so it is
// replaced together with the levels. A panel that is not book-only stores both without a repaint.
void DataFulltickComponent::showMmp(const std::vector<MmpInfo>& levels, int xsflag) {
    m_mmpData = levels;
    dataPre = xsflag;
    if (bonlymmpflag) update();
}

// Empties the book but still takes the new price format.
void DataFulltickComponent::showMmp2(int xsflag) {
    m_mmpData.clear();
    dataPre = xsflag;
    if (bonlymmpflag) update();
}

void DataFulltickComponent::showMmpQueue(const QVariantList& orders, const mp_queue_ans* ansInfo) {
    if (!bonlymmpQueue) return;
    // Without ansInfo the earlier counts stay in force while the orders are replaced;
    // drawQueueHalf shows dashes where the counts exceed the list.
    if (ansInfo) {
        m_Queueans.RefreshNum = ansInfo->RefreshNum;
        m_Queueans.Buyp = ansInfo->Buyp;
        m_Queueans.Sellp = ansInfo->Sellp;
        m_Queueans.buy1num = ansInfo->buy1num;
        m_Queueans.sell1num = ansInfo->sell1num;
    }
    m_mmpQueueData = orders;
    update();
}

// With both counts at 0 no order cell is drawn. The averages and totals are left alone, so the
// queue's header keeps its values.
void DataFulltickComponent::clearMmpQueue() {
    if (!bonlymmpQueue) return;
    m_Queueans.RefreshNum = 0;
    m_Queueans.Buyp = 0;
    m_Queueans.Sellp = 0;
    m_Queueans.buy1num = 0;
    m_Queueans.sell1num = 0;
    m_mmpQueueData.clear();
    update();
}

// ---- drawing ----

void DataFulltickComponent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawRect(painter, QRectF(rect()));
}

// The order of the tests is the priority when several flags are set: queue, trades, ten levels,
// then five levels as the default.
void DataFulltickComponent::drawRect(QPainter& painter, const QRectF& rect) {
    if (bonlymmpQueue) {
        drawQueue(painter, rect);
    } else if (bonlytickflag) {
        drawtick(painter, rect);
    } else if (bLevel2) {
        draw10(painter, rect);
    } else {
        draw5(painter, rect);
    }
}

QColor DataFulltickComponent::panelColour(const std::optional<KivRgba>& colour, const QColor& fallback) const {
    return colour ? toQColor(*colour) : fallback;
}

// The flag indexes the fallback table directly and must be 0 for rising, 1 for falling or 2 for
// unchanged.
QColor DataFulltickComponent::upDown(int flag) const {
    static const QColor kFallback[] = {QColor(230, 0, 0), QColor(0, 160, 0), QColor(90, 90, 90)};
    if (!m_ColourInfo) return kFallback[flag];
    return panelColour(m_ColourInfo->GetUpDownColor(QStringLiteral("GGKPanKou_PriceColor"), flag), kFallback[flag]);
}

// Judged against closep. A missing price of 0 counts as falling below any positive close, and a
// NaN as unchanged.
int DataFulltickComponent::priceFlag(float price) const { return price > closep ? 0 : price < closep ? 1 : 2; }

QColor DataFulltickComponent::priceColour(float price) const { return upDown(priceFlag(price)); }

float DataFulltickComponent::iosversion() const { return m_custom ? m_custom->fiosversion() : 0; }

// A missing or non-positive size counts as 13, to which delta is added: the queue's -3 gives 10.
// The floor of 1 keeps a large negative delta from asking for an invalid size.
QFont DataFulltickComponent::levelFont(double delta) const {
    const double size = m_PosInfo && m_PosInfo->GGKPanKou_Font() > 0 ? m_PosInfo->GGKPanKou_Font() : 13;
    const bool bold = m_PosInfo && static_cast<int>(m_PosInfo->GGKPanKou_FontBold()) != 0;
    return kivFontOfSize(std::max(1.0, size + delta), bold);
}

// ---- clicks ----

DataFulltickComponent::ClickRow* DataFulltickComponent::row(int tag) {
    for (ClickRow& r : m_rows) {
        if (r.tag == tag) return &r;
    }
    return nullptr;
}

const DataFulltickComponent::ClickRow* DataFulltickComponent::clickRow(int tag) const {
    return const_cast<DataFulltickComponent*>(this)->row(tag);
}

void DataFulltickComponent::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPointF at = event->position();
    if (bonlytickflag) {
        // Tested before the trade list, because the area lies within the same panel and would
        // otherwise open the full window.
        if (m_bmoreShown && m_moreFrame.contains(at)) {
            OnClickTickMore();
            return;
        }
        if (!m_bfulltickflag) {
            // Set at once, not when the window opens, so that a second click within the 21 ms does
            // not start another timer. The timer is bound to this component and does not fire once
            // it is destroyed.
            m_bfulltickflag = true;
            QTimer::singleShot(21, this, &DataFulltickComponent::OnFullTick);
        } else {
            GenFullvc();
            KivWindowController* window = KivWindowController::sharedInstance();
            window->SetWindowTitle(QStringLiteral("%1  %2 成交明细").arg(m_zqname, m_zqdm));
            if (m_pfullvc) m_pfullvc->OnTime();
            window->BringToFront();
        }
        return;
    }
    for (const ClickRow& r : m_rows) {
        if (r.hidden || r.frame.isEmpty() || !r.frame.contains(at)) continue;
        // A click on the volume part is taken by the row's child and does nothing.
        if (r.child && r.child->translated(r.frame.topLeft()).contains(at)) return;
        OnClickPk(r.tag);
        return;
    }
}

void DataFulltickComponent::OnClickPk(int tag) {
    KivVCProtocol* delegate = vcdelegate();
    if (!bonlymmpflag || m_zqdm.isEmpty() || !delegate) return;
    const int m = tag - 1000;
    // Must match the tags the drawings use. With bLevel2, tag 1012 gives m 12, the buy side at
    // index 2; without it that tag belongs to no level.
    const int nSide = bLevel2 ? 10 : 5;
    std::optional<std::pair<bool, int>> level;  // (sell side, level index)
    if (m >= 0 && m < nSide) level = {true, m};
    if (m >= nSide && m < 2 * nSide) level = {false, m - nSide};

    QVariantMap msg;
    msg.insert(QStringLiteral("ZQCODE"), m_zqdm);
    // A security without a name is sent with an empty one.
    msg.insert(QStringLiteral("ZQNAME"), m_zqname.isNull() ? QStringLiteral("") : m_zqname);
    msg.insert(QStringLiteral("ZQSETCODE"), QString::number(mySetcode));
    msg.insert(QStringLiteral("TARGET"), QString::number(mySetcode == 0 || mySetcode == 1 ? 0 : 1));
    const bool bOption = m_SDKDelegateios && m_SDKDelegateios->GetBreedTypeStr2(mySetcode, m_zqdm) == "QQGG";
    msg.insert(QStringLiteral("SECUTYPE"), QString::number(bOption ? 2 : 0));
    const int nExchange = mySetcode == 0 || mySetcode == 9 ? 0 : mySetcode == 1 || mySetcode == 8 ? 1 : -1;
    msg.insert(QStringLiteral("EXCHANGEID"), QString::number(nExchange));
    if (level) {
        const auto [bSell, i] = *level;
        // A level beyond the book is still sent, only without a price, whereas one that is held
        // but has no price sends nothing at all.
        if (i < static_cast<int>(m_mmpData.size())) {
            const float price =
                bSell ? m_mmpData[static_cast<std::size_t>(i)].sellp : m_mmpData[static_cast<std::size_t>(i)].buyp;
            if (price < 0.00001f) return;
            msg.insert(QStringLiteral("WTJG"), kiv::panels::PriceText(price, dataPre));
        }
        msg.insert(QStringLiteral("MSGTYPE"), QStringLiteral("GGMMP_PRICE"));
    }
    msg.insert(QStringLiteral("HERIFLAG"), QString::number(m_bheriflag ? 1 : 0));
    // This is the row's number over both sides, not the level: 12 in the case of tag 1012.
    msg.insert(QStringLiteral("PKINDEX"), QString::number(m));
    delegate->OnPushVC(msg);
}

void DataFulltickComponent::OnClickTick() {
    if (bonlytickflag && m_pktickdelegate()) m_pktickdelegate()->OnClickPkTick(m_npktickindex);
}

void DataFulltickComponent::OnClickTickMore() {
    if (m_bmoreShown && m_bsmallpktickflag && m_pktickdelegate()) m_pktickdelegate()->OnClickPkTick(999);
}

// volumeText reads the flag at each drawing, so the repaint also measures the columns anew for the
// other form.
void DataFulltickComponent::OnClickVol() {
    m_bpkvolflag = !m_bpkvolflag;
    update();
}

// ---- full tick window ----

void DataFulltickComponent::InitWithGGInfos(const QVariantList& ggInfos) {
    if (ggInfos.isEmpty()) return;
    // The window is built here if need be, so that it can hold the list before it is first opened.
    GenFullvc();
    if (m_pfullvc) m_pfullvc->InitWithGGInfos(ggInfos);
}

// Builds the window at most once and may be called freely. m_pfullvc stays null when the panel is
// not a trade list or no factory is registered, so callers test it afterwards.
void DataFulltickComponent::GenFullvc() {
    if (m_pfullvc || !bonlytickflag || !fullTickFactory()) return;
    m_pfullvc = fullTickFactory()(m_SDKDelegateios);
}

void DataFulltickComponent::OnFullTick() {
    GenFullvc();
    if (!m_pfullvc) {
        // Nothing to open: the next click tries again.
        m_bfulltickflag = false;
        return;
    }
    KivWindowController* window = KivWindowController::sharedInstance();
    window->SetWindowTitle(QStringLiteral("%1  %2 成交明细").arg(m_zqname, m_zqdm));
    window->SetWindowFrame(QRect(0, 0, 320, 800));
    // Registered before the window runs; the destructor compares against this entry to decide
    // whether to withdraw.
    window->setM_delegate(this);
    m_pfullvc->viewDidAppear(false);
    m_pfullvc->SetWindowFrame(QRect(0, 0, 320, 800));
    window->RunFeModal(m_pfullvc->view());
}

void DataFulltickComponent::OnCloseWindowController() {
    // Lets the next click open the window again. The built window is kept, and GenFullvc reuses
    // it.
    m_bfulltickflag = false;
    if (m_pfullvc) m_pfullvc->viewDidDisappear(false);
}

void DataFulltickComponent::ResetBlackColorInfo() {
    // Without a black scheme the present colours stay, instead of giving way to the fallbacks.
    if (!m_SDKDelegateios || !m_SDKDelegateios->GetColorInfo_Black()) return;
    m_ColourInfo = m_SDKDelegateios->GetColorInfo_Black();
    update();
}

QString DataFulltickComponent::GetQHTickDescription(const TickInfo& tick, int) const {
    return kiv::panels::QHTickDescription(tick);
}

QString DataFulltickComponent::getTimeFromMinute(int minutes) const { return kiv::panels::TimeFromMinute(minutes); }

QString DataFulltickComponent::getTimeFromSecond(int seconds) const { return kiv::panels::TimeFromSecond(seconds); }

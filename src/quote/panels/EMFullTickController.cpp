/*
 * Fetches one security's trades and paints them as table rows. OnTime settles the current
 * security, OnFetch chooses by tab, and FetchTickInfo builds and sends the request; OnHQTickRecive
 * then swaps the decoded trades into m_ticks. The model holds a reference to that vector and the
 * delegate reads it through the controller, so a replacement has to be followed by the model's
 * Refresh. m_loading and m_asked are set and cleared together and tie an answer to its request.
 */
#include "quote/panels/EMFullTickController.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "quote/panels/PanelCore.h"
#include "quote/panels/PanelTexts.h"
#include "quote/panels/SidePanelRules.h"
#include "quote/panels/TickCodec.h"
#include "ui/common/HqResultData.h"
#include "ui/common/widgets/InPlaceTableModel.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/common/widgets/OverlayScrollers.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/PositionInfo.h"

using namespace kiv::panels;

namespace {

constexpr int kTableTag = 8;
// The width of the table's single column, and the row width assumed while m_rect has none.
constexpr int kColumnWidth = 320;

QColor Colour(const std::optional<KivRgba>& colour, const QColor& fallback) {
    return colour ? toQColor(*colour) : fallback;
}

// Both roles are set because a plain widget fills itself from Window and an item view's viewport
// from Base. Without autoFillBackground a plain child widget would not paint the colour at all.
void PaintBackground(QWidget* widget, const QColor& colour) {
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

// The rows of the list: the window's records, read in place; a log, newest
// last, whose oldest trades go as new ones come.
class FullTickModel final : public InPlaceTableModel {
public:
    // The vector is held by reference, not copied: the controller may assign new contents to it,
    // but must not replace the vector object itself.
    explicit FullTickModel(const std::vector<TickInfo>& ticks, QObject* parent)
        : InPlaceTableModel(parent, Order::Log), m_ticks(ticks) {
        Reset();
    }
    // No role carries data, since FullTickDelegate looks the trade up by row number.
    QVariant data(const QModelIndex&, int) const override { return {}; }

protected:
    int SourceRows() const override { return static_cast<int>(m_ticks.size()); }
    int SourceColumns() const override { return 1; }
    // The delegate paints a row from its trade.
    QVariantList RowValues(int row) const override {
        const TickInfo& t = m_ticks[static_cast<std::size_t>(row)];
        return {qint64(t.second),         t.minute,        t.nowPrice,        t.nowVol, t.inOutFlag,
                qint64(t.volinstock_dif), int(t.hkttflag), int(t.hkinoutflag)};
    }

private:
    const std::vector<TickInfo>& m_ticks;
};

namespace {

// Paints the four texts of a row at their frames: time, price, volume and
// the mark (FillCell:tickInfo:).
class FullTickDelegate final : public QStyledItemDelegate {
public:
    // The controller is the QObject parent and so deletes the delegate.
    explicit FullTickDelegate(EMFullTickController& window) : QStyledItemDelegate(&window), m_window(window) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Rounded in the same way as the default section size in loadView, so the hint and the
        // real row height agree.
        return QSize(kColumnWidth, static_cast<int>(std::lround(m_window.m_rowheight())));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto row = static_cast<std::size_t>(index.row());
        // m_ticks is replaced before the model is refreshed, so the view may still know rows the
        // vector no longer has; such a row is left unpainted.
        if (row >= m_window.m_tickarr().size()) return;
        const FullTickSecurity& s = m_window.security();
        const FullTickCell cell = FullTickRow(s, m_window.m_tickarr()[row]);
        const ColourInfo* colours = m_window.colours();
        const PositionInfo* positions = m_window.positions();
        const QFont font = kivFontOfSize(positions ? positions->GGKPanKou_Font2() : 14,
                                         positions && positions->GGKPanKou_Font2Bold() != 0);
        const auto upDown = [&](int flag) {
            return colours ? Colour(colours->GetUpDownColor(QStringLiteral("GGKPanKou_PriceColor"), flag), Qt::gray)
                           : QColor(Qt::gray);
        };
        // The row's width, less the scroller when it takes room.
        double W = m_window.m_rect.width() > 0 ? m_window.m_rect.width() : kColumnWidth;
        if (const auto* table = qobject_cast<const QTableView*>(option.widget))
            W = std::min(W, static_cast<double>(table->viewport()->width()));
        const double b = FullTickMarkWidth(s);
        // The 40 is a margin of 20 at each side; time, price and volume share what the mark
        // leaves. With W 320 and a mark 20 wide, d is about 86.7, so the columns start at 20,
        // 106.7 and 193.3 and the mark runs from 280 to 300.
        const double d = static_cast<float>((W - 40 - b) / 3);
        const double h = m_window.m_rowheight();
        // The row's own corner in the viewport; the frames below are offsets from it.
        const QPointF o = option.rect.topLeft();
        const QColor volume = colours ? Colour(colours->GGKPanKou_VolumeColor(), Qt::gray) : QColor(Qt::gray);

        // The view uses one painter for many rows, so the font and pen set here are put back at
        // the end.
        painter->save();
        painter->setFont(font);
        // One line each: the texts are short, so no wrapping layout is
        // needed (this paint runs for every visible row of a 1,000-row list).
        const auto draw = [&](const QString& text, const QRectF& rect, Qt::Alignment align, const QColor& colour) {
            painter->setPen(colour);
            painter->drawText(rect, static_cast<int>(align | Qt::AlignVCenter | Qt::TextSingleLine),
                              QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
        };
        draw(cell.time, QRectF(o + QPointF(20, 2), QSizeF(d, h - 4)), Qt::AlignLeft,
             colours ? Colour(colours->GGK_TimeColor(), Qt::gray) : QColor(Qt::gray));
        draw(cell.price, QRectF(o + QPointF(d + 20, 2), QSizeF(d, h - 4)), Qt::AlignHCenter, upDown(cell.priceFlag));
        draw(cell.volume, QRectF(o + QPointF(2 * d + 20, 2), QSizeF(d, h - 4)), Qt::AlignRight,
             cell.bBigVolume ? bigVolume(colours) : volume);
        if (cell.bMarkShown) {
            draw(cell.mark, QRectF(o + QPointF(3 * d + 20, 2), QSizeF(b, h - 2)), Qt::AlignRight,
                 upDown(cell.markFlag));
        }
        painter->restore();
    }

private:
    // Purple; lightened on a dark background, where the plain purple
    // cannot be read.
    static QColor bigVolume(const ColourInfo* colours) {
        // lightness() runs from 0 to 255, so 128 splits dark from light. With no colour
        // configured, white counts as light and the plain purple is used.
        const QColor back = colours ? Colour(colours->GGKPanKou_BackColor(), Qt::white) : QColor(Qt::white);
        return back.lightness() < 128 ? QColor(200, 100, 230) : QColor(128, 0, 128);
    }

    EMFullTickController& m_window;
};

}  // namespace

// No widget is made here; view() builds it on first use.
EMFullTickController::EMFullTickController(PanelCore* core, QObject* parent) : QObject(parent) {
    setKIVCoreSDKDelegate(core);
    setObjectName(QStringLiteral("分笔明细"));
    m_ticks.reserve(100);
}

EMFullTickController::~EMFullTickController() {
    // An index of -1 means none was ever obtained, so there is no numbered entry to remove.
    if (m_core && m_lockindex != -1) m_core->CenterRemoveObjectForKey(registryKey());
    // If a host widget has already deleted the view, the QPointer is null and the delete does
    // nothing.
    delete m_view.data();
}

// A null core clears the cached settings, which is why their users test for null and have
// fallbacks. The sender is replaced too, so one given through setRequestSender has to be set after
// this call.
void EMFullTickController::setKIVCoreSDKDelegate(PanelCore* core) {
    m_core = core;
    m_send = BridgeSender(core);
    m_ColourInfo = core ? core->GetColorInfo() : nullptr;
    m_PosInfo = core ? core->GetPosInfo() : nullptr;
    m_custom = core ? core->GetCustomSetting() : nullptr;
}

QWidget* EMFullTickController::view() {
    if (!m_view) loadView();
    return m_view;
}

// Gives the bar its configured height plus whatever is left over from whole rows, so that the list
// below shows no cut row. With a table height of 736, a bar of 30 and rows of 20, floor(706 / 20)
// is 35 rows and the bar gets 736 - 700 = 36.
double EMFullTickController::barHeight(double tableHeight) const {
    const double bar = m_PosInfo ? m_PosInfo->GGBAR_Height() : 30;
    const double rows = std::floor((tableHeight - bar) / m_rowHeight);
    return tableHeight - rows * m_rowHeight;
}

void EMFullTickController::loadView() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("EMFullTickView"));
    // The frame is given later (SetWindowFrame); until then rows take the
    // column's width.
    view->setGeometry(QRect());
    // Set before GenL2Seg is called below, which gives up when there is no view.
    m_view = view;
    // This overwrites m_rect, so a frame from SetWindowFrame has to arrive after the view is
    // built.
    m_rect = view->geometry();
    const double fontSize = m_PosInfo ? m_PosInfo->GGKPanKou_Font2() : 0;
    // A size missing from the skin's files would give rows too low to read.
    m_rowHeight = static_cast<float>((fontSize > 0 ? fontSize : 14) + 6);

    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_custom && m_custom->m_bfulltick_l2zbcjmx()) {
        // The view has no height yet, so this is negative, but the rounding still yields a usable
        // bar: -64 with a bar of 30 and rows of 20 gives floor(-94 / 20) = -5 rows and a height of
        // -64 + 100 = 36.
        const double tableHeight = view->height() - (m_custom->fiosversion() >= 7 ? 64 : 44);
        GenL2Seg(QRect(0, 0, kColumnWidth, static_cast<int>(barHeight(tableHeight))));
    }

    auto* table = new QTableView(view);
    table->setProperty("tag", kTableTag);
    m_model = new FullTickModel(m_ticks, this);
    table->setModel(m_model);
    table->setItemDelegate(new FullTickDelegate(*this));
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Rows of one fixed height let OnHQTickRecive turn a number of dropped rows into a scroll
    // distance.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(static_cast<int>(std::lround(m_rowHeight)));
    table->horizontalHeader()->setMinimumSectionSize(kColumnWidth);
    table->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    table->setColumnWidth(0, kColumnWidth);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Per-pixel scrolling makes the scroll bar's value a pixel offset, which OnHQTickRecive relies
    // on when it corrects the position.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setFrameShape(QFrame::NoFrame);
    // A slim knob over the list, as an overlay scroller.
    SetOverlayScrollers(*table, QColor(128, 128, 128, 150));
    // The stretch of 1 gives the table all the height that the fixed-height bar leaves.
    layout->addWidget(table, 1);
    m_etick = table;
    // Comes last because it colours the table through m_etick.
    ChangeScheme();
}

// Can be called at any time: before the view exists it returns, and loadView calls it again once
// the table is there.
void EMFullTickController::ChangeScheme() {
    if (!m_view) return;
    const QColor back = Colour(m_ColourInfo ? m_ColourInfo->GGKPanKou_BackColor() : std::nullopt, Qt::white);
    PaintBackground(m_view, back);
    PaintBackground(m_etick, back);
    if (m_etick) {
        PaintBackground(m_etick->viewport(),
                        Colour(m_ColourInfo ? m_ColourInfo->SCGrid_BackColor() : std::nullopt, back));
        // The delegate reads its colours while painting, so the visible rows have to be repainted
        // to show a new scheme.
        m_etick->viewport()->update();
    }
}

void EMFullTickController::GenL2Seg(const QRect& rect) {
    // Refreshes m_level2 first, because the next line decides on it.
    ResetL2flag(m_security.m_zqdm);
    // One bar is enough for the life of the view, so repeated calls add no second one.
    if (m_tickseg || m_level2 == 0 || !m_view) return;
    const ColourInfo* c = m_ColourInfo;
    // A colour missing from the configuration becomes transparent and lets the background show.
    const auto colour = [](const std::optional<KivRgba>& value) { return Colour(value, Qt::transparent); };
    // Mode 1 needs an underline alpha of exactly 1; any other alpha, or no colours at all, gives
    // mode 2.
    const int mode = c && c->GGBAR_UnderlineColor_Alpha() == 1.0f ? 1 : 2;
    auto* bar = new IndicatorTabStrip(QStringList{}, mode, nullptr, m_view);
    bar->setFont(
        kivFontOfSize(m_PosInfo ? m_PosInfo->GGBAR_Font() : 14, m_PosInfo && m_PosInfo->GGBAR_FontBold() != 0));
    if (c) {
        bar->setBackgroundColor(colour(c->GGBAR_BtnbackColor()));
        bar->setSelectLableBackgroundColor(colour(c->GGBAR_BtnbackColor_Sel()));
        bar->setTextColor(colour(c->GGBAR_BtnTxtColor()));
        bar->setSelectLableTextColor(colour(c->GGBAR_BtnTxtColor_Sel()));
        bar->setUnderLineColor(colour(c->GGBAR_UnderlineColor2()));
        bar->setUpLineColor(colour(c->GGBAR_UplineColor()));
        bar->linecolor = colour(c->seg_line());
        bar->setSelectionIndicatorColor(colour(c->GGBAR_UnderlineColor()));
    }
    bar->blineflag = false;
    bar->selectionIndicatorMode = 1;
    bar->selectionIndicatorHeight = 2;
    bar->segmentEdgeInset = QMarginsF(6, 0, 6, 0);
    // The order matters: OnFetch sends the tick request for index 0 and takes the by-order path
    // for any other index.
    bar->setSectionTitles({QStringLiteral("分笔成交"), QStringLiteral("逐笔成交")});
    // The height is cut to an int by the callers, so a floor of 1 keeps the bar from collapsing to
    // nothing.
    bar->setFixedHeight(std::max(1, rect.height()));
    bar->setFrame(rect);
    // Selected before the signal is connected, so the initial choice cannot start a fetch.
    bar->setSelectedIndex(0);
    connect(bar, &IndicatorTabStrip::actionSent, this, &EMFullTickController::OnTickL2Click);
    // Above the table inside the window: the table stays in place and keeps
    // scrolling.
    static_cast<QVBoxLayout*>(m_view->layout())->insertWidget(0, bar);
    m_tickseg = bar;
}

// An empty list or one with several entries replaces m_zqinfos but leaves the current security as
// it was.
void EMFullTickController::InitWithGGInfos(const QVariantList& ggInfos) {
    m_zqinfos = ggInfos;
    if (ggInfos.size() == 1) {
        const QVariantMap secu = ggInfos.front().toMap();
        m_cur_fxzst_secu = secu;
        m_security.mySetcode = static_cast<std::int16_t>(secu.value(QStringLiteral("ZQSETCODE")).toInt());
        m_security.m_zqdm = secu.value(QStringLiteral("ZQCODE")).toString();
        // The breed lookup needs the set code and the code stored just above, and zsFlag in turn
        // depends on the breed.
        const QString breed = m_core ? m_core->GetBreedTypeStr2(m_security.mySetcode, m_security.m_zqdm) : QString();
        m_security.zsFlag = IsIndexBreed(breed);
        m_security.dataPre = secu.value(QStringLiteral("XSFLAG")).toInt();
        m_security.closep = secu.value(QStringLiteral("CLOSEP")).toFloat();
        if (m_core && secu.value(QStringLiteral("ZQNAME")).toString().isEmpty())
            m_core->FetchHqInfo(-1, m_security.m_zqdm, 0, this, QVariant());
    }
    // Builds the view if needed; the lines below use m_view and the table.
    view();
    // loadView may have run before the security was known or had level 2, so the bar is tried
    // again here until there is one.
    if (m_custom && m_custom->m_bfulltick_l2zbcjmx() && !m_tickseg && !m_security.m_zqdm.isEmpty()) {
        const double tableHeight = m_etick ? m_etick->height() : m_view->height();
        GenL2Seg(QRect(m_rect.x(), 0, m_rect.width() > 0 ? m_rect.width() : kColumnWidth,
                       static_cast<int>(barHeight(tableHeight))));
    }
    if (m_tickseg) m_tickseg->raise();
}

// Without a core the last known level is kept.
void EMFullTickController::ResetL2flag(const QString& code) {
    if (!m_core) return;
    Level2Flags flags{m_level2, 0};
    // The qualified name is needed because the member of the same name hides the free function.
    kiv::panels::ResetL2flag(*m_core, m_security.mySetcode, code, true, flags);
    m_level2 = flags.m_bLevel2;
}

// Index 3 gives "KivTickView_3". Registering and removing must use the same index, or the entry
// would stay behind.
QString EMFullTickController::registryKey() const { return QStringLiteral("KivTickView_%1").arg(m_lockindex); }

void EMFullTickController::viewDidAppear(bool) {
    ChangeScheme();
    view();
    // The index is taken once and kept over later showings; if the core gives none, the next
    // showing asks again.
    if (m_lockindex == -1 && m_core) {
        if (const auto index = m_core->GetLockIndex()) m_lockindex = *index;
    }
    // Registered before OnTime sends anything, so that the relay can find the window when the
    // answer comes.
    if (m_core) m_core->CenterSetObject(QVariant::fromValue(static_cast<QObject*>(this)), registryKey());
    OnTime();
}

void EMFullTickController::viewDidDisappear(bool) {
    if (m_core) m_core->CenterRemoveObjectForKey(registryKey());
    // The answer of an outstanding request is dropped by the relay now; the
    // next showing must be able to fetch again.
    m_loading = false;
    m_asked.reset();
}

void EMFullTickController::OnTime() {
    // The first list entry serves only when no security is current; one already chosen is kept.
    if (m_cur_fxzst_secu.isEmpty() && !m_zqinfos.isEmpty()) m_cur_fxzst_secu = m_zqinfos.front().toMap();
    if (m_cur_fxzst_secu.isEmpty()) return;
    OnFetch();
}

void EMFullTickController::OnFetch() {
    // A bar that is missing or hidden counts as the first tab, so the plain tick list is fetched.
    const bool bBar = m_tickseg && !m_tickseg->isHidden();
    const qint64 tab = bBar ? m_tickseg->selectedIndex() : 0;
    if (m_nstartxh != 0) return;
    if (tab == 0) {
        FetchTickInfo(m_cur_fxzst_secu);
    } else {
        FetchTickL2Info(m_cur_fxzst_secu);
    }
}

void EMFullTickController::FetchTickL2Info(const QVariantMap&) {
    // The by-order request is not known here: nothing is sent, so nothing
    // may wait for an answer either.
}

void EMFullTickController::FetchTickInfo(const QVariantMap& security) {
    // While an answer is due, further calls are dropped, not queued.
    if (m_loading) return;
    const QString code = security.value(QStringLiteral("ZQCODE")).toString();
    const auto request = kiv::quote::BuildTickRequest(m_security.mySetcode, code, static_cast<std::int32_t>(m_nstartxh),
                                                      static_cast<std::uint16_t>(m_npagenum), 0);
    // Returns before m_loading is set, so a request that cannot be built does not block the next
    // one.
    if (!request) return;
    // The option names this window and its index, by which the relay can direct the answer.
    const QVariantMap option{{QStringLiteral("TICKVIEW"), QVariant::fromValue(static_cast<QObject*>(this))},
                             {QStringLiteral("INDEX"), QString::number(m_lockindex)}};
    PanelRequest sent{kiv::quote::kTickFuncID, 0, *request,
                      m_core ? m_core->TickRelayCallBack(option) : SessionCallParam{}};
    // Must come before the target is chosen, since FullTickTarget takes m_level2.
    ResetL2flag(code);
    const QString breed = m_core ? m_core->GetBreedTypeStr2(m_security.mySetcode, code) : QString();
    sent.nTarget = static_cast<std::uint32_t>(
        FullTickTarget(breed, m_level2, m_security.mySetcode, m_custom && m_custom->btirbflag()));
    // Both are set before sending, so that an answer delivered during the send finds them in place
    // and its reset is not overwritten.
    m_loading = true;
    m_asked.emplace(m_security.mySetcode, code);
    // A refused submission gets no answer: the window must not wait for one.
    if (!m_send || !m_send(sent)) {
        m_loading = false;
        m_asked.reset();
    }
}

void EMFullTickController::OnHQTickRecive(const QVariantMap& answer, const QVariant&) {
    // The request's security is copied and the waiting state cleared before any check, so each
    // early return below leaves the window free to ask again.
    const auto asked = m_asked;
    m_loading = false;
    m_asked.reset();
    // A missing ERR_CODE reads as 0 and so counts as success.
    if (answer.value(QStringLiteral("ERR_CODE")).toInt() != 0) return;
    // The set code and the code must both match. With no request on record there is nothing to
    // compare and the answer is taken.
    if (asked && *asked != std::make_pair(m_security.mySetcode, m_cur_fxzst_secu.value("ZQCODE").toString())) return;
    const QByteArray data = answer.value(QStringLiteral("KEY_DATA")).toByteArray();
    if (data.isEmpty()) return;
    auto ticks = kiv::quote::DecodeTicks(data, MarketType(m_security.mySetcode));
    // Data that cannot be decoded leaves the shown list untouched.
    if (!ticks) return;
    // At the newest trade the list follows the new ones; scrolled back, it
    // keeps the trades on screen where they are as older ones go.
    QScrollBar* bar = m_etick ? m_etick->verticalScrollBar() : nullptr;
    // Read before the list is replaced, because the refresh can change the bar's range and value.
    // An empty list counts as being at the newest trade, so the first answer scrolls to the end.
    const bool newest = bar == nullptr || m_ticks.empty() || bar->value() >= bar->maximum();
    const int top = bar ? bar->value() : 0;
    // The move changes the contents of m_ticks but not the object, so the model's reference stays
    // valid.
    m_ticks = std::move(*ticks);
    const int dropped = m_model ? m_model->Refresh() : 0;
    if (!m_etick) return;
    if (!newest) {
        // With a value of 400, rows of 20 and 3 trades dropped from the top, the new value is 400
        // - 60 = 340. If the trades on screen are themselves gone, the result may be negative and
        // the scroll bar holds it at its minimum.
        bar->setValue(top - dropped * m_etick->verticalHeader()->defaultSectionSize());
        return;
    }
    m_etick->scrollToBottom();
    // Once more after a pending layout (the bar just added) has settled.
    QMetaObject::invokeMethod(m_etick, &QTableView::scrollToBottom, Qt::QueuedConnection);
}

// What the name lookup should change is not settled: nothing on screen.
void EMFullTickController::OnHQMmpRecive(const QVariantMap&, const QVariant&) {}

// Puts a direct result into the same map form as a relayed answer, so that both pass the checks in
// OnHQTickRecive. Other functions and results with a status of 0 or less are ignored.
void EMFullTickController::OnReceiveData(int funcId, int, const HqResultData& result) {
    if (funcId != kiv::quote::kTickFuncID || result.resultStat() <= 0) return;
    OnHQTickRecive({{"ERR_CODE", 0}, {"KEY_DATA", result.resultData()}}, QVariant());
}

std::int16_t EMFullTickController::getMarketTypeFromSetCode(std::int16_t nSetcode) { return MarketType(nSetcode); }

QString EMFullTickController::getTimeFromSecond(int seconds) { return TimeFromSecond(seconds); }

QString EMFullTickController::getTimeFromMinute(int minutes) { return TimeFromMinute(minutes); }

QString EMFullTickController::GetQHTickDescription(const TickInfo& tick, std::int16_t theSetcode) {
    return FullTickDescription(tick, theSetcode);
}

// OnFetch reads the tab from the bar, not from this call, so the bar must have updated its
// selection before it sends the signal.
void EMFullTickController::OnTickL2Click(IndicatorTabStrip*) { OnTime(); }

/*
 * Turns the security it is given into repeated requests: the first entry of the list becomes
 * m_secu, and each refresh step picks one of three requests for it from the chart's own flags. The
 * layout mode is not stored in the view. SetZstMode and SwitchZst write chart flags, and the
 * refresh step, the history date and the arrows read them back. Answer handlers compare an answer
 * with m_secu before drawing it. The picker and the after-hours panel are shown through one shared
 * window. History mode has to be set before a history date is given, or the date is stored as 0.
 */
#include "quote/screens/KivZstView.h"

#include <algorithm>
#include <chrono>

#include <QResizeEvent>

#include "charts/common/ChartBreed.h"
#include "charts/kline/TradingTime.h"
#include "quote/core/timecfgInfo.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/panels/KivKcbPhZst.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/RefreshTimer.h"
#include "ui/common/KivVCProtocol.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::screens {

namespace {

using Flag = ZstHostChart::Flag;
using kiv::platform::alphaValue;
using kiv::platform::setAlphaValue;

constexpr QRect kPanelFrame(0, 0, 200, 200);
constexpr QRect kPickerWindow(0, 0, 1024, 622);
constexpr QRect kAfterHoursWindow(0, 0, 550, 330);

std::unique_ptr<ZstHostChart> timeShareChart(const QRect& frame, PanelCore* core, QWidget* parent) {
    return std::make_unique<EKivZstViewChart>(frame, core, parent);
}

QString codeOf(const QVariantMap& secu) { return secu.value(QStringLiteral("ZQCODE")).toString(); }
int marketOf(const QVariantMap& secu) { return secu.value(QStringLiteral("ZQSETCODE")).toInt(); }

}  // namespace

KivZstView::KivZstView(const QRect& frame, PanelCore* sdk, QWidget* parent, ChartFactory chart,
                       kiv::panels::PanelRequestSender send)
    : KivZstView(frame, sdk, parent, std::move(chart), std::move(send), true) {}

std::unique_ptr<KivZstView> KivZstView::initWithFrame2(const QRect& frame, PanelCore* sdk, QWidget* parent,
                                                       ChartFactory chart, kiv::panels::PanelRequestSender send) {
    // The constructor taking full is private, so std::make_unique could not reach it; a plain new
    // inside this member can.
    return std::unique_ptr<KivZstView>(new KivZstView(frame, sdk, parent, std::move(chart), std::move(send), false));
}

KivZstView::KivZstView(const QRect& frame, PanelCore* sdk, QWidget* parent, ChartFactory chart,
                       kiv::panels::PanelRequestSender send, bool full)
    : QWidget(parent), m_SDKDelegate(sdk), m_send(send ? std::move(send) : kiv::panels::BridgeSender(sdk)) {
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);

    if (full) {
        m_alpha = new KivAlphaView(this);
        m_alpha->setAutoFillBackground(true);
        QPalette dim = m_alpha->palette();
        // 51 of 255 makes the black 20 per cent opaque, on top of the view's own alpha, which
        // starts at 0.
        dim.setColor(QPalette::Window, QColor(0, 0, 0, 51));
        m_alpha->setPalette(dim);
        m_alpha->setGeometry(QRect());
        setAlphaValue(m_alpha, 0);
        m_alpha->setM_delegate(this);
    }

    const QRect bounds(0, 0, frame.width(), frame.height());
    m_ezst = (chart ? chart : timeShareChart)(bounds, sdk, this);
    m_ezst->setDelegate(this);
    // With full set, babjhjjzst and bdynaMode are on while bnojhjjflag and bnozqseg are off; the
    // compact form has the reverse. bnoaxisflag starts on in both and is cleared by SetZstMode
    // with 0, 1, 2, 4 or 5.
    for (const auto& [flag, on] : {std::pair{Flag::babjhjjzst, full},
                                   {Flag::bnojhjjflag, !full},
                                   {Flag::bdynaMode, full},
                                   {Flag::blayflag, false},
                                   {Flag::btwocolcaption, false},
                                   {Flag::bnozqseg, !full},
                                   {Flag::bnoaxisflag, true},
                                   {Flag::bkivvertmode, false},
                                   {Flag::bhasfxtbut, false}})
        m_ezst->setFlag(flag, on);
    m_ezst->SetMineflag(false);
    m_ezst->setFrame(bounds);
    m_ezst->layoutButton();
    m_ezst->setFlag(Flag::btirbmode, m_zsmode);

    if (full) {
        // The picker is made when first opened: a page builds many charts
        // and the user opens few pickers.
        m_pickerWanted = true;
        // No parent is given here, so the destructor deletes the panel.
        m_kcbph = new KivKcbPhZst(kPanelFrame, sdk ? sdk->GetFxtColorData() : nullptr, sdk);
        setAlphaValue(m_kcbph, 0);
    }
    // Comes last because a tick runs OnTime, which reads m_ezst. Until InitWithGGInfos has set
    // m_secu, a tick does nothing.
    ProcessTimer(true);
}

KivZstView::~KivZstView() {
    // The timer's callback holds a bare this, so the timer stops before the members it uses are
    // destroyed.
    m_Timer.stop();
    m_ezst->setVcdelegate(nullptr);
    m_ezst->setDelegate(nullptr);
    // The QPointer is null if the panel was already deleted, for example together with a parent
    // widget, and deleting null does nothing.
    delete m_kcbph.data();
}

// ---- Security and refresh ------------------------------------------------------

void KivZstView::InitWithGGInfos(const QVariantList& infos) {
    m_zqinfos = infos;
    if (infos.isEmpty()) {
        // With m_secu unset, OnTime sends nothing and isCurrent rejects answers still on their
        // way.
        m_secu.reset();
        m_breed.clear();
        m_code.clear();
        m_market = 0;
    } else {
        m_secu = infos.front().toMap();
        // A nonzero value turns the zoom flag on; zero leaves the chart's setting as it is.
        const auto zoom = static_cast<std::int8_t>(m_secu->value(QStringLiteral("ZOOMFLAG")).toInt());
        if (zoom != 0) ShowZoomFlag(true);
        m_market = marketOf(*m_secu);
        m_code = codeOf(*m_secu);
        m_name = m_secu->value(QStringLiteral("ZQNAME")).toString();
        m_breed = GetZBSys_BreedType(m_SDKDelegate, m_code, m_market);
        // A known market goes to the chart at once; the name, when missing,
        // comes with the quote look-up, asked in that market (a look-up of
        // market -1 only searches Shanghai and Shenzhen).
        if (m_market >= 0) m_ezst->ReInitInfo(m_code, m_name, m_market);
        // With market 1 and no name, the chart is set up at once and the look-up asks market 1.
        // With market -1 the chart is not told yet; OnHQMmpRecive does that when the market is
        // known.
        if ((m_name.isEmpty() || m_market < 0) && m_SDKDelegate)
            m_SDKDelegate->FetchHqInfo(m_market >= 0 ? m_market : -1, m_code, 0, this, QVariant());
    }
    // A picker not made yet gets m_breed from openPicker instead.
    if (m_picker) m_picker->setM_strbreedlb(m_breed);
    // Asks for the new security now instead of waiting for the next tick.
    OnTime();
}

void KivZstView::ProcessTimer(bool start) {
    ProcessRefreshTimer(m_Timer, start, m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr,
                        [this] { OnTime(); });
}

void KivZstView::OnTime() {
    // The order matters: five-day mode wins over the auction, and the auction over plain minutes.
    // An auction step still brings the minutes, because OnJhjjRecive requests them after handling
    // its answer.
    if (!m_secu) return;
    if (m_ezst->flag(Flag::bduorzst)) {
        FetchZstInfo5(*m_secu);
    } else if (m_ezst->IsNeedQueryJhjj(marketOf(*m_secu))) {
        FetchJhjjInfo(*m_secu);
    } else {
        FetchZstInfo(static_cast<std::uint32_t>(m_date), *m_secu);
    }
}

bool KivZstView::callfunc(const QVariantMap& msg) {
    // Message types other than REFHQ are ignored, yet the result is still true.
    if (msg.value(QString::fromLatin1(kivmsg::MSGTYPE)).toString() == QLatin1String("REFHQ")) OnRefZst();
    return true;
}

// bhisflag is set by mode 5, so SetHisDate has to follow SetZstMode(5). Storing a date sends no
// request; the next OnTime uses it.
void KivZstView::SetHisDate(int date) { m_date = m_ezst->flag(Flag::bhisflag) ? date : 0; }

// ---- Modes and chart settings ----------------------------------------------------

void KivZstView::SetZstMode(int mode) {
    // Without settings both auction switches read as false, so modes 0, 1 and 2 turn babjhjjzst
    // off.
    const CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    const bool vertAuction = custom && custom->bJhjj_gnflag_vert();
    const bool heriAuction = custom && custom->bJhjj_gnflag_heri();
    // Writes just the flags listed; the others keep what earlier calls left in them.
    auto set = [this](std::initializer_list<std::pair<Flag, bool>> flags) {
        for (const auto& [flag, on] : flags) m_ezst->setFlag(flag, on);
    };
    // Modes 0, 1 and 2 differ in bheriflag (on in 2), bkivvertmode (on in 1) and bdynaMode (off in
    // 0). The auction switch comes from the vertical setting for 0 and 1, and from the other one
    // for 2.
    switch (mode) {
        case 0:
            set({{Flag::bheriflag, false},
                 {Flag::bkivvertmode, false},
                 {Flag::bdynaMode, false},
                 {Flag::bnoaxisflag, false},
                 {Flag::babjhjjzst, vertAuction}});
            break;
        case 1:
            set({{Flag::bheriflag, false},
                 {Flag::bkivvertmode, true},
                 {Flag::bdynaMode, true},
                 {Flag::bnoaxisflag, false},
                 {Flag::babjhjjzst, vertAuction}});
            break;
        case 2:
            set({{Flag::bheriflag, true},
                 {Flag::bkivvertmode, false},
                 {Flag::bnoaxisflag, false},
                 {Flag::bdynaMode, true},
                 {Flag::babjhjjzst, heriAuction}});
            break;
        case 4:
            set({{Flag::bnoaxisflag, false}, {Flag::btitleflag, false}});
            // This is the one mode that asks the chart for a new layout itself, after its two
            // flags have changed.
            m_ezst->OnReSize();
            break;
        case 5:
            set({{Flag::bhavetickflag, false},
                 {Flag::babjhjjzst, false},
                 {Flag::bhavefullflag, false},
                 {Flag::bkivvertmode, true},
                 {Flag::bhisflag, true},
                 {Flag::bduorzst, false},
                 {Flag::bheriflag, false},
                 {Flag::bnoaxisflag, false},
                 {Flag::bkivvertmode_hisflag, true}});
            // In this mode data is requested when a caller runs OnTime, for instance through
            // REFHQ. A later ProcessTimer(true) would start the ticks again.
            m_Timer.stop();
            break;
        // Mode 3 and other unlisted values change nothing.
        default: break;
    }
}

void KivZstView::SwitchZst(bool fiveDays) {
    // The cross is closed even if the period stays the same; the screen is cleaned just when it
    // changes.
    m_ezst->CloseCross();
    if (fiveDays == m_ezst->flag(Flag::bduorzst)) return;
    // No request is sent here. The flag steers the next OnTime and also makes OnHQ5ZstRecive drop
    // a five-day answer that arrives after switching back.
    m_ezst->setFlag(Flag::bduorzst, fiveDays);
    m_ezst->CleanScreen();
}

void KivZstView::SetZsFlag(bool on) {
    m_zsmode = on;
    m_ezst->setFlag(Flag::btirbmode, on);
}

void KivZstView::EnableJhjj(bool on) { m_ezst->setFlag(Flag::babjhjjzst, on); }
void KivZstView::EnableClickMsg(bool on) { m_ezst->setFlag(Flag::bclickmsgflag, on); }
void KivZstView::HideFtflag(bool hide) { m_ezst->HideFtFlag(hide); }
void KivZstView::UpdateSlide(bool on) { m_ezst->setSlideFlag(on); }

void KivZstView::ShowZoomFlag(bool on) {
    m_ezst->setFlag(Flag::bshowzoomflag, on);
    if (!on) {
        m_ezst->ShowLeftRightIcon(0);
        return;
    }
    const CustomSetting* custom = m_SDKDelegate ? m_SDKDelegate->GetCustomSetting() : nullptr;
    const int kind = custom ? custom->nzstlrflag() : 0;
    // 0 would hide the icons, as in the branch above, so an unset kind becomes 2: a setting of 1
    // gives 1, while 0 or missing settings give 2.
    m_ezst->ShowLeftRightIcon(kind == 0 ? 2 : kind);
}

void KivZstView::changeScheme() { m_ezst->ReinitWithBackColor(); }

void KivZstView::setFrame(const QRect& frame) {
    setGeometry(frame);
    // The chart uses the view's own coordinates: a view at (10, 20) sized 400 by 300 puts its
    // chart at (0, 0) with that size. It is set directly because Qt delays the resize event of a
    // hidden widget.
    m_ezst->setFrame(QRect(0, 0, frame.width(), frame.height()));
}

void KivZstView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect bounds(QPoint(0, 0), event->size());
    // Covers resizes that do not go through setFrame, such as those by a layout. The comparison
    // avoids laying out a chart that already has this size.
    if (m_ezst->widget() && m_ezst->widget()->geometry() != bounds) m_ezst->setFrame(bounds);
}

void KivZstView::setVcdelegate(KivVCProtocol* delegate) {
    // Kept as well as passed on, because the picker and the after-hours panel receive it each time
    // they are opened.
    m_vcdelegate = delegate;
    m_ezst->setVcdelegate(delegate);
}

// ---- The chart's questions ---------------------------------------------------------

const timecfgInfo& KivZstView::tradingHours() const {
    // The method returns a reference, so the empty fallback table must be static to outlive the
    // call.
    static const timecfgInfo none;
    const timecfgInfo* table = m_SDKDelegate ? m_SDKDelegate->GetTimeCfgInfo() : nullptr;
    return table ? *table : none;
}

int KivZstView::getValidTimeWithMarketID(std::uint8_t marketId, QStringList& timeArray, const QString& pzdm) {
    // The namespace is needed: the member of the same name would otherwise hide the free function.
    return kiv::charts::getValidTimeWithMarketID(tradingHours(), marketId, timeArray, pzdm);
}

std::int16_t KivZstView::getTimeDistanceWithMarketID(std::uint8_t marketId, const QString& pzdm) {
    return kiv::charts::getTimeDistanceWithMarketID(tradingHours(), marketId, pzdm);
}

std::int32_t KivZstView::getMinuteFromFZ(int fz, int fzNum, int theSetcode, const QString& pzdm) {
    return kiv::charts::getMinuteFromFZ(tradingHours(), fz, fzNum, theSetcode, pzdm);
}

std::int32_t KivZstView::getKivMinute(int hour, int minute, int theSetcode, const QString& pzdm) {
    return kiv::charts::getKivMinute(tradingHours(), hour, minute, theSetcode, pzdm);
}

bool KivZstView::IsRealGgHq() const { return m_SDKDelegate && m_SDKDelegate->GetGgL2Hqflag(); }

std::optional<Zbxxmx> KivZstView::getZbmxfromZbType(int type) const {
    const ZbxxInfo* catalogue = m_SDKDelegate ? m_SDKDelegate->GetZbxxInfo() : nullptr;
    if (!catalogue) return std::nullopt;
    return catalogue->getZbmxfromZbType(static_cast<std::int16_t>(type));
}

void KivZstView::dealTheDirection2(bool left) {
    // Outside history mode, or with no delegate set, the arrow is ignored.
    if (m_ezst->flag(Flag::bhisflag) && m_delegate) m_delegate->dealTheDirection2(left);
}

void KivZstView::OnKcbPhZst() {
    // The compact form has no panel, so the call ends here.
    if (!m_kcbph) return;
    setAlphaValue(m_kcbph, 1);
    // Delegate, code and market are filled in on each opening, before viewWilAppear, so the panel
    // follows the security shown now.
    m_kcbph->vcdelegate = m_vcdelegate;
    m_kcbph->m_zqdm = m_code;
    m_kcbph->m_setcode = static_cast<std::int16_t>(m_market);
    m_kcbph->viewWilAppear();
    // The two-argument arg replaces both places in one pass, so a percent sign in the name is not
    // taken for a placeholder.
    showInWindow(m_kcbph, QStringLiteral("%1  %2    盘后交易图").arg(m_name, m_code), kAfterHoursWindow);
}

void KivZstView::OnSelZbFromZst(int index) { openPicker(index, false); }
void KivZstView::OnSelZbFromZst2(int index) { openPicker(index, true); }

void KivZstView::openPicker(int index, bool mainzb) {
    if (!m_picker && m_pickerWanted) {
        // Cleared before the factory is tried, so there is one attempt: if no factory is
        // registered or it returns null, later openings return below. The compact form never sets
        // the flag.
        m_pickerWanted = false;
        if (const ZstZbPickerFactory& picker = GetZstZbPickerFactory())
            m_picker = picker(m_ezst->zbIndex(), m_SDKDelegate, this, true, m_breed);
    }
    if (!m_picker || !m_picker->widget()) return;
    // OnClickAlpha leaves the kept picker at alpha 0, so each opening must make it opaque again.
    setAlphaValue(m_picker->widget(), 1);
    m_picker->setVcdelegate(m_vcdelegate);
    m_picker->setZbIndex(index);
    m_picker->Reset(mainzb, true);
    showInWindow(m_picker->widget(), QStringLiteral("选择指标"), kPickerWindow);
}

void KivZstView::showInWindow(QWidget* view, const QString& title, const QRect& frame) {
    KivWindowController* window = KivWindowController::sharedInstance();
    window->SetWindowFrame(frame);
    // The window is shared, so its delegate, frame and title are set anew for each view before it
    // runs.
    window->setM_delegate(this);
    window->SetWindowTitle(title);
    window->RunFeModal(view);
}

// ---- Picker and window -----------------------------------------------------------------

void KivZstView::OnSelFxtZb(int index) {
    KivWindowController::sharedInstance()->CloseWindow();
    m_ezst->OnChangeZb(index);
}

void KivZstView::OnSelZstZb(int index) { OnSelFxtZb(index); }

void KivZstView::OnClickAlpha() {
    if (m_alpha) {
        m_alpha->setGeometry(QRect());
        setAlphaValue(m_alpha, 0);
        m_alpha->hide();
    }
    if (m_picker && m_picker->widget()) {
        setAlphaValue(m_picker->widget(), 0);
        // m_picker still owns the widget. Taking it out of its parent keeps that parent's
        // destruction from deleting it too.
        m_picker->widget()->setParent(nullptr);
    }
}

void KivZstView::OnClickAlpha2() {
    // Alpha 1 means the picker is on show. This must be tested before OnClickAlpha sets the alpha
    // to 0, otherwise changed indicator parameters would not reach the chart.
    if (m_picker && m_picker->widget() && alphaValue(m_picker->widget()) == 1) {
        m_ezst->DoAfterChangeZbParam();
        if (m_ezst->widget()) m_ezst->widget()->raise();
    }
    OnClickAlpha();
}

QString KivZstView::GetZBSys_BreedType(PanelCore* core, const QString& code, int setcode) {
    // Without a core the label is derived from an empty breed string and the market alone.
    return kiv::charts::GetZBSys_BreedType(
        core ? core->GetBreedTypeStr2(static_cast<std::int16_t>(setcode), code) : QString(), setcode);
}

}  // namespace kiv::screens

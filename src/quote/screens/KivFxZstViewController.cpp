/*
 * Puts a time-share host and a K-line host in the same rectangle under one period bar, and also
 * offers the time-share host alone as a page. The two-chart controller builds its widgets in
 * loadView, places them in ResetFrame and switches between them in OnClick by alpha and stacking
 * order. Both hosts get every security and both timers run, whichever is visible, so a switch
 * finds a chart already fed. Setters and security calls ask for view() first, which creates the
 * hosts they use, while hiding and scheme changes return early if nothing is loaded.
 */
#include "quote/screens/KivFxZstViewController.h"

#include <array>

#include "charts/indicators/EFxtSegment.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/KivGpTitleView.h"
#include "quote/screens/KivZstView.h"
#include "quote/screens/MainScreen.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace kiv::screens {

namespace {

using kiv::platform::alphaValue;
using kiv::platform::setAlphaValue;

constexpr int kBarTag = 1;
constexpr int kBarHeight = 40;
constexpr int kTitleHeight = 40;
// The K-line period of each entry from "1分" to "年K".
constexpr std::array<int, 10> kKLinePeriods = {7, 0, 1, 2, 3, 4, 5, 6, 10, 11};

const QVariantMap kRefresh{{QString::fromLatin1(kivmsg::MSGTYPE), QStringLiteral("REFHQ")}};

}  // namespace

const QStringList& FxZstPeriodTitles() {
    static const QStringList titles{"分时", "五日", "1分", "5分", "15分", "30分",
                                    "60分", "日K",  "周K", "月K", "季K",  "年K"};
    return titles;
}

// Entries 0 and 1 are time-share charts and have no K-line period, so they give -1, as does
// anything outside the bar. The table starts at entry 2: index 2 reads place 0 and gives 7, index
// 7 reads place 5 and gives 4, and index 11 reads the last place and gives 11. Titles and table
// must therefore change together.
int FxZstKLinePeriod(int index) {
    return index >= 2 && index < 12 ? kKLinePeriods[static_cast<std::size_t>(index - 2)] : -1;
}

void PaintChartBackground(QWidget* view, const EKivGetData* colours) {
    if (!colours) return;
    // Qt does not fill a child widget with its own Window colour unless this is on, so the palette
    // alone would not show.
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, toQColor(EKivGetData::GetNSColor(colours->colorcfg().HQ_BACKCOLOR)));
    view->setPalette(p);
}

// ---- KivFxZstViewController -------------------------------------------------------

KivFxZstViewController::KivFxZstViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                               const std::optional<QVariantMap>& param, PanelCore* core,
                                               kiv::panels::PanelRequestSender send)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_send(std::move(send)) {}

KivFxZstViewController::~KivFxZstViewController() {
    // The back view holds this controller as its delegate; clearing it keeps a late event on the
    // view from calling a controller that is being destroyed.
    if (m_back) m_back->setM_delegate(nullptr);
}

QWidget* KivFxZstViewController::loadView() {
    m_back = new KivNSView(QRect(0, 0, 100, 100));
    const EKivGetData* colours = m_core ? m_core->GetFxtColorData() : nullptr;
    // Painted before the charts are added: a palette set over them is
    // handed down the whole tree again.
    PaintChartBackground(m_back, colours);
    m_title = new KivGpTitleView(QRect(), m_core, m_back);
    m_title->vcdelegate = this;
    // Made with this controller as its delegate just below, so a click on a period arrives in
    // OnClick with the entry's index.
    m_seg = new EFxtSegment(QRect(), false, FxZstPeriodTitles(), colours, 0, kBarTag, false, false, m_core, m_back);
    m_seg->setM_delegate(this);
    m_seg->SetSegWidth(89);
    m_seg->setBfillresetflag(true);
    m_seg->SetFontSize(14);
    m_init = false;
    // The K-line chart waits hidden for its first choice; it asks for its
    // bars meanwhile, so that it has them when shown.
    m_fxt = MakeFxtHost(QRect(), m_core, m_back, true);
    m_fxt->SetFxtMode(1);
    // One period bar: the page's, over both charts.
    m_fxt->UseOwnerPeriodBar();
    m_fxt->setVcdelegate(vcdelegate());
    setAlphaValue(m_fxt->widget(), 0);
    m_zst = new KivZstView(QRect(), m_core, m_back, {}, m_send);
    setAlphaValue(m_zst, 1);
    m_zst->setVcdelegate(vcdelegate());
    m_zst->SetZstMode(1);
    m_zst->raise();
    // Set last: ResetFrame uses the title, the bar and both hosts without checking them, so they
    // must all exist before the back view can report a frame.
    m_back->setM_delegate(this);
    return m_back;
}

void KivFxZstViewController::InitWithGGInfos(const QVariantList& infos) {
    view();
    m_init = true;
    // The title bar gets the securities only while the flag is on, so a container has to set
    // m_btitleflag before it calls this.
    if (m_btitleflag) m_title->InitWithGGInfos(infos);
    m_zst->InitWithGGInfos(infos);
    m_fxt->InitWithGGInfos(infos);
}

void KivFxZstViewController::viewDidAppear() {
    view();
    if (m_btitleflag) m_title->ProcessTimer(true);
    m_zst->ProcessTimer(true);
    m_fxt->ProcessTimer(true);
}

void KivFxZstViewController::viewDidDisappear() {
    // Asks whether the view is loaded instead of calling view(), so hiding a controller that was
    // never shown builds nothing.
    if (!isViewLoaded()) return;
    if (m_btitleflag) m_title->ProcessTimer(false);
    m_zst->ProcessTimer(false);
    m_fxt->ProcessTimer(false);
}

// Stacks the optional title bar, the period bar and the charts. In a frame 1200 x 800 with the
// title, each period is 100 wide, the title takes 0 to 40, the bar 40 to 80, and the charts start
// at 80 with height 720; without the title they start at 40 with height 760. The period width is a
// whole number, so a width of 1000 gives 83 and leaves 4 points over. Both hosts get the same
// rectangle, including the one not visible, so switching needs no new layout.
void KivFxZstViewController::ResetFrame(const QRect& frame) {
    const int w = frame.width();
    const int h = frame.height();
    m_seg->SetSegWidth(w / 12);
    int t = 0;
    if (m_btitleflag) {
        m_title->setFrame(QRect(0, 0, w, kTitleHeight));
        m_title->show();
        t = kTitleHeight;
    } else {
        m_title->setFrame(QRect());
        m_title->hide();
    }
    m_seg->setFrame(QRect(0, t, w, kBarHeight));
    const QRect charts(0, t + kBarHeight, w, h - (t + kBarHeight));
    m_zst->setFrame(charts);
    m_fxt->setFrame(charts);
    m_seg->Redraw();
}

void KivFxZstViewController::viewDidLayout() {
    if (m_back) ResetFrame(m_back->geometry());
}

void KivFxZstViewController::OnClick(int tag, int index) {
    static_cast<void>(tag);
    if (index < 0 || index > 11) return;
    // Entry 0 shows the day and entry 1 the five days, both in the time-share host. It is raised
    // as well as made opaque because the K-line host covers the same rectangle, and it is then
    // asked to refresh at once.
    if (index <= 1) {
        setAlphaValue(m_fxt->widget(), 0);
        m_zst->SwitchZst(index == 1);
        setAlphaValue(m_zst, 1);
        m_zst->raise();
        m_zst->callfunc(kRefresh);
        return;
    }
    setAlphaValue(m_zst, 0);
    setAlphaValue(m_fxt->widget(), 1);
    // The K-line host was created hidden, so alpha alone would not bring it up on the first
    // choice; on later choices show() changes nothing.
    m_fxt->widget()->show();
    m_fxt->widget()->raise();
    m_fxt->SwitchFxt(FxZstKLinePeriod(index), 0);
    m_fxt->callfunc(kRefresh);
}

void KivFxZstViewController::changeScheme() {
    if (!isViewLoaded()) return;
    PaintChartBackground(view(), m_core ? m_core->GetFxtColorData() : nullptr);
    if (m_btitleflag) m_title->changeScheme();
    m_seg->changeScheme();
    // The visible chart takes the new colours first; the other follows, so that it is already
    // right when switched to.
    if (alphaValue(m_fxt->widget()) == 1) {
        m_fxt->changeScheme();
        m_zst->changeScheme();
    } else {
        m_zst->changeScheme();
        m_fxt->changeScheme();
    }
}

void KivFxZstViewController::HideFtflag(bool hide) {
    view();
    m_zst->HideFtflag(hide);
    m_fxt->HideFtflag(hide);
}

void KivFxZstViewController::SetFxtMode(int mode) {
    view();
    m_fxt->SetFxtMode(mode);
}

void KivFxZstViewController::SetZstMode(int mode) {
    view();
    m_zst->SetZstMode(mode);
}

void KivFxZstViewController::SwitchToHpMode() {
    view();
    m_fxt->SetFxtMode(2);
    m_zst->SetZstMode(2);
}

// A delegate set before loading is picked up by loadView through vcdelegate(); one set afterwards
// has to be passed on to the existing hosts here.
void KivFxZstViewController::setVcdelegate(KivVCProtocol* delegate) {
    KivMacBaseViewController::setVcdelegate(delegate);
    if (!isViewLoaded()) return;
    m_zst->setVcdelegate(vcdelegate());
    m_fxt->setVcdelegate(vcdelegate());
}

// ---- KivZstViewController ------------------------------------------------------------

KivZstViewController::KivZstViewController(KIVCoreSDKDelegate* delegate, KivItemInfoPtr item,
                                           const std::optional<QVariantMap>& param, PanelCore* core,
                                           kiv::panels::PanelRequestSender send)
    : KivMacBaseViewController(delegate, std::move(item), param), m_core(core), m_send(std::move(send)) {}

KivZstViewController::~KivZstViewController() = default;

QWidget* KivZstViewController::loadView() {
    const QSize screen = MainScreenSize();
    // Only a starting size: on a screen of 1440 x 900 it is 1340 x 450. The host has no parent
    // because it is itself the controller's view.
    m_zst = new KivZstView(QRect(0, 0, screen.width() - 100, static_cast<int>(screen.height() * 0.5)), m_core, nullptr,
                           {}, m_send);
    m_init = false;
    m_zst->SetZstMode(4);
    return m_zst;
}

void KivZstViewController::viewDidLoad() { PaintChartBackground(view(), m_core ? m_core->GetFxtColorData() : nullptr); }

void KivZstViewController::InitWithGGInfos(const QVariantList& infos) {
    view();
    m_init = true;
    m_zst->InitWithGGInfos(infos);
}

void KivZstViewController::viewDidAppear() {
    view();
    m_zst->ProcessTimer(true);
}

void KivZstViewController::viewDidDisappear() {
    if (isViewLoaded()) m_zst->ProcessTimer(false);
}

void KivZstViewController::changeScheme() {
    if (!isViewLoaded()) return;
    PaintChartBackground(view(), m_core ? m_core->GetFxtColorData() : nullptr);
    m_zst->changeScheme();
}

void KivZstViewController::SetZstMode(int mode) {
    view();
    m_zst->SetZstMode(mode);
}

void KivZstViewController::showhidezst(bool show, bool fiveDays) {
    view();
    if (show) m_zst->SwitchZst(fiveDays);
}

}  // namespace kiv::screens

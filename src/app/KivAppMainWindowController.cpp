/*
 * Builds the main window on first use and swaps the screens shown beside its tab bar. Each frame
 * item has a slot that is filled when its tab is first selected and then kept, so a screen
 * survives while another is shown. The switch commands only move the tab index; OnTabChanged does
 * the swap, restores the page's title and hands over a security that was waiting for the page. A
 * second, floating window is shared by the web page and the keyboard spirit. The window must exist
 * before the tab bar or the content is touched, which is why the entry points that need them call
 * window() first.
 */
#include "app/KivAppMainWindowController.h"

#include <chrono>

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include "app/FrameTitleBarView.h"
#include "ui/common/KivMainWindowScreens.h"
#include "app/KivScreenHost.h"
#include "app/KivScreenLog.h"
#include "app/MainFrameWindow.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/QuoteLinkState.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Timer.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

// The content of the main window: the tab bar along the left edge and the
// selected screen beside it, both as tall as the content; while quotes are
// down the offline strip stands over the screen, which takes the rest.
class MainContentView : public QWidget {
public:
    QPointer<QWidget> tabBar;
    QPointer<QWidget> screen;
    QPointer<QLabel> offline;

    // Safe to repeat, and needed after each change of size, screen or strip. The maximum with 0
    // keeps width and height from going negative while the content is smaller than the bar or the
    // strip.
    void relayout() {
        if (tabBar) tabBar->setGeometry(0, 0, KivMacTabBar::kWidth, height());
        const int width = std::max(0, this->width() - KivMacTabBar::kWidth);
        // Asks isHidden and not isVisible: a strip switched on before the window is on screen is
        // not visible yet, but must already get its height.
        const int strip = offline && !offline->isHidden() ? KivAppMainWindowController::kOfflineStripHeight : 0;
        if (offline) offline->setGeometry(KivMacTabBar::kWidth, 0, width, strip);
        if (screen) screen->setGeometry(KivMacTabBar::kWidth, strip, width, std::max(0, height() - strip));
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
};

void CloseAuxiliaryWindows() {
    KivWindowController2::sharedInstance()->CloseWindow();
    KivWindowController::sharedInstance()->CloseWindow();
    KivWindowController3::sharedInstance()->CloseWindow();
}

// The bars' drawing: the scheme's grid background with a dark line 0.1
// above the bottom edge, whether or not the window is the active one, so
// the skin's title colour stays readable on it when another window is in
// front. Without a scheme, a light grey bar.
kiv::platform::WindowBarView::DrawingBlock BarDrawing(ColourInfo* colours) {
    // The block keeps the pointer and reads the colours at every paint, so a repaint after a
    // scheme change is enough. The colour set must therefore outlive the bars.
    return [colours](QPainter& painter, const QRectF& bounds) {
        const bool skinned = colours && colours->SCGrid_BackColor();
        const QColor back = skinned ? toQColor(*colours->SCGrid_BackColor()) : QColor::fromRgbF(0.9f, 0.9f, 0.9f);
        const QColor line = skinned ? QColor(Qt::darkGray) : QColor::fromRgbF(0.6f, 0.6f, 0.6f);
        painter.fillRect(bounds, back);
        // QRectF::bottom() is top plus height, so a bar from 0 to 30 gets its line from 29 to 30,
        // the last row inside it.
        painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), line);
    };
}

// The strip's look: a warning colour both skins read.
void StyleOfflineStrip(QLabel* strip) {
    // The colours are fixed and not taken from the scheme, so OnChangeScheme leaves the strip
    // alone.
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(150, 40, 30));
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
    strip->setPalette(palette);
    // Without this the label would not paint its palette's Window colour.
    strip->setAutoFillBackground(true);
    strip->setAlignment(Qt::AlignCenter);
    // The text includes the link's own reason; plain text keeps any markup in it from being
    // interpreted.
    strip->setTextFormat(Qt::PlainText);
}

}  // namespace

// Only keeps its arguments; the window is made by the first window() call. The host and the colour
// set are borrowed and must outlive the controller.
KivAppMainWindowController::KivAppMainWindowController(KivScreenHost& host, ColourInfo* colours,
                                                       std::function<double()> titlex)
    : m_host(host), m_colorInfo(colours), m_titlex(std::move(titlex)) {}

// The observer goes first, so no link notification reaches a half-destroyed controller. The raw
// pointers are cleared before the screens they point at, and the screens go before the windows
// that hold their views. The web window is a child of the main one and is deleted ahead of it; its
// QPointer is null if it is already gone.
KivAppMainWindowController::~KivAppMainWindowController() {
    kiv::platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_curVC = nullptr;
    m_appeared = nullptr;
    m_VCArr.clear();
    m_popweb.reset();
    m_keyguy.reset();
    delete m_webWindow.data();
    delete m_window;
}

MainFrameWindow* KivAppMainWindowController::window() {
    // windowDidLoad assigns m_window in its first line, so a call back to window() during the
    // building returns the new window instead of building another.
    if (!m_window) windowDidLoad();
    return m_window;
}

void KivAppMainWindowController::showWindow() {
    window()->show();
    m_window->raise();
    m_window->activateWindow();
    // The first screen was placed while the window was still hidden and has not been told that it
    // appeared; this makes up for it.
    AppearCurrent();
}

// Tells the current screen once per showing that it is on screen. Both PlaceScreen and showWindow
// call it, and whichever comes when screen and window are both ready does the work.
void KivAppMainWindowController::AppearCurrent() {
    if (!m_curVC || m_curVC == m_appeared || !m_window || !m_window->isVisible()) return;
    // Noted before the call, so that a nested call from within viewDidAppear does not announce the
    // screen twice.
    m_appeared = m_curVC;
    m_curVC->viewDidAppear();
}

void KivAppMainWindowController::windowDidLoad() {
    m_window = new MainFrameWindow(&m_host, m_colorInfo, m_titlex);
    m_window->windowShouldClose = [this] { return windowShouldClose(); };
    // The handler is looked up at the moment of closing, so it may be set after the window was
    // built.
    m_window->windowDidClose = [this] {
        if (m_onClosed) m_onClosed();
    };
    m_window->titleRouter = [this](const QVariant& poster, const QVariantMap& userInfo) {
        OnTitlePosted(poster, userInfo);
    };
    if (auto* bar = dynamic_cast<kiv::platform::WindowBarView*>(m_window->titleBar()))
        bar->setDrawingBlock(BarDrawing(m_colorInfo));
    if (auto* bar = dynamic_cast<kiv::platform::WindowBarView*>(m_window->bottomBar()))
        bar->setDrawingBlock(BarDrawing(m_colorInfo));
    m_window->setMinimumSize(kMinimumWidth, kMinimumHeight);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_window->setGeometry(screen->availableGeometry());
    m_window->setTitle(QString());
    // Boxes without a shown window of their own stay in front of this one.
    kiv::platform::AlertPresenter::setMainWindow(m_window);

    auto* content = new MainContentView;
    m_tabbar = new KivMacTabBar(&m_host, content);
    m_tabbar->setDelegate(this);
    m_tabbar->setAutoFillBackground(true);
    content->tabBar = m_tabbar;
    content->offline = new QLabel(content);
    content->offline->setObjectName(QStringLiteral("KivOfflineStrip"));
    StyleOfflineStrip(content->offline);
    content->offline->hide();
    // The content must be in the window before OnQuoteLinkChanged below, which finds the strip
    // through the window's content view. OnChangeScheme likewise needs m_window and m_tabbar.
    m_window->setContentView(content);
    OnChangeScheme();
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(kiv::notifications::MSG_HQ_LINK_STATE),
        [this](const kiv::platform::Notification&) { OnQuoteLinkChanged(); });
    // The link may have gone down before the observer was added; this brings the strip in line
    // with the present state.
    OnQuoteLinkChanged();

    // One empty slot and one empty title per frame item. Only the selected tab's screen is made
    // now, the others in OnTabChanged.
    const std::size_t count = m_host.fci() ? static_cast<std::size_t>(m_host.fci()->frameItems().size()) : 0;
    m_VCArr.clear();
    m_VCArr.resize(count);
    m_titles.assign(count, QVariantMap());
    auto screen = CreateMasterVC(m_tabbar->selecteIndex());
    if (screen) {
        m_curVC = screen.get();
        // In range, because CreateMasterVC gives a screen only for an index below the number of
        // frame items, which is also the size of the array.
        m_VCArr[m_tabbar->selecteIndex()] = std::move(screen);
        PlaceScreen();
    }
}

// Null means either an index out of range or a tab whose screen has not been made yet; nothing is
// created here.
KivMacBaseViewController* KivAppMainWindowController::screenAt(std::size_t index) const {
    return index < m_VCArr.size() ? m_VCArr[index].get() : nullptr;
}

// Does not store the screen: the caller puts it in its slot. Null without a frame configuration or
// for an index past its end.
std::unique_ptr<KivMacBaseViewController> KivAppMainWindowController::CreateMasterVC(std::uint64_t index) {
    FrameConfigInfo* fci = m_host.fci();
    if (!fci || index >= static_cast<std::uint64_t>(fci->frameItems().size())) return nullptr;
    return m_host.CreateViewController(fci->frameItems().at(static_cast<qsizetype>(index)), std::nullopt);
}

void KivAppMainWindowController::PlaceScreen() {
    // The cast is unchecked and relies on windowDidLoad having installed this class as the
    // content.
    auto* content = static_cast<MainContentView*>(m_window->contentView());
    content->screen = m_curVC ? m_curVC->view() : nullptr;
    if (content->screen) {
        // In Qt, setParent hides a widget, so show() has to follow each time a view comes back.
        content->screen->setParent(content);
        content->screen->show();
    }
    content->relayout();
    AppearCurrent();
}

// Takes the old screen out, fetches or makes the new one, then places it. The order matters: the
// title offset and m_bchangeggflag must be set before PlaceScreen, which may call the new screen's
// viewDidAppear.
void KivAppMainWindowController::OnTabChanged(KivMacTabBar*, std::uint64_t index) {
    window();
    // Only a screen that was told it appeared is told that it disappeared, so the two calls stay
    // paired.
    if (m_appeared && m_appeared == m_curVC) {
        m_appeared = nullptr;
        m_curVC->viewDidDisappear();
    }
    // Asks first whether the view exists, as view() could otherwise create one just to hide it.
    // The view is detached, not deleted: its screen stays in its slot.
    if (m_curVC && m_curVC->isViewLoaded()) {
        m_curVC->view()->hide();
        m_curVC->view()->setParent(nullptr);
    }
    m_curVC = nullptr;
    if (index < m_VCArr.size()) {
        if (!m_VCArr[index]) m_VCArr[index] = CreateMasterVC(index);
        m_curVC = m_VCArr[index].get();
        // Tells the page in advance that a security from SWitchGg is on its way.
        if (m_curVC) m_curVC->m_bchangeggflag = m_waitingGg;
    }
    // The new page's title at once; a page that places its title sets the
    // offset again when it appears.
    m_host.setM_fGgtitlex(0);
    ShowPageTitle(static_cast<std::size_t>(index));
    PlaceScreen();
    FrameConfigInfo* fci = m_host.fci();
    const QString shown = fci && index < static_cast<std::uint64_t>(fci->frameItems().size())
                              ? fci->frameItems().at(static_cast<qsizetype>(index))->itemID()
                              : QString();
    if (m_waitingGg && shown == QLatin1String("GGCOMBO")) ScheduleSwitchGg();
    // Cleared whichever tab was selected, so an open request cannot fire on a later visit to the
    // single-stock page.
    m_waitingGg = false;
    // The information page is about the security opened last.
    if (shown == QLatin1String("ZXCOMBO") && m_curVC && !m_security.isEmpty())
        m_curVC->OnPushVC(
            {{QStringLiteral("MSGTYPE"), QStringLiteral("GGVIEW")}, {QStringLiteral("PARAM0"), m_security}});
}

void KivAppMainWindowController::OnTabTouchSelectTabAtIndex(KivMacTabBar*, std::uint64_t) {}

// Selects the first tab that matches and leaves the swap to OnTabChanged, this object being the
// tab bar's delegate. Without a match the tab stays as it is.
void KivAppMainWindowController::SwitchTo(const std::function<bool(const KivItemInfo&)>& matches) {
    FrameConfigInfo* fci = m_host.fci();
    if (!fci) return;
    window();
    const auto& items = fci->frameItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i) && matches(*items.at(i))) {
            m_tabbar->setSelecteIndex(static_cast<std::uint64_t>(i));
            return;
        }
    }
}

namespace {
auto ItemWithId(const char* id) {
    // Keeps the bare pointer, so the id must outlive the matcher; the callers pass literals.
    return [id](const KivItemInfo& item) { return item.itemID() == QLatin1String(id); };
}
}  // namespace

void KivAppMainWindowController::SwitchHq() { SwitchTo(ItemWithId("HQCOMBO")); }
void KivAppMainWindowController::SwitchInfo() { SwitchTo(ItemWithId("ZXCOMBO")); }
void KivAppMainWindowController::SWitchGg2() { SwitchTo(ItemWithId("GGCOMBO")); }
void KivAppMainWindowController::SwitchJy() { SwitchTo(ItemWithId("PTJYCOMBO")); }
void KivAppMainWindowController::SwitchXyJy() { SwitchTo(ItemWithId("XYJYCOMBO")); }

void KivAppMainWindowController::SWitchZxg() {
    SwitchTo([](const KivItemInfo& item) {
        qCDebug(kivScreens, "%s   %s    %s", qPrintable(item.itemID()), qPrintable(item.title()),
                qPrintable(item.subtitle()));
        // Compares title and subtitle as well, since the id "TAB" alone does not single out the
        // watch list.
        return item.itemID() == QLatin1String("TAB") && item.title() == QStringLiteral("自选") &&
               item.subtitle() == QLatin1String("ZXG");
    });
}

// Opens a security on the single-stock page. The security is remembered in m_security beyond this
// call, because the information page asks for it in OnTabChanged.
void KivAppMainWindowController::SWitchGg(const QString& code, std::int32_t setcode) {
    FrameConfigInfo* fci = m_host.fci();
    if (!fci) return;
    window();
    qsizetype index = -1;
    for (qsizetype i = 0; i < fci->frameItems().size() && index < 0; ++i)
        if (fci->frameItems().at(i)->itemID() == QLatin1String("GGCOMBO")) index = i;
    // Without a single-stock page there is nowhere to open the security.
    if (index < 0) return;
    // TARGET is 0 for set codes 0 and 1, and 1 from 2 upwards. The unsigned cast puts negative
    // codes there too: -1 becomes 4294967295 and gives 1.
    m_security = {{QStringLiteral("ZQCODE"), code},
                  {QStringLiteral("ZQSETCODE"), setcode},
                  {QStringLiteral("TARGET"), static_cast<std::uint32_t>(setcode) > 1 ? 1 : 0}};
    // The security opened is the one viewed last: the page's recently
    // viewed list, which picks its first row for the page's panels, asks
    // with it first and picks it, not the one viewed before.
    fci->AddHistoryStock(QString::number(setcode), code);
    // On the page already, there is no tab change to wait for, so the hand-over is scheduled here.
    // Otherwise the flag must be raised before the index moves, since OnTabChanged reads it.
    if (m_tabbar->selecteIndex() == static_cast<std::uint64_t>(index)) {
        m_waitingGg = false;
        ScheduleSwitchGg();
    } else {
        m_waitingGg = true;
        m_tabbar->setSelecteIndex(static_cast<std::uint64_t>(index));
    }
}

void KivAppMainWindowController::ScheduleSwitchGg() {
    // A copy, so a security opened during the delay does not change what this timer delivers.
    const QVariantMap security = m_security;
    kiv::platform::runAfter(this, std::chrono::milliseconds(kSwitchGgDelayMs),
                            [this, security] { OnSwitchgg(security); });
}

void KivAppMainWindowController::OnSwitchgg(const QVariantMap& security) {
    if (security.isEmpty()) return;
    // The current screen is looked up when the timer fires. If the user has moved to a page that
    // is no KivSwitchGgReceiver, the security is dropped.
    if (auto* receiver = dynamic_cast<KivSwitchGgReceiver*>(m_curVC)) receiver->OnSwitchGg(security);
}

QWidget* KivAppMainWindowController::WebWindow() {
    if (!m_webWindow) {
        // A window of the main window's: it stays in front of it (also in
        // full screen) and never keeps the program alive on its own.
        m_webWindow = new QWidget(window(), Qt::Window);
        m_webWindow->resize(1024, 622);
        m_webWindow->setWindowTitle(QStringLiteral("资讯"));
        // The filter is what ends the keyboard spirit's wait for the keyboard; see eventFilter.
        m_webWindow->installEventFilter(this);
    }
    return m_webWindow;
}

// Once the window is active it receives the keys itself, and once hidden its search is over;
// either way the next PopKeyGuy starts a new search. The event is only observed and passes on.
bool KivAppMainWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_webWindow && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Hide))
        m_keyguyAwaitsKeyboard = false;
    return QObject::eventFilter(watched, event);
}

namespace {
void ShowIn(QWidget* window, QWidget* view, const QSize& size, const QString& title) {
    view->setParent(window);
    view->setGeometry(0, 0, size.width(), size.height());
    view->show();
    window->resize(size);
    window->setWindowTitle(title);
    window->show();
    window->raise();
    window->activateWindow();
}
}  // namespace

void KivAppMainWindowController::PopDetailWebView(const QVariantMap& dict) {
    auto item = std::make_shared<KivItemInfo>();
    item->setRunTag(dict.value(QStringLiteral("OpenUrl")).toString());
    item->setType(QStringLiteral("LocalURL2"));
    item->setStrencode(dict.value(QStringLiteral("PARAM2")).toString());
    item->setTitle(dict.value(QStringLiteral("OpenName")).toString());
    // The page is made once and given the new item on later calls.
    if (m_popweb) {
        if (auto* page = dynamic_cast<KivDetailWebScreen*>(m_popweb.get())) page->ReInitItem(item);
    } else {
        m_popweb = m_host.viewFactory().CreateViewControllerOfClass(QStringLiteral("KivWebViewController"), &m_host,
                                                                    item, std::nullopt);
    }
    if (!m_popweb) return;
    QWidget* web = WebWindow();
    // The window now shows a web page, so keys typed on the main page must not be passed to an
    // earlier search.
    m_keyguyAwaitsKeyboard = false;
    ShowIn(web, m_popweb->view(), QSize(1024, 622), item->title());
    // Done after ShowIn, which sets the size. On a 1920 by 1040 area at the origin the centre is
    // (959, 519), that of a 1024 by 622 window (511, 310), so it lands at (448, 209).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        web->move(screen->availableGeometry().center() - web->rect().center());
    if (auto* page = dynamic_cast<KivDetailWebScreen*>(m_popweb.get())) page->InitWithGGInfos2({dict});
}

// Makes the spirit on first use, with the group as a parameter if there is one. An empty name
// leaves the group of an existing spirit unchanged.
void KivAppMainWindowController::SetKeyGuyGroup(const QString& gname) {
    if (!m_keyguy) {
        std::optional<QVariantMap> param;
        if (!gname.isEmpty()) param = QVariantMap{{QStringLiteral("groupName"), gname}};
        m_keyguy =
            m_host.viewFactory().CreateViewControllerOfClass(QStringLiteral("KivZXGAddView"), &m_host, nullptr, param);
    } else if (!gname.isEmpty()) {
        if (auto* guy = dynamic_cast<KivKeyGuyScreen*>(m_keyguy.get())) guy->setGroupName(gname);
    }
}

void KivAppMainWindowController::PopKeyGuy(int, const QString& gname, const QString& chars) {
    SetKeyGuyGroup(gname);
    if (!m_keyguy) return;
    auto* guy = dynamic_cast<KivKeyGuyScreen*>(m_keyguy.get());
    QWidget* web = WebWindow();
    // The window system hands the spirit's window the keyboard a moment
    // after it shows: what is typed on the page until then goes on with the
    // search the first key started instead of starting it again.
    if (m_keyguyAwaitsKeyboard && web->isVisible() && !chars.isEmpty()) {
        // Leaves the window where it is and the search running; only the new characters are added.
        if (guy) guy->continueinput(chars);
        return;
    }
    ShowIn(web, m_keyguy->view(), QSize(350, 430), QStringLiteral("岚舟湾键盘精灵"));
    // The spirit's right edge at the screen's, its bottom at the main
    // window's bottom.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Positions use the frame's size, so the window must be shown and sized before this.
    const int screenWidth = screen ? screen->geometry().width() : web->width();
    const int bottom = m_window ? m_window->frameGeometry().bottom() : web->frameGeometry().bottom();
    // QRect::bottom() is the last row inside, hence the 1 added. With the main frame's bottom at
    // 1039 and a spirit 460 high, the top is 580 and the last row 1039 again.
    web->move(screenWidth - web->frameGeometry().width(), bottom - web->frameGeometry().height() + 1);
    if (guy) guy->readyinput(chars);
    // If the window is not active yet, further keys still arrive at the main page, and PopKeyGuy
    // passes them on until eventFilter sees the activation.
    m_keyguyAwaitsKeyboard = !web->isActiveWindow();
}

// Closes the shared window, whichever of its two views it shows. The window and the views are kept
// for the next use.
void KivAppMainWindowController::CloseKeyGuy() {
    if (m_webWindow) m_webWindow->close();
}

void KivAppMainWindowController::OnChangeScheme() {
    // Nothing is lost by returning: windowDidLoad calls this once the window and tab bar exist.
    if (!m_window) return;
    QPalette palette = m_tabbar->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("TOPBAR"),
                                                                                       QStringLiteral("BackColor"))));
    m_tabbar->setPalette(palette);
    m_tabbar->OnChangeScheme();
    // Slots whose tab was never opened are empty and are skipped.
    for (const auto& screen : m_VCArr)
        if (screen) screen->changeScheme();
    if (m_keyguy) m_keyguy->changeScheme();
    m_window->changeScheme();
}

double KivAppMainWindowController::GetMainViewHeight() const {
    return m_window && m_window->contentView() ? m_window->contentView()->height() : 0;
}

QRect KivAppMainWindowController::GetMainViewFrame() const {
    // The position is relative to the content's parent widget, not to the screen. Before the
    // window is built the rectangle is empty.
    return m_window && m_window->contentView() ? m_window->contentView()->geometry() : QRect();
}

bool KivAppMainWindowController::windowShouldClose() {
    // The main window's child windows, the web window among them, are closed by the loop below.
    // The isWindow test leaves the embedded widgets alone. The answer is always yes.
    CloseAuxiliaryWindows();
    // The windows in front of this one (the wizard, boxes) close with it;
    // a box closed so answers as its last button, the one that cancels.
    for (QWidget* child : m_window->findChildren<QWidget*>())
        if (child->isWindow() && child->isVisible()) child->close();
    return true;
}

QWidget* KivAppMainWindowController::offlineStrip() const {
    auto* content = m_window ? dynamic_cast<MainContentView*>(m_window->contentView()) : nullptr;
    return content ? content->offline.data() : nullptr;
}

// Reads the shared link state and not the notification, so it can also be called directly, as
// windowDidLoad does.
void KivAppMainWindowController::OnQuoteLinkChanged() {
    auto* content = m_window ? dynamic_cast<MainContentView*>(m_window->contentView()) : nullptr;
    if (!content || !content->offline) return;
    const QuoteLinkState& link = QuoteLinkState::shared();
    if (link.down()) {
        const QString reason = link.reason().trimmed();
        content->offline->setText(
            reason.isEmpty() ? QStringLiteral("行情连接已断开，正在重新连接，所示行情不是最新")
                             : QStringLiteral("行情连接已断开（%1），正在重新连接，所示行情不是最新").arg(reason));
        content->offline->show();
        content->offline->raise();
    } else {
        content->offline->hide();
    }
    // Needed in both cases: the strip's height depends on whether it is hidden, and the screen
    // gets what remains.
    content->relayout();
}

// Climbs from the poster's view through its parents until a page's own view is met, so a title
// from a screen nested inside a page counts for that page. No value if the poster is not a screen,
// has no view yet, or its view lies in no page.
std::optional<std::size_t> KivAppMainWindowController::PageOf(const QVariant& poster) const {
    auto* screen = dynamic_cast<KivMacBaseViewController*>(poster.value<QObject*>());
    if (!screen || !screen->isViewLoaded()) return std::nullopt;
    for (const QWidget* widget = screen->view(); widget; widget = widget->parentWidget()) {
        for (std::size_t i = 0; i < m_VCArr.size(); ++i)
            if (m_VCArr[i] && m_VCArr[i]->isViewLoaded() && m_VCArr[i]->view() == widget) return i;
    }
    return std::nullopt;
}

void KivAppMainWindowController::OnTitlePosted(const QVariant& poster, const QVariantMap& userInfo) {
    if (!m_window || userInfo.isEmpty()) return;
    const std::size_t current = static_cast<std::size_t>(m_tabbar->selecteIndex());
    // A title from no known screen is the shown page's.
    const std::size_t page = PageOf(poster).value_or(current);
    // A page in the background has its title kept, not shown. With tab 0 selected, a title from
    // page 2 goes to m_titles[2] and reaches the window when ShowPageTitle(2) runs.
    if (page < m_titles.size()) m_titles[page] = userInfo;
    if (page == current) m_window->OnGgHqTitle(userInfo);
}

void KivAppMainWindowController::ShowPageTitle(std::size_t index) {
    if (!m_window) return;
    const QVariantMap title = index < m_titles.size() ? m_titles[index] : QVariantMap();
    if (!title.isEmpty()) {
        m_window->OnGgHqTitle(title);
        return;
    }
    // A page that has posted no title yet gets an empty one, otherwise the previous page's title
    // would stay above it.
    m_window->titleBar()->setM_ntitleflag(0);
    m_window->titleBar()->setStrtitle(QString());
}

#include "app/KivAppMainWindowController.h"

#include <chrono>

#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include "app/FrameTitleBarView.h"
#include "ui/common/KivMainWindowScreens.h"
#include "app/KivScreenHost.h"
#include "app/KivScreenLog.h"
#include "app/MainFrameWindow.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/widgets/KivMacBaseViewController.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/common/widgets/KivWindowController2.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/Timer.h"

namespace {

// The content of the main window: the tab bar along the left edge and the
// selected screen beside it, both as tall as the content.
class MainContentView : public QWidget {
public:
    QPointer<QWidget> tabBar;
    QPointer<QWidget> screen;

    void relayout() {
        if (tabBar) tabBar->setGeometry(0, 0, KivMacTabBar::kWidth, height());
        if (screen) screen->setGeometry(KivMacTabBar::kWidth, 0, std::max(0, width() - KivMacTabBar::kWidth), height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
};

void CloseAuxiliaryWindows() {
    KivWindowController2::sharedInstance()->CloseWindow();
    KivWindowController::sharedInstance()->CloseWindow();
    KivWindowController3::sharedInstance()->CloseWindow();
}

// The bars' drawing: the scheme's grid background as a flat gradient with a
// dark line while the window is the active one, a light grey gradient with
// a grey line otherwise; the line lies 0.1 above the bottom edge.
kiv::platform::WindowBarView::DrawingBlock BarDrawing(QWidget* window, ColourInfo* colours) {
    return [window, colours](QPainter& painter, const QRectF& bounds) {
        QColor top, bottom, line;
        if (window->isActiveWindow() && colours && colours->SCGrid_BackColor()) {
            top = bottom = toQColor(*colours->SCGrid_BackColor());
            line = Qt::darkGray;
        } else {
            top = QColor::fromRgbF(0.851f, 0.851f, 0.851f);
            bottom = QColor::fromRgbF(0.929f, 0.929f, 0.929f);
            line = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
        }
        QLinearGradient gradient(bounds.bottomLeft(), bounds.topLeft());
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        painter.fillRect(bounds, gradient);
        painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), line);
    };
}

}  // namespace

KivAppMainWindowController::KivAppMainWindowController(KivScreenHost& host, ColourInfo* colours,
                                                       std::function<double()> titlex)
    : m_host(host), m_colorInfo(colours), m_titlex(std::move(titlex)) {}

KivAppMainWindowController::~KivAppMainWindowController() {
    m_curVC = nullptr;
    m_appeared = nullptr;
    m_VCArr.clear();
    m_popweb.reset();
    m_keyguy.reset();
    delete m_webWindow.data();
    delete m_window;
}

MainFrameWindow* KivAppMainWindowController::window() {
    if (!m_window) windowDidLoad();
    return m_window;
}

void KivAppMainWindowController::showWindow() {
    window()->show();
    m_window->raise();
    m_window->activateWindow();
    AppearCurrent();
}

void KivAppMainWindowController::AppearCurrent() {
    if (!m_curVC || m_curVC == m_appeared || !m_window || !m_window->isVisible()) return;
    m_appeared = m_curVC;
    m_curVC->viewDidAppear();
}

void KivAppMainWindowController::windowDidLoad() {
    m_window = new MainFrameWindow(&m_host, m_colorInfo, m_titlex);
    m_window->windowShouldClose = [this] { return windowShouldClose(); };
    if (auto* bar = dynamic_cast<kiv::platform::WindowBarView*>(m_window->titleBar()))
        bar->setDrawingBlock(BarDrawing(m_window, m_colorInfo));
    if (auto* bar = dynamic_cast<kiv::platform::WindowBarView*>(m_window->bottomBar()))
        bar->setDrawingBlock(BarDrawing(m_window, m_colorInfo));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_window->setGeometry(screen->availableGeometry());
    m_window->setTitle(QString());

    auto* content = new MainContentView;
    m_tabbar = new KivMacTabBar(&m_host, content);
    m_tabbar->setDelegate(this);
    m_tabbar->setAutoFillBackground(true);
    content->tabBar = m_tabbar;
    m_window->setContentView(content);
    OnChangeScheme();

    const std::size_t count = m_host.fci() ? static_cast<std::size_t>(m_host.fci()->frameItems().size()) : 0;
    m_VCArr.clear();
    m_VCArr.resize(count);
    auto screen = CreateMasterVC(m_tabbar->selecteIndex());
    if (screen) {
        m_curVC = screen.get();
        m_VCArr[m_tabbar->selecteIndex()] = std::move(screen);
        PlaceScreen();
    }
}

KivMacBaseViewController* KivAppMainWindowController::screenAt(std::size_t index) const {
    return index < m_VCArr.size() ? m_VCArr[index].get() : nullptr;
}

std::unique_ptr<KivMacBaseViewController> KivAppMainWindowController::CreateMasterVC(std::uint64_t index) {
    FrameConfigInfo* fci = m_host.fci();
    if (!fci || index >= static_cast<std::uint64_t>(fci->frameItems().size())) return nullptr;
    return m_host.CreateViewController(fci->frameItems().at(static_cast<qsizetype>(index)), std::nullopt);
}

void KivAppMainWindowController::PlaceScreen() {
    auto* content = static_cast<MainContentView*>(m_window->contentView());
    content->screen = m_curVC ? m_curVC->view() : nullptr;
    if (content->screen) {
        content->screen->setParent(content);
        content->screen->show();
    }
    content->relayout();
    AppearCurrent();
}

void KivAppMainWindowController::OnTabChanged(KivMacTabBar*, std::uint64_t index) {
    window();
    if (m_appeared && m_appeared == m_curVC) {
        m_appeared = nullptr;
        m_curVC->viewDidDisappear();
    }
    if (m_curVC && m_curVC->isViewLoaded()) {
        m_curVC->view()->hide();
        m_curVC->view()->setParent(nullptr);
    }
    m_curVC = nullptr;
    if (index < m_VCArr.size()) {
        if (!m_VCArr[index]) m_VCArr[index] = CreateMasterVC(index);
        m_curVC = m_VCArr[index].get();
        if (m_curVC) m_curVC->m_bchangeggflag = m_waitingGg;
    }
    PlaceScreen();
    FrameConfigInfo* fci = m_host.fci();
    if (m_waitingGg && fci && index < static_cast<std::uint64_t>(fci->frameItems().size()) &&
        fci->frameItems().at(static_cast<qsizetype>(index))->itemID() == QLatin1String("GGCOMBO"))
        ScheduleSwitchGg();
    m_waitingGg = false;
}

void KivAppMainWindowController::OnTabTouchSelectTabAtIndex(KivMacTabBar*, std::uint64_t) {}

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
        return item.itemID() == QLatin1String("TAB") && item.title() == QStringLiteral("自选") &&
               item.subtitle() == QLatin1String("ZXG");
    });
}

void KivAppMainWindowController::SWitchGg(const QString& code, std::int32_t setcode) {
    FrameConfigInfo* fci = m_host.fci();
    if (!fci) return;
    window();
    qsizetype index = -1;
    for (qsizetype i = 0; i < fci->frameItems().size() && index < 0; ++i)
        if (fci->frameItems().at(i)->itemID() == QLatin1String("GGCOMBO")) index = i;
    // Without a single-stock page there is nowhere to open the security.
    if (index < 0) return;
    m_security = {{QStringLiteral("ZQCODE"), code},
                  {QStringLiteral("ZQSETCODE"), setcode},
                  {QStringLiteral("TARGET"), static_cast<std::uint32_t>(setcode) > 1 ? 1 : 0}};
    if (m_tabbar->selecteIndex() == static_cast<std::uint64_t>(index)) {
        m_waitingGg = false;
        ScheduleSwitchGg();
    } else {
        m_waitingGg = true;
        m_tabbar->setSelecteIndex(static_cast<std::uint64_t>(index));
    }
}

void KivAppMainWindowController::ScheduleSwitchGg() {
    const QVariantMap security = m_security;
    kiv::platform::runAfter(this, std::chrono::milliseconds(kSwitchGgDelayMs),
                            [this, security] { OnSwitchgg(security); });
}

void KivAppMainWindowController::OnSwitchgg(const QVariantMap& security) {
    if (security.isEmpty()) return;
    if (auto* receiver = dynamic_cast<KivSwitchGgReceiver*>(m_curVC)) receiver->OnSwitchGg(security);
}

QWidget* KivAppMainWindowController::WebWindow() {
    if (!m_webWindow) {
        m_webWindow = new QWidget(nullptr, Qt::Window);
        m_webWindow->resize(1024, 622);
        m_webWindow->setWindowTitle(QStringLiteral("资讯"));
    }
    return m_webWindow;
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
    if (m_popweb) {
        if (auto* page = dynamic_cast<KivDetailWebScreen*>(m_popweb.get())) page->ReInitItem(item);
    } else {
        m_popweb = m_host.viewFactory().CreateViewControllerOfClass(QStringLiteral("KivWebViewController"), &m_host,
                                                                   item, std::nullopt);
    }
    if (!m_popweb) return;
    QWidget* web = WebWindow();
    ShowIn(web, m_popweb->view(), QSize(1024, 622), item->title());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        web->move(screen->availableGeometry().center() - web->rect().center());
    if (auto* page = dynamic_cast<KivDetailWebScreen*>(m_popweb.get())) page->InitWithGGInfos2({dict});
}

void KivAppMainWindowController::SetKeyGuyGroup(const QString& gname) {
    if (!m_keyguy) {
        std::optional<QVariantMap> param;
        if (!gname.isEmpty()) param = QVariantMap{{QStringLiteral("groupName"), gname}};
        m_keyguy = m_host.viewFactory().CreateViewControllerOfClass(QStringLiteral("KivZXGAddView"), &m_host, nullptr,
                                                                   param);
    } else if (!gname.isEmpty()) {
        if (auto* guy = dynamic_cast<KivKeyGuyScreen*>(m_keyguy.get())) guy->setGroupName(gname);
    }
}

void KivAppMainWindowController::PopKeyGuy(int, const QString& gname, const QString& chars) {
    SetKeyGuyGroup(gname);
    if (!m_keyguy) return;
    QWidget* web = WebWindow();
    ShowIn(web, m_keyguy->view(), QSize(350, 430), QStringLiteral("岚舟湾键盘精灵"));
    // The spirit's right edge at the screen's, its bottom at the main
    // window's bottom.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : web->width();
    const int bottom = m_window ? m_window->frameGeometry().bottom() : web->frameGeometry().bottom();
    web->move(screenWidth - web->frameGeometry().width(), bottom - web->frameGeometry().height() + 1);
    if (auto* guy = dynamic_cast<KivKeyGuyScreen*>(m_keyguy.get())) guy->readyinput(chars);
}

void KivAppMainWindowController::CloseKeyGuy() {
    if (m_webWindow) m_webWindow->close();
}

void KivAppMainWindowController::OnChangeScheme() {
    if (!m_window) return;
    QPalette palette = m_tabbar->palette();
    palette.setColor(QPalette::Window, toQColor(KivColorSet::sharedInstance().GetColor(QStringLiteral("TOPBAR"),
                                                                                        QStringLiteral("BackColor"))));
    m_tabbar->setPalette(palette);
    m_tabbar->OnChangeScheme();
    for (const auto& screen : m_VCArr)
        if (screen) screen->changeScheme();
    m_window->changeScheme();
}

double KivAppMainWindowController::GetMainViewHeight() const {
    return m_window && m_window->contentView() ? m_window->contentView()->height() : 0;
}

QRect KivAppMainWindowController::GetMainViewFrame() const {
    return m_window && m_window->contentView() ? m_window->contentView()->geometry() : QRect();
}

bool KivAppMainWindowController::windowShouldClose() {
    CloseAuxiliaryWindows();
    return true;
}

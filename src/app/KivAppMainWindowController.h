// KivAppMainWindowController: owns the main window (MainFrameWindow) with
// the tab bar, 70 wide, along the left edge of its content and the screen
// of the selected tab to its right. A tab's screen is made by the view
// factory the first time the tab is shown and kept; page switches select
// tabs by frame item; a security opened on the single-stock page reaches
// its screen 0.021 s after the tab change. The page shown in the visible
// window has been told viewDidAppear; a page taken out is told
// viewDidDisappear. It also shows the floating window of the web page and
// of the keyboard spirit, which stays in front of the main window.
//
// The title strip shows the title of the page on screen: each page's last
// MSG_GGHQ_TITLE is kept, and a page switch shows the new page's at once.
// While the quote link is down a strip over the page says so. Closing the
// window closes the floating windows and tells onClosed (the program ends).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantMap>

#include "app/KivMacTabBar.h"
#include "ui/config/KivItemInfo.h"

class ColourInfo;
class KivMacBaseViewController;
class KivScreenHost;
class MainFrameWindow;
class QWidget;

class KivAppMainWindowController : public QObject, public KivMacTabBarDelegate {
public:
    // The hand-over delay of a security to the single-stock screen.
    static constexpr int kSwitchGgDelayMs = 21;

    // host: the application delegate (its factory and layout); colours:
    // the quote core's scheme; titlex: the delegate's GetGgTitlex.
    KivAppMainWindowController(KivScreenHost& host, ColourInfo* colours, std::function<double()> titlex);
    ~KivAppMainWindowController() override;

    // The smallest window at which every page, the title strip and the
    // bottom bar stay readable.
    static constexpr int kMinimumWidth = 1180;
    static constexpr int kMinimumHeight = 640;
    static constexpr int kOfflineStripHeight = 24;

    // The window, built on first use (windowDidLoad).
    MainFrameWindow* window();
    // Called once the window has closed.
    void setOnClosed(std::function<void()> onClosed) { m_onClosed = std::move(onClosed); }
    bool isWindowLoaded() const { return m_window != nullptr; }
    void showWindow();

    KivMacTabBar* tabBar() const { return m_tabbar; }
    KivMacBaseViewController* currentScreen() const { return m_curVC; }
    // The screen of tab index; null while it has not been made.
    KivMacBaseViewController* screenAt(std::size_t index) const;

    std::unique_ptr<KivMacBaseViewController> CreateMasterVC(std::uint64_t index);

    void OnTabChanged(KivMacTabBar* bar, std::uint64_t index) override;
    void OnTabTouchSelectTabAtIndex(KivMacTabBar* bar, std::uint64_t index) override;

    void SwitchHq();
    void SWitchZxg();
    void SwitchInfo();
    void SWitchGg2();
    void SwitchJy();
    void SwitchXyJy();
    void SWitchGg(const QString& code, std::int32_t setcode);
    void OnSwitchgg(const QVariantMap& security);

    void PopDetailWebView(const QVariantMap& dict);
    void PopKeyGuy(int nFlag, const QString& gname, const QString& chars);
    void SetKeyGuyGroup(const QString& gname);
    void CloseKeyGuy();

    void OnChangeScheme();
    double GetMainViewHeight() const;
    QRect GetMainViewFrame() const;
    // Closes the three shared auxiliary windows; the window may close.
    bool windowShouldClose();

    // The security waiting for the single-stock screen.
    const QVariantMap& m_dict() const { return m_security; }
    bool m_btabchangeggflag() const { return m_waitingGg; }
    QWidget* webWindow() const { return m_webWindow; }
    // The strip that says quotes are down; null before the window loads.
    QWidget* offlineStrip() const;
    // A title posted by poster (a screen, or nothing): kept for its page,
    // shown when that page is on screen.
    void OnTitlePosted(const QVariant& poster, const QVariantMap& userInfo);

private:
    void windowDidLoad();
    // Selects the first frame item that matches; nothing when none does.
    void SwitchTo(const std::function<bool(const KivItemInfo&)>& matches);
    void ScheduleSwitchGg();
    void PlaceScreen();
    // The window tells the page it shows that it appeared (once while it
    // stays shown) and, when the page is taken out, that it disappeared.
    void AppearCurrent();
    QWidget* WebWindow();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The page whose screen tree holds poster; none when unknown.
    std::optional<std::size_t> PageOf(const QVariant& poster) const;
    void ShowPageTitle(std::size_t index);
    void OnQuoteLinkChanged();

    KivScreenHost& m_host;
    ColourInfo* m_colorInfo;
    std::function<double()> m_titlex;
    MainFrameWindow* m_window = nullptr;
    KivMacTabBar* m_tabbar = nullptr;
    KivMacBaseViewController* m_curVC = nullptr;
    KivMacBaseViewController* m_appeared = nullptr;
    std::vector<std::unique_ptr<KivMacBaseViewController>> m_VCArr;
    bool m_waitingGg = false;
    QVariantMap m_security;
    std::unique_ptr<KivMacBaseViewController> m_popweb;
    std::unique_ptr<KivMacBaseViewController> m_keyguy;
    QPointer<QWidget> m_webWindow;
    // The spirit is up but its window has not had the keyboard yet.
    bool m_keyguyAwaitsKeyboard = false;
    // The last title of each page.
    std::vector<QVariantMap> m_titles;
    std::function<void()> m_onClosed;
};

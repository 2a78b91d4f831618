// KivAppDelegate: the application delegate, the one per process. It runs
// the start-up (version split, module registration, character table, the
// home archive unpacked on a worker thread, quote core, session bridge,
// cluster table, configuration models, trading core, message centre,
// system configuration, then the main window) and serves the screens as
// their KIVCoreSDKDelegate: session bridge, settings, skin images, level-2
// switches, the object registry, the view factory, message routing, menu
// commands and the main window's operations.
//
// Trading and login reach the shell through KivTradeCoreProtocol and
// KivTradeLoginWindowProtocol; without registered ones the start-up takes
// the program's trading core and trading login window, which opens first
// and leads to the main window.
//
// Thread-safety: main thread, but the unpacking, which runs on its worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "app/KivAppVersion.h"
#include "app/KivScreenHost.h"
#include "web/comm/ECommDelegates.h"

class ControllerCustomSetting;
class CustomSetting;
class EUSysConfig;
class KivAppMainWindowController;
class KivCore;
class KivCorePanelCore;
class KivSingleStockScreens;
class KivTradeCoreDoor;
class KivTradeCoreProtocol;
class KivTradeLoginDoor;
class KivTradeLoginWindowProtocol;
class KivYHTUserInfo;
class MessageCenter;
class QMenu;
class QWidget;
class SessionMgrBridge;
class UserInputWatch;

class KivAppDelegate : public QObject, public KivScreenHost, public getdataDelegate_new, public HqCommOwner {
    Q_OBJECT
public:
    KivAppDelegate();
    ~KivAppDelegate() override;

    // ---- Start-up ------------------------------------------------------------
    void applicationDidFinishLaunching();
    // Unpacks the home archive on a worker thread, then OnUnZipOK on the
    // main thread.
    void OnUnZip();
    virtual void OnUnZipOK();
    void LoadTaAPIXml();
    void InitWithCfg();
    void GenMsgCener();
    // Builds the menus (once) and shows the main window.
    void ShowMainWindow();
    // Closing the last window ends the program.
    static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

    // The version the program reports and unpacks under (the project
    // version unless a test sets another before launching).
    void setBundleVersion(const QString& version) { m_bundleVersion = version; }
    const QString& bundleVersion() const { return m_bundleVersion; }
    // The archive unpacked at start (the installed one unless set).
    void setHomeArchivePath(const QString& path) { m_archivePath = path; }
    // The notice of the home files the last unpacking mended (empty when
    // none); the message centre holds it once built.
    const QString& homeRepairNotice() const { return m_homeRepairNotice; }
    // Told the name of every start-up step as it runs.
    void setStartUpObserver(std::function<void(const QString&)> observer) { m_observer = std::move(observer); }

    // ---- Trading doors (not owned) -------------------------------------------
    // Without a registered core, the start-up takes the program's trading
    // core (KivJyCoreV2) through its door.
    void setTradeCore(KivTradeCoreProtocol* core) { kivjycorev2 = core; }
    void setTradeLoginWindow(KivTradeLoginWindowProtocol* window) { m_loginWindow = window; }
    KivTradeCoreProtocol* tradeCore() const { return kivjycorev2; }
    bool hasLoginWindow() const { return m_loginWindow != nullptr; }

    // ---- Services to screens -------------------------------------------------
    void PopKeyGuy(int nFlag, const QString& gname, const QString& chars) override;
    void SetKeyGuyGroup(const QString& gname) override;
    SessionMgrBridge* GetSessionMgr() override { return sessionmgrPro.get(); }
    QVariant GetKivSkinImg(const QString& name) override;
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) override;
    void SWitchGg(const QString& code, int setcode) override;
    QRect GetMainViewFrame() override;
    void closeSysConfig() override;
    // The auxiliary socket client, made with the host list; none before.
    // The delegate answers its data questions (getdataDelegate_new); there
    // is no second client.
    EComm* GetHqHostComm() override { return pHqComm.get(); }
    EComm* GetsfHqHostComm() override { return nullptr; }
    // The quote hosts of cluster "100" for the auxiliary socket client.
    std::optional<TradeSiteHq> GetHqLoginSite(bool) override;
    std::optional<TradeSiteHq> getNextHqLoginSite() override;
    void dealChangeNextHqSite() override;
    QObject* GetHqHostComms(int) const { return nullptr; }
    KivYHTUserInfo* GetKivYHTUserInfo() const { return kivuserinfo.get(); }
    ControllerCustomSetting* GetControllerCustomSetting() const { return ctrlSetting; }
    QString GetBindPhone() const;
    QWidget* GetMainWindow();
    QWidget* GetTradeLoginWindow() const;
    bool GetL2Hqflag() const;
    void SetGgL2Hqflag(bool flag);
    bool GetGgL2Hqflag() const;
    double GetGgTitlex() const { return m_fGgtitlex; }
    void setM_fGgtitlex(double x) override { m_fGgtitlex = x; }
    double GetMainViewHeight() override;
    QVariant CenterobjectForKey(const QString& key) const;
    void CenterSetObject(const QVariant& object, const QString& key);
    void CenterRemoveObjectForKey(const QString& key);

    KivAppMainWindowController* appMainWindowController();
    bool hasMainWindowController() const { return m_mainWindow != nullptr; }

    // ---- Menus and commands --------------------------------------------------
    void initFuncMenu();
    // The menus live in this bar (the main window's unless set).
    void setMenuBar(QMenuBar* bar) { m_menuBar = bar; }
    QMenuBar* menuBar();
    void menuClick(int tag);
    void OnSysSet();
    void OnMsgCenter();
    void OnSysSet_Blackface();
    void OnSysSet_Whiteface();
    // The program's about box: its name and version.
    void OnAbout();
    void OnMzsm();
    void OnFfFfWz();
    void OnMmAqts();
    void OnQuitJyZh(int tag);
    // result 1 is the default button.
    void handleResult(int result, int tag);
    void OnQuitJy();
    void OnQuitJy2(int index);
    void OnCancelUnlock();
    void OnShag();
    void OnJyLogin();
    // The login a trading page asks for, unless an account of its host type
    // (0 ordinary, 1 credit) is logged in.
    bool PopTradeLoginWindow(int hostType = 0);
    void SwitchJy();
    void SwitchXyJy();
    void dealTradeMenu() {}
    void onTeleSet();
    void saveSheetDidEnd(int returnCode);

    // The help pages' server (scheme and host); the paths are fixed.
    void setHelpSite(const QString& site) { m_helpSite = site; }
    void setUrlOpener(std::function<void(const QUrl&)> opener) { m_urlOpener = std::move(opener); }
    void OpenUrl(const QUrl& url) {
        if (m_urlOpener) m_urlOpener(url);
    }
    // Ends the program (the application's quit unless a test sets another).
    void setTerminator(std::function<void()> terminator) { m_terminator = std::move(terminator); }
    void Terminate();

    // ---- Fields --------------------------------------------------------------
    const QVariantMap& m_dicClusterGroup() const { return m_clusters; }
    const QVariant& dicServerConfig() const { return m_serverConfig; }
    CustomSetting* m_custom() const { return m_customSetting; }
    // The user settings the menus read (the quote core's after start-up).
    void setM_custom(CustomSetting* custom) { m_customSetting = custom; }
    MessageCenter* m_pMsgCenter() const { return m_msgCenter.get(); }
    EUSysConfig* sysConfigView() const { return m_sysConfig.get(); }
    KivAppVersion version() const { return m_version; }
    std::int32_t m_njymenuindex = -1;
    bool m_bkeyguyflag = false;
    bool m_bfindbestflag = false;
    std::int32_t m_ncurhqsite = 0;
    std::int32_t m_ncursfhqsite = 0;
    QString buildName = QStringLiteral("MacOSX");
    QString m_strfind;

Q_SIGNALS:
    // The main window is on screen.
    void mainWindowShown();

private:
    void step(const QString& name);
    void openHelp(const char* path);
    void switchScheme(std::uint64_t scheme);
    // Ticks the 界面风格 item of the scheme in use.
    void MarkSkinItems();
    void joinUnzip();

    QString m_bundleVersion;
    QString m_archivePath;
    KivAppVersion m_version;
    std::function<void(const QString&)> m_observer;
    std::thread m_unzipThread;
    // What the unpacking mended, told once in the message centre.
    QString m_homeRepairNotice;

    CustomSetting* m_customSetting = nullptr;
    QVariantMap m_clusters;
    QVariant m_serverConfig;
    std::unique_ptr<SessionMgrBridge> sessionmgrPro;
    std::unique_ptr<EComm> pHqComm;
    KivCore* m_core = nullptr;
    // The quote core as the side panels see it.
    std::unique_ptr<KivCorePanelCore> m_panelCore;
    // The single-stock and composite screens' classes over the core.
    std::unique_ptr<KivSingleStockScreens> m_singleStockScreens;
    ControllerCustomSetting* ctrlSetting = nullptr;
    std::unique_ptr<KivYHTUserInfo> kivuserinfo;
    KivTradeCoreProtocol* kivjycorev2 = nullptr;
    // The real trading core's door, when no other core was registered.
    std::unique_ptr<KivTradeCoreDoor> m_tradeCoreDoor;
    KivTradeLoginWindowProtocol* m_loginWindow = nullptr;
    double m_fGgtitlex = 0;
    QVariantMap controllerProtocalCenter;
    std::unique_ptr<KivAppMainWindowController> m_mainWindow;
    std::unique_ptr<MessageCenter> m_msgCenter;
    std::unique_ptr<EUSysConfig> m_sysConfig;
    QPointer<QWidget> m_sysSetwin;
    // The program's login window, when no other was registered.
    std::unique_ptr<KivTradeLoginDoor> m_tradeLoginDoor;
    std::function<void()> m_terminator;
    // The user's input moves the trading core's idle time.
    std::unique_ptr<UserInputWatch> m_inputWatch;
    QPointer<QMenuBar> m_menuBar;
    bool m_menusBuilt = false;
    QPointer<QMenu> m_faceMenu;
    QString m_helpSite = QStringLiteral("https://www.lanzhouwan.com.cn");
    std::function<void(const QUrl&)> m_urlOpener;
};

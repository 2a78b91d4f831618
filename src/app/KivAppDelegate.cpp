/*
 * Runs the program's start-up and then serves as the meeting point where other parts find the
 * windows, cores, images and settings. Start-up is a chain: applicationDidFinishLaunching sets up
 * the modules and schedules OnUnZip, a worker thread repairs the home, and OnUnZipOK then creates
 * the quote core and the session bridge on the main thread. LoadTaAPIXml and InitWithCfg follow,
 * ending with the login window. The main window is made on first use, through
 * appMainWindowController. Members filled late in the chain are null before it, so the service
 * methods test for them.
 */
#include "app/KivAppDelegate.h"

#include <chrono>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "app/ClusterTable.h"
#include "app/EUSysConfig.h"
#include "app/IndexQuoteBarView.h"
#include "app/KivAppMainWindowController.h"
#include "app/KivFxtModule.h"
#include "app/KivListScreensModule.h"
#include "app/KivMacCore.h"
#include "app/KivMacTradePluginPlus.h"
#include "app/KivMacGG.h"
#include "app/KivTradeScreensModule.h"
#include "app/KivTradingPageModule.h"
#include "app/QuoteSiteHelpers.h"
#include "app/SkinPalette.h"
#include "app/StartUpRepair.h"
#include "app/UserInputWatch.h"
#include "app/KivWebModule.h"
#include "app/KivScreenLog.h"
#include "app/KivTradeCoreDoor.h"
#include "app/KivTradeLoginDoor.h"
#include "app/KivTradeInterfaces.h"
#include "trade/core/KivJyCoreV2.h"
#include "app/MainFrameWindow.h"
#include "app/MessageCenter.h"
#include "quote/core/KivCore.h"
#include "quote/panels/KivSidePanels.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/FxtHostView.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivSizeSet.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/common/widgets/KivWindowController3.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "web/comm/EComm.h"
#include "ui/config/KivYHTUserInfo.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"
#include "ui/platform/Paths.h"
#include "ui/platform/Timer.h"
#include "ui/platform/widgets/Fonts.h"

namespace paths = kiv::platform::paths;

namespace {

// The fonts (the application's and the CJK face) and the image readers the
// login window draws with. None of them comes from the home.
void LoadWhatTheLoginWindowDraws() {
    (void)QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("0"));
    (void)QFontMetricsF(kiv::platform::systemFont(13)).horizontalAdvance(QStringLiteral("交易登录"));
    (void)QImageReader::supportedImageFormats();
}

}  // namespace

KivAppDelegate::KivAppDelegate()
    : m_bundleVersion(BundleShortVersion()),
      m_archivePath(kiv::platform::homeArchivePath()),
      kivuserinfo(std::make_unique<KivYHTUserInfo>()),
      m_urlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    auto& centre = kiv::platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_UNLOCK_QUIT),
                       [this](const kiv::platform::Notification&) { OnQuitJy(); });
    centre.addObserver(this, QString::fromLatin1(kiv::notifications::MSG_UNLOCK_CANCEL),
                       [this](const kiv::platform::Notification&) { OnCancelUnlock(); });
}

KivAppDelegate::~KivAppDelegate() {
    // The worker is joined first, because destroying a std::thread that is still joinable ends the
    // program.
    joinUnzip();
    // The watch's callback uses this delegate, so it goes before the services it would reach.
    m_inputWatch.reset();
    m_tradeLoginDoor.reset();
    // The windows let go of their screens and views before the services
    // those use.
    m_sysConfig.reset();
    m_msgCenter.reset();
    delete m_sysSetwin.data();
    m_mainWindow.reset();
    // The core is shared and may already belong to a newer delegate, so it is detached only when
    // it still points here. The same test guards the registered application delegate below.
    if (m_core && m_core->maccoresdk() == this) m_core->setMaccoresdk(nullptr);
    if (KivSharedWindowController::ApplicationDelegate() == this)
        KivSharedWindowController::SetApplicationDelegate(nullptr);
    // The K-line hosts the module installed find their core through this delegate.
    kiv::screens::SetFxtHostFactory({});
}

void KivAppDelegate::step(const QString& name) {
    if (m_observer) m_observer(name);
}

void KivAppDelegate::joinUnzip() {
    // After a join the thread is no longer joinable, so repeated calls do nothing; OnUnZip, its
    // completion and the destructor all rely on that.
    if (m_unzipThread.joinable()) m_unzipThread.join();
}

// ---- Start-up -----------------------------------------------------------------

void KivAppDelegate::applicationDidFinishLaunching() {
    step(QStringLiteral("applicationDidFinishLaunching"));
    m_version = SplitBundleVersion(m_bundleVersion);
    controllerProtocalCenter.clear();
    // Registered before the modules are set up, because widgets such as the index bar find their
    // services through this global pointer.
    KivSharedWindowController::SetApplicationDelegate(this);
    m_inputWatch = std::make_unique<UserInputWatch>([this] {
        // The trade core is set only in InitWithCfg, and input can arrive earlier, hence the test.
        if (kivjycorev2) kivjycorev2->FlushTradeLockTime();
    });
    qCInfo(kivScreens, "home path %s/%s/", qPrintable(paths::cachesFolder()), "home");
    KivMacCore::KivMacCore_Init(*this);
    KivMacGG::KivMacGG_Init(*this);
    KivWebModule::KivWebModule_Init(*this);
    KivListScreens_Init(*this);
    KivFxtModule_Init(*this);
    KivTradingPage_Init(*this);
    KivMacTradePluginPlus::KivMacTradePluginPlus_Init(*this, QVariant());
    KivTradeScreens_Init(*this);
    KivUtil::InitJTFTDict();
    // The rest of start-up hangs on this call: the quote core, the session bridge and the login
    // window do not exist yet when this method returns.
    kiv::platform::runAfter(this, std::chrono::milliseconds(100), [this] { OnUnZip(); });
    // The main thread would idle until the unpack: what the login window
    // needs that the home does not hold is loaded in that time instead of
    // after it.
    LoadWhatTheLoginWindowDraws();
}

void KivAppDelegate::OnUnZip() {
    step(QStringLiteral("OnUnZip"));
    // Assigning a new thread over one that is still joinable would end the program, so an earlier
    // run is waited for.
    joinUnzip();
    const QString archive = m_archivePath;
    const QString caches = paths::cachesFolder();
    const QString version = m_bundleVersion;
    QPointer<QObject> guard(this);
    // The thread gets copies of the strings and a guarded pointer, and leaves the delegate's
    // members alone. They are touched only in the posted callback on the main thread, so no lock
    // is needed.
    m_unzipThread = std::thread([archive, caches, version, guard] {
        qCInfo(kivScreens, "cPath=%s", qPrintable(caches));
        const QString notice =
            kiv::app::RepairAtStartUp(archive, caches, paths::dataFolder(), paths::documentsFolder(), version).notice;
        kiv::platform::postToMain(guard, [guard, notice] {
            // The guard is null when the delegate was destroyed before the callback ran, and the
            // result is then dropped.
            if (auto* self = static_cast<KivAppDelegate*>(guard.data())) {
                // Posting is the thread's last act, so this join waits only for it to wind up. The
                // notice is stored before OnUnZipOK because GenMsgCener and InitWithCfg read it
                // further down the chain.
                self->joinUnzip();
                self->m_homeRepairNotice = notice;
                self->OnUnZipOK();
            }
        });
    });
}

void KivAppDelegate::OnUnZipOK() {
    step(QStringLiteral("OnUnZipOK"));
    m_core = KivCore::sharedInstanceios(this);
    // The shared core outlives the delegate that made it: this one takes it over.
    if (m_core) m_core->setMaccoresdk(this);
    setQuoteCore(m_core);
    // The side panels and the single-stock screens both receive the panel core's pointer, so it is
    // made first. Without a quote core they are skipped and start-up continues.
    if (m_core) {
        m_panelCore = std::make_unique<KivCorePanelCore>(*m_core);
        kiv::panels::InstallSidePanels(m_panelCore.get(), [this](const QString& name, kiv::panels::SidePanelCreator c) {
            return viewFactory().RegisterViewClass(name, std::move(c));
        });
        m_singleStockScreens = std::make_unique<KivSingleStockScreens>(*this, *m_core, m_panelCore.get());
    }
    m_customSetting = m_core ? m_core->GetCustomSetting() : nullptr;
    sessionmgrPro = std::make_unique<SessionMgrBridge>();
    step(QStringLiteral("Init"));
    // A failed start is only logged, so the login window still appears.
    if (!sessionmgrPro->Init(BridgeVersionText(m_version)))
        qCWarning(kivScreens, "the session layer did not start; the quote session stays closed");
    // Fetched before LoadTaAPIXml, which passes this configuration on to the cluster table.
    m_serverConfig = sessionmgrPro->GetTaapiSetJson();
    LoadTaAPIXml();
    InitWithCfg();
}

void KivAppDelegate::LoadTaAPIXml() {
    step(QStringLiteral("LoadTaAPIXml"));
    m_clusters = LoadClusterTable(sessionmgrPro ? sessionmgrPro->GetTaapiXML() : QString(), m_serverConfig);
    // The auxiliary socket client, right after the host list it asks about.
    if (!pHqComm) {
        // Made once: a later reload of the host list keeps the existing client. Both of its
        // delegates are this object.
        pHqComm = std::make_unique<EComm>();
        pHqComm->setMygetDataDelegate(this);
        pHqComm->setAppDelegate(this);
    }
}

void KivAppDelegate::InitWithCfg() {
    step(QStringLiteral("InitWithCfg"));
    ctrlSetting = &ControllerCustomSetting::sharedInstance();
    FrameConfigInfo* frames = &FrameConfigInfo::sharedInstance();
    setFci(frames);
    // The skin list is handed over before the scheme is set and its palette applied, since a skin
    // is looked up in it by scheme number.
    KivUtil::SetSkinCfg(frames->skinCfgArray());
    KivColorSet::sharedInstance();
    KivSizeSet::sharedInstance().reload();
    if (!kivjycorev2) {
        // A trade core set beforehand is kept. Otherwise m_tradeCoreDoor owns the object, and
        // kivjycorev2 is only a plain pointer to it.
        m_tradeCoreDoor = std::make_unique<KivTradeCoreDoor>(*this, KivJyCoreV2::sharedInstance());
        kivjycorev2 = m_tradeCoreDoor.get();
    }
    {
        step(QStringLiteral("TradeCore"));
        kivjycorev2->SetSysSdkDelegate(this);
        kivjycorev2->LoadSCinfo();
        kivjycorev2->LoadTradeXML();
        kivjycorev2->LoadHistAccountInfo();
    }
    KivUtil::SetSkinScheme(0);
    // The scheme is read back from KivUtil, so the application palette and the quote core follow
    // the value it holds.
    ApplySkinPaletteToApplication(KivUtil::GetSkinScheme());
    if (m_core) m_core->ChangeScheme(static_cast<std::int32_t>(KivUtil::GetSkinScheme()));
    if (sessionmgrPro) {
        sessionmgrPro->SetZXGUseDocumentDir(true);
        // The help site changes only when the configuration has one; otherwise the earlier value
        // stays.
        if (const auto site = sessionmgrPro->GetSystemCfg(QStringLiteral("Public"), QStringLiteral("HelpSite")))
            m_helpSite = *site;
    }
    // The message centre must exist before the login window is shown, because the repair notice at
    // the end is displayed through it.
    GenMsgCener();
    if (!m_loginWindow) {
        // As with the trade core, a login window set beforehand is kept, and otherwise the door
        // owns it.
        m_tradeLoginDoor = std::make_unique<KivTradeLoginDoor>(*this, sessionmgrPro.get());
        m_loginWindow = m_tradeLoginDoor.get();
    }
    step(QStringLiteral("SetLoginMode"));
    m_loginWindow->SetLoginMode(1);
    step(QStringLiteral("SysConfig"));
    m_sysConfig = std::make_unique<EUSysConfig>();
    // Read after the trade core's load calls above.
    m_sysConfig->setJyQSInfos(kivjycorev2->GetCurrentQSInfo());
    step(QStringLiteral("ShowLoginWindow"));
    m_loginWindow->ShowWindow();
    qCInfo(kivScreens, "the trading login window is shown");
    // What the start-up mended is read before the user logs in.
    if (!m_homeRepairNotice.isEmpty() && m_msgCenter) m_msgCenter->ShowNotifyBeside(GetTradeLoginWindow());
}

void KivAppDelegate::Terminate() {
    // A terminator, when set, replaces quitting altogether.
    if (m_terminator) m_terminator();
    else QCoreApplication::quit();
}

void KivAppDelegate::GenMsgCener() {
    step(QStringLiteral("GenMsgCener"));
    KivWindowController3* window = KivWindowController3::sharedInstance();
    window->SetWindowTitle(QStringLiteral("消息中心"));
    window->SetWindowFrame(QRect(QPoint(0, 0), MessageCenter::kWindowSize));
    // The centre is made once, and the repair notice is added only then, so a second call does not
    // repeat it. The window is shared and is set up again on each call.
    if (!m_msgCenter) {
        m_msgCenter = std::make_unique<MessageCenter>();
        if (!m_homeRepairNotice.isEmpty()) m_msgCenter->OnPopInfo(m_homeRepairNotice);
    }
    m_msgCenter->setM_window(window);
    window->setM_delegate(m_msgCenter.get());
}

void KivAppDelegate::ShowMainWindow() {
    step(QStringLiteral("ShowMainWindow"));
    initFuncMenu();
    appMainWindowController()->showWindow();
    if (m_msgCenter) {
        m_msgCenter->setM_bmainframeflag(true);
        // A message flagged before the main window existed is shown now.
        if (m_msgCenter->m_bnewmsgflag()) m_msgCenter->ShowNotify();
    }
    qCInfo(kivScreens, "the main window is shown");
    Q_EMIT mainWindowShown();
}

// Creates the window on the first request from PopKeyGuy, SetKeyGuyGroup, SWitchGg, GetMainWindow
// or ShowMainWindow. The colours are taken from the quote core at that moment, so a call before
// OnUnZipOK would build the controller with null colours.
KivAppMainWindowController* KivAppDelegate::appMainWindowController() {
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<KivAppMainWindowController>(*this, m_core ? m_core->GetColorInfo() : nullptr,
                                                                    [this] { return m_fGgtitlex; });
        // Closing the main window ends the program, whatever else is open.
        m_mainWindow->setOnClosed([this] { Terminate(); });
        MainFrameWindow* window = m_mainWindow->window();
        // The bar looks up the delegate and sends its first request inside its constructor; if the
        // session bridge is not there yet, that request is dropped and the next tick tries again.
        window->setBottomBar(new IndexQuoteBarView);
    }
    return m_mainWindow.get();
}

// ---- Services -----------------------------------------------------------------

void KivAppDelegate::PopKeyGuy(int nFlag, const QString& gname, const QString& chars) {
    // While the login window is up (alone at start, or modal over the main
    // window) what is typed belongs to it and its sheets: a password typed
    // beside its entry must not land in the wizard's search.
    if (QWidget* login = GetTradeLoginWindow(); login && login->isVisible()) return;
    appMainWindowController()->PopKeyGuy(nFlag, gname, chars);
}

void KivAppDelegate::SetKeyGuyGroup(const QString& gname) { appMainWindowController()->SetKeyGuyGroup(gname); }

namespace {
std::optional<QString> CurrentSkinFolder() {
    const auto skin = KivUtil::GetSkinCfg(KivUtil::GetSkinScheme());
    if (!skin) return std::nullopt;
    return KivUtil::GetSkinFolder(skin->folderName);
}
// Accepts a single path component only, so a name cannot lead out of the skin folder: "a/b", ".."
// and an empty name are refused.
bool PlainName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String("..") &&
           name != QLatin1String(".");
}
}  // namespace

QVariant KivAppDelegate::GetKivSkinImg(const QString& name) {
    const auto folder = CurrentSkinFolder();
    if (!folder || !PlainName(name)) return {};
    // No separator is added, so the skin folder's path must end with one. A missing or unreadable
    // image gives an invalid QVariant.
    const QImage image(*folder + name + QStringLiteral(".png"));
    return image.isNull() ? QVariant() : QVariant(image);
}

QVariant KivAppDelegate::GetKivSkinImg2(const QString& sub, const QString& name) {
    const auto folder = CurrentSkinFolder();
    if (!folder || !PlainName(sub) || !PlainName(name)) return {};
    for (const char* suffix : {"@3x", "@2x", ""}) {
        // The four values are filled in by one call, so a percent sign inside a name is not taken
        // for a placeholder.
        const QString path = QStringLiteral("%1%2/%3%4.png").arg(*folder, sub, name, QLatin1String(suffix));
        if (!QFileInfo::exists(path)) continue;
        QImage image(path);
        if (image.isNull()) continue;
        return image;
    }
    return {};
}

void KivAppDelegate::SWitchGg(const QString& code, int setcode) { appMainWindowController()->SWitchGg(code, setcode); }

QRect KivAppDelegate::GetMainViewFrame() {
    // Unlike GetMainWindow, this does not create the window; callers get an empty rectangle until
    // it is loaded.
    if (!m_mainWindow || !m_mainWindow->isWindowLoaded()) return {};
    const QRect frame = m_mainWindow->GetMainViewFrame();
    QWidget* content = m_mainWindow->window()->contentView();
    // The position is the content view's corner in screen coordinates, and only the size comes
    // from the controller's frame.
    return QRect(content->mapToGlobal(QPoint(0, 0)), frame.size());
}

double KivAppDelegate::GetMainViewHeight() { return m_mainWindow ? m_mainWindow->GetMainViewHeight() : 0; }

QString KivAppDelegate::GetBindPhone() const { return ctrlSetting ? ctrlSetting->bindphone() : QString(); }

QWidget* KivAppDelegate::GetMainWindow() { return appMainWindowController()->window(); }

// Null until InitWithCfg has set the login window; PopKeyGuy then lets typing through.
QWidget* KivAppDelegate::GetTradeLoginWindow() const { return m_loginWindow ? m_loginWindow->window() : nullptr; }

bool KivAppDelegate::GetL2Hqflag() const {
    // The local off switch wins over the flag held by the quote core. GetGgL2Hqflag has no such
    // switch.
    if (ctrlSetting && ctrlSetting->bL2OffFlag()) return false;
    return m_core && m_core->m_bl2hqflag;
}

void KivAppDelegate::SetGgL2Hqflag(bool flag) {
    if (m_core) m_core->m_bGgl2hqflag = flag;
}

bool KivAppDelegate::GetGgL2Hqflag() const { return m_core && m_core->m_bGgl2hqflag; }

QVariant KivAppDelegate::CenterobjectForKey(const QString& key) const {
    // Only a null key is refused; an empty but non-null string is a valid key.
    return key.isNull() ? QVariant() : controllerProtocalCenter.value(key);
}

void KivAppDelegate::CenterSetObject(const QVariant& object, const QString& key) {
    // An invalid object is ignored and does not clear the key; removal goes through
    // CenterRemoveObjectForKey.
    if (object.isValid() && !key.isNull()) controllerProtocalCenter.insert(key, object);
}

void KivAppDelegate::CenterRemoveObjectForKey(const QString& key) {
    if (!key.isNull()) controllerProtocalCenter.remove(key);
}

// ---- Quote hosts of the auxiliary socket client --------------------------------

std::optional<TradeSiteHq> KivAppDelegate::GetHqLoginSite(bool) {
    // The configuration is fetched anew for each login, and without a bridge the last one is used.
    if (sessionmgrPro) m_serverConfig = sessionmgrPro->GetTaapiSetJson();
    return QuoteSiteHelpers::LoginSite(m_clusters, m_serverConfig, m_bfindbestflag, m_ncurhqsite);
}

std::optional<TradeSiteHq> KivAppDelegate::getNextHqLoginSite() {
    return QuoteSiteHelpers::NextSite(m_clusters, m_ncurhqsite);
}

void KivAppDelegate::dealChangeNextHqSite() {
    QuoteSiteHelpers::ChangeToNextSite(m_clusters, m_ncurhqsite, [this] {
        if (!pHqComm) return;
        // The connection is closed and its flag cleared before the next request is asked for, so
        // that request starts from a closed state.
        pHqComm->closeServer();
        pHqComm->connFlag = false;
        pHqComm->sendnextreq();
    });
}

// KivCore: the quote core, the one process-wide object of the quote side.
// The host (the application delegate) makes it first with
// sharedInstanceios; every screen then reaches it through that call or
// through the KIVCoreSDKDelegateios reference it was given.
//
// It holds the models every chart, panel and list reads (colours, sizes,
// user settings, the watch-list store, the recently viewed list, the
// multi-quote column sets, the user record), the formula engine, the
// breed, industry and zone tables, the trading-time model and the indicator
// catalogue; and it keeps the protocol centre, through which quote answers
// reach only views that are still registered under their lock index.
//
// Start-up, in this order (files of the home folder unless said):
//  1. init: the core's own session bridge, the user record, the empty
//     maps, the lock index, the formula engine on "PriGS.dat" beside the
//     home folder;
//  2. InitAfterCfg: ColourInfo ("white"), PositionInfo, the watch-list
//     store, the recently viewed list, CustomSetting (skin "white"), the
//     multi-quote column sets, "config/hqzoneinfo.xml", the trading times
//     ("config/mgrule.xml", "syscfg/timecfg.ini"), the indicator catalogue
//     ("zbparam.dict", "zbtype.dict" beside the home folder or the shipped
//     "config/zbtype.dict");
//  3. InitEGetData: the core becomes its own SDK delegate and registers
//     as "KivCoreHqProtocol".
// Create (and so sharedInstanceios) loads the engine with its catalogue
// and the models of step 2 that read separate files at the same time, on
// threads of their own, and has them all before it goes on to step 3; the
// list models, the zones and the trading times load on the calling thread.
// The models only the single-security screens and the charts read are made
// when first asked for, once, from the home folder of start-up: the breed
// settings ("config/breedhq.xml", "config/breedconst.xml", read then), the
// black colour table (the white table as step 2 read it, with the black
// scheme and the black skin's colour set, each read once for the table and
// a change to the black skin) and the two chart colour stores
// (black: "config/colorset.xml" and the black skin's colour set, read once
// for the table and both stores), which take the skin changes and red/green
// exchanges asked before their first use as it is made.
// A missing file leaves its table empty and start-up goes on. The core's
// own bridge is a second handle on the process's one session manager: the
// core never initialises it; GetSessionMgr answers the host's.
//
// Main thread only, but GetLockIndex, which may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "quote/core/BreedMenu.h"
#include "quote/core/BreedQuoteSettings.h"
#include "quote/core/ColourFileReads.h"
#include "quote/core/DeferredChartStore.h"
#include "quote/core/ListModels.h"
#include "quote/core/LockIndex.h"
#include "quote/core/MarketZones.h"
#include "quote/core/OnFirstUse.h"
#include "quote/core/ProtocolCentre.h"
#include "quote/core/Zbxxmx.h"
#include "ui/common/KIVCoreSDKDelegate.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/ColourInfo.h"

class CMainCalcInterface;
class ColourInfo;
class CustomSetting;
class EKivGetData;
class HqResultData;
class KivUserInfo;
class PositionInfo;
class SessionMgrBridge;
class ZbxxInfo;
class timecfgInfo;
struct Zone;
struct tag_INDEXINFO;

// The accept-and-drop relays: answers of requests whose views take them
// elsewhere; they read only the option's "INDEX".
// clang-format off
#define KIV_CORE_DROP_RELAYS(X) \
    X(OnHQTipInfoRecive)        \
    X(OnHQBaseRecive)           \
    X(OnHQBaseRecive1)          \
    X(OnHQBaseRecive2)          \
    X(OnHQBaseRecive4)          \
    X(OnHQZstRecive)            \
    X(OnHQZstDpydRecive)        \
    X(OnHQZstDpydRecive1)       \
    X(OnHQZstRecive_LayZs)      \
    X(OnJhjjRecive)             \
    X(OnPzxhRecive)             \
    X(OnPzxhRecive1)            \
    X(OnHQZstDDERecive)         \
    X(OnHQ5ZstRecive_LayZs)     \
    X(OnHQ5ZstRecive)           \
    X(OnHQMmpRecive)            \
    X(OnHQMmpQueueRecive)       \
    X(OnHQMmpQueueRecive2)      \
    X(OnHQTickRecive4)          \
    X(OnHQTickRecive2)          \
    X(OnHQTickRecive3)          \
    X(OnHQTickRecive41)         \
    X(OnHQFxtRecive)            \
    X(OnHQFxtRecive_LayZs)      \
    X(OnHQFxtRecive_LayHy)      \
    X(OnHQFxtRecive1_LayZs)     \
    X(OnHQFxtRecive1_LayHy)     \
    X(OnHQXxdlRecive)           \
    X(OnHQXmlBlockRecive)       \
    X(OnReceiveQqhy)            \
    X(OnReceiveQqhy2)           \
    X(OnReciveNewStockData)     \
    X(OnReceiveQqMonth)         \
    X(OnReciveZsHq)             \
    X(OnReceiveQqBdzq)          \
    X(OnReceiveQqMonth1)        \
    X(OnReceiveQqMonth2)        \
    X(OnReceiveQqMonth3)        \
    X(OnReciveDataXgNum)        \
    X(OnReciveZxg)              \
    X(OnReciveQqHq)             \
    X(OnReciveQqHq2)            \
    X(OnReciveGgBk)             \
    X(OnReciveComboHq)          \
    X(OnHQFxtRecive_LayZs9)     \
    X(OnHQFxtRecive_LayZs10)    \
    X(OnHQFxtRecive9)           \
    X(OnGgRecive)
// clang-format on
class KivCore : public QObject, public KIVCoreSDKDelegateios {
    Q_OBJECT

public:
    // A relay: answer dictionary and the request's option.
    using Relay = void (KivCore::*)(const QVariantMap& answer, const QVariant& option);

    // ---- Creation and start-up ---------------------------------------------
    // The one core; the first call makes it with host as its host and runs
    // the start-up; later calls ignore their argument.
    static KivCore* sharedInstanceios(KIVCoreSDKDelegate* host);
    // The one core when it was made, null before: asks without making it.
    static KivCore* sharedInstanceIfMade();
    // A core of its own through the same start-up (tests, measurements).
    static std::unique_ptr<KivCore> Create(KIVCoreSDKDelegate* host);

    // init.
    KivCore();
    // Deletes the formula engine, which saves the user formulas.
    ~KivCore() override;
    KivCore(const KivCore&) = delete;
    KivCore& operator=(const KivCore&) = delete;

    void InitAfterCfg();
    void InitEGetData(KIVCoreSDKDelegateios* sdk);

    // ---- Model holders -----------------------------------------------------
    ColourInfo* GetColorInfo() override { return colorInfo.get(); }
    ColourInfo* GetColorInfo_Black() const;
    PositionInfo* GetPosInfo() override { return posInfo.get(); }
    CustomSetting* GetCustomSetting() override { return customsetting.get(); }
    // The list models: null until the quote lists register their factories.
    KIVZXGMgrProtocol* GetZXGProtocol() const { return zxgmgr.get(); }
    MultiHqXmlUtilProtocol* GetMultiHqXmlUtil() const { return multiHQXmlUtil.get(); }
    KIVLastedReviewProtocol* GetLastReviewProtocol() const { return lastedReview.get(); }
    KivUserInfo* GetKivUserInfo() const { return kivuserinfo.get(); }
    EKivGetData* GetFxtColorData() const;
    EKivGetData* GetFxtColorData_Black() const;
    const QMap<QString, QString>& GetGgHyDict() const { return GetBreedQuoteSettings().m_gg_hydict; }
    const BreedQuoteSettings& GetBreedQuoteSettings() const;
    timecfgInfo* GetTimeCfgInfo() const { return m_timecfginfos.get(); }
    ZbxxInfo* GetZbxxInfo() const override { return m_zbxxs.get(); }
    CMainCalcInterface* GetTCalc() override { return m_tcalc.get(); }
    QVariant GetEGetData() const { return {}; }
    std::int32_t GetColorStyle() const { return m_ncolorstyle; }
    bool IsBackGround() const { return isbackground; }

    // ---- Forwarders and small operations -------------------------------------
    // The host's session bridge (not the core's own).
    SessionMgrBridge* GetSessionMgr() const;
    // The core's own bridge.
    SessionMgrBridge* sessionmgrPro() const { return m_sessionMgrBridge.get(); }
    KIVCoreSDKDelegate* maccoresdk() const { return m_maccoresdk; }
    // The application delegate that ends lets go of the core it hosts, and
    // the next one takes it over, so the core never calls a host that is gone.
    void setMaccoresdk(KIVCoreSDKDelegate* host) { m_maccoresdk = host; }
    QVariant GetKivSkinImg(const QString& name) const;
    QVariant GetKivSkinImg2(const QString& folder, const QString& name) const;
    std::optional<Zbxxmx> GetZbmx(std::int32_t nType) const;
    bool SetZbmx(const Zbxxmx& zbmx);
    // The zone under the id; null for a null or unknown id.
    std::shared_ptr<Zone> GetZoneInfo(const QString& zoneID) const;
    static std::int16_t getMarketTypeFromSetCode(std::int16_t nSetcode);
    void SetL2Hqflag(bool bFlag) { m_bl2hqflag = bFlag; }
    bool GetL2Hqflag() const { return m_bl2hqflag; }
    void SetGgL2Hqflag(bool bFlag) { m_bGgl2hqflag = bFlag; }
    bool GetGgL2Hqflag() const { return m_bGgl2hqflag; }
    // 0 without an account id, 1 without a token or user id, else 2.
    int getLoginType() const;
    // Selects the skin of that index of the skin list; nothing for an
    // index outside it.
    void ChangeScheme(std::int32_t nIndex);
    // Sets the red/green reversal of the colour table and the chart colour
    // store; nothing when it already has that value.
    void reverse_redgreen(std::int32_t bFlag);
    // 9999 -> "9999", 123456 -> "12.3万", 1.2e10 -> "120亿"; negative
    // values get no unit.
    static QString FormatWanYi(double dValue);

    // The operations of the interface this core answers with a fixed result.
    QVariant GetCurTabController() const { return {}; }
    QVariant GetMainToolBarProtocol() const { return {}; }
    QVariant GetBindPhone() const { return {}; }
    QVariant CreateViewController(const QVariant&) const { return {}; }
    std::optional<QVariantMap> GetParms(const QVariantMap&) override { return std::nullopt; }
    QVariant GetKivRegisterViewControllorClassName(const QVariant&) const { return {}; }
    static QVariant CreateEMSearchController(const QVariant&) { return {}; }
    int getSessionType() const { return 0; }
    int GetZsFxtHeriFlag() const { return 0; }
    int isHuShenStock(const QVariant&) const { return 0; }
    int isQiHuoStock(const QVariant&) const { return 0; }
    int isHKStock(const QVariant&) const { return 0; }
    int isUSStock(const QVariant&) const { return 0; }
    int isConnectionAvailable() const { return 1; }
    QVariantList getAllZXG() const { return {}; }
    void SetBackGroundFlag(bool) {}
    void bindAfterLogin(const QVariant&) {}
    void ShowStatusBarNotification(const QVariant&) {}
    void SetZsFxtHeriFlag(int) {}
    void SetParms(const QVariantMap&) override {}
    void runCommand(const QVariant&) {}

    // ---- Protocol centre, lock index and relays ------------------------------
    void CenterSetObject(const QVariant& object, const QString& key) override;
    void CenterSetObject(QObject* object, const QString& key) { CenterSetObject(QVariant::fromValue(object), key); }
    QVariant CenterobjectForKey(const QString& key) override;
    void CenterRemoveObjectForKey(const QString& key) override;
    std::int64_t GetLockIndex() { return m_lockindex.Next(); }
    // Test hook: the index the next GetLockIndex returns.
    void SetNextLockIndex(std::int64_t n) { m_lockindex.SetNext(n); }

    // The callback record of a request whose answer is to go through one of
    // the core's relays, with the option as its parameter; the views the
    // option names (QObject*) are kept as QPointer<QObject>, which the
    // relays and ProtocolCentre::ObjectOf read.
    SessionCallParam RelayCallBack(Relay relay, const QVariantMap& option);

    void OnHQFxtRecive8(const QVariantMap& answer, const QVariant& option);
    void OnHQFxtRecive1(const QVariantMap& answer, const QVariant& option);
    void OnHQTickRecive(const QVariantMap& answer, const QVariant& option);
    void OnGetF10Txt(const QVariantMap& answer, const QVariant& option);
    void OnGetF10CFG(const QVariantMap& answer, const QVariant& option);
    void OnGbbqReceive(const QVariantMap& answer, const QVariant& option);
#define KIV_CORE_DECLARE_DROP(name) \
    void name(const QVariantMap& answer, const QVariant& option) { DropAnswer(answer, option); }
    KIV_CORE_DROP_RELAYS(KIV_CORE_DECLARE_DROP)
#undef KIV_CORE_DECLARE_DROP
    // The accept-and-drop relays by name.
    static const std::vector<std::pair<const char*, Relay>>& DropRelays();

    // ---- Multi-security quotes and watch-list membership -------------------
    // Sends the quote requests of a JSON description ("StkInfo", "ColID");
    // the destination (a KivHqMmpReceiver2) gets one result per chunk in a
    // later turn of the main loop. 1 when sent, 0 when the description
    // names no security or does not parse.
    std::int32_t FetchHqInfo2(const QString& description, QObject* dest, const QVariant& param);
    // The callback of every multi-security answer: true when a result was
    // scheduled for the destination.
    bool OnReceiveHq2(const QVariantMap& answer, const QVariant& param);
    void OnReceiveHqMMp2(const QVariantMap& result);
    // Non-zero when the security is in any watch-list group.
    std::int32_t IsRealInZxg(const QString& code, std::int64_t setcode);

    // ---- Order-book quote of one security --------------------------------------
    // The request FetchHqInfo sends: the body, the target and the route.
    struct HqInfoRequest {
        QByteArray body;
        quint32 nTarget = 0;  // 3 on the level-2 route
        bool bLevel2 = false;
    };
    // None without a code.
    std::optional<HqInfoRequest> PlanHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum);
    // Sends the request; the destination (a KivHqMmpReceiver) gets the
    // result in a later turn of the main loop.
    void FetchHqInfo(std::int32_t setcode, const QString& zqdm, std::int32_t mmpnum, QObject* dest,
                     const QVariant& param);
    bool OnHQMmpRecive1(const QVariantMap& answer, const QVariant& param);
    void OnReceiveHqMMp(const QVariantMap& result);
    // Answers of 4650 and 4651 that came over the auxiliary socket, with
    // their pending parameters in m_hqdict.
    void OnReceiveData(std::int32_t nFuncID, std::int32_t nReqID, const HqResultData& result);
    // Keeps the parameter of a request sent over the auxiliary socket under
    // the decimal text of (request identifier - function number).
    void SetHqPending(const QString& key, const QVariant& param) { m_hqdict.insert(key, param); }
    static float GetTPPrice(const QString& gpname, const QString& zqdm, std::int16_t scflag, float close,
                            std::int8_t zdflag, std::int32_t xsflag);
    static std::int16_t GetStockType(std::int16_t setcode, const QString& zqdm);

    // ---- Web commands --------------------------------------------------------
    // The message of a page's "js-frame:" URL (the screen to open), or none;
    // evaluate runs a script in the page that loaded the URL.
    std::optional<QVariantMap> webViewShouldStartLoadWithRequest(const std::function<void(const QString&)>& evaluate,
                                                                 const QString& url);

    // ---- Breeds --------------------------------------------------------------
    QString GetBreedTypeStr2(std::int16_t nSetcode, const QString& zqdm) const;
    QString GetBreedTypeStr(std::int16_t nSetcode, const QString& zqdm) const {
        return GetBreedTypeStr2(nSetcode, zqdm);
    }
    // The menus of the file (relative to the home folder), read once per
    // path and kept for the life of the core.
    const kiv::quote::BreedMenus& GetBreedsArr(const QString& path);
    static QString GetReleaseDate() { return QStringLiteral("2017-12-29 16:28"); }

    // ---- User formulas ---------------------------------------------------------
    int ImportGs(const QVariantMap& dict) override;
    int IsUserGsExist(const QString& name) override;
    int DeleteGs(const QString& name);
    // Sets every default-indicator slot of the breed that names the formula
    // to "MACD" (the label is not used).
    void ResetDefZbFlag(const QString& breed, const QString& label, const QString& gsname);
    static QVariantMap GetGsDicts(const tag_INDEXINFO* record);
    QVariantList GetUserGsArr() const;
    std::optional<QVariantMap> GetUserGsInfo(int nIndex) const;
    std::optional<QVariantMap> GetUserGsInfo2(const QString& name) const;
    int ReloadGs();
    // The core's hook for a transient message: shows nothing.
    void showTextOnly(const QString& text) const { static_cast<void>(text.size()); }

    // ---- Properties --------------------------------------------------------------
    bool isbackground = false;
    bool m_bl2hqflag = false;
    bool m_bl2hqflag_sz = false;
    bool m_bGgl2hqflag = false;
    bool m_bzsfxtHeriflag = false;
    bool m_bMgl2hqflag = false;
    std::int32_t m_ncolorstyle = 0;
    QString sdevicetoken;
    // The object through which the core reaches the protocol centre and
    // sends its messages: the core itself after start-up.
    KIVCoreSDKDelegateios* m_sdkDelegate() const { return m_sdk; }
    void setM_sdkDelegate(KIVCoreSDKDelegateios* sdk) { m_sdk = sdk; }

private:
    // init without the formula engine, which the start loads beside the
    // models of step 2.
    struct EngineLater {};
    explicit KivCore(EngineLater);
    // Step 2 with the engine: the models that read separate files load at
    // the same time, the engine and its catalogue among them.
    void InitAfterCfgWithEngine();
    // The list models of the registered factories, the zones and the
    // trading times: the part of step 2 that stays on the calling thread.
    void InitListsZonesAndTimes();
    // The breed settings, made on first use, and the black table's start.
    void InitAfterColours();

    // The bridge quote requests go through: the host's, else the core's own.
    SessionMgrBridge* RequestBridge() const;
    void DropAnswer(const QVariantMap& answer, const QVariant& option) const;
    // The view registered under prefix + the option's "INDEX"; null when
    // none is or the option is none.
    QObject* RegisteredView(const char* prefix, const QVariant& option);
    template <typename Receiver>
    Receiver* OptionTarget(const char* prefix, const QVariant& option, const char* targetKey);

    std::unique_ptr<SessionMgrBridge> m_sessionMgrBridge;
    CustomSetting* m_custom = nullptr;
    kiv::quote::LockIndex m_lockindex;
    std::unique_ptr<CMainCalcInterface> m_tcalc;
    int m_bfirstflag1 = 0;
    int m_bfirstflag2 = 0;
    QVariantMap m_hqdict;

    std::unique_ptr<ColourInfo> colorInfo;
    // The white table as step 2 read it, until the black table is made
    // from it.
    std::unique_ptr<ColourInfo> m_blackStart;
    std::unique_ptr<kiv::quote::OnFirstUse<ColourInfo>> colorInfo_black;
    std::unique_ptr<KIVZXGMgrProtocol> zxgmgr;
    std::unique_ptr<CustomSetting> customsetting;
    std::unique_ptr<MultiHqXmlUtilProtocol> multiHQXmlUtil;
    std::unique_ptr<KivUserInfo> kivuserinfo;
    kiv::quote::ProtocolCentre controllerProtocalCenter;
    std::unique_ptr<PositionInfo> posInfo;
    std::unique_ptr<KIVLastedReviewProtocol> lastedReview;
    std::unique_ptr<kiv::quote::OnFirstUse<BreedQuoteSettings>> m_breedsettings;
    MarketZones m_zones;
    std::unique_ptr<timecfgInfo> m_timecfginfos;
    std::unique_ptr<ZbxxInfo> m_zbxxs;
    KIVCoreSDKDelegateios* m_sdk = nullptr;
    QHash<QString, kiv::quote::BreedMenus> m_breedsdict;
    KIVCoreSDKDelegate* m_maccoresdk = nullptr;
    // The black skin's colour set and chart colours as their first use read
    // them: a skin change takes them while their files are as they were,
    // instead of reading them again.
    kiv::quote::KeptColourRead<SkinColourSet> m_blackSkin;
    kiv::quote::KeptColourRead<ChartSchemeSet> m_blackChart;
    std::unique_ptr<kiv::quote::OnFirstUse<std::shared_ptr<const SkinColourSet>>> m_blackSkinRead;
    std::unique_ptr<kiv::quote::OnFirstUse<std::shared_ptr<const ChartSchemeSet>>> m_blackChartRead;
    // The black scheme's colours, read once for the black table and a
    // change to the black skin.
    std::unique_ptr<kiv::quote::OnFirstUse<std::optional<ColourInfo::SchemeColours>>> m_blackScheme;
    // The chart store as start-up makes it, which both stores start from.
    std::unique_ptr<kiv::quote::OnFirstUse<EKivGetData>> m_chartStart;
    std::unique_ptr<kiv::quote::DeferredChartStore> m_colordata;
    std::unique_ptr<kiv::quote::DeferredChartStore> m_colordata_black;
};

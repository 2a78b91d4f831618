// KivJyCoreV2: the trading core, one per process. It holds the firm list
// (eTrade.xml), the market sections (scinfo2.ini), the switches
// (KivJyCoreV2.plist), the history of accounts logged in before, the
// ordered list of logged-in accounts (index 0 the main account; the active
// account of a host type the first of that type) and the idle lock, whose
// check runs once a second; it builds the common part of every trading
// request.
//
// It reaches the bridge and the application delegate through the doors of
// KivJyCoreDoors.h. It posts MSG_JY_LOCKED, MSG_MNJY_QUIT_ALL and, for its
// records' risk-account check, MSG_FXCP_NOEVALUATE and MSG_FXCP_EXPIRED.
//
// Thread-safety: main thread; only the creation of the shared instance is
// guarded.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "trade/core/JYQSInfo.h"
#include "trade/core/KivJyCoreDoors.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/core/ScStrucInfo.h"
#include "ui/platform/Timer.h"

class IXCommon;
class KivItemInfo;

class KivJyCoreV2 {
public:
    using ClientList = std::vector<std::shared_ptr<KivTC50ClientInfo>>;

    static KivJyCoreV2& sharedInstance();
    // Tests: drops the shared instance; the next sharedInstance() makes a
    // new one (reading the home folder and the clock then in force).
    static void ResetSharedInstanceForTesting();

    KivJyCoreV2();
    KivJyCoreV2(const KivJyCoreV2&) = delete;
    KivJyCoreV2& operator=(const KivJyCoreV2&) = delete;

    void SetSysSdkDelegate(KivJySdkDelegate* delegate);
    void SetSysSessionMgr(SessionMgrProtocol* bridge) { m_sessionmgrPro = bridge; }
    SessionMgrProtocol* sessionmgrPro() const { return m_sessionmgrPro; }
    KivJySdkDelegate* sdkdelegate() const { return m_sdkdelegate; }
    void setTradeFrameDelegate(KivTradeFrameDelegate* frame) { m_tradeFrameDelegate = frame; }
    bool LoadMobilePhone() { return false; }
    void ReFetchGDDM(const std::shared_ptr<KivTC50ClientInfo>&) {}

    // ---- Files (eTrade.xml, scinfo2.ini, KivJyCoreV2.plist, history) ----
    bool LoadTradeXML();
    bool LoadSCinfo();
    void LoadHistAccountInfo();
    void AddHistAccountInfo(const KivTC50ClientInfo& client);
    void AddHistAccountInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                            const QString& branchID, const QString& khh);
    bool DelHistAccountInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                            const QString& branchID);
    void DelAllHistAccountInfo();
    // The history file: tradehisacc.plist in the application data folder.
    static QString HistAccountPath();
    // Reads the switches of a KivJyCoreV2.plist file (missing keys keep
    // their values).
    void LoadSwitches(const QString& path);

    // ---- Firms ----
    std::shared_ptr<JYQSInfo> GetCurrentQSInfo() const;
    std::shared_ptr<JYQSInfo> GetQSInfo(std::uint64_t qsid) const;

    // ---- Accounts ----
    bool AddClient(const KivTC50ClientInfo& client);
    bool HaveThisClient(std::int32_t sessionid) const;
    std::shared_ptr<KivTC50ClientInfo> GetClientInfo(std::int32_t sessionid) const;
    std::shared_ptr<KivTC50ClientInfo> GetMainClientInfo() const;
    ClientList& GetAllClientInfo() { return m_clientinfos; }
    // Replaces the list by copies of the records.
    void setClientinfos(const ClientList& clients);
    std::shared_ptr<KivTC50ClientInfo> GetActiveClientInfo(int hostType) const;
    std::shared_ptr<KivTC50ClientInfo> GetClientInfo(std::uint64_t qsid, const QString& account, int hostType,
                                                     int accoutType, const QString& branchID) const;
    bool IsClientLogined(const JYInputSave& input) const;
    bool IsAccountLogined(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                          const QString& branchID) const;
    bool IsAccountActive(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                         const QString& branchID) const;
    bool IsAccountActive(std::uint64_t qsid, const QString& account, int accoutType, const QString& branchID) const;
    bool SetActiveClientInfo(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                             const QString& branchID, bool isJyPopToRoot = true);

    // ---- Quitting ----
    bool QuitClient(const KivTC50ClientInfo& client, bool pop2Root);
    bool QuitClient(const KivTC50ClientInfo& client) { return QuitClient(client, true); }
    bool QuitClient(std::uint64_t qsid, const QString& account, int hostType, int accoutType, const QString& branchID);
    bool QuitAllClient();
    bool QuitAllMNJYClient();

    // ---- Lock ----
    void OnTime();
    void LockTrade();
    bool IsTradeLocked() const { return m_bLocked; }
    // The user's own input (a key, a click, a scroll in the program's
    // windows) moves the idle time while unlocked. Requests never do: the
    // screens' refreshes run on timers and would keep trading unlocked
    // for good.
    void FlushTradeLockTime();
    bool UnLock(const QString& password, const KivTC50ClientInfo* client);
    // True when the two secrets are equal, in a time that depends only on
    // their lengths.
    static bool SameSecret(const QString& a, const QString& b);
    // True when typed is the trade password the account logged in with, or
    // the one a change whose answer was lost may have set, compared in
    // constant time; the kept passwords are deciphered only for the
    // comparison and wiped after it.
    static bool IsLoginPassword(const KivTC50ClientInfo& client, const QString& typed);
    // The account keeps password as its trade password from now on (after
    // the firm took a change), so the next request carries it.
    static void KeepLoginPassword(KivTC50ClientInfo& client, const QString& password);
    // A change whose answer was lost: the firm holds either the login
    // password or this one, until a login tells which.
    static void KeepPossiblePassword(KivTC50ClientInfo& client, const QString& password);
    // A login with the kept password was refused: the possible one becomes
    // the login password (true), when there is one.
    static bool TakePossiblePassword(KivTC50ClientInfo& client);
    // The account's session logged in again after its link was lost: the
    // password it carried is the right one; posts MSG_JY_RELOGIN.
    void OnSessionBack(std::int32_t sessionid);
    const QDateTime& lastTradeOperationTime() const { return m_lastTradeOperationTime; }
    // The idle limit in seconds: the user's minutes when saved, else the
    // controller settings'; never below one minute.
    std::int64_t LockLimitSeconds() const;

    // ---- Market sections ----
    int GetNowSC(const char* code, int setcode) const;
    std::shared_ptr<ScStrucInfo> GetScStructInfo(const char* code, int setcode) const;
    std::shared_ptr<ScStrucInfo> GetScStructInfo(const QString& code, const QString& name, int setcode) const;

    // ---- Classification ----
    static int getGGType(const QString& code);
    static bool isTradeHardCodeFunc(const QString& text);
    static std::optional<QString> getTradeHardCodeFunc(const QString& text);
    static QString GetHostDesTxt(int hostType);
    static std::optional<QString> HideFirstName(const QString& name);
    static QString GenPageID(const KivItemInfo& item);
    static QString GetCompileDate2();
    // The build-date text of a compiler date ("May 21 2020").
    static QString CompileDateOf(const QString& compilerDate);

    // ---- Requests ----
    std::unique_ptr<IXCommon> Create5XCommon(std::int32_t sessionid);
    std::unique_ptr<IXCommon> CreateQQIXCommon(std::int32_t sessionid);
    QString GetJY1292(std::uint64_t qsid);
    std::optional<QString> GetJYSessionKey(std::int32_t sessionid) const;
    // The binding twin of the account record's (no token).
    void tradeAccountBindToPUL(std::uint64_t qsid, const QString& account, const QString& khh, int hostType,
                               int accoutType, const QString& branchID, SessionMgrProtocol* delegate, bool bindOption,
                               std::function<void(bool)> completion);
    static void OnBindPhone(const QVariantMap& answer, const std::function<void(bool)>& completion);
    static QString BindRequestJson(std::uint64_t qsid, const QString& account, const QString& khh, int hostType,
                                   int accoutType, const QString& branchID, const QString& token, bool bindOption);

    // ---- Fields ----
    const std::vector<std::shared_ptr<JYQSInfo>>& jyqsinfos() const { return m_jyqsinfos; }
    const std::vector<std::shared_ptr<ScStrucInfo>>& scinfos() const { return m_scinfos; }
    const std::optional<QVariantMap>& histAccountInfo() const { return m_histAccountInfo; }

    bool isHideLoginZHLB = false;
    bool isDBPSearchShowALL = false;
    bool isDYHzzcx = false;
    bool isOtherGDCX = false;
    bool isSJWTKT = false;
    bool isDZHYQS = false;
    bool isPopJYMMYZ = false;
    bool canSameAcount = false;
    bool isFxcpJump = true;
    bool isShowTXMM = false;
    bool isHideRelationPhone = false;
    bool isRQMCPTCX = false;
    bool isHSSearchOther = false;
    bool m_bnewmacflag = true;
    std::uint64_t jyFxcpFlag = 0;
    std::uint64_t jyHostType = 0;
    QVariantList segTitleArr;
    QVariantList segHosTypeArr;
    std::uint64_t loginLayoutStyle = 1;
    std::uint64_t loginInputZHType = 0;
    std::uint64_t accountformat_starlengh = 2;
    std::uint64_t accountformat_firstshow = 3;
    std::uint64_t segmentshowtable = 0;
    std::optional<QVariantList> rzmrSearchIndex;
    std::optional<QVariantList> dbpmrSearchIndex;
    QString jyFxcpAlertNoEvaluateString;
    QString jyFxcpAlertExpiredString;

private:
    static bool KeyMatches(const KivTC50ClientInfo& client, std::uint64_t qsid, const QString& account, int accoutType,
                           const QString& branchID);
    void QuitSession(const KivTC50ClientInfo& client);
    void PopTradeFrame();
    void ClearLock();
    void ScheduleCheck();
    void WriteHistory();
    void RecordHistory(std::uint64_t qsid, const QString& account, int hostType, int accoutType,
                       const QString& branchID, const QString& khh);
    bool UsesCustomIMEI(std::uint64_t qsid);

    bool m_bLocked = false;
    QDateTime m_lastTradeOperationTime;
    std::vector<std::shared_ptr<JYQSInfo>> m_jyqsinfos;
    std::vector<std::shared_ptr<ScStrucInfo>> m_scinfos;
    KivJySdkDelegate* m_sdkdelegate = nullptr;
    KivTradeFrameDelegate* m_tradeFrameDelegate = nullptr;
    ClientList m_clientinfos;
    // The firms' "UseCustomIMEI" settings, read at a firm's first request
    // and again after the firm list is loaded or an account logs in or out:
    // every trading request needs it.
    std::map<std::uint64_t, bool> m_customIMEI;
    std::optional<QVariantMap> m_histAccountInfo;
    SessionMgrProtocol* m_sessionmgrPro = nullptr;
    kiv::platform::Timer m_idleTimer;
    QObject m_target;  // the callbacks' target
};

// The trading module's entry in the module registration.
class KivMacJY {
public:
    static void KivMacJY_Init(const QVariant& delegate, const QVariant& param) {
        static_cast<void>(delegate);
        static_cast<void>(param);
    }
    bool callfunc(const QVariantMap& param) {
        static_cast<void>(param);
        return false;
    }
    void setVcdelegate(void* delegate) { m_vcdelegate = delegate; }
    void* vcdelegate() const { return m_vcdelegate; }

private:
    void* m_vcdelegate = nullptr;
};

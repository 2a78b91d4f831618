// SessionMgrBridge: the one door between the user interface and the
// session layer. A screen connects a session type (ConnectSession), sends
// requests on it (the Call... methods), and receives each answer on the
// main thread as an answer dictionary (AnswerDictionary.h) through the
// callback record it gave.
//
// Requests. Each call that gets past its argument checks takes the next job
// index (an unsigned 32-bit counter, first 1; its record key is "%d" of it,
// so index 2^31 is keyed "-2147483648"), has the session layer create and
// submit the job with the index as job data, and stores the callback
// record under the index only when the submission succeeded. A call
// answers 1 then, 0 otherwise; after 0 no callback comes for it. Records
// live until their answer arrives or their session is quit.
//
// Answers. A session's notifier posts the type's handler (OnHQNotify for
// type 0) to the main thread; the handler drains every waiting event and
// calls the records in event order (Drain, policy in Dispatch.h). A
// callback may send new requests (they get higher indexes) and quit
// sessions.
//
// The object lives on the main thread; every method asserts it in debug
// builds. Destroying it closes nothing: the sessions live in SessionMgr.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "SessionManager/bridge/BridgeRecords.h"
#include "SessionManager/bridge/Dispatch.h"
#include "SessionManager/bridge/MsgNotify.h"
#include "feature/ixbridge.h"

class TaapiHostDoc;

namespace kiv::taapi {
class IJob;
}
class CIXCommon;
struct Trade5XPolicy;
namespace kiv::mobile {
struct SessionEvent;
}

class SessionMgrBridge : public QObject, public IIXFieldCacheSource {
    Q_OBJECT

public:
    explicit SessionMgrBridge(QObject* pParent = nullptr);
    ~SessionMgrBridge() override;

    // ---- Core -------------------------------------------------------------
    // Initialises the session manager with the version text; the first
    // success starts the core's one-second tick (never a second one). The
    // breed-type table is rebuilt whatever the result.
    bool Init(const QString& version);
    // The core takes its root folder from the caches home while set.
    void SetVolqFxcpflag(bool bFlag);
    // Clears the application core's answer cache.
    static void ClearCache();

    // ---- Sessions ---------------------------------------------------------
    // Connects a type (0, 2, 3, 4, 5, 8, 9) on its default cluster, or on
    // clusterID; its connection events call the callback. A type asked
    // before answers true and keeps its first callback. A type that cannot
    // be opened answers false and keeps no callback, so a later call tries
    // again. A record with neither target nor selector is nil: the session
    // opens, and the next call asks again.
    [[nodiscard]] bool ConnectSession(int nType, const SessionCallParam& callBack);
    [[nodiscard]] bool ConnectSession(int nType, const SessionCallParam& callBack, const QString& clusterID);
    // Closes the type's connection (a close job); the session stays and
    // connects again for the next request.
    void DisConnectSession(int nType);
    void ActivationSession(int nType);
    // The host id of the type's current connection; -1 when none.
    qint64 GetCurentConnectID(int nType);

    // ---- Requests (1: submitted, 0: not) -------------------------------------
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, int nType,
                                 const SessionCallParam& callBack);
    // The body in GBK; a body with a character GBK lacks is refused.
    [[nodiscard]] qint64 CallTQLGBK(const QString& name, const QString& option, int nType,
                                    const SessionCallParam& callBack);
    // Login jobs (job type 2), sent before a login is committed.
    [[nodiscard]] qint64 LoginTQL(const QString& name, const QString& option, int nType,
                                  const SessionCallParam& callBack);
    [[nodiscard]] qint64 LoginTQLGBK(const QString& name, const QString& option, int nType,
                                     const SessionCallParam& callBack);
    // A TQL call whose body and answer are bytes.
    [[nodiscard]] qint64 CallTQLData(const QString& name, const QByteArray& data, int nType,
                                     const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallTQL(const QString& name, const QString& option, const HQCacheReqParam& reqParam,
                                 bool bIsGetCache, int nType, const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallRaw(quint32 nCmdNo, const QString& entry, const QByteArray& data, int nType,
                                 const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         const HQCacheReqParam& reqParam, bool bIsGetCache, int nType,
                                         const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         const HQCacheReqParam& reqParam, bool bIsGetCache, const QString& operType,
                                         int nType, const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallRedirectJob(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                                         int nType, const SessionCallParam& callBack, bool bIsUpdateHQDataMaintain);
    // File transfers, on types 0, 2, 6, 7, 9 and 3000 upward only.
    [[nodiscard]] qint64 DownLoadFile(const QString& localFile, const QString& remoteFile, int nType,
                                      const SessionCallParam& callBack);
    [[nodiscard]] qint64 UpLoadFile(const QString& localFile, const QString& remoteFile, bool bCover, int nType,
                                    const SessionCallParam& callBack);
    // Through the cloud SDK's delegate when it answers, else CallTQLData.
    [[nodiscard]] qint64 CallHQStream(const QString& name, const QByteArray& data, int nType,
                                      const SessionCallParam& callBack);
    // A tick-2 request (a name ending in "PBZBCJ", Tick2.h) whose answer
    // reaches the callback as a JSON text under "KEY_DATA".
    [[nodiscard]] qint64 CallPBJson(const QString& name, const QString& jsonStr, int nType,
                                    const SessionCallParam& callBack);
    // Answers nil: nothing asks it for data.
    std::optional<QString> GetTQLGBKData(const QString& name, const QString& option);

    // The quote target and body a redirect goes out with: while level-1
    // quotes are forced, target 4 becomes 0, and an order-book request
    // (4650) to target 4 for markets 0 and 1 asking 10 levels asks 5.
    quint32 ChangeTarget(quint32 nTarget) const;
    QByteArray ChangeHQInfoBspNum(quint32 nTarget, quint32 nFuncID, const QByteArray& data) const;
    void SetForceTargetL1(bool bForce) { m_bForceTargetL1 = bForce; }

    // ---- Handlers -----------------------------------------------------------
    // The quote session's handler (drains type 0).
    void OnHQNotify(int nSessionType);
    // The tick-2 answer: KEY_DATA becomes the JSON text, then the caller's
    // record (option: a SessionCallParam) is called.
    void OnGetTick2Recive(QVariantMap answer, const QVariant& option);

    // ---- Quote requests (quote/) ----------------------------------------------
    // The combined quote (4651) and the quote list (4652): the body from the
    // request dictionary (CombinedQuote.h), sent as a redirect whose answer
    // OnCombHQRecive decodes. 0 when the body cannot be built or the
    // submission fails.
    [[nodiscard]] qint64 GetCombHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack);
    [[nodiscard]] qint64 GetMultiHQ(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    std::optional<QByteArray> GetCombHQData(const QVariantMap& request) const;
    QByteArray GetMultiHQData(const QVariantMap& request) const;
    // Replaces the bytes under "KEY_DATA" by [names row, rows...] and calls
    // the caller's record (option: a SessionCallParam). Screens call it with
    // {"ERR_CODE": 0, "KEY_DATA": bytes} too.
    void OnCombHQRecive(QVariantMap answer, const QVariant& option);

    // The further quote pairs (quote/*Calls.cpp): each request method builds
    // its body from the dictionary and sends it (0 when nothing was sent);
    // each parser replaces "KEY_DATA" by the decoded value and calls the
    // caller's record (option) once.
    [[nodiscard]] qint64 GetHQInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack);
    void OnHQInfoRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetZSTInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    void OnGetZSTInfoRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetFXTInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    void OnGetFXTInfoRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetTickInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack);
    void OnGetTickRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetXGSG2(quint64 nTarget, quint64 nUseBridge, int nType, const SessionCallParam& callBack);
    void OnXGSG2Recive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetXGNum(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack);
    void OnGetXGNumRecive(QVariantMap answer, const QVariant& option);
    // The search goes out as raw command 10003; target and use-bridge are
    // not used.
    [[nodiscard]] qint64 GetSymbol(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                   const SessionCallParam& callBack);
    QByteArray GetSymbolData(const QVariantMap& request) const;
    void OnFindSymbolRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetTMGPX(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack);
    void OnGetTMGPXRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetTMGTK(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                  const SessionCallParam& callBack);
    void OnGetTMGTKRecive(QVariantMap answer, const QVariant& option);
    // Deep warnings: the internal record's parameter is [the caller's
    // record, WANTNUM, XSFLAG]; ZSFLAG chooses the compact parser. A
    // parameter that is not such a list makes the parsers do nothing.
    [[nodiscard]] qint64 GetDeepWarn(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack);
    void OnGetDeepWarnRecive(QVariantMap answer, const QVariant& option);
    void OnGetDeepWarnZSRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetKeyLine(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    void OnGetKeylineRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetTipInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    void OnGetTipsRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetSeatInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack);
    void OnGetSeatInfoRecive(QVariantMap answer, const QVariant& option);
    // The function, and request number, is REQ when it is at least 1.
    [[nodiscard]] qint64 GetMarketChange(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack);
    void OnGetMarketChangeRecive(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetXmlBlockInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack);
    void OnGetXmlBlockInfo(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetQQSearchInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                         const SessionCallParam& callBack);
    void OnGetQQSearchInfo(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetCalcDate(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                     const SessionCallParam& callBack);
    void OnGetCalcDate(QVariantMap answer, const QVariant& option);
    [[nodiscard]] qint64 GetHotInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                    const SessionCallParam& callBack);
    void OnGetHotInfoReceive(QVariantMap answer, const QVariant& option);
    // The dictionary is not read.
    [[nodiscard]] qint64 GetOptionInfo(const QVariantMap& request, quint64 nTarget, quint64 nUseBridge, int nType,
                                       const SessionCallParam& callBack);
    void OnGetOptionInfoReceive(QVariantMap answer, const QVariant& option);
    // The answer the answer cache holds for FUNCID and the security
    // ("%s,%d,%d" of ZQCODE, ZQSETCODE and TARGET): the caller gets
    // {"ERR_TYPE": 0, "ERR_CODE": 0, "KEY_DATA": bytes}, or 100, 100 and
    // "取缓存数据失败", once, after the method has returned 1.
    [[nodiscard]] qint64 GetHQCacheData(const QVariantMap& request, const SessionCallParam& callBack);
    // [the caller's record, the result]: calls the record with the result;
    // nothing with fewer than two items.
    void OnGetOptionInfoReceive(const QVariantList& recordAndResult);

    // ---- Session state (SessionState.cpp) ---------------------------------------
    void EnterBackground();
    void EnterForeground();
    bool IsInBackground() const { return m_bEnterBackground; }
    void OnEnterBackgroundRecieve(const QVariantMap&, const QVariant&) {}
    void OnEnterForegroundRecieve(const QVariantMap&, const QVariant&) {}
    qint64 GetGroupID(int nType) const;
    bool SetGroupID(int nType, qint64 nClusterID);
    void HQSetNeedInfo(const std::optional<QString>& kivID, const QString& userID, const QString& branchID,
                       quint64 nQSID);
    void HQQuit();
    void HQ2Quit();
    void CTPQuit();
    void ZXQuit();

    // ---- Trading over the 5X family (trade/) -------------------------------------
    // Check (login, simple) and function calls: the parameter text
    // (ParamText.h) in GBK; a text with a character GBK lacks is refused,
    // like an empty one, without taking a job index.
    [[nodiscard]] bool Call5xHCheck(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack,
                                    int nStage);
    [[nodiscard]] bool Call5xHCheck(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack) {
        return Call5xHCheck(nFuncID, data, nType, callBack, 0);
    }
    [[nodiscard]] bool Call5xHJob(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack);
    [[nodiscard]] bool Call5xhSSLShake(int nType, const SessionCallParam& callBack);
    [[nodiscard]] bool Call5xhSSLTouch(int nType, const SessionCallParam& callBack);
    void JYLoginSuccess(const std::optional<QString>& kivID, const QString& userID, const QString& branchID,
                        quint32 nQSID, int nType);
    void JYSetBranchID(quint32 nBranchID, int nType);
    void JYQuit(int nType);
    [[nodiscard]] bool CallTQCheck(const QString& name, const QString& option, const SessionCallParam& callBack);
    void TQLoginSuccess(const std::optional<QString>& kivID, const QString& userID, const QString& branchID,
                        quint32 nQSID);
    void TQQuit();
    void OnTQNotify(int nSessionType);
    void OnJY5xHNotify(int nSessionType);
    void OnXY5xHNotify(int nSessionType);
    // The text of a trading answer's data set (IXAnswerText.h).
    QString GetIXString(CIXCommon* pDataSet) const;

    // Multi 5X trading sessions: ids from 2000, the lowest free first; 0 when
    // 2000 to 2999 are all registered or the session does not open.
    int GetTCMultiSessionTyppe() const;
    [[nodiscard]] int TCJYConnectSession(const SessionCallParam& callBack, const QString& clusterID);
    [[nodiscard]] bool TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                        const SessionCallParam& callBack, int nStage);
    [[nodiscard]] bool TCJYCall5xHCheck(quint32 nFuncID, const QString& data, int nSessionID,
                                        const SessionCallParam& callBack) {
        return TCJYCall5xHCheck(nFuncID, data, nSessionID, callBack, 0);
    }
    [[nodiscard]] bool TCJYCall5xHJob(quint32 nFuncID, const QString& data, int nSessionID,
                                      const SessionCallParam& callBack);
    void TCJYLoginSuccess(const std::optional<QString>& kivID, const QString& userID, const QString& branchID,
                          quint32 nQSID, int nSessionID);
    void TCJYSetBranchID(quint32 nBranchID, int nSessionID);
    void TCJYSetCliType(const QString& cliType, int nSessionID);
    void TCJYSessionQuit(int nSessionID);
    void TCJYSetCheckAnsIXErrorType(bool bCheck) { m_bCheckAnsIXErrorType = bCheck; }
    void OnTCMultiJYNotify(int nSessionID);
    bool IsTCMultiRegistered(int nSessionID) const { return m_dictTCMultiConnectCB.count(nSessionID) != 0; }

    // ---- Registrations, pushes and notifications (notify/) ----------------------
    void SetHQNotify(const PushNotifyParam& record) { m_hqCB = record; }
    void RemoveHQNotify() { m_hqCB.reset(); }
    void SetTQNotify(const PushNotifyParam& record) { m_tqCB = record; }
    void RemoveTQNotify() { m_tqCB.reset(); }
    void SetCTPNotify(const PushNotifyParam& record) { m_ctpCB = record; }
    void RemoveCTPNotify() { m_ctpCB.reset(); }
    void SetTPSerNotify(const PushNotifyParam& record) { m_tpserCB = record; }
    void RemoveTPSerNotify() { m_tpserCB.reset(); }
    void SetTPSer2Notify(const PushNotifyParam& record) { m_tpser2CB = record; }
    void RemoveTPSer2Notify() { m_tpser2CB.reset(); }
    void SetHQStreamNotify(const PushNotifyParam& record);
    void RegHQCacheNotify(const HQCacheNotifyParam& record) { m_hqcacheCB = record; }
    void UnregHQCacheNotify() { m_hqcacheCB.reset(); }
    void RegMsgNotify(const SessionMsgNotifyParam& record) { m_msgNotifyCB = record; }
    void UnregMsgNotify() { m_msgNotifyCB.reset(); }
    void SetSelfStockCallback(const SelfStockNotifyParam& record) { m_selfstockCB = record; }
    void ResetSelfStockCallback() { m_selfstockCB.reset(); }
    void SetUpdateCallback(const UpdateNotifyParam& record) { m_updateCB = record; }
    void ResetUpdateCallback() { m_updateCB.reset(); }
    // Also makes the bridge the target of the application core's messages
    // (OnIOCtrlNotify).
    void SetIOCtrlNotify(std::shared_ptr<const IOCtrlNotifyProtocol> pDelegate);
    void SetEnableHQSessionPushData(bool bEnable) { m_bHQSessionPushData = bEnable; }
    bool HQSessionPushDataEnabled() const { return m_bHQSessionPushData; }
    void SetSZClodeData(const QString& text);
    void SetSZClodePushData(const QString& data, const QString& code, int nSetcode);
    void HQDataMaintainSubscribeStock(const QString& code, int nSetcode, int nServerType);
    void HQDataMaintainSubscribeStock(const QString& code, int nSetcode) {
        HQDataMaintainSubscribeStock(code, nSetcode, 0);
    }
    void HQDataMaintainUnSubscribeStock(const QString& code, int nSetcode);
    void HQDataMaintainMoreSubscribeStock(const QString& viewID, const std::optional<QVariantList>& list);
    void HQDataMaintainSubscribeStockEx(const QString& code, int nSetcode, int nServerType,
                                        const std::optional<QVariantMap>& param);
    [[nodiscard]] bool HQStreamSubscribeStock(const QString& code, qint64 nSetcode, quint64 nTarget, int nType,
                                              const SessionCallParam& callBack);
    [[nodiscard]] bool HQStreamUnSubscribeStock(const QString& code, qint64 nSetcode, quint64 nTarget, int nType,
                                                const SessionCallParam& callBack);
    void CheckLevel2ConnectStat();
    quint64 GenerateBatchID();
    QString GetHK2RMBRate();
    void ResetZXGCache() {
        m_zxgCache.clear();
        m_zxgGroupsKept.reset();
        m_zxgItemsKept.clear();
    }
    QVariantMap& ZXGCache() { return m_zxgCache; }
    QString LastSubscribeStockCode() const { return m_lastSubscribeStockCode.value_or(QString()); }
    int LastSubscribeStockSetcode() const { return m_lastSubscribeStockSetcode; }
    void OnZXNotify(int nSessionType);
    void OnCTPNotify(int nSessionType);
    void OnHQ2Notify(int nSessionType);
    // [message code, message text] of the application core.
    void OnIOCtrlNotify(const QVariantList& message);

    // The drain loop of every handler.
    void Drain(const DispatchPolicy& policy, int nSessionType);
    // Drops the request records of a session type without a call (its
    // session was quit).
    void DropJobRecords(int nSessionType);

    // ---- Machine information (MachineInfo.h) --------------------------------
    // The text sent with logins, in the layout of flag (0, 1, 2; "" for any
    // other); udid and token are placed nowhere.
    static QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                                  const QString& ver, const QString& bulidver, int nFlag);
    // The same in the layout of the core's "MachInfo".
    QString GetMachineInfo(const QString& phone, const QString& udid, const QString& token, const QString& qsbs,
                           const QString& ver, const QString& bulidver);
    int GetMachFlag2();
    // The local and the Internet address held by the type's session; "" when
    // none.
    QString GetEthernetIp(int nType);
    QString GetInternetIP(int nType);
    static QString GetInterNetIp();
    static QString getip();
    // uname: 10 the host name, 1 the system type; other numbers "".
    static QString getSysInfo2(int n);
    // uname: 1 the machine; other numbers "".
    static QString getSysInfo3(int n);
    // 3: the configured processors; other numbers 0.
    static int getSysInfo(int n);
    // "machdep.cpu.brand_string": the processor brand; other names "".
    static QString getSysInfoByName(const char* pszName);
    static QString GetUserName();
    static int GetMemSize();
    static QString GetHardUUid();
    static QString GetHardSerial();
    static QString GetMacIMEI2();
    static QString GetHardDiskSerial();
    static qint64 GetHDDSize();
    static QString macaddress();
    static QString macaddress1();
    static QString GetFileSystem();
    static QString GetCompileDate2();
    static QString GetCompileTime();

    // ---- Engine configuration and hosts (BridgeTaapiCfg.cpp) -----------------
    // A value of the core's system configuration; nil for an empty section,
    // key or value.
    std::optional<QString> GetSystemCfg(const QString& section, const QString& key);
    // The engine configuration as UTF-8 XML; "" without one.
    QString GetTaapiXML();
    // Replaces the engine configuration and saves it; the host lists are
    // read again from the new text. SetTaapiXML2 then has the engine reload
    // it.
    void SetTaapiXML(const QString& xml);
    void SetTaapiXML2(const QString& xml);
    // "TaapiSet" of the core's datacache.json; invalid for nil.
    QVariant GetTaapiSetJson();
    // Stores and applies the host choice of a cluster (nothing for an empty
    // cluster id).
    void SetSessionPolicy(const QString& clusterID, bool bBalance, const QString& defHost);
    // The configured host ({"ip", "port", "name", "id"}) the type's session
    // is connected to; nil when none matches.
    std::optional<QVariantMap> GetCurentConnectAddr(int nType);
    // Every cluster's ID, duplicates kept; nil without a configuration.
    std::optional<QVariantList> GetAllClusterID();
    // The host records of a cluster, without the incomplete ones; nil for
    // an unknown cluster.
    std::optional<QVariantList> GetCfgAddr(const QString& clusterID);
    // 2: mobile data (type 6); 1: Wi-Fi (type 1, its name); other: that type.
    void KIVSetNetworkStatus(int nStatus);
    int getTelecomOperators() const { return 6; }
    // The file's MD5 as 32 lower-case hex digits; "" when it cannot be read.
    QString GetMd5Str(const QString& path) const;
    // Keeps the OEM data; "OEM_KEY_USE_OLD_UPDATE_FLAG" above 0 sets the
    // use-old-update flag for good.
    void SetOEMData(const QVariantMap& data);
    const QVariantMap& OEMData() const { return m_OEMDataDict; }
    void SetZXGUseDocumentDir(bool bUseDocuments);
    // Called before each TQL request; keeps nothing.
    void LogSessionInfo(int nType, const QString& funcName) const;

    // ---- Trade-platform trading session and field caches (BridgeTPJY.cpp) ----
    // The guest check ("ACL.checkuser" as guest) sent as a login job on the
    // quote session -> what the submission answered. Its answer reaches no
    // callback (the quote handler passes only ordinary jobs), so no record
    // is kept for it.
    [[nodiscard]] qint64 TPHqLogin(const SessionCallParam& callBack);
    // The trading login: LoginTQLGBK on type 5.
    [[nodiscard]] qint64 TPJYLogin(const QString& name, const QString& option, const SessionCallParam& callBack);
    // Commits the login of "TPJYSession" (nothing when it has no client).
    void TPJYSerLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID, quint64 nQSID);
    // Forgets the connect record of type 5 and quits the session (its cache
    // goes with it).
    void TPJYQuit();
    // The field cache of a trading session type; null (0) when none. The
    // data type takes no part. The number form is the cache's address.
    CWtCache* GetTPJYCData(int nSessionType, int nDataType) override;
    qint64 GetTPJYCData(int nSessionType, qint64 nDataType);
    // The cache of a multi trading session by its session name; null when
    // no record carries the name.
    CWtCache* GetTPJYCData2(const std::string& strSessionName, int nDataType) override;
    qint64 GetTPJYCData2(const QString& sessionName, qint64 nDataType);
    // Replaces the cache of a type that has one by an empty one; creates
    // none.
    void ResetTPJYCData(int nSessionType);
    // The trading session's handler (drains type 5).
    void OnTPJYNotify(int nSessionType);

    // ---- Options by "MSGTYPE" (BridgeOptions.cpp) ------------------------------
    // "SETFORCETARGETL1", "UNSETFORCETARGETL1", "CLEARCACHE",
    // "ZXGAUTOSYNC_CHANGE"; anything else does nothing.
    void SetOption(const QVariantMap& option);
    // "GETSCJC", "GETBIGSCTYPE", "GETBREEDTYPESTR", "GETTOKENBYPHONE",
    // "ISSUPPORTTCAPI", "GETLASTSUBSCRIBESTOCK", "GETALLCLUSTERID" with
    // "PARAM0" and "PARAM1"; nil for anything else.
    std::optional<QVariantMap> GetOption(const QVariantMap& option);
    // The security of the last push subscription.
    void SetLastSubscribeStock(const QString& code, int nSetcode);

    // ---- Trade-platform service login (BridgeTPSerLogin.cpp) -----------------
    // Keeps the login (function, body, callback) and opens type 6 on the
    // cluster -> 6; 0 when a login is held already (nothing changes) or the
    // session cannot be opened (the login stays until TPSerQuit). The login
    // job goes out when the session reports itself connected.
    [[nodiscard]] qint64 TPSerLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                    const QString& clusterID);
    // A token login from {"TOKEN", "OID", "DEVICETOKEN", "MMINFO"}.
    [[nodiscard]] qint64 TPSerLoginWithDict(const QVariantMap& dict, const SessionCallParam& callBack,
                                            const QString& clusterID);
    // "ACL.logout" with [{"Token", "OID"}] written as JSON.
    void TPSerLogoutWithDict(const QVariantMap& dict, const SessionCallParam& callBack);
    // InputZH, InputZHLB, MachineInfo, SSOMode, MobileMachineInfo and PTOKEN
    // of the kept body; six "" without a login.
    QStringList GetTPLoginInfo();
    // The kept token and answer text of type 6 or 7; nil for other types
    // and before a successful answer.
    std::optional<QString> GetToken(int nType) const;
    std::optional<QString> GetLoginRetData(int nType) const;
    // Commits the login of "TPSerSession" and points the cloud at it.
    void TPSerLoginSuccess(const QString& kivID, const QString& userID, const QString& branchID, quint64 nQSID);
    // Drops the login, detaches the services, quits type 6, cloud mode 0.
    void TPSerQuit();
    // The handshake: a connect result (error text, or invalid when
    // connected) and the login job's answer.
    void OnTPSerConnected(const QVariant& errorText);
    void OnTPSerLogin(const QVariantMap& answer, const QVariant& option);
    void OnTPSerNotify(int nSessionType);
    bool HasTPSerLogin() const { return m_dictTPSerLoginCB.has_value(); }

    // ---- Second trade-platform service login (BridgeTPSer2Login.cpp) -----------
    // As TPSerLogin on type 7, logging in with the device id as account:
    // every body is built here from the device id, the kept token and five
    // fields of the caller's body -> 7, or 0.
    [[nodiscard]] qint64 TPSer2Login(const QString& option, const SessionCallParam& callBack, const QString& clusterID);
    // MobileMachineInfo, PTOKEN, CHANNEL ("0" when missing), OID and
    // SSOMode of the caller's body.
    QStringList GetTPLogin2Info();
    // Drops the login and quits type 7; the services are left alone.
    void TPSer2Quit();
    void OnTPSer2Connected(const QVariant& errorText);
    void OnTPSer2Login(const QVariantMap& answer, const QVariant& option);
    void OnTPSer2Notify(int nSessionType);
    bool HasTPSer2Login() const { return m_dictTPSer2LoginCB.has_value(); }

    // ---- Multi-session service logins (BridgeTPSerMulti.cpp) --------------------
    // The lowest free type from 4000 (first service) or 3000 (second
    // service); 0 when the family's thousand types are all taken.
    qint64 GetTPSerMultiSessionTyppe() const;
    qint64 GetTPSer2MultiSessionTyppe() const;
    // A login on a session of its own -> its type (the session id), or 0.
    // The entry stays, its type taken, until the family's quit.
    [[nodiscard]] qint64 TPSerMultiLogin(const QString& name, const QString& option, const SessionCallParam& callBack,
                                         const QString& clusterID);
    [[nodiscard]] qint64 TPSer2MultiLogin(const QString& option, const SessionCallParam& callBack,
                                          const QString& clusterID);
    QStringList GetTPSerMultiLoginInfo(qint64 nType);
    QStringList GetTPSer2MutilLoginInfo(qint64 nType);
    void OnTPSerMultiConnected(const QVariant& errorText, const QVariant& sessionID);
    void OnTPSer2MultiConnected(const QVariant& errorText, const QVariant& sessionID);
    void OnTPSerMultiLogin(const QVariantMap& answer, const QVariant& sessionID);
    void OnTPSer2MultiLogin(const QVariantMap& answer, const QVariant& sessionID);
    void TPSerMultiLoginSuccess(qint64 nSessionID, const QString& kivID, const QString& userID, const QString& branchID,
                                quint64 nQSID);
    void TPSerMultiQuit(qint64 nType);
    void TPSer2MultiQuit(qint64 nType);
    void OnTPSerMultiNotify(int nSessionType);
    void OnTPSer2MultiNotify(int nSessionType);
    bool HasTPSerMultiLogin(qint64 nType) const {
        return m_dictTPSerMultiConnectCB.count(static_cast<int>(nType)) != 0;
    }
    bool HasTPSer2MultiLogin(qint64 nType) const {
        return m_dictTPSer2MultiConnectCB.count(static_cast<int>(nType)) != 0;
    }

    // ---- Behaviour records (BridgeBehavior.cpp) ---------------------------------
    // Each posts its notification and hands the record to the behaviour
    // service for the client of "TPSerSession" while its login is held,
    // else of "TPSer2Session"; a nil argument does nothing at all.
    void SetBehaviorAnalysisData(const std::optional<QString>& pageID, const std::optional<QString>& pageName,
                                 const std::optional<QString>& funcID, const std::optional<QString>& funcName,
                                 const std::optional<QString>& oper, const std::optional<QString>& param,
                                 const std::optional<QString>& otherParam);
    void SetBehaviorLogininfo(const std::optional<QString>& funcID, const std::optional<QString>& funcName,
                              const std::optional<QString>& param);

    // ---- Cloud client mode -------------------------------------------------------
    // Stores the type and sets the cloud service's client mode by it.
    void SetCloudSyncType(int nType);
    int CloudSyncType() const { return m_cloudSyncType; }
    // The calls below need the cloud service and the "TPSerSession" client;
    // without either they do nothing.
    void SetCloudSyncUserID(const QString& userID);
    // The service's time of the last sync; "" without the service.
    QString GetCloudLastSyncTime();
    // Uploads one user formula record (JSON text).
    void AddCloudUserGS(const QString& json);
    // Queues the deletion of one user formula (nothing for an empty title).
    void DelCloudUserGS(const QString& title);
    // Up: everything (1, 1). Down: sync type 0 (0, 1, "0,"), 1 (1, flag,
    // "2,3,"), other (1, flag, "").
    void UpDownAllCloud(bool bUp, int nSyncType, int nFlag = 1);
    void DownCloudZXG(bool bForce) { UpDownAllCloud(false, 1, bForce ? 1 : 0); }
    // Marks the watch-lists as changed for the next sync ("SetPriInfo").
    void MarkWatchListChanged();
    // The plain text of a protected resource file; nil when the service
    // has none.
    std::optional<QString> GetFileFromDataService(const QString& fileName);

    // ---- Multi trade-platform trading sessions (BridgeTPMultiJY.cpp) ----------
    // Types 1000 to 1999, each known by a session name of the caller's and
    // by its type (the session id). The login runs by itself once the
    // session is connected: the login request, then (for a name with
    // ":100", or without ":") the fetch of the field cache, then the commit
    // and one call of the caller's record, with "KEY_SESSIONNAME" and
    // "KEY_SESSIONID" in every dictionary. A failure calls the record once,
    // then quits the session, or only aborts its login when it had logged
    // in before. The password leaves the record at the commit; a re-login
    // after a reconnection needs the server's token.
    // The lowest type from 1000 without a record; 0 when 1000 to 1999 are
    // all taken.
    qint64 GetTPMultiSessionTyppe() const;
    // The type of the record carrying the name; -1 when none.
    qint64 GetSessionID_M(const QString& sessionName) const;
    // -> the new type, or 0 for an empty or used name, no free type, or a
    // session that does not open (its record then stays until a quit).
    [[nodiscard]] qint64 TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID, const QString& sessionName,
                                     const std::optional<QVariantMap>& fetchCacheParam);
    [[nodiscard]] qint64 TPJYLogin_M(const QString& name, const QString& option, const SessionCallParam& callBack,
                                     const QString& clusterID, const QString& sessionName);
    // Commits the login of "TPMultiJYSession%d" and drops the password.
    void TPJYSerLoginSuccess_M(qint64 nSessionType, const QString& kivID, const QString& userID,
                               const QString& branchID, quint64 nQSID);
    // The logged-in account; nil before a login succeeded.
    std::optional<QString> GetZJZH_M2(qint64 nSessionType) const;
    std::optional<QString> GetZJZH_M(const QString& sessionName) const;
    // Drops the record and quits the session; types below 1000 are ignored.
    void TPJYQuit_M2(qint64 nSessionType);
    void TPJYQuit_M(const QString& sessionName);
    // CallTQL / CallTQLGBK on the session of the name; 0 for an unknown one.
    [[nodiscard]] qint64 CallTQL_M(const QString& name, const QString& option, const QString& sessionName,
                                   const SessionCallParam& callBack);
    [[nodiscard]] qint64 CallTQLGBK_M(const QString& name, const QString& option, const QString& sessionName,
                                      const SessionCallParam& callBack);
    void OnTPMultiJYNotify(int nSessionType);
    // The handshake's stages.
    void OnTPMultiJYConnected(const QVariant& errorText, const QVariant& sessionID);
    [[nodiscard]] qint64 _TPJYLogin_M(qint64 nSessionType);
    void OnTPMultiJYQQLogin(const QVariantMap& answer, const QVariant& sessionID);
    void OnTPMultiJYLogin(const QVariantMap& answer, const QVariant& sessionID);
    void OnTPMultiJYFetchCacheData(const QVariantMap& answer, const QVariant& sessionID);
    // Fields of the record's login text and login answer; nil when empty.
    std::optional<QString> GetLoginZJZH(qint64 nSessionType);
    std::optional<QString> GetResultZJZH(qint64 nSessionType);
    std::optional<QString> GetLoginUserID(qint64 nSessionType);
    // The password as UTF-8 bytes: the caller wipes them after use.
    QByteArray GetLoginPwd(qint64 nSessionType);
    std::optional<QString> GetLogin1292(qint64 nSessionType);
    std::optional<QString> GetLogin1210(qint64 nSessionType);
    // The login record of a type (inspection); null when none.
    const QVariantMap* TPMultiJYRecord(qint64 nSessionType) const;

    // ---- Level-2 login and generic multi sessions (BridgeL2Login.cpp) ----------
    // The platform check "ACL.checkuser" on the quote session (level 2) or
    // on a session of its own (types from 5000, "KivMultiSession%d"). Codes
    // as both "ERR_CODE" and "ERR_TYPE": 400600 connect failure before a
    // commit ("CON_ERR" 0), 400601 kick-out, 400602 no level-2 right
    // ("没有权限"), 400603 connect failure after a commit (kept). A check
    // that cannot be sent is reported as a connect failure at that point.
    // NO for a nil option, a level-2 login under way, or a quote session
    // asked to connect already (quit it first).
    [[nodiscard]] bool HQL2Login(const std::optional<QVariantMap>& option, const SessionCallParam& callBack,
                                 const QString& clusterID);
    void OnHQL2Connected(const QVariant& text);
    [[nodiscard]] bool HQL2SendCheckUser();
    void OnHQL2Login(const QVariantMap& answer, const QVariant& option);
    // Ends the level-2 login and quits the quote session.
    void HQL2Quit();
    bool HasHQL2Login() const { return m_dictHQL2LoginCB.has_value(); }
    qint64 GetKivMultiSessionTyppe() const;
    // -> the session id, or 0 when the session does not open (its entry
    // then stays until KivMultiSessionQuit).
    [[nodiscard]] qint64 KivMultiSessionLogin(const QVariantMap& option, const SessionCallParam& callBack,
                                              const QString& clusterID);
    void OnKivMultiSessionConnected(const QVariant& text, const QVariant& sessionID);
    [[nodiscard]] bool KivMultiSessionSendCheckUser(const QVariant& sessionID);
    void OnKivMultiSessionLogin(const QVariantMap& answer, const QVariant& sessionID);
    void KivMultiSessionLoginSuccess(const QVariant& sessionID, const QString& kivID, const QString& userID,
                                     const QString& branchID, quint64 nQSID);
    void KivMultiSessionQuit(qint64 nSessionID);
    void OnKivMultiSessionNotify(int nSessionType);
    bool HasKivMultiLogin(qint64 nSessionID) const {
        return m_dictKivMultiConnectCB.count(static_cast<int>(nSessionID)) != 0;
    }

    // ---- Passwords, synchronisation, upgrade and lookups (BridgeServiceCalls.cpp)
    // The stored password's text, which the crypto service enciphers; its
    // plain form only for the trading login and for a request of the same
    // account that a local web page sends (any other use answers nil and
    // logs a warning).
    enum class PasswordUse { Login, AccountRequest, Other };
    std::optional<QString> Encrypt(const QString& text);
    void SavePassword(const QString& name, const QString& value);
    std::optional<QString> GetPassword(const QString& name, bool isSec, PasswordUse use = PasswordUse::Other);
    // PasswordCrypt of the text; nil when empty or over 744 bytes.
    std::optional<QString> GetMNTradePassword(const QString& text);
    [[nodiscard]] bool SelfStockDS(const SelfStockNotifyParam& record, int nSessionType, bool bLocalChanged,
                                   bool bForceUp, const QString& userID);
    [[nodiscard]] bool StockDSMerge(const SelfStockNotifyParam& record, int nSessionType, const QString& userID);
    [[nodiscard]] bool Update(const UpdateNotifyParam& record, int nSessionType);
    [[nodiscard]] bool Update(const UpdateNotifyParam& record, int nSessionType, const QString& moduleName);
    // "%d.%02d" of the version's first two parts; "0.00" with fewer.
    static QString UpgradeVersionText(const QString& version);
    // The branch of a fund account in "jycfg/eTrade.xml"; -1 when none.
    qint64 UseMapFindYYBID(qint64 nQSID, const QString& zjzh);
    // [limit-up, limit-down] with the decimals; zeros for an empty code or
    // name.
    QStringList GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice, quint64 nXsFlag);
    QStringList GetSecuZDT(const QString& code, const QString& name, qint64 nSetcode, double fZsPrice) {
        return GetSecuZDT(code, name, nSetcode, fZsPrice, 2);
    }

    // ---- Watch-list operations (BridgeZXG.cpp) -----------------------------------
    // One operation of the watch-list service by the request's "MSGTYPE";
    // an invalid QVariant is nil. Table in docs/bridge.md.
    QVariant OperateZXG(const QVariantMap& request);
    // Has the watch-list service drop its cached data.
    void InvalidZXGCacheData();

    // ---- Inspection (tests, diagnostics) -------------------------------------
    // The keys ("%d") of the waiting request records, in numeric order.
    QStringList JobRecordKeys() const;
    bool HasConnectRecord(int nType) const { return m_dictConnectCB.count(nType) != 0; }
    quint32 JobCurIndex() const { return m_nJobCurIndex; }
    // Sets the counter (the next index is one above it).
    void SetJobCurIndex(quint32 nIndex) { m_nJobCurIndex = nIndex; }

    // The level-2 cloud SDK's delegate (null: none).
    void SetSZCloudeSDKNotify(std::shared_ptr<const KivSZCloudeSDKProtocol> pDelegate) {
        m_szcloudesdkNotify = std::move(pDelegate);
    }

private:
    // Once no trading session is left (the single one and every multi one),
    // the crypto service drops every stored trading password.
    void ForgetPasswordsOnceNoTradingRemains();
    struct JobRecord {
        SessionCallParam callBack;
        int nSessionType;
    };

    // The notify handler of a session type.
    static NotifySelector HandlerOf(int nType);
    // The handler of the types whose handler comes with their family: it
    // drains their events and drops them.
    void OnUnhandledNotify(int nSessionType);

    bool Connect(int nType, const SessionCallParam& callBack, const QByteArray& clusterID);
    quint32 TakeJobIndex() { return ++m_nJobCurIndex; }
    // Stores the record of a submitted request -> 1; 0 when not submitted.
    qint64 Remember(bool bSubmitted, quint32 nIndex, int nType, const SessionCallParam& callBack);
    qint64 CallTQLAs(const QString& name, const QString& option, int nType, const SessionCallParam& callBack,
                     int nJobType, bool bGbk);
    qint64 Redirect(quint32 nReqNo, quint32 nTarget, quint32 nUseBridge, const QByteArray& data,
                    const std::optional<QByteArray>& cache, int nType, const SessionCallParam& callBack);

    void OnConnectionEvent(const DispatchPolicy& policy, int nType, const kiv::mobile::SessionEvent& event,
                           const JobView& view);
    void OnFinishedJob(const DispatchPolicy& policy, int nType, kiv::taapi::IJob* pJob, const JobView& view);
    // A local notification of the application core's services; their
    // registrations come with the notification calls.
    void OnLocalNotification(const QByteArray& name, const QVariantMap& answer, int nType);
    void OnPush(const DispatchPolicy& policy, int nType, kiv::taapi::IJob* pJob);
    // The connect step every platform-service login shares. A failure
    // changes nothing once the type's login is committed; before, the caller
    // gets {"ERR_INFO", "CON_ERR": type} and quit runs. Connected: the body
    // (its address placeholder replaced) goes out as the login job, whose
    // answer reaches onAnswer with param; a login that cannot be sent is
    // reported as a failed connect (after a commit only logged).
    void RunServiceConnect(int nType, const QVariant& errorText, const SessionCallParam& caller,
                           const std::function<QString()>& makeBody, const QString& function, const QVariant& param,
                           std::function<void(const QVariantMap&, const QVariant&)> onAnswer,
                           const std::function<void()>& quit);

    // The 5X handlers' loop (trade/Trade5XDispatch.cpp) and the local
    // notifications and pushes (notify/).
    void Drain5X(const Trade5XPolicy& policy, int nSessionType);
    void On5XFinishedJob(const Trade5XPolicy& policy, int nType, kiv::taapi::IJob* pJob, const JobView& view);
    void OnTQPush(kiv::taapi::IJob* pJob);
    bool CallTrade(quint32 nFuncID, const QString& data, int nType, const SessionCallParam& callBack, bool bCheck,
                   int nStage);
    bool CallHandshake(const char* pszClass, int nType, const SessionCallParam& callBack);
    void QuitWithRecord(int nType);
    // "NsSvc:ChangeUserState" on the platform service: "0" background.
    void SendUserState(bool bBackground);

    // Multi trading logins (BridgeTPMultiJY.cpp).
    void ReportUnsentLogin(int nType);
    void EndFailedLogin(int nType, const char* pszStage);
    QString FetchCacheBody(int nType, const std::optional<std::string>& account);
    std::optional<QString> RecordField(qint64 nSessionType, const QString& key, bool bCached, const char* pszStruct,
                                       int nField, const char* pszName, int nRoom);
    // The check request of the level-2 and generic multi logins.
    QString CheckUserBody(const QVariantMap& entry, int nType);
    void OnCheckConnected(int nType, const QVariant& text);
    bool HandleCheckAnswer(int nType, QVariantMap& result, const QVariantMap& answer);
    QVariant ZXGGroupList();
    QVariant ZXGItems(const QByteArray& groupGbk);
    QVariant ReadZXGGroupList();
    QVariant ReadZXGItems(const QByteArray& groupGbk);
    int ZXGItemCount(const QByteArray& groupGbk, const QByteArray& filter);

    bool m_bEnterBackground = false;
    bool m_bCheckAnsIXErrorType = false;
    bool m_bHQSessionPushData = true;
    std::map<int, SessionCallParam> m_dictTCMultiConnectCB;
    std::optional<PushNotifyParam> m_hqCB, m_tqCB, m_ctpCB, m_tpserCB, m_tpser2CB, m_HQStreamCB;
    std::optional<HQCacheNotifyParam> m_hqcacheCB;
    std::optional<SessionMsgNotifyParam> m_msgNotifyCB;
    std::optional<SelfStockNotifyParam> m_selfstockCB;
    std::optional<UpdateNotifyParam> m_updateCB;
    std::shared_ptr<const IOCtrlNotifyProtocol> m_ioctrlNotify;
    QVariantMap m_zxgCache;
    // The group list and the groups' lists as last parsed, with the number
    // of the service's data they were read at ("DataGeneration"): a page
    // build reads them several times, and the service's data seldom
    // changes in between.
    struct KeptZXGAnswer {
        std::uint64_t nGeneration = 0;
        QVariant answer;
    };
    std::optional<KeptZXGAnswer> m_zxgGroupsKept;
    std::map<QByteArray, KeptZXGAnswer> m_zxgItemsKept;

    quint32 m_nJobCurIndex = 0;
    std::map<qint32, JobRecord> m_dictJobCB;
    std::map<int, SessionCallParam> m_dictConnectCB;
    std::shared_ptr<const KivSZCloudeSDKProtocol> m_szcloudesdkNotify;
    bool m_bForceTargetL1 = false;
    // The host lists' document, parsed on first use, dropped when the
    // configuration is replaced.
    std::shared_ptr<const TaapiHostDoc> m_taapidoc;
    QVariantMap m_OEMDataDict;
    // The service login of type 6; none while no login is held.
    std::optional<QVariantMap> m_dictTPSerLoginCB;
    std::optional<QVariantMap> m_dictTPSer2LoginCB;
    // The multi-session logins by session type ("%d" keys of the records).
    std::map<int, QVariantMap> m_dictTPSerMultiConnectCB;
    std::map<int, QVariantMap> m_dictTPSer2MultiConnectCB;
    // The multi trading logins by session type.
    std::map<int, QVariantMap> m_dictTPMultiJYLoginCB;
    // The level-2 login (none while idle) and the generic multi logins.
    std::optional<QVariantMap> m_dictHQL2LoginCB;
    std::map<int, QVariantMap> m_dictKivMultiConnectCB;
    int m_cloudSyncType = 0;
    // The security of the last push subscription; none before the first.
    std::optional<QString> m_lastSubscribeStockCode;
    int m_lastSubscribeStockSetcode = 0;
};

// CHQDataMaintainSvr: the data service "HQDataMaintainSvr" that keeps the
// quotes of the securities on screen current.
//
// It holds one per-security quote state (CMaintainData) for each security
// the single-security view subscribed, answers repeated quote requests from
// those states before they are sent, takes their initial answers, and
// spreads pushed quotes to every view that subscribed the security. It keeps
// the push subscriptions that list views ask for ("MoreSubscribeStock") and
// sends them as "FastHQ.Subscribe" requests, debounced by a one-second timer
// (a change is sent once it is 2 s old), and again in full after each login
// of its session and each change of client. It knows the securities of the
// current list page for the answer cache, and it loads the trading-time
// table ("syscfg/timecfg.ini") with which the states count trading minutes.
// It works only when Public/UseHQDataMaintain is 1 (otherwise the view
// subscriptions are recorded, but nothing is hooked or sent).
//
// Options, set (every key answers 0): "SubscribeStock" (const char* code,
// int setcode, int LX); "SubscribeStockEx" (code, setcode, LX, const char*
// parameter); "UnSubscribeStock" (code, setcode); "MoreSubscribeStock"
// (const char* view id, const char* JSON array of {"CODE","SC","LX",
// "PushFlag"...}); "SetCurClient" (IMBClient*); "SetPushHQ" (const char*
// pushed quote record, int length, int function); "SetQueue" (const char*
// queue record, int length, int unused); other keys go to the base.
// Read: "GetZST", "GetTick", "GetFXT", "GetHQInfo", "GetCombHQ" (const char*
// request, char* answer buffer, int* in size / out length; the length is
// left alone when the security is not maintained) -> 0; "IfSubscribeStock"
// (const char* "code,setcode") -> 0 maintained, 1 not; "IfCurPageStock"
// (const char* security key) -> 1 when no security is subscribed or the key
// is neither the current one nor on the current page, else 0;
// "SubsrcibeNum" -> the number of maintained securities; "GetCurSetCode" ->
// the current setcode; other keys go to the base.
//
// Thread-safety: options come on the host's main thread and on engine
// threads, the hooks on engine threads, the timer on the host's tick. The
// service lock (recursive) guards every table; it is never held while a
// state answers, a job is sent or an event is delivered.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "SessionManager/DataServiceBase.h"

class CMaintainData;

class CHQDataMaintainSvr : public CDataServiceBase, public kiv::mobile::IMBTimer {
public:
    CHQDataMaintainSvr(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CHQDataMaintainSvr() override;

    // The registry record {"CHQDataMaintainSvr", "HQDataMaintainSvr", 1}.
    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    static kiv::mobile::IDataService* Create(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    bool OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t) override { return true; }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return ClassInfo(); }
    // 1 when the job was answered from a maintained state, else 0.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override { return OnLoginSuccess(pSession); }
    // For the service's own session: the states take their next answers
    // afresh and the sent subscriptions are sent again in full -> 0.
    int OnLoginSuccess(kiv::mobile::ISession* pSession);
    // The debounce timer of the view subscriptions.
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 0; }

    // The state of a security key "%s,%d" with a reference, or null.
    CMaintainData* FindMaintainData(const std::string& strKey);
    // The whole sent list as one request: 1 subscribes (and rebuilds which
    // views get which pushes), 0 unsubscribes.
    void SendSubscriptions(int nOperType);
    // Loads the trading-time table -> 1, -1 when the file does not open.
    int LoadTradingTimes();
    // Remembers which request a subscription job carries.
    void RecordJobCode(kiv::taapi::IJob* pJob, const char* pszKey);
    // True when an answer's length fits what it announces; *pnLength (when
    // given) gets the length the answer must have.
    bool CheckAnswerLength(kiv::taapi::IJob* pJob, int nFuncID, const char* pRequest, int nRequestLength,
                           const char* pAnswer, int nLength, int* pnLength = nullptr);
    // True when the level-2 host subscribes this security itself.
    bool UseSZYL2Subscribe(int nTarget, int nSetCode, const char* pszCode) const;

    int GetLX();
    // Server clock minus local clock, seconds.
    int GetServerOffset();
    bool IsEnabled() const { return m_bEnabled; }
    std::string GetCurCode();
    int GetCurSetCode();
    // The view ids that receive the pushes of a security.
    std::vector<std::string> GetSecurityViews(const std::string& strKey);
    std::vector<std::string> GetWantedKeys();
    std::vector<std::string> GetSentKeys();

private:
    void Subscribe(const char* pszCode, int nSetCode, int nLX, const char* pszParam);
    void Unsubscribe(const char* pszCode, int nSetCode);
    void TellServices(const char* pszKey, const char* pszCode, int nSetCode, int nLX, const char* pszParam);
    void MoreSubscribe(const char* pszViewID, const char* pszData);
    void SetCurClient(va_list args);
    int CopyAnswer(const char* pszKey, const char* pRequest, char* pBuffer, int* pnLength);
    // Hooks (HQDataMaintainHooks.cpp).
    int OnPush(kiv::mobile::ISession* pSession, kiv::taapi::IJob* pJob, int nErrType);
    void SyncClock(const char* pQuote);
    // Hands an initial answer to its state -> the hook's result (1 for a
    // refresh answer, which stops here).
    int TakeInitialAnswer(int nFuncID, const char* pBody, int nLength, int nRequired);
    void RecordInitialRequest(kiv::taapi::IJob* pJob, int nFuncID, const char* pBody, int nLength);
    // Enters the job in the table with one reference of its own.
    template <class V>
    void TrackJob(std::unordered_map<kiv::taapi::IJob*, V>& map, kiv::taapi::IJob* pJob, V value);
    // Without a session yet, takes this one and the client that owns it.
    void AdoptSession(kiv::mobile::ISession* pSession);

    std::string m_strCurCode;
    int m_nCurSetCode = 0;
    int m_nLX = 0;
    std::unordered_map<std::string, CMaintainData*> m_mapMaintain;  // one reference each
    int m_nServerOffset = 0;
    std::int64_t m_tLocalSync;
    std::int64_t m_tServerSync;
    std::recursive_mutex m_lockSvr;  // the service lock
    // Jobs out whose answers the service reads, each held by one reference
    // until it comes back: a job the network never finishes must not leave
    // its address to a later one.
    std::unordered_map<kiv::taapi::IJob*, std::string> m_mapSubJobs;
    std::unordered_map<kiv::taapi::IJob*, int> m_mapInitReq;
    bool m_bEnabled = false;
    bool m_bTimeSyncPending = true;
    bool m_bUserSZYL2 = false;
    // Security key -> the view ids, in the order they came.
    std::unordered_map<std::string, std::vector<std::string>> m_mapSecurityViews;
    // View key "%s,%s,%d" -> the JSON item (one reference each).
    std::map<std::string, struct JsonVariant*> m_mapWanted;
    std::map<std::string, struct JsonVariant*> m_mapSent;
    std::set<std::string> m_setCurPage;
    std::int64_t m_tLastChange = 0;
    bool m_bChanged = false;
    DWORD m_dwTimerID = 0;
};

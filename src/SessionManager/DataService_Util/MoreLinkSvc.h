// CMoreLinkSvc: the short-link pool, data service "MoreLinkSvc". It sits on
// the road of every job of the main quote session "HQSession": with
// "HQ"/"UseReqLimit" on, its send-before hook takes the session's jobs into
// two queues and sends them itself under a window of at most
// SendPendingNumMax requests in flight, the next going out as each answer
// passes its after-receive hook. With "HQ"/"UseHQShortLink" on as well
// (which forces the window on), redirects of targets 0 and 1 travel on short
// links (CShortLink) while the network is judged weak or the main link is
// down, and their answers come back to the caller through the main session.
//
// Not taken: "CTAJob_RAW" jobs, the TQL calls "ACL:checkuser" and
// "ACL.checkuser" (any case), the pool's own short-link jobs and jobs of
// other sessions. While a single-security page is open ("OneStockStart" ..
// "OneStockEnd") on a weak network, its requests (4650, 4651, 4653, 4654,
// 4655, 4670, 4679, 4680 whose quote key names the open security) go first,
// newest first, and for DelayJobTime milliseconds the others wait.
//
// Weak network: each redirect answer slower than 30 ms enters an 8-slot
// ring; the mode switches on when the ring's average exceeds AverageUseTime
// or one answer exceeds OneReqMaxUseTime, off otherwise, and the memory-cache
// value "Network"/"WeakNetwork" follows it. The 1-second watch timer turns it
// on for a redirect older than 2 x OneReqMaxUseTime once a link has
// connected; four link drops while the main link is up force it off.
//
// Settings ("HQ/ShortLink", 0 takes the default): "DefClusterID" "1000",
// "AverageUseTime" 250, "OneReqMaxUseTime" 350, "ShortLinkMaxConnect" 15,
// "ShortLinkFreeDisCon" 5, "DelayJobTime" 3000, "SendPendingNumMax" 5.
//
// Options: SetOpt "OneStockStart" (const char* code, int market),
// "OneStockEnd", "OID" (const char*); GetOpt "WeakNetworkFlag" (BYTE*).
//
// Errors the pool answers itself: 101/20001 "请求撤销!" (cancelled: backlog
// over 3 windows, page ended, pool destroyed) and 101/20004 "短链接链接失败"
// (the link carrying a parked request failed).
//
// Locks: the base lock guards the maps, the link list, counters and marks;
// the pool lock the two queues; taken in that order. No job is executed, no
// link connected and no job delivered under either lock, but for the failed
// parked job of a link drop, delivered under the base lock.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/DataService_Util/ShortLink.h"

class CMoreLinkSvc : public CDataServiceBase, public kiv::mobile::IMBTimer, public IShortLinkOwner {
public:
    // Picks the index of the host among nHosts after seeding with the seed
    // (seconds since 1970).
    using PFN_HOSTDRAW = int (*)(unsigned nSeed, int nHosts);
    static constexpr int kUseTimeSlots = 8;

    CMoreLinkSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CMoreLinkSvc() override;

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    void OnTimer(DWORD dwTimerID) override;
    void OnLinkEvent(CShortLink* pLink, kiv::mobile::SessionEvent* pEvent) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    // Replaces the random draw of the pool's host (null restores it) -> the
    // one replaced.
    static PFN_HOSTDRAW SetHostDraw(PFN_HOSTDRAW pfnDraw);

    void ClearQueues();
    void EndOneStock();

    // What the tests and the log read.
    struct Snapshot {
        unsigned nSendPending, nSendPendingMax, nAverageUseTime, nOneReqMaxUseTime, nMaxConnect, nFreeDisCon,
            nDelayJobTime, nErrorCount;
        int nAllReqNum;  // requests the pool has sent
        int nLinkJobs;   // jobs made on the listed links
        bool bWeakNetwork, bUseHQShortLink, bUseReqLimit;
        std::size_t nPriority, nNormal, nLinks, nForward, nWindow;
        std::int64_t useTimes[kUseTimeSlots];
        std::string strClusterID, strHostID;
    };
    Snapshot GetSnapshot();
    CShortLink* GetBalanceLink() const { return m_pBalance; }
    DWORD GetHouseTimer() const { return m_dwHouseTimer; }
    DWORD GetWatchTimer() const { return m_dwWatchTimer; }

private:
    void ReadSettings();
    int ChooseHost();
    void Enqueue(kiv::taapi::IJob* pJob);
    void QueueJob(kiv::taapi::IJob* pJob, bool bPriority);
    kiv::taapi::IJob* PopNext(bool bIgnoreDelay);
    bool InDelay();
    void TrySend(kiv::mobile::ISession* pSession);
    bool ShortLinkSend(kiv::taapi::IJob* pJob);
    // A counted link, or null.
    CShortLink* AcquireLink();
    void RecordUseTime(kiv::mobile::SessionEvent* pEvent);
    void SetWeakNetwork(bool bWeak, std::int64_t nAverage);
    void OnShortLinkAnswer(kiv::mobile::SessionEvent* pEvent, CShortLink* pLink);
    void CopyAnswer(kiv::taapi::IJob* pLinkJob, kiv::taapi::IJob* pMainJob);
    void CancelJob(kiv::taapi::IJob* pJob);
    // Delivers the job through the main session as a finished job.
    void Deliver(kiv::taapi::IJob* pJob);
    void HouseKeep();
    void Watch();
    // The main session with a reference for the caller (null: none).
    kiv::mobile::ISession* MainSession();

    kiv::mobile::ISession* m_pMainSession = nullptr;  // one reference held
    std::recursive_mutex m_poolLock;                  // the queues
    std::string m_strOID;
    bool m_bOneStock = false;
    std::int64_t m_tOneStockStart = 0;         // ms
    std::deque<kiv::taapi::IJob*> m_priority;  // one reference each, newest first
    std::deque<kiv::taapi::IJob*> m_normal;    // one reference each, oldest first
    DWORD m_dwDelayJobTime = 0;
    DWORD m_dwSendPendingNum = 0;
    DWORD m_dwSendPendingNumMax = 5;
    std::unordered_map<kiv::taapi::IJob*, kiv::taapi::IJob*> m_mapForward;  // link job -> main job (counted)
    std::unordered_map<kiv::taapi::IJob*, CShortLink*> m_mapLinkOfJob;      // counted links
    std::list<CShortLink*> m_links;                                         // counted
    int m_nMainSendCount = 0;
    std::unordered_map<kiv::taapi::IJob*, kiv::mobile::ISession*> m_mapMainJob;
    CShortLink* m_pBalance = nullptr;  // counted
    std::string m_strClusterID;
    std::string m_strHostID;
    unsigned m_nLinkCounter = 0;
    DWORD m_dwHouseTimer = 0;
    std::unordered_map<kiv::taapi::IJob*, std::int64_t> m_mapWindow;  // send time, ms
    std::int64_t m_useTimes[kUseTimeSlots] = {};
    int m_nAllReqNum = 0;
    unsigned m_nRing = 0;
    bool m_bWeakNetwork = false;
    DWORD m_dwWatchTimer = 0;
    DWORD m_dwAverageUseTime = 150;
    DWORD m_dwOneReqMaxUseTime = 250;
    std::string m_strOneStockCode;
    int m_nOneStockMarket = 0;
    bool m_bUseHQShortLink = false;
    bool m_bUseReqLimit = false;
    DWORD m_dwShortLinkMaxConnect = 15;
    DWORD m_dwShortLinkFreeDisCon = 15;
    DWORD m_dwShortLinkErrorCount = 10;
};

// CPageReqPartitionSvc: the data service "PageReqPartitionSvc". When the
// page of one security opens, its screens ask for the quote, combined
// quote, minute line, ticks, K-line and more at once; the service asks the
// quote server for all of it in one page-all request (function 4679, see
// PageAllRecords.h), holds the screens' own requests back, and answers each
// from its part of the page-all answer.
//
// It acts only when HQ/UsePageAllHQ of the system configuration is 1; then
// it hooks every session, watches Network/WeakNetwork of memcache.json and
// runs a 3-second timer. Otherwise every option answers 1 and nothing is
// taken.
//
// Options (SetOpt): "OneStockStart" (const char* code, int setcode, int
// quote level, const char* page parameters JSON, {"PageType":0} when empty)
// opens a page and sends the page-all request -> 0; 1 while the last page is
// not closed (nothing changes then), when the parameters do not parse or
// there is no session "HQSession". "OneStockEnd" closes the page: requests
// still held fail with 101/20001 "请求撤销!(PageAll)" -> 0, 1 without the
// session "HQSession". Other keys -> 0. GetOpt answers 0 for every key.
//
// A request is held when it is a "CTAJob_Redirect" of the page's security
// whose target is neither 1 nor 3 and whose function belongs to the page
// type (quote page 0: 4650, 4651, 4653, 4655, 4668, 4669; five-day page 1:
// 4650, 4651, 4668, 4670; K-line page 2: 4650, 4651, 4668 and 4654 of the
// page's K-line type), while the page is open and, once the answer is in or
// no request is out, for 2,999 ms after the page opened. A held request
// meets an answer already in at once. An answer that cannot be cut from the
// page-all answer fails its request with 101/20003 "错误请求!". A page-all
// answer that is an error, empty, shorter than its head or whose sections
// overrun it (-1 "行情主站应答异常") fails every held request with its
// error fields and stops holding for this page. After each round the
// service posts the local answer "CacheNotify" {"OperType":"ViewRefresh"}.
// On a weak network the page-all request goes again every 3 seconds while
// no answer is in, at most three times per page; an error answer to a
// resend is dropped while an answer is still awaited. An answer of a page
// already closed is dropped.
//
// Thread-safety: the hooks run on engine threads and the submitting
// thread, the options on the host's thread, the timer on the core's tick.
// The service lock guards the held requests, the page-all jobs and the page;
// sessions and jobs are never called under it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "SessionManager/DataServiceBase.h"

class CPageReqPartitionSvc : public CDataServiceBase, public kiv::mobile::CCfgHookBase, public kiv::mobile::IMBTimer {
public:
    CPageReqPartitionSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    // Unhooks, kills the timer and fails nothing: held requests and
    // page-all jobs are released.
    ~CPageReqPartitionSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    int GetOptV(const char*, va_list) override { return 0; }
    int SetOptV(const char* pszKey, va_list args) override;
    // 1 when the request is held for the page-all answer.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // 1 when the finished job was a page-all request of this service.
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    int OnSessionLoginSuccess(kiv::mobile::ISession*) override { return 0; }
    void OnCfgChange(kiv::mobile::ILocalCfg* pCfg, const char* pszSection, const char* pszKey,
                     const char* pszValue) override;
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    bool IsEnabled() const { return m_bEnabled; }
    // Requests held and not yet answered.
    int GetHeldCount();
    DWORD GetTimerID() const { return m_dwTimerID; }

private:
    // A held request and the session it is answered on, one reference each.
    struct CHeld {
        kiv::taapi::IJob* pJob;
        kiv::mobile::ISession* pSession;
    };
    // A page-all request in flight (one reference): the page it was sent for.
    struct CPageAllJob {
        std::string key;
        std::uint32_t dwPage;
    };
    struct CFailure {
        int nType;
        int nCode;
        std::string info;
    };

    int OneStockStart(const char* pszCode, int nSetcode, int nQuoteLevel, const char* pszParam);
    int OneStockEnd();
    // Sends the page-all request of the open page -> 0, or 1 when it cannot
    // be built or there is no session "HQSession".
    int SendPageAll();
    // Answers every held request from the stored answer.
    void SplitPageAll(kiv::mobile::ISession* pSession);
    bool BelongsToPage(int nFuncID, const std::string& body) const;
    std::string PageKey() const;
    // Answers the request (an error when the failure is given) and drops
    // the held references.
    static void Complete(const CHeld& held, const std::string& body, const CFailure* pFailure);
    void PostRefreshNotice();
    void Adopt(kiv::mobile::ISession* pSession);

    bool m_bEnabled = false;
    std::deque<CHeld> m_held;
    bool m_bOneStock = false;
    std::int64_t m_nStartMs = 0;
    bool m_bRequestPending = false;
    bool m_bAnswered = false;
    int m_nPageType = 0;
    bool m_bGivenUp = false;
    std::string m_strCode;
    int m_nSetcode = 0;
    int m_nQuoteLevel = 0;
    std::string m_strParam;
    std::uint32_t m_dwSendCount = 0;
    DWORD m_dwTimerID = 0;
    bool m_bResent = false;
    bool m_bWeakNetwork = false;
    std::string m_answer;
    std::unordered_map<kiv::taapi::IJob*, CPageAllJob> m_pageAllJobs;
    unsigned m_nKLineType = 0;
    // Counts the pages opened, so that an answer of a closed page is known
    // even when the same security opens again.
    std::uint32_t m_dwPage = 0;
    kiv::mobile::ILocalCfg* m_pMemCacheCfg = nullptr;  // hooked; not owned
};

// CProtocolSZSDK2KIVSrc: the data service "ProtocolSZSDK2KIVSrc" through
// which a level-2 data source run by the host (the level-2 host, around an
// exchange's level-2 SDK) serves or refreshes the binary quote answers the
// quote screens expect. It acts only when Public/UserSZYL2 of the system
// configuration is 1, and only for requests of market 1 with target 4 whose
// code lies in 1000..989999 and is no block index (breed types "BKZS" and
// "HYBKZS").
//
// - Tick lists (4655), order queues (4671) and level-2 quotes (4680) are
//   taken before they are sent: the service posts the host a local answer
//   "Local:ProtocolSZSDK2KIVSrc" whose content is {"FuncID", "Data" (the
//   request's fields), "JobID" (the job's handle)}, and when the host calls
//   SetOpt "SetAnsData" with {"JobID" (decimal text), "FuncID", "Data"} the
//   answer is turned into the binary record and the job completed.
// - Order books (4650) and quotes (4651) keep a subscription per security:
//   one request goes to the quote server, others wait for its answer or
//   are answered from the cache while a level-2 quote is under 3 seconds
//   old, a level-2 quote is asked for, and the server's answers are patched
//   with the level-2 values before every waiting job receives them.
// - SetOpt "SetPushData" (JSON text, code, market) turns the host's pushes
//   (level-2 quote, order queue) into binary records for the quote
//   maintenance ("HQDataMaintainSvr" options "SetPushHQ" and "SetQueue");
//   an empty code answers 1.
//
// The breed type of a security belongs to the user-interface helpers; the
// host installs their GetBreedTypeStr with SetBreedTypeSource. Without one
// no security counts as a block index.
//
// Thread-safety: the hooks run on engine threads, the options on the
// host's thread. One recursive lock guards the tables and subscriptions;
// sessions and jobs are never called under it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "SessionManager/DataServiceBase.h"

class CJsonRef;

// The breed-type name of a security (market, code); null or "" for none.
using PFN_GETBREEDTYPESTR = const char* (*)(short nMarket, const char* pszCode);

class CProtocolSZSDK2KIVSrc : public CDataServiceBase {
public:
    CProtocolSZSDK2KIVSrc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    // Removes the hook and releases every job and session the tables hold.
    ~CProtocolSZSDK2KIVSrc() override;

    // "IFTransL2Data" is accepted and writes nothing; any other key is
    // logged. Always 0.
    int GetOptV(const char* pszKey, va_list args) override;
    // "SetAnsData" (const char* JSON) -> 0; "SetPushData" (const char* JSON,
    // const char* code, int market) -> 1 for an empty code, else 0; other
    // keys go to the base.
    int SetOptV(const char* pszKey, va_list args) override;
    // 1 when the service has taken the job.
    int OnSendBefore(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // 1 when the finished job is held back until the level-2 quote arrives.
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    bool OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t) override { return true; }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    // Installs the breed-type lookup (null: none) for every instance.
    static void SetBreedTypeSource(PFN_GETBREEDTYPESTR pfnSource);

    bool IsOn() const { return m_bOn; }
    // Jobs taken for the host and not yet answered.
    int GetPendingCount();

private:
    // A job held with one reference, and the session it is completed on,
    // also with one reference.
    struct CHeldJob {
        kiv::taapi::IJob* pJob;
        kiv::mobile::ISession* pSession;
    };
    struct CSlot {
        std::string cached;  // the last answer, patched
        std::vector<CHeldJob> waiting;
        std::int64_t tLastAnswer = 0;  // seconds
        bool bInFlight = false;
    };
    struct CSubscription {
        CSlot slots[2];      // 4650, 4651
        std::string latest;  // the last 4680 answer
        std::string code;
        int nMarket = 0;
        std::int64_t tLastLevel2 = 0;  // seconds
        bool bLevel2Outstanding = false;
    };

    bool IsLevel2Request(kiv::taapi::IJob* pJob, int nMarket, const std::string& code) const;
    // Takes a tick, order-queue or level-2 request for the host.
    void TakeForHost(kiv::mobile::ISession* pSession, kiv::taapi::IJob* pJob, int nFuncID, const std::string& body,
                     int nMarket, const std::string& code);
    int OnQuoteSend(kiv::mobile::ISession* pSession, kiv::taapi::IJob* pJob, int nFuncID, std::string body, int nMarket,
                    const std::string& code);
    void RequestLevel2Quote(kiv::mobile::ISession* pSession, const std::string& code, int nMarket);
    void SetAnsData(const char* pszJson);
    int SetPushData(const char* pszJson, const char* pszCode, int nMarket);
    // After a level-2 quote: the subscription refreshed and its waiting jobs
    // completed.
    void ApplyLevel2Quote(const std::string& code, int nMarket, const std::string& answer, const CJsonRef& data);
    CSubscription& FindSubscription(const std::string& code, int nMarket, bool* pbCreated);
    // Completes the job on the session with the body and drops the held
    // references.
    static void Complete(const CHeldJob& held, const std::string& body, bool bRelease);
    static void ReleaseHeld(CHeldJob& held);

    bool m_bOn = false;
    // Jobs let through to the server (one reference each) -> 4650 or 4651.
    std::unordered_map<kiv::taapi::IJob*, int> m_watched;
    // Jobs taken for the host -> the job and its session.
    std::unordered_map<kiv::taapi::IJob*, CHeldJob> m_answerSessions;
    std::unordered_map<kiv::taapi::IJob*, std::string> m_requestCopies;
    std::unordered_map<std::string, std::string> m_latestRecords;  // code -> last 4680 answer
    std::map<std::string, std::unique_ptr<CSubscription>> m_subscriptions;
};

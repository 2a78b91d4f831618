// CDataServiceBase: the base of every data service. It gives a service its
// name, its client and that client's session, string-keyed options, the table
// of engine jobs it has sent with the caller's data of each, the dispatch of
// their completion to OnAnswer or OnError, and answers made locally that the
// host cannot tell from a server's. It is a session event hook: finished jobs
// reach it through OnRecvAfter once its hook is in the session's list (a
// service built for a client adds it through the client's AddEventHook, a
// client-less one through the core's AddSessionHook, or later "SetCurClient").
//
// Options: "SetCurClient" (IMBClient*, null to drop the client and session)
// and "SetAnsFormat" (accepted, nothing changes) answer 0; any other key is
// logged "不支持Key-->%s(%s)" and answers 1. Derived services pass keys they do
// not know on to the base's SetOptV.
//
// Sending: create the job with the session's CreateJob (job type m_nJobType),
// set its properties, SubmitJob (job, caller data), then release your own
// reference. The entry leaves the table when the job's completion arrives
// (ErrType 0: OnAnswer; else OnError, and a local error answer when OnError
// returns false). A job the session refuses stays in the table.
//
// Local answers (PostLocalAnswer): a "CTAJob_InetTQL" job named "Local:<name>"
// carrying the service's current request number, whose body is an IX answer
// with the fields "Content" (the content's compact JSON) and "ContentType"
// and the return line (error code, error text), delivered to the session as a
// finished job (event 16).
//
// Thread-safety: OnRecvAfter runs on engine threads; SubmitJob, the options
// and PostLocalAnswer on the host's or engine threads. The job table is
// touched only under the service's recursive lock, which is never held while
// the session or the handlers are called.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <unordered_map>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"
#include "vezeveza/clibmisc/mt.h"

struct JsonVariant;

class CDataServiceBase : public kiv::mobile::IDataService, public kiv::mobile::CEventHookBase {
public:
    // The client (may be null) gets a reference, and so does its session.
    CDataServiceBase(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore, const char* pszServiceName);
    // Releases the session and the client.
    ~CDataServiceBase() override;
    CDataServiceBase(const CDataServiceBase&) = delete;
    CDataServiceBase& operator=(const CDataServiceBase&) = delete;

    // Log the key, then SetOptV / GetOptV.
    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    int GetSerialNo() override;
    // The name the services' own code uses for GetSerialNo: request and
    // task ids.
    int NextSerial() { return GetSerialNo(); }
    // The host's request; the base does nothing -> 0. Services whose work
    // starts from a caller derive from CRunDataService below.
    int Request(std::int64_t nReqNo, const char* pszParam, ...) override;

    virtual int GetOptV(const char* pszKey, va_list args);
    virtual int SetOptV(const char* pszKey, va_list args);
    // 1 when the event's job was this service's (the session's walk of hooks
    // stops), else 0. A client-less service first binds to the client of the
    // event's session.
    int OnRecvAfter(kiv::mobile::ISession* pSession, kiv::mobile::SessionEvent* pEvent) override;
    // A job of this service finished with ErrType 0. The base does nothing.
    virtual void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                          int nBodyLength, std::int64_t nCallerData);
    // A job of this service failed. False (the base's answer) makes the base
    // answer the caller locally with the error.
    virtual bool OnError(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, int nErrorType,
                         const char* pszErrorText, std::int64_t nCallerData);
    // The service's registry record.
    virtual const kiv::mobile::ServiceClassInfo* GetClassInfo() = 0;

    // Records the job with the caller's data (replacing an entry of the same
    // job), then hands it to the session -> the session's result; -4 without
    // a session.
    int SubmitJob(kiv::taapi::IJob* pJob, std::int64_t nCallerData);
    // SubmitJob, then gives up the caller's reference to the job (null: no
    // job). True when the session took it; false when there is no job or
    // session or the session refused it: no answer will come, so the job
    // leaves the table.
    bool SendJob(kiv::taapi::IJob* pJob, std::int64_t nCallerData);
    // Answers the current request locally (see the file comment). Without a
    // client or session only logs "m_pIMBClient 为空".
    void PostLocalAnswer(JsonVariant* hContent, const char* pszName, const char* pszContentType, int nErrorCode,
                         const char* pszErrorText, bool bSetError);

    const char* GetServiceName() const { return m_szServiceName; }
    kiv::mobile::IMBClient* GetClient() const { return m_pIMBClient; }
    kiv::mobile::IAppCore* GetAppCore() const { return m_pIAppCore; }
    kiv::mobile::ISession* GetSession() const { return m_pISession; }
    // Jobs sent and not yet finished.
    int GetJobCount();
    bool FindJob(kiv::taapi::IJob* pJob, std::int64_t* pnCallerData);

protected:
    // Makes the client (may be null) and its session the service's.
    void BindClient(kiv::mobile::IMBClient* pClient);
    // "SetCurClient" of a service hooked into its own client's session: the
    // hook leaves the current session, joins the new client's, and the
    // client is bound (null: none) -> 0.
    int MoveHookToClient(kiv::mobile::IMBClient* pClient);

    kiv::mobile::IMBClient* m_pIMBClient = nullptr;  // one reference held
    kiv::mobile::IAppCore* m_pIAppCore;
    bool m_bRunning = false;                       // for derived services
    std::int64_t m_nCallerData = 0;                // for derived services
    kiv::mobile::ISession* m_pISession = nullptr;  // one reference held
    // The request number of the current request; local answers carry it.
    // Options set it from the host's and engine threads alike.
    std::atomic<std::uint64_t> m_nReqNo{0};
    int m_nJobType = 5;
    char m_szRequest[32] = {};
    char m_szServiceName[32] = {};
    std::unordered_map<kiv::taapi::IJob*, std::int64_t> m_mapJobs;
    CRITICAL_SECTION m_lock;
    // Local answers as IX data sets (true) or as JSON text.
    bool m_bAnsIX = true;
};

// A service whose work starts from a caller: the operation is Run (caller
// data, text, length), and the host's Request (request number, text, int
// length) calls it with the request number as the caller data. The caller
// data lives in m_nReqNo, which the service's local answers carry.
class CRunDataService : public CDataServiceBase {
public:
    using CDataServiceBase::CDataServiceBase;

    int Request(std::int64_t nReqNo, const char* pszParam, ...) final;
    virtual int Run(std::uint64_t dwData, const char* pszParam, int nLength) = 0;
};

// The creator of a registry record: a new T for the client and the core.
template <class T>
kiv::mobile::IDataService* CreateDataService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore) {
    return new T(pClient, pCore);
}

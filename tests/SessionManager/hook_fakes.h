// Fakes for the services that sit in a session's path (the answer cache,
// the quote maintenance): engine jobs with every property those services
// use, a session that runs its hooks as the real one does and records what
// it sent and what reached the host, a session manager that gives every
// session the manager's hooks, and a host fixture that runs a real CAppCore
// over them.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/appcore/ISession.h"
#include "fakes.h"
#include "litejson/json.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "taapi/taapi.h"

namespace kivtest {

// Jobs alive at this moment, so tests can see that none is leaked or freed
// too early.
inline int& liveJobs() {
    static int s_nLive = 0;
    return s_nLive;
}

class QJob : public kiv::taapi::IJob {
public:
    QJob(const char* pszClass, std::int64_t nJobData, int nJobType)
        : cls(pszClass), jobData(nJobData), jobType(nJobType) {
        ++liveJobs();
    }
    ~QJob() override { --liveJobs(); }
    BOOL Execute() override { return TRUE; }
    BOOL SetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "Name") name = va_arg(a, const char*);
        else if (key == "ErrInfo") errInfo = va_arg(a, const char*);
        else if (key == "ErrType") errType = va_arg(a, int);
        else if (key == "ErrCode") errCode = va_arg(a, int);
        else if (key == "ReqNo") reqNo = va_arg(a, int);
        else if (key == "Target") target = va_arg(a, int);
        else if (key == "JobTimeOut") timeOut = va_arg(a, int);
        else if (key == "CmdNo") cmdNo = va_arg(a, int);
        else if (key == "AddRef") ++refs;
        else if (key == "JobDataString") {
            const char* p = va_arg(a, const char*);
            hasDataString = p != nullptr;
            dataString = p ? p : "";
        } else if (key == "Body") {
            const char* p = static_cast<const char*>(va_arg(a, const void*));
            int n = va_arg(a, int);
            body.assign(p && n > 0 ? p : "", p && n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (key == "PushBody") {
            const char* p = static_cast<const char*>(va_arg(a, const void*));
            int n = va_arg(a, int);
            pushBody.assign(p && n > 0 ? p : "", p && n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (key == "PushType") {
            pushType = va_arg(a, int);
        } else if (key == "TFSParam") {
            tfsRoute = va_arg(a, const char*);
            tfsPath = va_arg(a, const char*);
            va_arg(a, int);
        } else {
            return FALSE;
        }
        return TRUE;
    }
    BOOL GetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "ObjClsName") *va_arg(a, const char**) = cls.c_str();
        else if (key == "Name") *va_arg(a, const char**) = name.c_str();
        else if (key == "ErrInfo") *va_arg(a, const char**) = errInfo.c_str();
        else if (key == "ErrType") *va_arg(a, int*) = errType;
        else if (key == "ErrCode") *va_arg(a, int*) = errCode;
        else if (key == "ReqNo") *va_arg(a, int*) = reqNo;
        else if (key == "Target") *va_arg(a, int*) = target;
        else if (key == "JobTimeOut") *va_arg(a, int*) = timeOut;
        else if (key == "CmdNo") *va_arg(a, int*) = cmdNo;
        else if (key == "JobData") *va_arg(a, std::int64_t*) = jobData;
        else if (key == "JobType") *va_arg(a, int*) = jobType;
        else if (key == "PushType") *va_arg(a, int*) = pushType;
        else if (key == "JobDataString") *va_arg(a, const char**) = hasDataString ? dataString.c_str() : nullptr;
        else if (key == "Body") {
            *va_arg(a, const char**) = body.data();
            *va_arg(a, int*) = static_cast<int>(body.size());
        } else if (key == "PushBody") {
            *va_arg(a, const char**) = pushBody.data();
            *va_arg(a, int*) = static_cast<int>(pushBody.size());
        } else {
            return FALSE;
        }
        return TRUE;
    }
    int Release() override {
        int n = --refs;
        if (n == 0) delete this;
        return n;
    }

    std::string cls, name, errInfo, body, dataString, pushBody, tfsRoute, tfsPath;
    bool hasDataString = false;
    std::int64_t jobData;
    int jobType;
    int errType = 0, errCode = 0, reqNo = 0, target = 0, timeOut = 0, pushType = 0, cmdNo = 0, refs = 1;
};

inline QJob* NewRedirect(int nReqNo, const std::string& body, int nTarget = 0) {
    auto* pJob = new QJob("CTAJob_Redirect", 0, 5);
    pJob->reqNo = nReqNo;
    pJob->target = nTarget;
    pJob->body = body;
    return pJob;
}

inline QJob* NewTQL(const char* pszName, const std::string& body) {
    auto* pJob = new QJob("CTAJob_InetTQL", 0, 5);
    pJob->name = pszName;
    pJob->body = body;
    return pJob;
}

// A member of a JSON object text ("" when absent), and the member count.
inline std::string JsonMember(const std::string& text, const char* pszName) {
    JsonVariant* hRoot = JsonParseText(text.c_str(), 936, 936);
    JsonVariant* hMember = JsonVariantGetByName(hRoot, pszName, FALSE);
    std::string value = hMember ? JsonVariantGetText(hMember, TRUE) : "";
    JsonVariantRelease(hMember);
    JsonVariantRelease(hRoot);
    return value;
}

inline int JsonMemberCount(const std::string& text) {
    JsonVariant* hRoot = JsonParseText(text.c_str(), 936, 936);
    int n = JsonVariantGetCount(hRoot);
    JsonVariantRelease(hRoot);
    return n;
}

// What reached the host through a session: a copy of the job's fields.
struct HostEvent {
    int event;
    QJob* job;  // no reference: compare only
    std::string cls, name, body, errInfo, dataString;
    int reqNo, target, errType, errCode, pushType;
    bool hasDataString;
};

class QSession : public NeutralSession {
public:
    explicit QSession(const char* pszName) : sessionName(pszName) {}
    ~QSession() override {
        for (QJob* pJob : sent) pJob->Release();
    }
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "ServerNow") == 0) {
            char* p = va_arg(a, char*);
            int n = va_arg(a, int);
            std::snprintf(p, static_cast<std::size_t>(n), "%lld", serverNow);
        }
        va_end(a);
        return 0;
    }
    LONG AddRef() override { return ++refs; }
    LONG Release() override {
        if (--refs != 0) return 0;
        delete this;
        return 1;
    }
    // Hooks in order; a taken job stops; else the job goes to the network
    // (the session keeps a reference, as the engine would).
    int Execute(kiv::taapi::IJob* pJob) override {
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_SEND_BEFORE, this, pJob};
        for (kiv::mobile::IEventHook* h : std::vector<kiv::mobile::IEventHook*>(hooks)) {
            if (h->OnSendBefore(this, &e) == 1) {
                ++taken;
                return 0;
            }
        }
        if (refuse != 0) return refuse;
        pJob->Set("AddRef");
        sent.push_back(static_cast<QJob*>(pJob));
        return 0;
    }
    kiv::taapi::IJob* CreateJob(const char* cls, std::int64_t data, int type) override {
        if (failCreateJob || !cls || !*cls) return nullptr;
        ++created;
        return new QJob(cls, data, type);
    }
    int AddEventHook(kiv::mobile::IEventHook* h) override {
        for (auto* x : hooks)
            if (x == h) return 0;
        hooks.push_back(h);
        return 0;
    }
    int RemoveEventHook(kiv::mobile::IEventHook* h) override {
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if (*it == h) {
                hooks.erase(it);
                break;
            }
        }
        return 0;
    }
    int OnRecvAfter(kiv::mobile::SessionEvent* e, BOOL) override {
        for (auto h : std::vector<kiv::mobile::IEventHook*>(hooks.rbegin(), hooks.rend())) {
            if (h->OnRecvAfter(this, e) == 1) return 0;
        }
        auto* job = static_cast<QJob*>(e->pJob);
        host.push_back({e->nEvent, job, job->cls, job->name, job->body, job->errInfo, job->dataString, job->reqNo,
                        job->target, job->errType, job->errCode, job->pushType, job->hasDataString});
        return 0;
    }
    const char* GetSessionName() override { return sessionName.c_str(); }
    BOOL IsLogin() override { return login; }
    BOOL IsConnected() override { return connected; }
    int GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) override { return 5; }

    // Forgets what went to the network.
    void DropSent() {
        for (QJob* pJob : sent) pJob->Release();
        sent.clear();
    }
    // Takes the job off the network list (the caller gets the session's
    // reference); null when it was not sent.
    QJob* TakeSent(std::size_t nIndex = 0) {
        if (nIndex >= sent.size()) return nullptr;
        QJob* pJob = sent[nIndex];
        sent.erase(sent.begin() + static_cast<long>(nIndex));
        return pJob;
    }
    // The server's answer to a sent job: body, then the finished event.
    void Answer(QJob* pJob, const std::string& body, int nErrType = 0, int nErrCode = 0, const char* pszErrInfo = "") {
        pJob->body = body;
        pJob->errType = nErrType;
        pJob->errCode = nErrCode;
        pJob->errInfo = pszErrInfo;
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, this, pJob};
        OnRecvAfter(&e, FALSE);
    }

    std::string sessionName;
    std::vector<kiv::mobile::IEventHook*> hooks;
    std::vector<QJob*> sent;  // one reference each
    std::vector<HostEvent> host;
    LONG refs = 0;
    BOOL login = FALSE;
    BOOL connected = TRUE;
    bool failCreateJob = false;
    int refuse = 0;  // Execute's result for jobs no hook takes; 0 sends them
    long long serverNow = 0;
    int taken = 0, created = 0;
};

// A session manager over fake sessions of one kind: each made on the first
// ask (one reference held, the manager's hooks given to it), found by name,
// released when destroyed or with the manager; a hook added later reaches
// every session. GetOpt answers "RSManager" with none. Made and Destroyed
// let a kind of manager add to the making and the destroying.
template <class Session>
class HookedSessionManager : public NeutralSessionManager {
public:
    ~HookedSessionManager() override {
        for (auto& [name, s] : sessions) s->Release();
    }
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "RSManager") == 0) *va_arg(a, CSysRSManager**) = nullptr;
        va_end(a);
        return 0;
    }
    int Init(const char*) override { return 0; }
    int Exit() override { return 0; }
    kiv::mobile::ISession* CreateSession(const char* name) override {
        Session*& s = sessions[name];
        if (!s) {
            s = new Session(name);
            s->AddRef();
            Made(*s);
            for (auto* h : hooks) s->AddEventHook(h);
        }
        return s;
    }
    void DestroySession(const char* name) override {
        auto it = sessions.find(name);
        if (it == sessions.end()) return;
        Destroyed(name);
        it->second->Release();
        sessions.erase(it);
    }
    kiv::mobile::ISession* FindSession(const char* name) override {
        auto it = sessions.find(name);
        return it == sessions.end() ? nullptr : it->second;
    }
    kiv::taapi::IEngine* GetEngine() override { return nullptr; }
    int AddEventHook(kiv::mobile::IEventHook* h) override {
        hooks.push_back(h);
        for (auto& [name, s] : sessions) s->AddEventHook(h);
        return 0;
    }
    int RemoveEventHook(kiv::mobile::IEventHook* h) override {
        for (auto it = hooks.begin(); it != hooks.end(); ++it) {
            if (*it == h) {
                hooks.erase(it);
                break;
            }
        }
        for (auto& [name, s] : sessions) s->RemoveEventHook(h);
        return 0;
    }
    std::map<std::string, Session*> sessions;
    std::vector<kiv::mobile::IEventHook*> hooks;

protected:
    virtual void Made(Session&) {}
    virtual void Destroyed(const char*) {}
};

class QSessionManager : public HookedSessionManager<QSession> {};

inline QSessionManager*& currentManager() {
    static QSessionManager* s_pManager = nullptr;
    return s_pManager;
}

inline kiv::mobile::ISessionManager* CreateQSessionManager(kiv::mobile::IAppCore*) {
    currentManager() = new QSessionManager();
    return currentManager();
}

// The service records a host fixture registers.
inline std::vector<const kiv::mobile::ServiceClassInfo*>& hostRecords() {
    static std::vector<const kiv::mobile::ServiceClassInfo*> s_records;
    return s_records;
}

inline void RegisterHostRecords(kiv::mobile::IAppCore* pCore) {
    for (const auto* pInfo : hostRecords()) pCore->GetDataModel()->RegisterService(pInfo);
}

// A real application core over the fake session layer, in a temporary home
// with the given syscfg.json; Start creates the client of "HQSession".
class HostFixture {
public:
    explicit HostFixture(std::vector<const kiv::mobile::ServiceClassInfo*> records) : host(dir.path()) {
        hostRecords() = std::move(records);
    }
    ~HostFixture() { Stop(); }

    void WriteHome(const std::string& name, const std::string& text) { writeFile(host.home + name, text); }
    // Initialises the core and creates the "HQSession" client -> Init's result.
    int Start(const std::string& syscfgJson) {
        WriteHome("syscfg.json", syscfgJson);
        core = std::make_unique<CAppCore>(&CreateQSessionManager, &RegisterHostRecords);
        int nResult = core->Init(&host);
        if (nResult == 0) client = core->CreateClient(0, "HQSession");
        return nResult;
    }
    void Stop() {
        if (core) core->Exit();
        core.reset();
        client = nullptr;
    }
    QSession* Session() { return currentManager()->sessions["HQSession"]; }
    kiv::mobile::IDataService* Service(const char* pszName) { return core->GetDataService(nullptr, pszName); }

    TempDir dir;
    FakeAppInfo host;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
};

}  // namespace kivtest

// Small fakes of the session layer, the TA engine's jobs and the host, for
// the application-core tests.
#pragma once

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"
#include "taapi/taapi.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace kivtest {

// A job with a property bag of the keys the core and services use.
class FakeJob : public kiv::taapi::IJob {
public:
    FakeJob(const char* pszClass, std::int64_t nJobData, int nJobType)
        : cls(pszClass), jobData(nJobData), jobType(nJobType) {}
    BOOL Execute() override {
        ++executed;
        return TRUE;
    }
    BOOL SetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "Name") name = va_arg(a, const char*);
        else if (key == "ErrInfo") errInfo = va_arg(a, const char*);
        else if (key == "ErrType") errType = va_arg(a, int);
        else if (key == "ErrCode") errCode = va_arg(a, int);
        else if (key == "ReqNo") reqNo = va_arg(a, int);
        else if (key == "Target") target = va_arg(a, int);
        else if (key == "JobDataString") {
            const char* p = va_arg(a, const char*);
            hasJobDataString = p != nullptr;
            jobDataString = p ? p : "";
        } else if (key == "AddRef") ++refs;
        else if (key == "Body") {
            const char* p = static_cast<const char*>(va_arg(a, const void*));
            int n = va_arg(a, int);
            body.assign(p ? p : "", p ? n : 0);
        } else return FALSE;
        return TRUE;
    }
    BOOL GetV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "ObjClsName") *va_arg(a, const char**) = cls.c_str();
        else if (key == "Name") *va_arg(a, const char**) = name.c_str();
        else if (key == "ErrInfo") *va_arg(a, const char**) = errInfo.c_str();
        else if (key == "ErrType") *va_arg(a, int*) = errType;
        else if (key == "ErrCode") *va_arg(a, int*) = errCode;
        else if (key == "JobData") *va_arg(a, std::int64_t*) = jobData;
        else if (key == "JobType") *va_arg(a, int*) = jobType;
        else if (key == "ReqNo") *va_arg(a, int*) = reqNo;
        else if (key == "Target") *va_arg(a, int*) = target;
        else if (key == "JobDataString") *va_arg(a, const char**) = hasJobDataString ? jobDataString.c_str() : nullptr;
        else if (key == "Body") {
            *va_arg(a, const char**) = body.data();
            *va_arg(a, int*) = static_cast<int>(body.size());
        } else return FALSE;
        return TRUE;
    }
    int Release() override {
        int n = --refs;
        if (n == 0) delete this;
        return n;
    }

    std::string cls, name, errInfo, body, jobDataString;
    std::int64_t jobData;
    int jobType;
    int errType = 0, errCode = 0, reqNo = 0, target = 0, executed = 0, refs = 1;
    bool hasJobDataString = false;
};

// An engine that only keeps the "ConfigXml" it is given.
class FakeEngine : public kiv::taapi::IEngine {
public:
    BOOL StartupEx(char*, int) override { return TRUE; }
    BOOL ShutdownEx(int) override { return TRUE; }
    void ClearupEx() override {}
    kiv::taapi::IClient* CreateClient(const char*, int) override { return nullptr; }
    kiv::taapi::IJob* CreateJob(kiv::taapi::IClient*, const char*, int, int, std::int64_t,
                                kiv::taapi::IJobQueue*) override {
        return nullptr;
    }
    kiv::taapi::IJobQueue* QueryJobQueue(const char*) override { return nullptr; }
    kiv::taapi::IJobQueue* CreateJobQueue(const char*, kiv::taapi::TAJOBNOTIFYPROC, void*, DWORD, int) override {
        return nullptr;
    }
    BOOL SetV(const char* k, va_list a) override {
        if (std::strcmp(k, "ConfigXml") != 0) return FALSE;
        const char* p = va_arg(a, const char*);
        int n = va_arg(a, int);
        configXml.assign(p, n);
        return TRUE;
    }
    BOOL GetV(const char*, va_list) override { return FALSE; }
    int Release() override { return 1; }
    std::string configXml;
};

// The session operations the application-core fakes do not script, each
// answering as a session with nothing to do would: no job, no event, no
// state change.
class NeutralSession : public kiv::mobile::ISession {
public:
    BOOL Init(kiv::mobile::IMsgNotify*, DWORD, const char*) override { return TRUE; }
    int Exit(BOOL) override { return 0; }
    int Connect() override { return 0; }
    int ReConnect() override { return 0; }
    int CommitLoginSuccess() override { return 0; }
    int AbortLoginOperator() override { return 0; }
    int ExitStart() override { return 0; }
    int ExitComplete() override { return 0; }
    int GetState() override { return kiv::mobile::SS_Idle; }
    kiv::taapi::IJob* CreateSyncJob(const char*, std::int64_t, int) override { return nullptr; }
    kiv::mobile::ISessionManager* GetSessionManager() override { return nullptr; }
    kiv::taapi::IEngine* GetEngine() override { return nullptr; }
    kiv::taapi::IClient* GetClient() override { return nullptr; }
    int RemoveAllEventHooks() override { return 0; }
    BOOL PopEvent(kiv::mobile::SessionEvent*) override { return FALSE; }
    void GetEthernetIp(char* pszBuffer, int nSize) override {
        if (pszBuffer && nSize > 0) pszBuffer[0] = '\0';
    }
    void GetInternetIp(char* pszBuffer, int nSize) override { GetEthernetIp(pszBuffer, nSize); }
    BOOL HasLogined() override { return FALSE; }
    BOOL HasConnected() override { return FALSE; }
    BOOL IsClosed() override { return FALSE; }
};

// The same for the session manager's operations.
class NeutralSessionManager : public kiv::mobile::ISessionManager {
public:
    void DetachSession(kiv::mobile::ISession*) override {}
    kiv::mobile::ISession* FindSessionByClient(kiv::taapi::IClient*) override { return nullptr; }
    BOOL PopEvent(kiv::mobile::SessionEvent*) override { return FALSE; }
    void PushEvent(kiv::mobile::SessionEvent*) override {}
    kiv::taapi::IJobQueue* GetJobQueue() override { return nullptr; }
    kiv::taapi::IJobQueue* GetSyncJobQueue() override { return nullptr; }
};

class FakeSession : public NeutralSession {
public:
    explicit FakeSession(const char* pszName) : sessionName(pszName) {}
    ~FakeSession() override {
        for (kiv::taapi::IJob* pJob : held) pJob->Release();
    }
    int SetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        std::string key = k;
        if (key == "HostID") options.push_back(key + "=" + va_arg(a, const char*));
        else options.push_back(key + "=" + std::to_string(va_arg(a, int)));
        va_end(a);
        return 0;
    }
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "ClusterID") == 0) {
            char* p = va_arg(a, char*);
            int n = va_arg(a, int);
            std::snprintf(p, n, "%s", clusterID.c_str());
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
    int Execute(kiv::taapi::IJob* pJob) override {
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_SEND_BEFORE, this, pJob};
        for (kiv::mobile::IEventHook* h : std::vector<kiv::mobile::IEventHook*>(hooks)) {
            if (h->OnSendBefore(this, &e) == 1) {
                ++taken;
                return 0;
            }
        }
        executed.push_back(pJob);
        if (holdExecuted) Hold(pJob);
        return executeResult;
    }
    kiv::taapi::IJob* CreateJob(const char* cls, std::int64_t data, int type) override {
        if (std::strcmp(cls, "CTAJob_InetTQL") != 0 && std::strcmp(cls, "CTAJob_Redirect") != 0) return nullptr;
        auto* job = new FakeJob(cls, data, type);
        Hold(job);
        return job;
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
        for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
            if ((*it)->OnRecvAfter(this, e) == 1) return 0;
        }
        auto* job = static_cast<FakeJob*>(e->pJob);
        Hold(job);
        delivered.push_back({e->nEvent, job->name, job->errInfo, job->body, job->jobData, job->jobType, job->errType,
                             job->errCode, job});
        return 0;
    }
    // Keeps the job alive as long as the session: its address then names
    // it alone, and no job made later can take it over.
    void Hold(kiv::taapi::IJob* pJob) {
        for (kiv::taapi::IJob* p : held) {
            if (p == pJob) return;
        }
        pJob->Set("AddRef");
        held.push_back(pJob);
    }
    const char* GetSessionName() override { return sessionName.c_str(); }
    BOOL IsLogin() override { return login; }
    BOOL IsConnected() override { return TRUE; }
    int GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) override {
        return localJobType;
    }

    struct Delivered {
        int event;
        std::string name, errInfo, body;
        std::int64_t jobData;
        int jobType, errType, errCode;
        kiv::taapi::IJob* job;  // held by the session: its address is its own
    };
    std::string sessionName, clusterID;
    std::vector<kiv::mobile::IEventHook*> hooks;
    std::vector<kiv::taapi::IJob*> executed;
    // With holdExecuted the session keeps a reference of every job it sends,
    // so that tests can read the jobs after their senders released them; it
    // always keeps those it made and those it delivered.
    bool holdExecuted = false;
    std::vector<kiv::taapi::IJob*> held;
    std::vector<Delivered> delivered;
    std::vector<std::string> options;
    LONG refs = 0;
    BOOL login = FALSE;
    int executeResult = 0, localJobType = 9, taken = 0;
};

// What the fake manager does and saw; one per test.
struct FakeManagerState {
    int initResult = 0;
    std::string initXml;
    std::vector<std::string> setLogLevels;
    std::vector<std::string> destroyed;
    std::vector<kiv::mobile::IEventHook*> hooks;
    CSysRSManager* rsManager = nullptr;
    FakeEngine engine;
    class FakeSessionManager* manager = nullptr;
};
inline FakeManagerState& managerState() {
    static FakeManagerState s;
    return s;
}

class FakeSessionManager : public NeutralSessionManager {
public:
    FakeSessionManager() { managerState().manager = this; }
    ~FakeSessionManager() override {
        for (auto& [name, s] : sessions) s->Release();
        managerState().manager = nullptr;
    }
    int SetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "SetLogLevel") == 0) managerState().setLogLevels.push_back(std::to_string(va_arg(a, int)));
        va_end(a);
        return 0;
    }
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "RSManager") == 0) *va_arg(a, CSysRSManager**) = managerState().rsManager;
        va_end(a);
        return 0;
    }
    int Init(const char* xml) override {
        managerState().initXml = xml ? xml : "";
        return managerState().initResult;
    }
    int Exit() override { return 0; }
    kiv::mobile::ISession* CreateSession(const char* name) override {
        auto& s = sessions[name];
        if (!s) {
            s = new FakeSession(name);
            s->AddRef();
        }
        return s;
    }
    void DestroySession(const char* name) override {
        auto it = sessions.find(name);
        if (it == sessions.end()) return;
        managerState().destroyed.push_back(name);
        it->second->Release();
        sessions.erase(it);
    }
    kiv::mobile::ISession* FindSession(const char* name) override {
        auto it = sessions.find(name);
        return it == sessions.end() ? nullptr : it->second;
    }
    kiv::taapi::IEngine* GetEngine() override { return &managerState().engine; }
    int AddEventHook(kiv::mobile::IEventHook* h) override {
        managerState().hooks.push_back(h);
        return 0;
    }
    int RemoveEventHook(kiv::mobile::IEventHook* h) override {
        auto& v = managerState().hooks;
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (*it == h) {
                v.erase(it);
                break;
            }
        }
        return 0;
    }
    FakeSession* session(const std::string& name) {
        auto it = sessions.find(name);
        return it == sessions.end() ? nullptr : it->second;
    }
    std::map<std::string, FakeSession*> sessions;
};

inline kiv::mobile::ISessionManager* CreateFakeSessionManager(kiv::mobile::IAppCore*) {
    return new FakeSessionManager();
}

// The host's folders under one temporary folder.
class FakeAppInfo : public kiv::mobile::IAppInfo {
public:
    explicit FakeAppInfo(const std::string& root) : home(root + "/home/"), log(root + "/log/"), tmp(root + "/tmp/") {
        std::filesystem::create_directories(home + "syscfg");
        std::filesystem::create_directories(log);
        std::filesystem::create_directories(tmp);
    }
    const char* GetAppPath() override { return home.c_str(); }
    const char* GetHomePath() override { return home.c_str(); }
    const char* GetSysCfgPath() override { return home.c_str(); }
    const char* GetLogPath() override { return log.c_str(); }
    const char* GetAppPathEx() override { return home.c_str(); }
    const char* GetTmpPath() override { return tmp.c_str(); }
    const char* GetUserPath() override { return home.c_str(); }
    const char* GetTmpPathEx() override { return tmp.c_str(); }
    const char* GetTaapiXml() override { return taapiXml.c_str(); }
    const char* GetExeName() override { return "kiv"; }
    const char* GetMachineInfo() override { return machineInfo.c_str(); }
    const char* GetAppInfo() override { return ""; }
    void PostAppMessage(int nCode, const char* pszText) override {
        std::lock_guard<std::mutex> guard(messageLock);
        messages.emplace_back(nCode, pszText ? pszText : "");
    }
    std::string home, log, tmp, taapiXml, machineInfo;
    std::mutex messageLock;
    std::vector<std::pair<int, std::string>> messages;  // what reached the user interface
};

}  // namespace kivtest

// Fakes for the short link and the short-link pool: jobs whose Execute puts
// them on a wire the test answers at the time it chooses, sessions whose
// connection, login and event list the test drives, a session manager that
// knows a best host, and a host that runs a real application core over them
// with a fake clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/MoreLinkSvc.h"
#include "SessionManager/hook_fakes.h"
#include "SessionManager/test_util.h"

namespace linktest {

class LinkJob;

// Every job executed on the engine, in order; one reference each.
inline std::vector<LinkJob*>& wire() {
    static std::vector<LinkJob*> s_wire;
    return s_wire;
}

// Runs inside the next job's Execute, once: what another thread of the
// program does while that job is on its way out.
inline std::function<void()>& duringNextExecute() {
    static std::function<void()> s_action;
    return s_action;
}

class LinkJob : public kivtest::QJob {
public:
    using QJob::QJob;
    BOOL Execute() override {
        ++executed;
        Set("AddRef");
        wire().push_back(this);
        if (std::function<void()> action = std::exchange(duringNextExecute(), nullptr)) action();
        return TRUE;
    }
    BOOL SetV(const char* k, va_list a) override {
        if (std::strcmp(k, "NoTouch") == 0) {
            noTouch = va_arg(a, int);
            return TRUE;
        }
        return QJob::SetV(k, a);
    }
    int noTouch = 0;
    int executed = 0;
};

inline LinkJob* Redirect(int nReqNo, const std::string& body, int nTarget = 0) {
    auto* pJob = new LinkJob("CTAJob_Redirect", 0, 5);
    pJob->reqNo = nReqNo;
    pJob->target = nTarget;
    pJob->body = body;
    return pJob;
}

// The engine client of a link session: its "HaveBalance".
class LinkClient : public kiv::taapi::IClient {
public:
    BOOL Execute(kiv::taapi::IJob*) override { return FALSE; }
    BOOL SetV(const char* k, va_list a) override {
        if (std::strcmp(k, "HaveBalance") != 0) return FALSE;
        haveBalance = va_arg(a, int);
        return TRUE;
    }
    BOOL GetV(const char*, va_list) override { return FALSE; }
    int Release() override { return 1; }
    int haveBalance = -1;
};

class LinkSession : public kivtest::QSession {
public:
    using QSession::QSession;
    ~LinkSession() override {
        for (auto& e : events) e.pJob->Release();
    }
    int SetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        std::string key = k;
        if (key == "OpenJobName" || key == "HostID") {
            options[key] = va_arg(a, const char*);
        } else if (key == "ClientInfo") {
            std::string text = va_arg(a, const char*);
            text += std::string("|") + va_arg(a, const char*);
            text += "|" + std::to_string(va_arg(a, int));
            text += std::string("|") + va_arg(a, const char*);
            text += "|" + std::to_string(va_arg(a, int));
            for (int i = 0; i < 3; ++i) text += std::string("|") + va_arg(a, const char*);
            text += "|" + std::to_string(va_arg(a, int));
            options[key] = text;
        } else if (key == "LastExecTime") {
            ++lastExecTimes;
        } else {
            options[key] = std::to_string(va_arg(a, int));
        }
        va_end(a);
        return 0;
    }
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        char* p = va_arg(a, char*);
        int n = va_arg(a, int);
        std::string value = std::strcmp(k, "ClusterID") == 0 ? cluster : options[k];
        std::snprintf(p, static_cast<std::size_t>(n), "%s", value.c_str());
        va_end(a);
        return 0;
    }
    BOOL Init(kiv::mobile::IMsgNotify* pNotify, DWORD dwOption, const char* pszCluster) override {
        notify = pNotify;
        connOption = dwOption;
        cluster = pszCluster ? pszCluster : "";
        ++inits;
        return TRUE;
    }
    int Connect() override {
        ++connects;
        return 0;
    }
    int Exit(BOOL) override {
        ++exits;
        connected = FALSE;
        state = kiv::mobile::SS_Exit;
        return 0;
    }
    int CommitLoginSuccess() override {
        state = kiv::mobile::SS_LoginOK;
        login = TRUE;
        logined = TRUE;
        return 0;
    }
    int GetState() override { return state; }
    BOOL HasLogined() override { return logined; }
    kiv::taapi::IClient* GetClient() override { return &client; }
    kiv::taapi::IJob* CreateJob(const char* cls, std::int64_t data, int type) override {
        if (failCreateJob) return nullptr;
        return new LinkJob(cls, data, type);
    }
    BOOL PopEvent(kiv::mobile::SessionEvent* pEvent) override {
        if (events.empty()) return FALSE;
        *pEvent = events.front();
        events.pop_front();
        return TRUE;
    }
    // Finished jobs of a link session pass the hooks, then wait in its own
    // list for the link; the main session's reach the host.
    int OnRecvAfter(kiv::mobile::SessionEvent* e, BOOL b) override {
        if (options["PushQueueTag"] != "1") return QSession::OnRecvAfter(e, b);
        for (auto h : std::vector<kiv::mobile::IEventHook*>(hooks.rbegin(), hooks.rend())) {
            if (h->OnRecvAfter(this, e) == 1) return 0;
        }
        Post(e->nEvent, e->pJob);
        return 0;
    }
    // Appends an event (a reference of the job is taken) and notifies.
    void Post(int nEvent, kiv::taapi::IJob* pJob) {
        pJob->Set("AddRef");
        events.push_back({nEvent, this, pJob});
        if (notify) notify->OnMsgNotify();
    }
    // The link comes up: E_Connected with its open job.
    void ComeUp() {
        connected = TRUE;
        auto* pOpen = new LinkJob("CTAJob_Open", 0, 2);
        Post(kiv::mobile::E_Connected, pOpen);
        pOpen->Release();
    }
    void Fail(int nEvent = kiv::mobile::E_DisCon) {
        connected = FALSE;
        auto* pOpen = new LinkJob("CTAJob_Open", 0, 2);
        Post(nEvent, pOpen);
        pOpen->Release();
    }
    // The engine's answer of a job executed on this session.
    void Finish(LinkJob* pJob, const std::string& body, int nErrType = 0, int nErrCode = 0, const char* pszErr = "") {
        pJob->body = body;
        pJob->errType = nErrType;
        pJob->errCode = nErrCode;
        pJob->errInfo = pszErr;
        kiv::mobile::SessionEvent e{kiv::mobile::E_JobComplete, this, pJob};
        OnRecvAfter(&e, FALSE);
    }

    std::map<std::string, std::string> options;
    std::string cluster;
    kiv::mobile::IMsgNotify* notify = nullptr;
    DWORD connOption = 0;
    int inits = 0, connects = 0, exits = 0, lastExecTimes = 0;
    int state = kiv::mobile::SS_Idle;
    BOOL logined = FALSE;
    LinkClient client;
    std::deque<kiv::mobile::SessionEvent> events;
};

struct ManagerState {
    int bestHost = 0;
    std::vector<std::string> destroyed;
};
inline ManagerState& managerState() {
    static ManagerState s;
    return s;
}

class LinkManager : public kivtest::HookedSessionManager<LinkSession> {
public:
    int GetOpt(const char* k, ...) override {
        va_list a;
        va_start(a, k);
        if (std::strcmp(k, "RSManager") == 0) {
            *va_arg(a, CSysRSManager**) = nullptr;
        } else if (std::strcmp(k, "GetBestHost") == 0) {
            va_arg(a, int);
            *va_arg(a, int*) = managerState().bestHost;
        }
        va_end(a);
        return 0;
    }
    LinkSession* session(const std::string& name) {
        auto it = sessions.find(name);
        return it == sessions.end() ? nullptr : it->second;
    }

protected:
    void Made(LinkSession& s) override { s.connected = FALSE; }
    void Destroyed(const char* name) override { managerState().destroyed.push_back(name); }
};

inline LinkManager*& currentManager() {
    static LinkManager* s_pManager = nullptr;
    return s_pManager;
}

inline kiv::mobile::ISessionManager* CreateLinkManager(kiv::mobile::IAppCore*) {
    currentManager() = new LinkManager();
    return currentManager();
}

inline std::vector<const kiv::mobile::ServiceClassInfo*>& records() {
    static std::vector<const kiv::mobile::ServiceClassInfo*> s_records;
    return s_records;
}

inline void RegisterRecords(kiv::mobile::IAppCore* pCore) {
    for (const auto* pInfo : records()) pCore->GetDataModel()->RegisterService(pInfo);
}

// The pool's settings as "HQ" and "HQ/ShortLink" members.
inline std::string PoolCfg(const std::string& hq, const std::string& shortLink = "") {
    return "{\"Public\":{\"LogLevel\":4,\"DeviceName\":\"kivbox\"},\"HQ\":{" + hq + ",\"ShortLink\":{" + shortLink +
           "}}}";
}

// A real core over the fake manager, at a fixed time; the main session
// "HQSession" is connected and logged in.
class LinkHost {
public:
    static constexpr std::int64_t kStartMs = 1715913000000;  // a Friday morning

    explicit LinkHost(const std::string& syscfg,
                      std::vector<const kiv::mobile::ServiceClassInfo*> recs = {CMoreLinkSvc::ClassInfo()})
        : info(dir.path()), clock(kStartMs) {
        records() = std::move(recs);
        managerState() = ManagerState();
        wire().clear();
        info.machineInfo = "f1;f2;f3;f4;f5;f6;f7;f8;f9;f10;f11;f12;f13;mac-0001;f15";
        kivtest::writeFile(info.home + "syscfg.json", syscfg);
        kivtest::writeFile(info.home + "syscfg/taapi.xml",
                           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\">"
                           "<ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\"/></Cluster>"
                           "<Cluster ID=\"1000\"><Host ID=\"7\"/><Host ID=\"9\"/></Cluster>"
                           "</ClusterGroup></TAEngine></TAAPI>\n");
    }
    ~LinkHost() { Stop(); }
    LinkHost(const LinkHost&) = delete;
    LinkHost& operator=(const LinkHost&) = delete;

    // Initialises the core and the main session -> the pool.
    CMoreLinkSvc* Start() {
        core = std::make_unique<CAppCore>(&CreateLinkManager, &RegisterRecords);
        EXPECT_EQ(core->Init(&info), 0);
        client = core->CreateClient(0, "HQSession");
        main = currentManager()->session("HQSession");
        main->connected = TRUE;
        main->state = kiv::mobile::SS_LoginOK;
        if (!records().empty() && records().back() == CMoreLinkSvc::ClassInfo())
            pool = static_cast<CMoreLinkSvc*>(core->GetDataService(nullptr, "MoreLinkSvc"));
        return pool;
    }
    void Stop() {
        if (core) core->Exit();
        core.reset();
        for (LinkJob* pJob : wire()) pJob->Release();
        wire().clear();
        duringNextExecute() = nullptr;
    }
    LinkSession* Session(const std::string& name) { return currentManager()->session(name); }
    void Advance(std::int64_t nMs) {
        nowMs += nMs;
        clock.set(nowMs);
    }
    // Sends a job through the main session -> the caller's reference.
    LinkJob* Send(LinkJob* pJob) {
        EXPECT_EQ(main->Execute(pJob), 0);
        return pJob;
    }
    // The wire's jobs of a session's class, in order.
    std::vector<LinkJob*> OnWire(const char* pszClass = "CTAJob_Redirect") const {
        std::vector<LinkJob*> jobs;
        for (LinkJob* pJob : wire())
            if (pJob->cls == pszClass) jobs.push_back(pJob);
        return jobs;
    }
    int WeakNetworkValue() { return core->GetMemCacheCfg()->GetInt("Network", "WeakNetwork", -1, false); }
    bool Weak() {
        BYTE b = 2;
        EXPECT_EQ(pool->GetOpt("WeakNetworkFlag", &b), 0);
        return b == 1;
    }

    kivtest::TempDir dir;
    kivtest::FakeAppInfo info;
    kivtest::FakeClock clock;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
    LinkSession* main = nullptr;
    CMoreLinkSvc* pool = nullptr;
    std::int64_t nowMs = kStartMs;
};

}  // namespace linktest

// The session layer's test host: a real application core in a temporary home
// (for the configuration, the network status and datacache.json), a session
// manager over the scripted engine and fed network probes, a fake clock, and
// a hook and a notifier that record what a session tells them.
#pragma once

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../hook_fakes.h"
#include "../test_util.h"
#include "SessionManager/AppCore.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/SessionManager/KIVSession.h"
#include "fake_engine.h"

namespace sessiontest {

using kiv::mobile::SessionEvent;

// The engine the manager under test gets (null: none is made).
inline FakeTAEngine*& currentEngine() {
    static FakeTAEngine* s_pEngine = nullptr;
    return s_pEngine;
}

inline kiv::taapi::IEngine* CreateFakeEngine(const char*, int, const char*, const char*) { return currentEngine(); }

class RecordingNotifier : public kiv::mobile::IMsgNotify {
public:
    void OnMsgNotify() override { ++count; }
    std::atomic<int> count{0};
};

// Records what a session tells it into a log shared between hooks, and
// answers send-before and after-receive as told.
class RecordingHook : public kiv::mobile::IEventHook {
public:
    explicit RecordingHook(std::string strName, std::vector<std::string>* pShared = nullptr)
        : name(std::move(strName)), m_pLog(pShared ? pShared : &own) {}
    const char* GetHookName() override { return name.c_str(); }
    int OnSessionLoginSuccess(kiv::mobile::ISession*) override { return Note("login:" + name, 0); }
    int OnSessionLoginAbort(kiv::mobile::ISession*) override { return Note("abort:" + name, 0); }
    int OnSessionExit(kiv::mobile::ISession*) override { return Note("exit:" + name, 0); }
    int OnSendBefore(kiv::mobile::ISession*, SessionEvent* e) override {
        return Note("send:" + name + ":" + std::to_string(e->nEvent), sendAnswer);
    }
    int OnRecvAfter(kiv::mobile::ISession*, SessionEvent* e) override {
        return Note("recv:" + name + ":" + std::to_string(e->nEvent), recvAnswer);
    }
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> guard(lock);
        return *m_pLog;
    }
    int Count(const std::string& prefix) {
        int n = 0;
        for (const std::string& line : Log()) n += line.rfind(prefix, 0) == 0;
        return n;
    }

    std::string name;
    std::atomic<int> sendAnswer{0};
    std::atomic<int> recvAnswer{0};
    std::vector<std::string> own;
    static inline std::mutex lock;

private:
    int Note(const std::string& line, int nAnswer) {
        std::lock_guard<std::mutex> guard(lock);
        m_pLog->push_back(line);
        return nAnswer;
    }
    std::vector<std::string>* m_pLog;
};

// Interfaces, DNS servers and a resolver answer as a test gives them.
class FakeNetSource : public INetProbeSource {
public:
    bool ListAddresses(std::vector<NetAddress>* pAddresses) override {
        if (!listable) return false;
        *pAddresses = addresses;
        return true;
    }
    bool ListDnsServers(std::vector<std::string>* pServers) override {
        *pServers = dns;
        return true;
    }
    int ResolveFirst(const char* pszHost, std::string* pText) override {
        resolved.push_back(pszHost);
        if (resolveError) return resolveError;
        *pText = answer;
        return 0;
    }
    // An IPv6-only network whose resolver synthesises addresses.
    void MakeIPv6Only(const std::string& strAnswer) {
        dns = {"2001:db8::53"};
        addresses = {{"eth0", true, false, AF_INET6, "2001:db8::5"}};
        answer = strAnswer;
    }
    std::vector<NetAddress> addresses;
    std::vector<std::string> dns = {"192.168.1.1"};
    std::string answer;
    int resolveError = 0;
    bool listable = true;
    std::vector<std::string> resolved;
};

// One delivered record, copied from the job.
struct Delivered {
    int event;
    std::string cls;
    int errType, errCode, jobType;
    std::string errInfo;
    kiv::taapi::IJob* job;  // identity only
};

class SessionHost {
public:
    // The core reads syscfg.json (with more members of "Public" when given)
    // and datacache.json (when given).
    explicit SessionHost(const std::string& strPublicExtra = "", bool bStartManager = true,
                         const std::string& strDataCache = "")
        : info(dir.path()), clock(kStartMs) {
        kivtest::writeFile(info.home + "syscfg.json", "{\"Public\":{\"LogLevel\":4" + strPublicExtra + "}}");
        if (!strDataCache.empty()) kivtest::writeFile(info.tmp + "datacache.json", strDataCache);
        core = std::make_unique<CAppCore>(
            [](kiv::mobile::IAppCore*) -> kiv::mobile::ISessionManager* { return new kivtest::QSessionManager(); });
        EXPECT_EQ(core->Init(&info), 0);
        currentEngine() = &engine;
        manager = std::make_unique<CKIVSSManager>(core.get(), &CreateFakeEngine);
        manager->SetNetProbeSource(&net);
        if (bStartManager) {
            EXPECT_EQ(manager->Init("<TAAPI/>"), 0);
        }
    }
    ~SessionHost() {
        manager.reset();
        currentEngine() = nullptr;
        core->Exit();
    }

    // A registered session, initialised on the cluster with the notifier;
    // its records go to its own list unless bOwnList is false.
    CKIVSession* Session(const char* pszName = "HQSession", const char* pszCluster = "100", DWORD dwOption = 0,
                         bool bOwnList = true) {
        auto* pSession = static_cast<CKIVSession*>(manager->CreateSession(pszName));
        if (bOwnList) pSession->SetOpt("PushQueueTag", 1);
        EXPECT_TRUE(pSession->Init(&notifier, dwOption, pszCluster));
        return pSession;
    }
    // Connects and commits the login, then forgets the records it made.
    void LogIn(CKIVSession* pSession) {
        pSession->Connect();
        engine.Drain();
        pSession->CommitLoginSuccess();
        engine.Drain();
        Take(pSession);
    }
    // Every record of the session's list, oldest first (the jobs released).
    std::vector<Delivered> Take(kiv::mobile::ISession* pSession) {
        engine.Drain();
        std::vector<Delivered> records;
        SessionEvent e{};
        while (pSession->PopEvent(&e)) {
            Delivered d{e.nEvent, "", 0, 0, 0, "", e.pJob};
            if (e.pJob) {
                const char* pszClass = "";
                const char* pszInfo = "";
                e.pJob->Get("ObjClsName", &pszClass);
                e.pJob->Get("ErrType", &d.errType);
                e.pJob->Get("ErrCode", &d.errCode);
                e.pJob->Get("JobType", &d.jobType);
                e.pJob->Get("ErrInfo", &pszInfo);
                d.cls = pszClass ? pszClass : "";
                d.errInfo = pszInfo ? pszInfo : "";
                e.pJob->Release();
            }
            records.push_back(d);
        }
        return records;
    }
    std::vector<int> Events(kiv::mobile::ISession* pSession) {
        std::vector<int> events;
        for (const Delivered& d : Take(pSession)) events.push_back(d.event);
        return events;
    }
    // A request job of the session, as a service would make it.
    kiv::taapi::IJob* Request(kiv::mobile::ISession* pSession, int nJobType = 5,
                              const char* pszClass = "CTAJob_Redirect") {
        return pSession->CreateJob(pszClass, 0, nJobType);
    }
    void Advance(int nSeconds) { clock.advanceSeconds(nSeconds); }
    static std::int64_t NowSeconds() { return kiv::mobile::AppClockNowSeconds(); }

    static constexpr std::int64_t kStartMs = 1'700'000'000'000;
    kivtest::TempDir dir;
    kivtest::FakeAppInfo info;
    kivtest::FakeClock clock;
    std::unique_ptr<CAppCore> core;
    FakeTAEngine engine;
    FakeNetSource net;
    std::unique_ptr<CKIVSSManager> manager;
    RecordingNotifier notifier;
};

}  // namespace sessiontest

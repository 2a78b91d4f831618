// A scripted session layer for the bridge's tests: a session manager whose
// sessions record every operation the bridge makes (options in order,
// Init, Connect, jobs and their properties, Exit) into one log, and whose
// event lists the tests fill. Delivering an event wakes the bridge through
// the notifier it registered, as the session layer does.
#pragma once

#include <cstdarg>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/fakes.h"
#include "taapi/taapi.h"

class CIXCommon;

namespace bridgetest {

class RecordingSession;

// A job that records the properties set on it ("Key=value", bytes in hex)
// and answers the properties a test gives it.
class RecordingJob : public kiv::taapi::IJob {
public:
    RecordingJob(std::string cls, std::int64_t nJobData, int nJobType)
        : cls(std::move(cls)), jobData(nJobData), jobType(nJobType) {}
    BOOL Execute() override { return TRUE; }
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override {
        const int n = --refs;
        if (n == 0) delete this;
        return n;
    }
    RecordingJob* AddRef() {
        ++refs;
        return this;
    }
    // The value last set under a key, as recorded ("" when never set).
    std::string Value(const std::string& key) const;

    std::string cls;
    std::int64_t jobData;
    int jobType;
    std::vector<std::string> sets;  // "Key=value" in order
    QByteArray body;
    std::string name, errInfo, serverPath;
    std::optional<std::string> jobDataString;
    int errType = 0, errCode = 0, pushType = 0;
    // The answer's data set of a trading job (not owned).
    CIXCommon* resultSet = nullptr;
    // "PushTQL" when set, else the body.
    std::optional<QByteArray> pushTQL;
    int refs = 1;
};

// An engine client that records the options set on it.
class RecordingClient : public kiv::taapi::IClient {
public:
    explicit RecordingClient(RecordingSession* pSession) : m_pSession(pSession) {}
    BOOL Execute(kiv::taapi::IJob*) override { return TRUE; }
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    int Release() override { return 1; }
    int hostID = 0;
    // "ClusterID" answers this; none: the client does not know the key.
    std::optional<int> clusterID;

private:
    RecordingSession* m_pSession;
};

// Everything the fake layer saw, shared by its sessions.
struct World {
    std::vector<std::string> log;  // "<session> <operation>"
    std::map<std::string, RecordingSession*> sessions;
    std::vector<std::string> exits;  // session names in the order they exited
    int executeResult = 0;
    bool refuseJobs = false;
    bool connected = true;
};
World& world();
void ResetWorld();

class RecordingSession : public kivtest::NeutralSession {
public:
    explicit RecordingSession(std::string name) : name(std::move(name)), client(this) {}
    ~RecordingSession() override;

    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char*, ...) override { return 0; }
    LONG AddRef() override { return ++refs; }
    LONG Release() override {
        if (--refs != 0) return refs;
        delete this;
        return 0;
    }
    BOOL Init(kiv::mobile::IMsgNotify* pNotify, DWORD dwConnOption, const char* pszClusterID) override;
    int Exit(BOOL bDetach) override;
    int Connect() override;
    int ReConnect() override;
    int CommitLoginSuccess() override;
    int AbortLoginOperator() override;
    int Execute(kiv::taapi::IJob* pJob) override;
    kiv::taapi::IJob* CreateJob(const char* pszClassName, std::int64_t nJobData, int nJobType) override;
    int AddEventHook(kiv::mobile::IEventHook*) override { return 0; }
    int RemoveEventHook(kiv::mobile::IEventHook*) override { return 0; }
    int OnRecvAfter(kiv::mobile::SessionEvent*, BOOL) override { return 0; }
    const char* GetSessionName() override { return name.c_str(); }
    BOOL IsLogin() override { return logins > 0; }
    BOOL IsConnected() override { return world().connected; }
    int GetLocalAnsJobType(JsonVariant*, const char*, const char*, int, const char*, bool) override { return 5; }
    kiv::taapi::IClient* GetClient() override { return initialised ? &client : nullptr; }
    BOOL PopEvent(kiv::mobile::SessionEvent* pEvent) override;
    void GetInternetIp(char* pszBuffer, int nSize) override;
    BOOL HasLogined() override { return logins > 0; }

    void Record(const std::string& operation) { world().log.push_back(name + " " + operation); }
    // Appends an event (taking a reference to the job) and wakes the host.
    void Deliver(int nEvent, RecordingJob* pJob);
    // The jobs the session executed, each held until the session goes.
    std::vector<RecordingJob*> executed;

    std::string name;
    RecordingClient client;
    kiv::mobile::IMsgNotify* notify = nullptr;
    std::deque<kiv::mobile::SessionEvent> events;
    std::string internetIp;
    // Called at every PopEvent (the handler's look at the session).
    std::function<void()> onPop;
    bool initialised = false;
    int logins = 0;
    LONG refs = 0;
};

class RecordingSessionManager : public kivtest::NeutralSessionManager {
public:
    ~RecordingSessionManager() override;
    int SetOpt(const char*, ...) override { return 0; }
    int GetOpt(const char*, ...) override { return 0; }
    int Init(const char*) override { return 0; }
    int Exit() override { return 0; }
    kiv::mobile::ISession* CreateSession(const char* pszName) override;
    void DestroySession(const char* pszName) override;
    kiv::mobile::ISession* FindSession(const char* pszName) override;
    kiv::taapi::IEngine* GetEngine() override { return nullptr; }
    int AddEventHook(kiv::mobile::IEventHook*) override { return 0; }
    int RemoveEventHook(kiv::mobile::IEventHook*) override { return 0; }
};

kiv::mobile::ISessionManager* CreateRecordingSessionManager(kiv::mobile::IAppCore* pCore);

}  // namespace bridgetest

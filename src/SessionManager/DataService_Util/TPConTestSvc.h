// CTPConTestSvc: the data service "TPConTestSvc", which checks that a
// cluster of servers ("400" by default, "ClusterID" sets another for the
// next start) can be reached. Run opens a session of its own (client
// "TPConTestSvc", type 64, lazy connection) and connects it, retrying every
// 10 seconds while the test runs; when the link comes up (event 18 or 19 of
// a job of type 2) it answers "ConnectOk" ("服务器链接成功", code 0) on the
// session of its own client, logs the test session in as "ClientTPTest",
// and records the host reached as the cluster's best host.
//
// Run -> 0 started or already running, 1 when the test client cannot be
// made. A later Run reuses the client and its session.
//
// Thread-safety: Run and the options on the host's thread, the timer on the
// core's tick, OnMsgNotify on engine threads; the running mark is atomic.
// The destructor kills the timer (waiting for a running call) and exits the
// test session, so neither reaches a service that is gone.
#pragma once

#include <atomic>
#include <string>

#include "SessionManager/DataServiceBase.h"

class CTPConTestSvc : public CRunDataService, public kiv::mobile::IMsgNotify, public kiv::mobile::IMBTimer {
public:
    CTPConTestSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CTPConTestSvc() override;

    static const kiv::mobile::ServiceClassInfo* ClassInfo();
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    int SetOptV(const char* pszKey, va_list args) override;
    void OnMsgNotify() override;
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    bool IsRunning() const { return m_bTestRunning; }
    DWORD GetTimerID() const { return m_dwTimerID; }
    std::string GetClusterID();

private:
    kiv::mobile::ISession* TestSession();

    kiv::mobile::IMBClient* m_pTestClient = nullptr;  // one reference
    std::atomic<DWORD> m_dwTimerID{0};
    std::string m_strClusterID = "400";
    std::atomic<bool> m_bTestRunning{false};
};

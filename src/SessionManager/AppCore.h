// CAppCore: the root object of the application core, the one object through
// which the host (the session bridge) reaches everything below it. One per
// process.
//
// The host constructs it, registers the creators of its services with the
// data model, calls Init with its host information, calls OnTimer once a
// second from its main loop, reaches every service through GetDataService,
// and calls Exit at the end. The core owns the data model (configuration
// files and services), the session manager, the clients (one per session
// name), two timer tables and the chosen host of each server cluster.
//
// Init, in order: registers the utility services; opens the framework log
// "DataModule.log" in the host's log folder; reads "syscfg.json" (else
// "syscfg/qscfg.ini") as the system configuration, with Public/LogLevel as
// the log level; picks "syscfg/taapi.dax" when Public/CfgEncrypt is 1, else
// "syscfg/taapi.xml", and writes TAEngine/Log (Path, On, Level, Flush) into
// it; creates and initialises the session manager with the engine
// configuration text (result: its nonzero result, after Exit); creates the
// services that run from the start; loads the cluster hosts of
// "datacache.json"; and, when Public/RunThreadTime is 1, starts its own timer
// thread (-1, after Exit, when it cannot start).
//
// Timers: host-ticked timers run from OnTimer, the others from the core's
// own timer thread, which exists only when Public/RunThreadTime is 1. A timer
// is due when the time in whole seconds (AppClockNowSeconds) exceeds its last
// run by more than its interval. A timer may add or kill timers from its own
// OnTimer; a killed timer stays removed. The tables' locks are not held while
// a timer runs, since services add and kill timers from engine threads while
// holding locks their timers take; instead KillTimer from another thread
// waits until a call of that timer in progress has returned, so its object
// may go once KillTimer returns.
//
// The session layer is built on the core: the constructor takes the creator
// of the session manager and the registrar of the utility services, both of
// which may be null (then Init has no manager and fails with 10).
//
// Thread-safety: the host calls every operation on its main thread; services
// and hooks call GetDataService, the folder and configuration accessors,
// AddTimer and KillTimer from engine threads. The client lock guards the
// client array, Init, Exit, the options, the current user and the hook
// operations but AddClientHook.
#pragma once

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/appcore/DataModel.h"
#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"
#include "vezeveza/clibmisc/mt_litethread.h"

// Creates the session manager of the core.
using PFN_CREATESESSIONMANAGER = kiv::mobile::ISessionManager* (*)(kiv::mobile::IAppCore* pCore);
// Registers service records with the core's data model.
using PFN_REGISTERSERVICES = void (*)(kiv::mobile::IAppCore* pCore);

class CAppCore : public kiv::mobile::IAppCore {
public:
    explicit CAppCore(PFN_CREATESESSIONMANAGER pfnCreateSessionManager = nullptr,
                      PFN_REGISTERSERVICES pfnRegisterUtilServices = nullptr);
    // Exit when it has not run.
    ~CAppCore() override;
    CAppCore(const CAppCore&) = delete;
    CAppCore& operator=(const CAppCore&) = delete;

    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    int Init(kiv::mobile::IAppInfo* pAppInfo) override;
    int Exit() override;
    const char* GetHomePath() override;
    const char* GetUserPath() override;
    const char* GetHQCfgPath() override;
    const char* GetSystemFilePath() override;
    const char* GetTmpPath() override;
    const char* GetAppPath() override;
    const char* GetLogPath() override;
    kiv::mobile::IAppInfo* GetAppInfo() override { return m_pAppInfo; }
    kiv::mobile::ILocalCfg* GetSystemCfg() override;
    kiv::mobile::ILocalCfg* GetTaapiCfg() override;
    kiv::mobile::ILocalCfg* GetMemCacheCfg() override;
    kiv::mobile::ILocalCfg* OpenCfg(const char* pszName, DWORD dwType, const char* pszFolder,
                                    bool bNoWriteBack) override;
    void CloseCfg(const char* pszName, const char* pszFolder) override;
    const char* GetAppTitle() override;
    const char* GetAppName() override;
    const char* GetDeviceName() override;
    int GetQSID() override;
    int AddSessionHook(kiv::mobile::IEventHook* pHook) override;
    int RemoveSessionHook(kiv::mobile::IEventHook* pHook) override;
    int AddClientHook(kiv::mobile::IEventHook* pHook, kiv::mobile::IMBClient* pClient) override;
    int RemoveClientHook(kiv::mobile::IEventHook* pHook, kiv::mobile::IMBClient* pClient) override;
    int AddCfgHook(kiv::mobile::ICfgHook* pHook) override;
    int RemoveCfgHook(kiv::mobile::ICfgHook* pHook) override;
    kiv::mobile::IDataService* GetDataService(kiv::mobile::IMBClient* pClient, const char* pszServiceName) override;
    kiv::mobile::IDataService* GetDataServiceBySession(kiv::mobile::ISession* pSession,
                                                       const char* pszServiceName) override;
    kiv::mobile::IMBClient* CreateClient(int nType, const char* pszSessionName) override;
    int DestroyClient(const char* pszSessionName) override;
    kiv::mobile::IMBClient* FindClientByName(const char* pszUserName) override;
    kiv::mobile::IMBClient* FindClientByUserID(const char* pszUserID) override;
    kiv::mobile::IMBClient* FindClientBySession(kiv::mobile::ISession* pSession) override;
    kiv::mobile::IMBClient* FindClientBySessionName(const char* pszSessionName) override;
    int GetClients(kiv::mobile::IMBClient** ppClients, int nCapacity) override;
    void SetCurUserID(const char* pszUserID) override;
    const char* GetCurUserID() override { return m_szCurUserID; }
    kiv::mobile::IMBClient* GetCurClient() override;
    DWORD AddTimer(int nIntervalSeconds, kiv::mobile::IMBTimer* pTimer, bool bHostTicked) override;
    int KillTimer(DWORD dwTimerID) override;
    // The timers of both tables registered for the object.
    int CountTimers(kiv::mobile::IMBTimer* pTimer);
    kiv::mobile::ISessionManager* GetSessionManager() override { return m_pISessionMag; }
    kiv::mobile::IDataModel* GetDataModel() override;
    void SetNetStatus(int nNetType) override;
    int GetNetStatus() override { return m_nNetType; }
    int UpdateConfigXml(int nKind, ...) override;
    void OnTimer() override;
    int DispatchServiceData(kiv::mobile::IMBClient* pClient, const char* pszServiceName, const char* pData, int nLength,
                            std::int64_t nParam1, std::int64_t nParam2, std::int64_t nReqNo) override;
    void SetClusterHost(const char* pszClusterID, const char* pszHostID, bool bBalance) override;
    int GetClusterHost(const char* pszClusterID, char* pszHost, int nSize, bool* pbBalance) override;
    void ClearCache() override;
    CSysRSManager* GetRSManager() override { return m_pRSManager; }

    // Public/MachInfo of syscfg.json, 0 when absent; read by the host.
    int GetMachInfoFlag() const { return m_nMachInfo; }
    bool IsInitialized() const { return m_bInitialized; }

private:
    struct TimerEntry {
        std::int64_t tLastRun;  // seconds since 1970
        int nInterval;          // seconds
        kiv::mobile::IMBTimer* pTimer;
        bool bHostTicked;
    };

    void OpenSystemCfg(bool* pbHQRightCtrl);
    // Makes the home folder's "syscfg/ixdict.xml" the process's default IX
    // dictionary (the structs of the platform calls).
    void LoadIXDict();
    void CreateStartServices(bool bHQRightCtrl);
    void LoadClusterHosts();
    bool CheckClusterHost(const char* pszClusterID, const char* pszHostID, bool bBalance);
    // The timer of a table whose OnTimer runs now (0: none) and the thread
    // running it.
    struct TimerRun {
        DWORD dwID = 0;
        std::thread::id thread;
    };

    // Runs the due timers of a table, tolerating timers that add or kill
    // timers while they run.
    void RunDueTimers(std::map<DWORD, TimerEntry>& table, CRITICAL_SECTION* pLock, TimerRun& run);
    static void* TimerThreadProc(void* pArg);
    // A text setting of the system configuration's section Public.
    void ReadPublicString(const char* pszKey, char* pszBuffer, int nSize, int nMaxChars);
    // "%s%s/" of the home folder and a Public key, made on the first call.
    const char* HomeSubFolder(char* pszCache, const char* pszKey);
    kiv::mobile::IMBClient* FindClient(bool (*pfnMatch)(kiv::mobile::IMBClient*, const void*), const void* pArg);

    PFN_CREATESESSIONMANAGER m_pfnCreateSessionManager;
    PFN_REGISTERSERVICES m_pfnRegisterUtilServices;
    kiv::mobile::IAppInfo* m_pAppInfo = nullptr;
    CDataModel* m_pIDataModel;
    kiv::mobile::ISessionManager* m_pISessionMag = nullptr;
    kiv::mobile::ILocalCfg* m_pSystemCfg = nullptr;
    kiv::mobile::ILocalCfg* m_pTAAPICfg = nullptr;
    std::vector<kiv::mobile::IMBClient*> m_arClient;  // one reference each
    CRITICAL_SECTION m_lockClient;
    CRITICAL_SECTION m_lockHostTimer;
    int m_nNetType = 1;
    char m_szNetName[64] = {};
    std::mutex m_mutexCluster;  // guards the cluster map
    std::map<std::string, std::string> m_mapClusterHost;
    char m_szCurUserID[32] = {};
    bool m_bCfgEncrypt = false;
    bool m_bInitialized = false;
    std::atomic<bool> m_bStopping{false};
    bool m_bRunThreadTime = false;
    int m_nMachInfo = 0;
    CSysRSManager* m_pRSManager = nullptr;
    CLiteThread m_threadTimer{2, "Timer"};
    std::atomic<DWORD> m_dwNextTimerID{1};
    std::map<DWORD, TimerEntry> m_mapHostTimers;
    std::map<DWORD, TimerEntry> m_mapThreadTimers;
    CRITICAL_SECTION m_lockThreadTimer;
    TimerRun m_runHost;    // under m_lockHostTimer
    TimerRun m_runThread;  // under m_lockThreadTimer
    std::condition_variable_any m_timerDone;
    char m_szUserPath[256] = {};
    char m_szHQCfgPath[256] = {};
    char m_szSystemFilePath[256] = {};
    char m_szAppTitle[128] = {};
    char m_szAppName[128] = {};
    char m_szDeviceName[128] = {};
    char m_szQSID[8] = {};
};

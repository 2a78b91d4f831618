// The interfaces of the application core (kiv::mobile): the host's
// information (IAppInfo), timers (IMBTimer), clients (IMBClient), services
// (IDataService) and their registry records (ServiceClassInfo), the data
// model (IDataModel) and the core itself (IAppCore, implemented by CAppCore).
//
// Texts are 8-bit and NUL-terminated, GBK where they come from configuration
// files. Pointers returned are borrowed unless an operation says otherwise.
#pragma once

#include <cstdint>

#include "SessionManager/appcore/IEventHook.h"
#include "SessionManager/appcore/ILocalCfg.h"
#include "SessionManager/appcore/IObject.h"

class CSysRSManager;

namespace kiv::mobile {

class ISession;
class ISessionManager;
class IMBClient;
class IAppCore;
class IDataModel;

// The host's information, given to IAppCore::Init (the session bridge
// implements it). Folders end with "/".
class IAppInfo {
public:
    // The home folder: syscfg.json, syscfg/qscfg.ini, syscfg/taapi.xml and
    // memcache.json are found relative to it.
    virtual const char* GetAppPath() = 0;
    virtual const char* GetHomePath() = 0;
    virtual const char* GetSysCfgPath() = 0;
    // The log folder (created when missing).
    virtual const char* GetLogPath() = 0;
    virtual const char* GetAppPathEx() = 0;
    // The temporary folder (created when missing): datacache.json lives there.
    virtual const char* GetTmpPath() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetTmpPathEx() = 0;
    // The engine configuration text, or empty: the file is used then.
    virtual const char* GetTaapiXml() = 0;
    virtual const char* GetExeName() = 0;
    // The machine-information text, fields separated by ";".
    virtual const char* GetMachineInfo() = 0;
    // A text of version and identity.
    virtual const char* GetAppInfo() = 0;
    // Posts a code and a GBK text to the user interface's main thread
    // without waiting.
    virtual void PostAppMessage(int nCode, const char* pszText) = 0;
    virtual ~IAppInfo() = default;
};

// A timer the core ticks; the core takes no reference and calls only
// OnTimer. The owner kills its timer before the object goes away.
class IMBTimer {
public:
    virtual void OnTimer(DWORD dwTimerID) = 0;
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;
    virtual ~IMBTimer() = default;
};

// A data service, created by the data model from its registry record on its
// first lookup and kept until the data model goes.
class IDataService : public IObject {
public:
    // The next number of the process-wide serial counter (1 first).
    virtual int GetSerialNo() = 0;
    // Starts a request of the host; the base does nothing and answers 0.
    virtual int Request(std::int64_t nReqNo, const char* pszParam, ...) = 0;
};

// Creates a new service for the client (null: none) of the core, or null.
using PFN_CREATESERVICE = IDataService* (*)(IMBClient* pClient, IAppCore* pCore);

// The registry record of a service: each subsystem that brings services
// registers its records before the first lookup.
struct ServiceClassInfo {
    const char* pszClassName;    // e.g. "CHQDataService"
    const char* pszServiceName;  // the name used in lookups, e.g. "HQDataService"
    DWORD dwSize;                // size of the service object
    DWORD dwFlag;
    PFN_CREATESERVICE pfnCreate;
};

// One client of the core: one session of the session manager, the logged-in
// user and the user's folder "<core user folder>user_<user id>/". Reference
// counted; the core holds one reference while the client is in its array.
class IMBClient : public IReferObject {
public:
    // Null (reported) when there is none.
    virtual ISession* GetSession() = 0;
    virtual int GetType() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetCachePath() = 0;
    virtual ILocalCfg* GetUserSetCfg() = 0;
    virtual ILocalCfg* GetCacheCfg() = 0;
    virtual ILocalCfg* GetMemCacheCfg() = 0;
    virtual ILocalCfg* OpenUserCfg(const char* pszName, DWORD dwType, bool bNoWriteBack) = 0;
    virtual void CloseUserCfg(const char* pszName) = 0;
    virtual int AddEventHook(IEventHook* pHook) = 0;
    virtual int RemoveEventHook(IEventHook* pHook) = 0;
    // 1 when no configuration of that path is open, else 0.
    virtual int AddCfgHook(const char* pszPath, ICfgHook* pHook) = 0;
    virtual int RemoveCfgHook(const char* pszPath, ICfgHook* pHook) = 0;
    virtual IDataService* GetDataService(const char* pszServiceName) = 0;
    virtual void SetUserInfo(const char* pszUserID, const char* pszUserName, const char* pszUserType,
                             int nUserFlag) = 0;
    virtual int GetUserFlag() = 0;
    virtual const char* GetUserType() = 0;
    virtual const char* GetName() = 0;
    virtual const char* GetUserID() = 0;
    virtual const char* GetSessionName() = 0;
    // 1 stops a send on this client's logged-in session while the user
    // information is not set; otherwise 0.
    virtual int CheckRequiredInfo(ISession* pSession, SessionEvent* pEvent) = 0;
};

// Configuration files by path and services by client and name. Options:
// none.
class IDataModel : public IObject {
public:
    // The object of that path, created on the first call (type and
    // no-write-back flag of that call; a ".dax" extension means enciphered).
    virtual ILocalCfg* OpenCfg(const char* pszPath, DWORD dwType, bool bNoWriteBack) = 0;
    virtual ILocalCfg* FindCfg(const char* pszPath) = 0;
    // Empties the object's contents; it stays registered.
    virtual void ReleaseCfg(const char* pszPath) = 0;
    // Files the record under its class name and its service name,
    // replacing earlier ones. Takes no lock: registration comes first.
    virtual void RegisterService(const ServiceClassInfo* pInfo) = 0;
    virtual IDataService* GetDataService(IMBClient* pClient, const char* pszServiceName) = 0;
    virtual IDataService* GetDataServiceBySession(ISession* pSession, const char* pszServiceName) = 0;
    // The hook on every configuration open at this moment -> 0.
    virtual int AddCfgHook(ICfgHook* pHook) = 0;
    virtual int RemoveCfgHook(ICfgHook* pHook) = 0;
};

// The application core: options SetOpt "SetNetworkStatus" (int type, const
// char* name), "SetLogLevel" (int); GetOpt "GetNetworkStatus" (int* type,
// char* name, unsigned short size). Both answer 0.
class IAppCore : public IObject {
public:
    // 0 on success, else the session manager's result or -1.
    virtual int Init(IAppInfo* pAppInfo) = 0;
    virtual int Exit() = 0;
    virtual const char* GetHomePath() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetHQCfgPath() = 0;
    virtual const char* GetSystemFilePath() = 0;
    virtual const char* GetTmpPath() = 0;
    virtual const char* GetAppPath() = 0;
    virtual const char* GetLogPath() = 0;
    virtual IAppInfo* GetAppInfo() = 0;
    virtual ILocalCfg* GetSystemCfg() = 0;
    virtual ILocalCfg* GetTaapiCfg() = 0;
    virtual ILocalCfg* GetMemCacheCfg() = 0;
    // The configuration "<folder><name>" (null folder: the home folder).
    virtual ILocalCfg* OpenCfg(const char* pszName, DWORD dwType, const char* pszFolder, bool bNoWriteBack) = 0;
    virtual void CloseCfg(const char* pszName, const char* pszFolder) = 0;
    virtual const char* GetAppTitle() = 0;
    virtual const char* GetAppName() = 0;
    virtual const char* GetDeviceName() = 0;
    virtual int GetQSID() = 0;
    virtual int AddSessionHook(IEventHook* pHook) = 0;
    virtual int RemoveSessionHook(IEventHook* pHook) = 0;
    virtual int AddClientHook(IEventHook* pHook, IMBClient* pClient) = 0;
    virtual int RemoveClientHook(IEventHook* pHook, IMBClient* pClient) = 0;
    virtual int AddCfgHook(ICfgHook* pHook) = 0;
    virtual int RemoveCfgHook(ICfgHook* pHook) = 0;
    virtual IDataService* GetDataService(IMBClient* pClient, const char* pszServiceName) = 0;
    virtual IDataService* GetDataServiceBySession(ISession* pSession, const char* pszServiceName) = 0;
    virtual IMBClient* CreateClient(int nType, const char* pszSessionName) = 0;
    virtual int DestroyClient(const char* pszSessionName) = 0;
    virtual IMBClient* FindClientByName(const char* pszUserName) = 0;
    virtual IMBClient* FindClientByUserID(const char* pszUserID) = 0;
    virtual IMBClient* FindClientBySession(ISession* pSession) = 0;
    virtual IMBClient* FindClientBySessionName(const char* pszSessionName) = 0;
    // Copies at most nCapacity pointers; returns the number of clients.
    virtual int GetClients(IMBClient** ppClients, int nCapacity) = 0;
    virtual void SetCurUserID(const char* pszUserID) = 0;
    virtual const char* GetCurUserID() = 0;
    virtual IMBClient* GetCurClient() = 0;
    // The new timer's id; host-ticked timers run from OnTimer, the others
    // from the core's own timer thread.
    virtual DWORD AddTimer(int nIntervalSeconds, IMBTimer* pTimer, bool bHostTicked) = 0;
    virtual int KillTimer(DWORD dwTimerID) = 0;
    virtual ISessionManager* GetSessionManager() = 0;
    virtual IDataModel* GetDataModel() = 0;
    virtual void SetNetStatus(int nNetType) = 0;
    virtual int GetNetStatus() = 0;
    // Kind 1: the engine configuration to the engine -> 0; kind 2: the next
    // process-wide serial number; other kinds: 0.
    virtual int UpdateConfigXml(int nKind, ...) = 0;
    // The host's once-a-second tick.
    virtual void OnTimer() = 0;
    virtual int DispatchServiceData(IMBClient* pClient, const char* pszServiceName, const char* pData, int nLength,
                                    std::int64_t nParam1, std::int64_t nParam2, std::int64_t nReqNo) = 0;
    virtual void SetClusterHost(const char* pszClusterID, const char* pszHostID, bool bBalance) = 0;
    // 1 with the host and balance flag of the cluster, 0 (outputs untouched)
    // when none is stored.
    virtual int GetClusterHost(const char* pszClusterID, char* pszHost, int nSize, bool* pbBalance) = 0;
    virtual void ClearCache() = 0;
    virtual CSysRSManager* GetRSManager() = 0;
};

}  // namespace kiv::mobile

// CDataModel: the configuration-file objects by path and the data services
// by client and service name, and the registry of service records from
// which services are created on their first lookup.
//
// A service is created from the record found by service name, else from the
// record found by class name, so it can be asked for by either. Services and
// configuration objects live until the data model is destroyed, which
// deletes every service (the last created first) and then every
// configuration object (after removing its hooks).
//
// Thread-safety: one recursive lock guards everything but RegisterService
// (registration comes before the first lookup). Service creators run under
// the lock and may look up other services.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/appcore/IAppCore.h"
#include "vezeveza/clibmisc/mt.h"

class CDataModel : public kiv::mobile::IDataModel {
public:
    explicit CDataModel(kiv::mobile::IAppCore* pOwner);
    ~CDataModel() override;
    CDataModel(const CDataModel&) = delete;
    CDataModel& operator=(const CDataModel&) = delete;

    int SetOpt(const char* pszKey, ...) override;
    int GetOpt(const char* pszKey, ...) override;
    kiv::mobile::ILocalCfg* OpenCfg(const char* pszPath, DWORD dwType, bool bNoWriteBack) override;
    kiv::mobile::ILocalCfg* FindCfg(const char* pszPath) override;
    void ReleaseCfg(const char* pszPath) override;
    void RegisterService(const kiv::mobile::ServiceClassInfo* pInfo) override;
    kiv::mobile::IDataService* GetDataService(kiv::mobile::IMBClient* pClient, const char* pszServiceName) override;
    kiv::mobile::IDataService* GetDataServiceBySession(kiv::mobile::ISession* pSession,
                                                       const char* pszServiceName) override;
    int AddCfgHook(kiv::mobile::ICfgHook* pHook) override;
    int RemoveCfgHook(kiv::mobile::ICfgHook* pHook) override;

    // The services held for a client key (null: the client-less ones).
    int GetServiceCount(kiv::mobile::IMBClient* pClient);
    // True when the client key has a map of services.
    bool HasClientKey(kiv::mobile::IMBClient* pClient);

private:
    kiv::mobile::IDataService* CreateService(kiv::mobile::IMBClient* pClient, const char* pszServiceName);

    kiv::mobile::IAppCore* m_pOwner;
    std::map<kiv::mobile::IMBClient*, std::map<std::string, kiv::mobile::IDataService*>> m_services;
    // Every service in the order created, for the destruction.
    std::vector<kiv::mobile::IDataService*> m_created;
    std::map<std::string, kiv::mobile::ILocalCfg*> m_cfgs;
    CRITICAL_SECTION m_lock;
    std::map<std::string, const kiv::mobile::ServiceClassInfo*> m_byClassName;
    std::map<std::string, const kiv::mobile::ServiceClassInfo*> m_byServiceName;
};

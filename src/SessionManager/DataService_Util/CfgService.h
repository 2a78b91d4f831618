// CCfgService: the data service "CfgService": per-user overrides of
// configuration values, and generic reads and writes of configuration files
// asked for as JSON.
//
// Overrides live in "UserSetCfg.json" of the host's user folder
// (IAppInfo::GetUserPath): one object per configuration file name, one
// member object per section inside it, text values; the section path of a
// value is "<file name>/<section>".
//
// Options:
//   SetOpt "SetUserCfg" (const char* section, const char* key, const char*
//     value, const char* file name): writes the value and saves -> 0.
//   GetOpt "GetUserCfg" (const char* section, const char* key, const char*
//     default, char* buffer, int size (low 16 bits), const char* file name):
//     the default, then the stored value when there is one ("null" and
//     "<null>" read as empty) -> 0; the buffer is untouched when the file
//     cannot be opened.
//   GetOpt "CfgData" (const char* JSON request, int length, char* buffer,
//     int size (low 16 bits)): reads or writes one value of a configuration
//     file named by the request (members "CfgType", "KIVID", "OperActive",
//     "RelativeName", "CfgHomeType", "Index", "Reload", "Flush", "Path",
//     "Key", "Value"; absent texts read "<null>") -> 0 done or nothing to do
//     (a request that is no JSON), 1 file not found.
//   Any other GetOpt key: logged "不支持Key-->%s" -> 1; other SetOpt keys go
//   to the base.
//
// "CfgData" opens only files the service owns: a "RelativeName" on the list
// of the setting Public/CfgDataFiles of the system configuration (names
// separated by commas; by default "userset.json", "UserSetCfg.json",
// "cache.json" and "memcache.json"), never a name holding "/", "\" or "..".
// A non-empty "KIVID" names the client whose user folder holds the file;
// otherwise the file lies in the core's folder named by "CfgHomeType" (empty:
// the home folder), which must be one of the core's own folders. Anything
// else is answered as a file not found.
//
// Thread-safety: no state of its own; the configuration objects lock
// themselves.
#pragma once

#include "SessionManager/DataServiceBase.h"

class CCfgService : public CRunDataService {
public:
    CCfgService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    // Does nothing -> 0.
    int Run(std::uint64_t dwData, const char* pszParam, int nLength) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    // The registry record "CfgService".
    static const kiv::mobile::ServiceClassInfo* ClassInfo();

private:
    // "UserSetCfg.json" of the host's user folder, or null (logged).
    kiv::mobile::ILocalCfg* OpenUserSetCfg();
    void SetUserCfg(const char* pszSection, const char* pszKey, const char* pszValue, const char* pszFileName);
    void GetUserCfg(const char* pszSection, const char* pszKey, const char* pszDefault, char* pszBuffer, int nSize,
                    const char* pszFileName);
    int CfgData(const char* pszRequest, int nLength, char* pszBuffer, int nSize);
    // The file of a "CfgData" request when the service may open it, or null.
    kiv::mobile::ILocalCfg* OpenRequestedCfg(const char* pszKIVID, const char* pszName, int nCfgType,
                                             const char* pszHomeType);
    bool IsAllowedCfgName(const char* pszName);
    // The core's folder named by a "CfgHomeType" text (empty: the home
    // folder); false when the text names no folder of the core.
    bool ResolveHomeType(const char* pszHomeType, const char** ppszFolder);
};

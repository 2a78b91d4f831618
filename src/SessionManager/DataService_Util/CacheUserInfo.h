// CCacheUserInfo: the data service "CacheUserInfo", which keeps the user's
// last known location (country, region, city, network carrier) as the
// section "Region" of datacache.json holds it, and hands it out by option.
// It belongs to no client: its hook sits on every session (the core's
// AddSessionHook), and each successful login reads the section again.
//
// Options: GetOpt "Country", "Region", "City", "ISP" (char* buffer, int size)
// copy the value cut to size - 1 characters -> 1; other keys go to the base.
// Fields: "country" (7 characters kept), "region" (23), "city" (63), "isp"
// (63), "UpdateTime" ("%04d-%02d-%02d %02d:%02d:%02d" local time; 0 when it
// does not read as one).
//
// The refresh, off unless configured (section "Public" of the system
// configuration): "IpLocHost1" and "IpLocHost2" ("name[:port]") and
// "IpLocRefresh" (seconds; 0, the default, is off). When on, it asks the
// first host for "/service/getIpInfo.php?ip=" (members "country_id",
// "region", "city", "isp" of "data") and, without a usable answer, the
// second for "/location/ip?ak=<Public/IpLocKey>&ip=" ("address" and
// "content"/"address_detail"), converts the texts from UTF-8 to GBK and
// writes "country", "region", "city", "isp", "org" (the host that answered)
// and "UpdateTime" into "Region". It runs once at creation and then every
// period, on a worker thread of its own started from the core's timer.
//
// Thread-safety: the fields are guarded by a lock of their own; the login
// hook runs on engine threads, the options on the caller's. The destructor
// kills the timer, waits for a refresh in progress and removes the hook.
#pragma once

#include <atomic>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include "SessionManager/DataServiceBase.h"

class CCacheUserInfo : public CDataServiceBase, public kiv::mobile::IMBTimer {
public:
    CCacheUserInfo(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CCacheUserInfo() override;

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    // Reads "Region" of datacache.json into the fields -> 0.
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;
    // Starts a refresh on the worker thread unless one is running.
    void OnTimer(DWORD dwTimerID) override;
    LONG AddRef() override { return 1; }
    LONG Release() override { return 1; }

    static const kiv::mobile::ServiceClassInfo* ClassInfo();

    // Asks the location services and writes "Region" -> true when one of
    // them answered (runs on the caller's thread).
    bool RefreshLocation();
    std::time_t GetUpdateTime();
    // Waits for a refresh started by the timer.
    void WaitRefresh();

private:
    struct Location {
        std::string country, region, city, isp;  // GBK
    };
    bool AskFirstService(const std::string& host, Location* pLocation, std::string* pAnswer);
    bool AskSecondService(const std::string& host, const std::string& key, Location* pLocation, std::string* pAnswer);
    std::string PublicText(const char* pszKey);

    std::mutex m_fieldLock;
    char m_szCountry[8] = {};
    char m_szRegion[24] = {};
    char m_szCity[64] = {};
    char m_szIsp[64] = {};
    std::time_t m_tUpdateTime = 0;
    // The address asked about; empty: the caller's own.
    std::string m_strIp;

    DWORD m_dwTimerID = 0;
    std::mutex m_workerLock;  // the worker thread object
    std::thread m_worker;
    std::atomic<bool> m_bRefreshing{false};
};

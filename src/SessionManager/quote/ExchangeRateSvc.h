// CExchangeRateSvc: the data service "ExchangeRateSvc" that keeps the rate
// of the Hong Kong dollar in yuan (HK2RMB), with the US-dollar and
// Hong Kong-dollar rates it is computed from.
//
// The rates live in datacache.json of the temporary folder, section
// "ExchangeRate" ("LastRefresh", "USD_RATE", "HKD_RATE", "HK2RMB"), with the
// system configuration's Public/USD_RATE and HKD_RATE, then 6.8 and 7.76 as
// fall-backs. After a login of the quote session ("HQSession") it asks the
// quote server for the quotes of the rate securities, at most once every
// 1,800 seconds: "111000" and "111010" (setcode 10), whose two answers give
// HK2RMB = r(USD / HKD), or, when Public/UserRMBHKExchange or
// UserHKDCNYExchange is 1, the direct rate "5_RMBHK" (38) or "HKDCNY" (101).
// r rounds to four decimals: trunc(x * 10000 + 0.503) / 10000.
//
// GetOpt "GetHK2RMBRate" (float*) reads the rate -> 0.
//
// Thread-safety: logins come on the thread that commits them, answers on
// engine threads, "GetHK2RMBRate" on the main thread; the rates are atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "SessionManager/DataServiceBase.h"

class CExchangeRateSvc : public CDataServiceBase {
public:
    CExchangeRateSvc(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CExchangeRateSvc() override;

    int GetOptV(const char* pszKey, va_list args) override;
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    // Error answers are dropped: true.
    bool OnError(kiv::taapi::IJob*, const char*, const char*, int, const char*, std::int64_t) override { return true; }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;
    int OnSessionLoginSuccess(kiv::mobile::ISession* pSession) override;

    // Asks for the rate securities after a login of the quote session -> 0.
    int OnLoginSuccess(kiv::mobile::ISession* pSession);
    // Sends the quote request (function 4650) of one security.
    void RequestQuote(const char* pszCode, kiv::mobile::ISession* pSession, int nSetcode);

    static const kiv::mobile::ServiceClassInfo* ClassInfo();

private:
    // Writes a rate of section "ExchangeRate" and flushes the file.
    void StoreRate(const char* pszKey, float fValue);
    // The rate of datacache.json, else of the system configuration, else the
    // default.
    float ReadRate(const char* pszKey, float fDefault);
    void ComputeHK2RMB();

    std::atomic<float> m_fHK2RMB{0};
    std::atomic<float> m_fUSD{0};
    std::atomic<float> m_fHKD{0};
    std::atomic<std::int64_t> m_tLastRefresh{0};
    kiv::mobile::ILocalCfg* m_pCacheCfg = nullptr;  // not owned
    std::atomic<int> m_nAnswerCount{0};
};

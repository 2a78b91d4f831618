#include "SessionManager/quote/ExchangeRateSvc.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <string>

#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "SessionManager/appcore/AppClock.h"
#include "SessionManager/quote/RecordBytes.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

IDataService* CreateExchangeRateSvc(IMBClient* pClient, IAppCore* pCore) {
    return new CExchangeRateSvc(pClient, pCore);
}

const ServiceClassInfo kExchangeRateSvcInfo = {"CExchangeRateSvc", "ExchangeRateSvc", sizeof(CExchangeRateSvc), 1,
                                               &CreateExchangeRateSvc};

constexpr float kMinRate = 0.0001f;
constexpr int kRefreshSeconds = 1800;
// The quote answer of function 4650: record count at 0, the code at 10,
// previous close at 108 and last price at 124 of the first record.
constexpr int kCodeOffset = 10;
constexpr int kPreCloseOffset = 108;
constexpr int kLastPriceOffset = 124;
constexpr int kAnswerMinLength = kLastPriceOffset + 4;

float Round4(double dValue) { return static_cast<float>(std::trunc(dValue * 10000 + 0.503) / 10000); }

}  // namespace

const ServiceClassInfo* CExchangeRateSvc::ClassInfo() { return &kExchangeRateSvcInfo; }
const ServiceClassInfo* CExchangeRateSvc::GetClassInfo() { return &kExchangeRateSvcInfo; }

CExchangeRateSvc::CExchangeRateSvc(IMBClient* pClient, IAppCore* pCore)
    : CDataServiceBase(pClient, pCore, "ExchangeRateSvc") {
    m_pCacheCfg = pCore ? pCore->OpenCfg("datacache.json", CfgType_Json, pCore->GetTmpPath(), false) : nullptr;
    FWVERIFY(m_pCacheCfg != nullptr, "m_pCacheCfg!= NULL");
    if (m_pCacheCfg) {
        m_tLastRefresh = static_cast<std::int64_t>(m_pCacheCfg->GetFloat("ExchangeRate", "LastRefresh", -1, false));
    }
    m_fUSD = ReadRate("USD_RATE", 6.8f);
    m_fHKD = ReadRate("HKD_RATE", 7.76f);
    m_fHK2RMB = m_pCacheCfg ? m_pCacheCfg->GetFloat("ExchangeRate", "HK2RMB", -1, false) : 0.0f;
    if (m_fHK2RMB < kMinRate) ComputeHK2RMB();
    if (pCore) pCore->AddSessionHook(this);
}

CExchangeRateSvc::~CExchangeRateSvc() {
    if (m_pIAppCore) m_pIAppCore->RemoveSessionHook(this);
}

float CExchangeRateSvc::ReadRate(const char* pszKey, float fDefault) {
    float fRate = m_pCacheCfg ? m_pCacheCfg->GetFloat("ExchangeRate", pszKey, -1, false) : 0.0f;
    if (fRate < kMinRate && m_pIAppCore) {
        if (ILocalCfg* pSystem = m_pIAppCore->GetSystemCfg()) fRate = pSystem->GetFloat("Public", pszKey, -1, false);
    }
    return fRate < kMinRate ? fDefault : fRate;
}

void CExchangeRateSvc::StoreRate(const char* pszKey, float fValue) {
    if (m_pCacheCfg) m_pCacheCfg->SetFloat("ExchangeRate", pszKey, fValue, -1, true);
}

void CExchangeRateSvc::ComputeHK2RMB() {
    // Rates too far apart for a float keep the rate there was.
    const float fRate = Round4(static_cast<double>(m_fUSD) / m_fHKD);
    if (std::isfinite(fRate)) m_fHK2RMB = fRate;
    StoreRate("HK2RMB", m_fHK2RMB);
}

int CExchangeRateSvc::GetOptV(const char* pszKey, va_list args) {
    if (std::strcmp(Safe(pszKey), "GetHK2RMBRate") == 0) {
        if (float* pfRate = va_arg(args, float*)) *pfRate = m_fHK2RMB;
        return 0;
    }
    FWLOG(XLOG_WARN, "不支持Key-->%s", Safe(pszKey));
    return 0;
}

int CExchangeRateSvc::OnSessionLoginSuccess(ISession* pSession) { return OnLoginSuccess(pSession); }

int CExchangeRateSvc::OnLoginSuccess(ISession* pSession) {
    IMBClient* pClient = m_pIAppCore ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    ISession* pClientSession = pClient ? pClient->GetSession() : nullptr;
    if (!pClient || !pClientSession || strcasecmp(Safe(pClientSession->GetSessionName()), "HQSession") != 0) {
        // Only the session is kept.
        if (pSession) pSession->AddRef();
        ISession* pOld = m_pISession;
        m_pISession = pSession;
        if (pOld) pOld->Release();
        return 0;
    }
    FWLOG(XLOG_INFO, "CExchangeRateSvc 行情登陆成功");
    BindClient(pClient);

    std::int64_t tNow = AppClockNowSeconds();
    std::int64_t tLast = m_tLastRefresh;
    if (tLast != 0 && tNow - tLast < kRefreshSeconds + 1) return 0;
    ILocalCfg* pSystem = m_pIAppCore->GetSystemCfg();
    auto flag = [pSystem](const char* pszKey) { return pSystem && pSystem->GetInt("Public", pszKey, -1, false) == 1; };
    if (flag("UserRMBHKExchange")) {
        RequestQuote("5_RMBHK", pSession, 38);
    } else if (flag("UserHKDCNYExchange")) {
        RequestQuote("HKDCNY", pSession, 101);
    } else {
        RequestQuote("111000", pSession, 10);
        RequestQuote("111010", pSession, 10);
    }
    m_tLastRefresh = tNow;
    m_pCacheCfg = m_pIAppCore->OpenCfg("datacache.json", CfgType_Json, m_pIAppCore->GetTmpPath(), false);
    StoreRate("LastRefresh", static_cast<float>(tNow));
    return 0;
}

void CExchangeRateSvc::RequestQuote(const char* pszCode, ISession* pSession, int nSetcode) {
    char body[42] = {};
    quoterec::PutU16(body, 0, 4650);
    quoterec::PutU16(body, 2, static_cast<unsigned>(nSetcode));
    clibSnprintf(body + 4, 22, "%s", Safe(pszCode));
    quoterec::PutU8(body, 26, 1);
    kiv::taapi::IJob* pIJob = pSession ? pSession->CreateJob("CTAJob_Redirect", 0, 5) : nullptr;
    if (!pIJob) return;
    pIJob->Set("ReqNo", 4650);
    pIJob->Set("Body", static_cast<const void*>(body), static_cast<int>(sizeof body));
    pIJob->Set("Target", 1);
    SubmitJob(pIJob, 0);
    pIJob->Release();
}

void CExchangeRateSvc::OnAnswer(kiv::taapi::IJob*, const char*, const char*, const char* pBody, int nBodyLength,
                                std::int64_t) {
    if (!pBody || nBodyLength < 1 || quoterec::GetU8(pBody, 0) != 1) return;
    if (nBodyLength < kAnswerMinLength) {
        FWLOG(XLOG_WARN, "CExchangeRateSvc 应答长度错误(DataLen=%d)", nBodyLength);
        return;
    }
    // A price that is no finite number counts as missing.
    auto usable = [](float f) { return std::isfinite(f) && f >= kMinRate; };
    float fPrice = quoterec::GetF32(pBody, kLastPriceOffset);
    if (!usable(fPrice)) fPrice = quoterec::GetF32(pBody, kPreCloseOffset);
    std::string code = quoterec::GetText(pBody, kCodeOffset, nBodyLength - kCodeOffset);

    auto take = [fPrice, usable](std::atomic<float>& rate) {
        if (usable(fPrice)) {
            rate = fPrice;
            return fPrice;
        }
        return rate.load();
    };
    if (code == "111000") {
        StoreRate("USD_RATE", take(m_fUSD));
        ++m_nAnswerCount;
    } else if (code == "111010") {
        StoreRate("HKD_RATE", take(m_fHKD));
        ++m_nAnswerCount;
    } else if (code == "HKDCNY" || code == "5_RMBHK") {
        StoreRate("HK2RMB", take(m_fHK2RMB));
    }
    int nTwo = 2;
    if (m_nAnswerCount.compare_exchange_strong(nTwo, 0)) ComputeHK2RMB();
}

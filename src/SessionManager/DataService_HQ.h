// CHQDataService: the data service "HQDataService" through which keyed
// callers (JSON) reach the binary quote functions CProtocolTrans translates
// (F10 configuration and text, information titles, files, XML blocks), and
// the daily price limits of a security.
//
// A request: SetOpt "RedirectData" (int request number, const char* JSON
// text) translates the JSON into the binary body (a request number of 0 is
// taken from the member "req"); "Target" (int) sets the redirect target;
// Request (job data) sends the prepared body as a "CTAJob_Redirect" job.
// The core's DispatchServiceData makes these calls. The answer comes back
// as a local job "Local:HQDataService" carrying the caller's job data, its
// body the answer's JSON text with its terminating NUL; an answer whose
// function has no translation comes back as a local error answer -1
// "该功能号翻译不存在(FuncID=%d)", one shorter than its counts as -1
// "应答数据不完整(FuncID=%d)".
//
// GetOpt "Target" (int*) reads the target; "CalcDZT" (const char* code,
// const char* name, const char* previous close, int setcode, float* upper,
// float* lower, int price kind) writes the two limits of CalcLimitPrice.
//
// Thread-safety: the options and Request run on the host's thread (one
// pending request: a second "RedirectData" before the send replaces it);
// answers arrive on engine threads and touch no request state.
#pragma once

#include <cstdint>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/quote/ProtocolTrans.h"

class CHQDataService : public CDataServiceBase {
public:
    // Hooks itself into the client's session when there is a client.
    CHQDataService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);
    ~CHQDataService() override;

    int GetOptV(const char* pszKey, va_list args) override;
    int SetOptV(const char* pszKey, va_list args) override;
    // Sends the prepared request with the request number as job data -> 0.
    int Request(std::int64_t nReqNo, const char* pszParam, ...) override;
    void OnAnswer(kiv::taapi::IJob* pJob, const char* pszClassName, const char* pszName, const char* pBody,
                  int nBodyLength, std::int64_t nCallerData) override;
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override;

    // Creates the job of the prepared request and submits it. Nothing is
    // sent after a failed translation (body length -1). Returns 0.
    int SendRequest(std::uint32_t dwJobData);

    // The registry record "HQDataService".
    static const kiv::mobile::ServiceClassInfo* ClassInfo();

private:
    int m_nTarget = 0;
    int m_nRequestNo = 0;  // the function number of the pending request
    int m_nBodyLength = 0;
    CProtocolTrans m_trans;
    char m_szBody[256] = {};
};

// The day's upper (bUp) or lower price limit of a security from its previous
// close; 0 when the security has none. Names beginning with 'N' have none;
// the STAR market (688, 689) and ChiNext (300, 301) move 20 %; other names
// beginning with 'S' or holding "ST" move 5 %; otherwise the breed class
// decides (none, 5 % or 10 %). The Beijing exchange (market 44) moves 30 %
// (its 400 and 420 boards none); other markets have none. Price kind 3
// rounds to thousandths, every other kind to hundredths.
float CalcLimitPrice(const char* pszCode, const char* pszName, int nSetcode, bool bUp, int nPriceKind, float fPreClose);
// The breed class of a security used by CalcLimitPrice, from its setcode and
// the first three characters of its code.
short GetLimitBreedType(int nSetcode, const char* pszCode);

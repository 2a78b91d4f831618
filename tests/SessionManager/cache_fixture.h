// The answer cache over a real application core and the fake session layer,
// with an injected clock and a stand-in quote-maintenance service that says
// which securities lie on hidden pages.
#pragma once

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataCache.h"
#include "SessionManager/DataServiceBase.h"
#include "hook_fakes.h"
#include "litejson/json.h"
#include "security/md5.h"
#include "test_util.h"

namespace kivtest {

// Answers "IfSubscribeStock" 0 (maintained) and "IfCurPageStock" 1 for the
// keys in hiddenKeys() (else 1 and 0), and records every key asked.
class StandInMaintainSvr : public CDataServiceBase {
public:
    StandInMaintainSvr(kiv::mobile::IMBClient*, kiv::mobile::IAppCore* pCore)
        : CDataServiceBase(nullptr, pCore, "HQDataMaintainSvr") {}
    static std::vector<std::string>& hiddenKeys() {
        static std::vector<std::string> s_keys;
        return s_keys;
    }
    static std::vector<std::string>& asked() {
        static std::vector<std::string> s_asked;
        return s_asked;
    }
    static const kiv::mobile::ServiceClassInfo* ClassInfo() {
        static const kiv::mobile::ServiceClassInfo s_info = {
            "CHQDataMaintainSvr", "HQDataMaintainSvr", sizeof(StandInMaintainSvr), 1,
            [](kiv::mobile::IMBClient* c, kiv::mobile::IAppCore* p) -> kiv::mobile::IDataService* {
                return new StandInMaintainSvr(c, p);
            }};
        return &s_info;
    }
    int GetOptV(const char* pszKey, va_list args) override {
        std::string key = pszKey;
        if (key != "IfSubscribeStock" && key != "IfCurPageStock") return CDataServiceBase::GetOptV(pszKey, args);
        std::string text = va_arg(args, const char*);
        asked().push_back(key + "|" + text);
        bool bHidden = false;
        for (const auto& k : hiddenKeys()) bHidden = bHidden || k == text;
        if (key == "IfSubscribeStock") return bHidden ? 0 : 1;
        return bHidden ? 1 : 0;
    }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return ClassInfo(); }
};

// A 42-byte quote request (4650) of a security: setcode at 2, code at 4.
inline std::string QuoteRequest(const std::string& code, int nSetCode, int nFuncID = 4650) {
    std::string body(42, '\0');
    body[0] = static_cast<char>(nFuncID & 0xFF);
    body[1] = static_cast<char>(nFuncID >> 8);
    body[2] = static_cast<char>(nSetCode & 0xFF);
    body[3] = static_cast<char>(nSetCode >> 8);
    std::memcpy(&body[4], code.data(), code.size() < 22 ? code.size() : 22);
    return body;
}

// The request key of a body and a target: MD5 hex of the body, "_", target.
inline std::string RequestKey(const std::string& body, int nTarget) {
    char szMD5[33];
    MD5HexOfBuffer(body.data(), static_cast<int>(body.size()), szMD5);
    return std::string(szMD5) + "_" + std::to_string(nTarget);
}

// The syscfg.json of a host with the cache switched on.
inline std::string CacheSyscfg(const std::string& extraPublic = "", const std::string& extraTop = "") {
    return "{\"Public\":{\"LogLevel\":4,\"UserNewCache\":1" + extraPublic + "}" + extraTop + "}";
}

class CacheHost : public HostFixture {
public:
    explicit CacheHost(std::int64_t nNowMs = 1700000000000LL)
        : HostFixture({CDataCache::ClassInfo(), StandInMaintainSvr::ClassInfo()}), clock(nNowMs) {
        StandInMaintainSvr::hiddenKeys().clear();
        StandInMaintainSvr::asked().clear();
    }
    int Start(const std::string& syscfg = CacheSyscfg()) { return HostFixture::Start(syscfg); }
    CDataCache* Cache() { return static_cast<CDataCache*>(Service("DataCache")); }
    // Network/WeakNetwork of the memory cache, as the host writes it.
    void SetWeak(const char* pszValue) {
        core->GetMemCacheCfg()->SetString("Network", "WeakNetwork", pszValue, -1, false);
    }
    // A stored answer of that age for the body (redirect, function key).
    void StoreAnswer(const std::string& body, int nTarget, const char* pszFuncKey, const std::string& answer,
                     std::int64_t nAgeMs, std::int64_t nNowMs) {
        clock.set(nNowMs - nAgeMs);
        CCacheRecord record(Cache());
        std::vector<char> req(body.begin(), body.end()), ans(answer.begin(), answer.end());
        EXPECT_TRUE(record.InsertFullData(RequestKey(body, nTarget).c_str(), "", pszFuncKey, req, ans));
        clock.set(nNowMs);
    }
    // Sends a job through the session (the caller's reference is given back).
    void Send(QJob* pJob) {
        Session()->Execute(pJob);
        pJob->Release();
    }
    std::string CacheLogText() { return readFile(host.log + "DataCache.log"); }
    std::string FrameworkLogText() { return readFile(host.log + "DataModule.log"); }

    FakeClock clock;
};

}  // namespace kivtest

// A data service for the tests: it records what reaches it. Its registry
// records cover the names the core creates at start.
#pragma once

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"

namespace kivtest {

struct ServiceLog {
    std::map<std::string, int> created;
    std::vector<std::string> calls;
    std::vector<std::string> records;  // the records of "SetPushHQ" and "SetQueue"
    int deleted = 0;
};
inline ServiceLog& serviceLog() {
    static ServiceLog s;
    return s;
}

class TestService : public CDataServiceBase {
public:
    TestService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore, const char* pszName,
                const kiv::mobile::ServiceClassInfo* pInfo)
        : CDataServiceBase(pClient, pCore, pszName), m_pInfo(pInfo) {
        ++serviceLog().created[pszName];
    }
    ~TestService() override {
        ++serviceLog().deleted;
        serviceLog().calls.push_back(std::string("delete ") + GetServiceName());
    }
    int SetOptV(const char* k, va_list a) override {
        std::string key = k;
        if (key == "RedirectData") {
            int n = va_arg(a, int);
            serviceLog().calls.push_back("RedirectData " + std::to_string(n) + " " + va_arg(a, const char*));
            return redirectResult;
        }
        if (key == "GroupName") {
            const char* g = va_arg(a, const char*);
            serviceLog().calls.push_back(std::string("GroupName ") + g + " " + std::to_string(va_arg(a, int)));
            return 0;
        }
        if (key == "ClearCache") {
            serviceLog().calls.push_back("ClearCache");
            return 0;
        }
        if (key == "SetPushHQ" || key == "SetQueue") {
            const char* p = va_arg(a, const char*);
            int n = va_arg(a, int);
            int kind = va_arg(a, int);
            serviceLog().calls.push_back(key + " " + std::to_string(n) + " " + std::to_string(kind));
            serviceLog().records.emplace_back(p, static_cast<std::size_t>(n));
            return 0;
        }
        return CDataServiceBase::SetOptV(k, a);
    }
    int Request(std::int64_t nReqNo, const char* pszParam, ...) override {
        serviceLog().calls.push_back("Request " + std::to_string(nReqNo) + " '" + pszParam + "'");
        return 0;
    }
    void OnAnswer(kiv::taapi::IJob*, const char* cls, const char*, const char* body, int n,
                  std::int64_t data) override {
        answers.push_back(std::string(cls) + "|" + std::string(body ? body : "", n) + "|" + std::to_string(n) + "|" +
                          std::to_string(data));
    }
    bool OnError(kiv::taapi::IJob*, const char* cls, const char* name, int type, const char* text,
                 std::int64_t data) override {
        errors.push_back(std::string(cls) + "|" + (name ? name : "<null>") + "|" + std::to_string(type) + "|" + text +
                         "|" + std::to_string(data));
        return handleErrors;
    }
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return m_pInfo; }
    void SetRequestNo(std::uint64_t n) { m_nReqNo = n; }

    std::vector<std::string> answers, errors;
    bool handleErrors = false;
    int redirectResult = 0;

private:
    const kiv::mobile::ServiceClassInfo* m_pInfo;
};

template <int N>
kiv::mobile::IDataService* CreateTestService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore);

// Records by index: service name and class name.
inline kiv::mobile::ServiceClassInfo* testRecords() {
    static kiv::mobile::ServiceClassInfo s_records[] = {
        {"CHQDataMaintainSvr", "HQDataMaintainSvr", sizeof(TestService), 1, &CreateTestService<0>},
        {"CExchangeRateSvc", "ExchangeRateSvc", sizeof(TestService), 1, &CreateTestService<1>},
        {"CPushMsgBackSvc", "PushMsgBackSvc", sizeof(TestService), 1, &CreateTestService<2>},
        {"CHQRightCtrl", "HQRightCtrl", sizeof(TestService), 1, &CreateTestService<3>},
        {"CDataCache", "DataCache", sizeof(TestService), 1, &CreateTestService<4>},
        {"CPageReqPartitionSvc", "PageReqPartitionSvc", sizeof(TestService), 1, &CreateTestService<5>},
        {"CMoreLinkSvc", "MoreLinkSvc", sizeof(TestService), 1, &CreateTestService<6>},
        {"CCacheUserInfo", "CacheUserInfo", sizeof(TestService), 1, &CreateTestService<7>},
        {"CHQDataService", "HQDataService", sizeof(TestService), 1, &CreateTestService<8>},
        {"CSelfStockDS", "SelfStockDS", sizeof(TestService), 1, &CreateTestService<9>},
        {"CCfgService", "CfgService", sizeof(TestService), 1, &CreateTestService<10>},
    };
    return s_records;
}
constexpr int kTestRecordCount = 11;

template <int N>
kiv::mobile::IDataService* CreateTestService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore) {
    kiv::mobile::ServiceClassInfo* pInfo = &testRecords()[N];
    return new TestService(pClient, pCore, pInfo->pszServiceName, pInfo);
}

inline void RegisterTestServices(kiv::mobile::IAppCore* pCore) {
    for (int i = 0; i < kTestRecordCount; ++i) pCore->GetDataModel()->RegisterService(&testRecords()[i]);
}

}  // namespace kivtest

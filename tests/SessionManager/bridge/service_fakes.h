// Recording stand-ins of the crypto, watch-list and upgrade services: each
// notes the options it is given (texts as their bytes, in order) and
// answers from a small table the test fills.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "bridge_fakes.h"

namespace bridgetest {

struct FakeServices {
    std::vector<std::string> log;
    // Crypto: name -> text; form 0 answers "enc:" and the text.
    std::map<std::string, std::string> passwords;
    // Watch-list: the group list and each group's items (GBK JSON), the
    // item counts, and the answer of the changing options.
    std::string groups;
    std::map<std::string, std::string> items;
    std::map<std::string, int> counts;
    int nChangeResult = 0;
};

inline FakeServices& fakes() {
    static FakeServices s;
    return s;
}

template <int N>
const kiv::mobile::ServiceClassInfo* FakeInfo();

template <int N>
class FakeService : public CDataServiceBase {
public:
    FakeService(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore)
        : CDataServiceBase(pClient, pCore, FakeInfo<N>()->pszServiceName) {}
    const kiv::mobile::ServiceClassInfo* GetClassInfo() override { return FakeInfo<N>(); }
    int Request(std::int64_t nReqNo, const char*, ...) override {
        fakes().log.push_back("Request " + std::to_string(nReqNo));
        return 0;
    }
    int SetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        FakeServices& f = fakes();
        const auto text = [&] { return std::string(va_arg(args, const char*)); };
        const auto number = [&] { return std::to_string(va_arg(args, int)); };
        if (key == "TradeCrypto") {
            const std::string name = text();
            f.passwords[name] = text();
            f.log.push_back("TradeCrypto " + name);
        } else if (key == "ClearTradeCrypto") {
            // Null clears every record.
            const char* pszName = va_arg(args, const char*);
            if (pszName) f.passwords.erase(pszName);
            else f.passwords.clear();
            f.log.push_back(std::string("ClearTradeCrypto ") + (pszName ? pszName : "(all)"));
        } else if (key == "SetCurClient") {
            auto* pClient = va_arg(args, kiv::mobile::IMBClient*);
            f.log.push_back(std::string("SetCurClient ") +
                            (pClient ? pClient->GetSession()->GetSessionName() : "none"));
        } else if (key == "GroupName" || key == "Param") {
            const std::string a = key == "Param" ? number() : text();
            const std::string b = key == "Param" ? text() : number();
            f.log.push_back(key + " " + a + " " + b + (key == "Param" ? " " + text() : ""));
        } else if (key == "FroceUp" || key == "MergeDown") {
            f.log.push_back(key + " " + number());
        } else if (key == "ExpandParam") {
            const std::string a = number();
            f.log.push_back(key + " " + a + " " + number());
        } else if (key == "UserID" || key == "DelGroup" || key == "SetAllGroup") {
            f.log.push_back(key + " " + text());
        } else if (key == "GetAllGroup") {
            char* pBuffer = va_arg(args, char*);
            const int nSize = va_arg(args, int);
            std::snprintf(pBuffer, static_cast<std::size_t>(nSize), "%s", f.groups.c_str());
            f.log.push_back(key);
        } else if (key == "GetAllZXG") {
            const std::string group = text();
            char* pBuffer = va_arg(args, char*);
            const int nSize = va_arg(args, int);
            std::snprintf(pBuffer, static_cast<std::size_t>(nSize), "%s", f.items[group].c_str());
            f.log.push_back(key + " " + group);
        } else if (key == "GetGroupItemNum") {
            const std::string group = text();
            const std::string filter = text();
            *va_arg(args, int*) = f.counts[group];
            f.log.push_back(key + " " + group + " " + filter);
        } else if (key == "AddZXG" || key == "DelZXG") {
            const std::string group = text();
            const std::string code = text();
            f.log.push_back(key + " " + group + " " + code + " " + std::to_string(va_arg(args, unsigned)));
            return key == "AddZXG" ? f.nChangeResult : 0;
        } else if (key == "CreateGroup" || key == "ReNameGroup" || key == "AddZxgArr" || key == "SetAllZXG") {
            const std::string a = text();
            f.log.push_back(key + " " + a + " " + text());
            return key == "SetAllZXG" ? 0 : f.nChangeResult;
        } else {
            f.log.push_back(key);
        }
        return 0;
    }
    int GetOptV(const char* pszKey, va_list args) override {
        const std::string key = pszKey;
        if (key != "TradeCrypto") return 0;
        const std::string name = va_arg(args, const char*);
        const int nForm = va_arg(args, int);
        char* pBuffer = va_arg(args, char*);
        const int nSize = va_arg(args, int);
        fakes().log.push_back("Get " + name + " " + std::to_string(nForm) + " " + std::to_string(nSize));
        auto it = fakes().passwords.find(name);
        if (it == fakes().passwords.end()) return 1;
        const std::string answer = nForm == 0 ? "enc:" + it->second : it->second;
        std::snprintf(pBuffer, static_cast<std::size_t>(nSize), "%s", answer.c_str());
        return 0;
    }
};

template <int N>
kiv::mobile::IDataService* CreateFake(kiv::mobile::IMBClient* pClient, kiv::mobile::IAppCore* pCore) {
    return new FakeService<N>(pClient, pCore);
}

template <int N>
const kiv::mobile::ServiceClassInfo* FakeInfo() {
    static const char* const kNames[][2] = {
        {"CCryptoService", "CryptoSvr"}, {"CSelfStockDS", "SelfStockDS"}, {"CUpgradeService", "UpgradeService"}};
    static const kiv::mobile::ServiceClassInfo s_info{kNames[N][0], kNames[N][1], sizeof(FakeService<N>), 0,
                                                      &CreateFake<N>};
    return &s_info;
}

inline void RegisterFakeServices(kiv::mobile::IAppCore* pCore) {
    fakes() = FakeServices();
    pCore->GetDataModel()->RegisterService(FakeInfo<0>());
    pCore->GetDataModel()->RegisterService(FakeInfo<1>());
    pCore->GetDataModel()->RegisterService(FakeInfo<2>());
}

}  // namespace bridgetest

// A real application core over the fake session layer with the utility,
// watch-list and cloud services registered, in a temporary home whose user
// folder is "<root>/home/user/"; messages to the user interface are
// recorded. Stand-in records given to the host replace the real ones of the
// same name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/hook_fakes.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace kivtest {

class RecordingAppInfo : public FakeAppInfo {
public:
    explicit RecordingAppInfo(const std::string& root) : FakeAppInfo(root), user(root + "/home/user/") {
        std::filesystem::create_directories(user);
    }
    const char* GetUserPath() override { return user.c_str(); }
    void PostAppMessage(int nCode, const char* pszText) override {
        std::lock_guard<std::mutex> lock(mutex);
        messages.emplace_back(nCode, pszText ? pszText : "");
    }
    std::vector<std::pair<int, std::string>> Messages() {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }

    std::string user;
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> messages;
};

inline std::vector<const kiv::mobile::ServiceClassInfo*>& standInRecords() {
    static std::vector<const kiv::mobile::ServiceClassInfo*> s_records;
    return s_records;
}

inline void RegisterFWHostServices(kiv::mobile::IAppCore* pCore) {
    RegisterUtilServices(pCore);
    RegisterFWServices(pCore);
    for (const auto* pInfo : standInRecords()) pCore->GetDataModel()->RegisterService(pInfo);
}

// The files of a folder tree: relative path -> bytes.
inline std::map<std::string, std::string> FileTree(const std::string& root) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file()) tree[std::filesystem::relative(it->path(), root).string()] = readFile(it->path().string());
    }
    return tree;
}

class FWHost {
public:
    // syscfg.json's text; the log level 4 keeps every line.
    explicit FWHost(std::vector<const kiv::mobile::ServiceClassInfo*> standIns = {},
                    const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : info(dir.path()) {
        standInRecords() = std::move(standIns);
        writeFile(info.home + "syscfg.json", syscfg);
        core = std::make_unique<CAppCore>(&CreateQSessionManager, &RegisterFWHostServices);
        EXPECT_EQ(core->Init(&info), 0);
    }
    ~FWHost() {
        core->Exit();
        core.reset();
    }
    FWHost(const FWHost&) = delete;
    FWHost& operator=(const FWHost&) = delete;

    // A logged-in client of the session with the user id.
    kiv::mobile::IMBClient* Client(const char* pszSession = "TPSerSession", const char* pszUserID = "10001") {
        kiv::mobile::IMBClient* pClient = core->CreateClient(0, pszSession);
        pClient->SetUserInfo(pszUserID, "user", "0", 0);
        return pClient;
    }
    QSession* Session(const char* pszName = "TPSerSession") { return currentManager()->sessions[pszName]; }
    kiv::mobile::IDataService* Service(const char* pszName) { return core->GetDataService(nullptr, pszName); }
    CSelfStockDS* SelfStock() { return static_cast<CSelfStockDS*>(Service("SelfStockDS")); }
    CCloudSvc* Cloud() { return static_cast<CCloudSvc*>(Service("CloudSvc")); }

    std::string UserFile(const std::string& name) const { return readFile(info.user + name); }
    bool UserFileExists(const std::string& name) const { return std::filesystem::exists(info.user + name); }
    void WriteUserFile(const std::string& name, const std::string& bytes) const { writeFile(info.user + name, bytes); }
    std::string Log() const { return readFile(info.log + "DataModule.log"); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // The local answers the session delivered to the host, by job name.
    std::vector<HostEvent> Answers(const char* pszName, const char* pszSession = "TPSerSession") {
        std::vector<HostEvent> found;
        for (const HostEvent& e : Session(pszSession)->host) {
            if (e.name == pszName) found.push_back(e);
        }
        return found;
    }

    TempDir dir;
    RecordingAppInfo info;
    std::unique_ptr<CAppCore> core;
};

}  // namespace kivtest

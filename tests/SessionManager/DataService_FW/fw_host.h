// A real application core over the fake session layer with the utility,
// watch-list and cloud services registered, in a temporary home (with the
// source tree's IX dictionary) whose user folder is "<root>/home/user/";
// messages to the user interface are recorded. Stand-in records given to the host replace the real ones of the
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
        if (it->is_regular_file())
            tree[std::filesystem::relative(it->path(), root).string()] = readFile(it->path().string());
    }
    return tree;
}

// What reached a session's hooks as a finished job: its name, job data,
// error type and body.
struct TappedAnswer {
    std::string name;
    std::int64_t jobData;
    int errType;
    std::string body;
};

class AnswerTap : public kiv::mobile::CEventHookBase {
public:
    AnswerTap() : CEventHookBase("AnswerTap", nullptr) {}
    int OnRecvAfter(kiv::mobile::ISession*, kiv::mobile::SessionEvent* pEvent) override {
        if (!pEvent || pEvent->nEvent != kiv::mobile::E_JobComplete || !pEvent->pJob) return 0;
        const char* pszName = "";
        std::int64_t nJobData = 0;
        int nErrType = 0;
        const char* pBody = nullptr;
        int nBody = 0;
        pEvent->pJob->Get("Name", &pszName);
        pEvent->pJob->Get("JobData", &nJobData);
        pEvent->pJob->Get("ErrType", &nErrType);
        pEvent->pJob->Get("Body", &pBody, &nBody);
        std::lock_guard<std::mutex> lock(mutex);
        answers.push_back({pszName, nJobData, nErrType, std::string(pBody ? pBody : "", pBody ? nBody : 0)});
        return 0;
    }
    std::vector<TappedAnswer> Named(const std::string& name) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<TappedAnswer> found;
        for (const TappedAnswer& a : answers) {
            if (a.name == name) found.push_back(a);
        }
        return found;
    }

    std::mutex mutex;
    std::vector<TappedAnswer> answers;
};

class FWHost {
public:
    // syscfg.json's text; the log level 4 keeps every line.
    explicit FWHost(std::vector<const kiv::mobile::ServiceClassInfo*> standIns = {},
                    const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : info(dir.path()) {
        standInRecords() = std::move(standIns);
        writeFile(info.home + "syscfg.json", syscfg);
        writeFile(info.home + "syscfg/ixdict.xml", readFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml"));
        core = std::make_unique<CAppCore>(&CreateQSessionManager, &RegisterFWHostServices);
        EXPECT_EQ(core->Init(&info), 0);
    }
    ~FWHost() {
        core->Exit();
        core.reset();
    }
    FWHost(const FWHost&) = delete;
    FWHost& operator=(const FWHost&) = delete;

    // A client of the session with the user id; the answer tap is the
    // session's first hook, so it sees every answer the others pass on.
    kiv::mobile::IMBClient* Client(const char* pszSession = "TPSerSession", const char* pszUserID = "10001") {
        kiv::mobile::IMBClient* pClient = core->CreateClient(0, pszSession);
        pClient->SetUserInfo(pszUserID, "user", "0", 0);
        pClient->AddEventHook(&tap);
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
    // The answers of that job name the sessions delivered.
    std::vector<TappedAnswer> Answers(const char* pszName) { return tap.Named(pszName); }

    AnswerTap tap;
    TempDir dir;
    RecordingAppInfo info;
    std::unique_ptr<CAppCore> core;
};

}  // namespace kivtest

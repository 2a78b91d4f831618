// The upgrade service over the fake session layer: a real application core
// with the utility services, the client "HQSession", and the market's
// upgrade desk as the server, which answers every job the service sends
// (Pump) from packages offered in a folder of its own. Notices reach the
// session's host list as local answers and are read back here.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/fw_host.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/hook_fakes.h"
#include "feature/ixcommon.h"
#include "market/HttpServer.h"
#include "market/MarketConfig.h"
#include "market/UpgradeDesk.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"
#include "taapi/taapi.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace upgradetest {

// The test key pair (RSA2 blobs) of the data folder, and the public key as
// the hexadecimal line a client's key file holds.
inline void TestKeys(std::vector<BYTE>* pPublic, std::vector<BYTE>* pPrivate) {
    ASSERT_TRUE(market::ReadFirmKey(std::string(KIV_TEST_DATA) + "/upgrade-test.key", pPublic, pPrivate));
}
inline std::string TestPublicKeyText() { return kivtest::readFile(std::string(KIV_TEST_DATA) + "/upgrade-test.pub"); }

// A notice the service posted: "Local:<name>", its code, text and content.
struct Notice {
    std::string name;
    int code;
    std::string text;
    std::string content;  // JSON
};

inline Notice ReadNotice(const kivtest::HostEvent& event) {
    Notice notice{event.name.substr(6), 0, "", ""};
    std::vector<char> text(event.body.begin(), event.body.end());
    text.push_back('\0');
    CIXCommon answer(nullptr, nullptr);
    if (answer.CreateStructToNodeRead(event.name.c_str(), text.data(), static_cast<DWORD>(event.body.size()))) {
        notice.code = answer.GetReturnNo();
        char szText[256] = {};
        answer.GetErrmsg(szText, sizeof szText);
        notice.text = szText;
        std::vector<char> content(4096, '\0');
        if (answer.MoveToLine(1) && answer.GetItemValueFromKey("Content", content.data(), 4096))
            notice.content = content.data();
    }
    return notice;
}

inline std::string Member(const Notice& notice, const char* pszName) {
    return kivtest::JsonMember(notice.content, pszName);
}

// Bytes of a given length that differ from file to file.
inline std::string Bytes(std::size_t n, unsigned nSeed) {
    std::string bytes(n, '\0');
    unsigned x = nSeed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// A TA engine that only records the configuration texts it is handed.
class ConfigEngine : public kiv::taapi::IEngine {
public:
    BOOL SetV(const char* pszKey, va_list args) override {
        if (std::strcmp(pszKey, "ConfigXml") != 0) return FALSE;
        const char* pszText = va_arg(args, const char*);
        const int nLength = va_arg(args, int);
        std::lock_guard<std::mutex> lock(mutex);
        configs.emplace_back(pszText, static_cast<std::size_t>(nLength));
        return TRUE;
    }
    BOOL GetV(const char*, va_list) override { return FALSE; }
    int Release() override { return 1; }
    BOOL StartupEx(char*, int) override { return TRUE; }
    BOOL ShutdownEx(int) override { return TRUE; }
    void ClearupEx() override {}
    kiv::taapi::IClient* CreateClient(const char*, int) override { return nullptr; }
    kiv::taapi::IJob* CreateJob(kiv::taapi::IClient*, const char*, int, int, std::int64_t,
                                kiv::taapi::IJobQueue*) override {
        return nullptr;
    }
    kiv::taapi::IJobQueue* QueryJobQueue(const char*) override { return nullptr; }
    kiv::taapi::IJobQueue* CreateJobQueue(const char*, kiv::taapi::TAJOBNOTIFYPROC, void*, DWORD, int) override {
        return nullptr;
    }
    std::vector<std::string> Configs() {
        std::lock_guard<std::mutex> lock(mutex);
        return configs;
    }

    std::mutex mutex;
    std::vector<std::string> configs;
};

// The fake session manager with a resource manager (the downloader's
// threads) and the recording engine.
class UpgradeSessionManager : public kivtest::QSessionManager {
public:
    int GetOpt(const char* pszKey, ...) override {
        va_list args;
        va_start(args, pszKey);
        if (std::strcmp(pszKey, "RSManager") == 0) *va_arg(args, CSysRSManager**) = &rs;
        va_end(args);
        return 0;
    }
    kiv::taapi::IEngine* GetEngine() override { return &engine; }

    CSysRSManager rs;
    ConfigEngine engine;
};

inline kiv::mobile::ISessionManager* CreateUpgradeSessionManager(kiv::mobile::IAppCore*) {
    auto* pManager = new UpgradeSessionManager();
    kivtest::currentManager() = pManager;
    return pManager;
}

inline UpgradeSessionManager* CurrentManager() {
    return static_cast<UpgradeSessionManager*>(kivtest::currentManager());
}

struct HostOptions {
    bool bKey = true;           // the client has the test public key
    std::string publicKeyText;  // another key text (bKey set)
    std::string extraPublic;    // more members of "Public", e.g. ",\"X\":1"
    std::string device = "KIVM";
};

// The host information with a machine-information text.
class UpgradeAppInfo : public kivtest::FakeAppInfo {
public:
    using FakeAppInfo::FakeAppInfo;
    const char* GetMachineInfo() override { return machine.c_str(); }
    std::string machine = "iMac;macOS 14.1;x86_64;8;16;13800000000;MID-1;;;;;DEV-1;;1.02";
};

// A package offer: a file of the desk's folder with its row's fields.
inline market::UpgradePackage Package(const std::string& file, int nUpType = 1, const std::string& unzip = "1",
                                      const std::string& unZipPath = "", int nURLType = 0) {
    market::UpgradePackage p;
    p.m_strFile = file;
    p.m_nUpType = nUpType;
    p.m_strUnZip = unzip;
    p.m_strUnZipPath = unZipPath;
    p.m_nURLType = nURLType;
    return p;
}

class UpgradeHost {
public:
    explicit UpgradeHost(HostOptions options = HostOptions()) : info(dir.path()), server(dir.path() + "/server") {
        std::filesystem::create_directories(server);
        std::vector<BYTE> publicKey, privateKey;
        TestKeys(&publicKey, &privateKey);
        desk = std::make_unique<market::CUpgradeDesk>(server, privateKey);
        std::filesystem::create_directories(info.home + "keys");
        if (options.bKey) {
            kivtest::writeFile(info.home + "keys/upgrade.pub",
                               options.publicKeyText.empty() ? TestPublicKeyText() : options.publicKeyText);
        }
        kivtest::writeFile(info.home + "syscfg.json",
                           "{\"Public\":{\"LogLevel\":4,\"DeviceName\":\"" + options.device + "\"," +
                               std::string(options.bKey ? "\"UpgradePubKey\":\"keys/upgrade.pub\"" : "\"X\":0") +
                               options.extraPublic + "}}");
        kivtest::writeFile(
            info.home + "syscfg/taapi.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\"/></TAAPI>\n");
        core = std::make_unique<CAppCore>(&CreateUpgradeSessionManager, &RegisterUtilServices);
        EXPECT_EQ(core->Init(&info), 0);
        client = core->CreateClient(0, "HQSession");
        client->SetUserInfo("guest", "guest", "0", 0);
        client->AddEventHook(&tap);
        service = static_cast<CUpgradeService*>(core->GetDataService(client, "UpgradeService"));
    }
    ~UpgradeHost() {
        core->Exit();
        core.reset();
        if (http) http->Stop();
    }
    UpgradeHost(const UpgradeHost&) = delete;
    UpgradeHost& operator=(const UpgradeHost&) = delete;

    kivtest::QSession* Session() { return kivtest::currentManager()->sessions["HQSession"]; }

    void Offer(const market::UpgradePackage& package, const std::string& bytes) { desk->Offer(package, bytes); }
    // Serves the desk's files over HTTP on a free port of 127.0.0.1.
    void StartHttp() {
        http =
            std::make_unique<market::CHttpServer>([this](const market::HttpRequest& r) { return desk->HttpFile(r); });
        ASSERT_TRUE(http->Start(0));
        desk->SetHttpBase("http://127.0.0.1:" + std::to_string(http->Port()));
    }
    // Starts a run: "Param" (flag, module, version) and "ExpandParam" (query
    // first, framework) -> Run's result.
    int Start(bool bQueryFirst = true, bool bModule = false, const char* pszModule = "apple", int nReqNo = 77) {
        service->SetOpt("Param", bModule ? 1 : 0, pszModule, "1.02");
        service->SetOpt("ExpandParam", bQueryFirst ? 1 : 0, 0);
        return service->Request(nReqNo, "", 0);
    }
    // Answers every job sent, and the jobs they lead to, from the desk.
    int Pump(int nMax = 100000) {
        int n = 0;
        while (n < nMax) {
            kivtest::QJob* pJob = Session()->TakeSent(0);
            if (!pJob) break;
            ++n;
            if (pJob->cls == "CTAJob_RAW") {
                CTALoopbackReply reply = desk->ChunkAnswer(pJob->body);
                if (reply.m_kind == CTALoopbackReply::kError) {
                    Session()->Answer(pJob, "", 4, reply.m_nErrCode, reply.m_strErrText.c_str());
                } else {
                    Session()->Answer(pJob, std::string(reply.m_body.begin(), reply.m_body.end()));
                }
            } else if (pJob->cls == "CTAJob_InetTQL" && pJob->name == "VersionAdm2:QueryUpgradeInfo") {
                Session()->Answer(pJob, desk->QueryAnswer(pJob->body));
            }
            pJob->Release();
        }
        return n;
    }
    std::vector<Notice> Notices(const std::string& name = "") {
        std::vector<Notice> notices;
        for (const kivtest::HostEvent& e : Session()->host) {
            if (e.name.rfind("Local:", 0) != 0) continue;
            Notice n = ReadNotice(e);
            if (name.empty() || n.name == name) notices.push_back(n);
        }
        return notices;
    }
    // The names of the notices in order.
    std::vector<std::string> NoticeNames() {
        std::vector<std::string> names;
        for (const Notice& n : Notices()) names.push_back(n.name);
        return names;
    }
    kiv::mobile::ILocalCfg* Cache() {
        return core->OpenCfg("datacache.json", kiv::mobile::CfgType_Json, core->GetTmpPath(), false);
    }
    std::string Entry(const std::string& name, const char* pszKey) {
        char szValue[512] = {};
        Cache()->GetString(("Upgrade/" + name).c_str(), pszKey, szValue, sizeof szValue, -1, false);
        return szValue;
    }
    std::string TmpFile(const std::string& name) const { return kivtest::readFile(info.tmp + name); }
    bool TmpExists(const std::string& name) const { return std::filesystem::exists(info.tmp + name); }
    std::string HomeFile(const std::string& name) const { return kivtest::readFile(info.home + name); }
    bool HomeExists(const std::string& name) const { return std::filesystem::exists(info.home + name); }
    // Polls until the service has no run, at most the seconds given.
    bool WaitIdle(int nSeconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (service->IsRunning()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    kivtest::AnswerTap tap;
    kivtest::TempDir dir;
    UpgradeAppInfo info;
    std::string server;
    std::unique_ptr<market::CUpgradeDesk> desk;
    std::unique_ptr<market::CHttpServer> http;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
    CUpgradeService* service = nullptr;
};

}  // namespace upgradetest

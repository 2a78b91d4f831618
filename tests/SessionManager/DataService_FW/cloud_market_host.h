// End to end against the local market: the application core with the real
// session manager and TA engine, the utility, watch-list and cloud
// services, and the market in this process serving the quote port the
// "TPSerSession" session connects to. The application clock is fake (the
// session's server clock moves with it); the market keeps its own clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_FW/CloudSvc.h"
#include "SessionManager/DataService_FW/RegisterFWServices.h"
#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/market_rig.h"
#include "SessionManager/test_util.h"
#include "fw_host.h"
#include "market/Calendar.h"
#include "market/Market.h"

namespace kivtest {

// What a session handed to the host: event, job name and data, error type,
// body.
struct HostRecord {
    int event = 0;
    std::string name;
    std::int64_t jobData = 0;
    int errType = 0;
    int pushType = 0;
    std::string body;
};

// A watch-list group as the market's cloud stores it, from another device.
inline market::CloudFile Group(const std::string& data, int nVersion, std::int64_t nChangeMs) {
    market::CloudFile file;
    file.m_strData = data;
    file.m_nVersion = nVersion;
    file.m_nChangeMs = nChangeMs;
    file.m_strDeviceName = "another";
    return file;
}

class CloudMarketHost : public kiv::mobile::IMsgNotify {
public:
    static constexpr int kDay = 20240517;
    static constexpr int kMorning = 10 * 3600 + 30 * 60;
    static constexpr const char* kUser = "10001";

    CloudMarketHost()
        : marketNow(std::make_shared<std::atomic<std::int64_t>>(market::EpochMsOf(market::MarketTime{kDay, kMorning}))),
          info(dir.path()),
          clock(marketNow->load()) {}
    ~CloudMarketHost() override {
        if (core) core->Exit();
        core.reset();
        if (m) m->Stop();
    }

    // Starts the market and the core; the services' settings come from the
    // syscfg.json text.
    void Start(const std::string& syscfg = R"({"Public":{"LogLevel":4}})") {
        market::MarketOptions options = bridgetest::QuoteMarketOptions();
        options.m_clock = [now = marketNow] { return now->load(); };
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        ASSERT_TRUE(m->Start(&error)) << error;
        StartOn(*m, syscfg);
    }
    // The core of a second device of the same user, against another host's
    // market.
    void StartOn(market::CMarket& shared, const std::string& syscfg = R"({"Public":{"LogLevel":4}})") {
        info.taapiXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\" "
            "JobTimeOut=\"3000\"><ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
            std::to_string(shared.QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        writeFile(info.home + "syscfg/ixdict.xml", readFile(std::string(KIV_SOURCE_DIR) + "/home/syscfg/ixdict.xml"));
        writeFile(info.home + "syscfg.json", syscfg);
        core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &Register);
        ASSERT_EQ(core->Init(&info), 0);
    }

    // The user's "TPSerSession" client, connected and logged in, with the
    // cloud and watch-list services bound to it.
    void LogIn() {
        client = core->CreateClient(0, "TPSerSession");
        client->SetUserInfo(kUser, "user", "0", 0);
        session = client->GetSession();
        session->SetOpt("PushQueueTag", 1);
        ASSERT_TRUE(session->Init(this, 0, "100"));
        session->Connect();
        ASSERT_FALSE(WaitFor([](const HostRecord& r) { return r.event == kiv::mobile::E_Connected; }).empty());
        kiv::taapi::IJob* pCheck = session->CreateJob("CTAJob_InetTQL", 0, 2);
        pCheck->Set("Name", "ACL.checkuser");
        pCheck->Set("Body", "", 0);
        ASSERT_EQ(session->Execute(pCheck), 0);
        pCheck->Release();
        ASSERT_FALSE(WaitFor([](const HostRecord& r) { return r.event == kiv::mobile::E_JobComplete; }).empty());
        session->CommitLoginSuccess();
        cloud = static_cast<CCloudSvc*>(core->GetDataService(nullptr, "CloudSvc"));
        selfStock = static_cast<CSelfStockDS*>(core->GetDataService(nullptr, "SelfStockDS"));
        cloud->SetOpt("SetCurClient", client);
        cloud->SetOpt("AnonyClient", 0);
        cloud->SetOpt("UserID", kUser);
        selfStock->SetOpt("UserID", kUser);
    }

    // Takes the session's records until one matches -> every record taken
    // (empty when none matched in time).
    template <class Match>
    std::vector<HostRecord> WaitFor(Match match, int nSeconds = 20) {
        std::vector<HostRecord> taken;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        for (;;) {
            kiv::mobile::SessionEvent e{};
            while (session->PopEvent(&e)) {
                HostRecord r;
                r.event = e.nEvent;
                if (e.pJob) {
                    const char* pszName = nullptr;
                    const char* pBody = nullptr;
                    int nLength = 0;
                    e.pJob->Get("Name", &pszName);
                    e.pJob->Get("JobData", &r.jobData);
                    e.pJob->Get("ErrType", &r.errType);
                    e.pJob->Get("PushType", &r.pushType);
                    if (e.pJob->Get("Body", &pBody, &nLength) && pBody && nLength > 0)
                        r.body.assign(pBody, static_cast<std::size_t>(nLength));
                    r.name = pszName ? pszName : "";
                    e.pJob->Release();
                }
                taken.push_back(r);
                all.push_back(r);
                if (match(r)) return taken;
            }
            std::unique_lock<std::mutex> guard(lock);
            if (!ready.wait_until(guard, deadline, [this] { return wakes > 0; })) return {};
            wakes = 0;
        }
    }
    // Waits for the next local answer of that name.
    HostRecord WaitForAnswer(const std::string& name, int nSeconds = 20) {
        std::vector<HostRecord> taken = WaitFor([&](const HostRecord& r) { return r.name == name; }, nSeconds);
        return taken.empty() ? HostRecord{} : taken.back();
    }

    void OnMsgNotify() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++wakes;
        }
        ready.notify_all();
    }

    kiv::mobile::ILocalCfg* State() { return core->OpenCfg("datacache.json", 0, core->GetTmpPath(), false); }
    std::string UserFile(const std::string& name) const { return readFile(info.user + name); }
    void WriteUserFile(const std::string& name, const std::string& bytes) const { writeFile(info.user + name, bytes); }

    std::shared_ptr<std::atomic<std::int64_t>> marketNow;
    TempDir dir;
    RecordingAppInfo info;
    FakeClock clock;
    std::unique_ptr<market::CMarket> m;
    std::unique_ptr<CAppCore> core;
    kiv::mobile::IMBClient* client = nullptr;
    kiv::mobile::ISession* session = nullptr;
    CCloudSvc* cloud = nullptr;
    CSelfStockDS* selfStock = nullptr;
    std::vector<HostRecord> all;

private:
    static void Register(kiv::mobile::IAppCore* pCore) {
        RegisterUtilServices(pCore);
        RegisterFWServices(pCore);
    }
    std::mutex lock;
    std::condition_variable ready;
    int wakes = 0;
};

}  // namespace kivtest

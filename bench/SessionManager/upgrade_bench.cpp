// BM_UpgradeDownload: one 50 MB upgrade package fetched from the local
// market in this process, by three roads in the same run:
// - 0: the upgrade service by raw command 9911 through the session layer and
//   the TA engine, one 61,440-byte piece in flight (query, pieces, MD5 and
//   signature checks, the saved state after every piece);
// - 1: the upgrade service by HTTP ranges of 61,440 bytes through the
//   market's HTTP port (the downloader's keep-alive connection);
// - 2: the reference, one whole-file GET of the same file through
//   CHttpDownFile.
// Bytes per second are the package's bytes over the wall time of a run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/AppCore.h"
#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/DataService_Util/UpgradeService.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/download/HttpDownFile.h"
#include "SessionManager/fakes.h"
#include "market/Market.h"
#include "market/MarketConfig.h"
#include "support/files.h"
#include "vezeveza/clibmisc/rsmanager.h"

namespace {

using namespace kiv::mobile;

constexpr std::size_t kPackageSize = 50u * 1024 * 1024;

class Notifier : public IMsgNotify {
public:
    void OnMsgNotify() override {}
};

std::string PackageBytes() {
    std::string bytes(kPackageSize, '\0');
    unsigned x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return bytes;
}

// The market offering the package by both roads, and a core whose quote
// session is logged in.
class Rig {
public:
    Rig() : m_info(MakeHome()) {
        const std::string keys = std::string(KIV_SOURCE_DIR) + "/tests/SessionManager/data/upgrade-test";
        std::vector<BYTE> publicKey;
        market::MarketOptions options;
        if (!market::ReadFirmKey(keys + ".key", &publicKey, &options.m_upgradeKey)) return;
        std::filesystem::create_directories(m_root + "/server");
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bTrading = false;
        options.m_bPushThread = false;
        options.m_strUpgradeFolder = m_root + "/server";
        options.m_bHttp = true;
        m_market = std::make_unique<market::CMarket>(options);
        if (!m_market->Start()) return;
        const std::string bytes = PackageBytes();
        market::UpgradePackage raw;
        raw.m_strFile = "raw.bin";
        raw.m_strUnZip = "0";
        m_market->Upgrades()->Offer(raw, bytes);
        market::UpgradePackage http = raw;
        http.m_strFile = "http.bin";
        http.m_nURLType = 2;
        m_market->Upgrades()->Offer(http, bytes);

        m_info.taapiXml =
            "<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\"><ClusterGroup><Cluster ID=\"100\">"
            "<Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
            std::to_string(m_market->QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        kivtest::writeFile(m_info.home + "upgrade.pub", kivtest::readFile(keys + ".pub"));
        kivtest::writeFile(m_info.home + "syscfg.json",
                           R"({"Public":{"LogLevel":0,"DeviceName":"KIVM","UpgradePubKey":"upgrade.pub"}})");
        m_core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &RegisterUtilServices);
        if (m_core->Init(&m_info) != 0) return;
        IMBClient* pClient = m_core->CreateClient(0, "HQSession");
        pClient->SetUserInfo("guest", "guest", "0", 0);
        m_session = pClient->GetSession();
        if (!m_session->Init(&m_notifier, 0, "100")) return;
        m_session->Connect();
        for (int i = 0; i < 1000 && !m_session->IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_session->CommitLoginSuccess();
        service = static_cast<CUpgradeService*>(m_core->GetDataService(pClient, "UpgradeService"));
        ready = m_session->GetState() == SS_LoginOK && service;
    }
    ~Rig() {
        if (m_core) m_core->Exit();
        m_core.reset();
        if (m_market) m_market->Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // One run of the service that fetches only the package of the road.
    bool Fetch(const char* pszFile) {
        // Forget what is installed, so the query offers both packages again;
        // the other one is marked current.
        const std::string other = std::string(pszFile) == "raw.bin" ? "http.bin" : "raw.bin";
        ILocalCfg* pCache = m_core->OpenCfg("datacache.json", CfgType_Json, m_core->GetTmpPath(), false);
        pCache->SetCfgText("{}");
        pCache->SetString(("Upgrade/" + other).c_str(), "CurMD5", m_market->Upgrades()->DigestOf(other).c_str(), -1,
                          true);
        std::filesystem::remove(m_info.tmp + pszFile);
        service->SetOpt("Param", 0, "apple", "1.02");
        service->SetOpt("ExpandParam", 1, 0);
        if (service->Request(1, "", 0) != 0) return false;
        SessionEvent e{};
        while (service->IsRunning()) {
            while (m_session->PopEvent(&e)) {
                if (e.pJob) e.pJob->Release();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::filesystem::file_size(m_info.tmp + pszFile) == kPackageSize;
    }
    std::string HttpHost() const { return "127.0.0.1:" + std::to_string(m_market->HttpPort()); }

    CUpgradeService* service = nullptr;
    bool ready = false;

private:
    std::string MakeHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-XXXXXX").string();
        m_root = mkdtemp(pattern.data()) ? pattern : std::string();
        return m_root;
    }

    std::string m_root;
    kivtest::FakeAppInfo m_info;
    std::unique_ptr<market::CMarket> m_market;
    std::unique_ptr<CAppCore> m_core;
    ISession* m_session = nullptr;
    Notifier m_notifier;
};

// The whole-file GET: waits for its one answer.
class WholeFile : public CDownNotify {
public:
    void RangeNotify(DWORD, const char*, int nCode, const char*, int, const char*, int nLength) override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bDone = true;
            // The downloader always asks for a range: the whole file comes
            // as a 206 of every byte.
            m_bOk = (nCode == 200 || nCode == 206) && static_cast<std::size_t>(nLength) == kPackageSize;
        }
        m_ready.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> guard(m_lock);
        m_ready.wait_for(guard, std::chrono::seconds(120), [&] { return m_bDone; });
        const bool ok = m_bOk;
        m_bDone = m_bOk = false;
        return ok;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_ready;
    bool m_bDone = false;
    bool m_bOk = false;
};

// Argument: the road (0 raw command, 1 HTTP ranges, 2 one whole-file GET).
void BM_UpgradeDownload(benchmark::State& state) {
    static Rig rig;
    if (!rig.ready) {
        state.SkipWithError("the market or the session did not start");
        return;
    }
    CSysRSManager rs;
    WholeFile receiver;
    CHttpDownFile down(&receiver, &rs);
    down.SetMaxBody(static_cast<int>(kPackageSize) + 1024);
    for (auto _ : state) {
        bool ok = false;
        switch (state.range(0)) {
            case 0: ok = rig.Fetch("raw.bin"); break;
            case 1: ok = rig.Fetch("http.bin"); break;
            default:
                down.AddTask(rig.HttpHost().c_str(), "/http.bin", 0, static_cast<int>(kPackageSize));
                ok = receiver.Wait();
                break;
        }
        if (!ok) {
            state.SkipWithError("the package did not arrive whole");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPackageSize));
    state.SetLabel(state.range(0) == 0 ? "raw 9911" : state.range(0) == 1 ? "HTTP ranges" : "whole-file GET");
}

BENCHMARK(BM_UpgradeDownload)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

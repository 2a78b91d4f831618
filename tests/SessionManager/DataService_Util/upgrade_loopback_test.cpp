// The upgrade service end to end: the application core with the real
// session manager and TA engine, over real sockets, against the local
// market in this process, which offers the packages of a folder by raw
// command 9911 and on its HTTP port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "market/Market.h"

namespace {

using namespace kiv::mobile;
using upgradetest::Bytes;
using upgradetest::Package;

// Counts the calls under the mutex and wakes waiting threads after releasing it, so that a woken
// thread does not run straight into a lock still held. count must be read under the same lock.
class UpgradeLoopbackNotifier : public IMsgNotify {
public:
    void OnMsgNotify() override {
        {
            std::lock_guard<std::mutex> guard(lock);
            ++count;
        }
        ready.notify_all();
    }
    std::mutex lock;
    std::condition_variable ready;
    int count = 0;
};

// The market with an upgrade folder and its HTTP port, and one core at a
// time on the same home.
class LoopbackHost {
public:
    LoopbackHost() : info(dir.path()) {
        std::filesystem::create_directories(dir.path() + "/server");
        std::vector<BYTE> publicKey;
        // Both halves of the test key are needed: the private one goes to the market through its
        // options, and the public one is what the core reads from the home folder as
        // "upgrade.pub".
        upgradetest::TestKeys(&publicKey, &options.m_upgradeKey);
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bTrading = false;
        options.m_bPushThread = false;
        options.m_strUpgradeFolder = dir.path() + "/server";
        options.m_bHttp = true;
        m = std::make_unique<market::CMarket>(options);
        std::string error;
        EXPECT_TRUE(m->Start(&error)) << error;
        // The engine's configuration can be written only after Start(), because the quote port it
        // names is known only then. It has a single cluster, "100", the one StartCore() passes to
        // the session.
        info.taapiXml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine WorkThreads=\"2\" IoThreads=\"2\">"
            "<ClusterGroup><Cluster ID=\"100\"><Host ID=\"1\" Address=\"127.0.0.1\" Port=\"" +
            std::to_string(m->QuotePort()) + "\" Weight=\"100\"/></Cluster></ClusterGroup></TAEngine></TAAPI>";
        // Key and system configuration are placed in the home folder here, before StartCore()
        // first initialises a core on it.
        kivtest::writeFile(info.home + "upgrade.pub", upgradetest::TestPublicKeyText());
        kivtest::writeFile(info.home + "syscfg.json",
                           R"({"Public":{"LogLevel":3,"DeviceName":"KIVM","UpgradePubKey":"upgrade.pub"}})");
    }
    // The core goes first, so nothing is left talking to the market when that stops. The explicit
    // StopCore() also matters for the members: notifier is declared after core and would otherwise
    // be destroyed while the core and its session still existed.
    ~LoopbackHost() {
        StopCore();
        m->Stop();
    }

    void Offer(const market::UpgradePackage& p, const std::string& bytes) { m->Upgrades()->Offer(p, bytes); }

    // A core, its quote session connected and logged in as a guest, and the
    // upgrade service of its client.
    void StartCore() {
        // A failing ASSERT leaves this method only, not the test that called it; the caller then
        // goes on with whatever has been set up so far.
        core = std::make_unique<CAppCore>(&CreateKIVSessionManager, &RegisterUtilServices);
        ASSERT_EQ(core->Init(&info), 0);
        client = core->CreateClient(0, "HQSession");
        client->SetUserInfo("guest", "guest", "0", 0);
        // Hooked in before the session connects, so that the answer to the login check below
        // cannot be missed.
        client->AddEventHook(&tap);
        session = client->GetSession();
        ASSERT_TRUE(session->Init(&notifier, 0, "100"));
        session->Connect();
        ASSERT_TRUE(WaitFor([&] { return session->IsConnected() != FALSE; }));
        // The guest's login is an "ACL.checkuser" job with an empty body. Its answer is awaited
        // through the tap before CommitLoginSuccess(), and only then is the upgrade service
        // fetched.
        kiv::taapi::IJob* pCheck = session->CreateJob("CTAJob_InetTQL", 0, 2);
        pCheck->Set("Name", "ACL.checkuser");
        pCheck->Set("Body", "", 0);
        ASSERT_EQ(session->Execute(pCheck), 0);
        pCheck->Release();
        ASSERT_TRUE(WaitFor([&] { return !tap.Named("ACL.checkuser").empty(); }));
        session->CommitLoginSuccess();
        service = static_cast<CUpgradeService*>(core->GetDataService(client, "UpgradeService"));
    }
    void StopCore() {
        // Makes a second call harmless, which the destructor relies on when a test has stopped the
        // core itself.
        if (!core) return;
        core->Exit();
        core.reset();
        // The service was obtained from the core that has just gone, so the pointer must not
        // outlive it. StartCore() sets it again, along with client and session.
        service = nullptr;
        // Without this a second StartCore() would find the first core's "ACL.checkuser" answer and
        // take the new session for logged in before its own answer had come.
        tap.answers.clear();
    }
    // The options have to be set before Request(), which starts the run with them. The number 31
    // is the request id that the run's notices carry back as their jobData.
    int Run(bool bQueryFirst, bool bModule = false, const char* pszModule = "apple") {
        service->SetOpt("Param", bModule ? 1 : 0, pszModule, "1.02");
        service->SetOpt("ExpandParam", bQueryFirst ? 1 : 0, 0);
        return service->Request(31, "", 0);
    }
    template <class F>
    bool WaitFor(F done, int nSeconds = 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
        while (!done()) {
            // The condition is tested before the time, so one that comes true during the last
            // sleep still counts. The steady clock keeps the limit independent of changes to the
            // system time.
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Waits for the end of the run.
    bool WaitDone(int nSeconds = 120) {
        // To be called after Run() has returned 0: a service that has not started yet is not
        // running either, and the wait would end at once.
        return WaitFor([&] { return !service->IsRunning(); }, nSeconds);
    }
    // The offsets come in the order in which the market received the requests, repeats included.
    // The name has to match exactly, so requests for the ".sig" file do not appear.
    std::vector<std::uint32_t> Offsets(const std::string& file) {
        std::vector<std::uint32_t> offsets;
        for (const auto& r : m->Upgrades()->Requests()) {
            if (r.m_strFile == file) offsets.push_back(r.m_dwOffset);
        }
        return offsets;
    }
    std::string Entry(const std::string& name, const char* pszKey) {
        // Reads the entry through the core's own configuration object, so a core must be running;
        // after StopCore() this can be used again only once StartCore() has been called.
        char szValue[128] = {};
        core->OpenCfg("datacache.json", CfgType_Json, core->GetTmpPath(), false)
            ->GetString(("Upgrade/" + name).c_str(), pszKey, szValue, sizeof szValue, -1, false);
        return szValue;
    }

    kivtest::AnswerTap tap;
    kivtest::TempDir dir;
    kivtest::FakeAppInfo info;
    market::MarketOptions options;
    std::unique_ptr<market::CMarket> m;
    std::unique_ptr<CAppCore> core;
    UpgradeLoopbackNotifier notifier;
    IMBClient* client = nullptr;
    ISession* session = nullptr;
    CUpgradeService* service = nullptr;
};

std::string ZipOf(LoopbackHost& host, const kivtest::ZipEntries& entries) {
    const std::string path = host.dir.path() + "/made.zip";
    EXPECT_TRUE(kivtest::MakeZip(path, entries));
    std::string bytes = kivtest::readFile(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST(UpgradeLoopback, AModuleListOfThreePackagesByRawCommand) {
    LoopbackHost host;
    host.Offer(Package("web.zip", 1, "1", "webApp"), ZipOf(host, {{"index.html", "<html/>"}}));
    host.Offer(Package("skin.zip", 1, "2", "skin/red"), Bytes(200000, 1));
    host.Offer(Package("notes.bin", 2, "0"), Bytes(70000, 2));
    host.StartCore();
    ASSERT_EQ(host.Run(true), 0);
    ASSERT_TRUE(host.WaitDone());
    EXPECT_EQ(kivtest::readFile(host.info.home + "webApp/index.html"), "<html/>");
    EXPECT_EQ(kivtest::readFile(host.info.home + "skin/red/skin.zip"), Bytes(200000, 1));
    EXPECT_EQ(kivtest::JsonMember(kivtest::readFile(host.info.home + "skin/red/loadsetting.json"), "CurUseName"),
              "skin.zip");
    for (const char* file : {"web.zip", "skin.zip", "notes.bin"})
        EXPECT_EQ(host.Entry(file, "CurMD5"), host.m->Upgrades()->DigestOf(file)) << file;
    const std::vector<kivtest::TappedAnswer> done = host.tap.Named("Local:UPDS_Done");
    // Two, because "notes.bin" has UPType 2 and forms a later group behind the two packages of
    // type 1.
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].jobData, 31);
    // 200000 bytes in pieces of 61440 give three full pieces and a last one of 15680 bytes, which
    // starts at 184320.
    EXPECT_EQ(host.Offsets("skin.zip"), (std::vector<std::uint32_t>{0, 61440, 122880, 184320}));

    // Everything in place: the next query offers nothing.
    ASSERT_TRUE(host.WaitFor([&] { return !host.service->IsRunning(); }));
    const std::size_t nRequests = host.m->Upgrades()->Requests().size();
    ASSERT_EQ(host.Run(true), 0);
    // The tap still holds the two notices of the first run, so the third is the one that ends this
    // run. The market's request count then proves that nothing was downloaded for it.
    ASSERT_TRUE(host.WaitFor([&] { return host.tap.Named("Local:UPDS_Done").size() == 3; }));
    EXPECT_EQ(host.m->Upgrades()->Requests().size(), nRequests);
}

// Interrupts a 5 MB transfer halfway (the core goes), then resumes it with
// a new core on the same home.
void InterruptAndResume(bool bHttp) {
    LoopbackHost host;
    const std::string big = Bytes(5 * 1024 * 1024, 9);
    host.Offer(Package("big.bin", 1, "0", "", bHttp ? 2 : 0), big);
    // Rounds up to whole pieces: 5242880 bytes over 61440 give 85 full pieces and a rest, so 86.
    // The core is stopped once half of them, 43, have been asked for.
    const std::uint32_t nPieces = (static_cast<std::uint32_t>(big.size()) + 61439) / 61440;
    // Slows the market down so that the transfer is still going on when the core is stopped; the
    // pace is lifted again before the second run.
    host.m->Upgrades()->SetPace(5);
    host.StartCore();
    ASSERT_EQ(host.Run(true), 0);
    ASSERT_TRUE(host.WaitFor([&] { return host.Offsets("big.bin").size() >= nPieces / 2; }));
    host.StopCore();
    // The request in flight when the core went may reach the market a little
    // later: the first run's list is the one that no longer grows.
    std::vector<std::uint32_t> first = host.Offsets("big.bin");
    const auto settleBy = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int nSame = 0;
    while (nSame < 20 && std::chrono::steady_clock::now() < settleBy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::uint32_t> now = host.Offsets("big.bin");
        // Counts equal looks in a row, and any growth starts again from zero. Twenty of them, 10
        // ms apart, mean about 200 ms without a new request.
        nSame = now.size() == first.size() ? nSame + 1 : 0;
        first.swap(now);
    }
    ASSERT_EQ(nSame, 20) << "the transfer went on after the core stopped";
    const std::uint32_t nLast = *std::max_element(first.begin(), first.end());
    host.m->Upgrades()->SetPace(0);

    host.StartCore();
    const int nSaved = std::atoi(host.Entry("big.bin", "AlreadyDownLen").c_str());
    // Two values are right, depending on whether the last piece asked for was still saved. With
    // 2580480 as the last offset, the saved length is 2580480 if it was not and 2641920 if it was.
    EXPECT_TRUE(static_cast<std::uint32_t>(nSaved) == nLast || static_cast<std::uint32_t>(nSaved) == nLast + 61440)
        << nSaved << " saved, " << nLast << " asked for last";
    ASSERT_EQ(host.Run(true), 0);
    ASSERT_TRUE(host.WaitDone());
    EXPECT_EQ(kivtest::readFile(host.info.tmp + "big.bin"), big);
    const std::string digest = host.m->Upgrades()->DigestOf("big.bin");
    EXPECT_EQ(host.Entry("big.bin", "CurMD5"), bHttp ? "\"" + digest + "\"" : digest) << "an HTTP package's ETag";

    const std::vector<std::uint32_t> offsets = host.Offsets("big.bin");
    // The market's list runs on across both cores, so the second run's requests are what follows
    // the first run's count.
    std::vector<std::uint32_t> second(offsets.begin() + static_cast<long>(first.size()), offsets.end());
    ASSERT_FALSE(second.empty());
    if (bHttp) {
        // The first piece of an HTTP package is asked for to learn whether
        // the server's file is still the one saved (its ETag).
        EXPECT_EQ(second.front(), 0u);
        second.erase(second.begin());
    }
    EXPECT_EQ(second.front(), static_cast<std::uint32_t>(nSaved)) << "resumed at the saved offset";
    std::multiset<std::uint32_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    int nTwice = 0;
    for (std::uint32_t offset : std::set<std::uint32_t>(all.begin(), all.end())) {
        // For HTTP one request at offset 0 is the check of the server's file and no repeated
        // piece, so it is taken off before counting.
        const std::size_t n = all.count(offset) - (bHttp && offset == 0 ? 1 : 0);
        EXPECT_LE(n, 2u) << offset;
        if (n == 2) {
            ++nTwice;
            EXPECT_EQ(offset, nLast) << "only the piece in flight is asked for again";
        }
    }
    EXPECT_LE(nTwice, 1);
    // Together both runs must have asked for every piece once at least, so a gap between the saved
    // offset and the resumed one would show here.
    EXPECT_EQ(std::set<std::uint32_t>(all.begin(), all.end()).size(), nPieces);
}

TEST(UpgradeLoopback, AnInterruptedRawTransferResumesAtTheSavedOffset) { InterruptAndResume(false); }

TEST(UpgradeLoopback, AnInterruptedHttpTransferResumesAtTheSavedOffset) { InterruptAndResume(true); }

TEST(UpgradeLoopback, ASinglePackageInModeOne) {
    LoopbackHost host;
    host.Offer(Package("frame.zip"), ZipOf(host, {{"frame.txt", "frame"}}));
    host.StartCore();
    ASSERT_EQ(host.Run(false, true, "frame.zip"), 0);
    ASSERT_TRUE(host.WaitFor([&] { return !host.tap.Named("Local:UPDS_Done").empty(); }));
    // The notice and the end of the run are waited for separately; the count of notices below is
    // taken only when no more can come from this run.
    ASSERT_TRUE(host.WaitFor([&] { return !host.service->IsRunning(); }));
    EXPECT_EQ(host.tap.Named("Local:UPDS_Done").size(), 1u);
    EXPECT_EQ(kivtest::readFile(host.info.tmp + "frame.zip"), kivtest::readFile(host.dir.path() + "/server/frame.zip"));
    EXPECT_FALSE(std::filesystem::exists(host.info.home + "frame.txt")) << "a single package is not unpacked";
    EXPECT_EQ(host.Entry("frame.zip", "CurFrameworkVer"), host.m->Upgrades()->DigestOf("frame.zip"));
}

TEST(UpgradeLoopback, HttpPackagesAreFetchedByRangesWithTheirSignature) {
    LoopbackHost host;
    host.Offer(Package("web.zip", 1, "1", "webApp", 2), ZipOf(host, {{"index.html", "<html/>"}}));
    host.StartCore();
    ASSERT_EQ(host.Run(true), 0);
    ASSERT_TRUE(host.WaitDone());
    EXPECT_EQ(kivtest::readFile(host.info.home + "webApp/index.html"), "<html/>");
    std::vector<std::string> files;
    for (const auto& r : host.m->Upgrades()->Requests()) {
        // Covers the signature too: it has to come by HTTP like the package, not by the raw
        // command.
        EXPECT_TRUE(r.m_bHttp);
        files.push_back(r.m_strFile);
    }
    // The archive is small enough for one range request, so the package and its signature make
    // exactly two.
    EXPECT_EQ(files, (std::vector<std::string>{"web.zip", "web.zip.sig"}));
    EXPECT_FALSE(host.Entry("web.zip", "CurMD5").empty());
}

}  // namespace

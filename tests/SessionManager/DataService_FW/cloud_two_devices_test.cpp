// Two devices of one user against the local market's cloud, each a core of
// its own with the real session layer, watch-list and cloud services under
// automatic synchronisation. The user edits the lists through the watch-list
// service's options, as the bridge does; the devices synchronise by their
// auto-sync timers and by the cloud-update pushes the market sends after
// every stored list. After every step the lists of both devices and of the
// cloud are compared with the union the user made, and printed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "SessionManager/DataService_FW/ZxgFiles.h"
#include "cloud_market_host.h"
#include "fw_standins.h"
#include "sync_fixture.h"

namespace {

using kivtest::CloudMarketHost;
using kivtest::Eventually;
using kivtest::HostRecord;

// Empty lists may be uploaded: a device that removes everything says so.
constexpr const char* kSyscfg = R"({"Public":{"LogLevel":4,"AllowUpEmpty":1}})";

// A list as one line: its securities in file order.
std::string Shown(const std::string& list) {
    std::string shown;
    for (std::string_view line : SplitZxgLines(list)) shown += (shown.empty() ? "" : ", ") + std::string(line);
    return "[" + shown + "]";
}

class TwoDevices : public ::testing::Test {
protected:
    void SetUp() override {
        a.Start(kSyscfg);
        b.StartOn(*a.m, kSyscfg);
        a.m->CloudData().PutFile(CloudMarketHost::kUser, false, "zxg",
                                 kivtest::Group("1600000\r\n", 3, a.marketNow->load()));
        for (CloudMarketHost* d : {&a, &b}) {
            d->LogIn();
            d->cloud->SetOpt("AutoSyncPriData", 1);
            // The first synchronisation brings the cloud's list.
            d->selfStock->SetOpt("MergeDown", 0);
            ASSERT_EQ(d->selfStock->Request(1, "", 0), 0);
        }
        Expect("both devices start from the cloud's list", "1600000\r\n");
    }
    void TearDown() override {
        // Every synchronisation run of either device succeeded.
        for (CloudMarketHost* d : {&a, &b}) {
            d->WaitFor([](const HostRecord&) { return false; }, 0);
            for (const HostRecord& r : d->all) {
                if (r.name != "Local:SelfStockDS") continue;
                const kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(r);
                EXPECT_EQ(answer.code, 0) << (d == &a ? "A: " : "B: ") << answer.text;
            }
        }
    }

    // Moves the market's clock and the devices' (one process-wide clock).
    void Advance(int nSeconds) {
        a.marketNow->fetch_add(static_cast<std::int64_t>(nSeconds) * 1000);
        a.clock.advanceSeconds(nSeconds);
    }
    // The user adds or removes the security of a list line.
    static void Add(CloudMarketHost& d, const char* pszLine) {
        const ZxgItem item = ItemOf(pszLine);
        ASSERT_EQ(d.selfStock->SetOpt("AddZXG", "zxg", item.code.c_str(), Setcode(item)), 0);
    }
    static void Delete(CloudMarketHost& d, const char* pszLine) {
        const ZxgItem item = ItemOf(pszLine);
        d.selfStock->SetOpt("DelZXG", "zxg", item.code.c_str(), Setcode(item));
    }
    static ZxgItem ItemOf(const char* pszLine) {
        ZxgItem item;
        ParseZxgLine(pszLine, item);
        return item;
    }
    static unsigned Setcode(const ZxgItem& item) { return static_cast<unsigned>(std::atoi(item.setcode.c_str())); }
    // Two seconds and more pass and the device's auto-sync timer runs: it
    // uploads a change older than two seconds, and takes again a push it
    // set aside as the echo of its own upload (another device's upload
    // pushed just after its own).
    void Tick(CloudMarketHost& d) {
        Advance(3);
        d.core->OnTimer();
    }
    // Waits until the cloud and the devices hold what they should and no
    // run of either is under way; printed for the record.
    void Until(const char* pszStep, const std::string& cloud, const std::string& onA, const std::string& onB) {
        const bool settled = Eventually([&] {
            return Cloud() == cloud && a.UserFile("zxg.blk") == onA && b.UserFile("zxg.blk") == onB &&
                   a.selfStock->GetOpt("IfSyncPending") == 0 && b.selfStock->GetOpt("IfSyncPending") == 0;
        });
        std::printf("[ two devices ] %s\n    A %s\n    B %s\n    cloud v%d %s\n", pszStep,
                    Shown(a.UserFile("zxg.blk")).c_str(), Shown(b.UserFile("zxg.blk")).c_str(), CloudVersion(),
                    Shown(Cloud()).c_str());
        EXPECT_TRUE(settled) << pszStep << ": cloud " << Shown(cloud) << ", A " << Shown(onA) << ", B " << Shown(onB)
                             << " expected";
    }
    std::string Cloud() {
        market::CloudFile file;
        return a.m->CloudData().GetFile(CloudMarketHost::kUser, false, "zxg", &file) ? file.m_strData : "<none>";
    }
    int CloudVersion() {
        market::CloudFile file;
        return a.m->CloudData().GetFile(CloudMarketHost::kUser, false, "zxg", &file) ? file.m_nVersion : 0;
    }
    // Both devices and the cloud hold the list.
    void Expect(const char* pszStep, const std::string& list) { Until(pszStep, list, list, list); }

    CloudMarketHost a;
    CloudMarketHost b;
};

// A's timer uploads with ForceUp while the cloud holds B's newer list: A
// fetches it and lays its addition over it before it uploads.
TEST_F(TwoDevices, ATimerUploadOverANewerCloudListMergesFirst) {
    Add(b, "0000002");
    Tick(b);
    Until("B uploads its addition", "0000002\r\n1600000\r\n", "1600000\r\n", "0000002\r\n1600000\r\n");
    EXPECT_EQ(CloudVersion(), 4) << "B's version";
    Add(a, "0000001");
    Tick(a);
    Until("A's timer uploads its addition over B's newer list", "0000001\r\n0000002\r\n1600000\r\n",
          "0000001\r\n0000002\r\n1600000\r\n", "0000002\r\n1600000\r\n");
    EXPECT_EQ(CloudVersion(), 5) << "the union went up, not A's list over B's";
    a.m->Cloud()->PushCloudUpdate(R"({"type":4,"content":{"DataType":1,"GroupName":"zxg"}})");
    Expect("A's addition over B's newer list, B told", "0000001\r\n0000002\r\n1600000\r\n");
}

// The cloud's push of B's list reaches A while A's addition is not yet
// uploaded; then B empties its list; then an addition right after a
// download; then a deletion.
TEST_F(TwoDevices, PushesNeverLoseAnAdditionNorBringBackADeletion) {
    a.m->Cloud()->SetPushOnUpload(true);

    // A adds; two seconds later B's upload is pushed to A, which merges.
    Add(a, "0000001");
    Advance(2);
    Add(b, "0000002");
    Tick(b);
    const std::string first = "0000001\r\n0000002\r\n1600000\r\n";
    Until("B uploads, the push reaches A, which merges and uploads", first, first, "0000002\r\n1600000\r\n");
    Tick(b);
    Expect("a push onto an addition not yet uploaded", first);

    // B empties its list and uploads it while A's new addition waits.
    Add(a, "0000003");
    b.selfStock->SetOpt("DelAllZXG", "zxg", 1);
    Tick(b);
    const std::string second = "0000003\r\n0000001\r\n0000002\r\n1600000\r\n";
    Until("B uploads its empty list, A merges onto it and uploads", second, second, "");
    Tick(b);
    Expect("an empty newer list onto a changed one", second);

    // Right after a download A's screen writes the list back as it came
    // (the download's echo), then the user adds at once.
    Add(b, "0000004");
    Tick(b);
    const std::string third = "0000004\r\n" + second;
    Until("B uploads, A downloads", third, third, third);
    char szJson[512] = {};
    ASSERT_EQ(a.selfStock->SetOpt("GetAllZXG", "zxg", szJson, static_cast<int>(sizeof szJson)), 0);
    a.selfStock->SetOpt("SetAllZXG", "zxg", szJson);
    EXPECT_EQ(kivtest::StatusInt(a.State(), "zxg_1", "Change"), 0) << "the echo is no change";
    Add(a, "0000005");
    EXPECT_EQ(kivtest::StatusInt(a.State(), "zxg_1", "Change"), 1) << "an addition right after a download is one";
    Tick(a);
    Expect("an addition right after a download", "0000005\r\n" + third);

    // A removes 1600000; B's next list, which still holds it, is merged
    // without bringing it back.
    Delete(a, "1600000");
    EXPECT_EQ(kivtest::StatusText(a.State(), "zxg_1", "Removed"), "1600000\r\n");
    Add(b, "0000006");
    Tick(b);
    const std::string last = "0000006\r\n0000005\r\n0000004\r\n0000003\r\n0000001\r\n0000002\r\n";
    Until("B uploads, A merges without its deletion and uploads", last, last, "0000006\r\n0000005\r\n" + third);
    Tick(b);
    Expect("a deletion merged with a newer list that still holds it", last);
    EXPECT_EQ(kivtest::StatusText(a.State(), "zxg_1", "Removed"), "") << "settled once the cloud lacks it";
}

}  // namespace

// The common record of a trading request.
//
//   BM_Create5XCommon        one Create5XCommon: the account looked up, the
//       terminal information made by the bridge with this machine's facts,
//       the seven fields written
//   BM_Create5XCommonFloor   the same seven fields written into a fresh
//       IXCommon with a fixed terminal text
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "SessionManager/bridge/SessionMgrBridge.h"
#include "feature/ixwrapper.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/core/SessionMgrBridgeDoor.h"
#include "ui/platform/Paths.h"
#include "ui/platform/SecretStore.h"

namespace {

// The main routine points the caches and data folders at a new temporary directory and installs an
// in-memory secret store before the benchmarks run, then takes the store out and deletes the
// directory. The first benchmark puts a stub delegate into the shared core, adds one client and
// times the building of a record for its session. The second uses none of that state and fills the
// record by hand. The delegate holds a plain pointer to the door, so the door has to be declared
// before it.
class BenchDelegate final : public KivJySdkDelegate {
public:
    explicit BenchDelegate(SessionMgrProtocol* bridge) : m_bridge(bridge) {}
    SessionMgrProtocol* GetSessionMgr() override { return m_bridge; }
    std::uint64_t ControllerLockMinutes() override { return 5; }
    std::optional<std::uint64_t> UserLockMinutes() override { return std::nullopt; }
    QString GetUserToken() override { return QStringLiteral("token"); }
    QVariantMap GetParms(const QVariantMap&) override { return {}; }
    QString GetBindPhone() override { return QStringLiteral("13800000000"); }
    void ShowTradeLoginAlert(const KivJyAlert&) override {}

private:
    SessionMgrProtocol* m_bridge;
};

void BM_Create5XCommon(benchmark::State& state) {
    SessionMgrBridge bridge;
    SessionMgrBridgeDoor door(bridge);
    BenchDelegate delegate(&door);
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    core.SetSysSdkDelegate(&delegate);
    auto client = KivTC50ClientInfo::create();
    // The timed call asks for the same number, 2000; the two have to be changed together or the
    // account would not be found.
    client->setSessionid(2000);
    client->setQsid(7100);
    JYInputSave input;
    input.setAccount(QStringLiteral("100000001"));
    input.setAccoutType(9);
    input.setPassword(QStringLiteral("111111"));
    client->setInputsave(input);
    core.AddClient(*client);
    for (auto _ : state) benchmark::DoNotOptimize(core.Create5XCommon(2000));
    // The core outlives this function while the delegate and the door are locals, so the client
    // and the delegate pointer are taken out before they go.
    core.QuitAllClient();
    core.SetSysSdkDelegate(nullptr);
}
BENCHMARK(BM_Create5XCommon)->Unit(benchmark::kMicrosecond);

void BM_Create5XCommonFloor(benchmark::State& state) {
    // Made once, so building the text is not timed; only handing it to the record is.
    const std::string terminal =
        "5;192.168.1.20;host;user;16 GB;Intel(R) Core(TM) i7*8;;OS X Linux 6.1;203.0.113.9;00:11:22:33:44:55;"
        "SERIAL;PLATFORM;UUID;1.0;DISK;CPU;";
    for (auto _ : state) {
        // A new record in every pass keeps its allocation and release inside the floor.
        auto record = std::make_unique<IXCommon>();
        record->WriteInit("0", 4096);
        record->SetItemValue2(120, "100000001", false);
        record->SetItemValue2(134, "111111", false);
        record->SetItemValue2(121, "10001", false);
        record->SetItemValue2(125, "9", false);
        record->SetItemValue2(123, "100000001", false);
        record->SetItemValue2(1292, terminal, false);
        record->SetItemValue2(110, "7", false);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_Create5XCommonFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/kiv-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    QCoreApplication app(argc, argv);
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Caches, QString::fromLatin1(folder));
    kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, QString::fromLatin1(folder));
    kiv::platform::MemorySecretStore store;
    kiv::platform::SecretStore::install(&store);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kiv::platform::SecretStore::install(nullptr);
    // With an error code remove_all reports failure without throwing, so a failed clean-up does
    // not change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

// The trading login's base data against the local market over a real
// auxiliary socket client, offscreen:
//
// - BM_BaseInfoToHqSuccess/<universe>: from getBaseInfo to the road's
//   success: the host's state (4200), the Shenzhen and Shanghai code tables
//   page by page (4210) read into the user settings, the version (4622).
// - BM_ExtendedBaseInfoToHqSuccess/<universe>: from getsfBaseInfo to the
//   road's success: the extended host's state (4623), the extended markets
//   page by page (9205), and a 20 KB timecfg.ini fetched (4629, 4631),
//   checked and written; the local copy is removed before each iteration
//   (untimed), so every iteration fetches it.
// - BM_RoundTripFloor/<road>/<universe>: the requests that road sent, one
//   after the other on the same client, each answer (of the same size, as
//   the same market gives it) only counted, not read.
//
// Universe 0 is the local market's own (about 300 securities); 1 has the
// size of the exchanges' (about 6,600 codes of Shenzhen and Shanghai, 2,600
// Hong Kong stocks among the extended markets).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "market/Market.h"
#include "support/WaitUntil.h"
#include "trade/core/HqBaseDataChain.h"
#include "trade/core/HqBaseDataReceiver.h"
#include "ui/common/HqResultData.h"
#include "ui/config/CustomSetting.h"
#include "web/comm/EComm.h"

namespace {

using kivbench::WaitUntil;

constexpr int kTimeCfgSize = 20 * 1024;

class MarketHost : public getdataDelegate_new, public HqCommOwner {
public:
    std::optional<TradeSiteHq> GetHqLoginSite(bool) override { return site; }
    EComm* GetHqHostComm() override { return comm; }
    TradeSiteHq site;
    EComm* comm = nullptr;
};

// The shipped trading hours followed by rows of single codes, up to 20 KB.
QByteArray TimeCfg20K() {
    QFile shipped(QStringLiteral(KIV_SOURCE_DIR "/home/syscfg/timecfg.ini"));
    QByteArray text = shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
    for (int code = 600000; text.size() < kTimeCfgSize; ++code)
        text += "'SH'," + QByteArray::number(code) + ",0930,1130,0000,0000,1300,1500\r\n";
    return text.left(kTimeCfgSize);
}

// A market on a home of its own with the 20 KB file, and one client
// pointed at it.
class Rig {
public:
    explicit Rig(int universe) {
        const QString syscfg = m_home.path() + QStringLiteral("/syscfg");
        QFile timecfg(syscfg + QStringLiteral("/timecfg.ini"));
        m_ok = QDir().mkpath(syscfg) &&
               QFile::copy(QStringLiteral(KIV_SOURCE_DIR "/home/syscfg/ixdict.xml"), syscfg + "/ixdict.xml") &&
               timecfg.open(QIODevice::WriteOnly) && timecfg.write(TimeCfg20K()) == kTimeCfgSize;
        timecfg.close();
        market::MarketOptions options;
        options.m_strHome = m_home.path().toStdString();
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        if (universe == 1) {
            options.m_counts.m_nShMain = 1690;
            options.m_counts.m_nShStar = 570;
            options.m_counts.m_nSzMain = 1490;
            options.m_counts.m_nSzSme = 0;
            options.m_counts.m_nSzChiNext = 1330;
            options.m_counts.m_nShFunds = 400;
            options.m_counts.m_nSzFunds = 400;
            options.m_counts.m_nShBonds = 350;
            options.m_counts.m_nSzBonds = 350;
            options.m_counts.m_nHKStocks = 2600;
        }
        m_market = std::make_unique<market::CMarket>(options);
        m_ok = m_ok && m_market->Start(&m_error);
        m_host.site.setIp(QStringLiteral("127.0.0.1"));
        m_host.site.setNport(m_market->QuotePort());
        m_host.comm = &m_comm;
        m_comm.setMygetDataDelegate(&m_host);
        m_comm.setAppDelegate(&m_host);
    }
    ~Rig() { m_market->Stop(); }

    bool ok() const { return m_ok; }
    const char* error() const { return m_error.empty() ? "the market's home was not made" : m_error.c_str(); }
    EComm& comm() { return m_comm; }
    QString localTimeCfg() const { return m_local.path() + QStringLiteral("/timecfg.ini"); }

    // One run of the road; the requests it sent, when asked. True when it
    // ended in success.
    bool RunRoad(bool extended, CustomSetting& custom, std::vector<std::pair<QByteArray, int>>* sent = nullptr) {
        bool done = false;
        bool failed = false;
        std::int32_t obj = 0;
        const auto send = [&](const QByteArray& body, int reqIndex) {
            if (sent) sent->emplace_back(body, reqIndex);
            return m_comm.AsyncSendData(body, static_cast<int>(body.size()), static_cast<std::int16_t>(obj),
                                        static_cast<std::int16_t>(reqIndex));
        };
        HqBaseDataChain::Hooks hooks;
        hooks.status = [&](const QString& text) { m_status = text; };
        hooks.success = [&] { done = true; };
        hooks.sendFailed = [&] { failed = true; };
        HqBaseDataChain chain(send, send, localTimeCfg(), QStringLiteral("1.0"), hooks);
        chain.setCustom(&custom);
        HqBaseDataReceiver receiver(chain, [&] { failed = true; });
        obj = m_comm.areceiver().SetWinobjs(&receiver);
        if (!(extended ? chain.getsfBaseInfo(7100) : chain.getBaseInfo())) return false;
        return WaitUntil([&] { return done || failed; }) && done && !failed;
    }

private:
    QTemporaryDir m_home;
    QTemporaryDir m_local;
    std::unique_ptr<market::CMarket> m_market;
    MarketHost m_host;
    EComm m_comm;
    QString m_status;
    std::string m_error;
    bool m_ok = false;
};

// Counts the answers and sends the next request at each one.
class Replayer : public QObject, public asyncrecv {
public:
    void OnReceiveData(std::int32_t, std::int32_t, const HqResultData& result) override {
        ++answers;
        bytes += result.resultData().size();
        if (result.resultStat() != 1) failed = true;
        if (next) next();
    }
    std::function<void()> next;
    std::size_t answers = 0;
    qint64 bytes = 0;
    bool failed = false;
};

void Road(benchmark::State& state, bool extended) {
    Rig rig(static_cast<int>(state.range(0)));
    CustomSetting custom;
    if (!rig.ok() || !rig.RunRoad(extended, custom)) {
        state.SkipWithError(rig.ok() ? "the road did not end in success" : rig.error());
        return;
    }
    std::vector<std::pair<QByteArray, int>> sent;
    for (auto _ : state) {
        QFile::remove(rig.localTimeCfg());
        sent.clear();
        QElapsedTimer clock;
        clock.start();
        if (!rig.RunRoad(extended, custom, &sent)) {
            state.SkipWithError("the road did not end in success");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["round_trips"] = static_cast<double>(sent.size());
    state.counters["codes"] = static_cast<double>(
        extended ? custom.sfStockArray().size() : custom.szStockArray().size() + custom.shStockArray().size());
}

void BM_BaseInfoToHqSuccess(benchmark::State& state) { Road(state, false); }
BENCHMARK(BM_BaseInfoToHqSuccess)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ExtendedBaseInfoToHqSuccess(benchmark::State& state) { Road(state, true); }
BENCHMARK(BM_ExtendedBaseInfoToHqSuccess)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_RoundTripFloor(benchmark::State& state) {
    const bool extended = state.range(0) == 1;
    Rig rig(static_cast<int>(state.range(1)));
    CustomSetting custom;
    std::vector<std::pair<QByteArray, int>> sent;
    QFile::remove(rig.localTimeCfg());
    if (!rig.ok() || !rig.RunRoad(extended, custom, &sent)) {
        state.SkipWithError(rig.ok() ? "the road did not end in success" : rig.error());
        return;
    }
    Replayer replayer;
    const std::int32_t obj = rig.comm().areceiver().SetWinobjs(&replayer);
    const auto sendAt = [&](std::size_t i) {
        const auto& [body, reqIndex] = sent[i];
        rig.comm().AsyncSendData(body, static_cast<int>(body.size()), static_cast<std::int16_t>(obj),
                                 static_cast<std::int16_t>(reqIndex));
    };
    replayer.next = [&] {
        if (replayer.answers < sent.size()) sendAt(replayer.answers);
    };
    for (auto _ : state) {
        replayer.answers = 0;
        replayer.bytes = 0;
        QElapsedTimer clock;
        clock.start();
        sendAt(0);
        if (!WaitUntil([&] { return replayer.answers == sent.size() || replayer.failed; }) || replayer.failed) {
            state.SkipWithError("an answer did not come");
            return;
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["round_trips"] = static_cast<double>(sent.size());
    state.counters["answer_bytes"] = static_cast<double>(replayer.bytes);
}
BENCHMARK(BM_RoundTripFloor)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

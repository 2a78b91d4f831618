// BM_CancelGridLoad: the cancel screen of the demo account loads its 2,000
// open orders from the local market on loopback: the trading session asks
// the firm's 20 pages of 100 rows one after another (the trading API
// follows each page's position until the total) and hands them over as one
// answer, which the screen parses into rows, then builds and sorts one
// grid. BM_CancelPageRoundTrips, the reference: the same list asked on the
// same session, so the same 20 page round trips, its answer taken and not
// read.
#include <benchmark/benchmark.h>

#include <QObject>

#include "market/TradeDeskAnswers.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"
#include "ui/platform/widgets/AlertPresenter.h"

namespace {

constexpr int kOrders = 2000;

// The rig with the demo account's 2,000 open buys of its cheapest share
// (each below the market, so none fills); "" or what failed.
std::string Started(ordertest::OrderFormMarketRig& rig) {
    std::string failed = rig.Start();
    if (!failed.empty()) return failed;
    market::CMarket& m = rig.Market();
    const market::Security* cheapest = nullptr;
    double low = 0;
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind != market::Kind::kStock || s.m_nSetcode != market::kSH || s.m_strCode.rfind("688", 0) == 0)
            continue;
        const double limit = m.Data().QuoteAt(s, m.Clock().Now(), 1).m_fDownLimit;
        if (limit > 0 && (!cheapest || limit < low)) {
            cheapest = &s;
            low = limit;
        }
    }
    if (!cheapest) return "no share";
    const std::string price = market::Decimal(low, cheapest->m_nDecimals);
    for (int i = 0; i < kOrders; ++i) {
        CTcLoopbackResult r;
        m.Desk()->Call(
            202, "10001",
            [&](WORD id) -> std::string {
                if (id == 130) return "0";
                if (id == 140) return cheapest->m_strCode;
                if (id == 144) return "100";
                if (id == 145) return price;
                return {};
            },
            &r);
        if (r.m_nReturn != 0) return "order refused: " + r.m_strMessage;
    }
    return {};
}

void BM_CancelGridLoad(benchmark::State& state) {
    ordertest::OrderFormMarketRig rig;
    const std::string failed = Started(rig);
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    // A failure's alert is recorded, never shown.
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    ETradeWTCancelView screen(0, 0, nullptr, nullptr, [&core](int host) { return core.GetActiveClientInfo(host); });
    screen.connectToProgram(core);
    screen.setToolbarShowFlag(true);
    screen.resize(1000, 500);
    for (auto _ : state) {
        screen.model().refreshpage();
        if (!ordertest::spinUntil([&] { return !screen.model().isBusy(); }, 60000) ||
            screen.model().numberOfRows() != kOrders) {
            state.SkipWithError("the list did not load");
            break;
        }
    }
    kiv::platform::AlertPresenter::install(nullptr);
}
BENCHMARK(BM_CancelGridLoad)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_CancelPageRoundTrips(benchmark::State& state) {
    ordertest::OrderFormMarketRig rig;
    const std::string failed = Started(rig);
    if (!failed.empty()) return state.SkipWithError(failed.c_str());
    KivJyCoreV2& core = KivJyCoreV2::sharedInstance();
    const auto client = core.GetActiveClientInfo(0);
    QObject receiver;
    int answered = 0;
    for (auto _ : state) {
        OrderFormRequest list;
        list.function = 1100;
        list.param = QStringLiteral("7");
        list.set(1207, QStringLiteral("P"));
        list.set(110, QStringLiteral("0"));
        const int before = answered;
        SendTradeRequest(core, client, list, &receiver, [&](const QVariantMap&, const QString&) { ++answered; });
        if (!ordertest::spinUntil([&] { return answered > before; }, 60000)) return state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_CancelPageRoundTrips)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

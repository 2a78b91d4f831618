// BM_OrderFormChain: a code typed into a buy form of the demo account
// until the maximum quantity is shown, against the local market on
// loopback: the quote snapshot on the quote session, then the market
// section, name and funds and the maximum on the trading session, with the
// form's own work and its widget's refreshes. BM_OrderFormRoundTrip: one
// bare security look-up (function 102) on the same trading session, the
// reference: the chain should stay within six of these plus 20 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_form/ETradeWTView.h"
#include "trade/screens/order_form/OrderFormLinks.h"
#include "trade/screens/order_form/OrderFormMarketRig.h"

namespace {

using C = OfControl;

void Started(ordertest::OrderFormMarketRig& rig, benchmark::State& state) {
    const std::string failed = rig.Start();
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}

void BM_OrderFormChain(benchmark::State& state) {
    ordertest::OrderFormMarketRig rig;
    Started(rig, state);
    if (state.error_occurred()) return;
    ETradeWTView form(0, 0, 0, nullptr, nullptr, 32);
    form.resize(320, 260);
    form.connectToProgram(KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    const QString code = QString::fromStdString(rig.bought->m_strCode);
    for (auto _ : state) {
        form.cleanscreen();
        form.model().codeTextDidChange(code);
        form.refresh();
        if (!ordertest::spinUntil([&] { return !form.model().text(C::MaxField).isEmpty(); })) {
            state.SkipWithError("no maximum");
            return;
        }
    }
}
BENCHMARK(BM_OrderFormChain)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();

void BM_OrderFormRoundTrip(benchmark::State& state) {
    ordertest::OrderFormMarketRig rig;
    Started(rig, state);
    if (state.error_occurred()) return;
    OrderFormModel model(0, 0, 0);
    model.setClient(KivJyCoreV2::sharedInstance().GetActiveClientInfo(0));
    model.m_strzqdm = QString::fromStdString(rig.bought->m_strCode);
    OrderFormLinks links(model, KivJyCoreV2::sharedInstance(), nullptr, &rig.bridge);
    int answered = 0;
    links.setAnswerHandlers([&](const QVariantMap&, const QString&) { ++answered; }, nullptr);
    for (auto _ : state) {
        const int before = answered;
        if (!links.TCJYCall5xHJob(model.CxScRequest())) {
            state.SkipWithError("the query was not sent");
            return;
        }
        if (!ordertest::spinUntil([&] { return answered > before; })) {
            state.SkipWithError("no answer");
            return;
        }
    }
}
BENCHMARK(BM_OrderFormRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

}  // namespace

// The local market's answers on one core: page-all answers of the K-line
// page (function 4679, 240 daily bars with the quote record, extension,
// finance and third records and ten order-book levels) and combined quotes
// of 80 securities with every served column (function 4651), built from
// the simulation at a fixed moment once its caches are warm.
#include <benchmark/benchmark.h>

#include <string>

#include "market/Bytes.h"
#include "market/Columns.h"
#include "market/Market.h"

namespace {

// Measures how fast a market answers two kinds of binary request, each made once and then sent
// again and again through Answers().Redirect. Every benchmark builds and starts its own market,
// whose clock always returns the same moment. One answer is fetched before the timing starts: it
// warms the caches and gives the size that the byte rate is reckoned from. That size holds for the
// loop only while equal requests get answers of equal length.
std::unique_ptr<market::CMarket> MakeMarket() {
    market::MarketOptions options;
    options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
    options.m_bLive = false;
    options.m_bTrading = false;
    options.m_bPushThread = false;
    const std::int64_t nNow = market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60});
    // Captures the time by value, because the clock is called long after this function has
    // returned.
    options.m_clock = [nNow] { return nNow; };
    auto m = std::make_unique<market::CMarket>(options);
    m->Start();
    return m;
}

// Fills a 184-byte record at fixed offsets; the security's code takes bytes 4 to 24.
std::string PageAllRequest(const market::Security& s) {
    market::RecordWriter w(184);
    w.I16(0, 4679);
    w.I16(2, s.m_nSetcode);
    w.Text(4, s.m_strCode, 21);
    for (int at : {26, 27, 29, 30, 32}) w.U8(static_cast<std::size_t>(at), 1);
    w.U8(31, 10);
    w.U8(36, 1);
    w.I16(93, market::kDay);
    // The number of bars asked for, of the kDay period set just above.
    w.I16(97, 240);
    w.U8(101, 1);
    return w.Take();
}

void BM_PageAll240(benchmark::State& state) {
    const auto m = MakeMarket();
    const market::Security& s = m->Universe().At(0);
    const std::string request = PageAllRequest(s);
    std::size_t nBytes = m->Answers().Redirect(4679, request).m_body.size();
    for (auto _ : state) {
        const market::Reply reply = m->Answers().Redirect(4679, request);
        benchmark::DoNotOptimize(reply.m_body.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * nBytes));
    state.counters["answer_bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_PageAll240)->Unit(benchmark::kMicrosecond);

void BM_Combined80(benchmark::State& state) {
    const auto m = MakeMarket();
    // A 24-byte head and 80 entries of 24 bytes: 1,944 in all.
    market::RecordWriter w(24 + 24 * 80);
    w.I16(0, 4651);
    w.I32(2, static_cast<std::int64_t>(market::kServedMask1));
    w.I32(6, static_cast<std::int64_t>(market::kServedMask2));
    // Written before the loop, so the universe must hold at least 80 securities that pass the
    // filter below.
    w.I16(22, 80);
    int n = 0;
    for (const market::Security& s : m->Universe().All()) {
        if (n == 80) break;
        // A skipped security takes no slot, so the entries stay contiguous.
        if (s.m_kind != market::Kind::kStock || !s.IsAShareMarket()) continue;
        w.I16(24 + 24 * static_cast<std::size_t>(n), s.m_nSetcode);
        // The last entry, n = 79, has its set code at 1,920 and its text from 1,922 to 1,943, the
        // end of the record.
        w.Text(26 + 24 * static_cast<std::size_t>(n), s.m_strCode, 22);
        ++n;
    }
    const std::string request = w.Take();
    std::size_t nBytes = m->Answers().Redirect(4651, request).m_body.size();
    for (auto _ : state) {
        const market::Reply reply = m->Answers().Redirect(4651, request);
        benchmark::DoNotOptimize(reply.m_body.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * nBytes));
    state.counters["answer_bytes"] = static_cast<double>(nBytes);
}
BENCHMARK(BM_Combined80)->Unit(benchmark::kMicrosecond);

}  // namespace

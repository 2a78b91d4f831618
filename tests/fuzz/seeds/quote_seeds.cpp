// Seeds of the quote services' answers: the local market answers the
// requests the quote-file and exchange-rate services send, in the order
// they send them.
#include <cstdlib>
#include <string>
#include <utility>

#include "market/Bytes.h"
#include "market/Calendar.h"
#include "market/Market.h"
#include "market/MarketData.h"
#include "market/TradingHours.h"
#include "market/QuoteAnswers.h"
#include "seeds/seed_writer.h"

namespace fuzzseeds {
namespace {

constexpr int kChunkSize = 30000;

market::CMarket* fixedMarket = nullptr;

// The market's quote answers over its universe and trading hours, its
// servers not started.
market::CQuoteAnswers& Answers() {
    struct Served {
        market::CMarket market;
        market::CTradingHours hours;
        market::CMarketData data;
        market::CQuoteAnswers answers;

        explicit Served(const market::MarketOptions& options)
            : market(options),
              hours(LoadHours(options)),
              data(market.Universe(), hours),
              answers(data, market.Clock()) {}
        static market::CTradingHours LoadHours(const market::MarketOptions& options) {
            market::CTradingHours hours;
            std::string error;
            if (!hours.Load(options.m_strHome + "/syscfg/timecfg.ini", &error)) std::abort();
            return hours;
        }
    };
    static Served* served = [] {
        market::MarketOptions options;
        options.m_strHome = std::string(KIV_SOURCE_DIR) + "/home";
        options.m_bLive = false;
        options.m_bTrading = false;
        options.m_bPushThread = false;
        // A Friday morning, an hour into trading: the same answers at every
        // writing.
        options.m_clock = [] { return market::EpochMsOf(market::MarketTime{20240517, 10 * 3600 + 30 * 60}); };
        return new Served(options);
    }();
    fixedMarket = &served->market;
    return served->answers;
}

}  // namespace

market::CMarket& FixedMarket() {
    Answers();
    return *fixedMarket;
}

market::CQuoteAnswers& FixedAnswers() { return Answers(); }

namespace {

// quote_files_fuzz's answer: its 16-bit length, then its bytes.
void AppendAnswer(Bytes* pInput, const market::Reply& reply) {
    const std::string& body = reply.m_nError == 0 ? reply.m_body : std::string(1, '\0');
    pInput->push_back(static_cast<std::uint8_t>(body.size() & 0xFF));
    pInput->push_back(static_cast<std::uint8_t>(body.size() >> 8));
    pInput->insert(pInput->end(), body.begin(), body.end());
}

// The download of a file as the service asks for it: its information, then
// chunks until one comes short.
Bytes Download(std::uint8_t selector, const std::string& name) {
    market::CQuoteAnswers& answers = Answers();
    Bytes input = {selector};
    market::RecordWriter info(106);
    info.I16(0, 4629);
    info.Text(6, name, 100);
    AppendAnswer(&input, answers.Redirect(4629, info.Get()));
    for (int offset = 0;; offset += kChunkSize) {
        market::RecordWriter chunk(114);
        chunk.I16(0, 4631);
        chunk.I32(2, 9);
        chunk.I32(6, offset);
        chunk.I32(10, kChunkSize);
        chunk.Text(14, name, 100);
        const market::Reply reply = answers.Redirect(4631, chunk.Get());
        AppendAnswer(&input, reply);
        if (reply.m_nError != 0 || reply.m_body.size() < 8 + kChunkSize) break;
    }
    return input;
}

Bytes Rates(const char* pszFirst, const char* pszSecond) {
    Bytes input = {1};
    for (const char* pszCode : {pszFirst, pszSecond}) {
        market::RecordWriter request(42);
        request.I16(0, 4650);
        request.I16(2, 10);
        request.Text(4, pszCode, 22);
        request.U8(26, 1);
        AppendAnswer(&input, Answers().Redirect(4650, request.Get()));
    }
    return input;
}

// answer_cache_fuzz's input: selector (function index in bits 1 to 3, job
// data in bit 0), the lengths of job data and request, both, the answer.
Seed CachedAnswer(const char* pszName, std::uint8_t selector, const std::string& jobData, int nFunc,
                  const std::string& request) {
    Bytes input = {selector, static_cast<std::uint8_t>(jobData.size()), static_cast<std::uint8_t>(request.size())};
    input.insert(input.end(), jobData.begin(), jobData.end());
    input.insert(input.end(), request.begin(), request.end());
    const market::Reply reply = Answers().Redirect(nFunc, request);
    input.insert(input.end(), reply.m_body.begin(), reply.m_body.end());
    return {pszName, input};
}

std::vector<Seed> CachedAnswers() {
    market::RecordWriter quote(42);
    quote.I16(0, 4650);
    quote.I16(2, 1);
    quote.Text(4, "999999", 22);
    quote.U8(26, 1);
    market::RecordWriter combined(24);
    combined.I16(0, 4651);
    combined.I32(2, 0xFFFFFFFF);
    combined.I32(6, 0xFFFFFFFF);
    const std::pair<int, const char*> securities[] = {{1, "999999"}, {0, "399001"}, {1, "600000"}};
    combined.I16(22, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        combined.I16(24 + 24 * i, securities[i].first);
        combined.Text(26 + 24 * i, securities[i].second, 22);
    }
    return {
        CachedAnswer("quote-with-job-data", 1, R"({"Page":3,"Grid":"main"})", 4650, quote.Get()),
        CachedAnswer("quote-job-data-not-json", 1, "page 3", 4650, quote.Get()),
        CachedAnswer("combined-quotes-of-three", 2, "", 4651, combined.Get()),
    };
}

// quote_files_fuzz's selector for files: the name in bits 1 and 2, the
// cached length in bits 3 to 7 (bit 7 also records the server's digest).
std::vector<Seed> QuoteFiles() {
    return {
        {"industries-file", Download(0, "hq/industries.txt")},
        {"blocks-file-beside-a-stale-copy", Download(2 | 5 << 3, "hq/blocks.txt")},
        {"unknown-file", Download(4, "a|b.dat")},
        {"rates-usd-hkd", Rates("111000", "111010")},
        {"rates-hkd-usd", Rates("111010", "111000")},
    };
}

}  // namespace

std::vector<TargetSeeds> QuoteSeeds() {
    return {
        {"SessionManager", "quote_files_fuzz", &QuoteFiles},
        {"SessionManager", "answer_cache_fuzz", &CachedAnswers},
    };
}

}  // namespace fuzzseeds

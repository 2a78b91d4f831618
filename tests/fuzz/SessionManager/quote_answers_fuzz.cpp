// Fuzz target of the quote answers the quote services read and rework: the
// page-all answer cut into the answers of single functions, the level-2
// source's JSON turned into quote records and patched into the quote
// server's answers, and the trading-time table file. The first byte picks
// the reader and its function; the next two give the length of the first
// part (request or answer); the rest is the second part (JSON text, answer
// or file).
//
// Besides "no crash, no sanitizer report" it checks that the push records
// have their fixed sizes, that patching never changes an answer's length,
// and that every row of the trading-time table is terminated and holds at
// most five sessions.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/Level2Records.h"
#include "SessionManager/quote/PageAllRecords.h"
#include "SessionManager/quote/TradingTime.h"
#include "input_file.h"
#include "litejson/json.h"

namespace {

const int kPageFunctions[] = {4650, 4651, 4653, 4654, 4655, 4668, 4669, 4670, 4671};
const int kLevel2Functions[] = {4650, 4651, 4653, 4655, 4671, 4680};

void PageAll(std::uint8_t selector, const std::string& answer) {
    if (!pageall::AnswerFits(answer)) return;
    for (int page = 0; page < 3; ++page) {
        for (int function : kPageFunctions) pageall::BuildAnswer(function, page, selector >> 2, answer);
    }
}

void Level2(std::uint8_t selector, const std::string& request, const std::string& json) {
    CJsonRef data(JsonParseBuffer(json.data(), static_cast<int>(json.size()), 936, 936));
    const int function = kLevel2Functions[(selector >> 2) % 6];
    const std::string latest = (selector & 0x80) ? level2::QuoteBlock(0, "600000", request) : std::string();
    if (level2::Level2RequestFits(function, request)) {
        switch (function) {
            case 4653: level2::BuildTimeShare(request, data, latest); break;
            case 4655: level2::BuildTicks(request, data, latest); break;
            case 4671: level2::BuildOrderQueue(request, data); break;
            case 4680: level2::BuildLevel2Quote(request, data); break;
            default: break;
        }
    }
    const char* code = request.size() > 6 ? "000001" : "600000";
    if (level2::BuildPushQuote(selector & 1, code, data).size() != 299) std::abort();
    if (level2::BuildPushQueue(selector & 1, code, data.Member("Queue"), data.Member("HQInfo")).size() !=
        static_cast<std::size_t>(level2::kQueueRecord)) {
        std::abort();
    }
}

void Patch(std::uint8_t selector, const std::string& answer, const std::string& json) {
    CJsonRef data(JsonParseBuffer(json.data(), static_cast<int>(json.size()), 936, 936));
    const std::string latest = json.substr(0, json.size() / 2);
    std::string patched = answer;
    if (selector & 4) {
        level2::Patch4650(patched, latest, data);
    } else {
        level2::Patch4651(patched, latest, json);
    }
    if (patched.size() != answer.size()) std::abort();
}

void TradingTimes(const std::uint8_t* data, std::size_t size) {
    static CFuzzInputFile file("quote_answers_fuzz");
    if (LoadTradingTimeTable(file.Write(data, size)) != 1) std::abort();
    for (int i = 0; i < kTradingTimeRows; ++i) {
        const TradingTimeEntry* row = GetTradingTimeRow(i);
        if (!row || !std::memchr(row->szMarket, 0, sizeof(row->szMarket)) ||
            !std::memchr(row->szPrefix, 0, sizeof(row->szPrefix)) || row->nSessionCount < 0 || row->nSessionCount > 5) {
            std::abort();
        }
    }
    for (int market : {0, 1, 4, 74}) {
        if (!FindMarketTimeEntry(market, "600000")) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t selector = data[0];
    const std::size_t first = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
    const std::string part1(reinterpret_cast<const char*>(data) + 3, first);
    const std::string part2(reinterpret_cast<const char*>(data) + 3 + first, size - 3 - first);
    switch (selector & 3) {
        case 0: PageAll(selector, part2); break;
        case 1: Level2(selector, part1, part2); break;
        case 2: Patch(selector, part1, part2); break;
        default: TradingTimes(data + 3, size - 3); break;
    }
    return 0;
}

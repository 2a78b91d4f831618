#include "SessionManager/quote/Level2Records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/RecordBytes.h"

using namespace quoterec;

namespace level2 {
namespace {

bool StartsWith(const char* pszText, const char* pszPrefix) {
    return std::strncmp(pszText, pszPrefix, std::strlen(pszPrefix)) == 0;
}

// The code text of a request field, never past the request's end.
std::string RequestCode(const std::string& request, int nOffset, int nWidth) {
    int nRoom = static_cast<int>(request.size()) - nOffset;
    if (nRoom <= 0) return std::string();
    return GetText(request.data(), nOffset, std::min(nWidth, nRoom));
}

// Writes market and code (22 bytes) at the start of a record.
void PutSecurity(std::string& record, int nMarket, const std::string& code) {
    PutU16(record.data(), 0, static_cast<unsigned>(nMarket));
    std::memcpy(record.data() + 2, code.data(), std::min<std::size_t>(code.size(), 22));
}

// Seconds of the day of a number HHMMSS.
int SecondsOfDay(long long hhmmss) {
    return static_cast<int>(hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100);
}

// The last n characters of a text (all of it when shorter).
std::string Tail(const std::string& text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

float F(const CJsonRef& object, const char* pszName) { return static_cast<float>(object.MemberDouble(pszName)); }

// Quantities / 100 of a "QUANTITY_" array from slot nFirst, at most 50;
// returns the count written.
int PutQuantities(std::string& record, int nFirst, const CJsonRef& element) {
    CJsonRef quantities = element.Member("QUANTITY_");
    int nCount = std::min(quantities.Count(), kMaxQueue);
    for (int i = 0; i < nCount; ++i) {
        long long n = static_cast<long long>(quantities.At(i).Double());
        PutU16(record.data(), 40 + 2 * (nFirst + i), static_cast<unsigned>(n / 100));
    }
    return nCount;
}

// The quantities of the first buy element and the last sell element.
void PutQueues(std::string& record, const CJsonRef& data) {
    CJsonRef buys = data.Member("buyList");
    CJsonRef sells = data.Member("sellList");
    int nBuy = buys.Count() > 0 ? PutQuantities(record, 0, buys.At(0)) : 0;
    if (sells.Count() > 0) PutQuantities(record, nBuy, sells.At(sells.Count() - 1));
}

// The 4680 layout with nLevels level slots; volumes of the levels rounded
// or truncated.
std::string Level2Record(int nMarket, const std::string& code, int nLevels, const CJsonRef& data, bool bRoundVolumes,
                         double dRawVolumeDivisor) {
    std::string record(static_cast<std::size_t>(kQuoteHead + kLevelSize * std::max(nLevels, 0)), '\0');
    char* p = record.data();
    PutSecurity(record, nMarket, code);
    PutI32(p, 35, SecondsOfDay(std::atoll(Tail(data.MemberText("datetime").Str(), 6).c_str())));
    PutF32(p, 43, F(data, "preClosePrice"));
    PutF32(p, 47, F(data, "openPrice"));
    PutF32(p, 51, F(data, "highPrice"));
    PutF32(p, 55, F(data, "lowPrice"));
    PutF32(p, 59, F(data, "lastPrice"));
    // The raw volume is written first and the volume replaces it.
    PutI32(p, 67, static_cast<std::int32_t>(data.MemberDouble("volumeRawData") / dRawVolumeDivisor));
    PutI32(p, 67, static_cast<std::int32_t>(data.MemberDouble("volume")));
    PutF32(p, 75, F(data, "amount"));
    PutI32(p, 79, static_cast<std::int32_t>(data.MemberDouble("openInterest")));
    PutF32(p, 90, F(data, "afterHoursVolume"));

    CJsonRef buyPrices = data.Member("buyPrices");
    CJsonRef buyVolumes = data.Member("buyVolumes");
    CJsonRef sellPrices = data.Member("sellPrices");
    CJsonRef sellVolumes = data.Member("sellVolumes");
    int nBuy = buyPrices.Count();
    if (nLevels <= 0 || nBuy == 0) return record;
    int nWritten = std::min(nLevels, std::max(nBuy, sellPrices.Count()));
    PutU8(p, 24, static_cast<unsigned>(nWritten));
    auto volume = [bRoundVolumes](const CJsonRef& node) {
        double d = node.Double();
        return static_cast<std::int32_t>(bRoundVolumes ? std::llround(d) : static_cast<long long>(d));
    };
    for (int i = 0; i < nWritten; ++i) {
        int nAt = kQuoteHead + kLevelSize * i;
        int nFromEnd = nBuy - 1 - i;
        if (nFromEnd >= 0) {
            PutF32(p, nAt, static_cast<float>(buyPrices.At(nFromEnd).Double()));
            PutI32(p, nAt + 4, volume(buyVolumes.At(nFromEnd)));
        }
        if (i < sellPrices.Count()) {
            PutF32(p, nAt + 10, static_cast<float>(sellPrices.At(i).Double()));
            PutI32(p, nAt + 14, volume(sellVolumes.At(i)));
        }
    }
    return record;
}

// Copies nCount bytes of R at nFrom over A at nTo when both hold them.
void Take(std::string& target, int nTo, const std::string& source, int nFrom, int nCount) {
    if (nTo + nCount > static_cast<int>(target.size()) || nFrom + nCount > static_cast<int>(source.size())) return;
    CopyBytes(target.data(), nTo, source.data(), nFrom, nCount);
}

}  // namespace

bool Level2RequestFits(int nFuncID, const std::string& request) {
    int n = static_cast<int>(request.size());
    switch (nFuncID) {
        case 4650: return n >= 32;
        case 4651: return n >= 24 && (GetI16(request.data(), 22) != 1 || n >= 26);
        case 4653: return n >= 31;
        case 4655: return n >= 37;
        case 4671: return n >= 4;
        case 4680: return n >= 27;
        default: return false;
    }
}

bool IsIndexCode(int nMarket, const char* pszCode) {
    const char* psz = pszCode ? pszCode : "";
    if (nMarket == 0) return StartsWith(psz, "39");
    if (nMarket == 1) {
        long nValue = std::atol(psz);
        return psz[0] == '8' || nValue < 1000 || nValue > 989999;
    }
    return false;
}

int PrecisionCode(int nMarket, const char* pszCode) {
    const char* psz = pszCode ? pszCode : "";
    if (IsIndexCode(nMarket, psz)) return 2;
    if (nMarket == 0 && StartsWith(psz, "131")) return 3;
    if (nMarket == 1 && psz[0] == '9' && std::atol(psz) <= 998999) return 3;
    if (nMarket == 1 && (StartsWith(psz, "201") || StartsWith(psz, "202"))) return 3;
    for (const char* pszPrefix : {"42", "15", "16", "17", "18", "5", "03", "08"}) {
        if (StartsWith(psz, pszPrefix)) return 3;
    }
    return 2;
}

std::string QuoteBlock(int nMarket, const char* pszCode, const std::string& latest) {
    std::string block(kQuoteBlock, '\0');
    PutU8(block.data(), 44, static_cast<unsigned>(PrecisionCode(nMarket, pszCode)));
    PutU8(block.data(), 45, IsIndexCode(nMarket, pszCode) ? 0 : 1);
    if (latest.empty()) return block;
    PutU32(block.data(), 56, 0);
    Take(block, 60, latest, 35, 4);
    Take(block, 64, latest, 43, 16);
    Take(block, 80, latest, 59, 4);
    Take(block, 84, latest, 63, 4);
    Take(block, 88, latest, 67, 4);
    return block;
}

std::string BuildTicks(const std::string& request, const CJsonRef& data, const std::string& latest) {
    int nMarket = GetI16(request.data(), 2);
    std::string code = RequestCode(request, 4, 22);
    bool bAttach = static_cast<signed char>(request[36]) != 0;
    int n = data.Count();
    std::string record(static_cast<std::size_t>(39 + 18 * std::max(n, 1)), '\0');
    char* p = record.data();
    PutSecurity(record, nMarket, code);
    PutU8(p, 28, GetU8(request.data(), 36));
    PutU16(p, 29, static_cast<unsigned>(n));
    PutU32(p, 31, GetU32(request.data(), 30));
    PutI32(p, 35, n);
    for (int i = 0; i < n; ++i) {
        CJsonRef tick = data.At(n - 1 - i);
        int nAt = 39 + 18 * i;
        long long nTime = static_cast<long long>(tick.MemberDouble("transactionTime"));
        PutU32(p, nAt, static_cast<std::uint32_t>(SecondsOfDay(nTime / 100)));
        PutF32(p, nAt + 4, F(tick, "transactionPrice"));
        PutI32(p, nAt + 8, static_cast<std::int32_t>(tick.MemberDouble("singleVolume")));
        TClibStr status = tick.MemberText("transactionStatus");
        int nDirection = std::strcmp(status.Str(), "B") == 0 ? 0 : std::strcmp(status.Str(), "S") == 0 ? 1 : -1;
        PutU16(p, nAt + 16, static_cast<unsigned>(nDirection));
    }
    if (bAttach) record += QuoteBlock(nMarket, code.c_str(), latest);
    return record;
}

std::string BuildTimeShare(const std::string& request, const CJsonRef& data, const std::string& latest) {
    int nMarket = GetI16(request.data(), 2);
    std::string code = RequestCode(request, 4, 22);
    bool bBlock = GetU8(request.data(), 30) != 0;
    int n = data.Count();
    std::string record(static_cast<std::size_t>(35 + 18 * n), '\0');
    char* p = record.data();
    PutSecurity(record, nMarket, code);
    CopyBytes(p, 24, request.data(), 26, 4);
    PutU8(p, 28, GetU8(request.data(), 30));
    if (n > 0) PutF32(p, 29, F(data.At(0), "reference_price") / 1000);
    PutU16(p, 33, static_cast<unsigned>(n));
    for (int i = 0; i < n; ++i) {
        CJsonRef point = data.At(i);
        int nAt = 35 + 18 * i;
        int nHHMM = std::atoi(Tail(point.MemberText("datetime").Str(), 4).c_str());
        PutU16(p, nAt, static_cast<unsigned>(nHHMM / 100 * 60 + nHHMM % 100));
        PutF32(p, nAt + 2, F(point, "closePrice") / 1000);
        PutF32(p, nAt + 6, F(point, "averagePrice") / 1000);
        PutI32(p, nAt + 10, static_cast<std::int32_t>(point.MemberDouble("tradeVolume")));
    }
    if (bBlock) {
        std::string block = QuoteBlock(nMarket, code.c_str(), latest);
        if (!latest.empty() && n > 0) PutF32(block.data(), 112, F(data.At(n - 1), "averagePrice") / 1000);
        record += block;
    }
    return record;
}

std::string BuildOrderQueue(const std::string& request, const CJsonRef& data) {
    std::string record(kQueueRecord, '\0');
    PutSecurity(record, GetI16(request.data(), 2), RequestCode(request, 4, 22));
    PutU16(record.data(), 36, static_cast<unsigned>(data.MemberInt("buy1Num")));
    PutU16(record.data(), 38, static_cast<unsigned>(data.MemberInt("sell1Num")));
    PutQueues(record, data);
    return record;
}

std::string BuildLevel2Quote(const std::string& request, const CJsonRef& data) {
    int nLevels = static_cast<signed char>(request[26]);
    return Level2Record(GetI16(request.data(), 2), RequestCode(request, 4, 22), nLevels, data, true, 1);
}

std::string BuildPushQuote(int nMarket, const char* pszCode, const CJsonRef& data) {
    return Level2Record(nMarket, pszCode ? pszCode : "", kPushLevels, data, false, 1000);
}

std::string BuildPushQueue(int nMarket, const char* pszCode, const CJsonRef& data, const CJsonRef& hqInfo) {
    std::string record(kQueueRecord, '\0');
    PutSecurity(record, nMarket, pszCode ? pszCode : "");
    PutF32(record.data(), 28, F(hqInfo, "buyPrice"));
    PutF32(record.data(), 32, F(hqInfo, "sellPrice"));
    CJsonRef buys = data.Member("buyList");
    CJsonRef sells = data.Member("sellList");
    PutU16(record.data(), 36, static_cast<unsigned>(buys.Count() > 0 ? buys.At(0).Member("QUANTITY_").Count() : 0));
    PutU16(record.data(), 38,
           static_cast<unsigned>(sells.Count() > 0 ? sells.At(sells.Count() - 1).Member("QUANTITY_").Count() : 0));
    PutQueues(record, data);
    return record;
}

void Patch4650(std::string& answer, const std::string& latest, const CJsonRef& data) {
    if (answer.empty() || GetU8(answer.data(), 0) != 1) return;
    Take(answer, 108, latest, 43, 20);
    Take(answer, 128, latest, 63, 4);
    Take(answer, 132, latest, 67, 4);
    Take(answer, 136, latest, 75, 4);
    Take(answer, 148, latest, 87, 1);
    Take(answer, 149, latest, 88, 1);
    Take(answer, 150, latest, 71, 4);
    Take(answer, 162, latest, 83, 4);
    Take(answer, 170, latest, 79, 4);
    if (answer.size() >= 210) {
        PutF32(answer.data(), 194, F(data, "averageBuyPrice"));
        PutF32(answer.data(), 198, F(data, "averageSellPrice"));
        PutI32(answer.data(), 202, static_cast<std::int32_t>(data.MemberDouble("totalBuyVolume")));
        PutI32(answer.data(), 206, static_cast<std::int32_t>(data.MemberDouble("totalSellVolume")));
    }
    if (answer.size() < 6 || latest.size() < 25) return;
    int nLevels = GetU8(answer.data(), 5);
    if (GetU8(latest.data(), 24) == 0 || nLevels == 0) return;
    // The answer's level area ends the answer; the level-2 record holds as
    // many levels as it was made with, so only those are taken.
    int nArea = kLevelSize * nLevels;
    int nHeld = (static_cast<int>(latest.size()) - kQuoteHead) / kLevelSize;
    if (nArea > static_cast<int>(answer.size()) || nHeld <= 0) return;
    int nCopy = std::min(nLevels, nHeld) * kLevelSize;
    CopyBytes(answer.data(), static_cast<int>(answer.size()) - nArea, latest.data(), kQuoteHead, nCopy);
}

void Patch4651(std::string& answer, const std::string& latest, const std::string& cached4650) {
    if (cached4650.empty() || GetU8(cached4650.data(), 0) != 1 || answer.size() < 4) return;
    std::uint32_t dwMask = GetU32(answer.data(), 0);
    auto field = [&](int nBit, const std::string& source, int nFrom) {
        if (!(dwMask & (1u << nBit))) return;
        int nAt = 94 + 4 * std::popcount(dwMask & ((1u << nBit) - 1));
        Take(answer, nAt, source, nFrom, 4);
    };
    field(0, latest, 43);
    field(2, latest, 51);
    field(3, latest, 55);
    field(4, latest, 59);
    field(5, latest, 67);
    field(7, latest, 75);
    field(20, latest, 35);
    field(6, cached4650, 182);
    field(8, cached4650, 140);
    field(9, cached4650, 144);
    field(27, cached4650, 186);
    if (cached4650.size() >= 2 && GetU8(cached4650.data(), 1) == 1) field(29, cached4650, 258);
}

}  // namespace level2

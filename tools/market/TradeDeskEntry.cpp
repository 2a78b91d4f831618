// The demo firm's functions for the order-entry screens: the security with
// its quote and book (102), the largest quantity from the funds or the
// holdings with the risk prompt (1124), the quantity an amount buys at a
// price (110), the STAR-market order (1384), the codes open for
// subscription today (1156) and the trading parameters of a STAR-market or
// Hong Kong connect security (178).
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "market/NewIssues.h"
#include "market/TradeDesk.h"

namespace market {
namespace {

// In shares; EntryCall refuses a STAR order for 199 and lets 200 through.
constexpr long long kStarMinimum = 200;

std::string Decimal(double d, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, d);
    return text;
}

// Fills in a refusal: the code, the message and the single column 146 with no rows. Callers must
// return straight after it, or they would overwrite the answer.
void Refuse(CTcLoopbackResult* pResult, int nReturn, const char* pszUtf8) {
    pResult->m_nReturn = nReturn;
    pResult->m_strMessage = pszUtf8;
    pResult->m_fields = {146};
    pResult->m_rows.clear();
}

// rfind with position 0 tests the start of the code alone, so 688 further along does not count.
bool IsStar(const std::string& code) { return code.rfind("688", 0) == 0 || code.rfind("689", 0) == 0; }

// Whole lots that an amount pays for at a price, fees included.
long long AffordableLots(double dAmount, double dPrice, int nLot) {
    // Rejecting zero and negative values here also protects the division below.
    if (dAmount <= 0 || dPrice <= 0 || nLot <= 0) return 0;
    // An upper bound, as fees are left out. 5000 at 10.00 in lots of 100 gives 5 lots; if a fee
    // comes on top, the loop settles on 4 and the result is 400. The tolerance keeps an exact fit
    // from failing on rounding.
    long long lots = static_cast<long long>(dAmount / (dPrice * nLot));
    while (lots > 0) {
        const double dValue = dPrice * static_cast<double>(lots * nLot);
        if (dValue + DealFee(dValue, false) <= dAmount + 1e-6) break;
        --lots;
    }
    // The result is in shares, not lots.
    return lots * nLot;
}

}  // namespace

std::vector<CTcLoopbackStruct> CTradeDesk::EntryStructs(const std::vector<WORD>& common) {
    // Copies the common fields afresh for each function and appends its own after them.
    auto with = [&](std::initializer_list<WORD> own) {
        std::vector<WORD> fields = common;
        fields.insert(fields.end(), own.begin(), own.end());
        return fields;
    };
    return {
        {kSecurityInfo, with({121, 125, 123, 1292, 1235, 140, 1217, 100})},
        {kMaxQuantity, with({121, 125, 123, 1292, 1235, 140, 130, 166, 1223})},
        {kFundsQuantity, with({121, 125, 123, 1292, 1235, 140, 130, 166, 301, 949, 514})},
        {kNewIssueCodes, with({121, 125, 123, 1292, 1235})},
        {kMarketInfo, with({121, 125, 123, 1292, 1235, 140, 1217, 100, 362, 361})},
        {kStarOrder, with({121, 125, 123, 1292, 1235, 130, 133, 140, 144, 145, 166, 362, 1217, 1284})},
    };
}

std::vector<std::pair<WORD, WORD>> CTradeDesk::EntryFieldWidths() {
    std::vector<std::pair<WORD, WORD>> widths = {{100, 8},  {187, 16}, {226, 16}, {227, 16}, {946, 16},
                                                 {948, 16}, {949, 16}, {1092, 8}, {251, 512}, {252, 512},
                                                 {362, 64}, {514, 8},  {133, 8},   {1284, 64}};
    // Covers the book columns SecurityInfo builds, together with the unused ids between its groups
    // of five.
    for (WORD id = 900; id <= 934; ++id) widths.emplace_back(id, 16);
    return widths;
}

// Returns false for a function not handled here, so the caller can try elsewhere. True says the
// request was answered, even if with a refusal.
bool CTradeDesk::EntryCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                           CTcLoopbackResult* pResult) {
    switch (wFunc) {
        case kSecurityInfo:
            SecurityInfo(field, pResult);
            return true;
        case kMaxQuantity:
            MaxQuantity(state, field, pResult);
            return true;
        case kFundsQuantity:
            FundsQuantity(state, field, pResult);
            return true;
        case kNewIssueCodes:
            NewIssueCodes(pResult);
            return true;
        case kMarketInfo:
            MarketInfo(field, pResult);
            return true;
        case kStarOrder: {
            const std::string gddm = field(123);
            // STAR orders must carry the account's Shanghai holder code; the message tells an
            // empty code from a wrong one.
            if (gddm != state.m_config.m_strShHolder) {
                Refuse(pResult, -25, gddm.empty() ? "股东代码不能为空" : "股东代码不存在");
                return true;
            }
            if (std::atoll(field(144).c_str()) < kStarMinimum) {
                Refuse(pResult, -21, "科创板股票申报数量不得低于200股");
                return true;
            }
            // Both checks come first because PlaceOrder then handles the request like an ordinary
            // order, from the same fields.
            PlaceOrder(state, field, pResult);
            return true;
        }
        default:
            return false;
    }
}

// Tries the market named in field 100 first, then Shanghai, then Shenzhen. The flag is set when a
// market was named but the code turned up through the fallback. A code listed on both resolves to
// Shanghai if no market is given.
const Security* CTradeDesk::EntrySecurity(const std::function<std::string(WORD)>& field, bool* pOtherMarket) const {
    const std::string code = field(140);
    const std::string market = field(100);
    *pOtherMarket = false;
    if (!market.empty()) {
        if (const Security* p = SecurityOf(std::atoi(market.c_str()), code)) return p;
    }
    for (int nSetcode : {kSH, kSZ}) {
        if (const Security* p = SecurityOf(nSetcode, code)) {
            *pOtherMarket = !market.empty();
            return p;
        }
    }
    return nullptr;
}

// Answers one row: nine columns about the security, then twenty for five levels of the book.
// Fields and values are added in step, since they are matched by position.
void CTradeDesk::SecurityInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    bool bOtherMarket = false;
    const Security* p = EntrySecurity(field, &bOtherMarket);
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    const Quote q = m_data.QuoteAt(*p, m_clock.Now(), 5);
    const int decimals = p->m_nDecimals;
    pResult->m_fields = {140, 141, 100, 187, 226, 227, 946, 949, 948};
    // The name is left blank when the security was found outside the market asked for.
    std::vector<std::string> row = {p->m_strCode,
                                    bOtherMarket ? std::string() : p->m_strNameGbk,
                                    std::to_string(p->m_nSetcode),
                                    std::to_string(p->m_nLot),
                                    Decimal(p->m_dTick, 3),
                                    Decimal(p->m_dTick, 3),
                                    Decimal(q.m_fPrevClose, decimals),
                                    Decimal(q.Price(), decimals),
                                    p->m_kind == Kind::kBond ? "0.000" : ""};
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < 5; ++i) {
            // Missing levels are filled with an empty one, so the row has the same width however
            // thin the book is.
            const BookLevel level = i < static_cast<int>(q.m_levels.size()) ? q.m_levels[static_cast<std::size_t>(i)]
                                                                            : BookLevel();
            // The tens digit picks the group and the last digit the level: 900 buy volumes, 910
            // buy prices, 920 sell volumes, 930 sell prices. The third sell price is 900 + 3 * 10
            // + 2 = 932.
            pResult->m_fields.push_back(static_cast<WORD>(900 + side * 10 + i));
            switch (side) {
                case 0: row.push_back(std::to_string(level.m_nBuyVolume)); break;
                case 1: row.push_back(Decimal(level.m_fBuyPrice, decimals)); break;
                case 2: row.push_back(std::to_string(level.m_nSellVolume)); break;
                default: row.push_back(Decimal(level.m_fSellPrice, decimals)); break;
            }
        }
    }
    pResult->m_rows = {row};
}

void CTradeDesk::MaxQuantity(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    bool bOtherMarket = false;
    const Security* p = EntrySecurity(field, &bOtherMarket);
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    const MarketTime now = m_clock.Now();
    // Fills change cash and holdings, so pending orders are matched before either is read.
    MatchLocked(state, now);
    const bool sell = field(130) == "1";
    long long quantity = 0;
    if (sell) {
        // find, unlike operator[], does not create an empty holding just because a screen asked.
        // What can be sold excludes shares bought today and those frozen by open orders: 1000
        // held, 200 bought today and 300 frozen leave 500.
        const auto found = state.m_holdings.find({p->m_nSetcode, p->m_strCode});
        if (found != state.m_holdings.end())
            quantity = found->second.m_nQuantity - found->second.m_nBoughtToday - found->second.m_nFrozen;
    } else {
        const Quote q = m_data.QuoteAt(*p, now, 1);
        // A buy is counted at the best sell price, or at the latest price when nobody is selling.
        const double ask = !q.m_levels.empty() && q.m_levels.front().m_fSellPrice > 0 ? q.m_levels.front().m_fSellPrice
                                                                                      : q.Price();
        quantity = AffordableLots(state.m_dCash, ask, p->m_nLot);
    }
    pResult->m_fields = {201, 301, 1092};
    std::vector<std::string> row = {std::to_string(std::max(0LL, quantity)), Decimal(state.m_dCash, 2), "1"};
    // The risk prompt is added when the screen asks for it. Both branches must append exactly four
    // values to match the four fields.
    if (field(1223) == "1") {
        pResult->m_fields.insert(pResult->m_fields.end(), {149, 1223, 251, 252});
        if (p->m_bST) {
            row.insert(row.end(), {"该证券为风险警示股票,请注意投资风险", "1", "", ""});
        } else {
            row.insert(row.end(), {"", "0", "", ""});
        }
    }
    pResult->m_rows = {row};
}

// Like MaxQuantity, but a buy uses the amount and price sent by the screen. An empty or zero price
// gives 0, as no quote is looked up in its place.
void CTradeDesk::FundsQuantity(State& state, const std::function<std::string(WORD)>& field,
                               CTcLoopbackResult* pResult) {
    bool bOtherMarket = false;
    const Security* p = EntrySecurity(field, &bOtherMarket);
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    MatchLocked(state, m_clock.Now());
    long long quantity = 0;
    if (field(130) == "1") {
        const auto found = state.m_holdings.find({p->m_nSetcode, p->m_strCode});
        if (found != state.m_holdings.end())
            quantity = found->second.m_nQuantity - found->second.m_nBoughtToday - found->second.m_nFrozen;
    } else {
        // Asking with 50000 while holding 30000 in cash counts as 30000.
        const double amount = std::min(std::atof(field(301).c_str()), state.m_dCash);
        quantity = AffordableLots(amount, std::atof(field(949).c_str()), p->m_nLot);
    }
    pResult->m_fields = {201, 301};
    pResult->m_rows = {{std::to_string(std::max(0LL, quantity)), Decimal(state.m_dCash, 2)}};
}

// Field 361 selects the answer: empty asks for the connects of a Hong Kong stock, anything else
// for the trading parameters of a security found by EntrySecurity.
void CTradeDesk::MarketInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) const {
    const std::string code = field(140);
    if (field(361).empty()) {
        // The connects a Hong Kong security trades through: every other one
        // through Shanghai only, the rest through both.
        const Security* p = m_data.Universe().Find(kHK, code);
        if (!p) return Refuse(pResult, -20, "证券代码不存在");
        pResult->m_fields = {140, 125};
        pResult->m_rows = {{code, "40"}};
        // An even index adds a second row for 41; this must agree with ConnectTypes, which checks
        // the orders.
        if (p->m_nIndex % 2 == 0) pResult->m_rows.push_back({code, "41"});
        return;
    }
    bool bOtherMarket = false;
    const Security* p = EntrySecurity(field, &bOtherMarket);
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    const bool star = IsStar(p->m_strCode);
    pResult->m_fields = {140, 227, 226, 1228, 962, 963, 964, 961, 125, 100, 958, 133};
    // Twelve values in the order of the twelve fields above; adding or removing one means changing
    // both lists.
    pResult->m_rows = {{p->m_strCode, Decimal(p->m_dTick, 3), Decimal(p->m_dTick, 3), std::to_string(p->m_nDecimals),
                        star ? "200" : "100", "1", "1", "100000", p->m_nSetcode == kSH ? "1" : "0",
                        std::to_string(p->m_nSetcode), p->m_kind == Kind::kBond ? "2" : "-1", "0"}};
}

void CTradeDesk::NewIssueCodes(CTcLoopbackResult* pResult) const {
    const int today = m_clock.Now().m_nDate;
    // Set before the loop, so a day without subscriptions still answers with its columns and no
    // rows.
    pResult->m_fields = {140, 145, 100};
    for (const NewIssue& issue : CNewIssues(m_data.Universe().Seed()).Around(today)) {
        // Around also returns issues of neighbouring days, which are skipped here.
        if (issue.m_nSubscribeDate != today) continue;
        char code[16];
        // Restores leading zeros lost in the integer: 7123 becomes "007123".
        std::snprintf(code, sizeof code, "%06d", issue.m_nSubscribeCode);
        pResult->m_rows.push_back({code, Decimal(issue.m_fPrice, 2), std::to_string(issue.m_nSetcode)});
    }
}

}  // namespace market

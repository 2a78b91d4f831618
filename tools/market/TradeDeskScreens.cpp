// The demo firm's functions behind the order screens: the security with its
// quote and book (102), its market section and trading rules (178, or the
// Hong Kong connects it trades through), its name with the available funds
// and the largest quantity (1124), the quantity the funds or an amount buy
// (110, and 1386 for STAR sales), the STAR-market order (1384), the codes
// open for subscription today (1156), the suitability check (198) and the
// maintenance guarantee ratio (140 with 113 "1"). Each function has one
// answer carrying every column the screens read; field IDs are listed in
// docs/market.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "market/NewIssues.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {
namespace {

constexpr long long kStarMinimum = 200;
constexpr long long kLargestQuantity = 100000;

// The price modes of a STAR security: codes and names, in the same order.
constexpr const char* kStarModeCodes = "0,10,6,7";
constexpr const char* kStarModeNames = "限价委托,盘后定价委托,本方最优价格,对手方最优价格";

// An unknown code, whichever function asked.
void RefuseCode(CTcLoopbackResult* pResult, WORD wField) { Refuse(pResult, -20, "证券代码不存在", wField); }

bool IsStar(const Security& s) {
    return s.m_nSetcode == kSH && (s.m_strCode.rfind("688", 0) == 0 || s.m_strCode.rfind("689", 0) == 0);
}

// Treasury reverse repos: Shanghai 204xxx, Shenzhen 1318xx.
bool IsRepo(const Security& s) {
    return (s.m_nSetcode == kSH && s.m_strCode.rfind("204", 0) == 0) ||
           (s.m_nSetcode == kSZ && s.m_strCode.rfind("1318", 0) == 0);
}

bool IsBond(const Security& s) { return s.m_kind == Kind::kBond || IsRepo(s); }

// Business flags that ask how much may be sold (or moved out).
bool IsSellFlag(const std::string& flag) {
    return flag == "1" || flag == "68" || flag == "103" || flag == "16" || flag == "70" || flag == "74" || flag == "76";
}

// A price mode other than the limit order (0) and the after-hours fixed
// price (10) reserves the limit-up price, as the order will.
bool IsMarketMode(const std::string& mode) { return !mode.empty() && mode != "0" && mode != "10"; }

// Whole lots that an amount pays for at a price, fees included.
long long AffordableLots(double dAmount, double dPrice, int nLot) {
    nLot = std::max(1, nLot);
    if (dAmount <= 0 || dPrice <= 0) return 0;
    long long lots = static_cast<long long>(dAmount / (dPrice * nLot));
    while (lots > 0) {
        const double dValue = dPrice * static_cast<double>(lots * nLot);
        if (dValue + DealFee(dValue, false) <= dAmount + 1e-6) break;
        --lots;
    }
    return lots * nLot;
}

}  // namespace

std::vector<CTcLoopbackStruct> CTradeDesk::ScreenStructs(const std::vector<WORD>& common) {
    auto with = [&](std::initializer_list<WORD> own) {
        std::vector<WORD> fields = common;
        fields.insert(fields.end(), {121, 125, 123, 1292, 1235});
        fields.insert(fields.end(), own.begin(), own.end());
        return fields;
    };
    std::vector<CTcLoopbackStruct> structs = {
        {kSecurityInfo, with({140, 1217, 100, 130})},
        {kMarketInfo, with({140, 1217, 100, 361, 362, 130})},
        {kSecurityFunds, with({140, 130, 113, 213, 166, 1223})},
        {kMaxQuantity, with({130, 140, 166, 301, 949, 213, 514, 242, 244, 298, 158})},
        {kMaxQuantityStar, with({130, 140, 166, 301, 949, 213, 1217, 362})},
        {kStarOrder, with({130, 133, 140, 144, 145, 166, 362, 1217, 1284, 1307})},
        {kNewIssueCodes, with({})},
        {kSuitability, with({130, 362, 1223, 1217, 166, 1207, 391})},
    };
    const std::vector<CTcLoopbackStruct> connect = ConnectStructs(with({}));
    structs.insert(structs.end(), connect.begin(), connect.end());
    return structs;
}

std::vector<std::pair<WORD, WORD>> CTradeDesk::ScreenFieldWidths() {
    std::vector<std::pair<WORD, WORD>> widths = {{100, 8},   {133, 8},   {158, 64}, {187, 16},  {194, 256}, {213, 8},
                                                 {226, 16},  {227, 16},  {242, 16}, {244, 32},  {251, 512}, {252, 512},
                                                 {362, 64},  {391, 16},  {514, 8},  {946, 16},  {948, 16},  {949, 16},
                                                 {958, 8},   {961, 16},  {962, 16}, {963, 16},  {964, 16},  {1092, 8},
                                                 {1172, 16}, {1284, 64}, {1302, 8}, {1307, 16}, {230, 16},  {278, 16}};
    for (WORD id = 900; id <= 934; ++id) widths.emplace_back(id, 16);
    return widths;
}

const Security* CTradeDesk::SecurityByCode(const std::string& strCode, const std::string& strMarket,
                                           bool* pOtherMarket) const {
    if (pOtherMarket) *pOtherMarket = false;
    if (strCode.empty()) return nullptr;
    if (!strMarket.empty())
        if (const Security* p = SecurityOf(std::atoi(strMarket.c_str()), strCode)) return p;
    // The market the code's first digits name first, else the other one.
    const bool bShanghaiFirst = strCode[0] == '6' || strCode[0] == '5' || strCode[0] == '9' ||
                                strCode.rfind("11", 0) == 0 || strCode.rfind("204", 0) == 0;
    const Security* p = SecurityOf(bShanghaiFirst ? kSH : kSZ, strCode);
    if (!p) p = SecurityOf(bShanghaiFirst ? kSZ : kSH, strCode);
    if (p && pOtherMarket) *pOtherMarket = !strMarket.empty();
    return p;
}

long long CTradeDesk::Sellable(const State& state, const Security& s) {
    const auto found = state.m_holdings.find({s.m_nSetcode, s.m_strCode});
    if (found == state.m_holdings.end()) return 0;
    const Holding& h = found->second;
    return std::max(0LL, h.m_nQuantity - h.m_nBoughtToday - h.m_nFrozen);
}

bool CTradeDesk::ScreenCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                            CTcLoopbackResult* pResult) {
    switch (wFunc) {
        case kSecurityInfo: SecurityInfo(field, pResult); return true;
        case kMarketInfo: MarketInfo(field, pResult); return true;
        case kSecurityFunds: SecurityFunds(state, field, pResult); return true;
        case kMaxQuantity:
        case kMaxQuantityStar: MaxQuantity(state, field, pResult); return true;
        case kNewIssueCodes: NewIssueCodes(pResult); return true;
        case kStarOrder: StarOrder(state, field, pResult); return true;
        case kConnectQuantity: ConnectQuantity(state, field, pResult); return true;
        case kConnectOrder: ConnectOrder(state, field, pResult); return true;
        case kSuitability:
            // The demo products need no further warning.
            pResult->m_fields = {1223, 149};
            pResult->m_rows = {{"0", ""}};
            return true;
        case kRiskCheck:
            if (field(113) != "1") return false;
            pResult->m_fields = {113, 1172};
            pResult->m_rows = {{"1", GuaranteeRatio(state)}};
            return true;
        default: return false;
    }
}

void CTradeDesk::SecurityInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    bool bOtherMarket = false;
    const Security* p = SecurityByCode(field(140), field(100), &bOtherMarket);
    // A five-digit code is a Hong Kong stock the connects trade.
    if (!p) p = ConnectSecurityOf(field(140));
    if (!p) return RefuseCode(pResult, 140);
    const Quote q = m_data.QuoteAt(*p, m_clock.Now(), 5);
    const int decimals = p->m_nDecimals;
    pResult->m_fields = {140, 141, 100, 187, 226, 227, 946, 949, 948};
    std::vector<std::string> row = {p->m_strCode,
                                    bOtherMarket ? std::string() : p->m_strName,
                                    std::to_string(p->m_nSetcode),
                                    std::to_string(p->m_nLot),
                                    Decimal(p->m_dTick, 3),
                                    Decimal(p->m_dTick, 3),
                                    Decimal(q.m_fPrevClose, decimals),
                                    Decimal(q.m_fLast > 0 ? q.m_fLast : q.Price(), decimals),
                                    p->m_kind == Kind::kBond ? "0.000" : ""};
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < 5; ++i) {
            const BookLevel level =
                i < static_cast<int>(q.m_levels.size()) ? q.m_levels[static_cast<std::size_t>(i)] : BookLevel();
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

void CTradeDesk::MarketInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) const {
    const std::string code = field(140);
    const Security* p = SecurityByCode(code, field(100), nullptr);
    if (!p && field(361).empty()) {
        // The connects a Hong Kong security trades through: every other one
        // through Shanghai only, the rest through both.
        if (const Security* hk = ConnectSecurityOf(code)) {
            pResult->m_fields = {140, 125};
            for (const int type : ConnectTypes(*hk)) pResult->m_rows.push_back({code, std::to_string(type)});
            return;
        }
    }
    if (!p) return RefuseCode(pResult, 140);
    const bool bStar = IsStar(*p);
    const bool bBond = IsBond(*p);
    pResult->m_fields = {100, 140, 1228, 958, 962, 963, 964, 961, 166, 194, 133, 227, 226, 125};
    pResult->m_rows = {{std::to_string(p->m_nSetcode), p->m_strCode, std::to_string(p->m_nDecimals),
                        IsRepo(*p) ? "3"
                        : bBond    ? "0"
                                   : "-1",
                        bStar   ? "200"
                        : bBond ? "10"
                                : "100",
                        bStar ? "1" : "100", bStar ? "1" : "100", std::to_string(kLargestQuantity),
                        bStar ? kStarModeCodes : "", bStar ? kStarModeNames : "",
                        // Shanghai bonds are counted in hands.
                        bBond && p->m_nSetcode == kSH ? "1" : "0", Decimal(p->m_dTick, 3), Decimal(p->m_dTick, 3),
                        p->m_nSetcode == kSH ? "1" : "0"}};
}

void CTradeDesk::SecurityFunds(State& state, const std::function<std::string(WORD)>& field,
                               CTcLoopbackResult* pResult) {
    bool bOtherMarket = false;
    const Security* p = SecurityByCode(field(140), field(100), &bOtherMarket);
    if (!p) return RefuseCode(pResult, 141);
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    long long nMost = 0;
    if (field(130) == "70" && state.m_config.m_nKind == DemoAccount::kCredit) {
        // A short sale sells what the firm lends, at the best bid.
        const Quote q = m_data.QuoteAt(*p, now, 1);
        const double dBid =
            !q.m_levels.empty() && q.m_levels.front().m_fBuyPrice > 0 ? q.m_levels.front().m_fBuyPrice : q.Price();
        nMost = Lendable(state, *p, dBid);
    } else if (IsSellFlag(field(130))) {
        nMost = Sellable(state, *p);
    } else {
        const Quote q = m_data.QuoteAt(*p, now, 1);
        const double dAsk =
            !q.m_levels.empty() && q.m_levels.front().m_fSellPrice > 0 ? q.m_levels.front().m_fSellPrice : q.Price();
        nMost = AffordableLots(state.m_dCash, dAsk, p->m_nLot);
    }
    pResult->m_fields = {140, 141, 201, 301, 1092};
    std::vector<std::string> row = {p->m_strCode, p->m_strName, std::to_string(nMost), Decimal(state.m_dCash, 2),
                                    IsRepo(*p) ? "1" : ""};
    if (field(1223) == "1") {
        pResult->m_fields.insert(pResult->m_fields.end(), {149, 1223, 251, 252});
        if (p->m_bST) row.insert(row.end(), {"该证券为风险警示股票,请注意投资风险", "1", "", ""});
        else row.insert(row.end(), {"", "0", "", ""});
    }
    pResult->m_rows = {row};
}

void CTradeDesk::MaxQuantity(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    const std::string flag = field(130);
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    if (CreditMaxQuantity(state, field, pResult)) return;
    const Security* p = SecurityByCode(field(140), field(100), nullptr);
    if (!p) return RefuseCode(pResult, 201);
    long long nMost = 0;
    if (IsSellFlag(flag)) {
        nMost = Sellable(state, *p);
    } else {
        double dPrice = std::atof(field(949).c_str());
        const std::string amount = field(301);
        if (amount.empty() && (IsMarketMode(field(166)) || dPrice <= 0)) {
            // The funds at the price the order will reserve.
            const Quote q = m_data.QuoteAt(*p, now, 1);
            dPrice = q.m_fUpLimit > 0 ? q.m_fUpLimit : q.Price() * 1.1;
        }
        // An amount caps what the funds pay for; without a price it buys
        // nothing.
        const double dFunds = amount.empty() ? state.m_dCash : std::min(std::atof(amount.c_str()), state.m_dCash);
        nMost = AffordableLots(dFunds, dPrice, p->m_nLot);
    }
    pResult->m_fields = {140, 201, 301};
    pResult->m_rows = {{p->m_strCode, std::to_string(nMost), Decimal(state.m_dCash, 2)}};
}

void CTradeDesk::StarOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    const Security* p = SecurityByCode(field(140), field(100), nullptr);
    if (!p) return RefuseCode(pResult, 146);
    if (!IsStar(*p)) return Refuse(pResult, -20, "证券代码错误", 146);
    // Every STAR order names the account's Shanghai shareholder code.
    const std::string gddm = field(123);
    if (gddm != state.m_config.m_strShHolder)
        return Refuse(pResult, -25, gddm.empty() ? "股东代码不能为空" : "股东代码不存在", 146);
    const long long nQuantity = std::atoll(field(144).c_str());
    if (nQuantity < kStarMinimum) return Refuse(pResult, -21, "科创板股票申报数量不得低于200股", 146);
    if (nQuantity > kLargestQuantity) return Refuse(pResult, -21, "科创板股票单笔申报数量不得超过10万股", 146);
    // Above the smallest quantity a STAR order moves in single shares.
    PlaceOrder(state, field, pResult, 1);
}

void CTradeDesk::NewIssueCodes(CTcLoopbackResult* pResult) const {
    const int today = m_clock.Now().m_nDate;
    // The subscription list's columns too: name, price, limits, the
    // shares of one unit, the most one account may ask and the STAR quota.
    pResult->m_fields = {140, 145, 100, 141, 418, 962, 133, 961, 131, 965};
    pResult->m_titles = {"申购代码", "发行价格", "市场",     "证券名称", "申购价格",
                         "申购下限", "申购单位", "申购上限", "最大可申", "科创额度"};
    pResult->m_hidden = {false, false, true, false, false, false, false, false, false, false};
    for (const NewIssue& issue : CNewIssues(m_data.Universe().Seed()).Around(today)) {
        if (issue.m_nSubscribeDate != today) continue;
        char code[16];
        std::snprintf(code, sizeof code, "%06d", issue.m_nSubscribeCode);
        const long long unit = issue.m_nSetcode == kSH ? 1000 : 500;
        const long long upper = static_cast<long long>(issue.m_fMaxShares * 10000);
        const bool bStar = issue.m_strCode.rfind("688", 0) == 0;
        pResult->m_rows.push_back({code, Decimal(issue.m_fPrice, 2), std::to_string(issue.m_nSetcode), issue.m_strName,
                                   Decimal(issue.m_fPrice, 2), std::to_string(unit), std::to_string(unit),
                                   std::to_string(upper), std::to_string(upper / 2),
                                   bStar ? std::to_string(upper / 2) : "0"});
    }
}

}  // namespace market

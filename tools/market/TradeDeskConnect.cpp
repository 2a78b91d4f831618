// The demo firm's Hong Kong connect functions: the largest quantity of a
// Hong Kong stock at a price with the reference rate and the board lot
// (1452), and the order (1450). A connect order is paid in yuan at the
// day's reference rate and bought in whole board lots; it fills against
// the Hong Kong book as an A-share order fills against its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {
namespace {

constexpr int kShanghaiConnect = 40;
constexpr int kShenzhenConnect = 41;

// The yuan a buy of that value in Hong Kong dollars needs, fees included.
double YuanNeeded(double dValueHkd, double dRate) {
    const double dValue = dValueHkd * dRate;
    return dValue + DealFee(dValue, false);
}

// Whole board lots of a buy the funds pay for.
long long AffordableBoardLots(double dFunds, double dPrice, double dRate, int nLot) {
    nLot = std::max(1, nLot);
    if (dFunds <= 0 || dPrice <= 0 || dRate <= 0) return 0;
    long long lots = static_cast<long long>(dFunds / (dPrice * dRate * nLot));
    while (lots > 0 && YuanNeeded(dPrice * static_cast<double>(lots * nLot), dRate) > dFunds + 1e-6) --lots;
    return lots * nLot;
}

}  // namespace

const Security* CTradeDesk::ConnectSecurityOf(const std::string& strCode) const {
    if (strCode.size() != 5) return nullptr;
    const Security* p = m_data.Universe().Find(kHK, strCode);
    return p && p->m_kind == Kind::kStock ? p : nullptr;
}

// Every Hong Kong stock trades through the Shanghai connect, every other
// one through the Shenzhen connect as well.
std::vector<int> CTradeDesk::ConnectTypes(const Security& s) {
    if (s.m_nIndex % 2 == 0) return {kShanghaiConnect, kShenzhenConnect};
    return {kShanghaiConnect};
}

// The previous close of the Hong Kong dollar's quote in yuan (111010) on
// that day: one rate a day, the same at every call.
double CTradeDesk::ConnectRate(int nDate) const {
    const Security* p = m_data.Universe().Find(kFX, "111010");
    if (!p) return 0.9;
    const double dClose = m_data.QuoteAt(*p, MarketTime{nDate, 9 * 3600}, 0).m_fPrevClose;
    return dClose > 0 ? std::round(dClose * 10000) / 10000 : 0.9;
}

const Security* CTradeDesk::TradedSecurityOf(int nSetcode, const std::string& strCode) const {
    return nSetcode == kHK ? ConnectSecurityOf(strCode) : SecurityOf(nSetcode, strCode);
}

double CTradeDesk::RateOf(const Order& order) const {
    return order.m_nSetcode == kHK ? ConnectRate(order.m_nDate) : 1.0;
}

std::vector<CTcLoopbackStruct> CTradeDesk::ConnectStructs(const std::vector<WORD>& common) {
    auto with = [&](std::initializer_list<WORD> own) {
        std::vector<WORD> fields = common;
        fields.insert(fields.end(), own.begin(), own.end());
        return fields;
    };
    return {
        {kConnectQuantity, with({140, 130, 166, 113, 1217, 234, 145})},
        {kConnectOrder, with({113, 130, 234, 140, 166, 145, 144, 1217, 1284})},
    };
}

void CTradeDesk::ConnectQuantity(State& state, const std::function<std::string(WORD)>& field,
                                 CTcLoopbackResult* pResult) {
    const Security* p = ConnectSecurityOf(field(140));
    if (!p) return Refuse(pResult, -20, "证券代码不存在", 201);
    const std::string type = field(125);
    if (!type.empty()) {
        const std::vector<int> types = ConnectTypes(*p);
        const int nType = std::atoi(type.c_str());
        if (std::find(types.begin(), types.end(), nType) == types.end())
            return Refuse(pResult, -26, nType == kShenzhenConnect ? "该证券不是深港通标的" : "该证券不是沪港通标的",
                          201);
    }
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    const Quote q = m_data.QuoteAt(*p, now, 1);
    const bool bSell = field(130) == "1";
    double dPrice = std::atof(field(145).c_str());
    if (dPrice <= 0) {
        // The price the screen proposes: the best opposite level, else the
        // latest price.
        const BookLevel best = q.m_levels.empty() ? BookLevel() : q.m_levels.front();
        dPrice = bSell ? best.m_fBuyPrice : best.m_fSellPrice;
        if (dPrice <= 0) dPrice = q.Price();
    }
    const double dRate = ConnectRate(now.m_nDate);
    long long nMost = 0;
    if (bSell) {
        nMost = Sellable(state, *p);
    } else {
        nMost = AffordableBoardLots(state.m_dCash, dPrice, dRate, p->m_nLot);
    }
    pResult->m_fields = {140, 141, 145, 187, 278, 301, 201};
    pResult->m_rows = {{p->m_strCode, p->m_strName, Decimal(dPrice, p->m_nDecimals), std::to_string(p->m_nLot),
                        Decimal(dRate, 4), Decimal(state.m_dCash, 2), std::to_string(nMost)}};
}

void CTradeDesk::ConnectOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    const Security* p = ConnectSecurityOf(field(140));
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    const std::string gddm = field(123);
    if (gddm.empty()) return Refuse(pResult, -25, "股东代码不能为空");
    if (state.m_config.m_strHkHolder.empty() || gddm != state.m_config.m_strHkHolder)
        return Refuse(pResult, -25, "股东代码不存在");
    const int nType = field(125).empty() ? kShanghaiConnect : std::atoi(field(125).c_str());
    const std::vector<int> types = ConnectTypes(*p);
    if (std::find(types.begin(), types.end(), nType) == types.end())
        return Refuse(pResult, -26, nType == kShenzhenConnect ? "该证券不是深港通标的" : "该证券不是沪港通标的");
    const std::string flag = field(130);
    if (flag != "0" && flag != "1") return Refuse(pResult, -25, "不支持的业务类别");
    const int nSide = flag == "1" ? 1 : 0;
    const long long nQuantity = std::atoll(field(144).c_str());
    const double dPrice = std::atof(field(145).c_str());
    if (nQuantity <= 0) return Refuse(pResult, -21, "委托数量错误");
    if (nSide == 0 && nQuantity % std::max(1, p->m_nLot) != 0) return Refuse(pResult, -21, "买入数量必须为整手");
    if (dPrice <= 0) return Refuse(pResult, -22, "委托价格错误");

    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    const double dRate = ConnectRate(now.m_nDate);
    Order order;
    order.m_strNumber = std::to_string(state.m_nNextOrder);
    order.m_nDate = now.m_nDate;
    order.m_nTime = now.Hhmmss();
    order.m_nSetcode = kHK;
    order.m_strCode = p->m_strCode;
    order.m_nSide = nSide;
    order.m_dPrice = dPrice;
    order.m_nQuantity = nQuantity;
    if (nSide == 0) {
        const double dNeed = YuanNeeded(dPrice * static_cast<double>(nQuantity), dRate);
        if (dNeed > state.m_dCash + 1e-6) return Refuse(pResult, -23, "可用资金不足");
        order.m_dFrozen = dNeed;
        state.m_dCash -= dNeed;
        state.m_dFrozen += dNeed;
    } else {
        Holding& holding = state.m_holdings[{kHK, p->m_strCode}];
        if (nQuantity > holding.m_nQuantity - holding.m_nBoughtToday - holding.m_nFrozen)
            return Refuse(pResult, -24, "可卖数量不足");
        holding.m_nFrozen += nQuantity;
    }
    ++state.m_nNextOrder;
    state.m_orders.push_back(order);
    // The order meets the book at once, and later as the market reaches it.
    MatchLocked(state, now);
    pResult->m_fields = {146};
    pResult->m_rows = {{order.m_strNumber}};
    pResult->m_strMessage = "委托已提交";
}

}  // namespace market

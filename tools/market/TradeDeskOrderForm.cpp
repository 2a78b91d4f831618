// The demo firm's answers to the older order form's look-ups: the market
// of a code and the trading side's quote (102), the market section and its
// trading rules (178), the name and available funds (1124), the largest
// quantity (110, and 1386 for STAR sales), the suitability check (198),
// the maintenance guarantee ratio (140 with 113 "1") and STAR orders
// (1384). Field IDs are listed in docs/market.md.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "market/TradeDesk.h"

namespace market {

namespace {

std::string Fixed(double d, int nDecimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, d);
    return text;
}

bool IsStar(const Security& s) { return s.m_nSetcode == kSH && s.m_strCode.rfind("688", 0) == 0; }

// Treasury reverse repos: Shanghai 204xxx, Shenzhen 1318xx.
bool IsRepo(const Security& s) {
    return (s.m_nSetcode == kSH && s.m_strCode.rfind("204", 0) == 0) ||
           (s.m_nSetcode == kSZ && s.m_strCode.rfind("1318", 0) == 0);
}

// The price modes of a STAR security: codes and names, in the same order.
constexpr const char* kStarModeCodes = "0,10,6,7";
constexpr const char* kStarModeNames = "限价委托,盘后定价委托,本方最优价格,对手方最优价格";

// Flags of a query that asks how much may be sold (or moved out).
bool IsSellFlag(const std::string& flag) {
    return flag == "1" || flag == "68" || flag == "103" || flag == "16" || flag == "70" || flag == "74" ||
           flag == "76";
}

}  // namespace

const Security* CTradeDesk::SecurityByCode(const std::string& strCode) const {
    if (strCode.empty()) return nullptr;
    const bool bShanghaiFirst = strCode[0] == '6' || strCode[0] == '5' || strCode[0] == '9' ||
                                strCode.rfind("11", 0) == 0 || strCode.rfind("204", 0) == 0;
    const Security* p = SecurityOf(bShanghaiFirst ? kSH : kSZ, strCode);
    return p ? p : SecurityOf(bShanghaiFirst ? kSZ : kSH, strCode);
}

void CTradeDesk::MaxQuantity(State& state, const std::function<std::string(WORD)>& field,
                             CTcLoopbackResult* pResult) {
    const std::string flag = field(130);
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    // The amounts a credit account owes: none is owed by the demo accounts.
    if (flag == "75") {
        pResult->m_fields = {301, 201};
        pResult->m_rows = {{Fixed(state.m_dCash, 2), Fixed(0, 2)}};
        return;
    }
    const Security* p = SecurityByCode(field(140));
    if (!p) {
        pResult->m_nReturn = -20;
        pResult->m_strMessage = "证券代码错误";
        pResult->m_fields = {201};
        return;
    }
    long long nMost = 0;
    if (IsSellFlag(flag)) {
        const auto it = state.m_holdings.find({p->m_nSetcode, p->m_strCode});
        if (it != state.m_holdings.end())
            nMost = std::max(0LL, it->second.m_nQuantity - it->second.m_nBoughtToday - it->second.m_nFrozen);
    } else {
        // A market mode reserves the limit-up price, as the order will.
        const Quote q = m_data.QuoteAt(*p, now, 1);
        const bool bMarket = !field(166).empty() && field(166) != "0" && field(166) != "10";
        double dPrice = std::atof(field(949).c_str());
        if (bMarket || dPrice <= 0) dPrice = q.m_fUpLimit > 0 ? q.m_fUpLimit : q.Price() * 1.1;
        if (dPrice > 0) {
            const long long nLot = std::max(1, p->m_nLot);
            nMost = static_cast<long long>(state.m_dCash / dPrice) / nLot * nLot;
            while (nMost > 0) {
                const double dValue = dPrice * static_cast<double>(nMost);
                if (dValue + DealFee(dValue, false) <= state.m_dCash + 1e-6) break;
                nMost -= nLot;
            }
        }
    }
    pResult->m_fields = {140, 201};
    pResult->m_rows = {{p->m_strCode, std::to_string(nMost)}};
}

bool CTradeDesk::OrderFormCall(State& state, WORD wFunc, const std::function<std::string(WORD)>& field,
                               CTcLoopbackResult* pResult) {
    const auto unknown = [pResult](WORD wField) {
        pResult->m_nReturn = -20;
        pResult->m_strMessage = "证券代码错误";
        pResult->m_fields = {wField};
        pResult->m_rows.clear();
        return true;
    };
    switch (wFunc) {
        case kSecurityLookup: {
            const Security* p = SecurityByCode(field(140));
            if (!p) return unknown(140);
            const Quote q = m_data.QuoteAt(*p, m_clock.Now(), 1);
            const BookLevel best = q.m_levels.empty() ? BookLevel() : q.m_levels.front();
            const int n = p->m_nDecimals;
            pResult->m_fields = {140, 100, 141, 930, 910, 949, 946};
            pResult->m_rows = {{p->m_strCode, std::to_string(p->m_nSetcode), p->m_strName, Fixed(best.m_fSellPrice, n),
                                Fixed(best.m_fBuyPrice, n), Fixed(q.m_fLast, n), Fixed(q.m_fPrevClose, n)}};
            return true;
        }
        case kMarketSection: {
            const Security* p = SecurityByCode(field(140));
            if (!p) return unknown(140);
            const bool bStar = IsStar(*p);
            const bool bBond = p->m_kind == Kind::kBond || IsRepo(*p);
            pResult->m_fields = {100, 140, 1228, 958, 962, 963, 964, 166, 194, 133};
            pResult->m_rows = {{std::to_string(p->m_nSetcode), p->m_strCode, std::to_string(p->m_nDecimals),
                                IsRepo(*p) ? "3" : bBond ? "0" : "-1", bStar ? "200" : bBond ? "10" : "100",
                                bStar ? "1" : "100", bStar ? "1" : "100", bStar ? kStarModeCodes : "",
                                bStar ? kStarModeNames : "",
                                // Shanghai bonds are counted in hands.
                                bBond && p->m_nSetcode == kSH ? "1" : "0"}};
            return true;
        }
        case kSecurityFunds: {
            const Security* p = SecurityByCode(field(140));
            if (!p) return unknown(141);
            MatchLocked(state, m_clock.Now());
            pResult->m_fields = {140, 141, 301, 1092};
            pResult->m_rows = {{p->m_strCode, p->m_strName, Fixed(state.m_dCash, 2), IsRepo(*p) ? "1" : ""}};
            return true;
        }
        case kMaxQuantity:
        case kMaxQuantityStar:
            MaxQuantity(state, field, pResult);
            return true;
        case kStarOrder: {
            const Security* p = SecurityByCode(field(140));
            if (!p || !IsStar(*p)) return unknown(146);
            PlaceOrder(state, field, pResult);
            return true;
        }
        case kSuitability:
            // The demo products need no further warning.
            pResult->m_fields = {1223, 149};
            pResult->m_rows = {{"0", ""}};
            return true;
        case kRiskCheck: {
            if (field(113) != "1") return false;
            // The demo accounts owe nothing: the ratio is the firm's ceiling.
            pResult->m_fields = {113, 1172};
            pResult->m_rows = {{"1", state.m_config.m_nKind == DemoAccount::kCredit ? "999.00%" : ""}};
            return true;
        }
        default:
            return false;
    }
}

}  // namespace market

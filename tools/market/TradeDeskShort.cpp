// The demo firm's short sales (130 "70") of a credit account: the firm
// lends the shares of its main-board pool, a fixed number of each share to
// every credit account, on the same line that finances the margin buys. A
// filled short sale leaves the holding alone: the shares sold become owed
// to the firm and the proceeds stay frozen against them, never free cash.
#include <algorithm>
#include <istream>
#include <ostream>

#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {

namespace {

// The shares of each pool security the firm lends one credit account.
constexpr long long kLendableShares = 100000;

// The pool: the main-board shares (Shanghai 60xxxx, Shenzhen 00xxxx).
bool InPool(const Security& s) {
    return s.m_kind == Kind::kStock && ((s.m_nSetcode == kSH && s.m_strCode.rfind("60", 0) == 0) ||
                                        (s.m_nSetcode == kSZ && s.m_strCode.rfind("00", 0) == 0));
}

}  // namespace

long long CTradeDesk::Lendable(const State& state, const Security& s, double dPrice) const {
    if (state.m_config.m_nKind != DemoAccount::kCredit || !InPool(s) || dPrice <= 0) return 0;
    // Open short orders hold their shares and their part of the line.
    long long nTaken = 0;
    double dLineUsed = CreditOwed(state);
    for (const auto& [key, sale] : state.m_shorts) {
        dLineUsed += sale.m_dValue;
        if (key == std::make_pair(s.m_nSetcode, s.m_strCode)) nTaken += sale.m_nQuantity;
    }
    for (const Order& o : state.m_orders) {
        if (!o.m_bShort || !o.Open()) continue;
        const long long nLeft = o.m_nQuantity - o.m_nFilled - o.m_nCancelled;
        dLineUsed += o.m_dPrice * static_cast<double>(nLeft);
        if (o.m_nSetcode == s.m_nSetcode && o.m_strCode == s.m_strCode) nTaken += nLeft;
    }
    const long long nLot = std::max(1, s.m_nLot);
    const double dLine = std::max(0.0, state.m_config.m_dCreditLine - dLineUsed);
    const long long nByLine = static_cast<long long>(dLine / (dPrice * static_cast<double>(nLot)) + 1e-9) * nLot;
    return std::max(0LL, std::min(kLendableShares - nTaken, nByLine));
}

bool CTradeDesk::Borrow(const State& state, const Security& s, long long nQuantity, double dPrice,
                        CTcLoopbackResult* pResult) const {
    if (state.m_config.m_nKind != DemoAccount::kCredit) {
        Refuse(pResult, -25, "非信用账户不能融券卖出");
        return false;
    }
    if (!InPool(s)) {
        Refuse(pResult, -24, "该证券不是融券标的");
        return false;
    }
    if (nQuantity > Lendable(state, s, dPrice)) {
        Refuse(pResult, -24, "可融券数量不足");
        return false;
    }
    return true;
}

void CTradeDesk::FillShort(State& state, const Order& order, long long nQuantity, double dValue, double dFee) {
    ShortSale& sale = state.m_shorts[{order.m_nSetcode, order.m_strCode}];
    sale.m_nQuantity += nQuantity;
    sale.m_dValue += dValue;
    sale.m_dProceeds += dValue - dFee;
}

long long CTradeDesk::Borrowed(const std::string& strAccount, int nSetcode, const std::string& strCode) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    MatchLocked(*p, m_clock.Now());
    const auto it = p->m_shorts.find({nSetcode, strCode});
    return it == p->m_shorts.end() ? 0 : it->second.m_nQuantity;
}

double CTradeDesk::ShortProceeds(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    MatchLocked(*p, m_clock.Now());
    double dProceeds = 0;
    for (const auto& entry : p->m_shorts) dProceeds += entry.second.m_dProceeds;
    return dProceeds;
}

void CTradeDesk::SaveShorts(std::ostream& out, const std::string& strAccount, const State& state) {
    for (const auto& [key, sale] : state.m_shorts) {
        out << "short " << strAccount << " " << key.first << " " << key.second << " " << sale.m_nQuantity << " "
            << sale.m_dValue << " " << sale.m_dProceeds << "\n";
    }
}

void CTradeDesk::LoadShort(std::istream& fields, State& state) {
    int nSetcode = 0;
    std::string code;
    ShortSale sale;
    fields >> nSetcode >> code >> sale.m_nQuantity >> sale.m_dValue >> sale.m_dProceeds;
    if (fields) state.m_shorts[{nSetcode, code}] = sale;
}

}  // namespace market

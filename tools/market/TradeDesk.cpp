/*
 * Keeps the demo accounts' cash, holdings, orders and deals, and answers trade function calls on
 * them. Matching happens on demand: MatchLocked runs when, for example, an order is placed or
 * cancelled or the cash is asked for, and fills open orders from the quote of that moment.
 * PlaceOrder freezes cash or shares, Fill turns them into a deal, and EndOrder releases what is
 * left. Call, CheckLogin and the balance readers take m_lock; FindLocked, MatchLocked and the
 * helpers under them expect it to be held. Save writes the state to a text file that Load reads
 * back in the constructor.
 */
#include "market/TradeDesk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

#include "market/AfterHours.h"
#include "market/TradeDeskAnswers.h"
#include "security/sha2core.h"

namespace market {

namespace {

// Load compares the whole first line with this, so changing it makes Load refuse the files already
// written.
constexpr const char* kStateHeader = "kiv-market-state 1";
// The STAR market's after-hours fixed-price session.
constexpr int kAfterHoursOpen = 15 * 3600 + 5 * 60;
// Both bounds are seconds of the day, 54,300 and 55,800. MatchLocked tests the opening and
// PlaceOrder the close, so an order placed at 14:00 is accepted and waits until 15:05 to trade.
constexpr int kAfterHoursClose = 15 * 3600 + 30 * 60;

}  // namespace

// Returns 64 lowercase hex digits. The account is part of the hashed text, so one password gives
// different hashes for two accounts. PasswordMatches compares a fresh hash with the stored one, so
// a change to the prefix, the separators or the digits' case would lock out every account that has
// a stored hash.
std::string CTradeDesk::HashPassword(const std::string& strAccount, const std::string& strPassword) {
    const std::string text = "kiv-market|" + strAccount + "|" + strPassword;
    security::Sha256State state;
    security::Sha256Start(&state, false);
    security::Sha256Feed(&state, reinterpret_cast<const std::uint8_t*>(text.data()),
                         static_cast<std::uint32_t>(text.size()));
    std::uint8_t digest[32];
    security::Sha256Finish(&state, digest);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Takes a value in yuan and rounds each part to the cent: commission 0.025 percent with a minimum
// of 5, transfer fee 0.001 percent, and 0.05 percent more on a sale. A deal of 10,000 costs 5.00 +
// 0.10 = 5.10 to buy and 10.10 to sell; the minimum commission stops mattering above 20,000.
double DealFee(double dValue, bool bSell) {
    const double dCommission = std::max(5.0, std::round(dValue * 0.00025 * 100) / 100);
    const double dTransfer = std::round(dValue * 0.00001 * 100) / 100;
    return dCommission + dTransfer + (bSell ? std::round(dValue * 0.0005 * 100) / 100 : 0);
}

// Builds each account from its configuration first, with its opening holdings and contracts, and
// only then loads the state file: Load works on a copy of m_accounts and passes over accounts it
// does not find there. Without a usable file the configured start stays in force.
CTradeDesk::CTradeDesk(CMarketData& data, const CMarketClock& clock, const std::vector<DemoAccount>& accounts,
                       const std::string& strStatePath)
    : m_data(data), m_clock(clock), m_strStatePath(strStatePath) {
    for (const DemoAccount& config : accounts) {
        State state;
        state.m_config = config;
        state.m_dCash = config.m_dCash;
        for (const DemoHolding& h : config.m_holdings) {
            Holding& holding = state.m_holdings[{h.m_nSetcode, h.m_strCode}];
            holding.m_nQuantity = h.m_nQuantity;
            holding.m_dCost = h.m_dCost;
        }
        OpenContracts(state);
        m_accounts[config.m_strAccount] = std::move(state);
    }
    Load();
}

// Accepts an account number or, failing that, a customer number; a customer with several accounts
// gets the first in the map's order. The empty test keeps an empty login from matching an account
// configured without a customer number. The caller holds m_lock for as long as it uses the
// pointer.
CTradeDesk::State* CTradeDesk::FindLocked(const std::string& strAccount) {
    const auto it = m_accounts.find(strAccount);
    if (it != m_accounts.end()) return &it->second;
    for (auto& [account, state] : m_accounts) {
        if (!strAccount.empty() && state.m_config.m_strCustomer == strAccount) return &state;
    }
    return nullptr;
}

// A stored hash replaces the configured password altogether. It is made with the configured
// account number, not the typed login, because the client may have given a customer number.
bool CTradeDesk::PasswordMatches(const State& state, const std::string& strPassword) const {
    if (!state.m_strTradeHash.empty())
        return HashPassword(state.m_config.m_strAccount, strPassword) == state.m_strTradeHash;
    return strPassword == state.m_config.m_strTradePassword;
}

BOOL CTradeDesk::CheckLogin(const std::string& strAccount, const std::string& strTradePassword,
                            const std::string& strCommPassword, Account* pAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    const State* pState = FindLocked(strAccount);
    if (!pState || !PasswordMatches(*pState, strTradePassword)) return FALSE;
    // A function call carries no communication password.
    if (!strCommPassword.empty() && strCommPassword != pState->m_config.m_strCommPassword) return FALSE;
    // Filled only after all checks pass, and with the account's own number even when the client
    // gave a customer number.
    pAccount->m_strAccount = pState->m_config.m_strAccount;
    pAccount->m_strName = pState->m_config.m_strName;
    pAccount->m_dwBranch = pState->m_config.m_dwBranch;
    return TRUE;
}

// Null covers an unknown code as well as an index or a security outside the A-share markets.
const Security* CTradeDesk::SecurityOf(int nSetcode, const std::string& strCode) const {
    const Security* p = m_data.Universe().Find(nSetcode, strCode);
    if (!p || !p->IsAShareMarket() || p->IsIndexLike()) return nullptr;
    return p;
}

// Shares bought on one day become sellable on the next: clearing m_nBoughtToday takes them out of
// the amount PlaceOrder holds back. Fill adds to that count without looking at its old date, so
// this has to run before the day's first fill; MatchLocked does it as its first step.
void CTradeDesk::NewDay(State& state, int nDate) {
    for (auto& entry : state.m_holdings) {
        if (entry.second.m_nBoughtDate != nDate) {
            entry.second.m_nBoughtToday = 0;
            entry.second.m_nBoughtDate = nDate;
        }
    }
    // Orders of earlier days have ended.
    for (Order& order : state.m_orders) {
        if (order.m_nDate != nDate && order.Open()) EndOrder(state, order);
    }
}

// Takes today's sale proceeds, net of fees, out of the cash. With 50,000 in cash and shares sold
// today for 10,000, the fee is 10.10, the proceeds are 9,989.90 and 40,010.10 can be withdrawn.
// Once proceeds have been spent on new shares the difference can fall below zero, hence the floor.
double CTradeDesk::WithdrawableLocked(const State& state, int nDate) const {
    // A short sale's proceeds never reach the cash.
    std::set<std::string> shorts;
    // The loop over the deals has only an order number to go by, so the short orders' numbers are
    // collected first.
    for (const Order& order : state.m_orders)
        if (order.m_bShort) shorts.insert(order.m_strNumber);
    double dProceeds = 0;
    for (const Deal& deal : state.m_deals) {
        if (deal.m_nDate != nDate || deal.m_nSide != 1 || shorts.count(deal.m_strOrder)) continue;
        const double dRate = deal.m_nSetcode == kHK ? ConnectRate(deal.m_nDate) : 1.0;
        const double dValue = deal.m_dPrice * static_cast<double>(deal.m_nQuantity) * dRate;
        dProceeds += dValue - DealFee(dValue, true);
    }
    return std::max(0.0, state.m_dCash - dProceeds);
}

// Books one execution: moves cash and shares, records the deal and closes the order once nothing
// is left. nQuantity must not exceed the open quantity; zero, as from an empty book level, records
// nothing. m_nFilled rises only after the cash step, which divides by the quantity open before
// this fill.
void CTradeDesk::Fill(State& state, Order& order, double dPrice, long long nQuantity, const MarketTime& now) {
    if (nQuantity <= 0) return;
    // Cash moves in yuan; a Hong Kong stock's price and cost are in its own
    // currency.
    const double dRate = RateOf(order);
    const double dValue = dPrice * static_cast<double>(nQuantity) * dRate;
    const double dFee = DealFee(dValue, order.m_nSide == 1);
    Holding& holding = state.m_holdings[{order.m_nSetcode, order.m_strCode}];
    if (order.m_nSide == 0) {
        // The part of the frozen cash this fill uses is released, the real cost paid.
        const double dShare = order.m_dFrozen * static_cast<double>(nQuantity) /
                              static_cast<double>(order.m_nQuantity - order.m_nFilled - order.m_nCancelled);
        // Example: 1,000 shares bought at a limit of 10.00 froze 10,005.10. A fill of 400 at 9.90
        // releases 4,002.04, costs 3,960.00 plus a fee of 5.04, and puts 37.00 back into cash;
        // 6,003.06 stays frozen. Cash gains only the difference because PlaceOrder already took
        // the whole amount out.
        order.m_dFrozen -= dShare;
        state.m_dFrozen -= dShare;
        state.m_dCash += dShare - dValue - dFee;
        if (!order.m_strLoan.empty()) ReturnLoan(state, order, dShare - dValue - dFee);
        // Average cost per share, fees included, turned back into the stock's own currency by
        // dRate. It must be computed before m_nQuantity grows: 100 shares at 10.00 plus 400 for
        // 3,965.04 give 4,965.04 / 500 = 9.93008.
        holding.m_dCost = (holding.m_dCost * static_cast<double>(holding.m_nQuantity) + (dValue + dFee) / dRate) /
                          static_cast<double>(holding.m_nQuantity + nQuantity);
        holding.m_nQuantity += nQuantity;
        holding.m_nBoughtToday += nQuantity;
        holding.m_nBoughtDate = now.m_nDate;
    } else if (order.m_bShort) {
        FillShort(state, order, nQuantity, dValue, dFee);
    } else {
        // PlaceOrder froze these shares while they still counted as held, so both figures fall
        // together; lowering one alone would change what can still be sold.
        holding.m_nQuantity -= nQuantity;
        holding.m_nFrozen -= nQuantity;
        state.m_dCash += dValue - dFee;
    }
    order.m_nFilled += nQuantity;
    Deal deal;
    deal.m_strNumber = std::to_string(state.m_nNextDeal++);
    deal.m_strOrder = order.m_strNumber;
    deal.m_nDate = now.m_nDate;
    deal.m_nTime = now.Hhmmss();
    deal.m_nSetcode = order.m_nSetcode;
    deal.m_strCode = order.m_strCode;
    deal.m_nSide = order.m_nSide;
    deal.m_dPrice = dPrice;
    deal.m_nQuantity = nQuantity;
    state.m_deals.push_back(deal);
    if (!order.Open()) EndOrder(state, order);
}

// Cancels the open rest and releases what it held: cash for a buy, frozen shares for a sale. After
// the fill of 400 in Fill's example, ending the order marks 600 as cancelled and returns 6,003.06.
// Filled plus cancelled then equals the order's quantity.
void CTradeDesk::EndOrder(State& state, Order& order) {
    const long long nLeft = order.m_nQuantity - order.m_nFilled - order.m_nCancelled;
    if (nLeft > 0) order.m_nCancelled += nLeft;
    if (order.m_nSide == 0) {
        state.m_dCash += order.m_dFrozen;
        state.m_dFrozen -= order.m_dFrozen;
        if (!order.m_strLoan.empty()) ReturnLoan(state, order, order.m_dFrozen);
        // Zeroed last, after the cash, the total and the loan have used the amount; a second call
        // then finds nothing to return.
        order.m_dFrozen = 0;
    } else if (nLeft > 0 && !order.m_bShort) {
        // PlaceOrder froze the whole quantity and Fill released the sold part, so only the unsold
        // rest is left to free. A short sale took the borrowing branch there instead.
        state.m_holdings[{order.m_nSetcode, order.m_strCode}].m_nFrozen -= nLeft;
    }
}

// Brings an account up to the given moment. NewDay runs first to end the orders of earlier days,
// then each open order is tried once against its security's quote. A limit order that does not
// cross, or crosses for only part of its quantity, stays open for a later call.
void CTradeDesk::MatchLocked(State& state, const MarketTime& now) {
    NewDay(state, now.m_nDate);
    // An account may hold thousands of open orders of a few securities:
    // each security's quote is worked out once.
    std::map<const Security*, Quote> quotes;
    for (Order& order : state.m_orders) {
        if (!order.Open() || order.m_nDate != now.m_nDate) continue;
        const Security* p = TradedSecurityOf(order.m_nSetcode, order.m_strCode);
        if (!p) continue;
        auto known = quotes.find(p);
        if (known == quotes.end()) known = quotes.emplace(p, m_data.QuoteAt(*p, now, 5)).first;
        const Quote& q = known->second;
        // After-hours orders skip the book: its depth does not limit them, and no change in the
        // deal count is needed.
        if (order.m_bAfterHours) {
            // From 15:05 the whole order trades at the close when its price
            // reaches it.
            if (now.m_nSeconds < kAfterHoursOpen || !q.m_bTraded) continue;
            const double dClose = q.m_fLast;
            if (order.m_nSide == 0 ? order.m_dPrice >= dClose - 1e-9 : order.m_dPrice <= dClose + 1e-9)
                Fill(state, order, dClose, order.m_nQuantity - order.m_nFilled - order.m_nCancelled, now);
            continue;
        }
        // An unchanged deal count means this order has already been tried against the book.
        // Without the test, repeated queries at one moment would take the same displayed volume
        // again and again.
        if (!q.m_bTraded || q.m_levels.empty() || q.m_nDeals == order.m_nSeenDeals) continue;
        order.m_nSeenDeals = q.m_nDeals;
        const BookLevel& best = q.m_levels.front();
        const double dBest = order.m_nSide == 0 ? best.m_fSellPrice : best.m_fBuyPrice;
        // Book volumes are in lots and orders in shares: 12 lots of 100 are 1,200 shares, so an
        // order with 2,000 open fills 1,200 now.
        const long long nDepth =
            static_cast<long long>(order.m_nSide == 0 ? best.m_nSellVolume : best.m_nBuyVolume) * p->m_nLot;
        const long long nLeft = order.m_nQuantity - order.m_nFilled - order.m_nCancelled;
        // The book's prices are single precision: a typed price equal to a
        // level differs from it below half a tick.
        const double dSlack = p->m_dTick / 2;
        // With a tick of 0.01 the slack is 0.005, so a buy at 10.02 meets a seller at 10.02 but
        // not one at 10.03. A best price of 0 must not cross, not even for a market order, which
        // would otherwise fill at 0.
        const bool bCrosses = dBest > 0 && (order.m_bMarket || (order.m_nSide == 0 ? order.m_dPrice >= dBest - dSlack
                                                                                   : order.m_dPrice <= dBest + dSlack));
        if (bCrosses) Fill(state, order, dBest, std::min(nLeft, nDepth), now);
        // A market order takes what the best level holds; the rest is cancelled.
        if (order.m_bMarket && order.Open()) EndOrder(state, order);
    }
}

// Makes the checks that can refuse the order before storing it, then tries it against the book at
// once. A refusal puts its code and message in the result and stores no order. nBuyStep is the
// multiple a buy must keep to; zero or less stands for the security's lot.
void CTradeDesk::PlaceOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult,
                            long long nBuyStep) {
    // A collateral transfer, a repayment or an extension is no order of the
    // book, never taken as a buy.
    if (CreditOrder(state, field, pResult)) return;
    const std::string code = field(140);
    const std::string type = field(125);
    const int nTypeSetcode = type == "1" ? kSH : type == "2" ? kSZ : -1;
    const Security* p =
        nTypeSetcode >= 0 ? SecurityOf(nTypeSetcode, code) : SecurityByCode(code, std::string(), nullptr);
    if (!p) return Refuse(pResult, -20, "证券代码不存在");
    // Without an account type the security found names the market the
    // order and its holding belong to.
    const int nSetcode = p->m_nSetcode;
    // Sales: 1, the market-mode sale 68, the STAR after-hours sale 103 and
    // a credit account's short sale 70.
    const std::string flag = field(130);
    const int nSide = flag == "1" || flag == "68" || flag == "103" || flag == "S" || flag == "70" ? 1 : 0;
    // Mode 10 (flags 102 and 103) is the STAR market's after-hours fixed
    // price; every other mode but the limit order (0) is a market mode.
    const bool bAfterHours = field(166) == "10" || flag == "102" || flag == "103";
    const bool bMarket = !bAfterHours && !field(166).empty() && field(166) != "0";
    // Text that is no number reads as 0 here and is refused below; the price is checked only when
    // the order is not a market order.
    const long long nQuantity = std::atoll(field(144).c_str());
    const double dPrice = std::atof(field(145).c_str());
    if (nQuantity <= 0) return Refuse(pResult, -21, "委托数量错误");
    if (nBuyStep <= 0) nBuyStep = p->m_nLot;
    // With a lot of 100, a buy of 250 is refused and 300 passes. Sales are not held to the step,
    // so an odd remainder can still be sold.
    if (nSide == 0 && nQuantity % nBuyStep != 0) return Refuse(pResult, -21, "买入数量必须为整手");
    const MarketTime now = m_clock.Now();
    if (bAfterHours && (!HasAfterHoursTrading(*p) || now.m_nSeconds >= kAfterHoursClose))
        return Refuse(pResult, -26, HasAfterHoursTrading(*p) ? "盘后定价委托已结束" : "该证券不能盘后定价委托");
    // Must come before the cash and holding checks: it starts the new day, which frees yesterday's
    // purchases and ends old orders, and it lets earlier orders fill ahead of this one.
    MatchLocked(state, now);
    const Quote q = m_data.QuoteAt(*p, now, 5);
    if (!bMarket) {
        if (dPrice <= 0) return Refuse(pResult, -22, "委托价格错误");
        // Half a tick is allowed on each side: with limits of 9.00 and 11.00 and a tick of 0.01,
        // 11.00 passes and 11.01 is refused. An upper limit of 0 switches the test off.
        if (q.m_fUpLimit > 0 && (dPrice > q.m_fUpLimit + p->m_dTick / 2 || dPrice < q.m_fDownLimit - p->m_dTick / 2)) {
            return Refuse(pResult, -22, "委托价格超出涨跌停范围");
        }
    }
    // The price a buy's cash is frozen at. A market buy has none of its own, so the upper limit
    // stands in, or 110 percent of the current price where there is no limit. For 100 shares with
    // a limit of 11.00 this freezes 1,100 + 5.01; a fill at 10.00 costs 1,005.01 and Fill returns
    // 100.00.
    const double dReserve = bMarket ? (q.m_fUpLimit > 0 ? q.m_fUpLimit : q.Price() * 1.1) : dPrice;
    Order order;
    // The counter moves on only after the last refusal below, so a refused order uses up no
    // number.
    order.m_strNumber = std::to_string(state.m_nNextOrder);
    order.m_nDate = now.m_nDate;
    order.m_nTime = now.Hhmmss();
    order.m_nSetcode = nSetcode;
    order.m_strCode = code;
    order.m_nSide = nSide;
    order.m_bMarket = bMarket;
    order.m_bAfterHours = bAfterHours;
    order.m_dPrice = bMarket ? 0 : dPrice;
    order.m_nQuantity = nQuantity;
    if (nSide == 0) {
        const double dValue = dReserve * static_cast<double>(nQuantity);
        const double dNeed = dValue + DealFee(dValue, false);
        // A margin buy is paid with money lent on the account's line.
        if (flag == "69") {
            if (!Finance(state, *p, nQuantity, dNeed, now, pResult)) return;
            // Relies on Finance having put the new loan last in m_contracts. A non-empty number
            // later makes Fill and EndOrder call ReturnLoan with the cash that was not spent.
            order.m_strLoan = state.m_contracts.back().m_strNumber;
        }
        if (dNeed > state.m_dCash + 1e-6) return Refuse(pResult, -23, "可用资金不足");
        order.m_dFrozen = dNeed;
        // Cash and frozen cash change by the same amount, so their sum holds until a fill. The
        // order keeps its own part in m_dFrozen, from which Fill and EndOrder release it.
        state.m_dCash -= dNeed;
        state.m_dFrozen += dNeed;
    } else if (flag == "70") {
        // A short sale sells shares the firm lends, not held ones.
        if (!Borrow(state, *p, nQuantity, dReserve, pResult)) return;
        order.m_bShort = true;
    } else {
        Holding& holding = state.m_holdings[{nSetcode, code}];
        // Shares bought today and shares already promised to open sales are held back: of 1,000
        // held with 200 bought today and 300 frozen, 500 can be sold.
        const long long nSellable = holding.m_nQuantity - holding.m_nBoughtToday - holding.m_nFrozen;
        if (nQuantity > nSellable) return Refuse(pResult, -24, "可卖数量不足");
        holding.m_nFrozen += nQuantity;
    }
    ++state.m_nNextOrder;
    state.m_orders.push_back(order);
    // From here on the stored order is changed, not the local copy. The matching below adds no
    // orders, so the reference stays valid.
    Order& placed = state.m_orders.back();
    // It meets the book at once.
    const BookLevel best = q.m_levels.empty() ? BookLevel() : q.m_levels.front();
    const double dBest = nSide == 0 ? best.m_fSellPrice : best.m_fBuyPrice;
    const long long nDepth = static_cast<long long>(nSide == 0 ? best.m_nSellVolume : best.m_nBuyVolume) * p->m_nLot;
    // Marks this quote as used, so that the next MatchLocked does not fill the rest from the same
    // displayed volume.
    placed.m_nSeenDeals = q.m_nDeals;
    const double dSlack = p->m_dTick / 2;
    if (bAfterHours) {
        MatchLocked(state, now);
    } else if (q.m_bTraded && dBest > 0 &&
               (bMarket || (nSide == 0 ? dPrice >= dBest - dSlack : dPrice <= dBest + dSlack))) {
        Fill(state, placed, dBest, std::min(nQuantity, nDepth), now);
    }
    // A market order never waits in the book. If nothing traded it is cancelled whole, and the
    // client still gets its number.
    if (bMarket && placed.Open()) EndOrder(state, placed);
    pResult->m_fields = {146};
    pResult->m_rows = {{placed.m_strNumber}};
    pResult->m_strMessage = "委托已提交";
}

// Matches first, so an order that has filled by now is refused instead of cancelled. An order of
// 1,000 with 400 filled and 600 cancelled answers as cancelled, since only a full fill counts as
// dealt.
void CTradeDesk::CancelOrder(State& state, const std::string& strNumber, CTcLoopbackResult* pResult) {
    MatchLocked(state, m_clock.Now());
    for (Order& order : state.m_orders) {
        if (order.m_strNumber != strNumber) continue;
        if (!order.Open())
            return Refuse(pResult, -30, order.m_nFilled == order.m_nQuantity ? "委托已成交,不能撤单" : "委托已撤销");
        EndOrder(state, order);
        pResult->m_fields = {146};
        pResult->m_rows = {{strNumber}};
        pResult->m_strMessage = "撤单已提交";
        return;
    }
    Refuse(pResult, -30, "委托不存在");
}

// Offers the function to QueryCall, then CancelCall and AccountCall, and only then to the switch;
// the first that takes it ends the call. FALSE means an unknown account or a function none of them
// handles; a refused order is still TRUE, with the reason in pResult. m_lock is held throughout
// and is not recursive, so the helpers must not take it again.
BOOL CTradeDesk::Call(WORD wFunc, const std::string& strAccount, const std::function<std::string(WORD)>& field,
                      CTcLoopbackResult* pResult) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* pState = FindLocked(strAccount);
    if (!pState) return FALSE;
    State& state = *pState;
    if (QueryCall(wFunc, state, field, pResult)) return TRUE;
    bool bChanged = false;
    if (CancelCall(wFunc, state, field, pResult, &bChanged) || AccountCall(wFunc, state, field, pResult, &bChanged)) {
        if (bChanged) Save();
        return TRUE;
    }
    const MarketTime now = m_clock.Now();
    switch (wFunc) {
        case kSessionInfo:
            pResult->m_fields = {1248};
            pResult->m_rows = {{"SESSION-" + strAccount}};
            return TRUE;
        case kHolders: Holders(state, !field(361).empty(), pResult); return TRUE;
        case kRiskCheck:
            if (!ScreenCall(wFunc, state, field, pResult)) RiskCheck(state, field, pResult);
            return TRUE;
        case kSingleSignOn: SingleSignOn(state, field, pResult); return TRUE;
        case kSuitabilityPaper: SuitabilityPaper(state, pResult); return TRUE;
        case kSuitabilitySubmit: SuitabilitySubmit(state, field(9396), now.m_nDate, pResult); return TRUE;
        case kOrder: PlaceOrder(state, field, pResult); break;
        default:
            if (!ScreenCall(wFunc, state, field, pResult)) return FALSE;
            break;
    }
    // Reached by the cases that break. A refused order is saved too, because the matching in
    // PlaceOrder may already have filled others.
    Save();
    return TRUE;
}

std::vector<CTcLoopbackStruct> CTradeDesk::Structs() const {
    const std::vector<WORD> common = {800, 120, 134, 110, 1206, 1203, 1251};
    auto with = [&](std::initializer_list<WORD> own) {
        std::vector<WORD> fields = common;
        fields.insert(fields.end(), own.begin(), own.end());
        return fields;
    };
    std::vector<CTcLoopbackStruct> structs = ScreenStructs(common);
    const std::vector<CTcLoopbackStruct> queries = QueryStructs(common);
    const std::vector<CTcLoopbackStruct> own = {
        // The order screens' orders carry the account record's fields and
        // the attribute and suitability fields too.
        {kOrder, with({121, 125, 123, 1292, 1235, 130, 140, 144, 145, 166, 1302, 133, 173, 362, 1217, 1284,
                       // A collateral transfer's ordinary account and an extension's contract.
                       242, 244, 245, 298, 158, 5250, 5260, 5251, 5265, 146, 142})},
        {kFunds, with({132})},
        {kPositions, with({123, 140})},
        {kTodayDeals, with({126, 127})},
        {kRiskCheck, with({121, 125, 123, 1292, 1235, 1217, 234, 113})},
        {kSingleSignOn, with({121, 125, 123, 1292, 1235, 1202, 1228, 1227})},
        {kSuitabilityPaper, with({121, 125, 123, 1292, 1235})},
        {kSuitabilitySubmit, with({121, 125, 123, 1292, 1235, 9396})},
    };
    structs.insert(structs.end(), own.begin(), own.end());
    // The account queries', the cancel screen's and the account screens'
    // own layouts replace the plain ones.
    std::vector<CTcLoopbackStruct> replacing = queries;
    for (const auto& more : {CancelStructs(common), AccountStructs(common)})
        replacing.insert(replacing.end(), more.begin(), more.end());
    // Each replacing layout first removes whatever the list holds for its function, so the later
    // one wins: queries give way to the cancel screen's layouts, and these to the account
    // screens'. Without the erase a function could be listed twice.
    for (const CTcLoopbackStruct& q : replacing) {
        std::erase_if(structs, [&](const CTcLoopbackStruct& st) { return st.m_wFunc == q.m_wFunc; });
        structs.push_back(q);
    }
    return structs;
}

std::vector<std::pair<WORD, WORD>> CTradeDesk::FieldWidths() const {
    std::vector<std::pair<WORD, WORD>> widths = ScreenFieldWidths();
    const std::vector<std::pair<WORD, WORD>> own = {{126, 16},
                                                    {127, 16},
                                                    {132, 8},
                                                    {135, 32},
                                                    {141, 64},
                                                    {142, 16},
                                                    {143, 16},
                                                    {131, 16},
                                                    {147, 16},
                                                    {148, 16},
                                                    {150, 16},
                                                    {151, 16},
                                                    {152, 16},
                                                    {153, 16},
                                                    {154, 16},
                                                    {166, 64},
                                                    {200, 16},
                                                    {201, 16},
                                                    {202, 16},
                                                    {203, 16},
                                                    {204, 32},
                                                    {205, 32},
                                                    {300, 32},
                                                    {301, 32},
                                                    {302, 32},
                                                    {303, 32},
                                                    {304, 32},
                                                    // The login, shareholder-code, risk and single sign-on fields.
                                                    {121, 32},
                                                    {122, 64},
                                                    {124, 64},
                                                    {149, 2048},
                                                    {173, 16},
                                                    {214, 8},
                                                    {220, 16},
                                                    {234, 8},
                                                    {113, 8},
                                                    {275, 8},
                                                    {276, 16},
                                                    {281, 8},
                                                    {295, 256},
                                                    {298, 32},
                                                    {299, 32},
                                                    {361, 8},
                                                    {411, 8},
                                                    {443, 8},
                                                    {450, 16},
                                                    {1202, 64},
                                                    {1210, 8},
                                                    {1213, 64},
                                                    {1216, 8},
                                                    {1217, 64},
                                                    {1218, 64},
                                                    {1223, 16},
                                                    {1224, 8},
                                                    {1227, 8192},
                                                    {1228, 8},
                                                    {1232, 8},
                                                    {1235, 1024},
                                                    {1243, 16},
                                                    {1290, 64},
                                                    {1291, 64},
                                                    {1292, 1024},
                                                    {1299, 16},
                                                    // The credit orders' fields.
                                                    {245, 8},
                                                    {5250, 32},
                                                    {5251, 8},
                                                    {5260, 8},
                                                    {5265, 16},
                                                    // The suitability questionnaire and its submission.
                                                    {9391, 8},
                                                    {9392, 256},
                                                    {9393, 1024},
                                                    {9394, 32},
                                                    {9395, 16},
                                                    {9396, 512},
                                                    {9397, 8},
                                                    {9398, 8}};
    // The groups are simply joined. Unlike in Structs nothing removes repeats, so a field named by
    // two groups appears twice in the list.
    widths.insert(widths.end(), own.begin(), own.end());
    const std::vector<std::pair<WORD, WORD>> queries = QueryFieldWidths();
    widths.insert(widths.end(), queries.begin(), queries.end());
    const std::vector<std::pair<WORD, WORD>> accounts = AccountFieldWidths();
    widths.insert(widths.end(), accounts.begin(), accounts.end());
    return widths;
}

// Matches first, so asking for the cash can itself fill orders. An unknown account gives 0, the
// same as an empty one.
double CTradeDesk::Cash(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    MatchLocked(*p, m_clock.Now());
    return p->m_dCash;
}

double CTradeDesk::Withdrawable(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    // One reading of the clock serves both steps; with two, midnight could fall between them and
    // the deals would be compared with another day than the one matched.
    const MarketTime now = m_clock.Now();
    MatchLocked(*p, now);
    return WithdrawableLocked(*p, now.m_nDate);
}

double CTradeDesk::FrozenCash(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    return p ? p->m_dFrozen : 0;
}

// Counts all shares held, including those bought today or frozen for a sale, so it can exceed what
// can be sold. find is used because [] would add an empty holding for a security merely asked
// about.
long long CTradeDesk::Quantity(const std::string& strAccount, int nSetcode, const std::string& strCode) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    MatchLocked(*p, m_clock.Now());
    const auto it = p->m_holdings.find({nSetcode, strCode});
    return it == p->m_holdings.end() ? 0 : it->second.m_nQuantity;
}

// Ended orders stay in the list and count too; matching adds or removes none, so it is not run.
int CTradeDesk::OrderCount(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    return p ? static_cast<int>(p->m_orders.size()) : 0;
}

int CTradeDesk::OpenOrderCount(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    State* p = FindLocked(strAccount);
    if (!p) return 0;
    MatchLocked(*p, m_clock.Now());
    return static_cast<int>(
        std::count_if(p->m_orders.begin(), p->m_orders.end(), [](const Order& o) { return o.Open(); }));
}

std::string CTradeDesk::StateError() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strStateError;
}

// The state file: a header line, then one line per account, holding, order
// and deal, fields separated by blanks (codes and numbers hold none).
void CTradeDesk::Save() {
    if (m_strStatePath.empty()) return;
    std::ostringstream out;
    // 17 significant digits bring a double back exactly. The default of 6 would write 1234567.89
    // as 1.23457e+06 and lose money at a restart.
    out.precision(17);
    out << kStateHeader << "\n";
    for (const auto& [strAccount, s] : m_accounts) {
        // Load reads fields by position between blanks, so an empty hash is written as "-"; left
        // empty, it would let the next field slip into its place. Any field added here needs its
        // match in Load.
        out << "account " << strAccount << " " << s.m_dCash << " " << s.m_dFrozen << " " << s.m_nNextOrder << " "
            << s.m_nNextDeal << " " << (s.m_strTradeHash.empty() ? "-" : s.m_strTradeHash) << " "
            << (s.m_strFundHash.empty() ? "-" : s.m_strFundHash) << "\n";
        for (const auto& [key, h] : s.m_holdings) {
            out << "holding " << strAccount << " " << key.first << " " << key.second << " " << h.m_nQuantity << " "
                << h.m_nBoughtToday << " " << h.m_nBoughtDate << " " << h.m_nFrozen << " " << h.m_dCost << "\n";
        }
        for (const Order& o : s.m_orders) {
            // The order's kind is one number: 1 market, 2 after-hours, 0 limit. Load turns it back
            // into the two flags.
            out << "order " << strAccount << " " << o.m_strNumber << " " << o.m_nDate << " " << o.m_nTime << " "
                << o.m_nSetcode << " " << o.m_strCode << " " << o.m_nSide << " "
                << (o.m_bMarket       ? 1
                    : o.m_bAfterHours ? 2
                                      : 0)
                << " " << o.m_dPrice << " " << o.m_nQuantity << " " << o.m_nFilled << " " << o.m_nCancelled << " "
                << o.m_dFrozen << " " << (o.m_strLoan.empty() ? "-" : o.m_strLoan) << " " << (o.m_bShort ? 1 : 0)
                << "\n";
        }
        for (const Deal& d : s.m_deals) {
            out << "deal " << strAccount << " " << d.m_strNumber << " " << d.m_strOrder << " " << d.m_nDate << " "
                << d.m_nTime << " " << d.m_nSetcode << " " << d.m_strCode << " " << d.m_nSide << " " << d.m_dPrice
                << " " << d.m_nQuantity << "\n";
        }
        SaveContracts(out, strAccount, s);
        SaveShorts(out, strAccount, s);
        SaveBanks(out, strAccount, s);
    }
    const std::string text = out.str();
    const std::string temp = m_strStatePath + ".tmp";
    // Created readable and writable by its owner only. Writing goes to a temporary name, so the
    // old state stays whole until the rename.
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool bOk = fd >= 0;
    std::size_t nDone = 0;
    while (bOk && nDone < text.size()) {
        // write may take less than asked: of 10,000 bytes it may accept 4,096, and the next round
        // goes on from there.
        const ssize_t n = write(fd, text.data() + nDone, text.size() - nDone);
        bOk = n > 0;
        if (bOk) nDone += static_cast<std::size_t>(n);
    }
    // The data is flushed to disk before the rename makes it the state file; the other way round,
    // a crash could leave the final name on incomplete data.
    bOk = bOk && fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is closed even after a failure,
    // and its own error counts as well.
    if (fd >= 0) bOk = close(fd) == 0 && bOk;
    bOk = bOk && rename(temp.c_str(), m_strStatePath.c_str()) == 0;
    if (!bOk) {
        unlink(temp.c_str());
        m_strStateError = "cannot write " + m_strStatePath;
    }
}

void CTradeDesk::Load() {
    if (m_strStatePath.empty()) return;
    std::ifstream in(m_strStatePath);
    // A file that does not open counts as a first start and sets no error.
    if (!in) return;
    std::string line;
    if (!std::getline(in, line) || line != kStateHeader) {
        m_strStateError = m_strStatePath + " is not a state file";
        return;
    }
    // Accounts in the file are replaced whole; the others keep their start.
    std::map<std::string, State> loaded = m_accounts;
    std::map<std::string, bool> seen;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string kind, strAccount;
        fields >> kind >> strAccount;
        const auto it = loaded.find(strAccount);
        if (it == loaded.end()) continue;  // an account no longer configured
        State& s = it->second;
        // An account's first line, whatever its kind, clears its configured start, so a configured
        // holding missing from the file does not come back and configured contracts are not
        // doubled. seen keeps later lines from wiping what has been read.
        if (!seen[strAccount]) {
            seen[strAccount] = true;
            s.m_holdings.clear();
            s.m_orders.clear();
            s.m_deals.clear();
            s.m_contracts.clear();
            s.m_shorts.clear();
            s.m_banks.clear();
            s.m_moves.clear();
        }
        if (kind == "account") {
            std::string trade, fund;
            fields >> s.m_dCash >> s.m_dFrozen >> s.m_nNextOrder >> s.m_nNextDeal >> trade >> fund;
            s.m_strTradeHash = trade == "-" ? std::string() : trade;
            s.m_strFundHash = fund == "-" ? std::string() : fund;
        } else if (kind == "holding") {
            int nSetcode = 0;
            std::string code;
            Holding h;
            fields >> nSetcode >> code >> h.m_nQuantity >> h.m_nBoughtToday >> h.m_nBoughtDate >> h.m_nFrozen >>
                h.m_dCost;
            s.m_holdings[{nSetcode, code}] = h;
        } else if (kind == "order") {
            Order o;
            int nMarket = 0;
            fields >> o.m_strNumber >> o.m_nDate >> o.m_nTime >> o.m_nSetcode >> o.m_strCode >> o.m_nSide >> nMarket >>
                o.m_dPrice >> o.m_nQuantity >> o.m_nFilled >> o.m_nCancelled >> o.m_dFrozen;
            // Files written before loans were kept end here.
            std::string loan;
            if (fields >> loan && loan != "-") o.m_strLoan = loan;
            // and before short sales were: an order read that far is whole.
            int nShort = 0;
            if (fields >> nShort) o.m_bShort = nShort == 1;
            else if (fields.eof()) fields.clear();
            o.m_bMarket = nMarket == 1;
            o.m_bAfterHours = nMarket == 2;
            s.m_orders.push_back(o);
        } else if (kind == "deal") {
            Deal d;
            fields >> d.m_strNumber >> d.m_strOrder >> d.m_nDate >> d.m_nTime >> d.m_nSetcode >> d.m_strCode >>
                d.m_nSide >> d.m_dPrice >> d.m_nQuantity;
            s.m_deals.push_back(d);
        } else if (kind == "contract") {
            LoadContract(fields, s);
        } else if (kind == "short") {
            LoadShort(fields, s);
        } else {
            LoadBankLine(kind, fields, s);
        }
        // One line that fails here gives up the whole load: the error keeps the line's text and
        // the accounts stay at their configured start.
        if (fields.fail()) {
            m_strStateError = m_strStatePath + ": a line does not read: " + line;
            return;
        }
    }
    // Put in place only after the last line, so a load that stops early never leaves accounts half
    // replaced.
    m_accounts = std::move(loaded);
}

}  // namespace market

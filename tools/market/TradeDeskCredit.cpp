// The demo firm's credit business: margin buys lent on the account's
// financing line as contracts, collateral moved between the credit account
// and the ordinary account of the same customer (checked with the ordinary
// account's password), cash repayments of the contracts, oldest first, and
// contract extensions. Function 202 carries them all, told apart by the
// business flag in field 130; function 110 answers their quantities and
// the amounts owed.
#include <algorithm>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "market/Calendar.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {

namespace {

// A contract falls due this many days after it is opened, or after the
// last extension's start; an extension that names no days takes it too.
constexpr int kContractDays = 180;
// CreditOrder refuses an extension that names fewer than 1 or more than this many days.
constexpr int kMaxExtensionDays = 365;

// Contract numbers are ten digits.
std::string ContractNumber(int n) { return std::to_string(1000000000LL + n); }

int AddDays(int nDate, int nDays) { return DateOfDay(DayNumber(nDate) + nDays); }

// Moves n shares (with their cost) from one holding to another.
template <typename Holding>
void MoveShares(Holding& from, Holding& to, long long n) {
    const double dCost = from.m_dCost;
    // The receiver's cost per share becomes the average weighted by shares: 100 at 10.00 joined by
    // 300 at 12.00 gives (1000 + 3600) / 400 = 11.50. This has to run before the quantities
    // change, as it uses the old count. The caller must pass n above zero, or an empty receiver
    // would divide by zero.
    to.m_dCost = (to.m_dCost * static_cast<double>(to.m_nQuantity) + dCost * static_cast<double>(n)) /
                 static_cast<double>(to.m_nQuantity + n);
    to.m_nQuantity += n;
    from.m_nQuantity -= n;
}

}  // namespace

// Turns the contracts in the account's configuration into live ones, numbered in their configured
// order. The amount lent is cost times shares, with no fee added. Nothing is cleared first, so a
// second call would add them all again.
void CTradeDesk::OpenContracts(State& state) {
    for (const DemoContract& c : state.m_config.m_contracts) {
        Contract contract;
        contract.m_strNumber = ContractNumber(state.m_nNextContract++);
        contract.m_nDate = c.m_nDate;
        contract.m_nSetcode = c.m_bought.m_nSetcode;
        contract.m_strCode = c.m_bought.m_strCode;
        contract.m_nQuantity = c.m_bought.m_nQuantity;
        contract.m_dAmount = c.m_bought.m_dCost * static_cast<double>(c.m_bought.m_nQuantity);
        contract.m_nDueDate = AddDays(c.m_nDate, kContractDays);
        state.m_contracts.push_back(contract);
    }
}

// Covers the financing contracts alone; what short sales owe is added separately in
// GuaranteeRatio.
double CTradeDesk::CreditOwed(const State& state) const {
    double dOwed = 0;
    for (const Contract& c : state.m_contracts) dOwed += c.Owed();
    return dOwed;
}

// Assets over debts as a percentage, or an empty string for an account that is not a credit
// account. Cash, frozen money, short-sale proceeds and holdings at their current price make up the
// assets.
std::string CTradeDesk::GuaranteeRatio(const State& state) {
    if (state.m_config.m_nKind != DemoAccount::kCredit) return {};
    const MarketTime now = m_clock.Now();
    // The shares owed for short sales count at their price now, their
    // frozen proceeds among the assets.
    double dOwed = CreditOwed(state);
    double dAssets = state.m_dCash + state.m_dFrozen;
    for (const auto& [key, sale] : state.m_shorts) {
        if (const Security* p = SecurityOf(key.first, key.second))
            dOwed += m_data.QuoteAt(*p, now, 0).Price() * static_cast<double>(sale.m_nQuantity);
        dAssets += sale.m_dProceeds;
    }
    // Owing nothing, the ratio is the firm's ceiling.
    if (dOwed <= 0.005) return "999.00%";
    for (const auto& [key, h] : state.m_holdings) {
        if (const Security* p = SecurityOf(key.first, key.second))
            dAssets += m_data.QuoteAt(*p, now, 0).Price() * static_cast<double>(h.m_nQuantity);
    }
    // Assets of 150000 against 100000 owed give "150.00%"; 1000 against 50 would be 2000% and is
    // cut to "999.00%".
    return Decimal(std::min(999.0, dAssets / dOwed * 100), 2) + "%";
}

// Opens a contract for dNeed and puts the money into the account's cash. On false the refusal is
// already in pResult and neither contracts nor cash have changed.
bool CTradeDesk::Finance(State& state, const Security& s, long long nQuantity, double dNeed, const MarketTime& now,
                         CTcLoopbackResult* pResult) {
    if (state.m_config.m_nKind != DemoAccount::kCredit) {
        Refuse(pResult, -25, "非信用账户不能融资买入");
        return false;
    }
    // With a line of 500000 and 420000 owed there is room for 80000. The small tolerance keeps a
    // need of exactly that much from failing on rounding.
    if (dNeed > state.m_config.m_dCreditLine - CreditOwed(state) + 1e-6) {
        Refuse(pResult, -23, "融资额度不足");
        return false;
    }
    Contract contract;
    contract.m_strNumber = ContractNumber(state.m_nNextContract++);
    contract.m_nDate = now.m_nDate;
    contract.m_nSetcode = s.m_nSetcode;
    contract.m_strCode = s.m_strCode;
    contract.m_nQuantity = nQuantity;
    contract.m_dAmount = dNeed;
    contract.m_nDueDate = AddDays(now.m_nDate, kContractDays);
    state.m_contracts.push_back(contract);
    state.m_dCash += dNeed;
    return true;
}

// Gives back the part of a loan its order did not use, taking it off both the contract and the
// cash that Finance raised. The contract is found by the number in the order's m_strLoan; if none
// matches, nothing changes.
void CTradeDesk::ReturnLoan(State& state, const Order& order, double dUnused) {
    if (dUnused <= 0) return;
    for (Contract& c : state.m_contracts) {
        if (c.m_strNumber != order.m_strLoan) continue;
        // Limited to what is still unpaid: with 10000 lent, 9500 repaid and 800 unused, 500 goes
        // back and the other 300 stays in cash.
        const double dBack = std::min(dUnused, c.m_dAmount - c.m_dRepaid);
        c.m_dAmount -= dBack;
        state.m_dCash -= dBack;
        return;
    }
}

// Returns false, with pResult untouched, when the business flag is not one of these three. True
// means the request was answered here, whether accepted or refused.
bool CTradeDesk::CreditOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) {
    const std::string flag = field(130);
    if (flag != "74" && flag != "75" && flag != "93") return false;
    if (state.m_config.m_nKind != DemoAccount::kCredit) {
        Refuse(pResult, -25, "非信用账户不能办理此业务");
        return true;
    }
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    // Called last in each branch, once the change is made, so a refused request uses up no order
    // number. The number is handed out without an entry in m_orders.
    const auto accepted = [&] {
        pResult->m_fields = {146};
        pResult->m_rows = {{std::to_string(state.m_nNextOrder++)}};
        pResult->m_strMessage = "委托已提交";
    };

    if (flag == "74") {
        State* pOrdinary = FindLocked(field(298));
        // The account named must exist and also be the one configured as this customer's ordinary
        // account, so shares cannot move to or from another customer.
        if (!pOrdinary || pOrdinary->m_config.m_strAccount != state.m_config.m_strOrdinary) {
            Refuse(pResult, -26, "普通账户不存在");
            return true;
        }
        if (!PasswordMatches(*pOrdinary, field(158))) {
            Refuse(pResult, -11, "普通账户密码错误");
            return true;
        }
        const Security* p = SecurityByCode(field(140), std::string(), nullptr);
        if (!p) {
            Refuse(pResult, -20, "证券代码不存在");
            return true;
        }
        const std::string holder = field(244);
        const DemoAccount& ordinary = pOrdinary->m_config;
        if (!holder.empty() && holder != (p->m_nSetcode == kSH ? ordinary.m_strShHolder : ordinary.m_strSzHolder)) {
            Refuse(pResult, -25, "普通账户股东代码不存在");
            return true;
        }
        const long long n = std::atoll(field(144).c_str());
        if (n <= 0) {
            Refuse(pResult, -21, "划转数量错误");
            return true;
        }
        // The credit account was matched above; the ordinary one needs the same before its
        // sellable shares are counted.
        MatchLocked(*pOrdinary, now);
        // 166 "0" moves into the credit account, "1" out of it.
        const bool bOut = field(166) == "1";
        State& from = bOut ? state : *pOrdinary;
        State& to = bOut ? *pOrdinary : state;
        if (n > Sellable(from, *p)) {
            Refuse(pResult, -24, "可划转数量不足");
            return true;
        }
        MoveShares(from.m_holdings[{p->m_nSetcode, p->m_strCode}], to.m_holdings[{p->m_nSetcode, p->m_strCode}], n);
        accepted();
        return true;
    }

    if (flag == "75") {
        // Field 144 changes meaning with the flag: shares for 74, money for 75, days for 93.
        const double dAmount = std::atof(field(144).c_str());
        if (dAmount <= 0) {
            Refuse(pResult, -21, "还款金额错误");
            return true;
        }
        if (CreditOwed(state) <= 0.005) {
            Refuse(pResult, -27, "没有需要偿还的负债");
            return true;
        }
        if (dAmount > state.m_dCash + 1e-6) {
            Refuse(pResult, -23, "可用资金不足");
            return true;
        }
        // Paying 5000 against a debt of 3000 takes 3000 from cash; the excess is not drawn.
        double dLeft = std::min(dAmount, CreditOwed(state));
        state.m_dCash -= dLeft;
        // Pointers let the contracts be paid by date while the stored list keeps its order. They
        // stay valid because nothing is added to m_contracts in this branch.
        std::vector<Contract*> open;
        for (Contract& c : state.m_contracts)
            if (c.Owed() > 0.005) open.push_back(&c);
        // A stable sort, so contracts opened on the same day are paid in their stored order.
        std::stable_sort(open.begin(), open.end(),
                         [](const Contract* a, const Contract* b) { return a->m_nDate < b->m_nDate; });
        // A payment of 1500 against debts of 1000 and 800 clears the first and leaves 300 owed on
        // the second.
        for (Contract* c : open) {
            const double dPay = std::min(dLeft, c->Owed());
            c->m_dRepaid += dPay;
            dLeft -= dPay;
            if (dLeft <= 0.005) break;
        }
        accepted();
        return true;
    }

    // 93: the extension of one contract, named by its number (and, when
    // given, its opening day).
    const std::string number = field(146);
    const std::string opened = field(142);
    Contract* pContract = nullptr;
    for (Contract& c : state.m_contracts)
        if (c.m_strNumber == number && (opened.empty() || opened == std::to_string(c.m_nDate))) pContract = &c;
    if (!pContract) {
        Refuse(pResult, -28, "合约不存在");
        return true;
    }
    if (pContract->Owed() <= 0.005) {
        Refuse(pResult, -29, "合约已了结,不能展期");
        return true;
    }
    const std::string days = field(144);
    // Text that is not a number reads as 0 and fails the range check below, while an empty field
    // takes the default.
    const int nDays = days.empty() ? kContractDays : std::atoi(days.c_str());
    if (nDays < 1 || nDays > kMaxExtensionDays) {
        Refuse(pResult, -29, "展期天数错误");
        return true;
    }
    // The days are added to the current due date, not to today, so extending early loses none of
    // the remaining term.
    pContract->m_nDueDate = AddDays(pContract->m_nDueDate, nDays);
    ++pContract->m_nExtensions;
    accepted();
    return true;
}

bool CTradeDesk::CreditMaxQuantity(State& state, const std::function<std::string(WORD)>& field,
                                   CTcLoopbackResult* pResult) {
    const std::string flag = field(130);
    const bool bCredit = state.m_config.m_nKind == DemoAccount::kCredit;
    // An ordinary account's 70 is a plain sale of what it holds.
    if (flag != "69" && flag != "74" && flag != "75" && !(flag == "70" && bCredit)) return false;
    // Repayment is answered before the security lookup since it involves no stock: cash in 301 and
    // the debt in 201, the field that carries a quantity in the other answers.
    if (flag == "75") {
        pResult->m_fields = {301, 201};
        pResult->m_rows = {{Decimal(state.m_dCash, 2), Decimal(bCredit ? CreditOwed(state) : 0, 2)}};
        return true;
    }
    const Security* p = SecurityByCode(field(140), field(100), nullptr);
    if (!p) {
        Refuse(pResult, -20, "证券代码不存在", 201);
        return true;
    }
    // Zero stands as the answer when an ordinary account asks about 69 or 74.
    long long nMost = 0;
    double dPrice = std::atof(field(949).c_str());
    if (dPrice <= 0) {
        const Quote q = m_data.QuoteAt(*p, m_clock.Now(), 1);
        // Without a price from the screen the upper limit is used, or 10% above the latest price.
        // A high price keeps the financed quantity on the low side.
        dPrice = q.m_fUpLimit > 0 ? q.m_fUpLimit : q.Price() * 1.1;
    }
    if (flag == "70") {
        nMost = Lendable(state, *p, dPrice);
    } else if (bCredit && flag == "69") {
        const double dLine = std::max(0.0, state.m_config.m_dCreditLine - CreditOwed(state));
        const int nLot = std::max(1, p->m_nLot);
        // This first estimate ignores fees, so the loop steps down until value plus fee fits. A
        // line of 10000 at 10.00 in lots of 100 starts at 10 lots; with any fee on top it falls to
        // 9, or 900 shares.
        long long lots = static_cast<long long>(dLine / (dPrice * nLot));
        while (lots > 0) {
            const double dValue = dPrice * static_cast<double>(lots * nLot);
            if (dValue + DealFee(dValue, false) <= dLine + 1e-6) break;
            --lots;
        }
        nMost = lots * nLot;
    } else if (bCredit) {
        // 74: what may move; into the credit account from the ordinary
        // account, out of it from the credit account's own holding.
        State* pFrom = &state;
        if (field(166) != "1") {
            pFrom = FindLocked(state.m_config.m_strOrdinary);
            if (pFrom) MatchLocked(*pFrom, m_clock.Now());
        }
        nMost = pFrom ? Sellable(*pFrom, *p) : 0;
    }
    pResult->m_fields = {140, 201, 301};
    pResult->m_rows = {{p->m_strCode, std::to_string(nMost), Decimal(state.m_dCash, 2)}};
    return true;
}

// Writes one text line per contract. After the leading word and the account, the order of the
// values must stay the same as in LoadContract.
void CTradeDesk::SaveContracts(std::ostream& out, const std::string& strAccount, const State& state) const {
    for (const Contract& c : state.m_contracts) {
        out << "contract " << strAccount << " " << c.m_strNumber << " " << c.m_nDate << " " << c.m_nSetcode << " "
            << c.m_strCode << " " << c.m_nQuantity << " " << c.m_dAmount << " " << c.m_dRepaid << " " << c.m_nDueDate
            << " " << c.m_nExtensions << "\n";
    }
}

// Expects a stream already past the leading word and the account, and reads from the contract
// number on.
void CTradeDesk::LoadContract(std::istream& fields, State& state) {
    Contract c;
    fields >> c.m_strNumber >> c.m_nDate >> c.m_nSetcode >> c.m_strCode >> c.m_nQuantity >> c.m_dAmount >>
        c.m_dRepaid >> c.m_nDueDate >> c.m_nExtensions;
    // A line that is short or malformed is dropped whole, leaving the counter alone.
    if (!fields) return;
    state.m_contracts.push_back(c);
    // Moves the counter past the loaded number so that new contracts cannot repeat it: 1000000005
    // gives 6, and the next contract becomes 1000000006. Taking the maximum makes the order of the
    // lines irrelevant.
    state.m_nNextContract = std::max(state.m_nNextContract, std::atoi(c.m_strNumber.c_str()) - 999999999);
}

}  // namespace market

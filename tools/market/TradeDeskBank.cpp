// The demo firm's side of the account screens: transfers between the demo
// banks and the fund account (900), the bank balance (904, with an
// optional "pending" answer for a set number of polls, and the follow-up
// 948), the trade and fund password changes (106, 108) and the ordinary
// account's shareholder codes the collateral-transfer entry asks for
// (1122 with 113 "1" and 110 "7").
//
// Every account is linked with two banks (Banks()): a renminbi bank whose
// transfers in ask for the bank password, transfers out for the fund
// password and balances for both, and a US-dollar bank that asks for both
// passwords on transfers out only. The fund password is the account's
// trading password as configured until 108 changes it; the banks' password
// is the account's BankPassword. Transfers are refused when either side
// lacks the money; each gets a serial number and appears in 902.
#include <cmath>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {

namespace {

bool Asks(int flag, int which) { return flag != 0 && flag != which; }
bool AsksFund(int flag) { return Asks(flag, 2); }
bool AsksBank(int flag) { return Asks(flag, 1); }

// A positive amount of at most two decimals.
bool ReadAmount(const std::string& text, double* pAmount) {
    if (text.empty() || text.size() > 16) return false;
    int dots = 0, decimals = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        } else if (dots) {
            ++decimals;
        }
    }
    if (decimals > 2) return false;
    *pAmount = std::atof(text.c_str());
    return *pAmount > 0;
}

// A new password is 1 to 16 bytes of GBK text: any printable character,
// blanks and Chinese text included; control bytes never.
bool ValidNewPassword(const std::string& text) {
    if (text.empty() || text.size() > 16) return false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

}  // namespace

const std::vector<DemoBank>& CTradeDesk::Banks() {
    static const std::vector<DemoBank> banks = {{"1001", "模拟银行", "62220000", 0, 2, 1, 3, 500000},
                                                {"1002", "模拟外币银行", "62229900", 1, 0, 3, 0, 20000}};
    return banks;
}

std::vector<CTcLoopbackStruct> CTradeDesk::AccountStructs(const std::vector<WORD>& common) {
    const auto with = [&common](std::initializer_list<WORD> own) {
        std::vector<WORD> fields = common;
        fields.insert(fields.end(), {121, 125, 123, 1292, 1235});
        fields.insert(fields.end(), own.begin(), own.end());
        return fields;
    };
    return {{kBankTransfer, with({135, 1101, 1104, 1103, 1108, 1107, 132, 113})},
            {kBankBalance, with({135, 1101, 1104, 1103, 132, 113, 1106})},
            {kBankBalanceAgain, with({135, 1101, 1104, 132, 113, 1106})},
            {kTradePassword, with({136})},
            {kFundPassword, with({135, 137})},
            // The login's shareholder codes and the collateral entry's.
            {kHolders, with({361, 1207, 113, 298, 158})}};
}

std::vector<std::pair<WORD, WORD>> CTradeDesk::AccountFieldWidths() {
    return {{136, 32}, {137, 32}, {210, 16}, {1104, 32}, {1106, 32}, {1107, 32}, {1108, 8}, {1109, 32}, {5549, 32}};
}

bool CTradeDesk::FundPasswordMatches(const State& state, const std::string& strPassword) const {
    if (!state.m_strFundHash.empty())
        return HashPassword(state.m_config.m_strAccount, strPassword) == state.m_strFundHash;
    return strPassword == state.m_config.m_strTradePassword;
}

double CTradeDesk::BankBalanceOf(const State& state, const std::string& strBank) const {
    const auto it = state.m_banks.find(strBank);
    if (it != state.m_banks.end()) return it->second;
    for (const DemoBank& b : Banks())
        if (strBank == b.m_pszCode) return b.m_dStart;
    return 0;
}

void CTradeDesk::SetBankBalancePolls(int nPolls) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nBankBalancePolls = std::max(0, nPolls);
}

double CTradeDesk::BankBalance(const std::string& strAccount, const std::string& strBank) {
    std::lock_guard<std::mutex> lock(m_lock);
    const State* p = FindLocked(strAccount);
    return p ? BankBalanceOf(*p, strBank) : 0;
}

double CTradeDesk::DollarCash(const std::string& strAccount) {
    std::lock_guard<std::mutex> lock(m_lock);
    const State* p = FindLocked(strAccount);
    return p ? p->m_dDollars : 0;
}

bool CTradeDesk::AccountCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                             CTcLoopbackResult* pResult, bool* pChanged) {
    const DemoAccount& config = state.m_config;
    // The bank of a request and the passwords its flag asks for; null
    // (the refusal written) when they do not check.
    const auto bankOf = [&](int flag) -> const DemoBank* {
        const DemoBank* bank = nullptr;
        for (const DemoBank& b : Banks())
            if (field(1101) == b.m_pszCode) bank = &b;
        if (!bank) return Refuse(pResult, -50, "银行代码错误", 1106), nullptr;
        const int passwords = flag == 0   ? bank->m_nInPasswords
                              : flag == 1 ? bank->m_nOutPasswords
                                          : bank->m_nBalancePasswords;
        if (AsksFund(passwords) && !FundPasswordMatches(state, field(135)))
            return Refuse(pResult, -51, "资金密码错误", 1106), nullptr;
        if (AsksBank(passwords) && field(1104) != config.m_strBankPassword)
            return Refuse(pResult, -52, "银行密码错误", 1106), nullptr;
        return bank;
    };
    const MarketTime now = m_clock.Now();
    const auto serial = [&] {
        char text[32];
        std::snprintf(text, sizeof text, "YZ%08d%06d", now.m_nDate, state.m_nNextSerial++);
        return std::string(text);
    };
    switch (wFunc) {
        case kBankTransfer: {
            const std::string direction = field(1108);
            if (direction != "0" && direction != "1") return Refuse(pResult, -53, "转账方向错误", 1106), true;
            const DemoBank* bank = bankOf(direction == "0" ? 0 : 1);
            if (!bank) return true;
            if (field(1103) != bank->m_pszAccountPrefix + config.m_strAccount)
                return Refuse(pResult, -54, "银行账号错误", 1106), true;
            if (std::atoi(field(132).c_str()) != bank->m_nCurrency || field(132).empty())
                return Refuse(pResult, -55, "该银行不支持此币种", 1106), true;
            double amount = 0;
            if (!ReadAmount(field(1107), &amount)) return Refuse(pResult, -56, "转账金额错误", 1106), true;
            double& cash = bank->m_nCurrency == 0 ? state.m_dCash : state.m_dDollars;
            const double banked = BankBalanceOf(state, bank->m_pszCode);
            if (direction == "0" && amount > banked + 1e-6) return Refuse(pResult, -57, "银行余额不足", 1106), true;
            const double withdrawable =
                bank->m_nCurrency == 0 ? WithdrawableLocked(state, m_clock.Now().m_nDate) : cash;
            if (direction == "1" && amount > withdrawable + 1e-6)
                return Refuse(pResult, -58, "可取资金不足", 1106), true;
            const double sign = direction == "0" ? 1 : -1;
            cash = std::round((cash + sign * amount) * 100) / 100;
            state.m_banks[bank->m_pszCode] = std::round((banked - sign * amount) * 100) / 100;
            BankMove move{serial(), now.m_nDate,      now.Hhmmss(), bank->m_pszCode, direction == "0" ? 0 : 1,
                          amount,   bank->m_nCurrency};
            state.m_moves.push_back(move);
            pResult->m_fields = {1106, 149};
            pResult->m_rows = {{move.m_strSerial, "转账成功"}};
            *pChanged = true;
            return true;
        }
        case kBankBalance:
        case kBankBalanceAgain: {
            const DemoBank* bank = bankOf(2);
            if (!bank) return true;
            const std::string balance = Decimal(BankBalanceOf(state, bank->m_pszCode), 2);
            if (wFunc == kBankBalanceAgain) {
                pResult->m_fields = {5549, 1106};
                pResult->m_rows = {{balance, field(1106)}};
                return true;
            }
            // A bank that answers later: "pending" until its polls are used.
            std::string number = field(1106);
            const auto pending = state.m_pendingBalances.find(number);
            if (pending == state.m_pendingBalances.end() && m_nBankBalancePolls > 0) {
                number = serial();
                state.m_pendingBalances[number] = m_nBankBalancePolls;
            }
            const auto waiting = state.m_pendingBalances.find(number);
            if (waiting != state.m_pendingBalances.end() && waiting->second-- > 0) {
                pResult->m_fields = {113, 1106, 1109, 149};
                pResult->m_rows = {{"1", number, "", ""}};
                return true;
            }
            if (waiting != state.m_pendingBalances.end()) state.m_pendingBalances.erase(waiting);
            pResult->m_fields = {113, 1106, 1109, 149};
            pResult->m_rows = {{"0", number, balance, ""}};
            return true;
        }
        case kTradePassword: {
            // The current password (134) is checked with every call.
            const std::string fresh = field(136);
            if (!ValidNewPassword(fresh)) return Refuse(pResult, -40, "新密码应为1到16个字符", 120), true;
            state.m_strTradeHash = HashPassword(config.m_strAccount, fresh);
            pResult->m_fields = {120};
            pResult->m_rows = {{config.m_strAccount}};
            pResult->m_strMessage = "密码修改成功";
            *pChanged = true;
            return true;
        }
        case kFundPassword: {
            if (!FundPasswordMatches(state, field(135))) return Refuse(pResult, -41, "当前资金密码错误", 120), true;
            const std::string fresh = field(137);
            if (!ValidNewPassword(fresh)) return Refuse(pResult, -40, "新密码应为1到16个字符", 120), true;
            state.m_strFundHash = HashPassword(config.m_strAccount, fresh);
            pResult->m_fields = {120};
            pResult->m_rows = {{config.m_strAccount}};
            pResult->m_strMessage = "密码修改成功";
            *pChanged = true;
            return true;
        }
        case kHolders: {
            if (field(113) != "1" || field(110) != "7") return false;
            if (config.m_nKind != DemoAccount::kCredit)
                return Refuse(pResult, -25, "非信用账户不能办理此业务", 123), true;
            // No account named: the credit customer's own ordinary account.
            const std::string named = field(298);
            const State* pOrdinary = FindLocked(named.empty() ? config.m_strOrdinary : named);
            if (!pOrdinary || pOrdinary->m_config.m_strAccount != config.m_strOrdinary)
                return Refuse(pResult, -26, "普通账户不存在", 123), true;
            const std::string password = field(158);
            if ((!named.empty() || !password.empty()) && !PasswordMatches(*pOrdinary, password))
                return Refuse(pResult, -27, "普通账户密码错误", 123), true;
            const DemoAccount& ordinary = pOrdinary->m_config;
            pResult->m_fields = {123, 124, 121, 125, 173};
            pResult->m_rows = {{ordinary.m_strShHolder, ordinary.m_strName, ordinary.m_strAccount, "1", "18001"},
                               {ordinary.m_strSzHolder, ordinary.m_strName, ordinary.m_strAccount, "0", "28001"}};
            return true;
        }
        default: return false;
    }
}

// The state file's bank lines: "banks" (dollars, next serial), one "bank"
// per balance, one "move" per transfer.
void CTradeDesk::SaveBanks(std::ostream& out, const std::string& strAccount, const State& state) const {
    out << "banks " << strAccount << " " << state.m_dDollars << " " << state.m_nNextSerial << "\n";
    for (const auto& [code, balance] : state.m_banks)
        out << "bank " << strAccount << " " << code << " " << balance << "\n";
    for (const BankMove& m : state.m_moves) {
        out << "move " << strAccount << " " << m.m_strSerial << " " << m.m_nDate << " " << m.m_nTime << " "
            << m.m_strBank << " " << m.m_nDirection << " " << m.m_dAmount << " " << m.m_nCurrency << "\n";
    }
}

bool CTradeDesk::LoadBankLine(const std::string& kind, std::istream& fields, State& state) {
    if (kind == "banks") {
        fields >> state.m_dDollars >> state.m_nNextSerial;
    } else if (kind == "bank") {
        std::string code;
        double balance = 0;
        fields >> code >> balance;
        state.m_banks[code] = balance;
    } else if (kind == "move") {
        BankMove m;
        fields >> m.m_strSerial >> m.m_nDate >> m.m_nTime >> m.m_strBank >> m.m_nDirection >> m.m_dAmount >>
            m.m_nCurrency;
        state.m_moves.push_back(m);
    } else {
        return false;
    }
    return true;
}

}  // namespace market

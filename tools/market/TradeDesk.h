// CTradeDesk: the demo securities firm behind the market's trading port.
// Its accounts come from the configuration; each holds cash, holdings and
// the day's orders and deals, kept in one state file written atomically
// after every change (a new file renamed over the old), so they survive a
// restart.
//
// Orders are A-share, fund and bond orders of markets 0 and 1. A limit
// order fills against the simulated market when it crosses: at once, at the
// best opposite level and as much as that level holds, and later as the
// market reaches its price; a market order fills at the best level and the
// rest is cancelled. Buying freezes cash and selling freezes shares until
// the order ends; shares bought today cannot be sold before the next
// trading day, nor may the proceeds of today's sales go to a bank; cash
// never goes below zero.
//
// The function numbers and field IDs it answers are listed in
// docs/market.md. Its texts (messages, names) are UTF-8, the TC API's text.
//
// Thread-safety: every operation locks the desk.
#pragma once

#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "loopback/tcloopback.h"
#include "market/MarketClock.h"
#include "market/MarketData.h"

namespace market {

struct DemoHolding {
    int m_nSetcode = 1;
    std::string m_strCode;
    long long m_nQuantity = 0;
    double m_dCost = 0;  // price per share
    // Above 0: the cost is this share of the security's previous close on
    // the day the market starts (m_dCost is set then), so that a holding
    // picked by position costs what that security trades at.
    double m_dCostOfClose = 0;
};

// A financing contract a credit account opened before the market started:
// the shares bought with it, their price and the day it was opened.
struct DemoContract {
    DemoHolding m_bought;
    int m_nDate = 0;
};

// A further fund account of a customer; nojyflag 1 marks one that may not
// trade.
struct DemoFund {
    std::string m_strAccount;
    int m_nNoTrade = 0;
};

struct DemoAccount {
    // The kinds of account: ordinary, credit (field 281 = 1 on every row of
    // the login), stock options.
    enum Kind { kOrdinary = 0, kCredit = 1, kOption = 4 };

    std::string m_strAccount;
    std::string m_strTradePassword;
    std::string m_strCommPassword;
    std::string m_strName;  // UTF-8
    DWORD m_dwBranch = 8;
    double m_dCash = 1000000;
    std::string m_strShHolder = "A000000001";
    std::string m_strSzHolder = "0000000001";
    std::vector<DemoHolding> m_holdings;
    // The customer number (the login's row of account type 9; the account
    // logs in under either); the account's own when empty.
    std::string m_strCustomer;
    int m_nKind = kOrdinary;
    // The risk-assessment state function 140 answers ("0" not assessed, "3"
    // expired, others assessed).
    std::string m_strRiskState = "5";
    // The level of the last suitability assessment ("C1" to "C5") and its
    // date (YYYYMMDD); none before the first.
    std::string m_strRiskLevel;
    int m_nRiskDate = 0;
    // The fund accounts beside the main one.
    std::vector<DemoFund> m_funds;
    // Hong Kong connect shareholder codes (account types 40 and 41); none
    // when empty.
    std::string m_strHkHolder;
    // A credit account: its financing line, the ordinary account of the
    // same customer its collateral moves from and to, and the financing
    // contracts it holds at the start.
    double m_dCreditLine = 0;
    std::string m_strOrdinary;
    std::vector<DemoContract> m_contracts;
    // The password the demo banks ask for (their transfers and balances,
    // TradeDeskBank.cpp).
    std::string m_strBankPassword = "123456";
};

// A bank the demo firm links every account with (TradeDeskBank.cpp): its
// code and name, the prefix of the account's bank account, its currency
// (0 renminbi, 1 US dollars), which passwords a transfer in, a transfer
// out and a balance query ask for (0 none, 1 the fund password, 2 the bank
// password, 3 both) and the balance each account's link starts with.
struct DemoBank {
    const char* m_pszCode;
    const char* m_pszName;
    const char* m_pszAccountPrefix;
    int m_nCurrency;
    int m_nInPasswords;
    int m_nOutPasswords;
    int m_nBalancePasswords;
    double m_dStart;
};

class CTradeDesk : public ITcLoopbackDesk {
public:
    // Function numbers the desk answers.
    enum : WORD {
        kSessionInfo = 112,
        kHolders = 1122,
        kBanks = 908,
        kOrder = 202,
        kCancel = 200,
        kFunds = 104,
        kPositions = 1114,
        kCancellable = 1100,
        kTodayOrders = 1102,
        kTodayDeals = 1110,
        kTradePassword = 106,
        kFundPassword = 108,
        kRiskCheck = 140,
        kSingleSignOn = 5010,
        // The order screens' functions (TradeDeskScreens.cpp).
        kSecurityInfo = 102,
        kMarketInfo = 178,
        kSecurityFunds = 1124,
        kMaxQuantity = 110,
        kMaxQuantityStar = 1386,
        kStarOrder = 1384,
        kNewIssueCodes = 1156,
        kSuitability = 198,
        kSuitabilityPaper = 9381,
        kSuitabilitySubmit = 9382,
        // The account queries of the trading screens' grids
        // (TradeDeskQueries.cpp), besides 1114, 104, 1110 and 908.
        kHistoryOrders = 1104,
        kFundFlow = 1118,
        kDelivery = 1116,
        kDealsWithCancels = 1108,
        kAllotments = 1340,
        kBankTransfers = 902,
        kCreditHoldings = 3216,
        kCollateralList = 3240,
        kContracts = 3316,
        // The cancel screen's lists (TradeDeskCancels.cpp), besides 1100
        // and 1102, and the bank functions (TradeDeskBank.cpp).
        kStarCancellable = 1544,
        kBankTransfer = 900,
        kBankBalance = 904,
        kBankBalanceAgain = 948,
        // Hong Kong connect (TradeDeskConnect.cpp).
        kConnectQuantity = 1452,
        kConnectOrder = 1450,
    };

    // Loads the state file when there is one (an empty path keeps the state
    // in memory); accounts of the configuration missing from it start fresh.
    CTradeDesk(CMarketData& data, const CMarketClock& clock, const std::vector<DemoAccount>& accounts,
               const std::string& strStatePath);

    BOOL CheckLogin(const std::string& strAccount, const std::string& strTradePassword,
                    const std::string& strCommPassword, Account* pAccount) override;
    BOOL Call(WORD wFunc, const std::string& strAccount, const std::function<std::string(WORD)>& field,
              CTcLoopbackResult* pResult) override;
    std::vector<CTcLoopbackStruct> Structs() const override;
    std::vector<std::pair<WORD, WORD>> FieldWidths() const override;
    // One row per account of the customer: the customer row (125 = 9), the
    // main fund account and the others.
    BOOL LoginRows(const Account& account, CTcLoopbackResult* pResult) override;

    // Views for tests and the log.
    double Cash(const std::string& strAccount);
    // The cash that may leave for a bank: today's sale proceeds stay in the
    // account until the next trading day.
    double Withdrawable(const std::string& strAccount);
    double FrozenCash(const std::string& strAccount);
    // The shares of a security a credit account owes for its short sales
    // and the proceeds held for them.
    long long Borrowed(const std::string& strAccount, int nSetcode, const std::string& strCode);
    double ShortProceeds(const std::string& strAccount);
    long long Quantity(const std::string& strAccount, int nSetcode, const std::string& strCode);
    int OrderCount(const std::string& strAccount);
    // The account's orders of the day still open (neither filled nor
    // cancelled).
    int OpenOrderCount(const std::string& strAccount);
    // The rows of the options login (OptionLogin.h's columns, UTF-8) of an
    // option account or its customer number and its trading password.
    enum class OptionLogin { kAccepted, kRefused, kNotOption };
    OptionLogin OptionLoginRows(const std::string& strAccount, const std::string& strPassword,
                                std::vector<std::vector<std::string>>* pRows);
    // Tests: the risk-assessment state of an account.
    void SetRiskState(const std::string& strAccount, const std::string& strState);
    // A balance query (904) answers "pending" (113 "1" with its serial
    // number 1106) for that many polls before the balance; 0, the start,
    // answers at once.
    void SetBankBalancePolls(int nPolls);
    // The balance of an account's link with the bank of that code.
    double BankBalance(const std::string& strAccount, const std::string& strBank);
    // The account's cash in US dollars (the foreign-currency bank's side).
    double DollarCash(const std::string& strAccount);
    static const std::vector<DemoBank>& Banks();
    // The reason the last state file could not be read or written, if any.
    std::string StateError() const;

private:
    struct Holding {
        long long m_nQuantity = 0;
        long long m_nBoughtToday = 0;
        int m_nBoughtDate = 0;
        long long m_nFrozen = 0;  // by open sell orders
        double m_dCost = 0;
    };
    struct Order {
        std::string m_strNumber;
        int m_nDate = 0;
        int m_nTime = 0;
        int m_nSetcode = 0;
        std::string m_strCode;
        int m_nSide = 0;  // 0 buy, 1 sell
        bool m_bMarket = false;
        // A STAR after-hours fixed-price order: it trades at the day's
        // close from 15:05 on.
        bool m_bAfterHours = false;
        double m_dPrice = 0;
        long long m_nQuantity = 0;
        long long m_nFilled = 0;
        long long m_nCancelled = 0;
        double m_dFrozen = 0;   // cash still frozen for it
        int m_nSeenDeals = -1;  // the market's deal count when it last matched
        // A margin buy: the financing contract whose loan pays for it (its
        // amount is what the fills cost, the rest goes back to the line).
        std::string m_strLoan;
        // A short sale (130 "70"): its fills borrow the shares from the
        // firm's lending pool instead of selling held ones.
        bool m_bShort = false;
        bool Open() const { return m_nFilled + m_nCancelled < m_nQuantity; }
    };
    struct Deal {
        std::string m_strNumber;
        std::string m_strOrder;
        int m_nDate = 0;
        int m_nTime = 0;
        int m_nSetcode = 0;
        std::string m_strCode;
        int m_nSide = 0;
        double m_dPrice = 0;
        long long m_nQuantity = 0;
    };
    // A financing contract of a credit account (TradeDeskCredit.cpp): the
    // amount lent and repaid, the day it is due.
    struct Contract {
        std::string m_strNumber;
        int m_nDate = 0;
        int m_nSetcode = 0;
        std::string m_strCode;
        long long m_nQuantity = 0;
        double m_dAmount = 0;
        double m_dRepaid = 0;
        int m_nDueDate = 0;
        int m_nExtensions = 0;
        double Owed() const { return m_dAmount - m_dRepaid; }
    };
    // The shares a credit account owes the firm for its short sales of one
    // security, what they sold for and the proceeds, held frozen until the
    // shares are bought back.
    struct ShortSale {
        long long m_nQuantity = 0;
        double m_dValue = 0;
        double m_dProceeds = 0;
    };
    // A transfer between a bank and the fund account (900).
    struct BankMove {
        std::string m_strSerial;
        int m_nDate = 0;
        int m_nTime = 0;
        std::string m_strBank;
        int m_nDirection = 0;  // 0 bank to securities, 1 securities to bank
        double m_dAmount = 0;
        int m_nCurrency = 0;
    };
    struct State {
        DemoAccount m_config;
        std::string m_strTradeHash;  // salted SHA-256 of a changed password, else empty
        std::string m_strFundHash;
        double m_dCash = 0;
        double m_dFrozen = 0;
        std::map<std::pair<int, std::string>, Holding> m_holdings;
        std::vector<Order> m_orders;
        std::vector<Deal> m_deals;
        int m_nNextOrder = 1;
        int m_nNextDeal = 1;
        std::vector<Contract> m_contracts;
        int m_nNextContract = 1;
        std::map<std::pair<int, std::string>, ShortSale> m_shorts;
        // The banks' side: balances by bank code (none: the bank's start),
        // the transfers, the dollar cash, the next serial number and the
        // polls each pending balance query still answers "pending".
        std::map<std::string, double> m_banks;
        std::vector<BankMove> m_moves;
        double m_dDollars = 0;
        int m_nNextSerial = 1;
        std::map<std::string, int> m_pendingBalances;
    };

    // By account, else by customer number.
    State* FindLocked(const std::string& strAccount);
    void Holders(const State& state, bool bHongKong, CTcLoopbackResult* pResult) const;
    void RiskCheck(const State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) const;
    void SuitabilityPaper(const State& state, CTcLoopbackResult* pResult) const;
    void SuitabilitySubmit(State& state, const std::string& strAnswers, int nDate, CTcLoopbackResult* pResult);
    void SingleSignOn(const State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    bool PasswordMatches(const State& state, const std::string& strPassword) const;
    void NewDay(State& state, int nDate);
    // The cash less what today's sales brought in (0 at least).
    double WithdrawableLocked(const State& state, int nDate) const;
    void MatchLocked(State& state, const MarketTime& now);
    void Fill(State& state, Order& order, double dPrice, long long nQuantity, const MarketTime& now);
    void EndOrder(State& state, Order& order);
    const Security* SecurityOf(int nSetcode, const std::string& strCode) const;
    // nBuyStep: the quantity a buy must be a multiple of (0: the lot).
    void PlaceOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult,
                    long long nBuyStep = 0);
    void CancelOrder(State& state, const std::string& strNumber, CTcLoopbackResult* pResult);
    // The order screens' functions (TradeDeskScreens.cpp); false: not one
    // of them.
    bool ScreenCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                    CTcLoopbackResult* pResult);
    // The A-share market security of a code: in the market named when there
    // is one, else (or when it is not there, *pOtherMarket set) the one the
    // code's first digits name first, else the other market's.
    const Security* SecurityByCode(const std::string& strCode, const std::string& strMarket, bool* pOtherMarket) const;
    static long long Sellable(const State& state, const Security& s);
    void SecurityInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    void MarketInfo(const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult) const;
    void SecurityFunds(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    void MaxQuantity(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    void StarOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    void NewIssueCodes(CTcLoopbackResult* pResult) const;
    // Orders of a credit account (TradeDeskCredit.cpp): the collateral
    // transfer (130 "74"), the cash repayment (75) and the contract
    // extension (93); false: not one of them.
    bool CreditOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    // Lends what a margin buy needs as a new contract; false (and the
    // refusal written) when the line does not cover it.
    bool Finance(State& state, const Security& s, long long nQuantity, double dNeed, const MarketTime& now,
                 CTcLoopbackResult* pResult);
    // The part of a margin buy's loan its fills did not use goes back to
    // the line, not into the cash.
    void ReturnLoan(State& state, const Order& order, double dUnused);
    // The largest quantity or the amounts owed for a credit flag (69, 74,
    // 75); false: not a credit flag.
    bool CreditMaxQuantity(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    double CreditOwed(const State& state) const;
    // The shares of a security a credit account may still borrow for a
    // short sale at a price: what is left of the pool's share for the
    // account, in whole lots the rest of the line covers (0 for a security
    // outside the pool or an account that is not a credit one).
    long long Lendable(const State& state, const Security& s, double dPrice) const;
    // The firm lends the shares of a short sale; false (and the refusal
    // written) when it may not.
    bool Borrow(const State& state, const Security& s, long long nQuantity, double dPrice,
                CTcLoopbackResult* pResult) const;
    // A short sale's fill: the shares become owed, the proceeds frozen.
    static void FillShort(State& state, const Order& order, long long nQuantity, double dValue, double dFee);
    static void SaveShorts(std::ostream& out, const std::string& strAccount, const State& state);
    static void LoadShort(std::istream& fields, State& state);
    void OpenContracts(State& state);
    void SaveContracts(std::ostream& out, const std::string& strAccount, const State& state) const;
    static void LoadContract(std::istream& fields, State& state);
    // The maintenance guarantee ratio function 140 answers ("" for an
    // account that is not a credit one).
    std::string GuaranteeRatio(const State& state);
    // The ordinary account's password (158) and the passwords of the bank
    // and password screens (135, 136, 137, 1104) come under the cipher.
    bool IsSecureField(WORD wFieldID) const override {
        return wFieldID == 158 || wFieldID == 135 || wFieldID == 136 || wFieldID == 137 || wFieldID == 1104;
    }
    // The cancel screen's lists and cancels (TradeDeskCancels.cpp); false:
    // not one of them. *pChanged tells whether the state changed.
    bool CancelCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult,
                    bool* pChanged);
    static std::vector<CTcLoopbackStruct> CancelStructs(const std::vector<WORD>& common);
    // The bank functions, the password changes and the collateral entry's
    // shareholder codes (TradeDeskBank.cpp); false: not one of them.
    bool AccountCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                     CTcLoopbackResult* pResult, bool* pChanged);
    static std::vector<CTcLoopbackStruct> AccountStructs(const std::vector<WORD>& common);
    static std::vector<std::pair<WORD, WORD>> AccountFieldWidths();
    double BankBalanceOf(const State& state, const std::string& strBank) const;
    bool FundPasswordMatches(const State& state, const std::string& strPassword) const;
    void SaveBanks(std::ostream& out, const std::string& strAccount, const State& state) const;
    // A bank line of the state file; false: not one.
    static bool LoadBankLine(const std::string& kind, std::istream& fields, State& state);
    static std::string HashPassword(const std::string& strAccount, const std::string& strPassword);
    // Hong Kong connect (TradeDeskConnect.cpp): the Hong Kong stock of a
    // code, the connects (40 Shanghai, 41 Shenzhen) it trades through, the
    // day's reference rate of the Hong Kong dollar in yuan, the largest
    // quantity (1452) and the order (1450).
    const Security* ConnectSecurityOf(const std::string& strCode) const;
    static std::vector<int> ConnectTypes(const Security& s);
    double ConnectRate(int nDate) const;
    void ConnectQuantity(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    void ConnectOrder(State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    static std::vector<CTcLoopbackStruct> ConnectStructs(const std::vector<WORD>& common);
    // The security an order or a holding is of (an A share or a Hong Kong
    // stock), and the rate its prices are paid at in yuan.
    const Security* TradedSecurityOf(int nSetcode, const std::string& strCode) const;
    double RateOf(const Order& order) const;
    static std::vector<CTcLoopbackStruct> ScreenStructs(const std::vector<WORD>& common);
    // The account queries (TradeDeskQueries.cpp); false: not one of them.
    bool QueryCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field, CTcLoopbackResult* pResult);
    static std::vector<CTcLoopbackStruct> QueryStructs(const std::vector<WORD>& common);
    static std::vector<std::pair<WORD, WORD>> QueryFieldWidths();
    static std::vector<std::pair<WORD, WORD>> ScreenFieldWidths();
    void Load();
    void Save();

    CMarketData& m_data;
    const CMarketClock& m_clock;
    const std::string m_strStatePath;
    mutable std::mutex m_lock;
    std::map<std::string, State> m_accounts;
    std::string m_strStateError;
    int m_nNextToken = 1;
    int m_nBankBalancePolls = 0;
};

// Fees of a deal: commission 0.025 % (at least 5 yuan), the transfer fee
// 0.001 % and, on sales, stamp duty 0.05 %, each rounded to the fen.
double DealFee(double dValue, bool bSell);

}  // namespace market

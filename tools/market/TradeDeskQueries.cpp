// The demo firm's account queries behind the trading screens' grids:
// holdings (1114), funds by currency (104), orders and deals over a date
// range (1104, 1110), the fund flow (1118), delivery records (1116),
// today's deals with their cancellations (1108), allotments of new issues
// (1340), bank transfers and bank links (902, 908), and the credit lists:
// collateral holdings and financing (3216), the collateral-transfer list
// (3240) and the financing contracts (3316). Other list functions of the
// grids answer their columns and no rows.
//
// Every answer names its columns with the firm's titles and marks the
// fields the screens keep hidden. Lists come a page at a time: the firm
// sends at most kPageRows rows from the row that field 1207 names ("P" or
// nothing: the first), reports the whole count, and gives each row its
// position in field 1286.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "market/Calendar.h"
#include "market/NewIssues.h"
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {

namespace {

// The day the demo accounts took in their first cash.
constexpr int kOpeningDay = 20240102;
// The opening deposit is booked under this bank, so a transfer query that names another bank in
// field 1101 leaves that row out.
constexpr const char* kBankCode = "1001";
constexpr const char* kBankName = "模拟银行";

// The columns of each list (the titles the firm's answers carry).
const std::vector<Column> kHoldingsColumns = {
    {140, "证券代码"}, {141, "证券名称"},       {200, "股份余额"},       {201, "可用数量"},
    {202, "成本价"},   {203, "当前价"},         {205, "参考市值"},       {204, "参考盈亏"},
    {123, "股东代码"}, {121, "资金帐号"},       {173, "席位代码"},       {101, "交易市场"},
    {213, "股份状态"}, {125, "帐号类别", true}, {230, "盈亏比例", true}, {949, "最新价", true}};
// Column 1 is the currency and 7 and 8 the market value and total assets:
// screens read them by position.
const std::vector<Column> kFundsColumns = {{121, "资金帐号"}, {132, "币种"},     {300, "资金余额"},
                                           {301, "可用资金"}, {302, "可取资金"}, {161, "冻结资金"},
                                           {280, "在途资金"}, {205, "参考市值"}, {310, "总资产"}};
// Rows are matched to columns by position alone, so a column added or moved here needs the same
// change in the kHistoryOrders rows. The side goes out twice: as text in 131 and as the bare
// number in the hidden 130.
const std::vector<Column> kOrdersColumns = {
    {142, "委托日期"}, {143, "委托时间"},   {146, "合同编号"},      {140, "证券代码"}, {141, "证券名称"},
    {131, "买卖标志"}, {145, "委托价格"},   {144, "委托数量"},      {147, "成交数量"}, {148, "撤单数量"},
    {123, "股东代码"}, {130, "买卖", true}, {125, "帐号类别", true}};
// Date and time come first here, while kTodayDealsColumns starts with the deal number. The two
// lists share fields but not their order, so their rows can't be swapped.
const std::vector<Column> kDealsColumns = {{142, "成交日期"}, {154, "成交时间"}, {150, "成交编号"},  {146, "合同编号"},
                                           {140, "证券代码"}, {141, "证券名称"}, {131, "买卖标志"},  {151, "成交价格"},
                                           {152, "成交数量"}, {153, "成交金额"}, {130, "买卖", true}};
// Column 5 names the business ("撤买", "撤卖" for a cancellation) and
// column 10 is the quantity, negative for a cancellation.
const std::vector<Column> kTodayDealsColumns = {
    {150, "成交编号"}, {146, "合同编号"}, {154, "成交时间"}, {140, "证券代码"}, {141, "证券名称"}, {131, "买卖标志"},
    {151, "成交价格"}, {153, "成交金额"}, {123, "股东代码"}, {142, "成交日期"}, {152, "成交数量"}, {130, "买卖", true}};
// Column 4 is the currency.
const std::vector<Column> kFlowColumns = {{142, "发生日期"}, {143, "发生时间"}, {140, "证券代码"}, {141, "摘要"},
                                          {132, "币种"},     {316, "发生金额"}, {317, "资金余额"}, {146, "合同编号"}};
// 318 and 319 split the fee that is already taken into account in 316, so 316 is the net amount
// and not the deal value of 153.
const std::vector<Column> kDeliveryColumns = {
    {142, "成交日期"}, {140, "证券代码"}, {141, "证券名称"}, {131, "买卖标志"}, {152, "成交数量"}, {151, "成交价格"},
    {153, "成交金额"}, {318, "佣金"},     {319, "印花税"},   {316, "发生金额"}, {146, "合同编号"}};
const std::vector<Column> kAllotmentsColumns = {{142, "申购日期"}, {140, "申购代码"}, {141, "证券名称"},
                                                {320, "起始配号"}, {321, "配号数量"}, {322, "中签数量"}};
// The direction of a transfer is carried only by the text of 323; the amount in 316 is written as
// stored, with no sign added for money going out.
const std::vector<Column> kTransfersColumns = {{142, "转账日期"},  {143, "转账时间"}, {1101, "银行代码"},
                                               {1102, "银行名称"}, {323, "业务名称"}, {316, "转账金额"},
                                               {132, "币种"}};
// The three hidden columns hold numbers from the bank's own entry that concern the passwords of a
// transfer in, a transfer out and a balance query. No password itself is sent.
const std::vector<Column> kBankColumns = {
    {1101, "银行代码"}, {1102, "银行名称"},       {1103, "银行账号"},       {132, "币种"},
    {121, "资金帐号"},  {1120, "转入密码", true}, {1121, "转出密码", true}, {1123, "余额密码", true}};
// Serves kCreditHoldings when field 130 is "69". kContractsColumns shows the same contracts with
// two more columns, so a change to the contract fields usually touches both.
const std::vector<Column> kFinancingColumns = {
    {759, "合约编号"}, {522, "开仓日期"}, {140, "证券代码"}, {141, "证券名称"}, {201, "合约数量"},
    {330, "融资金额"}, {331, "已还金额"}, {332, "未还负债"}, {333, "到期日期"}, {125, "帐号类别", true}};
// Fields 330 and 332 are reused with another meaning: here 332 is the frozen sale proceeds, while
// in the financing lists it is the debt still owed.
const std::vector<Column> kShortColumns = {{140, "证券代码"},     {141, "证券名称"},     {201, "未还数量"},
                                           {330, "融券卖出金额"}, {332, "冻结卖出资金"}, {125, "帐号类别", true}};
// 123 and 121 name the account the shares would leave, which need not be the account that asks.
const std::vector<Column> kCollateralColumns = {{140, "证券代码"},      {141, "证券名称"}, {123, "股东代码"},
                                                {201, "可划数量"},      {101, "交易市场"}, {121, "资金帐号"},
                                                {125, "帐号类别", true}};
// 522 and 142 are both filled with the contract's m_nDate, so the two date columns show the same
// day.
const std::vector<Column> kContractsColumns = {{759, "合约编号"}, {522, "开仓日期"}, {142, "合约日期"},
                                               {140, "证券代码"}, {141, "证券名称"}, {201, "合约数量"},
                                               {330, "融资金额"}, {331, "已还金额"}, {332, "未还负债"},
                                               {333, "到期日期"}, {334, "展期次数"}, {125, "帐号类别", true}};
// Shared by all functions in kEmptyLists, whatever their subject, so that a grid still gets a
// header to draw.
const std::vector<Column> kEmptyColumns = {{142, "日期"}, {140, "证券代码"}, {141, "证券名称"}, {146, "合同编号"}};

// The list functions that answer their columns and no rows.
constexpr WORD kEmptyLists[] = {1138, 1120, 1132, 1176, 1370, 3200, 3204, 3220, 3232, 3274, 3276, 1126, 3318};

std::string Money(double d) { return Decimal(d, 2); }
// A cost price: three decimals, as firms carry costs.
std::string Cost(double d) { return Decimal(d, 3); }
// Only 0 means buy; any other value reads as a sale.
std::string SideName(int nSide) { return nSide == 0 ? "买入" : "卖出"; }
// Knows two markets only: whatever isn't kSH is named as Shenzhen. The holdings list therefore
// names Hong Kong stocks itself before it comes here.
std::string MarketName(int nSetcode) { return nSetcode == kSH ? "上海A股" : "深圳A股"; }

// The part of a deal's fee that is commission, and the stamp duty.
double Commission(double dValue) { return DealFee(dValue, false); }
// Taken as the difference between the sell fee and the buy fee on the same value, so that
// commission and duty add up exactly to what DealFee charges. A buy has no duty.
double StampDuty(double dValue, bool bSell) { return bSell ? DealFee(dValue, true) - Commission(dValue) : 0; }

// The date range a list asks for: fields 126 and 127 (yyyyMMdd); none, or
// 0, for either end leaves that end open.
struct Range {
    // The defaults form an open range: 0 lies below and 99999999 above any yyyyMMdd date.
    int from = 0;
    int to = 99999999;
    // Both ends are included, so a range with from equal to to holds that one day. If from is
    // later than to, nothing fits and the list comes back empty.
    bool Holds(int nDate) const { return nDate >= from && nDate <= to; }
};

// An empty field and "0" differ when both ends are given that way: two empty fields mean today
// only, two "0" fields mean all dates. With 126 "20240105" and 127 empty the range runs from
// 20240105 to 99999999. Text that isn't a number reads as 0 through atoi and leaves its end open.
Range RangeOf(const std::function<std::string(WORD)>& field, int nToday) {
    Range r;
    const int from = std::atoi(field(126).c_str()), to = std::atoi(field(127).c_str());
    if (from > 0) r.from = from;
    if (to > 0) r.to = to;
    // No dates at all: today's list.
    if (field(126).empty() && field(127).empty()) r.from = r.to = nToday;
    return r;
}

}  // namespace

// Gives the functions that QueryCall answers one and the same list of request fields: the common
// ones and those added here. A new case in QueryCall needs its function added below, and a field
// it reads must be in this list or in the common one.
std::vector<CTcLoopbackStruct> CTradeDesk::QueryStructs(const std::vector<WORD>& common) {
    std::vector<WORD> fields = common;
    fields.insert(fields.end(), {121, 125,  123,  1292, 1235, 1207, 126, 127,  132,  113,  130,
                                 166, 5250, 5260, 5251, 5265, 1101, 362, 1286, 1287, 1288, 1289});
    std::vector<CTcLoopbackStruct> structs;
    for (WORD f : {kPositions, kFunds, kBanks, kTodayDeals, kHistoryOrders, kFundFlow, kDelivery, kDealsWithCancels,
                   kAllotments, kBankTransfers, kCreditHoldings, kCollateralList, kContracts})
        structs.push_back({f, fields});
    // Driven by the same array that QueryCall checks, so a function added to kEmptyLists is both
    // declared and answered.
    for (WORD f : kEmptyLists) structs.push_back({f, fields});
    return structs;
}

// Pairs of field ID and width for fields the query lists use. 1102 gets the largest width, for
// bank names. Other IDs in the column tables, such as 140 and 141, aren't set here.
std::vector<std::pair<WORD, WORD>> CTradeDesk::QueryFieldWidths() {
    std::vector<std::pair<WORD, WORD>> widths = {{101, 32},  {161, 32}, {280, 32},  {310, 32},  {418, 16},  {522, 16},
                                                 {759, 32},  {965, 16}, {1101, 16}, {1102, 64}, {1103, 32}, {1120, 8},
                                                 {1121, 8},  {1123, 8}, {1286, 32}, {1287, 16}, {1288, 16}, {1289, 16},
                                                 {5250, 32}, {5251, 8}, {5260, 8},  {5265, 16}};
    // Covers 316 to 334 with both ends included, the block from which the lists take their
    // amounts, fees, allotment numbers and contract figures. A new column ID past 334 needs its
    // own entry.
    for (WORD id = 316; id <= 334; ++id) widths.emplace_back(id, 32);
    return widths;
}

// Returns true once an answer has been written and false for a function it doesn't know, in which
// case pResult is left untouched. Branches that report cash, holdings, orders, deals or contracts
// run MatchLocked first, so that they read the state as of now. They then build all rows in column
// order and hand them to Answer together with the request fields, which carry the page asked for.
bool CTradeDesk::QueryCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                           CTcLoopbackResult* pResult) {
    // Checked before the clock or the account is looked at, since these answers depend on neither.
    for (WORD empty : kEmptyLists) {
        if (wFunc == empty) {
            Answer(pResult, kEmptyColumns, {}, field);
            return true;
        }
    }
    // Read once, so that matching, quotes and the idea of today agree within one answer even if
    // the clock moves on meanwhile.
    const MarketTime now = m_clock.Now();
    const DemoAccount& config = state.m_config;
    // Any market but Shanghai gets the Shenzhen holder number; the holdings list picks the Hong
    // Kong one itself.
    const auto holder = [&config](int nSetcode) {
        return nSetcode == kSH ? config.m_strShHolder : config.m_strSzHolder;
    };
    const auto seat = [](int nSetcode) { return std::string(nSetcode == kSH ? "18001" : "28001"); };
    // A code the universe doesn't know gives an empty name, so an order or deal is still listed
    // without it.
    const auto nameOf = [this](int nSetcode, const std::string& code) {
        const Security* p = m_data.Universe().Find(nSetcode, code);
        return p ? p->m_strName : std::string();
    };
    // A price with the security's decimals, as the quote screens show it.
    const auto priceOf = [this](int nSetcode, const std::string& code, double d) {
        // Three decimals stand in when the security can't be found, so the price is still shown.
        const Security* p = TradedSecurityOf(nSetcode, code);
        return Decimal(d, p ? p->m_nDecimals : 3);
    };
    Rows rows;
    switch (wFunc) {
        case kPositions:
        case kCreditHoldings: {
            // Field 130 turns this function into one of two debt lists. With any other value a
            // credit account gets the plain holdings list below, the same as kPositions.
            if (wFunc == kCreditHoldings && (field(130) == "69" || field(130) == "70")) {
                // The financing (69) and the shares owed for short sales (70).
                MatchLocked(state, now);
                if (field(130) == "70") {
                    // The map is keyed by market and code, so a security has one row here however
                    // many short sales it took to build the position.
                    for (const auto& [key, sale] : state.m_shorts) {
                        if (sale.m_nQuantity <= 0) continue;
                        rows.push_back({key.second, nameOf(key.first, key.second), std::to_string(sale.m_nQuantity),
                                        Money(sale.m_dValue), Money(sale.m_dProceeds), key.first == kSH ? "1" : "0"});
                    }
                    Answer(pResult, kShortColumns, rows, field);
                    return true;
                }
                for (const Contract& c : state.m_contracts) {
                    // Half a cent is the limit because amounts are doubles: a rest of 0.004 left
                    // by arithmetic counts as repaid, while a debt of 0.01 is still listed.
                    if (c.Owed() <= 0.005) continue;
                    rows.push_back({c.m_strNumber, std::to_string(c.m_nDate), c.m_strCode,
                                    nameOf(c.m_nSetcode, c.m_strCode), std::to_string(c.m_nQuantity),
                                    Money(c.m_dAmount), Money(c.m_dRepaid), Money(c.Owed()),
                                    std::to_string(c.m_nDueDate), c.m_nSetcode == kSH ? "1" : "0"});
                }
                Answer(pResult, kFinancingColumns, rows, field);
                return true;
            }
            MatchLocked(state, now);
            for (const auto& [key, h] : state.m_holdings) {
                const Security* p = TradedSecurityOf(key.first, key.second);
                // A holding sold down to zero, or one whose security can't be found, gives no row;
                // without the security there is no quote to value it by.
                if (!p || h.m_nQuantity <= 0) continue;
                // A Hong Kong stock is held under the connect account (40).
                const bool bHk = key.first == kHK;
                // One price is used for the value, the profit and both price columns, so the
                // figures of a row agree with each other.
                const double dPrice = m_data.QuoteAt(*p, now, 0).Price();
                const double dValue = dPrice * static_cast<double>(h.m_nQuantity);
                // With 200 shares at a cost of 10.000 and a price of 10.50, the value is 2100.00,
                // the cost 2000.00, the profit 100.00 and the ratio 5.00. A cost of zero or less
                // gives a ratio of 0 instead of a division by zero. Of 1000 shares with 300 bought
                // today and 200 frozen, 500 are available.
                const double dCost = h.m_dCost * static_cast<double>(h.m_nQuantity);
                // 230 the profit in percent of the cost, 949 the latest price.
                rows.push_back({key.second, p->m_strName, std::to_string(h.m_nQuantity),
                                std::to_string(h.m_nQuantity - h.m_nBoughtToday - h.m_nFrozen), Cost(h.m_dCost),
                                Decimal(dPrice, p->m_nDecimals), Money(dValue), Money(dValue - dCost),
                                bHk ? config.m_strHkHolder : holder(key.first), config.m_strAccount,
                                seat(bHk ? kSH : key.first), bHk ? "港股通" : MarketName(key.first), "正常",
                                bHk                ? "40"
                                : key.first == kSH ? "1"
                                                   : "0",
                                Decimal(dCost > 0 ? (dValue - dCost) * 100 / dCost : 0, 2),
                                Decimal(dPrice, p->m_nDecimals)});
            }
            Answer(pResult, kHoldingsColumns, rows, field);
            return true;
        }
        case kFunds: {
            MatchLocked(state, now);
            double dValue = 0;
            for (const auto& [key, h] : state.m_holdings) {
                // A holding whose security isn't found adds nothing to the market value.
                if (const Security* p = SecurityOf(key.first, key.second))
                    dValue += m_data.QuoteAt(*p, now, 0).Price() * static_cast<double>(h.m_nQuantity);
            }
            // Cash frozen by open buys counts as in the account, except
            // what an open margin buy holds of the loan: that money is the
            // firm's until the buy spends it. Today's sale proceeds are
            // available, not withdrawable; the demo firm holds renminbi
            // only.
            double dLent = 0;
            // Adds up all orders that carry a loan, open or not, so it relies on m_dFrozen going
            // back to zero when an order no longer holds cash.
            for (const Order& o : state.m_orders)
                if (!o.m_strLoan.empty()) dLent += o.m_dFrozen;
            // With 5000 in cash and 3000 frozen, of which 2000 is lent, the frozen column shows
            // 1000 and the balance 6000. Holdings worth 4000 then bring total assets to 10000.
            const double dFrozen = state.m_dFrozen - dLent;
            const double dBalance = state.m_dCash + dFrozen;
            rows.push_back({config.m_strAccount, "0", Money(dBalance), Money(state.m_dCash),
                            Money(WithdrawableLocked(state, now.m_nDate)), Money(dFrozen), Money(0), Money(dValue),
                            Money(dBalance + dValue)});
            // Dollars moved in from the foreign-currency bank.
            if (state.m_dDollars > 0.005)
                rows.push_back({config.m_strAccount, "1", Money(state.m_dDollars), Money(state.m_dDollars),
                                Money(state.m_dDollars), Money(0), Money(0), Money(0), Money(state.m_dDollars)});
            Answer(pResult, kFundsColumns, rows, field);
            return true;
        }
        case kBanks:
            // The bank account number is put together from the bank's prefix and the fund account,
            // so no bank links are stored per account. The list is the same for all accounts but
            // for that number.
            for (const DemoBank& b : Banks())
                rows.push_back({b.m_pszCode, b.m_pszName, b.m_pszAccountPrefix + config.m_strAccount,
                                std::to_string(b.m_nCurrency), config.m_strAccount, std::to_string(b.m_nInPasswords),
                                std::to_string(b.m_nOutPasswords), std::to_string(b.m_nBalancePasswords)});
            Answer(pResult, kBankColumns, rows, field);
            return true;
        case kBankTransfers: {
            // The opening deposit isn't among m_moves; it is made up here from the configured
            // cash. With no dates asked the range is today only, so the deposit shows only when
            // the range reaches back to kOpeningDay.
            const Range range = RangeOf(field, now.m_nDate);
            if (range.Holds(kOpeningDay) && (field(1101).empty() || field(1101) == kBankCode))
                rows.push_back({std::to_string(kOpeningDay), "093000", kBankCode, kBankName, "银行转证券",
                                Money(config.m_dCash), "0"});
            // The transfers of the bank screen since.
            for (const BankMove& move : state.m_moves) {
                // An empty 1101 means all banks; otherwise the code must match exactly.
                if (!range.Holds(move.m_nDate) || (!field(1101).empty() && field(1101) != move.m_strBank)) continue;
                // Banks() is called afresh for each iterator, so it must keep returning the same
                // container, or the comparison with end() means nothing. A move whose bank isn't
                // in the list is still shown, with an empty name.
                const auto bank = std::find_if(Banks().begin(), Banks().end(),
                                               [&](const DemoBank& b) { return move.m_strBank == b.m_pszCode; });
                // Times are kept as numbers and lose their leading zero: 93000 becomes "093000".
                char time[16];
                std::snprintf(time, sizeof time, "%06d", move.m_nTime);
                rows.push_back({std::to_string(move.m_nDate), time, move.m_strBank,
                                bank != Banks().end() ? bank->m_pszName : "",
                                move.m_nDirection == 0 ? "银行转证券" : "证券转银行", Money(move.m_dAmount),
                                std::to_string(move.m_nCurrency)});
            }
            Answer(pResult, kTransfersColumns, rows, field);
            return true;
        }
        case kHistoryOrders: {
            MatchLocked(state, now);
            const Range range = RangeOf(field, now.m_nDate);
            // Rows keep the order in which the account stores its orders; nothing is sorted here.
            for (const Order& o : state.m_orders) {
                if (!range.Holds(o.m_nDate)) continue;
                rows.push_back({std::to_string(o.m_nDate), std::to_string(o.m_nTime), o.m_strNumber, o.m_strCode,
                                nameOf(o.m_nSetcode, o.m_strCode), SideName(o.m_nSide),
                                priceOf(o.m_nSetcode, o.m_strCode, o.m_dPrice), std::to_string(o.m_nQuantity),
                                std::to_string(o.m_nFilled), std::to_string(o.m_nCancelled), holder(o.m_nSetcode),
                                std::to_string(o.m_nSide), o.m_nSetcode == kSH ? "1" : "0"});
            }
            Answer(pResult, kOrdersColumns, rows, field);
            return true;
        }
        case kTodayDeals: {
            MatchLocked(state, now);
            // Takes a date range despite the function's name; it is today's list only when both
            // date fields are empty.
            const Range range = RangeOf(field, now.m_nDate);
            for (const Deal& d : state.m_deals) {
                if (!range.Holds(d.m_nDate)) continue;
                rows.push_back({std::to_string(d.m_nDate), std::to_string(d.m_nTime), d.m_strNumber, d.m_strOrder,
                                d.m_strCode, nameOf(d.m_nSetcode, d.m_strCode), SideName(d.m_nSide),
                                priceOf(d.m_nSetcode, d.m_strCode, d.m_dPrice), std::to_string(d.m_nQuantity),
                                Money(d.m_dPrice * static_cast<double>(d.m_nQuantity)), std::to_string(d.m_nSide)});
            }
            Answer(pResult, kDealsColumns, rows, field);
            return true;
        }
        case kDealsWithCancels: {
            MatchLocked(state, now);
            for (const Deal& d : state.m_deals) {
                // Fields 126 and 127 aren't read in this list: it is tied to the current day.
                if (d.m_nDate != now.m_nDate) continue;
                rows.push_back({d.m_strNumber, d.m_strOrder, std::to_string(d.m_nTime), d.m_strCode,
                                nameOf(d.m_nSetcode, d.m_strCode), SideName(d.m_nSide),
                                priceOf(d.m_nSetcode, d.m_strCode, d.m_dPrice),
                                Money(d.m_dPrice * static_cast<double>(d.m_nQuantity)), holder(d.m_nSetcode),
                                std::to_string(d.m_nDate), std::to_string(d.m_nQuantity), std::to_string(d.m_nSide)});
            }
            // A cancelled part of today's orders comes as a row of its own.
            for (const Order& o : state.m_orders) {
                // An order for 1000 with 400 filled and 600 cancelled gives its deal rows for the
                // 400 and one more row here with quantity -600. That row has no deal number and an
                // amount of 0.00, and its time is the order's own.
                if (o.m_nDate != now.m_nDate || o.m_nCancelled <= 0) continue;
                rows.push_back({"", o.m_strNumber, std::to_string(o.m_nTime), o.m_strCode,
                                nameOf(o.m_nSetcode, o.m_strCode), o.m_nSide == 0 ? "撤买" : "撤卖",
                                priceOf(o.m_nSetcode, o.m_strCode, o.m_dPrice), Money(0), holder(o.m_nSetcode),
                                std::to_string(o.m_nDate), std::to_string(-o.m_nCancelled), std::to_string(o.m_nSide)});
            }
            Answer(pResult, kTodayDealsColumns, rows, field);
            return true;
        }
        case kFundFlow:
        case kDelivery: {
            MatchLocked(state, now);
            const Range range = RangeOf(field, now.m_nDate);
            const std::string currency = field(132);
            // These codes all lead to the renminbi flow. Any other, such as the "1" that marks
            // dollars in the funds list, gets the columns and no rows. The delivery list doesn't
            // look at the currency.
            const bool bRenminbi = currency.empty() || currency == "3" || currency == "0" || currency == "-1";
            // The movements in time order, each with the balance after it.
            struct Movement {
                int date, time;
                std::string code, text, number;
                double amount;
            };
            // The flow starts from the configured cash, so that the running balance has a base.
            // This is the same deposit that the transfer list shows.
            std::vector<Movement> moves = {{kOpeningDay, 93000, "", "银证转入", "", config.m_dCash}};
            // Time 0 sorts a loan before the deals of its day, so the balance has the borrowed
            // money before the buy that spends it is taken off.
            for (const Contract& c : state.m_contracts)
                moves.push_back({c.m_nDate, 0, c.m_strCode, "融资借款", c.m_strNumber, c.m_dAmount});
            for (const Deal& d : state.m_deals) {
                const double dValue = d.m_dPrice * static_cast<double>(d.m_nQuantity);
                // The fee always works against the account: were it 5 on a value of 10000, a buy
                // would move -10005 and a sale 9995.
                const double dFee = DealFee(dValue, d.m_nSide == 1);
                moves.push_back({d.m_nDate, d.m_nTime, d.m_strCode, d.m_nSide == 0 ? "证券买入" : "证券卖出",
                                 d.m_strOrder, d.m_nSide == 0 ? -(dValue + dFee) : dValue - dFee});
            }
            // The sort has to be stable: movements with equal date and time stay in the order they
            // were added, which keeps the balance after each of them the same from one page
            // request to the next.
            std::stable_sort(moves.begin(), moves.end(), [](const Movement& a, const Movement& b) {
                return a.date != b.date ? a.date < b.date : a.time < b.time;
            });
            if (wFunc == kFundFlow) {
                double dBalance = 0;
                for (const Movement& m : moves) {
                    // Added before the range is tested, so that earlier movements count even when
                    // they aren't shown. After a deposit of 100000 and an unlisted buy of -10005,
                    // a listed sale of 5000 shows a balance of 94995.00.
                    dBalance += m.amount;
                    if (!range.Holds(m.date) || !bRenminbi) continue;
                    char time[16];
                    std::snprintf(time, sizeof time, "%06d", m.time);
                    rows.push_back({std::to_string(m.date), time, m.code, m.text, "0", Money(m.amount), Money(dBalance),
                                    m.number});
                }
                Answer(pResult, kFlowColumns, rows, field);
                return true;
            }
            // Goes back to the deals instead of using the movements, which carry neither quantity,
            // price nor the parts of the fee. Deposits and loans therefore don't appear among
            // delivery records.
            for (const Deal& d : state.m_deals) {
                if (!range.Holds(d.m_nDate)) continue;
                const double dValue = d.m_dPrice * static_cast<double>(d.m_nQuantity);
                const bool bSell = d.m_nSide == 1;
                // Must stay the same sum as the movement of this deal above, or the fund flow and
                // the delivery record would disagree about it.
                const double dNet = bSell ? dValue - DealFee(dValue, true) : -(dValue + DealFee(dValue, false));
                rows.push_back({std::to_string(d.m_nDate), d.m_strCode, nameOf(d.m_nSetcode, d.m_strCode),
                                SideName(d.m_nSide), std::to_string(d.m_nQuantity),
                                priceOf(d.m_nSetcode, d.m_strCode, d.m_dPrice), Money(dValue),
                                Money(Commission(dValue)), Money(StampDuty(dValue, bSell)), Money(dNet), d.m_strOrder});
            }
            Answer(pResult, kDeliveryColumns, rows, field);
            return true;
        }
        case kAllotments: {
            const Range range = RangeOf(field, now.m_nDate);
            // Issues are worked out from the universe's seed at query time; the account's state
            // holds no record of them.
            const CNewIssues issues(m_data.Universe().Seed());
            // Keyed by code because the days below may bring up the same issue more than once;
            // emplace keeps the first. It also puts the rows in code order.
            std::map<std::string, NewIssue> seen;
            for (int day : {range.from, range.to, now.m_nDate}) {
                // Skips the open ends of a range, 0 and 99999999, which aren't dates to look
                // around.
                if (day <= 0 || day > 99991231) continue;
                for (const NewIssue& issue : issues.Around(day)) seen.emplace(issue.m_strCode, issue);
            }
            for (const auto& [code, issue] : seen) {
                // Only issues with a subscription day before today are listed; one subscribed
                // today has no allotment yet.
                if (!range.Holds(issue.m_nSubscribeDate) || issue.m_nSubscribeDate >= now.m_nDate) continue;
                char subscribe[16];
                // The code is held as a number, so its leading zeros are put back: 1234 becomes
                // "001234".
                std::snprintf(subscribe, sizeof subscribe, "%06d", issue.m_nSubscribeCode);
                // Numbers allotted to the account, and what they drew.
                const long long first = 100000000LL + (issue.m_nSubscribeCode % 1000) * 1000;
                // Both results come from the code alone, so repeated queries agree. For 787010 the
                // first number is 100000000 + 10 * 1000 = 100010000, and the ten numbers run to
                // 100010009. As 787010 divides by 7 it draws: 1000 shares in Shanghai, 500
                // otherwise.
                const bool bDrawn = issue.m_nSubscribeCode % 7 == 0;
                rows.push_back({std::to_string(issue.m_nSubscribeDate), subscribe, issue.m_strName,
                                std::to_string(first), "10",
                                bDrawn ? (issue.m_nSetcode == kSH ? "1000" : "500") : "0"});
            }
            Answer(pResult, kAllotmentsColumns, rows, field);
            return true;
        }
        case kCollateralList: {
            // What may move: into the credit account (166 "0") the ordinary
            // account's holdings, out of it (166 "1") the credit account's.
            State* pFrom = field(166) == "1" ? &state : FindLocked(config.m_strOrdinary);
            // pFrom is null when no ordinary account is found for the configured number. That
            // case, and an account that isn't a credit account, gets the columns and no rows.
            if (pFrom && config.m_nKind == DemoAccount::kCredit) {
                // Matches the account the shares come from, not always the one that asks, since it
                // is that account's holdings that are read.
                MatchLocked(*pFrom, now);
                for (const auto& [key, h] : pFrom->m_holdings) {
                    const Security* p = SecurityOf(key.first, key.second);
                    // Sellable needs a known security, so a holding without one counts as 0 and is
                    // skipped on the next line.
                    const long long nMovable = p ? Sellable(*pFrom, *p) : 0;
                    if (!p || nMovable <= 0) continue;
                    // Holder and account number are those of the owner of the shares: for a move
                    // into the credit account, the ordinary account's.
                    const DemoAccount& owner = pFrom->m_config;
                    rows.push_back({key.second, p->m_strName,
                                    key.first == kSH ? owner.m_strShHolder : owner.m_strSzHolder,
                                    std::to_string(nMovable), MarketName(key.first), owner.m_strAccount,
                                    key.first == kSH ? "1" : "0"});
                }
            }
            Answer(pResult, kCollateralColumns, rows, field);
            return true;
        }
        case kContracts: {
            MatchLocked(state, now);
            // Field 113 "1" adds the contracts already paid off; otherwise the same half-cent
            // limit as in the financing list drops them.
            const bool bAll = field(113) == "1";
            for (const Contract& c : state.m_contracts) {
                if (!bAll && c.Owed() <= 0.005) continue;
                rows.push_back({c.m_strNumber, std::to_string(c.m_nDate), std::to_string(c.m_nDate), c.m_strCode,
                                nameOf(c.m_nSetcode, c.m_strCode), std::to_string(c.m_nQuantity), Money(c.m_dAmount),
                                Money(c.m_dRepaid), Money(c.Owed()), std::to_string(c.m_nDueDate),
                                std::to_string(c.m_nExtensions), c.m_nSetcode == kSH ? "1" : "0"});
            }
            Answer(pResult, kContractsColumns, rows, field);
            return true;
        }
        // Tells the caller that this isn't one of the account queries.
        default: return false;
    }
}

}  // namespace market

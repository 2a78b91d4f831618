// The demo firm's side of the order cancellation screen: today's open
// orders (1100), all of today's orders (1102) and the open STAR-market
// orders (1544, with 362 "PC.Stock.KCB_wtcd"), a page at a time as the
// account queries come; and the cancel of an open order (200, or 1384 with
// the same 362 for a STAR-market order), which releases what the order
// froze. A filled or already cancelled order is refused with the firm's
// reason.
//
// The lists name their columns with the firm's titles; the market flag
// (100), the buy/sell flag (130) and the account type (125) are hidden,
// and the status text stands at visible position 13.
#include "market/TradeDesk.h"
#include "market/TradeDeskAnswers.h"

namespace market {

namespace {

const std::vector<Column> kOrderColumns = {
    {142, "委托日期"},   {143, "委托时间"},      {146, "合同编号"}, {140, "证券代码"}, {141, "证券名称"},
    {131, "买卖标志"},   {145, "委托价格"},      {144, "委托数量"}, {147, "成交数量"}, {148, "撤单数量"},
    {151, "成交价格"},   {123, "股东代码"},      {173, "席位代码"}, {210, "委托状态"}, {130, "买卖", true},
    {100, "市场", true}, {125, "帐号类别", true}};

constexpr const char* kStarCancel = "KCB_wtcd";

bool IsStarCode(const std::string& code) { return code.rfind("688", 0) == 0; }

bool NamesStarCancel(const std::string& text) {
    return text.size() >= 8 && text.compare(text.size() - 8, 8, kStarCancel) == 0;
}

}  // namespace

std::vector<CTcLoopbackStruct> CTradeDesk::CancelStructs(const std::vector<WORD>& common) {
    std::vector<WORD> list = common;
    list.insert(list.end(), {121, 125, 123, 1292, 1235, 1207, 113, 362, 126, 127});
    std::vector<WORD> cancel = common;
    cancel.insert(cancel.end(), {121, 125, 123, 1292, 1235, 130, 100, 146, 140, 362});
    // 1384 is also the STAR-market order: its request has both screens'
    // fields.
    std::vector<WORD> star = cancel;
    star.insert(star.end(), {133, 144, 145, 166, 1217, 1284, 1307});
    return {
        {kCancellable, list}, {kTodayOrders, list}, {kStarCancellable, list}, {kCancel, cancel}, {kStarOrder, star}};
}

bool CTradeDesk::CancelCall(WORD wFunc, State& state, const std::function<std::string(WORD)>& field,
                            CTcLoopbackResult* pResult, bool* pChanged) {
    if (wFunc == kCancel || (wFunc == kStarOrder && NamesStarCancel(field(362)))) {
        CancelOrder(state, field(146), pResult);
        *pChanged = pResult->m_nReturn == 0;
        return true;
    }
    if (wFunc != kCancellable && wFunc != kTodayOrders && wFunc != kStarCancellable) return false;
    const MarketTime now = m_clock.Now();
    MatchLocked(state, now);
    const DemoAccount& config = state.m_config;
    // The average price of an order's fills.
    const auto filledAt = [&state](const Order& o) {
        double value = 0;
        long long quantity = 0;
        for (const Deal& d : state.m_deals) {
            if (d.m_strOrder != o.m_strNumber) continue;
            value += d.m_dPrice * static_cast<double>(d.m_nQuantity);
            quantity += d.m_nQuantity;
        }
        return quantity > 0 ? value / static_cast<double>(quantity) : 0.0;
    };
    Rows rows;
    for (const Order& o : state.m_orders) {
        if (o.m_nDate != now.m_nDate) continue;
        if (wFunc != kTodayOrders && !o.Open()) continue;
        if (wFunc == kStarCancellable && !IsStarCode(o.m_strCode)) continue;
        const Security* p = m_data.Universe().Find(o.m_nSetcode, o.m_strCode);
        const bool sh = o.m_nSetcode == kSH;
        // Prices with the security's decimals, as the quote screens show them.
        const int decimals = p ? p->m_nDecimals : 3;
        const char* status = o.Open()                       ? (o.m_nFilled > 0 ? "部分成交" : "未成交")
                             : o.m_nFilled == o.m_nQuantity ? "已成交"
                             : o.m_nFilled > 0              ? "部分撤单"
                                                            : "已撤单";
        char time[16];
        std::snprintf(time, sizeof time, "%06d", o.m_nTime);
        rows.push_back({std::to_string(o.m_nDate), time, o.m_strNumber, o.m_strCode, p ? p->m_strName : std::string(),
                        o.m_nSide == 0 ? "买入" : "卖出", Decimal(o.m_dPrice, decimals), std::to_string(o.m_nQuantity),
                        std::to_string(o.m_nFilled), std::to_string(o.m_nCancelled), Decimal(filledAt(o), decimals),
                        sh ? config.m_strShHolder : config.m_strSzHolder, sh ? "18001" : "28001", status,
                        std::to_string(o.m_nSide), sh ? "1" : "0", sh ? "1" : "0"});
    }
    Answer(pResult, kOrderColumns, rows, field);
    return true;
}

}  // namespace market

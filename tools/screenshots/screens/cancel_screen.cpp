// The order cancellation screen in both skins: the cancellable orders
// sorted by price, three of them chosen for one run, and today's orders
// with their status. The answers are fixed samples in the trading server's
// form.
#include <memory>
#include <string>
#include <vector>

#include <QItemSelectionModel>
#include <QTableView>

#include "screenshots/CaptionedPage.h"
#include "screenshots/ScreenCatalog.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/cancel/ETradeWTCancelView.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "ui/config/CustomSetting.h"

namespace cancel_screen_shots {
namespace {

// Two of these stack on a page: the second starts at y 40 + 310 = 350 and ends at 610, inside the
// 640 pixel shot, and 20 + 1300 leaves the same 20 pixel margin on the right.
constexpr QSize kScreen(1300, 260);

// Builds the reply as text: a status line with the row count, a line of column triples, then one
// line per row, each ended by CRLF. Five rows give "0|5||", and column 142 gives "F142|委托日期|0|".
// Cells are joined unescaped, so a cell must not contain '|'.
QVariantMap Answer(const std::vector<std::pair<int, const char*>>& columns,
                   const std::vector<std::vector<std::string>>& rows) {
    std::string text = "0|" + std::to_string(rows.size()) + "||\r\n";
    for (const auto& [id, title] : columns) text += 'F' + std::to_string(id) + "|" + title + "|0|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

// The order here is the order of the cells in Row. Rows carry no column ids, so adding, removing
// or moving an entry needs the same change there.
const std::vector<std::pair<int, const char*>> kColumns = {
    {142, "委托日期"}, {143, "委托时间"}, {146, "合同编号"}, {140, "证券代码"}, {141, "证券名称"}, {131, "买卖标志"},
    {145, "委托价格"}, {144, "委托数量"}, {147, "成交数量"}, {148, "撤单数量"}, {151, "成交价格"}, {123, "股东代码"},
    {173, "席位代码"}, {210, "委托状态"}, {130, "买卖"},     {100, "市场"},     {125, "帐号类别"}};

std::vector<std::string> Row(const char* contract, const char* code, const char* name, bool buy, const char* price,
                             const char* quantity, const char* filled, const char* cancelled, const char* status) {
    // The first digit of the code picks holder account, seat, market and account kind together, so
    // they can't disagree. 600000 gets A000000001, 18001, 1 and 1; 300750 gets 0000000001, 28001,
    // 0 and 0.
    const bool sh = code[0] == '6';
    return {"20240517",
            "103000",
            contract,
            code,
            name,
            buy ? "买入" : "卖出",
            price,
            quantity,
            filled,
            cancelled,
            "0.00",
            sh ? "A000000001" : "0000000001",
            sh ? "18001" : "28001",
            status,
            buy ? "0" : "1",
            sh ? "1" : "0",
            sh ? "1" : "0"};
}

std::unique_ptr<QWidget> Screens(std::uint64_t scheme) {
    auto page = std::make_unique<kivshots::CaptionedPage>(scheme);
    // Static because the views receive the address of custom and a callback that returns client,
    // and the page outlives this call. Both skins therefore share the two objects.
    static CustomSetting custom;
    static const std::shared_ptr<KivTC50ClientInfo> client = KivTC50ClientInfo::create();
    const auto add = [&](int row, bool today, const QString& caption) {
        // The page is the parent and deletes the view, so the raw pointer handed back is only for
        // further setup.
        auto* screen = new ETradeWTCancelView(
            0, 0, &custom, nullptr, [](int) { return client; }, page.get());
        screen->setM_bdrwtcx(today);
        screen->setToolbarShowFlag(true);
        screen->setGeometry(QRect(QPoint(20, 40 + row * (kScreen.height() + 50)), kScreen));
        page->caption(screen->geometry(), caption);
        return screen;
    };
    ETradeWTCancelView* open = add(0, false, QStringLiteral("撤单 (按委托价格排序, 选中三笔)"));
    open->model().refreshpage1();
    open->model().OnReceiveData(
        Answer(kColumns, {Row("101", "600000", "浦发银行", true, "8.85", "2000", "0", "0", "未成交"),
                          Row("102", "000001", "平安银行", false, "11.50", "500", "200", "0", "部分成交"),
                          Row("103", "600036", "招商银行", true, "35.10", "1000", "0", "0", "未成交"),
                          Row("104", "300750", "宁德时代", false, "198.80", "100", "0", "0", "未成交"),
                          Row("105", "601318", "中国平安", true, "42.36", "300", "0", "0", "未成交")}),
        QStringLiteral("7"));
    // Counted from zero in kColumns, 6 is column 145, the order price named in the caption.
    open->model().didClickTableColumn(6);
    open->model().ResortData();
    QItemSelectionModel* chosen = open->table()->selectionModel();
    // These are positions after the sort, not the order of the sample rows, so selecting before
    // ResortData could mark other orders. Select adds to what is already chosen, which lets the
    // three passes build up one selection, and Rows widens each single index to its full row.
    for (int row : {0, 2, 3})
        chosen->select(open->table()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ETradeWTCancelView* today = add(1, true, QStringLiteral("当日委托"));
    today->model().refreshpage1();
    // One order each of open, filled and cancelled: 98 has filled equal to its quantity of 100,
    // and 99 has all 1000 cancelled.
    today->model().OnReceiveData(
        Answer(kColumns, {Row("101", "600000", "浦发银行", true, "8.85", "2000", "0", "0", "未成交"),
                          Row("98", "600519", "贵州茅台", true, "1688.00", "100", "100", "0", "已成交"),
                          Row("99", "000002", "万科A", false, "7.20", "1000", "0", "1000", "已撤单")}),
        QStringLiteral("12"));
    return page;
}

}  // namespace

KIV_SCREENSHOT(cancel_grid_black, "cancel-grid-black", QSize(1340, 640)) { return Screens(0); }
KIV_SCREENSHOT(cancel_grid_white, "cancel-grid-white", QSize(1340, 640)) { return Screens(1); }

}  // namespace cancel_screen_shots

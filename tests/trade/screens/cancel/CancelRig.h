// A cancel screen on fakes: the order form's recording trading link and
// scripted alerts, the query grid's table that keeps a selection and its
// customer, a colour table, the settings of an edition and a manual clock.
// Answers are written as the firm sends them: the cancellable list's
// columns with the market, side and account-type flags hidden.
#pragma once

#include <string>
#include <vector>

#include "trade/screens/query/QueryGridRig.h"
#include "trade/screens/cancel/CancelGridModel.h"

namespace canceltest {

using querytest::AnswerText;
using querytest::Cells;

// The cancellable orders' columns: seven visible, then the hidden flags.
inline const std::vector<webtest::Column>& OrderColumns() {
    static const std::vector<webtest::Column> columns = {
        {146, "合同编号"}, {140, "证券代码"}, {141, "证券名称"}, {131, "买卖标志"}, {145, "委托价格"},
        {144, "委托数量"}, {123, "股东代码"}, {130, "买卖"},     {100, "市场"},     {125, "帐号类别"}};
    return columns;
}

// One order row: contract, code, name, side name, price, quantity, holder,
// side flag, market flag, account type.
inline std::vector<std::string> Order(const std::string& contract, const std::string& code = "600001",
                                      const std::string& side = "1") {
    return {contract, code, "浦发银行", side == "0" ? "买入" : "卖出", "10.50", "100", "A000000001", side, "1", "1"};
}

inline std::string Orders(const std::vector<std::vector<std::string>>& rows, int total = -1) {
    return AnswerText(OrderColumns(), rows, total < 0 ? int(rows.size()) : total);
}

struct CancelRig : querytest::ScreenFakes {
    explicit CancelRig(int wtTag = CancelGridModel::kSecurities, const char* edition = "KIV")
        : ScreenFakes(edition), model(wtTag, 0, &custom, home.colors(), accounts()) {
        model.setTradeLink(&trade);
        model.setAlertSink(&alerts);
        model.setTable(&table);
        model.toolbarShowFlag = true;
        model.setFrame({800, 400});
    }
    void answer(const std::string& text, int param) {
        model.OnReceiveData(webtest::Answer(text), QString::number(param));
    }
    void fail(const char* text, int param, int code = -1) {
        model.OnReceiveData(Failure(text, code), QString::number(param));
    }
    // A refusal as the firm answers it: return number and text.
    void refuse(const char* text, int param) { answer("-30|0|" + std::string(text) + "|\r\n", param); }
    void accept(int param) { answer(AnswerText({{146, "合同编号"}}, {{"1"}}, 1), param); }
    // Loads the list of the screen's kind with these rows.
    void load(const std::vector<std::vector<std::string>>& rows) {
        model.refreshpage();
        run();
        answer(Orders(rows), model.GetQueryindexFromTag());
        trade.sent.clear();
    }
    // Selects rows as the user would, then confirms with "确定".
    void confirm(std::vector<int> rows, int response = 1000) {
        table.selected = std::move(rows);
        model.myWtCancel();
        model.handleResult(response, CancelGridModel::kConfirmTag);
        run();
    }
    QString lastAlert() const { return alerts.shown.empty() ? QString() : alerts.shown.back().text; }

    querytest::FakeTable table;
    CancelGridModel model;
};

}  // namespace canceltest

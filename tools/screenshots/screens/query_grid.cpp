// The account query grid in both skins: the holdings with the funds summary
// of one and of two currencies, a history list with its date range, the
// shareholder codes of the login, the collateral list, the contracts list
// with several rows chosen, and the repayment-priority list with its tip
// strip. The answers are fixed samples in the trading server's form.
#include <memory>
#include <string>
#include <vector>

#include <QTableView>

#include "screenshots/CaptionedPage.h"
#include "screenshots/ScreenCatalog.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "web/ParseRecv.h"
#include "ui/config/CustomSetting.h"

namespace {

constexpr QSize kGrid(640, 250);

struct Column {
    int id;
    const char* title;
};

// An answer of the trading server: its total, the field line, the rows.
QVariantMap Answer(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows) {
    std::string text = "0|" + std::to_string(rows.size()) + "||\r\n";
    for (const Column& c : columns) text += "F" + std::to_string(c.id) + "|" + c.title + "|0|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& cell : row) text += cell + "|";
        text += "\r\n";
    }
    return {{QStringLiteral("ERR_CODE"), 0}, {QStringLiteral("KEY_DATA"), QString::fromStdString(text)}};
}

std::shared_ptr<GDInfo> Holder(const char* code, int zhlb) {
    auto record = std::make_shared<GDInfo>();
    record->setGddm(code);
    record->setGdmc(QStringLiteral("王五"));
    record->setZhlb(zhlb);
    return record;
}

std::shared_ptr<KivTC50ClientInfo> Customer(bool credit) {
    auto client = KivTC50ClientInfo::create();
    ZHInfo main;
    main.setAccount(credit ? QStringLiteral("20001") : QStringLiteral("10001"));
    main.setXyjyflag(credit ? 1 : 0);
    client->setMainzjzh(main);
    client->setGdinfo({Holder("A000000001", 1), Holder("0000000001", 0)});
    client->setOthergdinfo({Holder("H000000001", 40)});
    return client;
}

class Page : public kivshots::CaptionedPage {
public:
    using CaptionedPage::CaptionedPage;

    ETradeUserInfoView* add(int tag2, bool credit, int column, int row, const QString& caption) {
        auto client = m_clients.emplace_back(Customer(credit));
        auto* grid = new ETradeUserInfoView(2, tag2, credit ? 1 : 0, &m_custom, nullptr, [client](int) { return client; },
                                            this);
        grid->setGeometry(QRect(QPoint(20 + column * (kGrid.width() + 20), 40 + row * (kGrid.height() + 50)), kGrid));
        grid->setToolbarShowFlag(true);
        this->caption(grid->geometry(), caption);
        return grid;
    }

private:
    CustomSetting m_custom;
    std::vector<std::shared_ptr<KivTC50ClientInfo>> m_clients;
};

const std::vector<Column> kHoldings = {{140, "证券代码"}, {141, "证券名称"}, {200, "股份余额"}, {201, "可用数量"},
                                       {202, "成本价"},   {203, "当前价"},   {205, "参考市值"}, {204, "参考盈亏"},
                                       {123, "股东代码"}, {125, "帐号类别"}};
const std::vector<Column> kFunds = {{121, "资金帐号"}, {132, "币种"},     {300, "资金余额"}, {301, "可用资金"},
                                    {302, "可取资金"}, {161, "冻结资金"}, {280, "在途资金"}, {205, "参考市值"},
                                    {310, "总资产"}};

void Holdings(ETradeUserInfoView* grid, bool dollars) {
    QueryGridModel& m = grid->model();
    std::vector<std::vector<std::string>> rows = {
        {"600000", "浦发银行", "2000", "2000", "8.950", "9.120", "18240.00", "340.00", "A000000001", "1"},
        {"000001", "平安银行", "1000", "500", "11.200", "10.880", "10880.00", "-320.00", "0000000001", "0"}};
    std::vector<std::vector<std::string>> funds = {
        {"10001", "0", "125000.50", "118000.00", "118000.00", "7000.50", "0.00", "", ""}};
    if (dollars) {
        rows.push_back({"900901", "云赛B股", "5000", "5000", "0.510", "0.532", "2660.00", "110.00", "C000000001", "3"});
        funds.push_back({"10001", "1", "3200.125", "3100.000", "3100.000", "100.125", "0.00", "", ""});
    }
    m.OnAnswer(Answer(kHoldings, rows), QStringLiteral("146"));
    m.OnAnswer(Answer(kFunds, funds), QStringLiteral("10"));
}

std::unique_ptr<QWidget> Lists(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    Holdings(page->add(146, false, 0, 0, QStringLiteral("持仓 (人民币)")), false);
    Holdings(page->add(146, false, 1, 0, QStringLiteral("持仓 (人民币与美元)")), true);
    ETradeUserInfoView* history = page->add(57, false, 0, 1, QStringLiteral("历史委托"));
    history->model().barView().sDateChange(QDate(2024, 5, 10));
    history->model().barView().eDateChange(QDate(2024, 5, 17));
    history->model().OnAnswer(
        Answer({{142, "委托日期"}, {143, "委托时间"}, {146, "合同编号"}, {140, "证券代码"}, {141, "证券名称"},
                {131, "买卖标志"}, {145, "委托价格"}, {144, "委托数量"}, {147, "成交数量"}, {130, "买卖"}},
               {{"20240513", "93512", "101", "600000", "浦发银行", "买入", "8.950", "2000", "2000", "0"},
                {"20240515", "101204", "102", "000001", "平安银行", "卖出", "11.200", "500", "500", "1"},
                {"20240517", "103000", "103", "600036", "招商银行", "买入", "35.600", "1000", "0", "0"}}),
        QStringLiteral("57"));
    ETradeUserInfoView* codes = page->add(2, false, 1, 1, QStringLiteral("股东代码"));
    codes->model().showGddm();
    page->done();
    return page;
}

std::unique_ptr<QWidget> Credit(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    ETradeUserInfoView* collateral = page->add(8, true, 0, 0, QStringLiteral("担保品划转列表"));
    collateral->model().OnAnswer(
        Answer({{140, "证券代码"}, {141, "证券名称"}, {123, "股东代码"}, {201, "可划数量"}, {101, "交易市场"}},
               {{"600000", "浦发银行", "A000000003", "3000", "上海A股"},
                {"000001", "平安银行", "0000000003", "1500", "深圳A股"}}),
        QStringLiteral("111"));
    ETradeUserInfoView* contracts = page->add(29, true, 1, 0, QStringLiteral("融资合约 (选中多笔)"));
    contracts->model().OnAnswer(
        Answer({{759, "合约编号"}, {522, "开仓日期"}, {140, "证券代码"}, {141, "证券名称"}, {201, "合约数量"},
                {332, "未还负债"}, {333, "到期日期"}},
               {{"1000000001", "20240102", "600000", "浦发银行", "1000", "10000.00", "20240630"},
                {"1000000002", "20240301", "600036", "招商银行", "200", "7120.00", "20240828"},
                {"1000000003", "20240410", "000001", "平安银行", "500", "5600.00", "20241007"}}),
        QStringLiteral("164"));
    contracts->resize(kGrid);
    contracts->table()->selectRow(0);
    contracts->table()->selectionModel()->select(contracts->table()->model()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ETradeUserInfoView* priority = page->add(151, true, 0, 1, QStringLiteral("偿还优先级"));
    QueryGridModel& m = priority->model();
    for (const char* number : {"1000000001", "1000000002", "1000000003"}) {
        const QString value = QString::fromLatin1(number).right(1);
        QVariantList row{QVariantMap{{"oldvalue", value}, {"newvalue", value}, {"xtparam", number}},
                         QString::fromLatin1(number), QVariant::fromValue(KivRgba::white())};
        m.rawDataArray.push_back(row);
    }
    m.ntotalline = m.rawDataArray.size();
    const std::unique_ptr<ParseRecv> columns = m.ColumnParser({QStringLiteral("偿还优先级"), QStringLiteral("合约编号")});
    columns->sFieldColstr[1].setMaxwidth(120);
    m.initGridFrame(columns.get());
    m.SortDataArray();
    m.resetToolbar();
    priority->reloadData();
    page->done();
    return page;
}

}  // namespace

KIV_SCREENSHOT(query_grid_lists_black, "query-grid-lists-black", QSize(1340, 660)) { return Lists(0); }
KIV_SCREENSHOT(query_grid_lists_white, "query-grid-lists-white", QSize(1340, 660)) { return Lists(1); }
KIV_SCREENSHOT(query_grid_credit_black, "query-grid-credit-black", QSize(1340, 660)) { return Credit(0); }
KIV_SCREENSHOT(query_grid_credit_white, "query-grid-credit-white", QSize(1340, 660)) { return Credit(1); }

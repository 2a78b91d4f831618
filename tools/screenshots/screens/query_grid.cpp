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
#include "screenshots/ShotQueryGrid.h"
#include "trade/core/KivTC50ClientInfo.h"
#include "trade/screens/order_entry/widgets/myTableView2.h"
#include "trade/screens/query/ETradeUserInfoView.h"
#include "web/parse/ParseRecv.h"
#include "ui/config/CustomSetting.h"

namespace query_grid_shots {
namespace {

// The size of one grid. Page::add() derives every position from it, so a change here also calls
// for new picture sizes below.
constexpr QSize kGrid(640, 250);

using kivshots::Answer;
using kivshots::Customer;
using kivshots::Holdings;

// Keeps the settings object and the clients that its grids use, next to the grids themselves.
class Page : public kivshots::CaptionedPage {
public:
    using CaptionedPage::CaptionedPage;

    // Places a grid in a cell of a two by two page: column 1, row 1 starts at x = 20 + 660 = 680
    // and y = 40 + 300 = 340. The 50 pixels between rows leave room for the captions.
    ETradeUserInfoView* add(int tag2, bool credit, int column, int row, const QString& caption) {
        // Takes a copy of the pointer, not a reference into the vector, which would go stale when
        // a later add() makes the vector grow.
        auto client = m_clients.emplace_back(Customer(credit));
        auto* grid = new ETradeUserInfoView(
            2, tag2, credit ? 1 : 0, &m_custom, nullptr, [client](int) { return client; }, this);
        grid->setGeometry(QRect(QPoint(20 + column * (kGrid.width() + 20), 40 + row * (kGrid.height() + 50)), kGrid));
        grid->setToolbarShowFlag(true);
        // this-> is needed because the parameter caption hides the inherited method of that name.
        this->caption(grid->geometry(), caption);
        return grid;
    }

private:
    CustomSetting m_custom;
    std::vector<std::shared_ptr<KivTC50ClientInfo>> m_clients;
};

std::unique_ptr<QWidget> Lists(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    // The two holdings grids differ only in the last argument, which adds the second currency to
    // the sample.
    Holdings(page->add(146, false, 0, 0, QStringLiteral("持仓 (人民币)")), false);
    Holdings(page->add(146, false, 1, 0, QStringLiteral("持仓 (人民币与美元)")), true);
    ETradeUserInfoView* history = page->add(57, false, 0, 1, QStringLiteral("历史委托"));
    // The range is set before the answer arrives and covers the dates of all three sample rows, so
    // bar and list agree. The rows include a time of five digits, "93512", beside times of six,
    // and one order with nothing filled.
    history->model().barView().sDateChange(QDate(2024, 5, 10));
    history->model().barView().eDateChange(QDate(2024, 5, 17));
    history->model().OnAnswer(
        Answer({{142, "委托日期"},
                {143, "委托时间"},
                {146, "合同编号"},
                {140, "证券代码"},
                {141, "证券名称"},
                {131, "买卖标志"},
                {145, "委托价格"},
                {144, "委托数量"},
                {147, "成交数量"},
                {130, "买卖"}},
               {{"20240513", "93512", "101", "600000", "浦发银行", "买入", "8.95", "2000", "2000", "0"},
                {"20240515", "101204", "102", "000001", "平安银行", "卖出", "11.20", "500", "500", "1"},
                {"20240517", "103000", "103", "600036", "招商银行", "买入", "35.60", "1000", "0", "0"}}),
        QStringLiteral("57"));
    ETradeUserInfoView* codes = page->add(2, false, 1, 1, QStringLiteral("股东代码"));
    // No answer is fed to this grid; the model fills it with the codes itself.
    codes->model().showGddm();
    return page;
}

std::unique_ptr<QWidget> Credit(std::uint64_t scheme) {
    auto page = std::make_unique<Page>(scheme);
    ETradeUserInfoView* collateral = page->add(8, true, 0, 0, QStringLiteral("担保品划转列表"));
    // As with the contracts, the tag the grid is made with (8) differs from the number its answer
    // comes under ("111").
    collateral->model().OnAnswer(
        Answer({{140, "证券代码"}, {141, "证券名称"}, {123, "股东代码"}, {201, "可划数量"}, {101, "交易市场"}},
               {{"600000", "浦发银行", "A000000003", "3000", "上海A股"},
                {"000001", "平安银行", "0000000003", "1500", "深圳A股"}}),
        QStringLiteral("111"));
    ETradeUserInfoView* contracts = page->add(29, true, 1, 0, QStringLiteral("融资合约 (选中多笔)"));
    contracts->model().OnAnswer(
        Answer({{759, "合约编号"},
                {522, "开仓日期"},
                {140, "证券代码"},
                {141, "证券名称"},
                {201, "合约数量"},
                {332, "未还负债"},
                {333, "到期日期"}},
               {{"1000000001", "20240102", "600000", "浦发银行", "1000", "10000.00", "20240630"},
                {"1000000002", "20240301", "600036", "招商银行", "200", "7120.00", "20240828"},
                {"1000000003", "20240410", "000001", "平安银行", "500", "5600.00", "20241007"}}),
        QStringLiteral("164"));
    contracts->resize(kGrid);
    // selectRow() starts the selection. The second row is then added through the selection model,
    // whose Select flag keeps what is already chosen, while Rows widens the single cell to its
    // whole row. Rows 0 and 2 end up chosen with row 1 free between them, which shows a selection
    // with a gap.
    contracts->table()->selectRow(0);
    contracts->table()->selectionModel()->select(contracts->table()->model()->index(2, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ETradeUserInfoView* priority = page->add(151, true, 0, 1, QStringLiteral("偿还优先级"));
    // This list is not built from an answer: its rows go straight into the model, so the steps
    // that follow (count, columns, sorting, toolbar, reload) have to be made by hand.
    QueryGridModel& m = priority->model();
    for (const char* number : {"1000000001", "1000000002", "1000000003"}) {
        // The priority is the number's last digit, so "1000000002" gets "2". Old and new value are
        // equal, so each row reads as not yet edited. The row holds that map, the contract number
        // and a colour, while only the first two have a column heading.
        const QString value = QString::fromLatin1(number).right(1);
        QVariantList row{QVariantMap{{"oldvalue", value}, {"newvalue", value}, {"xtparam", number}},
                         QString::fromLatin1(number), QVariant::fromValue(KivRgba::white())};
        m.rawDataArray.push_back(row);
    }
    // Must match the rows pushed above, as nothing else here updates it.
    m.ntotalline = m.rawDataArray.size();
    const std::unique_ptr<ParseRecv> columns =
        m.ColumnParser({QStringLiteral("偿还优先级"), QStringLiteral("合约编号")});
    // Limits the second column, the contract number. It has to come before initGridFrame(), which
    // takes the columns as they are then; the parser itself stays owned here and goes when the
    // function ends.
    columns->sFieldColstr[1].setMaxwidth(120);
    m.initGridFrame(columns.get());
    m.SortDataArray();
    m.resetToolbar();
    // Last, so the view reads rows that are already framed and sorted.
    priority->reloadData();
    return page;
}

}  // namespace

// The width is exactly two grids with margins: 20 + 640 + 20 + 640 + 20 = 1340. The lower row ends
// at 590, within the 660 of the height.
KIV_SCREENSHOT(query_grid_lists_black, "query-grid-lists-black", QSize(1340, 660)) { return Lists(0); }
KIV_SCREENSHOT(query_grid_lists_white, "query-grid-lists-white", QSize(1340, 660)) { return Lists(1); }
KIV_SCREENSHOT(query_grid_credit_black, "query-grid-credit-black", QSize(1340, 660)) { return Credit(0); }
KIV_SCREENSHOT(query_grid_credit_white, "query-grid-credit-white", QSize(1340, 660)) { return Credit(1); }

}  // namespace query_grid_shots

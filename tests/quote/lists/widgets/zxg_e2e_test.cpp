// End to end: the watch-list table and the search-and-add panel ask the
// local market through the real session bridge; the groups live in the
// watch-list service of a temporary home folder.
#include <gtest/gtest.h>

#include <fstream>

#include <QLineEdit>
#include <QMimeData>
#include <QSet>
#include <QTest>

#include "SessionManager/DataService_Util/RegisterUtilServices.h"
#include "SessionManager/SessionManager/KIVSSManager.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/SessionMgrBridge.h"
#include "SessionManager/bridge/market_rig.h"
#include "quote/lists/KivListBridge.h"
#include "quote/lists/widgets/KivZXGAddView.h"
#include "quote/lists/widgets/KivZXGTableViewController.h"
#include "quote/lists/widgets/list_host.h"
#include "support/ui/TempHome.h"
#include "ui/common/widgets/NSRightClickSelTableView.h"
#include "ui/platform/NotificationCenter.h"

using namespace kiv::mobile;

namespace {

// An upper limit, in milliseconds: the waits end as soon as their condition holds.
constexpr int kZxgE2eWaitMs = 20000;

class ZXGScreenE2E : public ::testing::Test {
protected:
    // The three configuration files have to be in the home folder before Start brings the session
    // up. The market rig is a member and so already running, which is why its port can be written
    // into the engine's file.
    void SetUp() override {
        // The column file is the one from the source tree, read as binary so that its bytes arrive
        // unchanged.
        std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/config/domaincol2.xml", std::ios::binary);
        home.write("config/domaincol2.xml", std::string(std::istreambuf_iterator<char>(in), {}));
        home.write("syscfg.json", bridgetest::QuoteSysCfg(3000));
        home.write("syscfg/taapi.xml", bridgetest::QuoteEngineCfg(rig->QuotePort()));
        SessionMgr::Instance().SetCoreFactory(CoreFactory{&CreateKIVSessionManager, &RegisterUtilServices, nullptr});
        Start();
    }
    void TearDown() override {
        SessionMgr::Instance().Shutdown();
        SessionMgr::Instance().SetCoreFactory(SessionMgr::DefaultCoreFactory());
    }
    // Separate from SetUp so that a test can start the session a second time over the same home
    // folder. It returns once the first connect has been reported; without a connection the
    // requests of the tests would have nobody to answer them.
    void Start() {
        bridge = std::make_unique<SessionMgrBridge>();
        ASSERT_TRUE(bridge->Init("1.02"));
        // Both this and the host keep a plain pointer to the bridge, so they must be gone before
        // the bridge is.
        lists = std::make_unique<SessionListBridge>(bridge.get());
        host = std::make_unique<liststest::ListHost>(bridge.get());
        int connects = 0;
        SessionCallParam connected;
        connected.CallBackObj = bridge.get();
        connected.Sel = [&connects](const QVariant&, const QVariant&) { ++connects; };
        ASSERT_TRUE(bridge->ConnectSession(0, connected));
        ASSERT_TRUE(QTest::qWaitFor([&] { return connects > 0; }, kZxgE2eWaitMs));
    }
    std::unique_ptr<KivZXGTableViewController> Table() {
        auto table = std::make_unique<KivZXGTableViewController>(host.get(), QStringLiteral("zxg"), lists.get());
        // The largest interval the type can hold, so that the tests do not lean on a periodic
        // refresh.
        table->setRefreshSeconds(std::numeric_limits<quint64>::max());
        table->view()->resize(1000, 600);
        table->view()->show();
        return table;
    }
    // The codes in the order of the table's own records, from top to bottom.
    QStringList Shown(KivZXGTableViewController& table) {
        QStringList codes;
        for (const QVariant& row : table.zxgItems().array()) codes.append(row.toMap().value("ZQCODE").toString());
        return codes;
    }

    // Declared first and so destroyed last: the market outlives the sessions that talk to it.
    bridgetest::MarketRig rig;
    kivtest::TempHome home;
    std::unique_ptr<SessionMgrBridge> bridge;
    std::unique_ptr<SessionListBridge> lists;
    std::unique_ptr<liststest::ListHost> host;
};

// A group larger than one quote request on each host, sorted by the price:
// every shown row has its price and the rows go from dearest to cheapest.
TEST_F(ZXGScreenE2E, ALargeGroupSortedByPriceShowsEveryPriceInOrder) {
    // Shanghai and Shenzhen fill more than one request on their host; Hong
    // Kong and the futures share the other.
    struct Wanted {
        std::vector<int> markets;
        market::Kind kind;
        int count;
    };
    const Wanted wanted[] = {
        {{market::kSH}, market::Kind::kStock, 45},
        {{market::kSZ}, market::Kind::kStock, 45},
        {{market::kHK}, market::Kind::kStock, 20},
        {{market::kFinancialFutures, market::kShanghaiFutures, market::kDalian, market::kZhengzhou},
         market::Kind::kFuture,
         10}};
    QVariantList secuarr;
    for (const Wanted& w : wanted) {
        int taken = 0;
        // Takes the first w.count fitting securities in the order of the universe. Suspended ones
        // are left out because the test later waits until every row shows a price above 0.
        for (const market::Security& s : rig->Universe().All()) {
            if (taken == w.count) break;
            if (s.m_kind != w.kind || s.IsSuspended() ||
                std::find(w.markets.begin(), w.markets.end(), s.m_nSetcode) == w.markets.end())
                continue;
            // The pair is wrapped in a QVariant because appending a bare QVariantList would add
            // its two elements one by one instead of nesting them.
            secuarr.append(QVariant(QVariantList{s.m_nSetcode, QString::fromStdString(s.m_strCode)}));
            ++taken;
        }
        ASSERT_EQ(taken, w.count);
    }
    // 45 + 45 + 20 + 10.
    ASSERT_EQ(secuarr.size(), 120);
    bridge->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", "zxg"}, {"SECUARR", secuarr}});
    auto table = Table();
    NSZXGArrayDataSource& items = table->zxgItems();
    QAbstractItemModel* model = table->tableView()->model();
    // Finds the position of a column by its id, since the order comes from the column file; -1 if
    // the id is not there.
    const auto columnOf = [&](qint64 colid) {
        for (int i = 0; i < items.columnArray().size(); ++i)
            if (items.columnArray()[i].colid == colid) return i;
        return -1;
    };
    const int price = columnOf(6);
    ASSERT_GE(price, 0);
    const auto shownPrice = [&](int row) { return model->index(row, price).data().toString().toDouble(); };
    // By the price, then by the change once the prices are in.
    const std::pair<qint64, const char*> sorts[] = {{6, "NOW"}, {14, "ZDF"}};
    for (const auto& [colid, key] : sorts) {
        SCOPED_TRACE(key);
        const int column = columnOf(colid);
        ASSERT_GE(column, 0);
        table->mouseDownInHeaderOfTableColumn(column);
        // The first click on a column sorts downwards, which is type 1. The second round moves to
        // another column and so starts at 1 again.
        ASSERT_EQ(items.getSortType(), 1u);
        // The model has 121 rows: 120 securities and one extra row at the end, which is never
        // checked for a price. Both the count and the prices must be there, because a sorted table
        // with gaps could pass for ordered.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                if (items.m_nzxgnum() != 0 || model->rowCount() != 121) return false;
                for (int row = 0; row < 120; ++row)
                    if (shownPrice(row) <= 0) return false;
                return true;
            },
            kZxgE2eWaitMs))
            << "first row without a price: " << [&] {
                   // Runs just when the wait has failed, as gtest evaluates the streamed message
                   // in that case alone. It stops before the extra last row.
                   for (int row = 0; row < model->rowCount() - 1; ++row)
                       if (shownPrice(row) <= 0) return row;
                   return -1;
               }();
        QSet<QString> shown;
        for (int row = 0; row < 120; ++row) {
            const QVariantMap record = items.array()[row].toMap();
            // The set code is part of the key because two markets can use the same code. 120
            // different keys in 120 rows mean that no security is missing or shown twice.
            shown.insert(record.value("ZQSETCODE").toString() + "/" + record.value("ZQCODE").toString());
            // A price rounded to two decimals is off by up to 0.005; 0.006 allows for that and a
            // little floating-point error.
            EXPECT_NEAR(shownPrice(row), record.value("NOW").toDouble(), 0.006) << row;
            if (row > 0) {
                // Equal neighbours are allowed, as two securities can have the same price or
                // change.
                EXPECT_GE(items.array()[row - 1].toMap().value(key).toDouble(), record.value(key).toDouble()) << row;
            }
        }
        EXPECT_EQ(shown.size(), 120);
    }
    // The shown order is the order of the displayed price texts too.
    table->mouseDownInHeaderOfTableColumn(price);
    ASSERT_TRUE(QTest::qWaitFor([&] { return items.m_nzxgnum() == 0 && shownPrice(0) > 0; }, kZxgE2eWaitMs));
    for (int row = 1; row < 120; ++row) EXPECT_GE(shownPrice(row - 1), shownPrice(row)) << row;
}

TEST_F(ZXGScreenE2E, TypedCodesFindSecuritiesAndAnAddShowsInTheOpenTable) {
    auto table = Table();
    // No symbol sender is set, so the searches go through the host to the real session.
    KivZXGAddView panel(host.get(), nullptr, std::nullopt);
    panel.view();
    QTest::keyClicks(panel.searchField(), "600");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.numberOfRowsInTableView() > 0; }, kZxgE2eWaitMs));
    // 20 is the number of rows the panel asks for in its request.
    EXPECT_LE(panel.numberOfRowsInTableView(), 20);
    for (const QVariant& row : panel.array()) EXPECT_TRUE(row.toMap().value("ZQCODE").toString().startsWith("600"));
    const QString code = panel.array()[0].toMap().value("ZQCODE").toString();
    // Column 3 adds the row to the group. The table was opened earlier and is not told by the
    // test, so it has to notice the change itself.
    panel.singleClick(0, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*table).contains(code); }, kZxgE2eWaitMs));
}

// The panel asks every class, US stocks included; a search without the US
// class finds none of them.
TEST_F(ZXGScreenE2E, TheSearchFindsUSStocksOnlyWithTheUSClass) {
    for (const bool withUS : {true, false}) {
        SCOPED_TRACE(withUS);
        KivZXGAddView panel(host.get(), nullptr, std::nullopt);
        panel.view();
        int answers = 0;
        // The request and the callback are taken by value, so they can be altered here before they
        // are passed on to the real bridge.
        panel.setSymbolSender([&](QVariantMap request, SessionCallParam callBack) {
            if (!withUS) request.insert("FindUS", 0);
            EXPECT_EQ(request.value("FindHK").toInt(), 1);
            // The panel's own handler is saved before Sel is replaced, and the wrapper calls it
            // after counting. Without that call the answers would be counted but the panel's list
            // would stay empty.
            const auto sel = callBack.Sel;
            callBack.Sel = [&answers, sel](const QVariant& answer, const QVariant& option) {
                ++answers;
                sel(answer, option);
            };
            return bridge->GetSymbol(request, 0, 0, 0, callBack);
        });
        QTest::keyClicks(panel.searchField(), "AAPL");
        // Four letters make four searches. Waiting for all four answers, and not for the first
        // rows, ensures that the list belongs to the whole text; in the round without US stocks
        // there may be no row to wait for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 4; }, kZxgE2eWaitMs));
        QStringList found;
        for (const QVariant& row : panel.array())
            found.append(row.toMap().value("ZQSETCODE").toString() + "/" + row.toMap().value("ZQCODE").toString());
        EXPECT_EQ(found.contains("74/AAPL"), withUS) << found.join(" ").toStdString();
        if (withUS) {
            // found has one entry for each row of the panel, in the same order, so the position in
            // one is the row in the other.
            const int row = int(found.indexOf("74/AAPL"));
            EXPECT_EQ(panel.array()[row].toMap().value("ZQNAME").toString(), QStringLiteral("苹果"));
            EXPECT_EQ(KivZXGAddView::getMarketName(74), QStringLiteral("美股"));
        }
    }
}

TEST_F(ZXGScreenE2E, ADragReorderSurvivesARestart) {
    QVariantList secuarr;
    for (const char* code : {"600000", "600004", "600006", "600007"}) secuarr.append(QVariant(QVariantList{1, code}));
    bridge->OperateZXG({{"MSGTYPE", "SetAllZXG"}, {"GroupName", "zxg"}, {"SECUARR", secuarr}});
    {
        // The table lives in a block of its own, so it is gone before the session and the bridge
        // it uses are taken down.
        auto table = Table();
        // The caller owns the returned data. Row 3 is 600007, and the drop at 0 puts it in front
        // of the others.
        std::unique_ptr<QMimeData> data(table->writeRowsWithIndexes({3}));
        ASSERT_TRUE(data && table->acceptDrop(data.get(), 0));
    }
    // The host and the lists go before the bridge they point to. The home folder stays, so what
    // was saved there is all that carries over to the new session.
    SessionMgr::Instance().Shutdown();
    host.reset();
    lists.reset();
    bridge.reset();
    // Makes a new bridge, lists and host. The core factory is not set again; it is still the one
    // from SetUp.
    Start();
    auto again = Table();
    EXPECT_EQ(Shown(*again), (QStringList{"600007", "600000", "600004", "600006"}));
}

}  // namespace

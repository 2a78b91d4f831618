// End to end: the authored web pages in the program against the local
// market in this process. The program starts with its home pointed at the
// market's ports, the demo account logs in from the login window, and the
// layout's own page items are made by the program's view factory: the
// trading page shows the account and its holdings from the demo firm, a
// function outside the allow-list gets no answer, and the security page
// shows the security's blocks, the new-issue counts and its server call,
// then opens its detail page in the pop-up page window, whose block quotes
// are the market's and follow it when its time moves on. The information
// composite, made whole by the factory, shows the security it is handed on
// its first tab and, after a click on the second, the block quotes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include <QApplication>
#include <QMouseEvent>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest/QTest>

#include "SessionManager/bridge/quote/Ticks.h"
#include "app/KivTabViewController.h"
#include "market/Market.h"
#include "market/TradeDesk.h"
#include "quote/screens/KivQuoteComposites.h"
#include "ui/common/widgets/IndicatorTabStrip.h"
#include "ui/config/FrameConfigInfo.h"
#include "web/page/KivWebViewController.h"
#include "web/page/page_script.h"
#include "web/page/program_market.h"

namespace {

constexpr int kWaitMs = webpagetest::kMarketWaitMs;
constexpr char kAccount[] = "10001";

using webpagetest::Evaluate;

bool WaitForMarketScript(QWebEnginePage& page, const QString& script) {
    return webpagetest::WaitForScript(page, script, kWaitMs);
}

class WebPageMarket : public webpagetest::ProgramAtMarket {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_holdings = {{1, "*1", 2000, 12.5}, {0, "*1", 1000, 8.8}};
        account.m_strHkHolder = "H000000001";
        options.m_accounts = {account};
        // The market's time moves when a test moves it.
        m_now = std::make_shared<std::atomic<std::int64_t>>(options.m_clock());
        options.m_clock = [now = m_now] { return now->load(); };
    }

    void TearDown() override {
        m_pages.clear();
        webpagetest::ProgramAtMarket::TearDown();
    }

    // A page item of the program's layout, made by the program's factory.
    KivWebViewController& Page(const char* itemID) {
        const KivItemInfoPtr item = m_delegate->fci()->GetUIItem(QString::fromLatin1(itemID));
        EXPECT_NE(item, nullptr) << itemID;
        std::unique_ptr<KivMacBaseViewController> screen = m_delegate->CreateViewController(item, std::nullopt);
        auto* page = dynamic_cast<KivWebViewController*>(screen.get());
        EXPECT_NE(page, nullptr) << itemID;
        page->view()->resize(800, 500);
        m_pages.push_back(std::move(screen));
        return *page;
    }

    const market::DemoHolding& Holding(int nSetcode) const {
        for (const market::DemoHolding& h : m_market->Options().m_accounts.front().m_holdings) {
            if (h.m_nSetcode == nSetcode) return h;
        }
        return m_market->Options().m_accounts.front().m_holdings.front();
    }

    // Each block of the security's as "code|last", the last as the market
    // quotes it now.
    QString MarketBlockQuotes(const market::Security& security) const {
        QStringList rows;
        for (const int b : security.m_blocks) {
            const market::Security& block = m_market->Universe().At(b);
            const double last = m_market->Data().QuoteAt(block, m_market->Clock().Now(), 0).Price();
            rows << QString::fromStdString(block.m_strCode) + '|' + QString::asprintf("%.2f", last);
        }
        return rows.join(';');
    }

    // The detail page's block quotes as "code|last" rows.
    static QString ShownBlockQuotes(QWebEnginePage& page) {
        return Evaluate(page,
                        "Array.prototype.map.call(document.querySelectorAll('#quotes tr'), function (tr) {"
                        " return tr.cells[0].textContent + '|' + tr.cells[2].textContent; }).join(';')")
            .value_or(QVariant())
            .toString();
    }

    // A Shanghai stock in two blocks or more.
    const market::Security* StockWithBlocks() const {
        for (const market::Security& s : m_market->Universe().All()) {
            if (s.m_kind == market::Kind::kStock && s.m_nSetcode == 1 && s.m_blocks.size() >= 2) return &s;
        }
        return nullptr;
    }

    // The security's block names, as a page lists them.
    QString MarketBlockNames(const market::Security& security) const {
        QStringList names;
        for (const int b : security.m_blocks) names << QString::fromStdString(m_market->Universe().At(b).m_strName);
        return names.join("、");
    }

    std::vector<std::unique_ptr<KivMacBaseViewController>> m_pages;
    std::shared_ptr<std::atomic<std::int64_t>> m_now;
};

TEST_F(WebPageMarket, TradingPageShowsTheAccountAndItsHoldings) {
    QWebEnginePage& page = *Page("PT_ZJZH").m_webView()->page();
    ASSERT_TRUE(WaitForMarketScript(page, "!!(window.accountInfo && window.holdingsTable)"))
        << "the page got no answers";
    EXPECT_EQ(Evaluate(page, "window.accountInfo.zjzh"), QVariant(kAccount));
    const std::optional<QVariant> gddm = Evaluate(page, "document.getElementById('gddm').textContent");
    ASSERT_TRUE(gddm);
    EXPECT_TRUE(gddm->toString().contains("沪A：A000000001")) << gddm->toString().toStdString();
    EXPECT_TRUE(gddm->toString().contains("深A：0000000001")) << gddm->toString().toStdString();
    EXPECT_TRUE(gddm->toString().contains("沪港通：H000000001"))
        << "the Hong Kong connect codes too: " << gddm->toString().toStdString();

    // The funds: the firm's renminbi line with its figures.
    ASSERT_TRUE(WaitForMarketScript(page, "!!window.fundsTable"));
    const std::optional<QVariant> funds =
        Evaluate(page,
                 "Array.prototype.map.call(document.querySelectorAll('#funds tr')[0].cells,"
                 " function (td) { return td.textContent; }).join('|')");
    ASSERT_TRUE(funds && funds->isValid());
    const QStringList money = funds->toString().split('|');
    ASSERT_EQ(money.size(), 6) << funds->toString().toStdString();
    EXPECT_EQ(money[0], QStringLiteral("人民币"));
    EXPECT_NEAR(money[1].toDouble(), m_market->Desk()->Cash(kAccount), 0.005) << "the balance";
    EXPECT_NEAR(money[2].toDouble(), m_market->Desk()->Cash(kAccount), 0.005) << "the available";
    EXPECT_NEAR(money[3].toDouble(), m_market->Desk()->Withdrawable(kAccount), 0.005) << "the withdrawable";
    EXPECT_NEAR(money[5].toDouble(), money[1].toDouble() + money[4].toDouble(), 0.01) << "the total";

    EXPECT_EQ(Evaluate(page, "document.querySelectorAll('#holdings tr').length"), QVariant(2));
    for (const int nSetcode : {1, 0}) {
        const market::DemoHolding& holding = Holding(nSetcode);
        SCOPED_TRACE(holding.m_strCode);
        const QString row = QStringLiteral(
                                "Array.prototype.map.call(Array.prototype.find.call("
                                "document.querySelectorAll('#holdings tr'), function (tr) {"
                                " return tr.cells[0].textContent === '%1'; }).cells,"
                                " function (td) { return td.textContent; }).join('|')")
                                .arg(QString::fromStdString(holding.m_strCode));
        const std::optional<QVariant> cells = Evaluate(page, row);
        ASSERT_TRUE(cells && cells->isValid()) << "no row of the holding";
        const QStringList values = cells->toString().split('|');
        ASSERT_EQ(values.size(), 8);
        EXPECT_EQ(values[2].toLongLong(), m_market->Desk()->Quantity(kAccount, nSetcode, holding.m_strCode));
        EXPECT_FALSE(values[1].isEmpty()) << "the security's name";
        const market::Security* s = m_market->Universe().Find(nSetcode, holding.m_strCode);
        ASSERT_NE(s, nullptr);
        const double price = m_market->Data().QuoteAt(*s, m_market->Clock().Now(), 0).Price();
        EXPECT_NEAR(values[5].toDouble(), price, 0.0005) << "the current price";
        EXPECT_NEAR(values[6].toDouble(), price * static_cast<double>(holding.m_nQuantity), 0.01)
            << "the market value, not the profit";
        EXPECT_NEAR(values[7].toDouble(), (price - holding.m_dCost) * static_cast<double>(holding.m_nQuantity), 0.06)
            << "the profit";
    }
}

TEST_F(WebPageMarket, AFunctionOutsideTheAllowListGetsNoAnswer) {
    QWebEnginePage& page = *Page("PT_ZJZH").m_webView()->page();
    ASSERT_TRUE(WaitForMarketScript(page, "!!window.holdingsTable"));
    // The history orders (1104) are not listed; the shareholder query
    // (1122) is, and its answer comes after the first would have.
    Evaluate(page,
             "KivBridge.trade(1104, {}, function (code, table) { window.history1104 = [code, table]; });"
             "KivBridge.trade(1122, {}, function (code, table) { window.holders = [code, table]; }); true");
    ASSERT_TRUE(WaitForMarketScript(page, "!!window.holders")) << "the listed query got no answer";
    EXPECT_EQ(Evaluate(page, "window.holders[0]"), QVariant(0));
    EXPECT_EQ(Evaluate(page, "KivBridge.rows(window.holders[1]).length > 0"), QVariant(true));
    EXPECT_EQ(Evaluate(page, "window.history1104 === undefined"), QVariant(true)) << "the unlisted query was answered";
}

TEST_F(WebPageMarket, SecurityPageShowsItsAnswersAndOpensItsDetailPage) {
    const market::Security* security = StockWithBlocks();
    ASSERT_NE(security, nullptr);
    const QString code = QString::fromStdString(security->m_strCode);
    KivWebViewController& screen = Page("ZX_GGZX");
    screen.InitWithGGInfos({QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", "1"}}});
    QWebEnginePage& page = *screen.m_webView()->page();
    ASSERT_TRUE(WaitForMarketScript(page, "!!(window.blockText && window.ipoCounts && window.tqlText !== undefined)"))
        << "answers so far: "
        << Evaluate(page, "JSON.stringify([window.blockText, window.ipoCounts, window.tqlText, location.search])")
               .value_or(QVariant())
               .toString()
               .toStdString();

    EXPECT_EQ(Evaluate(page, "document.getElementById('blocks').textContent"), QVariant(MarketBlockNames(*security)));

    // The counts of the Shanghai market, as the market itself gives them.
    const market::Reply reply =
        m_market->Answers().Redirect(kXGNumFunc, BuildXGNumBody({{"GetGG", "0"}}).toStdString());
    const QVariantMap counts = ParseXGNum(QByteArray::fromStdString(reply.m_body)).value.toMap();
    ASSERT_FALSE(counts.isEmpty());
    for (const char* key : {"SGSL", "XGSL", "ZQSL"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(Evaluate(page, QStringLiteral("window.ipoCounts.%1").arg(key))->toInt(), counts.value(key).toInt());
    }
    EXPECT_EQ(Evaluate(page, "document.getElementById('service').textContent"), QVariant("服务正常"))
        << Evaluate(page, "window.tqlText").value_or(QVariant()).toString().toStdString();

    Evaluate(page, "document.getElementById('detail').click(); true");
    QWebEngineView* detail = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->windowTitle() == "个股详情")
                    detail = window->findChild<QWebEngineView*>();
            }
            return detail != nullptr;
        },
        kWaitMs))
        << "the pop-up page window did not open";
    ASSERT_TRUE(WaitForMarketScript(*detail->page(), "window.blockText !== undefined"));
    EXPECT_EQ(detail->page()->url().fileName(), "detail.html");
    EXPECT_TRUE(detail->page()->url().query().contains("code=" + code));
    EXPECT_EQ(Evaluate(*detail->page(), "document.querySelectorAll('#quotes tr').length"),
              QVariant(static_cast<int>(security->m_blocks.size())));

    // The blocks' quotes as the market gives them, and again once its time
    // has moved on: the page asks them anew while it is shown.
    const auto shown = [&] { return ShownBlockQuotes(*detail->page()); };
    const QString before = MarketBlockQuotes(*security);
    EXPECT_EQ(shown(), before);
    m_now->fetch_add(std::int64_t{20} * 60 * 1000);
    const QString later = MarketBlockQuotes(*security);
    ASSERT_NE(later, before) << "the blocks did not move in twenty minutes";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == later; }, kWaitMs))
        << "shown " << shown().toStdString() << ", the market " << later.toStdString();
}

// The information composite as the program makes it: its tab container and
// the pages in it through the factory, the security handed over as a list
// hands it. A click on the second tab opens the detail page in place.
TEST_F(WebPageMarket, InformationCompositeShowsTheSecurityItIsHandedOnEachTab) {
    const market::Security* security = StockWithBlocks();
    ASSERT_NE(security, nullptr);
    const QString code = QString::fromStdString(security->m_strCode);
    const KivItemInfoPtr item = m_delegate->fci()->GetUIItem(QStringLiteral("ZXCOMBO"));
    ASSERT_NE(item, nullptr);
    m_pages.push_back(m_delegate->CreateViewController(item, std::nullopt));
    auto* combo = dynamic_cast<kiv::screens::KivZxComboController*>(m_pages.back().get());
    ASSERT_NE(combo, nullptr);
    combo->view()->resize(900, 600);
    combo->view()->show();
    combo->viewDidAppear();
    combo->OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", "1"}}}});

    auto* tabs = dynamic_cast<KivTabViewController*>(combo->m_tabvc());
    ASSERT_NE(tabs, nullptr);
    auto* info = dynamic_cast<KivWebViewController*>(tabs->slotAt(0));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->view()->parentWidget(), tabs->view());
    QWebEnginePage& infoPage = *info->m_webView()->page();
    ASSERT_TRUE(WaitForMarketScript(infoPage, "window.blockText !== undefined"));
    EXPECT_EQ(Evaluate(infoPage, "document.querySelector('h1').textContent"), QVariant("个股资讯 " + code));
    EXPECT_EQ(Evaluate(infoPage, "document.getElementById('blocks').textContent"),
              QVariant(MarketBlockNames(*security)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return info->m_webView()->isVisible(); }, kWaitMs))
        << "the loaded page stays hidden";

    IndicatorTabStrip* strip = tabs->segment();
    ASSERT_NE(strip, nullptr);
    const QPoint second(static_cast<int>(strip->segmentWidth() * 1.5), strip->height() / 2);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, second);
    auto* detail = dynamic_cast<KivWebViewController*>(tabs->slotAt(1));
    ASSERT_NE(detail, nullptr) << "the click made no detail page";
    EXPECT_EQ(detail->view()->parentWidget(), tabs->view());
    EXPECT_FALSE(info->view()->isVisible());
    QWebEnginePage& detailPage = *detail->m_webView()->page();
    ASSERT_TRUE(WaitForMarketScript(detailPage, "window.blockText !== undefined"));
    EXPECT_TRUE(detailPage.url().query().contains("code=" + code));
    EXPECT_EQ(ShownBlockQuotes(detailPage), MarketBlockQuotes(*security));
}

}  // namespace

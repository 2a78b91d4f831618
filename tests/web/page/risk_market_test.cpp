// End to end: the risk-assessment window against the local market, opened
// for the logged-in demo client as the trading login opens it when the
// firm reports the assessment due: the platform service's guest login on
// session type 6, then the window through the login's registered door. The
// page reads the questionnaire and the client's level from the demo firm,
// shows the firm's confirmation, submits the answers, uploads the signed
// record, and its close passes the assessment, which the firm then reports
// as current.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <vector>

#include <QApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "market/TradeDesk.h"
#include "support/temp_dir.h"
#include "trade/core/KivLoginSDXWindowRegistry.h"
#include "web/page/page_script.h"
#include "web/page/program_market.h"

namespace {

namespace fs = std::filesystem;
using webpagetest::Evaluate;

class RiskPageMarketEndToEnd : public webpagetest::ProgramAtMarket {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strRiskState = "3";
        options.m_accounts = {account};
        options.m_strFilesFolder = m_files.path();
    }

    std::string RiskState() {
        CTcLoopbackResult state;
        m_market->Desk()->Call(
            140, webpagetest::kDemoAccount,
            [](WORD id) { return id == 1217 ? std::string("SDX.CHECK_RISK_ACCOUNT,") : std::string(); }, &state);
        return state.m_rows.size() == 1 && !state.m_rows[0].empty() ? state.m_rows[0][0] : "<none>";
    }

    static QWebEngineView* RiskWindowPage() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == QStringLiteral("风险测评"))
                return window->findChild<QWebEngineView*>();
        }
        return nullptr;
    }

    kivtest::TempDir m_files;
};

TEST_F(RiskPageMarketEndToEnd, TheQuestionnaireRunsThroughTheFirmAndThePlatformService) {
    ASSERT_EQ(RiskState(), "3") << "the demo client's assessment is due";
    const auto client = KivJyCoreV2::sharedInstance().GetActiveClientInfo(0);
    ASSERT_NE(client, nullptr);
    KivLoginSDXWindowDoor* door = RegisteredLoginSDXWindow();
    ASSERT_NE(door, nullptr) << "the program registers the risk-assessment window at start";

    m_login->road().LoginTP();
    std::vector<QVariantMap> outcomes;
    door->Open(client, [&](const QVariantMap& msg) { outcomes.push_back(msg); });
    QWebEngineView* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = RiskWindowPage()) != nullptr; }, webpagetest::kMarketWaitMs));
    QWebEnginePage& page = *view->page();

    ASSERT_TRUE(webpagetest::WaitForScript(
        page, "!!document.getElementById('paper') && !document.getElementById('paper').hidden",
        webpagetest::kMarketWaitMs))
        << Evaluate(page, "document.getElementById('error').textContent").value_or(QVariant()).toString().toStdString();
    EXPECT_EQ(Evaluate(page, "document.querySelectorAll('#options li').length"), QVariant(4));
    EXPECT_TRUE(Evaluate(page, "document.getElementById('current').textContent")->toString().contains("尚未进行"))
        << "the firm has no earlier assessment of the client";
    // The firm's confirmation comes down once the platform service has
    // signed the client in, as it would while a client reads the first
    // question.
    ASSERT_TRUE(webpagetest::WaitForScript(page, "!document.getElementById('agreementBox').hidden",
                                           webpagetest::kMarketWaitMs));
    // Every answer C, which scores 3 on each question: 30 points, C4.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(webpagetest::WaitForScript(
            page, QStringLiteral("document.getElementById('step').textContent.indexOf('第 %1 题') === 0").arg(i + 1)));
        Evaluate(page,
                 "document.querySelectorAll('#options li')[2].click(); document.getElementById('next').click(); true");
    }
    ASSERT_TRUE(webpagetest::WaitForScript(
        page, "!!document.getElementById('done') && !document.getElementById('done').disabled",
        webpagetest::kMarketWaitMs))
        << Evaluate(
               page,
               "document.getElementById('error').textContent + ' / ' + document.getElementById('uploadText').textContent")
               .value_or(QVariant())
               .toString()
               .toStdString();
    EXPECT_EQ(Evaluate(page, "document.getElementById('level').textContent"), QVariant("C4"));
    EXPECT_EQ(Evaluate(page, "document.getElementById('levelName').textContent"), QVariant("积极型"));
    EXPECT_TRUE(Evaluate(page, "document.getElementById('agreement').textContent")->toString().contains("投资有风险"));

    // The signed record went up over the platform service under the
    // client's name and the time, and the market keeps it in its folder.
    std::vector<fs::path> records;
    for (const auto& entry : fs::directory_iterator(m_files.path())) records.push_back(entry.path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(std::regex_match(records[0].filename().string(), std::regex(R"(10001_\d{14}\.html)")))
        << records[0].filename();
    std::ifstream in(records[0]);
    const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(record.find("等级 C4 积极型"), std::string::npos) << record;
    EXPECT_NE(record.find("本人已阅读《投资者风险测评结果确认书》"), std::string::npos) << record;

    Evaluate(page, "document.getElementById('done').click(); true");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, webpagetest::kMarketWaitMs));
    EXPECT_EQ(outcomes, (std::vector<QVariantMap>{{{"MSGTYPE", "kivSDXCheckOK"}}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RiskWindowPage() == nullptr; }, 5000)) << "the window closes";
    EXPECT_EQ(RiskState(), "5") << "the firm reports the assessment as current";
}

}  // namespace

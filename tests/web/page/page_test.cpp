// The web page screen without the engine: the reload rules and the
// addresses it hands the bridge, and the trading confirmation sheet.
#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/platform/widgets/AlertPresenter.h"
#include "web/bridge/bridge_fixture.h"
#include "web/page/KivWebViewController.h"
#include "web/page/WebTradeConfirmSheet.h"

namespace {

using webbridgetest::RecordingApp;
using webbridgetest::RecordingSession;
using webbridgetest::RecordingTrade;

// Drives a KivWebViewController wired to recording session, trade and app objects, and reads back
// its load count, its last address and what its bridge helper holds. Screen owns the recorders
// together with the controller, while Item and Security build the inputs. The reload test runs its
// steps in order on one screen, so each step starts from the state the one before left. The
// confirmation sheet test needs no screen and answers the alert through a queued response.
KivItemInfoPtr Item(const char* type, const char* runTag) {
    auto item = std::make_shared<KivItemInfo>();
    item->setType(QString::fromLatin1(type));
    item->setRunTag(QString::fromLatin1(runTag));
    return item;
}

class Screen {
public:
    // The controller is handed pointers to the three recorders, so it is declared last: members
    // are built in declaration order and destroyed in reverse.
    explicit Screen(KivItemInfoPtr item) : controller(nullptr, std::move(item), {&session, &trade, &app}) {}
    RecordingSession session;
    RecordingTrade trade;
    RecordingApp app;
    kivtest::TempHome home;
    KivWebViewController controller;
};

QVariantList Security(const char* code, QVariant setcode) {
    return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", setcode}}};
}

TEST(WebPageAddress, ReloadRules) {
    struct Step {
        const char* name;
        std::function<void(KivWebViewController&)> act;
        // A running total for the screen, not the loads of this step: a step that must not load
        // repeats the count of the row above.
        int loads;  // after the step
        const char* contains;
    };
    // Set code 1 followed by the text "1" stays at 2 loads, so the comparison goes by value and
    // not by variant type; set code 0 for the same code makes it 3. ReInitItem leaves the count at
    // 5, and the new item's path is expected once changeScheme makes the sixth load.
    const Step steps[] = {
        {"first load", [](KivWebViewController& c) { c.LoadRequestWeb(-1); }, 1, "qsid=12&"},
        {"a new security", [](KivWebViewController& c) { c.InitWithGGInfos(Security("600000", 1)); }, 2,
         "code=600000&setcode=1&"},
        {"the same security", [](KivWebViewController& c) { c.InitWithGGInfos(Security("600000", "1")); }, 2, ""},
        {"another market", [](KivWebViewController& c) { c.InitWithGGInfos(Security("600000", 0)); }, 3, "setcode=0&"},
        {"an empty list", [](KivWebViewController& c) { c.InitWithGGInfos({}); }, 3, ""},
        {"pop-up security", [](KivWebViewController& c) { c.InitWithGGInfos2(Security("600000", 0)); }, 4, "qsid=999&"},
        {"a message without GGVIEW",
         [](KivWebViewController& c) {
             // A security the screen has not been given before, so the count staying at 4 is due
             // to the message type and not to a repeated code.
             c.OnPushVC({{"MSGTYPE", "OTHER"}, {"PARAM0", QVariantMap{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}}}});
         },
         4, ""},
        {"GGVIEW",
         [](KivWebViewController& c) {
             c.OnPushVC({{"MSGTYPE", "GGVIEW"}, {"PARAM0", QVariantMap{{"ZQCODE", "000002"}, {"ZQSETCODE", 0}}}});
         },
         5, "code=000002&"},
        {"a new item without reload",
         [](KivWebViewController& c) { c.ReInitItem(Item("JyURL", "trade/holdings.html")); }, 5, ""},
        {"scheme change", [](KivWebViewController& c) { c.changeScheme(); }, 6,
         "/home/webApp/app/trade/holdings.html?"},
    };
    Screen screen(Item("LocalURL", "stock/index.html"));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act(screen.controller);
        EXPECT_EQ(screen.controller.loadCount(), step.loads);
        EXPECT_TRUE(screen.controller.lastAddress().contains(step.contains))
            << screen.controller.lastAddress().toStdString();
        EXPECT_EQ(screen.controller.m_webhelp().m_weburl_(), screen.controller.lastAddress());
    }
    // Set by the GGVIEW step; the new item and the scheme change after it keep the security.
    EXPECT_EQ(screen.controller.m_webhelp().curcode(), "000002");
}

TEST(WebPageAddress, PopUpPageGoesToThePageAddress) {
    Screen screen(Item("LocalURL2", "/x/detail.html"));
    screen.controller.InitWithGGInfos2(Security("600000", 1));
    EXPECT_EQ(screen.controller.m_webhelp().pageurl(), "/x/detail.html?color=black&qsid=999&refresh=5000");
    EXPECT_TRUE(screen.controller.m_webhelp().m_weburl_().isEmpty()) << "a pop-up page cannot open further pages";
}

TEST(WebPageAddress, FirmIdFollowsTheTradingCore) {
    Screen screen(Item("JyURL", "a.html"));
    // With -1 the firm id comes from the trading core: 12 while the client is there, 5 once the
    // client is reset.
    screen.controller.LoadRequestWeb(-1);
    EXPECT_TRUE(screen.controller.lastAddress().contains("qsid=12&")) << "the main client's firm";
    screen.trade.client.reset();
    screen.controller.LoadRequestWeb(-1);
    EXPECT_TRUE(screen.controller.lastAddress().contains("qsid=5&")) << "the current firm";
    screen.trade.firm.reset();
    screen.controller.LoadRequestWeb(0);
    EXPECT_TRUE(screen.controller.lastAddress().contains("qsid=0&"));
    // Client and firm are both reset by now, so the 7 can only come from the argument.
    screen.controller.LoadRequestWeb(7);
    EXPECT_TRUE(screen.controller.lastAddress().contains("qsid=7&"));
}

TEST(WebBridgeTrust, ConfirmationSheetAnswers) {
    for (const int response : {kiv::platform::kAlertFirstButtonReturn, kiv::platform::kAlertSecondButtonReturn}) {
        kiv::platform::RecordingAlertPresenter presenter;
        kiv::platform::AlertPresenter::install(&presenter);
        presenter.queueResponse(response);
        // Empty until the callback runs, which tells a sheet that never answered from one that
        // answered no.
        std::optional<bool> answer;
        kiv::web::TradeConfirmSheet(nullptr)({202, "600000", "10.5", "200"}, [&](bool ok) { answer = ok; });
        QCoreApplication::processEvents();
        // Comes before the first ASSERT, which returns from the test on failure: the presenter is
        // local to the loop body, and the installed pointer must not outlive it.
        kiv::platform::AlertPresenter::install(nullptr);
        ASSERT_EQ(presenter.records().size(), 1u);
        const kiv::platform::AlertRequest& request = presenter.records()[0].request;
        EXPECT_EQ(request.messageText, "交易确认");
        EXPECT_EQ(request.buttons, (QStringList{"确定", "取消"}));
        for (const char* part : {"202", "600000", "10.5", "200"}) EXPECT_TRUE(request.informativeText.contains(part));
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, response == kiv::platform::kAlertFirstButtonReturn);
    }
}

}  // namespace

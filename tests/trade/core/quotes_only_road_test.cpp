// The quotes-only road: one connection however often it is asked, the guest
// login and the version query sent together, the version branches with
// their default texts and the road's end whatever the answer, the guest
// retries over the platform-service session, and the road again at every
// reconnection without a second upgrade alert or update.
#include "LoginFixture.h"
#include "market/Tql.h"
#include "trade/core/KivQuotesOnlyRoad.h"

namespace tradetest {
namespace {

QVariantMap Version(int ret, const std::vector<std::vector<std::string>>& rows, int errCode = 0) {
    QVariantMap answer = AnswerOf({}, errCode);
    answer.insert(kKeyData, QByteArray::fromStdString(market::TqlAnswer(
                                "VersionAdm2:QueryUpgradeInfo", {"PKGFileName", "TipInfo", "VersionST"}, rows, ret,
                                ret == 0 ? "成功" : "已是最新版本")));
    return answer;
}

class QuotesOnlyRoadTest : public TradeCoreTest {
protected:
    QuotesOnlyRoadTest() {
        KivQuotesOnlyRoad::ResetRetryDelayForTesting();
        road.setOnSuccess([this] { ++passes; });
    }
    ~QuotesOnlyRoadTest() override { KivQuotesOnlyRoad::ResetRetryDelayForTesting(); }

    // Connects and answers the connection.
    void Connect() {
        road.initHQPara();
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    }

    ScriptedLoginBridge lb;
    RecordingLoginApp app;
    RecordingLoginAlerts alerts;
    KivQuotesOnlyRoad road{lb, app, alerts};
    int passes = 0;
};

TEST_F(QuotesOnlyRoadTest, PressedTwiceConnectsOnceThenSendsGuestLoginAndVersionQueryTogether) {
    road.initHQPara();
    road.initHQPara();
    EXPECT_EQ(lb.Of("ConnectSession").size(), 1u);
    EXPECT_EQ(lb.Of("ConnectSession")[0].session, 0);
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    EXPECT_EQ(lb.Names(), (QStringList{"ConnectSession 0", "TPHqLogin ", "CallTQL VersionAdm2:QueryUpgradeInfo"}));
    const auto query = lb.Of("CallTQL")[0];
    EXPECT_EQ(query.session, 0);
    // The query as the version service reads it.
    IXCommon reader;
    ASSERT_TRUE(reader.ReadInitIXStr("QueryUpgradeInfo", query.text.toStdString()));
    ASSERT_TRUE(reader.MoveToFirst());
    auto field = [&](const char* key) {
        return reader.GetItemValue(key, false, kIXEncodingUTF8, 256).value_or("<none>");
    };
    EXPECT_EQ(field("ClientVer"), IXCommon::UpdateVersionFormat("3.05"));
    EXPECT_EQ(field("DeviceName"), "MacOSX");
    EXPECT_EQ(field("ClientType"), "39");
    EXPECT_EQ(field("GetFrame"), "1");
    EXPECT_TRUE(road.initHQFlag());
    EXPECT_EQ(passes, 0) << "the road waits for the version answer";
}

TEST_F(QuotesOnlyRoadTest, FailedConnectionOrKickOutShowsTheQuoteAlertAndFreesTheButton) {
    for (const QString& text : {QStringLiteral("连接超时"), QStringLiteral("E_PKickout")}) {
        alerts.shown.clear();
        road.initHQPara();
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), text));
        ASSERT_EQ(alerts.shown.size(), 1u) << text.toStdString();
        EXPECT_EQ(alerts.shown[0].alert.messageText, "行情");
        EXPECT_EQ(alerts.shown[0].alert.informativeText, text);
        EXPECT_EQ(alerts.shown[0].alert.style, KivLoginAlert::Style::Informational);
        EXPECT_EQ(alerts.shown[0].alert.buttons, QStringList{"确定"});
        EXPECT_FALSE(road.initHQFlag());
        // A second failure while the alert is open adds none.
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), text));
        EXPECT_EQ(alerts.shown.size(), 1u);
        alerts.Respond(1000);
    }
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(lb.Of("TPHqLogin").empty());
}

struct VersionCase {
    const char* name;
    QVariantMap answer;
    QString informative;  // empty: no alert
    QStringList buttons;
    int response;
    QStringList log;  // what the application was asked after the answer
    bool updated;
};

TEST_F(QuotesOnlyRoadTest, VersionBranchesEndTheRoadWhateverTheAnswer) {
    const QString offer = QStringLiteral("检测到新版本，点击升级按钮进行版本升级。");
    const QString forced = QStringLiteral("请安装最新版本！如果没有升级最新版本,请关闭app后重新打开进行升级！");
    const std::vector<VersionCase> cases = {
        {"state 0: forced upgrade with the default text; the button opens the package",
         Version(0, {{"https://example.com/kiv.pkg", "", "0"}}), forced, {"强制升级"}, 1000,
         {"OpenUrl https://example.com/kiv.pkg"}, false},
        {"state 0 with TipInfo", Version(0, {{"", "请升级", "0"}}), "请升级", {"强制升级"}, 1000, {}, false},
        {"state 3: 升级 starts the update", Version(0, {{"https://example.com/p", "", "3"}}), offer,
         {"升级", "取消"}, 1000, {}, true},
        {"state 3: 取消 opens an https address", Version(0, {{"https://example.com/p", "新版", "3"}}), "新版",
         {"升级", "取消"}, 1001, {"OpenUrl https://example.com/p"}, false},
        {"state 3: 取消 with a file address opens nothing", Version(0, {{"file:///etc/passwd", "", "3"}}), offer,
         {"升级", "取消"}, 1001, {}, false},
        {"state 5: update without a dialog", Version(0, {{"", "", "5"}}), {}, {}, 0, {}, true},
        {"state 6: update without a dialog", Version(0, {{"", "", "6"}}), {}, {}, 0, {}, true},
        {"ERR_CODE not 0: no message", Version(0, {{"", "", "0"}}, -3), {}, {}, 0, {}, false},
        {"return number not 0: no message", Version(-1, {}), {}, {}, 0, {}, false},
        {"no row: no message", Version(0, {}), {}, {}, 0, {}, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLoginBridge bridge;
        RecordingLoginApp shell;
        RecordingLoginAlerts shown;
        KivQuotesOnlyRoad fresh(bridge, shell, shown);
        int ended = 0;
        fresh.setOnSuccess([&] { ++ended; });
        fresh.initHQPara();
        ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QVariant()));
        ASSERT_TRUE(bridge.Answer(QStringLiteral("CallTQL"), c.answer));
        EXPECT_EQ(ended, 1) << "the road ends at once";
        EXPECT_FALSE(fresh.initHQFlag());
        if (c.informative.isEmpty()) {
            EXPECT_TRUE(shown.shown.empty());
        } else {
            ASSERT_EQ(shown.shown.size(), 1u);
            EXPECT_EQ(shown.shown[0].alert.messageText, "版本升级");
            EXPECT_EQ(shown.shown[0].alert.informativeText, c.informative);
            EXPECT_EQ(shown.shown[0].alert.buttons, c.buttons);
            shown.Respond(c.response);
        }
        EXPECT_EQ(shell.log, c.log);
        EXPECT_EQ(bridge.updates.size(), c.updated ? 1u : 0u);
        if (c.updated) {
            EXPECT_EQ(bridge.updates[0].notify, &shell.target);
        }
    }
}

TEST_F(QuotesOnlyRoadTest, GuestFailuresRetryOverThePlatformSessionAfterGrowingDelays) {
    Connect();
    const QVariantMap failed{{QStringLiteral("CON_ERR"), 1}, {kErrInfo, QStringLiteral("连接失败")}};
    ASSERT_TRUE(lb.Answer(QStringLiteral("TPHqLogin"), failed));
    // Retries after 1, 11, 21, 31 s, then 1 s again.
    for (int delay : {1, 11, 21, 31, 1}) {
        SCOPED_TRACE(delay);
        const std::size_t before = lb.Of("TPSerLogin").size();
        clock.advance(std::chrono::milliseconds(delay * 1000 - 10));
        EXPECT_EQ(lb.Of("TPSerLogin").size(), before);
        clock.advance(std::chrono::milliseconds(10));
        ASSERT_EQ(lb.Of("TPSerLogin").size(), before + 1);
        const auto retry = lb.Of("TPSerLogin").back();
        EXPECT_EQ(retry.name, "ACL.checkuser@200");
        EXPECT_EQ(retry.text, KivQuotesOnlyRoad::GuestLoginText());
        ASSERT_TRUE(lb.Answer(QStringLiteral("TPSerLogin"), AnswerOf({}, -1, QStringLiteral("拒绝"))));
    }
    EXPECT_TRUE(alerts.shown.empty()) << "no message for a guest failure";
    // The retry of the last failure comes after 11 s; its success asks for
    // nothing more.
    clock.advance(std::chrono::seconds(11));
    const std::size_t before = lb.Of("TPSerLogin").size();
    ASSERT_TRUE(lb.Answer(QStringLiteral("TPSerLogin"), AnswerOf({})));
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(lb.Of("TPSerLogin").size(), before);
}

TEST_F(QuotesOnlyRoadTest, GuestLoginTextCarriesItsFourFields) {
    IXCommon reader;
    ASSERT_TRUE(reader.ReadInitIXStr("ACL.checkuser", KivQuotesOnlyRoad::GuestLoginText().toStdString()));
    ASSERT_TRUE(reader.MoveToFirst());
    for (auto [key, value] : {std::pair{"InputZH", "guest"}, std::pair{"LoginType", "99"},
                              std::pair{"SSOMode", "2"}, std::pair{"CHANNEL", "2"}})
        EXPECT_EQ(reader.GetItemValue(key, false, kIXEncodingUTF8, 64), value) << key;
}

TEST_F(QuotesOnlyRoadTest, ReconnectionRunsTheRoadAgainWithAtMostOneUpgradeAlertAndOneUpdate) {
    Connect();
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(0, {{"", "", "3"}})));
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(0, {{"", "", "5"}})));
    EXPECT_EQ(passes, 2);
    // The session breaks and connects again: the bridge calls the same
    // callback, and the road runs again.
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    EXPECT_EQ(lb.Of("TPHqLogin").size(), 2u);
    EXPECT_EQ(lb.Of("CallTQL").size(), 2u);
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(0, {{"", "", "3"}})));
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(0, {{"", "", "6"}})));
    EXPECT_EQ(passes, 4);
    EXPECT_EQ(alerts.shown.size(), 1u) << "the offer still open is not shown twice";
    EXPECT_EQ(lb.updates.size(), 1u) << "the running update is not started again";
    // Once it is done, a later offer may start one.
    lb.updates[0].OnUpdateDone({}, {});
    alerts.Respond(1000);
    EXPECT_EQ(lb.updates.size(), 2u);
}

}  // namespace
}  // namespace tradetest

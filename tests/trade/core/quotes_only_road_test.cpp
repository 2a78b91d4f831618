// The quotes-only road: one connection however often it is asked, the guest
// login and the version query sent together, the version branches with
// their default texts and the road's end whatever the answer, the guest
// retries over the platform-service session, and the road again at every
// reconnection without a second upgrade alert or update. A session that
// fails is asked again, by itself and on every press, until it is up; a
// trading login's road lets the user through without quotes.
#include "LoginFixture.h"
#include "market/Tql.h"
#include "trade/core/KivQuotesOnlyRoad.h"

namespace tradetest {
namespace {

QVariantMap Version(int ret, const std::vector<std::vector<std::string>>& rows, int errCode = 0) {
    QVariantMap answer = AnswerOf({}, errCode);
    answer.insert(kKeyData, QByteArray::fromStdString(market::TqlAnswer("VersionAdm2:QueryUpgradeInfo",
                                                                        {"PKGFileName", "TipInfo", "VersionST"}, rows,
                                                                        ret, ret == 0 ? "成功" : "已是最新版本")));
    return answer;
}

// Nothing here answers by itself: a test makes the road act, then plays the other side with
// lb.Answer and moves time with clock.advance. An empty QVariant to ConnectSession means
// connected, a string is the reason of a failure.
class QuotesOnlyRoadTest : public TradeCoreTest {
protected:
    QuotesOnlyRoadTest() {
        // The retry delay is reset through the class, not through a road, so it outlives each road
        // object. Without the reset, here and in the destructor, the growing delays of one test
        // would shift the first delay of the next.
        KivQuotesOnlyRoad::ResetRetryDelayForTesting();
        road.setOnSuccess([this] { ++passes; });
    }
    ~QuotesOnlyRoadTest() override { KivQuotesOnlyRoad::ResetRetryDelayForTesting(); }

    // Connects and answers the connection.
    void Connect() {
        // The ASSERT below returns only from Connect, not from the test that called it, so a
        // failed connection shows up there first and again in the checks that follow.
        road.initHQPara();
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    }

    ScriptedLoginBridge lb;
    RecordingLoginApp app;
    RecordingLoginAlerts alerts;
    // Declared after the three fakes it is built on: members are constructed in this order and
    // destroyed in reverse, so the fakes exist for the road's whole life.
    KivQuotesOnlyRoad road{lb, app, alerts};
    int passes = 0;
};

TEST_F(QuotesOnlyRoadTest, PressedTwiceConnectsOnceThenSendsGuestLoginAndVersionQueryTogether) {
    road.initHQPara();
    road.initHQPara();
    EXPECT_EQ(lb.Of("ConnectSession").size(), 1u);
    EXPECT_EQ(lb.Of("ConnectSession")[0].session, 0);
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    // The whole call list is compared, so order counts too: the query goes out although nobody has
    // answered TPHqLogin yet, and the second press has left no trace.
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
    // The flag stays true from the press until the road ends or fails; the other tests see it
    // false after a version answer and after a failed connection.
    EXPECT_TRUE(road.initHQFlag());
    EXPECT_EQ(passes, 0) << "the road waits for the version answer";
}

TEST_F(QuotesOnlyRoadTest, FailedConnectionOrKickOutShowsTheQuoteAlertAndFreesTheButton) {
    // The first text reaches the alert unchanged, while the code E_PKickout is replaced by a
    // readable sentence. Both rounds use the same road, so the second one also proves that a press
    // works after a failure.
    for (const auto& [text, shown] :
         {std::pair{QStringLiteral("连接超时"), QStringLiteral("连接超时")},
          std::pair{QStringLiteral("E_PKickout"), QStringLiteral("行情连接已被服务器断开")}}) {
        alerts.shown.clear();
        road.initHQPara();
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), text));
        ASSERT_EQ(alerts.shown.size(), 1u) << text.toStdString();
        EXPECT_EQ(alerts.shown[0].alert.messageText, "行情");
        EXPECT_EQ(alerts.shown[0].alert.informativeText, shown);
        EXPECT_EQ(alerts.shown[0].alert.cause, KivQuotesOnlyRoad::kQuoteLinkCause);
        EXPECT_EQ(alerts.shown[0].alert.style, KivLoginAlert::Style::Informational);
        EXPECT_EQ(alerts.shown[0].alert.buttons, QStringList{"确定"});
        EXPECT_FALSE(road.initHQFlag());
        // A second failure while the alert is open adds none.
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), text));
        EXPECT_EQ(alerts.shown.size(), 1u);
        // Closes the alert before the next round; left open, it would hold back the alert that
        // round expects.
        alerts.Respond(1000);
    }
    EXPECT_EQ(passes, 0);
    EXPECT_TRUE(lb.Of("TPHqLogin").empty());
}

// The cases fill this struct by position, so a new field must go in at the same place in every
// row.
struct VersionCase {
    const char* name;
    QVariantMap answer;
    QString informative;  // empty: no alert
    QStringList buttons;
    // 1000 answers with the first entry of buttons and 1001 with the second. It is not used when
    // informative is empty, as there is no alert to answer.
    int response;
    QStringList log;  // what the application was asked after the answer
    bool updated;
};

TEST_F(QuotesOnlyRoadTest, VersionBranchesEndTheRoadWhateverTheAnswer) {
    // The two default texts apply when TipInfo is empty: this one for state 3, the next for state
    // 0. A row with its own tip expects that tip instead.
    const QString offer = QStringLiteral("检测到新版本，点击升级按钮进行版本升级。");
    const QString forced = QStringLiteral("请安装最新版本！如果没有升级最新版本,请关闭app后重新打开进行升级！");
    // The log column separates opening an address from updating. State 0 with an empty address
    // opens nothing even when its button is pressed, and the cancel button of state 3 opens the
    // https address but not the file one.
    const std::vector<VersionCase> cases = {
        {"state 0: forced upgrade with the default text; the button opens the package",
         Version(0, {{"https://example.com/kiv.pkg", "", "0"}}),
         forced,
         {"强制升级"},
         1000,
         {"OpenUrl https://example.com/kiv.pkg"},
         false},
        {"state 0 with TipInfo", Version(0, {{"", "请升级", "0"}}), "请升级", {"强制升级"}, 1000, {}, false},
        {"state 3: 升级 starts the update",
         Version(0, {{"https://example.com/p", "", "3"}}),
         offer,
         {"升级", "取消"},
         1000,
         {},
         true},
        {"state 3: 取消 opens an https address",
         Version(0, {{"https://example.com/p", "新版", "3"}}),
         "新版",
         {"升级", "取消"},
         1001,
         {"OpenUrl https://example.com/p"},
         false},
        {"state 3: 取消 with a file address opens nothing",
         Version(0, {{"file:///etc/passwd", "", "3"}}),
         offer,
         {"升级", "取消"},
         1001,
         {},
         false},
        {"state 5: update without a dialog", Version(0, {{"", "", "5"}}), {}, {}, 0, {}, true},
        {"state 6: update without a dialog", Version(0, {{"", "", "6"}}), {}, {}, 0, {}, true},
        {"ERR_CODE not 0: no message", Version(0, {{"", "", "0"}}, -3), {}, {}, 0, {}, false},
        {"return number not 0: no message", Version(-1, {}), {}, {}, 0, {}, false},
        {"no row: no message", Version(0, {}), {}, {}, 0, {}, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own road and fakes, because a road remembers an open upgrade alert
        // and a running update, and either would suppress what the next case expects.
        ScriptedLoginBridge bridge;
        RecordingLoginApp shell;
        RecordingLoginAlerts shown;
        KivQuotesOnlyRoad fresh(bridge, shell, shown);
        int ended = 0;
        fresh.setOnSuccess([&] { ++ended; });
        fresh.initHQPara();
        ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QVariant()));
        ASSERT_TRUE(bridge.Answer(QStringLiteral("CallTQL"), c.answer));
        // Checked before the alert is answered: the user is let through while the upgrade dialog
        // is still open, even for the forced upgrade.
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
            // Compares addresses: the update must report to the application's own target object,
            // not to a copy or to the road.
            EXPECT_EQ(bridge.updates[0].notify, &shell.target);
        }
    }
}

TEST_F(QuotesOnlyRoadTest, GuestFailuresRetryOverThePlatformSessionAfterGrowingDelays) {
    Connect();
    // The first guest login reports failure through CON_ERR, whereas the retries below fail
    // through the error code of AnswerOf; both lead to another retry.
    const QVariantMap failed{{QStringLiteral("CON_ERR"), 1}, {kErrInfo, QStringLiteral("连接失败")}};
    ASSERT_TRUE(lb.Answer(QStringLiteral("TPHqLogin"), failed));
    // Retries after 1, 11, 21, 31 s, then 1 s again.
    for (int delay : {1, 11, 21, 31, 1}) {
        SCOPED_TRACE(delay);
        // Counting before and after pins the delay to within 10 ms. For 11, the clock moves 10990
        // ms with no new call, then 10 ms more brings exactly one.
        const std::size_t before = lb.Of("TPSerLogin").size();
        clock.advance(std::chrono::milliseconds(delay * 1000 - 10));
        EXPECT_EQ(lb.Of("TPSerLogin").size(), before);
        clock.advance(std::chrono::milliseconds(10));
        ASSERT_EQ(lb.Of("TPSerLogin").size(), before + 1);
        const auto retry = lb.Of("TPSerLogin").back();
        EXPECT_EQ(retry.name, "ACL.checkuser@200");
        EXPECT_EQ(retry.text, KivQuotesOnlyRoad::GuestLoginText());
        // Each refusal starts the next delay, so the retry must be answered before the clock moves
        // on.
        ASSERT_TRUE(lb.Answer(QStringLiteral("TPSerLogin"), AnswerOf({}, -1, QStringLiteral("拒绝"))));
    }
    EXPECT_TRUE(alerts.shown.empty()) << "no message for a guest failure";
    // The retry of the last failure comes after 11 s; its success asks for
    // nothing more.
    clock.advance(std::chrono::seconds(11));
    const std::size_t before = lb.Of("TPSerLogin").size();
    ASSERT_TRUE(lb.Answer(QStringLiteral("TPSerLogin"), AnswerOf({})));
    // 60 s is longer than the longest delay of 31 s, so a retry still pending would show up here.
    clock.advance(std::chrono::seconds(60));
    EXPECT_EQ(lb.Of("TPSerLogin").size(), before);
}

TEST_F(QuotesOnlyRoadTest, AFailedSessionIsAskedAgainUntilItIsUpAndTheRoadThenRuns) {
    road.initHQPara();
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接服务器失败: 服务器拒绝连接")));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_FALSE(road.linkUp());
    // The retries come by themselves, each interval, and fail silently.
    for (int round = 1; round <= 3; ++round) {
        clock.advance(KivQuotesOnlyRoad::kReconnectInterval - std::chrono::milliseconds(10));
        EXPECT_EQ(lb.Of("ActivationSession").size(), static_cast<std::size_t>(round - 1));
        clock.advance(std::chrono::milliseconds(10));
        ASSERT_EQ(lb.Of("ActivationSession").size(), static_cast<std::size_t>(round));
        EXPECT_EQ(lb.Of("ActivationSession").back().session, 0);
        ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接服务器失败: 服务器拒绝连接")));
    }
    EXPECT_EQ(alerts.shown.size(), 1u) << "a retry nobody waited for shows nothing";
    EXPECT_EQ(lb.Of("ConnectSession").size(), 1u) << "the bridge keeps the one callback";
    // The button asks again at once, and that failure is shown.
    alerts.Respond(1000);
    road.initHQPara();
    // Three calls from the loop plus the one from the press, which does not wait for the interval.
    EXPECT_EQ(lb.Of("ActivationSession").size(), 4u);
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接服务器失败: 服务器拒绝连接")));
    EXPECT_EQ(alerts.shown.size(), 2u);
    // The market comes up: the road runs, the alert of the loss is closed
    // and the retries stop.
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    EXPECT_TRUE(road.linkUp());
    EXPECT_EQ(alerts.dismissed, QStringList{KivQuotesOnlyRoad::kQuoteLinkCause});
    EXPECT_EQ(lb.Of("TPHqLogin").size(), 1u);
    // A return number of 1 ends the road without an upgrade message, so the rest of the test sees
    // only the link's behaviour.
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(1, {})));
    EXPECT_EQ(passes, 1);
    const std::size_t asked = lb.Of("ActivationSession").size();
    // Four intervals without a further call show that the retry timer stopped, and did not merely
    // start over.
    clock.advance(KivQuotesOnlyRoad::kReconnectInterval * 4);
    EXPECT_EQ(lb.Of("ActivationSession").size(), asked);
}

TEST_F(QuotesOnlyRoadTest, ALinkThatBreaksIsShownOnceAndAskedAgain) {
    Connect();
    ASSERT_TRUE(lb.Answer(QStringLiteral("CallTQL"), Version(1, {})));
    ASSERT_EQ(passes, 1);
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QStringLiteral("服务器关闭了连接")));
    ASSERT_EQ(alerts.shown.size(), 1u) << "the loss of a link that was up";
    EXPECT_EQ(alerts.shown[0].alert.informativeText, "服务器关闭了连接");
    clock.advance(KivQuotesOnlyRoad::kReconnectInterval);
    EXPECT_EQ(lb.Of("ActivationSession").size(), 1u);
    // The failed retry adds no alert, since the one for the loss is still open and no press is
    // waiting for a result.
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接超时")));
    EXPECT_EQ(alerts.shown.size(), 1u);
    ASSERT_TRUE(lb.Answer(QStringLiteral("ConnectSession"), QVariant()));
    // The first dismissal comes from Connect, when no alert was open, and the second from this
    // reconnection.
    EXPECT_EQ(alerts.dismissed.size(), 2u) << "dismissed at each connection";
    EXPECT_EQ(lb.Of("TPHqLogin").size(), 2u);
}

// With OnFailure::Pass a failure counts as a pass instead of an alert. The moment differs: on a
// first connection the pass comes with the failed answer, but after an earlier failure it comes
// inside initHQPara, before any answer.
TEST_F(QuotesOnlyRoadTest, ATradingLoginsRoadPassesWithoutQuotes) {
    struct Case {
        const char* name;
        bool failedBefore;  // "独立行情" failed before the trading login
    };
    for (const Case& c : {Case{"the first connection fails", false}, Case{"the session failed before", true}}) {
        SCOPED_TRACE(c.name);
        ScriptedLoginBridge bridge;
        RecordingLoginAlerts shown;
        KivQuotesOnlyRoad fresh{bridge, app, shown};
        int passed = 0;
        fresh.setOnSuccess([&] { ++passed; });
        if (c.failedBefore) {
            fresh.initHQPara();
            ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接超时")));
            // Drops the alert of the earlier failed press, so that the check for no alerts covers
            // only the trading login's road.
            shown.shown.clear();
        }
        fresh.initHQPara(KivQuotesOnlyRoad::OnFailure::Pass);
        if (!c.failedBefore) {
            ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接超时")));
        }
        EXPECT_EQ(passed, 1) << "through without quotes";
        if (c.failedBefore) {
            EXPECT_EQ(bridge.Of("ActivationSession").size(), 1u) << "asked again at once";
            ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QStringLiteral("连接超时")));
        }
        EXPECT_TRUE(shown.shown.empty()) << "no quote alert over the way in";
        // The failure of the renewed attempt must not pass a second time; the count is still the
        // one from initHQPara.
        EXPECT_EQ(passed, 1);
        // Quotes come up later: the road runs again.
        ASSERT_TRUE(bridge.Answer(QStringLiteral("ConnectSession"), QVariant()));
        ASSERT_TRUE(bridge.Answer(QStringLiteral("CallTQL"), Version(1, {})));
        // The success callback runs again when quotes arrive later, so whoever sets it must cope
        // with more than one call.
        EXPECT_EQ(passed, 2);
    }
}

TEST_F(QuotesOnlyRoadTest, ASessionTheBridgeCannotOpenFailsAndIsAskedForAgain) {
    // Records the call as usual but reports through the return value whether the session could be
    // opened. While opens is false the road learns of the failure from that value alone, as no
    // callback is ever answered.
    struct RefusingBridge : ScriptedLoginBridge {
        bool ConnectSession(int nType, const SessionCallParam& callBack) override {
            ScriptedLoginBridge::ConnectSession(nType, callBack);
            return opens;
        }
        bool opens = false;
    } bridge;
    RecordingLoginAlerts shown;
    KivQuotesOnlyRoad fresh{bridge, app, shown};
    fresh.initHQPara();
    ASSERT_EQ(shown.shown.size(), 1u);
    // No reason text comes with a refused call, so the alert carries a fixed sentence.
    EXPECT_EQ(shown.shown[0].alert.informativeText, "行情服务器连接失败");
    EXPECT_FALSE(fresh.initHQFlag()) << "the button works again";
    bridge.opens = true;
    clock.advance(KivQuotesOnlyRoad::kReconnectInterval);
    // One refused call plus one after the interval. ActivationSession is for a session the bridge
    // has accepted before, and here there was none.
    EXPECT_EQ(bridge.Of("ConnectSession").size(), 2u) << "asked for the session again, not a reconnection";
    EXPECT_TRUE(bridge.Of("ActivationSession").empty());
}

TEST_F(QuotesOnlyRoadTest, GuestLoginTextCarriesItsFourFields) {
    IXCommon reader;
    ASSERT_TRUE(reader.ReadInitIXStr("ACL.checkuser", KivQuotesOnlyRoad::GuestLoginText().toStdString()));
    ASSERT_TRUE(reader.MoveToFirst());
    // The values are compared as text, and a missing key fails the comparison too.
    for (auto [key, value] : {std::pair{"InputZH", "guest"}, std::pair{"LoginType", "99"}, std::pair{"SSOMode", "2"},
                              std::pair{"CHANNEL", "2"}})
        EXPECT_EQ(reader.GetItemValue(key, false, kIXEncodingUTF8, 64), value) << key;
}

TEST_F(QuotesOnlyRoadTest, ReconnectionRunsTheRoadAgainWithAtMostOneUpgradeAlertAndOneUpdate) {
    Connect();
    // Leaves the state 3 offer open on purpose; the later answers run against this open alert.
    // Each answer ends the road once more, even two answers to the same query, which gives 2
    // passes here and 4 after the reconnection.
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
    // Accepts the offer left open since the first answer. The count goes from 1 to 2 only because
    // the update started by state 5 was reported done just before.
    alerts.Respond(1000);
    EXPECT_EQ(lb.updates.size(), 2u);
}

}  // namespace
}  // namespace tradetest

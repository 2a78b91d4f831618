// The trading login sequence over a scripted bridge: the request texts in
// their field order, the records made of the answers, the core's state,
// the alerts and MSG_LOGIN_OK; every failure road; the re-login after a
// reconnection; the risk assessment and the option login.
#include <QStringDecoder>

#include "LoginFixture.h"
#include "market/Tql.h"
#include "market/Universe.h"
#include "trade/core/KivTradeLoginSequence.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradetest {
namespace {

// Each host type has its own trading site: ordinary logins connect to 102 and option logins to
// 104. Mode 8 serves all the host types used here. Firms 18 and 24 list just the ordinary site,
// for the rules tied to their numbers.
constexpr char kFirms[] =
    R"(<ITEM QsTag="演示证券" QsId="7100" QsJc="DEMO" PtjySite="102" XyjySite="103" QhjySite="105" GgjySite="106" QqjySite="104">)"
    R"(<LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1,2,3,4"/></LoginMode>)"
    R"(<Branch><ITEM ID="8" Name="总部" HostType="0"/></Branch></ITEM>)"
    R"(<ITEM QsTag="十八证券" QsId="18" PtjySite="102"/><ITEM QsTag="廿四证券" QsId="24" PtjySite="102"/>)";

// The field numbers stand in the same order as the values of Row, so the two must be changed
// together. 125 tells the kind of row, 281 is the credit flag, 1224 the no-trade flag and 149 the
// text.
const std::vector<int> kLoginFields = {120, 122, 1212, 110, 166, 125, 281, 1224, 1210, 1232, 149};
// One answer row with usual values, so that a case names the few it changes. The kind is 9 for a
// customer account and 8 for a fund account.
QStringList Row(const QString& account, int zhlb, int credit = 0, int nojy = 0, const QString& mode = "0",
                const QString& f1210 = "1", const QString& retinfo = {}) {
    return {account,
            "名" + account,
            "8",
            "7",
            mode,
            QString::number(zhlb),
            QString::number(credit),
            QString::number(nojy),
            f1210,
            "0",
            retinfo};
}
// These pair one to one with the values of Code: 123 is the shareholder code, 125 its kind and 121
// the fund account it belongs to.
const std::vector<int> kCodeFields = {123, 124, 125, 121, 173, 281, 1213};
// The fund account is sent as the text "(null)", which the record must hold as empty.
QStringList Code(const QString& code, int zhlb) {
    return {code, "股东", QString::number(zhlb), "(null)", "S1", "0", "x"};
}

// The firms are in the core before the form is made.
class FirmsLoaded : public TradeCoreTest {
public:
    // A base class is fully constructed before the members of the derived class. The form below is
    // a member, and it must find the firms in the core when it is made.
    FirmsLoaded() {
        WriteFirms(home, kFirms);
        Core().LoadTradeXML();
    }
};

// Two bridges record here: lb is the one the sequence sends through, while the inherited bridge
// notes the sessions the core quits. The members are public because the case tables pass the
// fixture to functions outside it.
class TradeLoginSequenceTest : public FirmsLoaded {
public:
    TradeLoginSequenceTest() {
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_LOGIN_OK,
            [this](const kiv::platform::Notification& note) { loginOK.push_back(note.userInfo); });
        kiv::platform::NotificationCenter::defaultCenter().addObserver(
            &observer, kiv::notifications::MSG_POPUP_INFO,
            [this](const kiv::platform::Notification& note) { popups << note.object.toString(); });
        custom.setM_bsavejyzh(0);
    }
    // The notification centre is shared and outlives the test, while the callbacks hold this
    // fixture, so they are taken out before its members go.
    ~TradeLoginSequenceTest() override { kiv::platform::NotificationCenter::defaultCenter().removeObserver(&observer); }

    // The input check comes first because it stores the branch number the login is sent with. If
    // the check fails, the helper returns without starting the login, and the test itself runs on.
    void Start(const QString& account = "10001", const QString& password = "111111", const QString& tx = {}) {
        entries.texts[KivTradeLoginEntries::Account] = account;
        entries.texts[KivTradeLoginEntries::Password] = password;
        ASSERT_TRUE(form.CheckInput());
        seq.toDoLogin(account, password, tx);
    }
    // The scripted bridge gives these logins session 2000. The result is null until a login is
    // complete, and again once the account has quit.
    std::shared_ptr<KivTC50ClientInfo> Held() { return Core().GetClientInfo(2000); }
    // The text of the latest call of that kind, or an empty one when none was made, so a missing
    // request shows as a failed comparison.
    QString LastText(const QString& what) { return lb.Of(what).empty() ? QString() : lb.Of(what).back().text; }
    // Connects, answers 100 with rows and 1122 with codes.
    void LogIn(const std::vector<QStringList>& rows, const std::vector<QStringList>& codes = {Code("A1", 1)}) {
        // Leads a login up to the answer of the 1122 query. A query that follows it, such as 140
        // or the one for other shareholder codes, is left open for the test to answer.
        Start();
        ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
        ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, rows))));
        // Some logins skip the 1122 query. The test looks at all recorded calls, so a test that
        // logs in more than once clears lb.calls first, or an old query would count.
        if (!lb.Of("Job").empty()) {
            ASSERT_TRUE(lb.Answer("Job", AnswerOf(FiveX(0, {}, kCodeFields, codes)), "1122"));
        }
    }

    ScriptedLoginBridge lb;
    FakeEntries entries;
    RecordingLoginAlerts alerts;
    CustomSetting custom;
    // Members are made in the order they are declared, so the bridge, entries, alerts and settings
    // above exist before the form, and the form before the sequence that refers to it.
    KivTradeLoginForm form{Core(), &custom, entries, alerts, [] { return 0; }};
    QStringList hooks;
    bool startup = false;
    KivTradeLoginSequence seq{Core(),
                              lb,
                              form,
                              alerts,
                              &custom,
                              KivTradeLoginSequence::Hooks{
                                  [this](bool busy) { hooks << (busy ? "busy" : "idle"); },
                                  [this] { hooks << "clear"; },
                                  [this](int flag) { hooks << QStringLiteral("OnLoginOK %1").arg(flag); },
                                  [this] { return startup; },
                                  [this] { hooks << "initHQPara"; },
                                  [this] { hooks << "leave"; },
                                  [this] { hooks << "LoginTP"; },
                                  [this] { hooks << "OnOptionLoginOK"; },
                              }};
    QObject observer;
    std::vector<QVariantMap> loginOK;
    QStringList popups;
};

TEST_F(TradeLoginSequenceTest, LoginRoadFromConnectionToMsgLoginOk) {
    // Set before the start because the login request carries it as field 1300.
    seq.setBundleVersion("3.5");
    startup = true;
    Start("10001", "111111", "tx99");
    ASSERT_EQ(lb.Of("TCJYConnectSession").size(), 1u);
    EXPECT_EQ(lb.Of("TCJYConnectSession")[0].name, "102");
    // Nothing but the connection has gone out yet. The login request follows when the connection
    // is answered: an empty value means success, and a text is the reason of a failure.
    EXPECT_EQ(seq.state(), KivTradeLoginSequence::State::Connecting);
    // The password kept for the login must not hold the typed text in readable form.
    EXPECT_EQ(seq.m_clientinfo()->inputsave()->storedPassword().contains("111111"), false);
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    const QString login = LastText("Check");
    // The fields are compared as a list, so their order is checked as well as their presence.
    EXPECT_EQ(FieldIds(login), (QList<int>{120, 134, 125, 123, 1206, 1292, 1203, 1210, 138, 1300}));
    EXPECT_EQ(FieldValue(login, 120), "10001");
    EXPECT_EQ(FieldValue(login, 134), "111111");
    EXPECT_EQ(FieldValue(login, 125), "8");
    EXPECT_EQ(FieldValue(login, 1206), "39");
    EXPECT_EQ(FieldValue(login, 138), "tx99");
    EXPECT_EQ(FieldValue(login, 1300), "3.5");
    // The branch and client type are set on the session before the login request, which is why the
    // first three names after the connection are compared in order.
    EXPECT_EQ(lb.Names().mid(1, 3), (QStringList{"SetBranchID 8", "SetCliType 39", "Check 100"}));
    EXPECT_EQ(lb.checkStages, std::vector<int>{0}) << "the login runs its whole exchange, answer rows included";

    // C1 is the customer row and Z1 the fund row. The session is told of the success at once,
    // before the shareholder codes are known.
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("C1", 9), Row("Z1", 8)}))));
    EXPECT_TRUE(lb.Names().contains("LoginSuccess C1/C1/8/7100"));
    const QString codes = LastText("Job");
    EXPECT_EQ(FieldIds(codes), (QList<int>{120, 134, 125, 123, 1292, 110}));
    // The 7 comes from the login answer's field 110 and is passed on to the shareholder query.
    EXPECT_EQ(FieldValue(codes, 110), "7");
    // The login is announced after the shareholder codes have arrived, so at this point nothing
    // may have been posted.
    EXPECT_TRUE(loginOK.empty());
    ASSERT_TRUE(lb.Answer("Job", AnswerOf(FiveX(0, {}, kCodeFields, {Code("A1", 1), Code("0001", 0)})), "1122"));

    const auto held = Held();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->khh()->account(), "C1");
    EXPECT_EQ(held->mainzjzh()->account(), "Z1");
    ASSERT_EQ(held->gdinfo().size(), 2u);
    // The first code's fund account was sent as "(null)".
    EXPECT_EQ(held->gdinfo()[0]->zjzh(), "") << "(null) read as empty";
    EXPECT_EQ(Core().GetActiveClientInfo(0), held);
    ASSERT_EQ(loginOK.size(), 1u);
    const QVariantMap info = loginOK[0];
    EXPECT_EQ(info.value("KHH"), "C1");
    EXPECT_EQ(info.value("Name"), "名C1");
    EXPECT_EQ(info.value("ZJZH").toStringList(), QStringList{"Z1"});
    EXPECT_EQ(info.value("HostType"), "0");
    EXPECT_EQ(info.value("SessionID"), "2000");
    EXPECT_EQ(info.value("QSID"), "7100");
    EXPECT_EQ(info.value("AccontType"), "8");
    EXPECT_EQ(info.value("BranchID"), "8");
    // The wait ends before the form is cleared and the window is told. Starting the quote road
    // comes last and belongs to start-up, which was switched on above.
    EXPECT_EQ(hooks, (QStringList{"busy", "idle", "clear", "OnLoginOK 0", "initHQPara"}));
    EXPECT_EQ(seq.state(), KivTradeLoginSequence::State::Idle);
    EXPECT_FALSE(form.IsShowYZM());
    EXPECT_TRUE(alerts.shown.empty());

    // A reconnection logs in again with 1214 and posts nothing.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    // Field 1214 marks a login made again on a session the core already holds.
    EXPECT_EQ(FieldValue(LastText("Check"), 1214), "1");
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("C1", 9), Row("Z1", 8)}))));
    ASSERT_TRUE(lb.Answer("Job", AnswerOf(FiveX(0, {}, kCodeFields, {Code("A2", 1)})), "1122"));
    EXPECT_EQ(loginOK.size(), 1u);
    // The new code is read through the core while the list still has one account: the existing
    // record was changed and no second one added.
    EXPECT_EQ(Held()->gdinfo()[0]->gddm(), "A2") << "the stored record updated";
    EXPECT_EQ(Core().GetAllClientInfo().size(), 1u);
    // A failed reconnection of a held session is left to the session.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QStringLiteral("断开")));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_TRUE(lb.Of("SessionQuit").empty());
    // So is its login again when it does not go out (the link went down
    // once more): the next connection logs in.
    lb.refused = {QStringLiteral("Check")};
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    lb.refused.clear();
    // The connection was made but the login request was refused by the bridge. For a first login
    // this would end the attempt with an alert; for a held account nothing is shown and it stays
    // in the core.
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(Core().GetAllClientInfo().size(), 1u);
    EXPECT_EQ(loginOK.size(), 1u);
}

TEST_F(TradeLoginSequenceTest, ALoginAgainSettlesAPasswordChangeWhoseAnswerWasLost) {
    int relogins = 0;
    QObject observer;
    kiv::platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QString::fromLatin1(kiv::notifications::MSG_JY_RELOGIN), [&](const auto& n) {
            ++relogins;
            EXPECT_EQ(n.userInfo.value("SessionID").toInt(), 2000);
        });
    Start("10001", "111111");
    LogIn({Row("C1", 9), Row("Z1", 8)});
    const auto held = Held();
    ASSERT_NE(held, nullptr);
    // A change to 222333 whose answer was lost: either password holds.
    KivJyCoreV2::KeepPossiblePassword(*held, "222333");
    // While the result of the change is unknown both passwords are accepted, so the user can
    // unlock with either; a third one is still refused.
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*held, "111111"));
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*held, "222333"));
    EXPECT_FALSE(KivJyCoreV2::IsLoginPassword(*held, "333444"));

    // The link back: the login with the old password is refused, the new
    // one is tried and taken, and the account stays logged in.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    EXPECT_EQ(FieldValue(LastText("Check"), 134), "111111");
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(-10, "交易密码错误", kLoginFields, {}))));
    // The refusal is answered at once with a second login on the same session, carrying the other
    // password.
    EXPECT_EQ(FieldValue(LastText("Check"), 134), "222333") << "tried with the other password";
    EXPECT_TRUE(alerts.shown.empty()) << "no failure shown while the other password is tried";
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("C1", 9), Row("Z1", 8)}))));
    // The re-login is posted when the login itself is accepted, before the shareholder query is
    // answered.
    EXPECT_EQ(relogins, 1);
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*held, "222333"));
    // The accepted login settles the question, so the old password stops being valid from here on.
    EXPECT_FALSE(KivJyCoreV2::IsLoginPassword(*held, "111111")) << "the login told which";
    EXPECT_EQ(Core().GetClientInfo(2000), held);
    // The link the refused login ends may go down under the shareholder
    // codes' query that follows: its answer lost, the account stays for the
    // next connection's login.
    ASSERT_TRUE(lb.Answer("Job", QVariantMap{{kErrCode, 10004}, {kErrType, 7}, {kErrInfo, "连接已断开"}}, "1122"));
    // The lost answer comes as an error map from the bridge, not as a return number from the firm,
    // so it does not count as a refusal: no alert, and the same record stays.
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(Core().GetClientInfo(2000), held);
    EXPECT_TRUE(KivJyCoreV2::IsLoginPassword(*held, "222333"));

    // So does a login again whose answer is lost.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    // A timeout is treated like the lost link above. The password settled before remains the one
    // in use.
    ASSERT_TRUE(lb.Answer("Check", QVariantMap{{kErrCode, 10001}, {kErrType, 7}, {kErrInfo, "作业超时"}}));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(Core().GetClientInfo(2000), held);

    // A login again that the session could not send leaves the account to
    // the next connection's login.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    // This error says that the request did not go out, so it tells nothing about the password and
    // the account is kept.
    ASSERT_TRUE(lb.Answer("Check", QVariantMap{{kErrCode, 20000}, {kErrType, 100}, {kErrInfo, "系统重连中,请稍后!"}}));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(Core().GetClientInfo(2000), held);

    // Refused with both: the account ends as a refused login does.
    KivJyCoreV2::KeepPossiblePassword(*held, "999999");
    // Two passwords are possible again, 222333 and now 999999. The first refusal leads to the
    // second attempt; the second leaves none to try, so the alert comes and the record is removed.
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(-10, "交易密码错误", kLoginFields, {}))));
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(-10, "交易密码错误", kLoginFields, {}))));
    EXPECT_FALSE(alerts.shown.empty());
    EXPECT_EQ(Core().GetClientInfo(2000), nullptr);
}

// Each case plays the exchange up to its failing step; the loop then checks the outcome common to
// all of them.
struct FailCase {
    const char* name;
    std::function<void(TradeLoginSequenceTest&)> run;
    QString text;
    bool codeRow;  // DoLoginFail ran
};

// A failure at any step shows one alert with the firm's name as title, ends the attempt and quits
// the session once. Those after the connection also clear the form and bring the code row; a
// refused connection does neither.
TEST_F(TradeLoginSequenceTest, FailureRoads) {
    const std::vector<FailCase> cases = {
        {"connection failure before the core holds the account",
         [](auto& t) { ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QStringLiteral("连接被拒绝"))); }, "连接被拒绝",
         false},
        {"ssl touch error",
         [](auto& t) {
             // The handshake step lies between the connection and the login request and takes
             // place when its setting is on.
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("SSLTouch", AnswerOf({}, -2, QStringLiteral("握手失败"))));
         },
         "握手失败", true},
        {"100 with ERR_CODE",
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf({}, -5, QStringLiteral("已被迫下线"))));
         },
         "已被迫下线", true},
        {"100 with a return number and its text",
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf(FiveX(-11, "密码错误", kLoginFields, {}))));
         },
         "密码错误", true},
        {"100 with a return number and no text",
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             // The return number is negative but has no text, so a general message is shown; an
             // alert without a reason would tell the user nothing.
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf(FiveX(-1, "", kLoginFields, {}))));
         },
         "ix未知错误", true},
        {"1122 with ERR_CODE",
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("Z1", 8)}))));
             ASSERT_TRUE(t.lb.Answer("Job", AnswerOf({}, -3, QStringLiteral("超时")), "1122"));
         },
         "超时", true},
        {"1122 with a return number",
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("Z1", 8)}))));
             ASSERT_TRUE(t.lb.Answer("Job", AnswerOf(FiveX(-4, "无股东", kCodeFields, {})), "1122"));
         },
         "无股东", true},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        Core().QuitAllClient();
        // Cleared after the accounts have quit, so that the quits of the last case are not counted
        // for this one.
        bridge.quits.clear();
        lb.calls.clear();
        alerts.shown.clear();
        hooks.clear();
        // The code row left by an earlier failure would make the input check ask for a code, and
        // Start could not begin the login.
        form.SetShowYZM(false);
        // The handshake setting is taken from the start of the case's name, so renaming the "ssl"
        // case would leave its step out.
        custom.setM_bjysslShake(QString(c.name).startsWith("ssl") ? 1 : 0);
        Start();
        c.run(*this);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0].alert.messageText, "演示证券");
        EXPECT_EQ(alerts.shown[0].alert.informativeText, c.text);
        EXPECT_EQ(alerts.shown[0].alert.style, KivLoginAlert::Style::Critical);
        EXPECT_EQ(form.IsShowYZM(), c.codeRow);
        EXPECT_EQ(hooks.last(), c.codeRow ? "idle" : "idle");
        EXPECT_EQ(hooks.contains("clear"), c.codeRow);
        EXPECT_EQ(seq.state(), KivTradeLoginSequence::State::Idle);
        EXPECT_TRUE(Core().GetAllClientInfo().empty());
        EXPECT_TRUE(loginOK.empty());
        // The session is quit: by the bridge directly, or by the core.
        EXPECT_EQ(lb.Of("SessionQuit").size() + static_cast<std::size_t>(bridge.quits.size()), 1u);
    }
    custom.setM_bjysslShake(0);
}

// A step the bridge does not take gets no answer: the attempt ends as a
// failed answer ends it, instead of waiting for good.
TEST_F(TradeLoginSequenceTest, AStepThatIsNotSentEndsTheAttempt) {
    // pszRefused names the step the bridge turns down, with the function number added for a query,
    // and run answers the steps before it. The refused step itself has no answer to give.
    struct UnsentCase {
        const char* pszRefused;
        bool bSsl;
        std::function<void(TradeLoginSequenceTest&)> run;
    };
    const std::vector<UnsentCase> cases = {
        {"SSLTouch", true, [](auto& t) { ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant())); }},
        {"Check", false, [](auto& t) { ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant())); }},
        {"Job1122", false,
         [](auto& t) {
             ASSERT_TRUE(t.lb.Answer("TCJYConnectSession", QVariant()));
             ASSERT_TRUE(t.lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("Z1", 8)}))));
         }},
    };
    for (const UnsentCase& c : cases) {
        SCOPED_TRACE(c.pszRefused);
        Core().QuitAllClient();
        bridge.quits.clear();
        lb.calls.clear();
        lb.refused = {QString::fromLatin1(c.pszRefused)};
        alerts.shown.clear();
        hooks.clear();
        form.SetShowYZM(false);
        custom.setM_bjysslShake(c.bSsl ? 1 : 0);
        Start();
        c.run(*this);
        // With no answer there is no reason to show, so each step gives the same general text
        // about the connection.
        EXPECT_EQ(alerts.Texts(), QStringList{"演示证券|连接交易主站失败"});
        EXPECT_EQ(seq.state(), KivTradeLoginSequence::State::Idle);
        EXPECT_TRUE(hooks.contains("clear")) << "the login form is cleared as after a failed answer";
        EXPECT_TRUE(Core().GetAllClientInfo().empty());
        EXPECT_TRUE(loginOK.empty());
    }
    // Later logins through this bridge would otherwise still be turned down.
    lb.refused.clear();
    custom.setM_bjysslShake(0);
}

TEST_F(TradeLoginSequenceTest, SessionIdZeroEndsTheAttemptAtOnce) {
    // A session number of 0 means that none was opened. No answer will follow, so the attempt ends
    // within Start: the form is released without having been marked busy, and there is nothing to
    // quit.
    lb.nextSession = 0;
    Start();
    EXPECT_EQ(seq.state(), KivTradeLoginSequence::State::Idle);
    ASSERT_EQ(alerts.Texts(), QStringList{"演示证券|连接交易主站失败"});
    EXPECT_EQ(hooks, QStringList{"idle"});
    EXPECT_TRUE(lb.Of("Check").empty());
}

TEST_F(TradeLoginSequenceTest, AnAccountAlreadyLoggedIn) {
    LogIn({Row("Z1", 8)});
    ASSERT_EQ(loginOK.size(), 1u);
    for (bool same : {false, true}) {
        SCOPED_TRACE(same);
        // The setting decides how a second login of a held account ends: when off, it is refused
        // with an alert; when on, the window is left as after a success. In neither case does a
        // request go out.
        Core().canSameAcount = same;
        lb.calls.clear();
        hooks.clear();
        alerts.shown.clear();
        Start();
        EXPECT_TRUE(lb.calls.empty()) << "nothing is sent";
        if (same) {
            EXPECT_TRUE(alerts.shown.empty());
            EXPECT_EQ(hooks, QStringList{"leave"});
        } else {
            EXPECT_EQ(alerts.Texts(), QStringList{"演示证券|此账号已登录！"});
        }
    }
}

// At start-up the main window comes only after the quote road: an account
// that logged in while that road still runs is not refused when the user
// presses again, the road is asked to go on.
TEST_F(TradeLoginSequenceTest, AtStartUpALoggedInAccountGoesOnToTheMainWindow) {
    startup = true;
    LogIn({Row("Z1", 8)});
    ASSERT_EQ(loginOK.size(), 1u);
    EXPECT_TRUE(hooks.contains("initHQPara"));
    // With this setting off a second login is normally refused with an alert, so the silent result
    // below can come from start-up alone.
    Core().canSameAcount = false;
    lb.calls.clear();
    hooks.clear();
    alerts.shown.clear();
    Start();
    EXPECT_TRUE(lb.calls.empty()) << "nothing is sent";
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(hooks, QStringList{"initHQPara"});
    // The login is not announced a second time; the count is still that of the first one.
    EXPECT_EQ(loginOK.size(), 1u);
    EXPECT_EQ(Core().GetMainClientInfo(), Held());
}

struct RowsCase {
    const char* name;
    std::vector<QStringList> rows;
    std::function<void(const KivTC50ClientInfo&)> check;
};

// Kind 9 fills the customer account and kind 8 the fund account. When the answer has just one of
// them, the other is made from it: C1 alone also becomes the main fund account with kind 8, and Z1
// alone the customer account with kind 9.
TEST_F(TradeLoginSequenceTest, AnswerRowsBecomeTheAccountRecords) {
    const std::vector<RowsCase> cases = {
        {"one customer row",
         {Row("C1", 9)},
         [](const auto& c) {
             EXPECT_EQ(c.khh()->zhlb(), 9);
             EXPECT_EQ(c.mainzjzh()->account(), "C1");
             EXPECT_EQ(c.mainzjzh()->zhlb(), 8);
         }},
        {"one fund row",
         {Row("Z1", 8)},
         [](const auto& c) {
             EXPECT_EQ(c.mainzjzh()->zhlb(), 8);
             EXPECT_EQ(c.khh()->account(), "Z1");
             EXPECT_EQ(c.khh()->zhlb(), 9);
         }},
        {"flags 0,1,0",
         {Row("Z1", 8, 0, 0), Row("Z2", 8, 0, 1), Row("Z3", 8, 0, 0)},
         [](const auto& c) {
             // A fund row with the no-trade flag 0 becomes the main account, and a later one
             // replaces an earlier. So Z3 takes the place of Z1, which is not moved to the others,
             // and Z2 with flag 1 is the one sub-account.
             EXPECT_EQ(c.mainzjzh()->account(), "Z3");
             ASSERT_EQ(c.subzjzh().size(), 1u);
             EXPECT_EQ(c.subzjzh()[0]->account(), "Z2");
         }},
        {"flags 1,1,1",
         {Row("Z1", 8, 0, 1), Row("Z2", 8, 0, 1), Row("Z3", 8, 0, 1)},
         [](const auto& c) {
             // When no fund row has the flag 0, the first is taken as the main account and the
             // rest follow as sub-accounts in their order.
             EXPECT_EQ(c.mainzjzh()->account(), "Z1");
             ASSERT_EQ(c.subzjzh().size(), 2u);
             EXPECT_EQ(c.subzjzh()[1]->account(), "Z3");
         }},
        {"empty 166 and 1210 \"0\"",
         {Row("Z1", 8, 0, 0, "", "0")},
         [](const auto& c) {
             // An empty order mode is kept as -1, apart from a real mode 0. A "0" in field 1210
             // makes the account ask for the trading password, and the usual "1" does not.
             EXPECT_EQ(c.mainzjzh()->bjwtfs(), -1);
             EXPECT_TRUE(c.isPopJYMMYZ());
         }},
        {"retinfo with an escaped line break",
         {Row("Z1", 8, 0, 0, "0", "1", "甲\\n乙")},
         [](const auto& c) {
             // The server sends the line break as two characters, a backslash and an n; the record
             // holds a real one.
             EXPECT_EQ(c.mainzjzh()->retinfo(), "甲\n乙");
             EXPECT_FALSE(c.isPopJYMMYZ());
         }},
    };
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.name);
        Core().QuitAllClient();
        lb.calls.clear();
        LogIn(c.rows);
        ASSERT_NE(Held(), nullptr);
        c.check(*Held());
    }
}

TEST_F(TradeLoginSequenceTest, FuturesAndHongKongSkip1122AndMachFlagTwoUses1235) {
    // Set before the start, since it decides which field the login request carries: 1235 takes the
    // place of 1292.
    lb.machFlag = 2;
    Start();
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    EXPECT_TRUE(FieldIds(LastText("Check")).contains(1235));
    EXPECT_FALSE(FieldIds(LastText("Check")).contains(1292));
    // The last row's credit flag makes host type 2.
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, kLoginFields, {Row("Z1", 8, 0), Row("", 9, 2)}))));
    // The first row has the credit flag 0 and the last has 2, and the last decides. Host type 2
    // needs no shareholder query, so the login is complete with this answer.
    EXPECT_TRUE(lb.Of("Job").empty()) << "no 1122";
    ASSERT_EQ(loginOK.size(), 1u);
    EXPECT_EQ(loginOK[0].value("HostType"), "2");
}

TEST_F(TradeLoginSequenceTest, NoMainFundAccountPostsNoZjzh) {
    LogIn({Row("", 8)});
    ASSERT_EQ(loginOK.size(), 1u);
    // The fund row has an empty account. The key is left out entirely, so a receiver must test for
    // it and not expect an empty list.
    EXPECT_FALSE(loginOK[0].contains("ZJZH"));
}

TEST_F(TradeLoginSequenceTest, OtherShareholderCodesKeep40And41AndFailWithAnAlertOnly) {
    Core().isOtherGDCX = true;
    LogIn({Row("Z1", 8)});
    // LogIn has answered the ordinary shareholder query, and the second one follows it, told apart
    // by field 361. Both have function 1122.
    ASSERT_EQ(lb.Of("Job").size(), 2u);
    EXPECT_EQ(FieldValue(LastText("Job"), 361), "1");
    ASSERT_TRUE(
        lb.Answer("Job", AnswerOf(FiveX(0, {}, kCodeFields, {Code("H1", 40), Code("A9", 1), Code("H2", 41)})), "1122"));
    // Of the three rows the kinds 40 and 41 are kept and A9 of kind 1 is left out, which puts H2
    // at index 1.
    ASSERT_EQ(Held()->othergdinfo().size(), 2u);
    EXPECT_EQ(Held()->othergdinfo()[1]->gddm(), "H2");
    // Again, failing: the account stays.
    Held()->FetchFXCPflag(nullptr);
    seq.FetchOtherGDDM(2000);
    ASSERT_TRUE(lb.Answer("Job", AnswerOf(FiveX(-9, "港股通未开通", kCodeFields, {})), "1122"));
    // Unlike a failed query during the login, this one shows its text and nothing more: the
    // account stays, with the codes from before.
    EXPECT_EQ(alerts.Texts(), QStringList{"演示证券|港股通未开通"});
    EXPECT_NE(Held(), nullptr);
    EXPECT_EQ(Held()->othergdinfo().size(), 2u);
}

TEST_F(TradeLoginSequenceTest, EditionNoticesArePopped) {
    custom.setM_qsjc("TIRB");
    // Field 293 carries the notice. The last field's "(null)" counts as no text and adds nothing
    // to the message below.
    const std::vector<int> fields = {120, 122, 125, 293, 149};
    Start();
    ASSERT_TRUE(lb.Answer("TCJYConnectSession", QVariant()));
    ASSERT_TRUE(lb.Answer("Check", AnswerOf(FiveX(0, {}, fields, {{"Z1", "张三", "8", "公告", "(null)"}}))));
    EXPECT_EQ(popups, QStringList{"登录账户: Z1  张三\n\n公告"});
    custom.setM_qsjc("KIV");
}

// ---- Risk assessment ----

class FakeSDXWindow : public KivLoginSDXWindowDoor {
public:
    // Stores the callback in place of showing a window, so the test decides when the assessment
    // reports its result, or that it does not.
    void Open(const std::shared_ptr<KivTC50ClientInfo>& client, std::function<void(const QVariantMap&)> push) override {
        opened = client;
        onPush = std::move(push);
    }
    std::shared_ptr<KivTC50ClientInfo> opened;
    std::function<void(const QVariantMap&)> onPush;
};

// The response is the number of the button pressed, 1000 for the first and 1001 for the second.
// The window's result matters when the assessment is started, and loggedIn is the state at the end
// of the case.
struct RiskCase {
    const char* name;
    std::uint64_t qsid;
    QString state;
    QString text;
    QStringList buttons;  // empty: no offer
    int response;
    QString window;  // the window's result, or empty
    bool loggedIn;
};

// For firm 18 the state decides: 8 may be put off, 0 and 3 must be started, and 5 needs nothing.
// For firm 7100 a text is shown with one button and the login goes on; without a text, or without
// a row, nothing is shown.
TEST_F(TradeLoginSequenceTest, RiskAssessmentByFirmAndState) {
    const std::vector<RiskCase> cases = {
        {"firm 18, state 8, later", 18, "8", "请\\r\\n评测", {"开始评测", "稍后评测"}, 1001, {}, true},
        {"firm 18, state 8, start and pass", 18, "8", "t", {"开始评测", "稍后评测"}, 1000, "kivSDXCheckOK", true},
        {"firm 18, state 0, start and give up", 18, "0", "t", {"开始评测"}, 1000, "kivSDXCheckErr", false},
        {"firm 18, state 3, held until the window reports", 18, "3", "t", {"开始评测"}, 1000, {}, false},
        {"firm 18, state 5", 18, "5", "t", {}, 0, {}, true},
        {"firm 7100, state 3 with text", 7100, "3", "已过期", {"确定"}, 1000, {}, true},
        {"firm 7100, state 3 without text", 7100, "3", "", {}, 0, {}, true},
        {"no rows", 7100, "", "", {}, 0, {}, true},
    };
    // This setting adds the 140 query after the shareholder codes, and the login is complete when
    // its outcome is settled.
    custom.setJyFxcp_gnflag(1);
    for (const RiskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Core().QuitAllClient();
        lb.calls.clear();
        alerts.shown.clear();
        hooks.clear();
        loginOK.clear();
        FakeSDXWindow window;
        // The window lives for one pass, so each pass hands in its own and the sequence is given
        // null after the loop.
        seq.setSDXWindow(&window);
        form.selectQsid = c.qsid;
        LogIn({Row("Z1", 8)});
        const QString request = LastText("Job");
        // LogIn has answered 1122, so the latest query must be the one for the assessment.
        ASSERT_EQ(lb.Of("Job").back().name, "140");
        EXPECT_EQ(FieldValue(request, 234), "6");
        const auto rows = c.state.isEmpty() ? std::vector<QStringList>{} : std::vector<QStringList>{{c.state, c.text}};
        ASSERT_TRUE(lb.Answer("Job", AnswerOf(FiveX(0, {}, {1223, 149}, rows)), "140"));
        if (c.buttons.isEmpty()) {
            EXPECT_TRUE(alerts.shown.empty());
        } else {
            ASSERT_EQ(alerts.shown.size(), 1u);
            EXPECT_EQ(alerts.shown[0].alert.messageText, "提示");
            EXPECT_EQ(alerts.shown[0].alert.buttons, c.buttons);
            if (c.qsid == 18) {
                EXPECT_FALSE(alerts.shown[0].alert.informativeText.contains("\\r\\n"));
            }
            alerts.Respond(c.response);
        }
        // Choosing to start marks the assessment as running, tells the session, starts the further
        // login and opens the window. The account is not yet logged in until the window reports.
        if (c.qsid == 18 && c.response == 1000) {
            EXPECT_TRUE(seq.m_bcpflag());
            EXPECT_TRUE(lb.Names().contains("SetVolqFxcpflag 1"));
            EXPECT_TRUE(hooks.contains("LoginTP"));
            ASSERT_NE(window.opened, nullptr);
            if (!c.window.isEmpty()) window.onPush({{"MSGTYPE", c.window}});
        }
        EXPECT_EQ(loginOK.size(), c.loggedIn ? 1u : 0u);
        // An account waiting for its assessment is not in the core. It is entered when the window
        // reports a pass, and after a failure it stays out and the login window is left.
        EXPECT_EQ(Held() != nullptr, c.loggedIn);
        if (c.window == "kivSDXCheckErr") {
            EXPECT_TRUE(hooks.contains("leave"));
        }
    }
    seq.setSDXWindow(nullptr);
    custom.setJyFxcp_gnflag(0);
}

TEST_F(TradeLoginSequenceTest, RiskRequestOfFirm24AndItsFailures) {
    custom.setJyFxcp_gnflag(1);
    form.selectQsid = 24;
    LogIn({Row("Z1", 8)});
    EXPECT_EQ(FieldValue(LastText("Job"), 113), "42");
    EXPECT_EQ(FieldValue(LastText("Job"), 234), "<none>");
    ASSERT_TRUE(lb.Answer("Job", AnswerOf({}, -2, QStringLiteral("风险查询失败")), "140"));
    EXPECT_EQ(alerts.Texts(), QStringList{"廿四证券|风险查询失败"});
    // A failed assessment query ends the login like the earlier steps do: the code row comes and
    // no account is held.
    EXPECT_TRUE(form.IsShowYZM());
    EXPECT_EQ(Held(), nullptr);
    custom.setJyFxcp_gnflag(0);
}

TEST_F(TradeLoginSequenceTest, AlertResultTags) {
    // The first argument is the button and the second the alert's tag. Tag 10 leaves after a tenth
    // of a second, so nothing may have happened before the clock moves.
    seq.handleResult(1, 10);
    EXPECT_FALSE(hooks.contains("leave")) << "0.1 s later";
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(hooks.contains("leave"));
    hooks.clear();
    // The same button with tag 8 does nothing, even after the delay; the other button opens the
    // page.
    seq.handleResult(1, 8);
    clock.advance(std::chrono::milliseconds(100));
    EXPECT_TRUE(hooks.isEmpty());
    QStringList opened;
    seq.setUrlOpener([&](const QString& url) { opened << url; });
    seq.setFastTradeHost("https://firm.example");
    seq.handleResult(0, 8);
    EXPECT_TRUE(opened.isEmpty()) << "only the VOLQ edition";
    custom.setM_qsjc("VOLQ");
    seq.handleResult(0, 8);
    // The address is the host set above followed by the fixed path. The list has one entry, so the
    // press made under the other edition was dropped and not kept for later.
    EXPECT_EQ(opened, QStringList{"https://firm.example/newsite/businesshall/fastTrade.jsp"});
    custom.setM_qsjc("KIV");
    EXPECT_FALSE(seq.alertFlag());
}

// ---- Option login ----

// The options login's answer as the bridge hands it over: the platform's
// GBK text as UTF-8.
QVariantMap OptionAnswer(int ret, std::vector<std::vector<std::string>> rows, qint64 session = 1000) {
    // The rows were taken by value, so they can be changed to GBK in place before the platform's
    // answer is built around them.
    for (auto& row : rows)
        for (std::string& value : row) value = market::Gbk(value);
    const std::string gbk = market::TqlAnswer("101",
                                              {"account_type", "account_id", "account_name", "broker_id", "bank_name",
                                               "bank_id", "trade_unit", "exchange_id"},
                                              rows, ret, ret == 0 ? "成功" : "密码错误");
    // GB18030 includes GBK, so this decoder reads the whole answer, the texts in the rows as well
    // as the message.
    QVariantMap answer = AnswerOf(QStringDecoder("GB18030").decode(QByteArray::fromStdString(gbk)));
    answer.insert("KEY_SESSIONID", session);
    return answer;
}

TEST_F(TradeLoginSequenceTest, OptionLoginRowsByAccountType) {
    // The firm has no branch of host type 4, so the type and the branch are set by hand before the
    // input check.
    form.selectHostType = 4;
    form.selectBranchID = "8";
    Start();
    ASSERT_EQ(lb.Of("TPJYLogin_M").size(), 1u);
    // The name is made of the firm's short name in small letters, from DEMO, and its option site
    // 104. No trading connection is opened.
    EXPECT_EQ(lb.Of("TPJYLogin_M")[0].name, "option_demo:login@104@QQSessionName");
    EXPECT_TRUE(lb.Of("TCJYConnectSession").empty());
    IXCommon reader;
    // The request is read back by the platform's own reader, because it is not written in the
    // field numbers the other requests use.
    ASSERT_TRUE(reader.ReadInitIXStr("option_demo:login", LastText("TPJYLogin_M").toStdString()));
    ASSERT_TRUE(reader.MoveToFirst());
    EXPECT_EQ(reader.GetItemValue("user_id", false, kIXEncodingUTF8, 64), "10001");
    EXPECT_EQ(reader.GetItemValue("broker_id", false, kIXEncodingUTF8, 64), "8");
    EXPECT_EQ(reader.GetItemValue("user_type", false, kIXEncodingUTF8, 64), "8");
    EXPECT_FALSE(LastText("TPJYLogin_M").contains("111111")) << "the password is written secure";

    // The account type in the first column decides: 9 is the customer, the first 8 the main fund
    // account, and a bank row of type 30 or a further 8 a sub-account. Types 42 and 37 are
    // shareholder codes, and 77 is passed over.
    ASSERT_TRUE(lb.Answer("TPJYLogin_M", OptionAnswer(0, {{"9", "K1", "客户", "8", "", "", "", ""},
                                                          {"8", "F1", "资金", "8", "", "", "", ""},
                                                          {"30", "B1", "", "", "银行", "B", "", ""},
                                                          {"8", "F2", "资金二", "8", "", "", "", ""},
                                                          {"42", "G1", "", "", "", "", "U1", "1"},
                                                          {"37", "G2", "", "", "", "", "(null)", "(null)"},
                                                          {"77", "X", "", "", "", "", "", ""}})));
    // The account is stored under the session number the answer brings, not under the 2000 of an
    // ordinary login.
    const auto held = Core().GetClientInfo(1000);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->khh()->account(), "K1");
    EXPECT_EQ(held->mainzjzh()->account(), "F1");
    ASSERT_EQ(held->subzjzh().size(), 2u);
    // A bank row has no account name of its own, so the bank's name is used.
    EXPECT_EQ(held->subzjzh()[0]->accountname(), "银行");
    EXPECT_EQ(held->subzjzh()[0]->zhlb(), 30);
    EXPECT_EQ(held->subzjzh()[1]->account(), "F2");
    ASSERT_EQ(held->gdinfo().size(), 2u);
    // The kind of a shareholder code comes from the exchange id. For G2 both the trading unit and
    // the exchange are "(null)", which gives an empty text and 0.
    EXPECT_EQ(held->gdinfo()[0]->zhlb(), 1);
    EXPECT_EQ(held->gdinfo()[1]->reserved(), "");
    EXPECT_EQ(held->gdinfo()[1]->zhlb(), 0);
    EXPECT_EQ(loginOK.size(), 1u);
    EXPECT_TRUE(lb.Of("Job").empty()) << "no 1122 or 140 for options";
    // No trading page takes an option account: the window is told so rather
    // than switched to the ordinary page, and the user reads why.
    EXPECT_TRUE(hooks.contains("OnOptionLoginOK"));
    // The filter ends in a space because the ordinary hook is recorded with its flag, as in
    // "OnLoginOK 0".
    EXPECT_FALSE(hooks.filter("OnLoginOK ").size()) << hooks.join(',').toStdString();
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].alert.style, KivLoginAlert::Style::Informational);
    EXPECT_EQ(alerts.shown[0].alert.messageText, "演示证券");
    // The message names the account the user typed, 10001, and not the customer account K1 from
    // the answer.
    EXPECT_TRUE(alerts.shown[0].alert.informativeText.contains("股票期权账户10001已登录"))
        << alerts.shown[0].alert.informativeText.toStdString();
}

TEST_F(TradeLoginSequenceTest, OptionLoginFailures) {
    // The first answer is a connection error from the bridge with its own text; the second comes
    // from the platform with a return number and message. Both end the login in the same way.
    const std::vector<std::pair<QVariantMap, QString>> cases = {
        {{{"CON_ERR", 1}, {kErrInfo, QStringLiteral("期权站点不可达")}, {"KEY_SESSIONID", 1000}}, "期权站点不可达"},
        {OptionAnswer(-1, {}), "密码错误"},
    };
    for (const auto& [answer, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        alerts.shown.clear();
        form.selectHostType = 4;
        Start();
        ASSERT_TRUE(lb.Answer("TPJYLogin_M", answer));
        EXPECT_EQ(alerts.Texts(), QStringList{"演示证券|" + text});
        EXPECT_TRUE(form.IsShowYZM());
        EXPECT_TRUE(Core().GetAllClientInfo().empty());
        // An option session is quit through its own call, recorded with "TP" and the session
        // number from the answer.
        EXPECT_EQ(bridge.quits.back(), "TP 1000");
        // The failure has brought the code row. Left on, it would make the next pass fail in the
        // input check, as no code is typed.
        form.SetShowYZM(false);
    }
}

}  // namespace
}  // namespace tradetest

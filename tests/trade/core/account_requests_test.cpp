// The account record's own requests: the risk-account check and its
// outcomes by the isFxcpJump switch, the single sign-on token and the phone
// binding in both its forms.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SessionManager/bridge/AnswerDictionary.h"
#include "TradeCoreFixture.h"
#include "ui/platform/NotificationCenter.h"
#include "ui/platform/NotificationNames.h"

namespace tradetest {
namespace {

QVariantMap Answer(const QString& data, int errCode = 0) {
    return {{kErrCode, errCode}, {kErrType, errCode == 0 ? 0 : 4}, {kErrInfo, ""}, {kKeyData, data}};
}

// A 5X answer of one row holding field id with value.
QString OneRow(int id, const QString& value) {
    return QStringLiteral("0|1||\r\nF%1|v|0|\r\n%2|\r\n").arg(id).arg(value);
}

QJsonObject ObjectOf(const QString& text) {
    EXPECT_FALSE(text.contains(u'\n'));
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    EXPECT_TRUE(document.isArray()) << text.toStdString();
    EXPECT_EQ(document.array().size(), 1);
    return document.array().at(0).toObject();
}

class TradeAccountRequests : public TradeCoreTest {
protected:
    TradeAccountRequests() {
        for (const char* name : {kiv::notifications::MSG_FXCP_NOEVALUATE, kiv::notifications::MSG_FXCP_EXPIRED}) {
            kiv::platform::NotificationCenter::defaultCenter().addObserver(
                &observer, name, [this](const kiv::platform::Notification& note) { posted.append(note.name); });
        }
    }
    // The core's record of an account logged in on session 2000.
    std::shared_ptr<KivTC50ClientInfo> Held(const ClientSpec& spec = {}) {
        EXPECT_TRUE(Core().AddClient(*MakeClient(spec)));
        return Core().GetClientInfo(spec.session);
    }
    // Answers the last job with data.
    void AnswerLastJob(const QVariantMap& answer) {
        ASSERT_FALSE(bridge.jobs.empty());
        const SessionCallParam& callBack = bridge.jobs.back().callBack;
        ASSERT_TRUE(callBack.Answers());
        callBack.Sel(answer, callBack.Param);
    }

    QObject observer;
    QStringList posted;
};

TEST_F(TradeAccountRequests, TheRiskCheckRequest) {
    const auto client = Held({.account = "A"});
    client->FetchFXCPflag(&bridge);
    ASSERT_EQ(bridge.jobs.size(), 1u);
    const FakeBridge::Job& job = bridge.jobs[0];
    EXPECT_EQ(job.func, 140u);
    EXPECT_EQ(job.session, 2000);
    const QStringList fields = job.data.trimmed().split(u'&');
    ASSERT_EQ(fields.size(), 8) << job.data.toStdString();
    EXPECT_EQ(fields[0], "F120=A");
    EXPECT_EQ(fields[1], "F134=111111");
    EXPECT_TRUE(fields[5].startsWith("F1292=")) << fields[5].toStdString();
    EXPECT_EQ(fields[6], "F110=7");
    EXPECT_EQ(fields[7], "F1217=SDX.CHECK_RISK_ACCOUNT,") << "after the common fields";
}

TEST_F(TradeAccountRequests, RiskStatesAgainstTheSwitch) {
    struct Case {
        const char* name;
        bool jump;
        QString state;
        QString noEvaluate;
        QString expired;
        std::int64_t flag;
        QStringList posts;
        QString alert;  // empty: none
    };
    const QString builtInExpired = QString::fromUtf8(
        "尊敬的投资者，您的风险等级已经过期，为了更好的保护您的投资权益，请您尽快重新完成投资者适当性评估调查，谢谢！");
    const QString builtInNone = QString::fromUtf8(
        "尊敬的投资者，您尚未进行风险承受能力等级测评，为了更好的保护您的投资权益，请您尽快重新完成投资者适当性评估调查，谢谢！");
    const Case cases[] = {
        {"YES, not assessed", true, "0", "", "", 2, {"MSG_FXCP_NOEVALUATE"}, ""},
        {"YES, expired", true, "3", "", "", 1, {"MSG_FXCP_EXPIRED"}, ""},
        {"YES, state 1", true, "1", "", "", 0, {}, ""},
        {"NO, not assessed, built-in text", false, "0", "", "", 0, {}, builtInNone},
        {"NO, expired, built-in text", false, "3", "", "", 0, {}, builtInExpired},
        {"NO, expired, custom text", false, "3", "自定义一", "自定义二", 0, {}, "自定义二"},
        {"NO, not assessed, custom text", false, "0", "自定义一", "", 0, {}, "自定义一"},
        {"NO, state 5", false, "5", "", "", 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivJyCoreV2::ResetSharedInstanceForTesting();
        bridge.jobs.clear();
        delegate.alerts.clear();
        posted.clear();
        KivJyCoreV2& core = Core();
        core.isFxcpJump = c.jump;
        core.jyFxcpAlertNoEvaluateString = c.noEvaluate;
        core.jyFxcpAlertExpiredString = c.expired;
        const auto client = Held();
        client->FetchFXCPflag(&bridge);
        AnswerLastJob(Answer(OneRow(1223, c.state)));
        EXPECT_EQ(client->fxcpflag(), c.flag);
        EXPECT_EQ(posted, c.posts);
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(delegate.alerts.empty());
        } else {
            ASSERT_EQ(delegate.alerts.size(), 1u);
            EXPECT_EQ(delegate.alerts[0].text, c.alert);
            EXPECT_EQ(delegate.alerts[0].title, "提示");
            EXPECT_EQ(delegate.alerts[0].button, "确定");
        }
    }
}

TEST_F(TradeAccountRequests, ErrorAnswersAndGoneSessionsChangeNothing) {
    auto client = Held();
    client->FetchFXCPflag(&bridge);
    AnswerLastJob(Answer(OneRow(1223, "0"), -5));
    AnswerLastJob(Answer(QStringLiteral("E|5|拒绝|\r\n")));
    AnswerLastJob(Answer(QStringLiteral("garbage")));
    EXPECT_EQ(client->fxcpflag(), 0);
    EXPECT_TRUE(posted.isEmpty());

    Core().QuitAllClient();
    bridge.jobs.clear();
    client->FetchFXCPflag(&bridge);
    client->tradeAccountBindToPUL(&bridge, true, [](bool) {});
    EXPECT_TRUE(bridge.jobs.empty()) << "the core no longer holds the session";
}

TEST_F(TradeAccountRequests, TheTokenRequestAndTheBindingThatFollows) {
    const auto client = Held({.account = "A", .hostType = 1, .accoutType = 9, .branch = "12", .qsid = 31});
    std::vector<bool> results;
    client->tradeAccountBindToPUL(&bridge, true, [&](bool ok) { results.push_back(ok); });
    ASSERT_EQ(bridge.jobs.size(), 1u);
    EXPECT_EQ(bridge.jobs[0].func, 5010u);
    const QStringList fields = bridge.jobs[0].data.trimmed().split(u'&');
    ASSERT_GE(fields.size(), 10);
    EXPECT_EQ(fields[7], "F1202=SSO:applysso");
    EXPECT_EQ(fields[8], "F1228=2");
    const QJsonObject token = ObjectOf(client->SSOTokenRequestJson());
    EXPECT_EQ(token.value("KIVID").toString(), "KA");
    EXPECT_EQ(token.value("YYB").toString(), "12");
    EXPECT_EQ(token.value("ZHLB").toString(), "1120");
    EXPECT_EQ(token.value("SysSource").toString(), "31");
    EXPECT_EQ(token.value("SSOMode").toString(), "0");
    EXPECT_EQ(token.value("Reserve").toString(), "");

    // A token answer without a token: nothing more.
    AnswerLastJob(Answer(OneRow(1227, R"([[0,"",1,"",0],["Token"],[],[""]])")));
    EXPECT_TRUE(bridge.tqls.empty());
    AnswerLastJob(Answer(OneRow(1227, R"([[0,"",1,"",0],["Token"],[],["T-9"]])")));
    ASSERT_EQ(bridge.tqls.size(), 1u);
    const FakeBridge::Tql& tql = bridge.tqls[0];
    EXPECT_EQ(tql.name, "PUL.jyzh_bd");
    EXPECT_EQ(tql.type, 6);
    const QJsonObject bind = ObjectOf(tql.option);
    EXPECT_EQ(bind.value("TOKEN").toString(), "T-9");
    EXPECT_EQ(bind.value("OPT").toString(), "1");
    EXPECT_EQ(bind.value("TYPE").toString(), "1120");
    EXPECT_EQ(bind.value("TOKENTYPE").toString(), "KIVSSO");

    const auto answer = [&](const QVariantMap& reply) { tql.callBack.Sel(reply, tql.callBack.Param); };
    answer(Answer(R"([[0,"",0,"",0],[],[]])"));
    answer(Answer(R"([[3,"不行",0,"",0],[],[]])"));
    answer(Answer(""));
    answer(Answer(R"([[0,"",0,"",0],[],[]])", -1));
    answer(Answer("not json"));
    EXPECT_EQ(results, (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(TradeAccountRequests, BindingWithoutTokenAndItsJsonForms) {
    const auto client = Held({.account = "A", .hostType = 0, .accoutType = 8, .branch = "12", .qsid = 31});
    client->tradeAccountBindToPUL(&bridge, false, [](bool) {});
    EXPECT_TRUE(bridge.jobs.empty()) << "no token asked for";
    ASSERT_EQ(bridge.tqls.size(), 1u);
    const QJsonObject bind = ObjectOf(bridge.tqls[0].option);
    EXPECT_EQ(bind.value("TYPE").toString(), "1020");
    EXPECT_EQ(bind.value("TOKEN").toString(), "");
    EXPECT_EQ(bind.value("RYYB").toString(), "12");
    EXPECT_EQ(bind.value("ACCOUNT").toString(), "KA");
    EXPECT_EQ(bind.value("QSID").toString(), "31");
    EXPECT_EQ(bind.value("OPT").toString(), "0");
    const QJsonObject login = bind.value("LOGININFO").toObject();
    EXPECT_EQ(login.value("QSID").toString(), "31");
    EXPECT_EQ(login.value("DLZH").toString(), "A");
    EXPECT_EQ(login.value("ZHLB").toString(), "8");
    EXPECT_EQ(login.value("JYLX").toString(), "0");
    EXPECT_EQ(login.value("LOGINYYB").toString(), "12");
    const QJsonObject accList = bind.value("ACCLIST").toObject();
    EXPECT_EQ(accList.value("ID").toString(), "KA");
    EXPECT_EQ(accList.value("TYPE").toString(), "9");
    EXPECT_TRUE(bridge.tqls[0].option.contains("    ")) << "the writer's indentation stays";

    // Empty accounts: empty objects.
    const auto empty = MakeClient({.session = 2001, .account = ""});
    ZHInfo khh;
    empty->setKhh(khh);
    const QJsonObject emptyBind = ObjectOf(empty->BindRequestJson("", false));
    EXPECT_TRUE(emptyBind.value("LOGININFO").toObject().isEmpty());
    EXPECT_TRUE(emptyBind.value("ACCLIST").toObject().isEmpty());
    EXPECT_FALSE(emptyBind.contains("RYYB"));

    // Simulated accounts bind nothing.
    const auto simulated = Held({.session = 2010, .hostType = 99});
    bridge.tqls.clear();
    simulated->tradeAccountBindToPUL(&bridge, false, [](bool) {});
    EXPECT_TRUE(bridge.tqls.empty());
}

TEST_F(TradeAccountRequests, TheCoresTwinOfTheBinding) {
    KivJyCoreV2& core = Core();
    std::vector<bool> results;
    core.tradeAccountBindToPUL(31, "A", "KA", 1, 9, "12", &bridge, true, [&](bool ok) { results.push_back(ok); });
    ASSERT_EQ(bridge.tqls.size(), 1u);
    const QJsonObject bind = ObjectOf(bridge.tqls[0].option);
    EXPECT_EQ(bind.value("TYPE").toString(), "1120");
    EXPECT_EQ(bind.value("TOKEN").toString(), "");
    EXPECT_EQ(bind.value("RYYB").toString(), "12");
    EXPECT_EQ(bind.value("ACCOUNT").toString(), "KA");
    EXPECT_EQ(bind.value("OPT").toString(), "1");
    EXPECT_EQ(bind.value("LOGININFO").toObject().value("JYLX").toString(), "1");
    EXPECT_EQ(bind.value("LOGININFO").toObject().value("ZHLB").toString(), "9");
    EXPECT_EQ(bind.value("LOGININFO").toObject().value("LOGINYYB").toString(), "12");
    EXPECT_EQ(bind.value("ACCLIST").toObject().value("ID").toString(), "KA");
    const SessionCallParam& callBack = bridge.tqls[0].callBack;
    callBack.Sel(Answer(R"([[0,"",0,"",0],[],[]])"), callBack.Param);
    EXPECT_EQ(results, std::vector<bool>{true});

    const QJsonObject noAccount = ObjectOf(KivJyCoreV2::BindRequestJson(31, "", "KA", 0, 8, "12", "", false));
    EXPECT_TRUE(noAccount.value("LOGININFO").toObject().isEmpty());
    EXPECT_TRUE(noAccount.value("ACCLIST").toObject().isEmpty());
    EXPECT_EQ(noAccount.value("ACCOUNT").toString(), "KA");
}

}  // namespace
}  // namespace tradetest

// Account information, interface items, page opening, address
// placeholders and screen messages.
#include <gtest/gtest.h>

#include <filesystem>

#include <QUrl>

#include "support/ui/TempHome.h"
#include "ui/platform/Base64.h"
#include "web/bridge/WebAnswerScript.h"
#include "web/bridge/bridge_fixture.h"

namespace {

using kiv::web::PageTrust;
using webbridgetest::Bridge;

std::shared_ptr<GDInfo> Shareholder(int zhlb, const char* gddm) {
    auto record = std::make_shared<GDInfo>();
    record->setZhlb(zhlb);
    record->setGddm(QString::fromLatin1(gddm));
    return record;
}

std::shared_ptr<ZHInfo> SubAccount(int zhlb, const char* account, const char* bank, const char* branch) {
    auto record = std::make_shared<ZHInfo>();
    record->setZhlb(zhlb);
    record->setAccount(QString::fromLatin1(account));
    record->setAccountname(QString::fromUtf8(bank));
    record->setBranchId(QString::fromLatin1(branch));
    return record;
}

// The answer text of a form-A script, read back as JSON.
QJsonValue AnswerJson(const QString& script) {
    const qsizetype nStart = script.indexOf('(');
    const QJsonArray args = QJsonDocument::fromJson(("[" + script.mid(nStart + 1).chopped(1) + "]").toUtf8()).array();
    const QJsonDocument answer = QJsonDocument::fromJson(args.last().toString().toUtf8());
    return answer.isArray() ? QJsonValue(answer.array()) : QJsonValue(answer.object());
}

TEST(WebBridgeAccount, AccountInformation) {
    Bridge bridge;
    bridge.app.traditional = true;
    auto& client = *bridge.trade.client;
    client.setGdinfo({Shareholder(1, "A000001"), Shareholder(2, "0100002")});
    client.setOthergdinfo({Shareholder(6, "C9")});
    ZHInfo khh = *client.khh();
    khh.setDfkhcode(QStringLiteral("K7"));
    client.setKhh(khh);

    bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onU;;s"), PageTrust::Local);
    ASSERT_EQ(bridge.scripts.size(), 1);
    EXPECT_TRUE(bridge.scripts[0].startsWith(R"(onU("frm","uinfo","0",)"));
    EXPECT_EQ(AnswerJson(bridge.scripts[0]).toObject(), (QJsonObject{{"gddm", "1-A000001|2-0100002|6-C9"},
                                                                     {"wtfs", "32"},
                                                                     {"khh", "880001"},
                                                                     {"zjzh", "10001"},
                                                                     {"qsid", "12"},
                                                                     {"UseFT", "1"},
                                                                     {"UseZLDH", "0"},
                                                                     {"khdm", "K7"},
                                                                     {"jylx", "0"}}));

    // Kind-30 sub accounts give yhinfo; other kinds do not.
    client.setSubzjzh({SubAccount(30, "6222", "银行甲", "B1"), SubAccount(1, "10002", "x", "y")});
    bridge.scripts.clear();
    bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onU;;s"), PageTrust::Local);
    EXPECT_EQ(AnswerJson(bridge.scripts.value(0)).toObject().value("yhinfo").toArray(),
              (QJsonArray{QJsonObject{{"account_id", "6222"}, {"bank_name", "银行甲"}, {"bank_id", "B1"}}}));

    // Without an account, the four keys that need none; qsid of the firm.
    bridge.trade.activeHostType = 1;
    bridge.app.reversed = true;
    bridge.scripts.clear();
    bridge.help.urlCall(QStringLiteral("js-frame:Get_Ret;;3;;frm;;uinfo;;%5B%5D;;onU;;s"), PageTrust::Local);
    EXPECT_EQ(AnswerJson(bridge.scripts.value(0)).toObject(),
              (QJsonObject{{"qsid", "5"}, {"UseFT", "1"}, {"UseZLDH", "1"}, {"jylx", "0"}}));
}

TEST(WebBridgeAccount, InterfaceItems) {
    Bridge bridge;
    bridge.app.item->setItemID(QStringLiteral("WEB_F10"));
    bridge.app.item->setTitle(QStringLiteral("资料"));
    bridge.app.item->setRunTag(QStringLiteral("f10/index.html"));
    const QString ask = QStringLiteral("kiv-frame:WebCall;;f1;;kivGetUIConfigInfo;;%1;;onItem");
    bridge.help.urlCall(ask.arg(QString::fromLatin1(QUrl::toPercentEncoding(R"({"ItemID":"WEB_F10"})"))),
                        PageTrust::Other);
    ASSERT_EQ(bridge.scripts.size(), 1);
    EXPECT_EQ(AnswerJson(bridge.scripts[0]).toObject(),
              (QJsonObject{{"ID", "WEB_F10"}, {"Title", "资料"}, {"RunTag", "f10/index.html"}}))
        << "no RunParam for an empty preParam";

    bridge.help.urlCall(ask.arg(QString::fromLatin1(QUrl::toPercentEncoding(R"({"ItemID":"NONE"})"))),
                        PageTrust::Other);
    EXPECT_EQ(bridge.scripts.value(1), R"(onItem("f1","kivGetUIConfigInfo","0","{}"))");
}

class OpenHome {
public:
    OpenHome() {
        m_home.write("webApp/app/a/b.html", "");
        m_home.write("webApp/app/a/c.html", "");
        m_home.write("webApp/app/detail.html", "");
        m_home.write("secret.txt", "");
        std::filesystem::create_symlink(m_home.home() + "secret.txt", m_home.home() + "webApp/app/a/link.html");
    }
    QString home() const { return QString::fromStdString(m_home.home()); }

private:
    kivtest::TempHome m_home;
};

TEST(WebBridgeAccount, OpeningPages) {
    OpenHome home;
    const QString page = home.home() + "webApp/app/a/b.html?x=1";
    struct Row {
        const char* name;
        QString args;
        QString weburl;
        std::optional<QString> opened;
        const char* param2;
    };
    const Row rows[] = {
        {"relative", R"({"OpenName":"详情","OpenType":"1","OpenUrl":"c.html?y=2","OpenParam":{"UrlType":"Relative"}})",
         page, home.home() + "webApp/app/a/c.html?y=2", "0"},
        {"absolute", R"({"OpenUrl":"detail.html","OpenParam":{"UrlType":"Absolute","NoEncodeURL":"1"}})", page,
         home.home() + "webApp/app/detail.html", "100"},
        {"remote without OpenParam", R"({"OpenUrl":"https://example.com/x"})", page,
         QStringLiteral("https://example.com/x"), "0"},
        {"Base64",
         QStringLiteral(R"({"OpenUrl":"%1","OpenParam":{"UrlType":"Remote","EncryptType":"Base64"}})")
             .arg(kiv::platform::base64Text("http://example.com/详情").insert(4, " ")),
         page, QStringLiteral("http://example.com/详情"), "0"},
        {"pop-up page (no m_weburl)", R"({"OpenUrl":"https://example.com/x"})", QString(), std::nullopt, ""},
        {"relative climb", R"({"OpenUrl":"../../secret.txt","OpenParam":{"UrlType":"Relative"}})", page, std::nullopt,
         ""},
        {"absolute climb", R"({"OpenUrl":"../secret.txt","OpenParam":{"UrlType":"Absolute"}})", page, std::nullopt, ""},
        {"symlink out", R"({"OpenUrl":"link.html","OpenParam":{"UrlType":"Relative"}})", page, std::nullopt, ""},
        {"remote file scheme", R"({"OpenUrl":"file:///etc/passwd"})", page, std::nullopt, ""},
        {"remote script scheme", R"x({"OpenUrl":"javascript:alert(1)"})x", page, std::nullopt, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge;
        bridge.app.home = home.home();
        bridge.help.setM_weburl(row.weburl);
        bridge.help.setCurcode(QStringLiteral("600000"));
        bridge.help.setCursetcode(1);
        EXPECT_FALSE(bridge.help.urlCall(QStringLiteral("kiv-frame:WebCall;;f;;kivOpenUrl;;") +
                                             QUrl::toPercentEncoding(row.args) + QStringLiteral(";;cb"),
                                         PageTrust::Local));
        ASSERT_EQ(bridge.app.opened.size(), row.opened ? 1u : 0u);
        if (!row.opened) continue;
        const QVariantMap& opened = bridge.app.opened[0];
        EXPECT_EQ(opened.value("OpenUrl").toString(), *row.opened);
        EXPECT_EQ(opened.value("PARAM2").toString(), row.param2);
        EXPECT_EQ(opened.value("ZQCODE").toString(), "600000");
        EXPECT_EQ(opened.value("ZQSETCODE").toInt(), 1);
    }
}

TEST(WebBridgeAccount, RelativeOpeningKeepsThePagesFolder) {
    OpenHome home;
    Bridge bridge;
    bridge.app.home = home.home();
    bridge.help.setM_weburl(home.home() + "webApp/app/a/b.html?x=1");
    bridge.help.urlCall(
        QStringLiteral("kiv-frame:WebCall;;f;;kivOpenUrl;;") +
            QUrl::toPercentEncoding(
                R"({"OpenName":"详情","OpenType":"7","OpenUrl":"c.html","OpenParam":{"UrlType":"Relative"}})") +
            QStringLiteral(";;cb"),
        PageTrust::Local);
    ASSERT_EQ(bridge.app.opened.size(), 1u);
    EXPECT_EQ(bridge.app.opened[0], (QVariantMap{{"UrlType", "Relative"},
                                                 {"OpenUrl", home.home() + "webApp/app/a/c.html"},
                                                 {"OpenName", "详情"},
                                                 {"OpenType", "7"},
                                                 {"ZQSETCODE", 0u},
                                                 {"PARAM2", "0"}}));
}

TEST(WebBridgeAccount, Placeholders) {
    const QString url = QStringLiteral(
        "x?ip=#HQIP#&port=#HQPORT#&s=#AUTOSYNCFLAG#&h=#HASLEVELTWO#&u=#USELEVELTWO#"
        "&a=#STATUSHEIGHT#&b=#STATUSHEIGHT#");
    struct Row {
        const char* name;
        std::optional<QVariantMap> connected;
        std::optional<QVariantList> configured;
        bool levelTwo;
        int cloud;
        const char* expected;
    };
    const QVariantMap hostA{{"ip", "10.0.0.1"}, {"port", "7709"}};
    const QVariantMap hostB{{"ip", "10.0.0.2"}, {"port", "7711"}};
    const Row rows[] = {
        {"connected host first", hostA, QVariantList{hostB}, true, 2, "x?ip=10.0.0.1&port=7709&s=1&h=1&u=1&a=20&b=20"},
        {"cluster fallback", QVariantMap{{"ip", "10.0.0.1"}}, QVariantList{hostB}, false, 1,
         "x?ip=10.0.0.2&port=7711&s=0&h=0&u=0&a=20&b=20"},
        {"both empty", std::nullopt, std::nullopt, false, 0, "x?ip=#HQIP#&port=#HQPORT#&s=0&h=0&u=0&a=20&b=20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge;
        bridge.session.connected = row.connected;
        bridge.session.configured = row.configured;
        bridge.app.levelTwo = row.levelTwo;
        bridge.app.cloudSync = row.cloud;
        EXPECT_EQ(bridge.help.modifyURL(url, &bridge.app), row.expected);
    }
}

TEST(WebBridgeAccount, ScreenMessages) {
    struct Row {
        const char* name;
        const char* args;
        QVariantMap message;
        bool loads;
    };
    const Row rows[] = {
        {"kivJymxClickItem",
         R"({"BSFlag":"B","Time":"09:30"})",
         {{"MSGTYPE", "JYMXITEMCLICK"}, {"BSFlag", "B"}, {"Time", "09:30"}},
         false},
        {"kivYhtLogin", "{}", {{"MSGTYPE", "kivYhtLogin"}}, false},
        {"kivYhtQuit", "{}", {{"MSGTYPE", "kivYhtQuit"}}, false},
        {"kivSetBadgeNum", R"({"BadgeNum":"7"})", {{"MSGTYPE", "kivSetBadgeNum"}, {"PARAM0", 7}}, false},
        {"kivSetWebviewSize", R"({"Height":420})", {{"MSGTYPE", "ResizeWeb"}, {"WEBHEIGHT", 420}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bridge bridge;
        const QString url = QStringLiteral("kiv-frame:WebCall;;f;;%1;;%2;;cb")
                                .arg(QString::fromLatin1(row.name),
                                     QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(row.args))));
        EXPECT_EQ(bridge.help.urlCall(url, PageTrust::Other), row.loads);
        ASSERT_EQ(bridge.delegate.messages.size(), 1u);
        EXPECT_EQ(bridge.delegate.messages[0], row.message);

        // Without a delegate the message is dropped, and the page still
        // loads or not as before.
        bridge.help.setVcdelegate(nullptr);
        EXPECT_EQ(bridge.help.urlCall(url, PageTrust::Other), row.loads);
        EXPECT_EQ(bridge.delegate.messages.size(), 1u);
    }

    Bridge bridge;
    bridge.help.urlCall(QStringLiteral("kiv-frame:WebCall;;f1;;kivSdxCheckUp;;%7B%22a%22%3A1%7D;;cbx"),
                        PageTrust::Local);
    ASSERT_EQ(bridge.delegate.messages.size(), 1u);
    const QVariantMap& message = bridge.delegate.messages[0];
    EXPECT_EQ(message.value("MSGTYPE"), "kivSdxCheckUp");
    const DSWebParam param = message.value("PARAM0").value<DSWebParam>();
    EXPECT_EQ(param.formId, "f1");
    EXPECT_EQ(param.funcId, "kivSdxCheckUp");
    EXPECT_EQ(param.callBackFun, "cbx");
    EXPECT_EQ(message.value("PARAM1").toMap(), (QVariantMap{{"a", 1}}));
}

}  // namespace

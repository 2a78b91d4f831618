// The common part of every trading request: the 5X common record's fields
// in order, the option record, the terminal information and the session
// key.
#include "TradeCoreFixture.h"
#include "feature/ixwrapper.h"

#include <QRegularExpression>

namespace tradetest {
namespace {

// The fields of a request, closed as its callers close it, in order: (id
// or key, value).
std::vector<std::pair<QString, QString>> Fields(IXCommon& record) {
    record.AddEOL();
    record.SetEOR();
    const QString text = QString::fromStdString(record.GetIXStr(kIXEncodingUTF8).value_or(""));
    QStringList lines = text.split(QRegularExpression("\r\n|\n|\r"));
    lines.removeIf([](const QString& line) { return line.isEmpty() || line == QChar(0); });
    std::vector<std::pair<QString, QString>> out;
    if (lines.size() < 3) {
        ADD_FAILURE() << "not an IX text: " << text.toStdString();
        return out;
    }
    const QStringList tags = lines[1].split(u'|');
    const QStringList values = lines[2].split(u'|');
    for (qsizetype i = 0; i + 1 < tags.size() && i < values.size(); ++i) {
        const QStringList tag = tags[i].split(u',');
        out.emplace_back(tag.size() > 1 ? tag[1] : tag[0], values[i]);
    }
    return out;
}

QStringList Keys(const std::vector<std::pair<QString, QString>>& fields) {
    QStringList keys;
    for (const auto& field : fields) keys.append(field.first);
    return keys;
}

QString ValueOf(const std::vector<std::pair<QString, QString>>& fields, const QString& key) {
    for (const auto& field : fields) {
        if (field.first == key) return field.second;
    }
    return QStringLiteral("<absent>");
}

class TradeRequest : public TradeCoreTest {
protected:
    TradeRequest() {
        home.write("jycfg/eTrade.xml",
                   R"(<eTrade><Classification><ITEM QsId="7100" QsBs="KIVDEMO"/></Classification></eTrade>)");
    }
};

TEST_F(TradeRequest, The5XCommonRecordHoldsItsSevenFieldsInOrder) {
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .account = "A", .accoutType = 8})));
    EXPECT_EQ(core.Create5XCommon(2001), nullptr) << "no account has that session";
    struct Case {
        int flag;
        const char* terminalField;
    };
    for (const Case c : {Case{0, "1292"}, Case{2, "1235"}, Case{1, "1292"}}) {
        SCOPED_TRACE(c.flag);
        bridge.machFlag = c.flag;
        const auto record = core.Create5XCommon(2000);
        ASSERT_NE(record, nullptr);
        const auto fields = Fields(*record);
        EXPECT_EQ(Keys(fields), (QStringList{"120", "134", "121", "125", "123", c.terminalField, "110"}));
        EXPECT_EQ(ValueOf(fields, "120"), "A");
        EXPECT_EQ(ValueOf(fields, "134"), "111111") << "the trading server reads it plain";
        EXPECT_EQ(ValueOf(fields, "121"), "ZA");
        EXPECT_EQ(ValueOf(fields, "125"), "8");
        EXPECT_EQ(ValueOf(fields, "123"), "A");
        EXPECT_EQ(ValueOf(fields, c.terminalField), "5;10.0.0.7;host;203.0.113.9;");
        EXPECT_EQ(ValueOf(fields, "110"), "7");
    }
    EXPECT_EQ(bridge.machineArgs.value(0), "13800000000") << "phone";
    EXPECT_FALSE(bridge.machineArgs.value(1).isEmpty()) << "device id";
    EXPECT_EQ(bridge.machineArgs.value(2), "tok-1");
    EXPECT_EQ(bridge.machineArgs.value(3), "KIVDEMO");
    EXPECT_EQ(bridge.machineArgs.value(5), KivJyCoreV2::GetCompileDate2());
}

TEST_F(TradeRequest, TheOptionRecordForOptionAccountsOnly) {
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .hostType = 0})));
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 1500, .account = "Q1", .hostType = 4, .password = "p|w"})));
    EXPECT_EQ(core.CreateQQIXCommon(2000), nullptr) << "an ordinary account";
    EXPECT_EQ(core.CreateQQIXCommon(1501), nullptr);
    const auto record = core.CreateQQIXCommon(1500);
    ASSERT_NE(record, nullptr);
    const auto fields = Fields(*record);
    EXPECT_EQ(Keys(fields), (QStringList{"@MAC", "@POS", "user_id", "user_password", "user_param", "broker_id",
                                         "fund_account", "fund_param", "other_password", "login_id", "password"}));
    EXPECT_EQ(ValueOf(fields, "@MAC"), "5;10.0.0.7;host;203.0.113.9;");
    EXPECT_EQ(ValueOf(fields, "user_id"), "KQ1");
    EXPECT_EQ(ValueOf(fields, "fund_account"), "ZQ1");
    EXPECT_EQ(ValueOf(fields, "fund_param"), "fp");
    EXPECT_EQ(ValueOf(fields, "broker_id"), "8");
    EXPECT_NE(ValueOf(fields, "user_password"), "p\\sw") << "written through the field cipher";
    EXPECT_FALSE(ValueOf(fields, "user_password").isEmpty());
    EXPECT_EQ(ValueOf(fields, "password"), "p\\sw") << "the plain copy, escaped";
    EXPECT_EQ(ValueOf(fields, "other_password"), "");
}

TEST_F(TradeRequest, TerminalInformation) {
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    struct Case {
        const char* name;
        QString text;
        QString ip;
        QString expected;
    };
    const Case cases[] = {
        {"the placeholder twice", "a;***wwipreplaceflag****;b;***wwipreplaceflag****;", "1.2.3.4",
         "a;1.2.3.4;b;1.2.3.4;"},
        {"an empty internet address", "a;***wwipreplaceflag****;", "", "a;;"},
        {"no placeholder", "a;b;", "1.2.3.4", "a;b;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.machineText = c.text;
        bridge.internetIP = c.ip;
        EXPECT_EQ(core.GetJY1292(7100), c.expected);
    }
    core.GetJY1292(9999);
    EXPECT_EQ(bridge.machineArgs.value(3), "") << "an unknown firm has no mark";
    EXPECT_TRUE(delegate.parmsAsked.empty()) << "UseCustomIMEI is 0 by default";
}

TEST_F(TradeRequest, ACustomDeviceIdReplacesTheTokenWhenTheFirmAsks) {
    home.write("syscfg/qs7100/tradecfg.ini", "[TradeBase]\nUseCustomIMEI=1\n");
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    core.GetJY1292(7100);
    ASSERT_EQ(delegate.parmsAsked.size(), 1u);
    EXPECT_EQ(delegate.parmsAsked[0].value("MSGTYPE").toString(), "getIMEI");
    EXPECT_EQ(bridge.machineArgs.value(2), "tok-1") << "the delegate answers nothing: the token stays";
    delegate.parms = {{"PARAM0", "IMEI-9"}};
    core.GetJY1292(7100);
    EXPECT_EQ(bridge.machineArgs.value(2), "IMEI-9");
}

TEST_F(TradeRequest, TheFirmsDeviceIdSettingIsReadAgainAtEachLogin) {
    home.write("syscfg/qs7100/tradecfg.ini", "[TradeBase]\nUseCustomIMEI=1\n");
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    core.GetJY1292(7100);
    ASSERT_EQ(delegate.parmsAsked.size(), 1u);
    home.write("syscfg/qs7100/tradecfg.ini", "[TradeBase]\nUseCustomIMEI=0\n");
    core.GetJY1292(7100);
    EXPECT_EQ(delegate.parmsAsked.size(), 2u) << "the setting holds while the accounts stay";
    ASSERT_TRUE(core.AddClient(*MakeClient({.session = 2000, .qsid = 7100})));
    core.GetJY1292(7100);
    EXPECT_EQ(delegate.parmsAsked.size(), 2u) << "a login reads the firm's file afresh";
    home.write("syscfg/qs7100/tradecfg.ini", "[TradeBase]\nUseCustomIMEI=3\n");
    ASSERT_TRUE(core.QuitAllClient());
    core.GetJY1292(7100);
    EXPECT_EQ(delegate.parmsAsked.size(), 3u) << "and so does a logout";
}

TEST_F(TradeRequest, SessionKeys) {
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.AddClient(
        *MakeClient({.session = 2000, .account = "A", .hostType = 1, .accoutType = 9, .branch = "12", .qsid = 31})));
    EXPECT_EQ(core.GetJYSessionKey(2000), "31_A_1_9_12");
    EXPECT_FALSE(core.GetJYSessionKey(2001).has_value());
}

}  // namespace
}  // namespace tradetest

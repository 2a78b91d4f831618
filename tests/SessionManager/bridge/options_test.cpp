// The options reached by "MSGTYPE": the level-1 switch, the market tables,
// the phone-number token, the last subscription and the cluster list.
#include "SessionManager/bridge/text/BreedType.h"
#include "SessionManager/bridge/text/KivQsCfg.h"
#include "SessionManager/bridge/text/KivUtilCipher.h"
#include "bridge_fixture.h"

namespace bridgetest {
namespace {

class BridgeOptions : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        home.write("syscfg/taapi.xml",
                   "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<TAEngine><Cluster ID=\"100\"/><Cluster ID=\"5\"/>"
                   "<Cluster ID=\"100\"/></TAEngine>");
        ASSERT_TRUE(bridge.Init("1.02"));
    }
    static QVariantMap Get(const char* pszType, const QVariant& param0 = {}, const QVariant& param1 = {}) {
        return {{"MSGTYPE", QString::fromLatin1(pszType)}, {"PARAM0", param0}, {"PARAM1", param1}};
    }
};

TEST_F(BridgeOptions, LevelOneSwitchRewritesTargetAndDepth) {
    QByteArray body(32, '\0');
    body[31] = 10;
    EXPECT_EQ(bridge.ChangeTarget(4), 4u);
    bridge.SetOption({{"MSGTYPE", "SETFORCETARGETL1"}});
    EXPECT_EQ(bridge.ChangeTarget(4), 0u);
    EXPECT_EQ(bridge.ChangeTarget(3), 3u);
    EXPECT_EQ(bridge.ChangeHQInfoBspNum(4, 4650, body).at(31), 5);
    const struct {
        quint32 nTarget, nFunc;
        int nByte31, nMarket;
    } unchanged[] = {{4, 4651, 10, 0}, {3, 4650, 10, 0}, {4, 4650, 5, 0}, {4, 4650, 10, 2}};
    for (const auto& row : unchanged) {
        QByteArray request = body;
        request[31] = static_cast<char>(row.nByte31);
        request[2] = static_cast<char>(row.nMarket);
        EXPECT_EQ(bridge.ChangeHQInfoBspNum(row.nTarget, row.nFunc, request), request)
            << row.nTarget << "/" << row.nFunc;
    }
    bridge.SetOption({{"MSGTYPE", "NOSUCHOPTION"}});
    EXPECT_EQ(bridge.ChangeTarget(4), 0u) << "an unknown option changes nothing";
    bridge.SetOption({{"MSGTYPE", "UNSETFORCETARGETL1"}});
    EXPECT_EQ(bridge.ChangeTarget(4), 4u);
    EXPECT_EQ(bridge.ChangeHQInfoBspNum(4, 4650, body), body);
}

TEST_F(BridgeOptions, MarketTables) {
    for (int nSetcode : {103, -1, 300}) {
        EXPECT_EQ(bridge.GetOption(Get("GETSCJC", nSetcode)), (QVariantMap{{"SCJC", "NONE"}})) << nSetcode;
    }
    for (int nSetcode : {0, 1, 4, 102}) {
        EXPECT_EQ(bridge.GetOption(Get("GETSCJC", nSetcode)),
                  (QVariantMap{{"SCJC", QString::fromUtf8(GetSCJC(nSetcode))}}));
        EXPECT_EQ(bridge.GetOption(Get("GETBIGSCTYPE", nSetcode, "600000")),
                  (QVariantMap{{"TYPE", GetBigSCType(nSetcode)}}));
    }
    const auto breed = bridge.GetOption(Get("GETBREEDTYPESTR", 1, "600000"));
    const QString expected = QString::fromUtf8(GetBreedTypeStr(1, "600000"));
    if (expected.isEmpty()) {
        EXPECT_FALSE(breed);
    } else {
        EXPECT_EQ(breed, (QVariantMap{{"TYPE", expected}}));
    }
    EXPECT_EQ(bridge.GetOption(Get("ISSUPPORTTCAPI")), (QVariantMap{{"ISSUPPORTTCAPI", "1"}}));
    EXPECT_FALSE(bridge.GetOption(Get("NOSUCHOPTION")));
}

TEST_F(BridgeOptions, PhoneTokenFollowsTheCodeSetting) {
    const auto token = bridge.GetOption(Get("GETTOKENBYPHONE", "13800138000"));
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value("TOKEN"), KivUtil::BlowfishCrypto("13800138000__" KIV_PHONE_TOKEN_CODE "_").value());
    ASSERT_TRUE(
        KivQsCfg::sharedInstance().SetValue("Frame", "PhoneTokenCode", QStringLiteral("555"), TextEncoding::UTF8));
    const auto changed = bridge.GetOption(Get("GETTOKENBYPHONE", "13800138000"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->value("TOKEN"), KivUtil::BlowfishCrypto("13800138000__555_").value());
    EXPECT_NE(changed->value("TOKEN"), token->value("TOKEN"));
}

TEST_F(BridgeOptions, LastSubscriptionAndClusterList) {
    EXPECT_FALSE(bridge.GetOption(Get("GETLASTSUBSCRIBESTOCK"))) << "nil before any subscription";
    bridge.SetLastSubscribeStock("600000", 1);
    EXPECT_EQ(bridge.GetOption(Get("GETLASTSUBSCRIBESTOCK")), (QVariantMap{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}}));
    EXPECT_EQ(bridge.GetOption(Get("GETALLCLUSTERID")), (QVariantMap{{"CLUSTERID", QVariantList{100, 5, 100}}}));
}

}  // namespace
}  // namespace bridgetest

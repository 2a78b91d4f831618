// The order-entry configuration: defaults walked from the table, the
// firm's file key by key, text numbers, entries of the wrong kind, the keys
// that are never loaded and the one instance per process.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "support/ui/TempHome.h"
#include "trade/core/KivJyCoreV2.h"
#include "trade/screens/order_entry/KivTradeConfig_V2.h"

namespace {

const char kFile[] = "jycfg/jycfg0/KivTradeConfig_V2.plist";

std::string Plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)" + body + "</dict></plist>";
}

class TradeConfigV2 : public ::testing::Test {
protected:
    TradeConfigV2() {
        KivJyCoreV2::ResetSharedInstanceForTesting();
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
    }
    ~TradeConfigV2() override {
        KivTradeConfig_V2::ResetSharedInstanceForTesting();
        KivJyCoreV2::ResetSharedInstanceForTesting();
    }
    kivtest::TempHome home;
};

TEST_F(TradeConfigV2, WithoutAFileEveryPropertyHoldsItsDefault) {
    const KivTradeConfig_V2 config(0);
    for (const auto& entry : KivTradeConfig_V2::Entries())
        EXPECT_EQ(config.value(QString::fromLatin1(entry.name)), entry.defaultValue) << entry.name;
    // A few values as the firms know them, beside the table.
    EXPECT_EQ(config.nJYXGMM_NumMin(), 6);
    EXPECT_EQ(config.nJYXGMM_NumMax(), 6);
    EXPECT_EQ(config.AGWTJYVIEWKYID(), 301);
    EXPECT_EQ(config.JYWTADDZXG(), 1);
    EXPECT_EQ(config.XGBJFS(), QStringLiteral("2034"));
    EXPECT_EQ(config.XGJYMMTEXT(), QStringLiteral("交易"));
    EXPECT_TRUE(config.isGetKMSLFrom1124_JYMCView());
    EXPECT_FALSE(config.isShowRZKY());
    EXPECT_EQ(config.arrDisplayDataXJHK_YH(), (QVariantList{"5539", "5554", "5555"}));
    const QVariantList ptmrmc = config.arrStockDisplayListView_PTMRMC();
    ASSERT_EQ(ptmrmc.size(), 1);
    const QVariantList columns = ptmrmc.at(0).toList();
    ASSERT_EQ(columns.size(), 4);
    EXPECT_EQ(columns.at(0).toMap(), (QVariantMap{{"141/140", QStringLiteral("名称/代码")}}));
    EXPECT_EQ(columns.at(3).toMap(), (QVariantMap{{"949/202", QStringLiteral("现价/成本")}}));
    EXPECT_EQ(config.arrStockDisplayListView_MQHK().size(), 2);
    EXPECT_EQ(config.XYJYCCShowData().value("RZMC").toList(), (QVariantList{"1114", "3216"}));
    EXPECT_EQ(config.XYJYCCSwitchNameData().value("ZXXQHQ").toList(), (QVariantList{QStringLiteral("融券负债")}));
    EXPECT_TRUE(config.dictXTZDSXHKAndZDHY().value("ZXXJHK").toBool());
}

TEST_F(TradeConfigV2, NinetyNineKeysAreLoadable) {
    std::set<std::string> notLoaded;
    int loadable = 0;
    for (const auto& entry : KivTradeConfig_V2::Entries()) {
        if (entry.loadable) ++loadable;
        else notLoaded.insert(entry.name);
    }
    EXPECT_EQ(loadable, 99);
    EXPECT_EQ(notLoaded,
              (std::set<std::string>{"isHasOnlyXYZDSXHK_MQHQ", "isHasOnlyXYZDSXHK_XQHQ", "isSelectCHInfo_ZDHY",
                                     "XYJYZXRZRQHKHQFS", "arrStockDisplayListView_QHCC", "arrStockDisplayListView_QHKC",
                                     "arrStockDisplayListView_QHWT", "arrStockDisplayListView_QHCJ"}));
}

TEST_F(TradeConfigV2, AFileHoldingOneKeyChangesThatKeyAlone) {
    home.write(kFile, Plist("<key>QUERYIPO</key><integer>1</integer>"));
    const KivTradeConfig_V2 config(0);
    for (const auto& entry : KivTradeConfig_V2::Entries()) {
        const QVariant expected =
            std::string(entry.name) == "QUERYIPO" ? QVariant::fromValue(std::int64_t{1}) : entry.defaultValue;
        EXPECT_EQ(config.value(QString::fromLatin1(entry.name)), expected) << entry.name;
    }
}

TEST_F(TradeConfigV2, KeysThatAreNotLoadedKeepTheirDefaults) {
    home.write(kFile, Plist("<key>isSelectCHInfo_ZDHY</key><true/>"
                            "<key>XYJYZXRZRQHKHQFS</key><integer>4</integer>"
                            "<key>arrStockDisplayListView_QHCC</key><array/>"
                            "<key>arrStockDisplayListView_PTMRMC</key><array/>"));
    const KivTradeConfig_V2 config(0);
    EXPECT_FALSE(config.isSelectCHInfo_ZDHY());
    EXPECT_EQ(config.XYJYZXRZRQHKHQFS(), 0);
    EXPECT_EQ(config.arrStockDisplayListView_QHCC(), kivtradeconfig::Columns("QHCC"));
    EXPECT_TRUE(config.arrStockDisplayListView_PTMRMC().isEmpty());
}

TEST_F(TradeConfigV2, EntriesAreReadByTheirKind) {
    home.write(kFile, Plist("<key>nTSFXXYQS</key><string>12</string>"
                            "<key>isShowRZKY</key><string>YES</string>"
                            "<key>isDisplayZS</key><integer>0</integer>"
                            "<key>AGWTJYVIEWKYID</key><array><integer>5</integer></array>"
                            "<key>XGBJFS</key><integer>7</integer>"
                            "<key>yzzzWebPath</key><string>a</string>"
                            "<key>XGJYMMTEXT</key><string>通讯</string>"
                            "<key>yzzzWebPath2</key><string>ignored</string>"));
    const KivTradeConfig_V2 config(0);
    EXPECT_EQ(config.nTSFXXYQS(), 12);
    EXPECT_TRUE(config.isShowRZKY());
    EXPECT_FALSE(config.isDisplayZS());
    EXPECT_EQ(config.AGWTJYVIEWKYID(), 301);             // wrong kind: the default stays
    EXPECT_EQ(config.XGBJFS(), QStringLiteral("2034"));  // a number where a text belongs
    EXPECT_TRUE(config.yzzzWebPath().isEmpty());
    EXPECT_EQ(config.XGJYMMTEXT(), QStringLiteral("通讯"));
}

TEST_F(TradeConfigV2, AnUnreadableFileLeavesTheDefaults) {
    home.write(kFile, "<plist><dict><key>QUERYIPO</key>");
    const KivTradeConfig_V2 config(0);
    EXPECT_EQ(config.QUERYIPO(), 0);
}

TEST_F(TradeConfigV2, WithoutAFirmTheFileOfFirmZeroIsRead) {
    const KivTradeConfig_V2 config(0);
    EXPECT_EQ(config.filePath(), QString::fromStdString(home.home() + kFile));
}

TEST_F(TradeConfigV2, OneInstancePerProcessWhateverTheHostType) {
    home.write(kFile, Plist("<key>JYGZHGFLAG</key><integer>1</integer>"));
    KivTradeConfig_V2& first = KivTradeConfig_V2::sharedInstance(0);
    home.write(kFile, Plist("<key>JYGZHGFLAG</key><integer>0</integer>"));
    KivTradeConfig_V2& second = KivTradeConfig_V2::sharedInstance(1);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.JYGZHGFLAG(), 1);
}

}  // namespace

namespace {

TEST_F(TradeConfigV2, TheDemoFirmsFileOverridesAHandful) {
    std::ifstream in(std::string(KIV_SOURCE_DIR) + "/home/jycfg/jycfg7100/KivTradeConfig_V2.plist", std::ios::binary);
    home.write(kFile, std::string(std::istreambuf_iterator<char>(in), {}));
    const KivTradeConfig_V2 config(0);
    EXPECT_EQ(config.QUERYIPO(), 1);
    EXPECT_EQ(config.nIsNeedRiskAlert(), 1);
    EXPECT_EQ(config.nJYXGMM_NumMax(), 8);
    EXPECT_EQ(config.nJYXGMM_NumMin(), 6);
    EXPECT_EQ(config.strJYXGMM_HintInfo(), QStringLiteral("交易密码为6到8位数字"));
}

}  // namespace

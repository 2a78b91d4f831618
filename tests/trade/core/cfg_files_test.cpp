// The trading switches of KivJyCoreV2.plist, the per-firm tradecfg.ini
// through KivTradeCfg, and the market sections of scinfo2.ini with their
// look-ups.
#include <QStringEncoder>

#include "TradeCoreFixture.h"
#include "trade/core/KivTradeCfg.h"

namespace tradetest {
namespace {

// ASCII bytes stay the same in this encoding, so a whole ini text can pass through as well as a
// single value. Naming the QByteArray makes the encoder's lazy result convert at once.
std::string Gb18030(const QString& text) {
    QStringEncoder encoder("GB18030");
    const QByteArray bytes = encoder.encode(text);
    return bytes.toStdString();
}

// The body must be one complete root element. Raw strings spare the escapes for the quotes in the
// header.
std::string Plist(const std::string& body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
           R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd"><plist version="1.0">)" +
           body + "</plist>";
}

class TradeCfgFiles : public TradeCoreTest {};

TEST_F(TradeCfgFiles, SwitchesTakeTheFileOverTheirDefaults) {
    struct Case {
        const char* name;
        // No value means that the file is absent, which is a different case from a file holding an
        // empty dictionary.
        std::optional<std::string> file;
        bool fxcpJump;
        std::uint64_t layout;
    };
    // A root that is not a dictionary leaves the defaults, true and 1. The text "4abc" counts as
    // 4, its leading digits.
    const Case cases[] = {
        {"only isFxcpJump NO", Plist("<dict><key>isFxcpJump</key><false/></dict>"), false, 1},
        {"an empty dictionary", Plist("<dict/>"), true, 1},
        {"no file", std::nullopt, true, 1},
        {"an array, not a dictionary", Plist("<array><string>x</string></array>"), true, 1},
        {"numbers as texts", Plist("<dict><key>loginLayoutStyle</key><string>4abc</string></dict>"), true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switches are expected right after Core(), with no load call, so the old instance
        // must go and the file must be in place first. The removal matters for the case without a
        // file, which would otherwise find the previous one.
        KivJyCoreV2::ResetSharedInstanceForTesting();
        std::filesystem::remove(home.home() + "jycfg/KivJyCoreV2.plist");
        if (c.file) home.write("jycfg/KivJyCoreV2.plist", *c.file);
        KivJyCoreV2& core = Core();
        EXPECT_EQ(core.isFxcpJump, c.fxcpJump);
        EXPECT_EQ(core.loginLayoutStyle, c.layout);
        // No case names the keys checked from here on, so their defaults hold in each round.
        EXPECT_EQ(core.jyFxcpFlag, 0u);
        EXPECT_EQ(core.accountformat_firstshow, 3u);
        EXPECT_EQ(core.accountformat_starlengh, 2u);
        EXPECT_FALSE(core.canSameAcount);
        EXPECT_FALSE(core.rzmrSearchIndex.has_value());
        EXPECT_TRUE(core.jyFxcpAlertNoEvaluateString.isEmpty());
    }
}

TEST_F(TradeCfgFiles, EveryKeyOfTheSwitchFileIsRead) {
    home.write("jycfg/KivJyCoreV2.plist",
               Plist("<dict><key>jyFxcpFlag</key><integer>2</integer><key>jyHostType</key><integer>1</integer>"
                     "<key>isHideLoginZHLB</key><true/><key>segmentshowtable</key><integer>1</integer>"
                     "<key>isOtherGDCX</key><true/><key>canSameAcount</key><true/><key>isShowTXMM</key><true/>"
                     "<key>rzmrSearchIndex</key><array><integer>3</integer></array>"
                     "<key>jyFxcpAlertExpiredString</key><string>过期了</string></dict>"));
    KivJyCoreV2& core = Core();
    EXPECT_EQ(core.jyFxcpFlag, 2u);
    EXPECT_EQ(core.jyHostType, 1u);
    EXPECT_TRUE(core.isHideLoginZHLB);
    EXPECT_EQ(core.segmentshowtable, 1u);
    EXPECT_TRUE(core.isOtherGDCX);
    EXPECT_TRUE(core.canSameAcount);
    EXPECT_TRUE(core.isShowTXMM);
    // Stops the test before the next line would dereference an empty optional.
    ASSERT_TRUE(core.rzmrSearchIndex.has_value());
    EXPECT_EQ(core.rzmrSearchIndex->value(0).toInt(), 3);
    EXPECT_EQ(core.jyFxcpAlertExpiredString, "过期了");
    // The one switch here that the file leaves out: it keeps its default of true although its
    // neighbours were set.
    EXPECT_TRUE(core.isFxcpJump);
}

TEST_F(TradeCfgFiles, TradeCfgReadsTheFirstFirmsFile) {
    home.write("jycfg/eTrade.xml",
               R"(<eTrade><Classification><ITEM QsId="31"/><ITEM QsId="32"/></Classification></eTrade>)");
    home.write("syscfg/qs31/tradecfg.ini",
               "[TradeBase]\r\nUseCustomIMEI=1\r\nPTJYSELLKMQUNRY=" + Gb18030(QStringLiteral("卖出")) + "\r\n");
    home.write("syscfg/qs32/tradecfg.ini", "[TradeBase]\r\nUseCustomIMEI=2\r\nSELLADDZXG=1\r\n");
    // The order of firms comes from this file, 31 before 32, so it has to be loaded before a
    // look-up that names no firm.
    ASSERT_TRUE(Core().LoadTradeXML());
    const KivTradeCfg& cfg = KivTradeCfg::sharedInstance();
    // The default "0" differs from the values in both files, so a result shows whether the key was
    // found.
    const auto value = [&](const char* key, TextEncoding encoding) {
        return cfg.GetValue(QStringLiteral("TradeBase"), QString::fromLatin1(key), QStringLiteral("0"), encoding);
    };
    EXPECT_EQ(value("UseCustomIMEI", TextEncoding::UTF8), "1") << "the first firm's file, whatever the login";
    // Firm 32 does have this key with the value 1, so "0" also proves that the search does not go
    // on to the next firm.
    EXPECT_EQ(value("SELLADDZXG", TextEncoding::GB18030), "0") << "a key missing there gives the default";
    EXPECT_EQ(value("PTJYSELLKMQUNRY", TextEncoding::GB18030), "卖出");
    // A firm given as the last argument selects its own file, here the second one.
    EXPECT_EQ(cfg.GetValue("TradeBase", "UseCustomIMEI", "0", TextEncoding::UTF8, 32), "2");
    EXPECT_EQ(cfg.GetValue("TradeBase", "UseNewCliType", "", TextEncoding::UTF8, 33), "") << "no file";
}

// scinfo2.ini lines: market, prefix, type, account type, name, decimals,
// currency, bond kind, unit, four held numbers, lowest and highest
// quantity, two floats, name rule.
std::string Line(int n, const std::string& values) {
    // Sixteen bytes hold even the longest int: 3 for the prefix, 11 for the number, then the
    // equals sign and the closing zero. Line(3, ...) starts with SC_0003=.
    char key[16];
    std::snprintf(key, sizeof key, "SC_%04d=", n);
    return key + values + "\r\n";
}

TEST_F(TradeCfgFiles, SectionFileReadingAndItsStopRules) {
    // Eighteen values, each followed by a comma. The last comma matters, and cutting one byte off
    // the end removes just that.
    const std::string full = "1, 60 0,1,1,沪A 主板,2,0,-1,股,0,0,0,0,100,1000000,0.5,1.25,银行,";
    struct Case {
        const char* name;
        std::string text;
        // The result of LoadSCinfo is held apart from the count, since a gap in the keys gives
        // true with an empty table: with keys 1 and 3 under a count of 3, record 1 is not kept
        // either.
        bool read;
        std::size_t count;
    };
    const Case cases[] = {
        {"blanks inside values", "SC_NUM=1\r\n" + Line(1, full), true, 1},
        {"an 18th value without comma", "SC_NUM=1\r\n" + Line(1, full.substr(0, full.size() - 1)), true, 1},
        {"count 3 with keys 1 and 3 only", "SC_NUM=3\r\n" + Line(1, full) + Line(3, full), true, 0},
        {"count 0", "SC_NUM=0\r\n" + Line(1, full), false, 0},
        {"no SC_0001", "SC_NUM=1\r\n", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivJyCoreV2::ResetSharedInstanceForTesting();
        home.write("jycfg/scinfo2.ini", Gb18030(QString::fromStdString(c.text)));
        KivJyCoreV2& core = Core();
        EXPECT_EQ(core.LoadSCinfo(), c.read);
        ASSERT_EQ(core.scinfos().size(), c.count);
    }
    // Both endings together in one file, so that the records can be compared field by field.
    KivJyCoreV2::ResetSharedInstanceForTesting();
    home.write("jycfg/scinfo2.ini", Gb18030(QString::fromStdString("SC_NUM=2\r\n" + Line(1, full) +
                                                                   Line(2, full.substr(0, full.size() - 1)))));
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadSCinfo());
    ASSERT_EQ(core.scinfos().size(), 2u);
    const ScStrucInfo& s = *core.scinfos()[0];
    EXPECT_EQ(s.setcode(), 1);
    EXPECT_EQ(s.zqdm(), "600") << "blanks inside a value are removed";
    EXPECT_EQ(s.lbname(), "沪A主板");
    EXPECT_EQ(s.nxsflag(), 2);
    EXPECT_EQ(s.ngzbz(), -1);
    EXPECT_EQ(s.jldw(), "股");
    EXPECT_EQ(s.nsbxx(), 100);
    EXPECT_EQ(s.nsbsx(), 1000000);
    EXPECT_FLOAT_EQ(s.fqbj(), 1.25f);
    EXPECT_EQ(s.mcgz(), "银行");
    EXPECT_EQ(core.scinfos()[1]->mcgz(), "") << "no comma after the 18th value: no name rule";
    // The missing comma costs the name rule alone; the 15th value is still read.
    EXPECT_EQ(core.scinfos()[1]->nsbsx(), 1000000);
    const auto copy = s.deepcopy();
    EXPECT_NE(copy.get(), &s);
    // Comparing the encoded forms before and after a round trip covers the encoded fields without
    // a comparison for each.
    EXPECT_EQ(ScStrucInfo::initWithCoder(s.encodeWithCoder())->encodeWithCoder(), s.encodeWithCoder());
    EXPECT_TRUE(s.encodeWithCoder().contains("ScStrucInfomcgz"));
}

TEST_F(TradeCfgFiles, SectionLookUps) {
    // The rule is followed by a comma even when empty, so it still counts as the 18th value.
    const auto line = [](const char* market, const char* prefix, const char* rule) {
        return std::string(market) + "," + prefix + ",0,0,名,2,0,-1,股,0,0,0,0,100,100,0,0," + rule + ",";
    };
    home.write(
        "jycfg/scinfo2.ini",
        Gb18030(QString::fromStdString("SC_NUM=6\r\n" + Line(1, line("1", "60", "")) + Line(2, line("1", "600", "")) +
                                       Line(3, line("1", "601", "银行")) + Line(4, line("1", "601", "ETF")) +
                                       Line(5, line("0", "00", "")) + Line(6, line("0", "", "")))));
    KivJyCoreV2& core = Core();
    EXPECT_EQ(core.GetNowSC("600000", 1), -1) << "not loaded yet: an empty table";
    EXPECT_EQ(core.GetScStructInfo("600000", 1), nullptr);
    ASSERT_TRUE(core.LoadSCinfo());
    struct Case {
        const char* code;
        int market;
        int index;
    };
    // Indexes start at 0, one below the key number. 600000 fits prefixes 60 and 600 and the longer
    // wins, giving 1; 601398 fits two records of equal length and the first wins, giving 2. Market
    // -1 still finds a record of market 1. The record with an empty prefix does not catch 300750.
    const Case cases[] = {
        {"600000", 1, 1}, {"601398", 1, 2},  {"605000", 1, 0},  {"000001", 1, -1},
        {"000001", 0, 4}, {"600000", -1, 1}, {"300750", 0, -1}, {"", 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(core.GetNowSC(c.code, c.market), c.index) << c.code << " " << c.market;
    // Compares pointers: the look-up hands out the table's own record, not a copy.
    EXPECT_EQ(core.GetScStructInfo("601398", 1), core.scinfos()[2]);
    const auto byName = [&](const char* code, const char* name, int market) {
        const auto found = core.GetScStructInfo(QString::fromUtf8(code), QString::fromUtf8(name), market);
        if (!found) return -1;
        for (std::size_t i = 0; i < core.scinfos().size(); ++i) {
            if (core.scinfos()[i] == found) return static_cast<int>(i);
        }
        // Kept apart from -1, so a record that is not in the table would show as a different
        // failure from none found.
        return -2;
    };
    EXPECT_EQ(byName("601398", "工商银行", 1), 2) << "the name rule picks among equal lengths";
    // Records 2 and 3 share the prefix 601. The name contains ETF, the rule of record 3, so the
    // order in the table does not decide here.
    EXPECT_EQ(byName("601011", "宝钢ETF", 1), 3) << "a later record whose rule matches wins";
    EXPECT_EQ(byName("601011", "宝钢", 1), 2) << "no rule matches: the earlier record";
    EXPECT_EQ(byName("600000", "浦发银行", 1), 1);
    // By code alone this would give 1, but the look-up with a name finds nothing when the name is
    // empty.
    EXPECT_EQ(byName("600000", "", 1), -1);
    EXPECT_EQ(byName("", "浦发银行", 1), -1);
    EXPECT_EQ(byName("600000", "浦发银行", 0), -1);
}

}  // namespace
}  // namespace tradetest

// The chart colour store: the scheme of a background colour, the colour
// configuration per style, the skin's groups with their Default fallbacks,
// the rise/fall choice and the packed colours.
#include <string>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/EKivGetData.h"

namespace {

// Each odd entry serves a check below: two black blocks, a component that is no number, a name the
// loader does not take. The three fall greens differ (250, 240, 230) so that a test can tell one
// overwritten field from three.
constexpr char kColorset[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<config><colors>
  <Nodes style="white"><Node name="HQ_BACKCOLOR" R="255" G="255" B="255"/></Nodes>
  <Nodes style="black">
    <Node name="HQ_BACKCOLOR" R="1" G="2" B="3"/>
    <Node name="HQ_KPCOLOR" R="250" G="0" B="0"/>
    <Node name="HQ_KNCOLOR" R="0" G="250" B="0"/>
    <Node name="HQ_KNCOLOR2" R="0" G="240" B="0"/>
    <Node name="HQ_KNCOLOR3" R="0" G="230" B="0"/>
    <Node name="HQ_ZBCOLOR3" R="7" G="8" B="9"/>
    <Node name="nhqsegstyle" value="2"/>
    <Node name="njybarstyle" value="5"/>
    <Node name="HQ_FXTHERIALPHA" value="30"/>
    <Node name="Zx_SegTintColor7" R="70" G="70" B="70"/>
    <Node name="Zx_SegTintColor" R="60" G="60" B="60"/>
    <Node name="GridBackColor" R="x" G="12" B="13"/>
    <Node name="Unknown" R="1" G="1" B="1"/>
    <Node name="HQ_BACKCOLOR_FULLFXT_INNER" R="1" G="1" B="1"/>
  </Nodes>
  <Nodes style="black"><Node name="HQ_BACKCOLOR" R="99" G="99" B="99"/></Nodes>
  <Nodes style="red"><Node name="HQ_BACKCOLOR" R="255" G="0" B="0"/></Nodes>
</colors></config>
)";

class EKivGetDataTest : public ::testing::Test {
protected:
    void SetUp() override { m_home.write("config/colorset.xml", kColorset); }
    // Adds the XML declaration and the Nodes root, so callers pass just the groups. The folder has
    // to carry the name of the scheme under test, since that is where the store looks for the
    // skin.
    void skin(const std::string& folder, const std::string& groups) const {
        m_home.write("skin/" + folder + "/color_set.xml", "<?xml version=\"1.0\"?><Nodes>" + groups + "</Nodes>");
    }
    QString home() const { return QString::fromStdString(m_home.home()); }
    kivtest::TempHome m_home;
};

// Alpha defaults to 1 because a node without Opacity loads as opaque. A field that was never set
// is all zero, alpha included, so checks for "not set" must pass the fourth 0 themselves.
bool Same(const _EKIVCOLORREF& colour, int r, int g, int b, float a = 1) { return colour == _EKIVCOLORREF{r, g, b, a}; }

// Style 0 is white, 1 black and 2 red. Red needs exactly 255, 0, 0: one step of blue already gives
// white.
TEST_F(EKivGetDataTest, SchemeOfTheBackgroundColour) {
    struct Case {
        int r, g, b;
        int style;
        // Red of the loaded background. It is 255 for white and for red, so it proves that black
        // was loaded but tells the other two apart only together with the style.
        int backRed;
    };
    // 99 in all three components is still black, while a single 100 is enough for white.
    // Out-of-range input is accepted: -1, -1, -1 counts as dark, and the 300 in -5, 300, 0 makes
    // that colour white.
    const Case cases[] = {
        {255, 0, 0, 2, 255},  {255, 0, 1, 0, 255}, {99, 99, 99, 1, 1},
        {-5, 300, 0, 0, 255}, {0, 0, 100, 0, 255}, {-1, -1, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b));
        const EKivGetData store = EKivGetData::initWithBackColor(c.r, c.g, c.b, home());
        EXPECT_EQ(store.m_nstyle(), c.style);
        EXPECT_EQ(store.colorcfg().HQ_BACKCOLOR.red, c.backRed);
        EXPECT_EQ(store.m_nggqsflag(), 0);
    }
}

// No skin is written here, so the values come from colorset.xml alone.
TEST_F(EKivGetDataTest, ColourConfigurationOfOneStyle) {
    const EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"), home());
    const tagEKIVCLRCFG& cfg = store.colorcfg();
    EXPECT_EQ(store.m_nstyle(), 1);
    EXPECT_TRUE(Same(cfg.HQ_BACKCOLOR, 1, 2, 3)) << "only the first Nodes of the style";
    // The number in the node name counts from 1 and the array from 0: HQ_ZBCOLOR3 lands in element
    // 2. Element 1 has no node in the file and stays zero, with alpha 0.
    EXPECT_TRUE(Same(cfg.HQ_ZBCOLOR[2], 7, 8, 9));
    EXPECT_TRUE(Same(cfg.HQ_ZBCOLOR[1], 0, 0, 0, 0));
    // The record's nstyle is read from the node nhqsegstyle and is independent of the store's own
    // style, which is 1 here.
    EXPECT_EQ(cfg.nstyle, 2);
    EXPECT_EQ(cfg.njybarstyle, 5);
    EXPECT_EQ(cfg.HQ_FXTHERIALPHA, 30.0f);
    EXPECT_TRUE(Same(cfg.Zx_SegTintColor, 70, 70, 70)) << "this platform takes the current systems' tint";
    EXPECT_TRUE(Same(cfg.GridBackColor, 0, 12, 13)) << "a non-numeric component counts as 0";
    EXPECT_TRUE(Same(cfg.HQ_BACKCOLOR_FULLFXT_INNER, 0, 0, 0, 0)) << "not a colorset.xml name";
}

TEST_F(EKivGetDataTest, SegmentTintOfCurrentSystemsInEveryLoad) {
    // Replaces the file from SetUp. White has both tint names and black just the one without the
    // 7, so loading black offers nothing that may replace the 70 taken from white.
    m_home.write("config/colorset.xml", R"(<colors><Nodes style="white">
        <Node name="Zx_SegTintColor7" R="70" G="70" B="70"/><Node name="Zx_SegTintColor" R="60" G="60" B="60"/>
        </Nodes><Nodes style="black"><Node name="Zx_SegTintColor" R="50" G="50" B="50"/></Nodes></colors>)");
    // Without a scheme the store starts with the white style.
    EKivGetData store(home());
    EXPECT_TRUE(Same(store.colorcfg().Zx_SegTintColor, 70, 70, 70));
    store.LoadColorCfg1(QStringLiteral("black"));
    EXPECT_TRUE(Same(store.colorcfg().Zx_SegTintColor, 70, 70, 70));
    // Major and minor version are read as one decimal number: a version string "10.15.7" is cut to
    // "10.15" and becomes 10.15. It is not an ordered version, as 10.9 would compare greater than
    // 10.15.
    EXPECT_EQ(store.fiosversion(), QString(EKivGetData::getSysInfo2(2)).section(u'.', 0, 1).toDouble());
}

// The skin is applied over the colorset.xml values. One Down node replaces the three different
// greens and carries its Opacity along, while Level goes to a field of its own.
TEST_F(EKivGetDataTest, SkinDownSetsAllThreeFallingColours) {
    skin("black",
         R"(<GGK><Node name="Down" R="0" G="128" B="64" Opacity="0.5"/><Node name="Level" R="9" G="9" B="9"/></GGK>)");
    const EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"), home());
    const tagEKIVCLRCFG& cfg = store.colorcfg();
    for (const _EKIVCOLORREF* colour : {&cfg.HQ_KNCOLOR, &cfg.HQ_KNCOLOR2, &cfg.HQ_KNCOLOR3})
        EXPECT_TRUE(Same(*colour, 0, 128, 64, 0.5f));
    EXPECT_TRUE(Same(cfg.HQ_LEVELCOLOR2, 9, 9, 9));
    EXPECT_TRUE(Same(cfg.HQ_KPCOLOR, 250, 0, 0)) << "what the skin does not name stays";
}

// A GGK node without a colour borrows the Default entry of the same name. TimeColor finds one;
// PriceColor and NameColor find Default nodes that are colourless themselves, so they are listed
// as colourless, and Foo is listed too.
TEST_F(EKivGetDataTest, ColourlessNodesAndTheirDefaults) {
    skin("white", R"(<Default><Node name="TimeColor" R="10" G="20" B="30" Opacity="0.46"/><Node name="PriceColor"/>
                     <Node name="NameColor"/><Node name="HqTextColor" R="1" G="1" B="1"/></Default>
                     <GGK><Node name="TimeColor"/><Node name="Foo"/><Node name="PriceColor"/><Node name="NameColor"/>
                          <Node name="CodeColor"/></GGK>
                     <CMFB><Node name="TxtColor3_sel" R="4" G="5" B="6"/><Node name="TxtColor3_Sel" R="9" G="9" B="9"/></CMFB>)");
    const EKivGetData store(home());
    const tagEKIVCLRCFG& cfg = store.colorcfg();
    EXPECT_TRUE(Same(cfg.HQ_TIMECOLOR, 10, 20, 30, 0.5f)) << "the Default alpha as kept, to one decimal";
    EXPECT_TRUE(Same(cfg.HQ_TIMECOLOR2, 10, 20, 30, 0.5f));
    // The record keeps the 0.46 of the file, whereas the value kept for lookups and fallbacks is
    // rounded to 0.5. That is why the same colour appears here with two alphas.
    EXPECT_TRUE(Same(cfg.Default_TimeColor, 10, 20, 30, 0.46f));
    EXPECT_TRUE(Same(cfg.FULLFXT_CODECOLOR, 0, 0, 0, 0)) << "an unset Default is kept as zero and taken";
    // Node names are case-sensitive: the spelling with the small "sel" fills this field, and the
    // later node with "Sel" does not overwrite it.
    EXPECT_TRUE(Same(cfg.CMFB_TxtColor3_Sel, 4, 5, 6));
    EXPECT_EQ(cfg.bhqtextcolorflag, 1);
    // The list follows file order, Default first. GGK_TimeColor and GGK_CodeColor are missing from
    // it because they took a Default value, even though the one for CodeColor is zero.
    EXPECT_EQ(store.colourlessKeys(), (QStringList{QStringLiteral("Default_PriceColor"),
                                                   QStringLiteral("Default_NameColor"), QStringLiteral("GGK_Foo"),
                                                   QStringLiteral("GGK_PriceColor"), QStringLiteral("GGK_NameColor")}));
    EXPECT_EQ(store.GetColorValue_r(QStringLiteral("Default_TimeColor")), 10);
    EXPECT_FLOAT_EQ(store.GetColorValue_a(QStringLiteral("Default_TimeColor")), 0.5f);
    // A key without a kept colour answers -998. The fallback for TimeColor filled the record
    // fields but stored nothing under the GGK key, so this key reads like one that was never
    // named.
    EXPECT_EQ(store.GetColorValue_g(QStringLiteral("GGK_TimeColor")), -998);
    EXPECT_FLOAT_EQ(store.GetColorValue_a(QStringLiteral("Nothing")), -998.0f);
}

TEST_F(EKivGetDataTest, SkinLoadResetsTheTextColourFlagAndColourlessKeys) {
    skin("white", R"(<Default><Node name="HqTextColor" R="1" G="1" B="1"/><Node name="PriceColor"/></Default>)");
    EKivGetData store(home());
    EXPECT_EQ(store.colorcfg().bhqtextcolorflag, 1);
    // There is no such folder, yet the load still resets the flag and the list before it leaves
    // the record alone. Afterwards the flag is 0 while the text colour from the earlier skin is
    // still present.
    store.LoadColorCfg2(QStringLiteral("missing"));
    EXPECT_EQ(store.colorcfg().bhqtextcolorflag, 0);
    EXPECT_TRUE(store.colourlessKeys().isEmpty());
    EXPECT_TRUE(Same(store.colorcfg().Default_HqTextColor, 1, 1, 1)) << "the record itself is never cleared";
}

// A key with its own colour returns that colour whatever the flag. A colourless key follows the
// flag: 0 and 3 rise, 1 and 4 fall, anything else level. A key the skin does not mention gets the
// level colour even with flag 0.
TEST_F(EKivGetDataTest, UpDownColorByKeyAndFlag) {
    skin("black", R"(<Default><Node name="PriceColor"/></Default>
                     <GGK><Node name="UpDownColor" R="5" G="5" B="5"/><Node name="PriceColor"/><Node name="Level" R="9" G="9" B="9"/></GGK>)");
    EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"), home());
    // Rise and fall come from colorset.xml, because this skin names neither; level comes from the
    // skin.
    const KivRgba up = KivRgba::fromRgb255(250, 0, 0), down = KivRgba::fromRgb255(0, 250, 0),
                  level = KivRgba::fromRgb255(9, 9, 9);
    struct Case {
        const char* key;
        int flag;
        KivRgba colour;
    };
    const Case cases[] = {
        {"GGK_UpDownColor", 0, KivRgba::fromRgb255(5, 5, 5)},
        {"GGK_UpDownColor", 1, KivRgba::fromRgb255(5, 5, 5)},
        {"GGK_Other", 0, level},
        {"GGK_PriceColor", 0, up},
        {"GGK_PriceColor", 1, down},
        {"GGK_PriceColor", 2, level},
        {"GGK_PriceColor", 3, up},
        {"GGK_PriceColor", 4, down},
        {"GGK_PriceColor", 7, level},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.flag));
        EXPECT_EQ(store.GetUpDownColor(QString::fromLatin1(c.key), c.flag), c.colour);
    }
    // With a landscape group present, flag 3 takes its Up colour; in the first skin, which has no
    // such group, it used the ordinary rise colour. The alpha of 0.01 would be 0 if it were
    // rounded to one decimal.
    skin(
        "black",
        R"(<GGK><Node name="PriceColor"/></GGK><GGKLandscapeMode><Node name="Up" R="1" G="1" B="1" Opacity="0.01"/></GGKLandscapeMode>)");
    store.LoadColorCfg2(QStringLiteral("black"));
    EXPECT_EQ(store.GetUpDownColor(QStringLiteral("GGK_PriceColor"), 3), KivRgba::fromRgb255(1, 1, 1, 0.01f));
}

// Rise and first fall colour change places, and the old rise colour is also copied to the second
// and third. Two calls therefore do not undo each other fully: the second fall colour goes from
// green 240 to red 250 and then to green 250.
TEST_F(EKivGetDataTest, RedGreenExchange) {
    EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"), home());
    store.reverse_RedGreen();
    const tagEKIVCLRCFG& cfg = store.colorcfg();
    EXPECT_TRUE(Same(cfg.HQ_KPCOLOR, 0, 250, 0));
    for (const _EKIVCOLORREF* colour : {&cfg.HQ_KNCOLOR, &cfg.HQ_KNCOLOR2, &cfg.HQ_KNCOLOR3})
        EXPECT_TRUE(Same(*colour, 250, 0, 0));
    store.reverse_RedGreen();
    EXPECT_TRUE(Same(store.colorcfg().HQ_KPCOLOR, 250, 0, 0));
    EXPECT_TRUE(Same(store.colorcfg().HQ_KNCOLOR, 0, 250, 0));
    EXPECT_TRUE(Same(store.colorcfg().HQ_KNCOLOR2, 0, 250, 0)) << "the second and third fall colours are not restored";
}

TEST_F(EKivGetDataTest, MissingFilesKeepTheRecord) {
    EKivGetData store = EKivGetData::initWithScheme(QStringLiteral("black"), home());
    // The file is readable but has no such style, so nothing is overwritten.
    store.LoadColorCfg(QStringLiteral("purple"));
    EXPECT_TRUE(Same(store.colorcfg().HQ_BACKCOLOR, 1, 2, 3));
    // The tags are left open on purpose: a file that cannot be parsed must not wipe the colours
    // already loaded.
    m_home.write("config/colorset.xml", "<colors><Nodes style='black'>");
    store.LoadColorCfg(QStringLiteral("black"));
    EXPECT_TRUE(Same(store.colorcfg().HQ_BACKCOLOR, 1, 2, 3));
    // An unknown scheme name gives style 0, the same number as white.
    EXPECT_EQ(EKivGetData::initWithScheme(QStringLiteral("purple"), home()).m_nstyle(), 0);
}

TEST(EKivGetData, PlatformColours) {
    struct Case {
        _EKIVCOLORREF colour;
        KivRgba rgba;
    };
    // A negative red or blue makes the whole colour transparent zero, even where the record's
    // alpha is 1.
    const Case records[] = {
        {{-1, 0, 0, 1}, KivRgba{0, 0, 0, 0}},
        {{0, 0, -1, 1}, KivRgba{0, 0, 0, 0}},
        {{255, 0, 0, 0.5f}, KivRgba::fromRgb255(255, 0, 0, 0.5)},
        {{0, 0, 0, 0}, KivRgba{0, 0, 0, 0}},
    };
    for (const Case& c : records) EXPECT_EQ(EKivGetData::GetNSColor(c.colour), c.rgba);
    EXPECT_EQ(EKivGetData::GetUIColor(records[2].colour), records[2].rgba);
    struct Packed {
        std::uint32_t value;
        KivRgba rgba;
        bool rgb;
    };
    // Red sits in the lowest byte, so 0x0000FF is red and 0xFF0000 blue. 0x1000000 is the first
    // value past 24 bits: it is no RGB colour, but conversion still uses the low three bytes and
    // yields opaque black.
    const Packed packed[] = {
        {0x0000FF, KivRgba::fromRgb255(255, 0, 0), true}, {0xFF0000, KivRgba::fromRgb255(0, 0, 255), true},
        {0x00FF00, KivRgba::fromRgb255(0, 255, 0), true}, {0xFFFFFF, KivRgba::fromRgb255(255, 255, 255), true},
        {0x1000000, KivRgba::fromRgb255(0, 0, 0), false}, {0xFFFFFFFF, KivRgba::fromRgb255(255, 255, 255), false},
    };
    for (const Packed& p : packed) {
        EXPECT_EQ(EKivGetData::GetNSColor2(p.value), p.rgba);
        EXPECT_EQ(EKivGetData::GetUIColor2(p.value), p.rgba);
        EXPECT_EQ(EKivGetData::IsRgbColor(p.value), p.rgb);
    }
    EXPECT_EQ(EKivGetData::GetNSColor3(0x0000FF, 0.25f), KivRgba::fromRgb255(255, 0, 0, 0.25));
}

// The shipped files colour the charts in all three styles, rises red (or,
// on the red background, yellow) against falls green.
TEST(EKivGetDataHome, ShippedStyles) {
    for (const char* scheme : {"white", "black", "red"}) {
        SCOPED_TRACE(scheme);
        const EKivGetData store =
            EKivGetData::initWithScheme(QString::fromLatin1(scheme), QStringLiteral(KIV_SOURCE_DIR "/home/"));
        const tagEKIVCLRCFG& cfg = store.colorcfg();
        // An unset field has alpha 0, so this also proves that the background was really loaded.
        EXPECT_EQ(cfg.HQ_BACKCOLOR.alpha, 1.0f);
        // Compared with blue rather than green because yellow has as much green as red and would
        // fail a test of red against green.
        EXPECT_GT(cfg.HQ_KPCOLOR.red, cfg.HQ_KPCOLOR.blue);
        EXPECT_GT(cfg.HQ_KNCOLOR.green, cfg.HQ_KNCOLOR.red);
        EXPECT_NE(cfg.HQ_BACKCOLOR, cfg.HQ_TIMECOLOR);
        // The two numbers come from different places, the file's node and the scheme name, and
        // nothing in the loader ties them: in the fixture above they are 2 and 1. The shipped
        // files have to keep them equal.
        EXPECT_EQ(cfg.nstyle, store.m_nstyle());
    }
}

}  // namespace

// The skin colour table: every skin of the list loaded at once, lookups by
// group, name and skin with the "Default" rules, and skins whose files are
// missing, malformed or named outside the skin folder.
#include <gtest/gtest.h>

#include "support/files.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/KivUtil.h"

namespace {

// A skin with one example for each reading rule: a name given twice, an element that is not called
// Node, a colour without B, one without a name, negative components, and a group with nothing in
// it. Only Half and Clear set an opacity, so the other colours must come out with alpha 1.
constexpr char kDark[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes>
  <Default>
    <Node name="Up" R="255" G="0" B="0"/>
    <Node name="Level" R="128" G="128" B="128"/>
  </Default>
  <SCGrid>
    <Node name="BackColor" R="255" G="128" B="0"/>
    <Node name="Half" R="0" G="0" B="255" Opacity="0.5"/>
    <Node name="Dup" R="1" G="1" B="1"/>
    <Node name="Dup" R="2" G="2" B="2"/>
    <Cell name="CodeColor" R="0" G="255" B="0"/>
    <Node name="NoBlue" R="1" G="2"/>
    <Node name="" R="1" G="2" B="3"/>
    <Node name="Clear" R="-1" G="-1" B="-1" Opacity="0"/>
  </SCGrid>
  <Empty/>
</Nodes>
)";

// A valid file without a Default group. The same text is also written outside the skin folder, so
// a white result there means that the file was not read, not that it could not be parsed.
constexpr char kLight[] = R"(<Nodes><SCGrid><Node name="BackColor" R="250" G="250" B="250"/></SCGrid></Nodes>)";

// Skins: 0 dark, 1 without a file, 2 light, 3 malformed, 4 without a Nodes
// root, 5 a name that leads outside the skin folder.
class KivColorSetTest : public ::testing::Test {
protected:
    // All files are written before the list is set, since the colours are read from the folders
    // the list names. The malformed and rootless skins hold the colours 1 and 9, which would show
    // up in a lookup if any part of them were taken over.
    void SetUp() override {
        m_home.write("skin/dark/color_set.xml", kDark);
        m_home.write("skin/light/color_set.xml", kLight);
        m_home.write("skin/broken/color_set.xml", "<Nodes><SCGrid><Node name='BackColor' R='1' G='1' B='1'>");
        m_home.write("skin/rootless/color_set.xml",
                     R"(<Colors><SCGrid><Node name="BackColor" R="9" G="9" B="9"/></SCGrid></Colors>)");
        m_home.write("outside/color_set.xml", kLight);
        QList<KivColorCfg> skins;
        // The position in this list is the skin index used by the tests. No file is written for
        // "missing", which must still hold index 1 so that "light" stays at 2.
        for (const char* folder : {"dark", "missing", "light", "broken", "rootless", "../outside"}) {
            skins.append(KivColorCfg{folder, folder, {}, 0});
        }
        KivUtil::SetSkinCfg(skins);
        KivUtil::SetSkinScheme(0);
    }
    // The skin list is global, so it is emptied before the temporary home goes away with the
    // fixture.
    void TearDown() override { KivUtil::SetSkinCfg({}); }

    kivtest::TempHome m_home;
};

TEST_F(KivColorSetTest, LookupsByGroupNameAndSkin) {
    const KivColorSet colors;
    // A skin that fails to load must not be dropped, or the indices after it would shift and every
    // later lookup would read the wrong skin.
    ASSERT_EQ(colors.SkinCount(), 6u) << "every skin keeps its place";
    const KivRgba white = KivRgba::white();
    struct Row {
        const char* group;
        const char* name;
        // Unsigned, so the -1 in the last row becomes the largest 64-bit value. It is refused by
        // the same upper bound as index 6 and needs no test of its own for negative numbers.
        std::uint64_t nSkin;
        KivRgba expected;
        const char* note;
    };
    // Components are divided by 255, so 128 becomes about 0.502, and they are not clamped: -1
    // gives about -0.0039. White stands for any colour not found, which means a caller cannot tell
    // it from a real white by GetColor alone.
    const Row rows[] = {
        {"SCGrid", "BackColor", 0, {1.0, 128 / 255.0, 0, 1}, "the group's colour"},
        {"SCGrid", "Half", 0, {0, 0, 1.0, 0.5}, "Opacity is the alpha"},
        {"SCGrid", "Up", 0, {1.0, 0, 0, 1}, "a name the group lacks comes from Default"},
        {"Empty", "Level", 0, {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}, "an empty group falls back too"},
        {"Absent", "Up", 0, white, "an absent group gives white, Default or not"},
        {"SCGrid", "Nothing", 0, white, "a name neither has"},
        {"SCGrid", "Dup", 0, {2 / 255.0, 2 / 255.0, 2 / 255.0, 1}, "the later element wins"},
        {"SCGrid", "CodeColor", 0, {0, 1.0, 0, 1}, "any element name is a colour"},
        {"SCGrid", "NoBlue", 0, white, "a colour without B is skipped"},
        {"SCGrid", "Clear", 0, {-1 / 255.0, -1 / 255.0, -1 / 255.0, 0}, "negative components pass on"},
        {"SCGrid", "BackColor", 1, white, "a skin without its file"},
        {"Default", "Up", 1, white, "a skin without its file has no Default either"},
        {"SCGrid", "BackColor", 2, {250 / 255.0, 250 / 255.0, 250 / 255.0, 1}, "skins after it keep theirs"},
        {"SCGrid", "Up", 2, white, "no Default group in this skin"},
        {"SCGrid", "BackColor", 3, white, "a malformed file"},
        {"SCGrid", "BackColor", 4, white, "a file without its Nodes root"},
        {"SCGrid", "BackColor", 5, white, "a folder outside the skin folder is not read"},
        {"SCGrid", "BackColor", 6, white, "an index past the list"},
        {"SCGrid", "BackColor", static_cast<std::uint64_t>(-1), white, "a negative index"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const KivRgba color = colors.GetColor(row.group, row.name, row.nSkin);
        EXPECT_DOUBLE_EQ(color.red, row.expected.red);
        EXPECT_DOUBLE_EQ(color.green, row.expected.green);
        EXPECT_DOUBLE_EQ(color.blue, row.expected.blue);
        EXPECT_DOUBLE_EQ(color.alpha, row.expected.alpha);
    }
    // A plain number beside the fractions above, which are computed with the same division as the
    // expected result and so would not reveal a wrong scale.
    EXPECT_NEAR(colors.GetColor("SCGrid", "BackColor", 0).green, 0.502, 0.001);
}

TEST_F(KivColorSetTest, ColorExistHasNoDefaultFallback) {
    // ColorExist answers for the named group itself. GetColor would give a colour for "Up" in
    // SCGrid by way of Default, so the two disagree on that name by design of the lookup.
    const KivColorSet colors;
    EXPECT_TRUE(colors.ColorExist("SCGrid", "BackColor", 0));
    EXPECT_TRUE(colors.ColorExist("Default", "Up", 0));
    EXPECT_FALSE(colors.ColorExist("SCGrid", "Up", 0)) << "held only by Default";
    EXPECT_FALSE(colors.ColorExist("Absent", "Up", 0));
    EXPECT_FALSE(colors.ColorExist("SCGrid", "BackColor", 1));
    EXPECT_FALSE(colors.ColorExist("SCGrid", "BackColor", 9));
}

TEST_F(KivColorSetTest, TheCurrentSkinIndexChoosesTheSkin) {
    // The table is built once and holds all skins. The lookups without an index read the current
    // scheme at each call, so switching between 2 and 0 takes effect without loading anything
    // again.
    const KivColorSet colors;
    KivUtil::SetSkinScheme(2);
    EXPECT_EQ(colors.GetColor("SCGrid", "BackColor"), KivRgba::fromRgb255(250, 250, 250));
    EXPECT_FALSE(colors.ColorExist("Default", "Up"));
    KivUtil::SetSkinScheme(0);
    EXPECT_EQ(colors.GetColor("SCGrid", "BackColor"), KivRgba::fromRgb255(255, 128, 0));
    EXPECT_TRUE(colors.ColorExist("Default", "Up"));
}

// The one table is built at its first use; a skin list set afterwards
// builds it again, so no colour of the earlier list stays behind.
TEST_F(KivColorSetTest, TheSharedTableFollowsANewSkinList) {
    KivUtil::SetSkinScheme(0);
    // This call makes sure the shared table has been used with the six skins of the fixture before
    // the list changes. Without it the checks below could pass on a table built for the first time
    // from the new list.
    EXPECT_EQ(KivColorSet::sharedInstance().GetColor("SCGrid", "BackColor"), KivRgba::fromRgb255(255, 128, 0));
    // One skin replaces six, and index 0 now means the light one. The scheme is still 0, so a
    // table left as it was would answer with 255, 128, 0 instead of 250, 250, 250.
    KivUtil::SetSkinCfg({KivColorCfg{"light", "light", {}, 0}});
    EXPECT_EQ(KivColorSet::sharedInstance().SkinCount(), 1u);
    EXPECT_EQ(KivColorSet::sharedInstance().GetColor("SCGrid", "BackColor"), KivRgba::fromRgb255(250, 250, 250));
    KivUtil::SetSkinCfg({});
    EXPECT_EQ(KivColorSet::sharedInstance().SkinCount(), 0u);
}

TEST(KivColorSet, NoSkinListGivesAnEmptyTable) {
    kivtest::TempHome home;
    // This test has no fixture to prepare the list, so it empties the list itself and does not
    // depend on what ran before.
    KivUtil::SetSkinCfg({});
    const KivColorSet colors;
    EXPECT_EQ(colors.SkinCount(), 0u);
    EXPECT_EQ(colors.GetColor("SCGrid", "BackColor", 0), KivRgba::white());
}

TEST(KivColorSet, TheShippedSkinsHoldEveryNameTheScreensAsk) {
    kivtest::TempHome home;
    for (const char* skin : {"black", "white"}) {
        home.write(std::string("skin/") + skin + "/color_set.xml",
                   kivtest::readFile(std::string(KIV_SOURCE_DIR) + "/home/skin/" + skin + "/color_set.xml"));
    }
    // The first field is the folder: the files were written under "black" and "white", while the
    // second field holds "dark" and "light", for which there is no folder here.
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
    const KivColorSet colors;
    // Names by group that both shipped skins must define. A name added to a screen belongs here as
    // well, because a missing one gives no error at run time but a Default colour or white.
    const std::pair<const char*, std::vector<const char*>> asked[] = {
        {"Default", {"Up", "Down", "Level"}},
        {"SCGrid",
         {"BackColor", "BackColor_Sel", "CodeColor", "DivideColor", "GGDivideColor", "NameColor", "OtherColor",
          "VolumeColor", "ZxgInScNameColor"}},
        {"SCGridHead", {"ArrowColor", "BackColor", "CtrlTxtColor", "DownLineColor"}},
        {"ZXGrid",
         {"BackColor", "BackColor_GroupSel", "BackColor_Sel", "CodeColor", "DivideColor", "NameColor", "OtherColor"}},
        {"ZXGridHead", {"ArrowColor", "BackColor", "CtrlTxtColor", "DownLineColor"}},
        {"TradeBar",
         {"BackColor", "BuyBackColor", "BuyTipLineColor", "CodeColor", "NameColor", "NoteTxtColor", "QuotationsColor",
          "SellBackColor", "SellCtrlLineColor", "SellTipLineColor", "SubTxtColor", "TxtColor", "WtcdSelColor"}},
        {"TradeList", {"NoteTxtColor"}},
        {"BOTTOMBAR", {"BtnTxtColor", "BtnTxtColor_Sel", "BtnbackColor", "BtnbackColor_Sel"}},
        {"GGBAR", {"BtnTxtColor"}},
        {"GGHQ4", {"LabBackColor", "LabTxtColor"}},
        {"GGKLandscapeMode", {"BackColor"}},
        {"TOPBAR", {"BackColor", "TxtColor"}},
    };
    for (std::uint64_t nSkin : {0u, 1u}) {
        for (const auto& [group, names] : asked) {
            for (const char* name : names) {
                // Asked through ColorExist, since GetColor would hide a gap behind the Default
                // group or white. Group and name are printed with the skin index to point at the
                // missing entry.
                EXPECT_TRUE(colors.ColorExist(group, name, nSkin)) << nSkin << " " << group << "_" << name;
            }
        }
    }
    // Two equal grounds would suggest that both indices read the same skin, which the existence
    // checks above could not notice.
    EXPECT_NE(colors.GetColor("SCGrid", "BackColor", 0), colors.GetColor("SCGrid", "BackColor", 1));
    // The left column of page buttons is one colour down to its end: the
    // buttons lie on the column's own ground.
    for (std::uint64_t nSkin : {0u, 1u})
        EXPECT_EQ(colors.GetColor("BOTTOMBAR", "BtnbackColor", nSkin), colors.GetColor("TOPBAR", "BackColor", nSkin))
            << nSkin;
    // Clears the global list by hand, as a plain TEST has no TearDown to do it.
    KivUtil::SetSkinCfg({});
}

}  // namespace

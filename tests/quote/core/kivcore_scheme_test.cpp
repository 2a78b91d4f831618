// Skin changes and the red/green reversal of the quote core's colour
// models.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "quote/core/SchemePlan.h"
#include "ui/common/KivUtil.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

namespace coretest {
namespace {

using kiv::quote::PlanScheme;
using kiv::quote::SchemePlan;

TEST(KivCoreScheme, PlanOfEachFolder) {
    struct Row {
        const char* folder;
        SchemePlan plan;
    };
    // Only "black" has a scheme of its own; the others share "colourInfo". "blue" has no back
    // colour, and its last number is 0, the same as for "white".
    const Row rows[] = {
        {"white", {"colourInfo", "white", std::array{255, 255, 255}, 0}},
        {"black", {"colourInfo_black", "black", std::array{0, 0, 0}, 1}},
        {"red", {"colourInfo", "red", std::array{255, 0, 0}, 2}},
        {"blue", {"colourInfo", "blue", std::nullopt, 0}},
    };
    for (const Row& row : rows) EXPECT_EQ(PlanScheme(row.folder), row.plan) << row.folder;
}

// A home folder whose chart colour file tells the styles apart by the
// grid's red component: white 1, black 2, red 3, "blue" 4.
class KivCoreSchemeTest : public CoreTest {
protected:
    void SetUp() override {
        // The four red components differ, so one number tells which style's colours a store holds.
        home.write("config/colorset.xml",
                   "<colors>"
                   "<Nodes style=\"white\"><Node name=\"GridBackColor\" R=\"1\" G=\"0\" B=\"0\"/></Nodes>"
                   "<Nodes style=\"black\"><Node name=\"GridBackColor\" R=\"2\" G=\"0\" B=\"0\"/></Nodes>"
                   "<Nodes style=\"red\"><Node name=\"GridBackColor\" R=\"3\" G=\"0\" B=\"0\"/></Nodes>"
                   "<Nodes style=\"blue\"><Node name=\"GridBackColor\" R=\"4\" G=\"0\" B=\"0\"/></Nodes>"
                   "</colors>");
        // The positions matter: the tests pass 0 to 3 to ChangeScheme and expect white, black, red
        // and blue in that order.
        KivUtil::SetSkinCfg(
            {{"white", "白", {}, 0}, {"black", "黑", {}, 0}, {"red", "红", {}, 0}, {"blue", "蓝", {}, 0}});
    }
    void TearDown() override { KivUtil::SetSkinCfg({}); }

    // Reads through the pointer without a check, so a caller must have a store.
    static int GridRed(const EKivGetData* store) { return store->colorcfg().GridBackColor.red; }
    // This label colour differs between the two schemes, which makes it a marker of the scheme a
    // table was filled from. It cannot tell white from red or blue, as they share one.
    static KivColour Label(const ColourInfo* colours) { return colours->colourForKey("Ggbaseinfo_labeltextColor"); }
};

TEST_F(KivCoreSchemeTest, ChangeSchemeTable) {
    const KivColour whiteLabel = ColourInfo::ColourFromNumber("034034034");
    const KivColour blackLabel = ColourInfo::ColourFromNumber("214214214");
    struct Row {
        int nIndex;
        // Whether the change is to reach the black table and the black store too.
        bool bBoth;
        const char* folder;  // the skin folder afterwards
        KivColour label;     // of colorInfo
        int nGridRed;        // of m_colordata
        int nStyle;          // m_ncolorstyle
        int nStoreStyle;     // m_colordata's style
    };
    // In the "blue" rows the two styles part: the core's own becomes 0, from the plan, while the
    // store keeps the 1 it started with, because a plan without a back colour only loads colours
    // into it.
    const Row rows[] = {
        {0, false, "white", whiteLabel, 1, 0, 0}, {0, true, "white", whiteLabel, 1, 0, 0},
        {1, false, "black", blackLabel, 2, 1, 1}, {1, true, "black", blackLabel, 2, 1, 1},
        {2, false, "red", whiteLabel, 3, 2, 2},   {2, true, "red", whiteLabel, 3, 2, 2},
        {3, false, "blue", whiteLabel, 4, 0, 1},  {3, true, "blue", whiteLabel, 4, 0, 1},
    };
    for (const Row& row : rows) {
        // A new run for each row, so that no skin of the row before is left in the models.
        Restart();
        KivCore& core = Core();
        core.GetCustomSetting()->setM_bbwflag_heri(row.bBoth ? 1 : 0);
        // The black values are read before the change, to be compared with afterwards. The reading
        // also means that both black models exist when the change comes.
        const KivColour blackBefore = Label(core.GetColorInfo_Black());
        const int nBlackGridBefore = GridRed(core.GetFxtColorData_Black());
        core.ChangeScheme(row.nIndex);
        const std::string at = std::string(row.folder) + (row.bBoth ? " both" : " one");
        EXPECT_EQ(core.GetCustomSetting()->skin_foldername(), row.folder) << at;
        EXPECT_EQ(Label(core.GetColorInfo()), row.label) << at;
        EXPECT_EQ(GridRed(core.GetFxtColorData()), row.nGridRed) << at;
        EXPECT_EQ(core.GetFxtColorData()->m_nstyle(), row.nStoreStyle) << at;
        EXPECT_EQ(core.m_ncolorstyle, row.nStyle) << at;
        // With the flag the black models must show the new skin, just as the first ones do;
        // without it they must show what was read before the change.
        if (row.bBoth) {
            EXPECT_EQ(Label(core.GetColorInfo_Black()), row.label) << at;
            EXPECT_EQ(GridRed(core.GetFxtColorData_Black()), row.nGridRed) << at;
        } else {
            EXPECT_EQ(Label(core.GetColorInfo_Black()), blackBefore) << at;
            EXPECT_EQ(GridRed(core.GetFxtColorData_Black()), nBlackGridBefore) << at;
        }
    }
}

TEST_F(KivCoreSchemeTest, ChangeSchemeOutsideTheListChangesNothing) {
    for (bool bBoth : {false, true}) {
        Restart();
        KivCore& core = Core();
        core.GetCustomSetting()->setM_bbwflag_heri(bBoth ? 1 : 0);
        // A valid change comes first, so that the state to be kept is not the start-up one: red
        // gives style 2 and a grid red of 3. A refused index that put the models back to their
        // start would be noticed.
        core.ChangeScheme(2);
        // Read after the valid change, so it holds for both values of the flag.
        const KivColour blackLabel = Label(core.GetColorInfo_Black());
        const int nBlackGrid = GridRed(core.GetFxtColorData_Black());
        // The list has four skins, so 4 is the first index past its end and -1 the last before its
        // start.
        for (int nIndex : {-1, 4, 100}) {
            core.ChangeScheme(nIndex);
            EXPECT_EQ(core.GetCustomSetting()->skin_foldername(), "red") << nIndex;
            EXPECT_EQ(core.m_ncolorstyle, 2) << nIndex;
            EXPECT_EQ(GridRed(core.GetFxtColorData()), 3) << nIndex;
            EXPECT_EQ(Label(core.GetColorInfo_Black()), blackLabel) << nIndex;
            EXPECT_EQ(GridRed(core.GetFxtColorData_Black()), nBlackGrid) << nIndex;
        }
    }
    // With the list emptied even 0 lies outside it. The core is still that of the last pass, on
    // red, so the style has to stay 2.
    KivUtil::SetSkinCfg({});
    Core().ChangeScheme(0);
    EXPECT_EQ(Core().m_ncolorstyle, 2) << "no skin list";
}

TEST_F(KivCoreSchemeTest, ReverseRedGreenSwapsOnlyOnAChange) {
    KivCore& core = Core();
    const KivColour up = core.GetColorInfo()->colourForKey("hq_up_Color");
    const KivColour down = core.GetColorInfo()->colourForKey("hq_down_Color");
    // Were the two colours equal, an exchange could not be seen and the checks below would pass
    // whatever happened.
    ASSERT_NE(up, down);
    core.reverse_redgreen(0);
    EXPECT_EQ(core.GetColorInfo()->colourForKey("hq_up_Color"), up) << "already 0: nothing";
    // Follows the up colour: asking for 1 shows the down colour, asking for 1 again keeps it, and
    // asking for 0 brings the up colour back. A plain toggle would fail at the second request.
    core.reverse_redgreen(1);
    EXPECT_EQ(core.GetColorInfo()->breverse_redgreen(), 1);
    EXPECT_EQ(core.GetColorInfo()->colourForKey("hq_up_Color"), down);
    core.reverse_redgreen(1);
    EXPECT_EQ(core.GetColorInfo()->colourForKey("hq_up_Color"), down) << "already 1: no second swap";
    core.reverse_redgreen(0);
    EXPECT_EQ(core.GetColorInfo()->colourForKey("hq_up_Color"), up);
}

}  // namespace
}  // namespace coretest

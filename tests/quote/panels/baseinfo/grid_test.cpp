// The panel's geometry as tables at a width of 320, and what the builder
// makes for each style and breed configuration.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "baseinfo_fixture.h"
#include "quote/panels/BaseInfoLayout.h"
#include "quote/panels/PanelLabel.h"
#include "ui/common/widgets/KivNSView.h"

using namespace baseinfotest;
using namespace kiv::baseinfo;

namespace {

// Tests the layout functions directly on the sizes of the fake core, and the built panel against
// the same numbers. The layout half needs no widgets.
class BaseInfoGrid : public ::testing::Test {
protected:
    // Without an icon argument the frame is a null rectangle, which the layout takes as a panel
    // with no industry icon.
    LayoutInput Input(bool compact, bool extra, bool positionMode, QRect icon = {}) {
        LayoutInput in;
        in.width = 320;
        in.compact = compact;
        in.extra = extra;
        in.positionMode = positionMode;
        in.iconFrame = icon;
        return in;
    }
    // The metrics are computed anew at each call, so a size changed in core.positions counts from
    // the next call on.
    QRect Frame(const LayoutInput& in, int slot) {
        return SlotLayout(ComputeMetrics(core.positions, 320, in.compact), in, slot).frame;
    }
    // The defaults build the panel with the industry icon or the extra columns, as the fields and
    // texts decide; 0 and 1 give the normal style, and 0 and 0 one without the expander.
    std::unique_ptr<EKivBaseInfoView> Panel(int defnum = 1, int resnum = 2) {
        return std::make_unique<EKivBaseInfoView>(QRect(0, 0, 320, 600), &core, "600000", 1, defnum, resnum, &delegate);
    }

    FakeBaseInfoCore core;
    FakeDelegate delegate;
};

// The second column starts at 10 + 150 + 8 = 168, or 10 + 100 + 8 = 118 in the compact style,
// where the price is 50 narrower. The third starts at 168 + 67 + 8 = 243; with extra columns at
// 168 + 42 + 8 = 218, so that it ends at 268, where those begin. Slot 1 has no frame, as its text
// is merged into slot 2.
TEST_F(BaseInfoGrid, HeaderSlotsOfEachStyle) {
    struct Row {
        int slot;
        QRect plain, extra, compact;
    };
    const Row rows[] = {
        {0, {10, 11, 150, 30}, {10, 11, 150, 30}, {10, 11, 100, 30}},
        {1, {}, {}, {}},
        {2, {10, 42, 150, 16}, {10, 42, 150, 16}, {10, 42, 100, 16}},
        {3, {168, 6, 67, 18}, {168, 6, 42, 18}, {118, 6, 58, 18}},
        {4, {168, 30, 67, 16}, {168, 30, 42, 16}, {118, 30, 58, 16}},
        {5, {243, 6, 75, 18}, {218, 6, 50, 18}, {168, 6, 50, 18}},
        {6, {243, 30, 75, 16}, {218, 30, 50, 16}, {168, 30, 50, 16}},
        {7, {168, 50, 67, 18}, {168, 50, 42, 18}, {118, 50, 50, 18}},
        {8, {168, 74, 67, 16}, {168, 74, 42, 16}, {118, 74, 58, 16}},
        {9, {243, 50, 75, 18}, {218, 50, 50, 18}, {168, 50, 50, 18}},
        {10, {243, 74, 75, 16}, {218, 74, 50, 16}, {168, 74, 50, 16}},
        {11, {}, {}, {218, 6, 50, 18}},
        {12, {}, {}, {218, 30, 50, 16}},
        {13, {}, {}, {218, 50, 50, 18}},
        {14, {}, {}, {218, 74, 50, 16}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.slot);
        // Slots 11 to 14 are a further header column in the compact style alone. In the other
        // styles the grid begins at 11, and GridSlots covers it.
        if (row.slot <= 10) {
            EXPECT_EQ(Frame(Input(false, false, false), row.slot), row.plain);
            EXPECT_EQ(Frame(Input(false, true, false), row.slot), row.extra);
        }
        EXPECT_EQ(Frame(Input(true, false, false), row.slot), row.compact);
    }
    const Metrics m = ComputeMetrics(core.positions, 320, false);
    const SlotSpec price = SlotLayout(m, Input(false, false, false), 0);
    EXPECT_EQ(price.align, 2);
    EXPECT_EQ(price.sizeKey, "GGHQ1_FontPrice");
    EXPECT_EQ(SlotLayout(m, Input(false, false, false), 1).alpha, 0);
    LayoutInput leftPrice = Input(false, false, false);
    leftPrice.priceStyle = 1;
    EXPECT_EQ(SlotLayout(m, leftPrice, 0).align, 0);
    const Metrics compact = ComputeMetrics(core.positions, 320, true);
    // Slot 12 takes its size from the name font and its weight from the number font, so the two
    // keys are checked separately.
    const SlotSpec third = SlotLayout(compact, Input(true, false, false), 12);
    EXPECT_EQ(third.sizeKey, "GGHQ2_FontName");
    EXPECT_EQ(third.boldKey, "GGHQ2_FontNumBold");
}

// Slots 8 and 10 are placed from the middle of the icon. An icon at (227, 6) of 16 by 16 has its
// middle at (235, 14): x is 235 - 8 = 227, and y is 14 - 26 = -12 for the name and 14 + 3 = 17 for
// the change. Without an icon the middle is (0, 0), which leaves -8, -26 and 3.
TEST_F(BaseInfoGrid, ConfiguredPositionModeWithAndWithoutTheIcon) {
    const Metrics m = ComputeMetrics(core.positions, 320, false);
    // The icon ends where the last header column starts: 243 - 16 = 227, or 218 - 16 = 202 when
    // that column is moved left.
    EXPECT_EQ(IndustryIconFrame(m, false), QRect(227, 6, 16, 16));
    EXPECT_EQ(IndustryIconFrame(m, true), QRect(202, 6, 16, 16));
    const LayoutInput withIcon = Input(false, false, true, QRect(227, 6, 16, 16));
    const LayoutInput noIcon = Input(false, false, true);
    for (int slot : {3, 4, 5, 6, 7, 9}) EXPECT_EQ(Frame(withIcon, slot), QRect()) << slot;
    EXPECT_EQ(Frame(withIcon, 2), QRect(10, 42, 150, 16));
    EXPECT_EQ(Frame(withIcon, 8), QRect(227, -12, 16, 18));
    EXPECT_EQ(Frame(withIcon, 10), QRect(227, 17, 16, 16));
    EXPECT_EQ(Frame(noIcon, 8), QRect(-8, -26, 16, 18));
    EXPECT_EQ(Frame(noIcon, 10), QRect(-8, 3, 16, 16));
    const SlotSpec name = SlotLayout(m, withIcon, 8);
    EXPECT_EQ(name.click, Click::Industry);
    EXPECT_EQ(name.align, 2);
    EXPECT_EQ(name.sizeKey, "GGHQ22_FontName");
    // The compact style keeps its third column.
    EXPECT_EQ(Frame(Input(true, false, true), 11), QRect(218, 6, 50, 18));
}

// A slot is 11 + 6 * row + 2 * column, plus 1 for the value. Slot 44 is 33 past the first: row 5,
// column 1, value, so x is 8 + 102 = 110 and y is 96 + 5 * 24 = 216. Caption and value have the
// same frame and differ in alignment, which is why the text of one limits the room of the other.
TEST_F(BaseInfoGrid, GridSlots) {
    const LayoutInput in = Input(false, false, false);
    const struct {
        int slot;
        QRect frame;
        int align;
    } cells[] = {{11, {8, 96, 98, 18}, 0},    {12, {8, 96, 98, 18}, 1},   {13, {110, 96, 98, 18}, 0},
                 {16, {212, 96, 98, 18}, 1},  {17, {8, 120, 98, 18}, 0},  {44, {110, 216, 98, 18}, 1},
                 {75, {212, 336, 98, 18}, 0}, {76, {212, 336, 98, 18}, 1}};
    const Metrics m = ComputeMetrics(core.positions, 320, false);
    for (const auto& c : cells) {
        SCOPED_TRACE(c.slot);
        const SlotSpec s = SlotLayout(m, in, c.slot);
        EXPECT_EQ(s.frame, c.frame);
        EXPECT_EQ(s.align, c.align);
        EXPECT_EQ(s.sizeKey, c.slot % 2 ? "GGHQ3_FontName" : "GGHQ3_FontNum");
    }
    // Each row is truncated from the one before: a pitch of 24.5 stays 24.
    core.positions.setGGHQ3_FontNameHeight(18.5f);
    // Metrics are a snapshot: m still holds the rows of the old height.
    const Metrics half = ComputeMetrics(core.positions, 320, false);
    EXPECT_EQ(half.rows[1], 120);
    // Adding up the exact pitch would give 96 + 245 = 341 for this row.
    EXPECT_EQ(half.rows[10], 336);
}

TEST_F(BaseInfoGrid, OtherViewsFrames) {
    const Metrics m = ComputeMetrics(core.positions, 320, false);
    // The expander ends at 75 + 15 = 90, level with the last header row and 6 above the grid.
    EXPECT_EQ(ExpanderLayout(m).frame, QRect(10, 75, 135, 15));
    EXPECT_EQ(StatusLayout(m).frame, QRect(0, 0, 150, 13));
    const QRect extras[] = {{268, 6, 40, 18}, {268, 30, 40, 16}, {268, 50, 40, 18}, {268, 74, 40, 16}};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(ExtraLayout(m, j).frame, extras[j]) << j;
    const Metrics compact = ComputeMetrics(core.positions, 320, true);
    // Centred on the height of the panel: 600 / 2 - 16 / 2 = 292.
    EXPECT_EQ(SuperPKFrame(compact, QSize(320, 600), QSize(16, 16)), QRect(281, 292, 16, 16));
    const ZxgFrames zxg = ZxgLayout(core.positions, 320, QSize(16, 16));
    EXPECT_EQ(zxg.area, QRect(268, 0, 50, 90));
    // The image is centred in the area: 268 + (50 - 16) / 2 = 285 and (90 - 16) / 2 = 37.
    EXPECT_EQ(zxg.image, QRect(285, 37, 16, 16));
}

// Slots 0 to 10 are the header, and 11 rows of 3 cells with 2 labels make 66 more, 77 in all. The
// expander is the last label. Slots are built whether or not a record fills them: the fields here
// reach only position 10.
TEST_F(BaseInfoGrid, NormalStyleBuildsEveryRow) {
    core.breedFields["ABGG"] = ShareFields(false);
    const auto panel = Panel(0, 1);
    ASSERT_EQ(panel->labelarr().size(), 78u);
    for (int i = 0; i < 77; ++i) EXPECT_EQ(PanelLabel::TagOf(panel->labelarr()[i]), i);
    EXPECT_EQ(PanelLabel::TagOf(panel->labelarr().back()), kTagExpander);
    EXPECT_EQ(panel->labelWithTag(76)->geometry(), QRect(212, 336, 98, 18));
    for (int tag : {738, 740, 741, 742, 743, kTagStatus}) EXPECT_NE(panel->viewWithTag(tag), nullptr) << tag;
    for (int tag : {739, kTagIndustryIcon, kTagSuperPK, kTagExtraFirst})
        EXPECT_EQ(panel->viewWithTag(tag), nullptr) << tag;
    EXPECT_EQ(core.imageFolders, std::set<QString>{"KivCore"});
    EXPECT_FALSE(panel->IsHaveYpFlag());
}

// Rows at 96, 120, 144 ... each 18 high: a panel of 161 holds the first
// two whole and cuts the third (144 to 162) off; one of 162 holds it.
TEST_F(BaseInfoGrid, TheGridShowsOnlyTheRowsThePanelHoldsWhole) {
    core.breedFields["ABGG"] = ShareFields(false);
    const auto panel = Panel(0, 1);
    // Qt holds back the resize event of a widget that is not shown; once it is shown, each resize
    // below takes effect at once. isHidden() then reads the state of the label itself.
    panel->show();
    const struct {
        int height;
        int rowsShown;
    } cases[] = {{161, 2}, {162, 3}, {185, 3}, {186, 4}, {90, 0}, {600, 11}, {161, 2}};
    // The panel is one and the same throughout, so going from 600 back to 161 also checks that
    // rows shown before are hidden again. The rebuild check below relies on 161 being the last
    // height.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        panel->resize(320, c.height);
        for (int slot = 11; slot <= 76; ++slot) {
            const int row = (slot - 11) / 6;
            EXPECT_EQ(panel->labelWithTag(slot)->isHidden(), row >= c.rowsShown) << slot;
        }
        // The header stays whatever the height.
        EXPECT_FALSE(panel->labelWithTag(4)->isHidden());
    }
    // A rebuild (new labels) keeps to the height the panel has (161).
    panel->OnExtraBase();
    // Slot 22 is the last of the second row and 23 the first of the third: (22 - 11) / 6 = 1 and
    // (23 - 11) / 6 = 2.
    EXPECT_FALSE(panel->labelWithTag(22)->isHidden());
    EXPECT_TRUE(panel->labelWithTag(23)->isHidden());
}

// The labels are the 77 slots alone, one fewer than in the normal style.
TEST_F(BaseInfoGrid, NoExpanderWithoutRows) {
    const auto panel = Panel(0, 0);
    EXPECT_EQ(panel->labelarr().size(), 77u);
    EXPECT_EQ(panel->viewWithTag(kTagExpander), nullptr);
}

// The compact style has slots 0 to 14 and no grid, hence no view with tag 20. The setting has to
// be made before the panel, which picks its style when built.
TEST_F(BaseInfoGrid, CompactStyle) {
    core.custom.setM_bxcssxsflag(true);
    const auto panel = Panel();
    EXPECT_EQ(panel->labelarr().size(), 15u);
    EXPECT_NE(panel->viewWithTag(kTagSuperPK), nullptr);
    EXPECT_EQ(panel->viewWithTag(kTagExpander), nullptr);
    EXPECT_EQ(panel->viewWithTag(20), nullptr);
    EXPECT_EQ(panel->labelWithTag(12)->geometry(), QRect(218, 30, 50, 16));
    auto* button = qobject_cast<KivNSImageView*>(panel->viewWithTag(kTagSuperPK));
    button->OnAction();
    // Runs what the action may have posted to the event loop before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.superPK, 1);
}

// The fields of the fake core include the industry records by default, and these alone select this
// mode.
TEST_F(BaseInfoGrid, PositionModeBuildsTheIndustryIcon) {
    const auto panel = Panel();
    EXPECT_TRUE(panel->IsHaveYpFlag());
    const QWidget* icon = panel->viewWithTag(kTagIndustryIcon);
    ASSERT_NE(icon, nullptr);
    // The watch-list button takes a third of the header: the icon moves left.
    EXPECT_EQ(icon->geometry(), QRect(202, 6, 16, 16));
    EXPECT_EQ(panel->labelWithTag(8)->geometry(), QRect(202, -12, 16, 18));
    EXPECT_EQ(panel->labelWithTag(3)->geometry(), QRect());
}

// The text is a list of caption:index pieces. Two columns fit, so the third piece is dropped. The
// columns start at 268, where the watch-list button would be, and the button is left out.
TEST_F(BaseInfoGrid, ExtraColumns) {
    core.breedFields["ABGG"] = ShareFields(false);
    core.texts["ABGG_COLIDEX"] = "name1:10,name2:20,name3:30";
    const auto panel = Panel();
    EXPECT_EQ(
        panel->m_dictex(),
        (QMap<QString, QString>{{"colname1", "name1"}, {"colid1", "10"}, {"colname2", "name2"}, {"colid2", "20"}}));
    EXPECT_FALSE(panel->m_bzxgflag());
    for (int j = 0; j < 4; ++j) ASSERT_NE(panel->labelWithTag(kTagExtraFirst + j), nullptr);
    EXPECT_EQ(panel->labelWithTag(5)->geometry().x(), 218);
    // A piece without ":" is all caption and shows no value.
    core.texts["ABGG_COLIDEX"] = "换手";
    // A new panel, because the first has already read its text.
    const auto single = Panel();
    EXPECT_EQ(single->m_dictex().value("colname1"), "换手");
    EXPECT_EQ(single->m_dictex().value("colid1"), "0");
}

// The word is an instruction, not a caption: it gives neither extra columns nor the button, so the
// header has its full width again and slot 5 is back at 243.
TEST_F(BaseInfoGrid, NoIconKeepsTwoColumns) {
    core.breedFields["ABGG"] = ShareFields(false);
    core.texts["ABGG_COLIDEX"] = "NOICON";
    const auto panel = Panel();
    EXPECT_FALSE(panel->m_bzxgflag());
    EXPECT_TRUE(panel->m_dictex().isEmpty());
    EXPECT_EQ(panel->labelWithTag(5)->geometry().x(), 243);
}

// With the industry records present the text is not applied, so NOICON does not remove the button;
// the user's setting still does.
TEST_F(BaseInfoGrid, PositionModeSkipsTheExtraColumns) {
    core.texts["ABGG_COLIDEX"] = "NOICON";
    const auto panel = Panel();
    EXPECT_TRUE(panel->m_bzxgflag());
    EXPECT_TRUE(panel->m_dictex().isEmpty());
    core.custom.setBggzxgflag(false);
    EXPECT_FALSE(Panel()->m_bzxgflag());
}

// The fake core gives both breeds the same field list under either name, so the count shows that
// all positions 0 to 10 arrive. The caption is the stricter check: texts are found by exact key,
// so the panel has to ask for the shared one.
TEST_F(BaseInfoGrid, BothShareBreedsReadTheSharedConfiguration) {
    core.breedFields["ABGG"] = ShareFields(false);
    core.texts["ABGG_COLIDEX"] = "a:1";
    for (const char* breed : {"AGG", "BGG"}) {
        core.breeds[{1, "600000"}] = breed;
        const auto panel = Panel();
        EXPECT_EQ(panel->pzxxdict().size(), 11) << breed;
        EXPECT_EQ(panel->m_dictex().value("colname1"), "a") << breed;
    }
}

}  // namespace

// The labels of the time-share chart: what is made under each switch, the
// header row, where the relayout places the auction, overlay, value and
// button labels, and the colours a scheme change gives them.
#include <gtest/gtest.h>

#include <set>

#include "ZstLayoutSupport.h"
#include "charts/timeshare/ZstLabels.h"

namespace {

using namespace zsttest;
using kiv::charts::ZstAction;
using kiv::charts::ZstLabels;

// The four switches of one table row, filled by position, so reordering the fields silently
// changes what the rows mean. The first three go into the custom settings and tirbMode into the
// model, both through the fixture's constructor.
struct Switches {
    bool tirb, frame, xcss, tirbMode;
};

TEST(ZstLayoutLabels, InventoryUnderEachSwitchCombination) {
    struct Row {
        const char* name;
        Switches s;
        float axisFont;
        bool titlesFramed;
        std::set<int> markers;
    };
    // Either tirb or frame puts borders on the titles, but tirb also shrinks the axis font from 10
    // to 8 and adds the marker tags. In the third row xcss takes tag 7422 away again and leaves
    // 7420 and 7421.
    const Row rows[] = {
        {"plain", {false, false, false, false}, 10, false, {}},
        {"edition", {true, false, false, false}, 8, true, {7420, 7421, 7422}},
        {"edition and average-price caption", {true, false, true, false}, 8, true, {7420, 7421}},
        {"framed titles", {false, true, false, true}, 10, true, {}},
    };
    for (const Row& row : rows) {
        LayoutFixture f(
            [&](CustomSetting& c) {
                c.setBtirbflag(row.s.tirb);
                c.setM_bZstFxtBtn_Frame(row.s.frame);
                c.setM_bxcssxsflag(row.s.xcss);
            },
            [&](kiv::charts::ZstModel& m) { m.m_btirbmode = row.s.tirbMode; });
        SCOPED_TRACE(row.name);
        const auto& all = f.layout.labels().all();
        // The assertion has to stop the test on a wrong count, because the lines below index the
        // list by position up to 122. The auction label at 122 closes the first 123 entries, and
        // 21 more follow it.
        ASSERT_EQ(all.size(), 123u + 21u);
        for (int i = 0; i < 16; ++i) {
            const float expected = all[static_cast<std::size_t>(i)]->name == "m_cjllabel" ? 10 : row.axisFont;
            EXPECT_EQ(all[static_cast<std::size_t>(i)]->fontSize, expected) << i;
        }
        EXPECT_EQ(all[16]->name, "m_cjllabel");
        EXPECT_EQ(all[0]->name, "CCLLabel");
        EXPECT_EQ(all[122]->name, "m_jhjjlabel");
        std::set<int> markers;
        for (const auto& l : all) {
            if (l->marker) markers.insert(l->marker->tag);
        }
        EXPECT_EQ(markers, row.markers);
        for (const char* t :
             {"m_zblabel", "m_f3zblabel", "m_f4zblabel", "m_f5zblabel", "m_laylabel", "m_jhjjlabel", "m_hplabel"}) {
            EXPECT_EQ(f.label(t).border, row.titlesFramed) << t;
            if (row.titlesFramed) {
                EXPECT_EQ(f.label(t).background, kiv::charts::kZstClear) << t;
                EXPECT_EQ(f.label(t).borderColor, schemeColour(14)) << t;
            }
        }
        // The average-price caption overrides the frame on these two labels. In the third row both
        // titlesFramed and xcss are true, so the loop above expects borders while these two expect
        // none.
        const bool midTopFramed = row.titlesFramed && !row.s.xcss;
        EXPECT_EQ(f.label("m_midzblabel").border, midTopFramed);
        EXPECT_EQ(f.label("m_topzblabel").border, midTopFramed);
        // With xcss the top title becomes a fixed caption, left-aligned and no longer clickable.
        // The mid title stops being clickable too but keeps its OnSelMidZb action, so a set action
        // does not mean that a label is clickable.
        if (row.s.xcss) {
            EXPECT_EQ(f.label("m_topzblabel").text, "均价");
            EXPECT_EQ(f.label("m_topzblabel").alignment, 0);
            EXPECT_EQ(f.label("m_topzblabel").textColor, schemeColour(15));
            EXPECT_FALSE(f.label("m_topzblabel").clickable);
            EXPECT_FALSE(f.label("m_midzblabel").clickable);
            EXPECT_EQ(f.label("m_midzblabel").action, ZstAction::OnSelMidZb);
            EXPECT_EQ(f.label("m_midzblabel").text, "");
        } else {
            EXPECT_TRUE(f.label("m_topzblabel").clickable);
            EXPECT_EQ(f.label("m_topzblabel").action, ZstAction::OnSelTopZb);
        }
        // tirbMode folds rise and fall into one colour: the fourth row expects rgba(1) for both,
        // while the other three expect rgba(3) for the base and upper labels and rgba(4) for the
        // lower ones.
        const KivRgba up = row.s.tirbMode ? rgba(1) : rgba(3);
        const KivRgba down = row.s.tirbMode ? rgba(1) : rgba(4);
        for (const char* t : {"aBaseP", "aMaxP", "aMaxZf"}) EXPECT_EQ(f.label(t).textColor, up) << t;
        for (const char* t : {"aMinP", "aMinZf"}) EXPECT_EQ(f.label(t).textColor, down) << t;
        // Caption colours repeat every six labels.
        for (int pane = 0; pane < 6; ++pane) {
            // Captions are numbered from 1, so the colour index subtracts one before the
            // remainder: caption 1 takes rgba(10), caption 6 takes rgba(15), and a caption 7 would
            // start again at rgba(10).
            for (int k = 1; k <= ZstLabels::kCaptionsPerRow; ++k) {
                EXPECT_EQ(f.layout.labels().caption(pane, k)->textColor, rgba(10 + (k - 1) % 6));
            }
        }
    }
}

// Checks the values labels carry before the test runs any relayout. Some differ from what the axis
// step writes later: tag 102 starts as "13:00", while a laid-out domestic day turns it into
// "11:30".
TEST(ZstLayoutLabels, CreationValuesOfTheAxisAndButtons) {
    LayoutFixture f;
    EXPECT_EQ(f.tag(108).text, "09:30");
    EXPECT_EQ(f.tag(110).text, "10:30");
    EXPECT_EQ(f.tag(102).text, "13:00");
    EXPECT_EQ(f.tag(102).alignment, 1);
    EXPECT_TRUE(isZero(f.tag(105).frame));
    EXPECT_EQ(f.label("m_laylabel").text, "叠加");
    EXPECT_EQ(f.label("m_laylabel").alpha, 0);
    EXPECT_EQ(f.label("m_laylabel").action, ZstAction::OnLayClick);
    EXPECT_EQ(f.label("m_zsnameLabel").alpha, 0);
    EXPECT_EQ(f.label("m_zsnameLabel").textColor, schemeColour(16));
    EXPECT_EQ(f.label("m_jhjjlabel").text, "竞价");
    EXPECT_EQ(f.label("m_jhjjlabel").background, schemeColour(13));
    expectFrame(f.label("m_laylabel").frame, {5.5, 0, 80, 33}, "overlay button");

    // Without the auction background the auction label takes the button's.
    LayoutFixture g;
    // ZstLabels is built directly here, with a separate scheme whose auction background is removed
    // after filling. Filling from 10 makes the button background 12 and the auction background 13,
    // so an expected 12 proves that the fallback was taken.
    ColourInfo plain;
    fillScheme(plain, 10);
    plain.setGGHQ4_BidLabBackColor(std::nullopt);
    kiv::charts::ZstLabels labels;
    labels.layoutLabel(&g.custom(), &g.cfg, &plain, {});
    EXPECT_EQ(labels.m_jhjjlabel->background, schemeColour(12));
    // Without a colour store the record colours are empty (drawn red).
    kiv::charts::ZstLabels bare;
    bare.layoutLabel(&g.custom(), nullptr, &plain, {});
    EXPECT_FALSE(bare.aMaxP->textColor.has_value());
}

// The switch goes in through the constructor because the labels exist as soon as the fixture does;
// setting it afterwards would come too late for their creation. The pointer stays null, so code
// that uses m_hplabel must test it first.
TEST(ZstLayoutLabels, NoExpandLabelWhenSwitchedOff) {
    LayoutFixture f([](CustomSetting& c) { c.setM_bhideZSTExpandButton(1); });
    EXPECT_EQ(f.layout.labels().all().size(), 122u + 21u);
    EXPECT_EQ(f.layout.labels().m_hplabel, nullptr);
    for (const auto& l : f.layout.labels().all()) EXPECT_NE(l->action, ZstAction::OnclickHp);
    f.horizontalPanel();
    f.layout.OnReSize();  // every step passes over the missing label
    f.layout.RelayoutLabel();
}

TEST(ZstLayoutLabels, HeaderRowAndIndexCodes) {
    LayoutFixture f;
    const auto& labels = f.layout.labels();
    ASSERT_EQ(labels.titleArray.size(), 17u);
    EXPECT_EQ(labels.titleArray[0]->textColor, rgba(2));
    EXPECT_EQ(labels.lOpen->textColor, rgba(6));
    EXPECT_EQ(labels.titleArray[12]->textColor, rgba(20));
    EXPECT_EQ(labels.titleArray[12]->background, rgba(21));
    EXPECT_EQ(labels.titleArray[12]->alignment, 2);
    EXPECT_EQ(labels.titleArray[13]->background, rgba(22));
    EXPECT_EQ(labels.titleArray[16]->textColor, rgba(6));
    EXPECT_EQ(labels.all().back()->name, "lClose");
    for (const ZstLabel* l : labels.titleArray) {
        EXPECT_TRUE(isZero(l->frame));
        EXPECT_EQ(l->fontSize, 12);
    }
    // The close button starts hidden at the top right.
    EXPECT_EQ(f.layout.children().closeButton.alpha, 0);
    expectFrame(f.layout.children().closeButton.frame, {800 - 32, 0, 32, 32}, "close button");
    const QStringList& codes = kiv::charts::zstLeadIndexCodes();
    ASSERT_EQ(codes.size(), 27);
    EXPECT_EQ(codes.first(), "000016");
    EXPECT_EQ(codes[10], "000300");
    EXPECT_EQ(codes.last(), "399102");
}

// Each row changes a default chart, runs one relayout and compares the auction label's frame, text
// and opacity. Most places count back from the right blank of 5 in an 800-wide view: in the
// vertical layout the 55-wide label starts at 800 - 5 - 55 = 740.
TEST(ZstLayoutLabels, AuctionLabelPlaces) {
    struct Row {
        const char* name;
        std::function<void(LayoutFixture&)> setup;
        FxtRect frame;
        QString text;
    };
    const Row rows[] = {
        {"plain panel", [](LayoutFixture& f) { f.auction = true; }, {800 - 5 - 47, 0, 45, 17}, "竞价"},
        {"vertical",
         [](LayoutFixture& f) {
             f.auction = true;
             f.verticalPanel();
         },
         {800 - 5 - 55, 1, 55, 17},
         "竞价"},
        {"vertical, edition with overlay",
         [](LayoutFixture& f) {
             f.auction = true;
             f.custom().setBtirbflag(1);
             f.custom().setBlayzs_gnflag(1);
             f.verticalPanel();
         },
         {80 + 10, 1, 55, 17},
         "竞价"},
        {"seat list",
         [](LayoutFixture& f) {
             // The seat list takes over the label without f.auction being set: this row uses its
             // own two flags and the vertical layout. The last row sets the same flags in the
             // horizontal layout and gets a hidden label with its old text.
             f.custom().setBggjjxwflag(1);
             f.model().m_bggl2flag = true;
             f.verticalPanel();
         },
         {800 - 5 - 45, 1, 45, 17},
         "席位"},
        {"seat list outside the vertical layout",
         [](LayoutFixture& f) {
             f.custom().setBggjjxwflag(1);
             f.model().m_bggl2flag = true;
             f.horizontalPanel();
         },
         {0, 0, 0, 0},
         "竞价"},
    };
    for (const Row& row : rows) {
        LayoutFixture f;
        f.model().m_MinuteData = minutes({10});
        row.setup(f);
        f.layout.OnReSize();
        SCOPED_TRACE(row.name);
        FxtRect expected = row.frame;
        // This y depends on where the relayout puts the lower pane, so the table cannot hold it;
        // the row's 0 is replaced here, after OnReSize has run.
        if (std::string(row.name) == "plain panel") expected.y = f.model().GetZbTop() + 1;
        expectFrame(f.label("m_jhjjlabel").frame, expected, "auction label");
        EXPECT_EQ(f.label("m_jhjjlabel").text, row.text);
        EXPECT_EQ(f.label("m_jhjjlabel").alphaValue, isZero(expected) ? 0 : 1);
    }
}

TEST(ZstLayoutLabels, LandscapeReadsTheAuctionLabelsOwnAlpha) {
    // The auction label is shown through its opacity only; in landscape the
    // overlay button therefore does not move beside it.
    LayoutFixture f([](CustomSetting& c) { c.setBlayzs_gnflag(1); });
    f.auction = true;
    f.horizontalPanel();
    f.model().m_bheriflag = true;
    f.layout.OnReSize();
    // The references stay bound to the labels, so the check after the second OnReSize sees the new
    // frames without fetching them again. alphaValue is the opacity the relayout sets, and alpha
    // is a separate value that setAlpha changes.
    const ZstLabel& jhjj = f.label("m_jhjjlabel");
    EXPECT_EQ(jhjj.alphaValue, 1);
    EXPECT_EQ(jhjj.alpha, 0);
    const ZstLabel& lay = f.label("m_laylabel");
    expectFrame(lay.frame, {800 - 5 - 55, f.model().GetZtZbTop() - 18, 55, 17}, "overlay button");
    expectFrame(f.label("m_zsnameLabel").frame, {800 - 5 - 55 - 60, lay.frame.y, 55, 17}, "index name");

    // Once the auction label has alpha 1 of its own, the button moves left
    // of it.
    f.label("m_jhjjlabel").setAlpha(1);
    f.layout.OnReSize();
    EXPECT_NEAR(f.label("m_laylabel").frame.x, jhjj.frame.x - 55 - 5, 1e-3);
}

// Both rows carry the same 300-character top title and differ in the width of the view. At 800
// points the index name is written with its prefix; at 300 it collides and its text is emptied,
// while the font stays 11.
TEST(ZstLayoutLabels, IndexNameGetsItsPrefixUnlessItCollides) {
    struct Row {
        int width;
        QString text;
        float font;
    };
    const Row rows[] = {{800, QStringLiteral("X 上证指数"), 11}, {300, QString(), 11}};
    for (const Row& row : rows) {
        LayoutFixture f([](CustomSetting& c) { c.setBlayzs_gnflag(1); });
        f.horizontalPanel();
        f.model().m_bheriflag = true;
        f.model().m_rect = {0, 0, static_cast<double>(row.width), 600};
        f.model().m_MinuteData = minutes({10});
        EKivSinHqInfo q = quote("600000", 1, 10);
        q.zsname_zst = QStringLiteral("上证指数");
        f.model().currInfo = q;
        f.label("m_topzblabel").text = QString(300, QLatin1Char('M'));
        // The label starts with alpha 1 and a stale text, so a relayout that merely skipped it in
        // the narrow case would leave "old" and fail.
        f.label("m_zsnameLabel").setAlpha(1);
        f.label("m_zsnameLabel").text = QStringLiteral("old");
        f.layout.OnReSize();
        SCOPED_TRACE(row.width);
        EXPECT_EQ(f.label("m_zsnameLabel").text, row.text);
        EXPECT_EQ(f.label("m_zsnameLabel").fontSize, row.font);
    }
}

TEST(ZstLayoutLabels, HintRowUsesWholeHalves) {
    LayoutFixture f;
    f.fixedPanel();
    // An odd width makes the rounding visible: half of 801 is 400.5, and the exact comparison
    // below accepts 330 but not 330.5.
    f.model().m_rect = {0, 0, 801, 600};
    f.layout.OnReSize();
    EXPECT_EQ(f.label("afullTip").frame.x, 330);
    EXPECT_EQ(f.label("afullTip").alignment, 2);
    EXPECT_EQ(f.label("afullTip").frame.y, f.label("aMinP").frame.y);
}

TEST(ZstLayoutLabels, ValueLabelsOfTheClassicLayout) {
    LayoutFixture f;
    f.classic();
    f.label("CCLLabel").text = QStringLiteral("持仓量");
    f.layout.OnReSize();
    const float zh = f.model().GetZtZbHeight();
    const float th = 16;
    expectFrame(f.label("aMaxP").frame, {767, th / 2 + 7, 32, th}, "aMaxP");
    expectFrame(f.label("aBaseP").frame, {767, th / 2 + zh / 2, 32, th}, "aBaseP");
    expectFrame(f.label("aMinP").frame, {767, zh + (th - 14) / 2, 32, th}, "aMinP");
    expectFrame(f.label("aMaxV").frame, {767, 2 * th + zh - (th - 14) / 2, 32, th}, "aMaxV");
    EXPECT_TRUE(isZero(f.label("aMaxZf").frame));
    expectFrame(f.label("CCLLabel").frame, {19, 4 * f.model().perSecHeight + th + 1, 3 + 5, th - 2}, "CCLLabel");
}

// The button appears for statuses 5, 7 and 11 but not for 6 and 0, and on a history day even 7
// does not show it. The frame is expected in all six cases, so opacity alone hides the button and
// a nonzero frame says nothing about visibility.
TEST(ZstLayoutLabels, StarButtonOnlyForItsTradingStatuses) {
    struct Row {
        int status;
        bool history;
        float alpha;
    };
    for (const Row r :
         {Row{5, false, 1}, Row{7, false, 1}, Row{11, false, 1}, Row{6, false, 0}, Row{0, false, 0}, Row{7, true, 0}}) {
        LayoutFixture f;
        f.horizontalPanel();
        f.model().m_bkcbflag = true;
        f.model().m_nksszt = r.status;
        f.model().m_bhisflag = r.history;
        f.layout.env().kcbph = QSizeF(60, 20);
        f.layout.OnReSize();
        SCOPED_TRACE(r.status);
        EXPECT_EQ(f.layout.children().m_kcbphview.alpha, r.alpha);
        expectFrame(f.layout.children().m_kcbphview.frame,
                    {800 - 5 - 60 - 2, f.model().GetZtZbBottom() - 20 - 12, 60, 20}, "star button");
    }
}

TEST(ZstLayoutLabels, FullViewButtonPlaces) {
    LayoutFixture f;
    f.horizontalPanel();
    f.layout.m_bhavefullflag = true;
    f.layout.env().fullView = QSizeF(25, 25);
    f.layout.OnReSize();
    expectFrame(f.layout.children().pfullview.frame, {5 + 50, f.model().GetZtZbBottom() - 25 - 5, 25, 25}, "plain");
    EXPECT_EQ(f.layout.children().pfullview.alpha, 1);

    LayoutFixture g([](CustomSetting& c) { c.setBtirbflag(1); });
    g.verticalPanel();
    g.layout.m_bhavefullflag = true;
    g.layout.env().fullView = QSizeF(25, 25);
    g.layout.OnReSize();
    const FxtRect r0 = g.model().GetZbRect(0);
    const float d = static_cast<float>(g.model().GetZbRect(1).y);
    // d is the top of the next pane, so half the gap is taken off to reach its middle, and then
    // half of the 25-point image. With one pane ending at 300 and the next starting at 340, the
    // middle is 320 and the image starts at 307.5.
    expectFrame(g.layout.children().pfullview.frame, {800 - 5 - 25 + 0.5, d - (d - r0.bottom()) / 2 - 12.5, 25, 25},
                "centred in the gap");

    LayoutFixture h;
    h.horizontalPanel();
    h.layout.OnReSize();
    EXPECT_EQ(h.layout.children().pfullview.alpha, 0);
    EXPECT_TRUE(isZero(h.layout.children().pfullview.frame));
}

// Swaps both colour sources after creation and runs just the label step. The new record counts
// from 100 and the new scheme from 50, so rgba(103) or schemeColour(52) was read anew, while
// rgba(3) on aBaseP was kept from creation. m_btirbmode is off because the up and down colours
// would otherwise both start as rgba(1).
TEST(ZstLayoutLabels, RecolouringTakesTheNewSchemeWhereItShould) {
    for (const bool framed : {false, true}) {
        LayoutFixture f([&](CustomSetting& c) { c.setM_bZstFxtBtn_Frame(framed); },
                        [](kiv::charts::ZstModel& m) { m.m_btirbmode = false; });
        SCOPED_TRACE(framed);
        // The model keeps a pointer to this record, so it has to stay alive while the relayout
        // reads it. The scheme is refilled in place instead.
        const tagEKIVCLRCFG next = colourRecord(100);
        f.model().colorcfg = &next;
        fillScheme(f.colours, 50);
        f.layout.RelayoutLabel();
        struct Row {
            const char* label;
            KivRgba colour;
        };
        const Row rows[] = {
            {"CCLLabel", rgba(102)},
            {"time108", rgba(101)},
            {"time107", rgba(101)},
            {"aMaxP", rgba(103)},
            {"aMaxZf", rgba(103)},
            {"aMinP", rgba(104)},
            {"aMinZf", rgba(104)},
            {"aMaxV", rgba(105)},
            {"m_cjllabel", rgba(101)},
            {"aBaseP", rgba(3)},
            {"afullTip", rgba(1)},
            {"zb1", rgba(10)},
            {"m_zblabel", schemeColour(51)},
            {"m_topzblabel", schemeColour(51)},
            {"m_zsnameLabel", schemeColour(57)},
        };
        for (const Row& r : rows) EXPECT_EQ(f.label(r.label).textColor, r.colour) << r.label;
        for (const char* t : {"m_zblabel", "m_midzblabel", "m_laylabel", "m_hplabel"}) {
            EXPECT_EQ(f.label(t).background, framed ? kiv::charts::kZstClear : kiv::charts::ZstColour(schemeColour(52)))
                << t;
            if (framed) {
                EXPECT_EQ(f.label(t).borderColor, schemeColour(14)) << t;  // the old border stays
            }
        }
        EXPECT_EQ(f.label("m_jhjjlabel").background,
                  framed ? kiv::charts::kZstClear : kiv::charts::ZstColour(schemeColour(53)));
    }
}

}  // namespace

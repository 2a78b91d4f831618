/*
 * Checks how FxtInput picks the chart's period and price adjustment, and how the period bar is
 * built from a breed file or from a fixed list. A file is parsed into bar entries and a menu,
 * whose tags are turned into a period and a multiplier; a click on a segment changes the model and
 * then asks the host to switch view or fetch again. Tests that read breed files or saved settings
 * set up a temporary home first, since the paths are resolved under it. The level-2 label and the
 * zoom buttons are covered as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>

#include "InputFixture.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"

using namespace kivtest;

// Periods 8 and 9 are the multiples of minutes and of days, and they carry the count in m_nmulnum:
// 120 comes from the tag itself, 240 from the menu's value list. For the other tags the multiplier
// must return to 0, or a stale one would stay with the new period.
TEST(KlineInputPeriod, LabelTagsToPeriods) {
    const struct {
        const char* tag;
        int period, mulnum;
    } cases[] = {
        {"LAB_FXT_1", 7, 0},
        {"LAB_FXT_5", 0, 0},
        {"LAB_FXT_15", 1, 0},
        {"LAB_FXT_30", 2, 0},
        {"LAB_FXT_60", 3, 0},
        {"LAB_FXT_120", 8, 120},
        {"LAB_FXT_MINN_120", 8, 120},
        {"LAB_FXT", 4, 0},
        {"LAB_FXT_Z", 5, 0},
        {"LAB_FXT_Y", 6, 0},
        {"LAB_FXT_3Y", 10, 0},
        {"LAB_FXT_12Y", 11, 0},
        {"LAB_FXT_CUSTOM_MINUTE", 8, 240},
        {"LAB_FXT_CUSTOM_DAY", 9, 240},
        {"BTN_FXT_FD", 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        InputChart chart;
        FxtModel& m = chart.model();
        // Starting values that differ from the expected ones make a missed write visible.
        // BTN_FXT_FD is a button, not a period: it leaves the 2 in place but still clears the 33.
        m.periodIndex = 2;
        m.m_nmulnum = 33;
        // The second argument of ResetPeriod, 1, picks the entry of this list that the custom tags
        // use, so they get 240 and not 0.
        m.m_fzvaluearr = {QStringLiteral("0"), QStringLiteral("240")};
        chart.input.ResetPeriod(QString::fromLatin1(c.tag), 1);
        EXPECT_EQ(m.periodIndex, c.period);
        EXPECT_EQ(m.m_nmulnum, c.mulnum);
    }
    InputChart chart;
    chart.model().periodIndex = 4;
    // "More" counts as right for period 4 but not for 5, which is matched by its own tag instead.
    EXPECT_TRUE(chart.input.IsRightPeriod(QStringLiteral("More")));
    chart.model().periodIndex = 5;
    EXPECT_FALSE(chart.input.IsRightPeriod(QStringLiteral("More")));
    EXPECT_TRUE(chart.input.IsRightPeriod(QStringLiteral("LAB_FXT_Z")));
}

namespace {

// A childless bar definition first (its RunParam still counts), then the
// one with items: commands, a "More" with its menu, a second "More" that
// is ignored, and the two zoom buttons.
const char* const kBreedFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes><V2Mode>
  <Item ID="FXTBAR0" RunParam="x:3"><Item Type="Command" Title="x" RunTag="LAB_FXT"/></Item>
  <Item ID="FXTBAR1" RunParam="x:7"/>
  <Item ID="FXTBAR1">
    <Item Type="Command" Title="日K" RunTag="LAB_FXT"/>
    <Item Type="Command" Title="周K" RunTag="LAB_FXT_Z"/>
    <Item Type="Separator" Title="-"/>
    <Item Type="More" Title="更多">
      <Item Type="Command" Title="1分" RunTag="LAB_FXT_1"/>
      <Item Type="Command" Title="月K" RunTag="LAB_FXT_Y"/>
    </Item>
    <Item Type="More" Title="又一个"><Item Type="Command" Title="年K" RunTag="LAB_FXT_12Y"/></Item>
    <Item Type="Command" Title="放大" RunTag="BTN_FXT_FD"/>
    <Item Type="Command" Title="缩小" RunTag="BTN_FXT_SX"/>
  </Item>
</V2Mode></Nodes>
)";

}  // namespace

// The shipped breed files: a Beijing share's chart has the A shares'
// period bar, as a Hong Kong share's has its own.
TEST(KlineInputPeriod, ShippedFilesGiveBeijingSharesTheASharePeriodBar) {
    // Reads the files in the source tree, not a temporary home, so an edit to one of those breed
    // files can fail this test.
    const QString home = QStringLiteral(KIV_SOURCE_DIR "/home/");
    const FxtBreedBar share = readBreedBar(breedBarPath(home, QStringLiteral("AGG")));
    // Without this, two files that could not be read would both give empty bars and the
    // comparisons below would pass.
    ASSERT_FALSE(share.bar.empty());
    EXPECT_FALSE(readBreedBar(breedBarPath(home, QStringLiteral("HKGG"))).bar.empty());
    const FxtBreedBar beijing = readBreedBar(breedBarPath(home, QStringLiteral("SBGG")));
    EXPECT_EQ(beijing.bar, share.bar);
    EXPECT_EQ(beijing.menu, share.menu);
    EXPECT_EQ(beijing.midCount, share.midCount);
}

TEST(KlineInputPeriod, BreedFileBuildsThePeriodBar) {
    TempHome home;
    home.write("config/breedlable_ABGG.xml", kBreedFile);
    // Two ways for a file to give no bar: this one has a bar definition without items, the next is
    // cut off before its closing tags. NOSUCH, used at the end, has no file at all.
    home.write("config/breedlable_QHZS.xml", "<Nodes><V2Mode><Item ID=\"FXTBAR1\"/></V2Mode></Nodes>");
    home.write("config/breedlable_HKGG.xml", "<Nodes><V2Mode>");
    // The code AGG used below and BGG here both lead to the one file named ABGG.
    EXPECT_EQ(breedBarPath(QStringLiteral("/h/"), QStringLiteral("BGG")),
              QStringLiteral("/h/config/breedlable_ABGG.xml"));

    InputChart c;
    const FxtBreedBar breeds = c.input.GetBreedsArr(QStringLiteral("AGG"));
    // The separator is dropped, and the "More" item gets the tag "More" although the file gives it
    // no RunTag. Its children go to the menu, not the bar, and the second "More" disappears with
    // its child.
    const std::vector<FxtBreedItem> bar{{QStringLiteral("日K"), QStringLiteral("LAB_FXT")},
                                        {QStringLiteral("周K"), QStringLiteral("LAB_FXT_Z")},
                                        {QStringLiteral("更多"), QStringLiteral("More")},
                                        {QStringLiteral("放大"), QStringLiteral("BTN_FXT_FD")},
                                        {QStringLiteral("缩小"), QStringLiteral("BTN_FXT_SX")}};
    const std::vector<FxtBreedItem> menu{{QStringLiteral("1分"), QStringLiteral("LAB_FXT_1")},
                                         {QStringLiteral("月K"), QStringLiteral("LAB_FXT_Y")}};
    EXPECT_EQ(breeds.bar, bar);
    EXPECT_EQ(breeds.menu, menu);
    // Taken from "x:7" on the childless FXTBAR1, not from the "x:3" of FXTBAR0, which is another
    // bar.
    EXPECT_EQ(c.chart.layout.m_nmidzqcount, 7);
    EXPECT_TRUE(c.chart.layout.m_bvert_midzq);

    // In breed-bar mode the bar shows the file's titles, blanks for the
    // buttons and "More", and the period becomes the first entry's.
    c.input.m_vertbreedsarr = breeds;
    // A colour of its own, so that the label check further down cannot pass on a default value.
    c.chart.layout.colours.HQ_FXTZQSEG_BACKCOLOR_SEL = QColor(1, 2, 3);
    c.model().periodIndex = 0;
    c.input.ResetZqTitle(1);
    EXPECT_EQ(c.host.titles,
              (QStringList{QStringLiteral("日K"), QStringLiteral("周K"), QString(), QString(), QString()}));
    // The first entry is LAB_FXT, which is period 4; the 0 set above is overwritten.
    EXPECT_EQ(c.model().periodIndex, 4);
    EXPECT_EQ(c.model().m_strzq, QStringLiteral("更多"));
    EXPECT_EQ(c.model().m_fzarr, (QStringList{QStringLiteral("1分"), QStringLiteral("月K")}));
    // Period 6 is LAB_FXT_Y, found only in the menu. No segment can be marked, hence -1, and the
    // label shows the menu entry's title in the selected colour.
    c.model().periodIndex = 6;
    c.input.ResetZqSegment();
    EXPECT_EQ(c.host.marked, -1);
    EXPECT_EQ(c.chart.label("m_zqlabel").text, QStringLiteral("月K"));
    EXPECT_EQ(c.chart.label("m_zqlabel").textColor, c.chart.layout.colours.HQ_FXTZQSEG_BACKCOLOR_SEL);
    // Positions count along the bar of the file, so the weekly tag is 1; a tag the file does not
    // have gives -1.
    EXPECT_EQ(c.input.GetZqIndex(QStringLiteral("LAB_FXT_Z")), 1);
    EXPECT_EQ(c.input.GetZqIndex(QStringLiteral("LAB_FXT_3Y")), -1);

    // No items, broken XML and a missing file must all end the same way: empty lists and
    // m_bvert_midzq left off.
    for (const char* gglb : {"QHZS", "HKGG", "NOSUCH"}) {
        SCOPED_TRACE(gglb);
        InputChart other;
        const FxtBreedBar none = other.input.GetBreedsArr(QString::fromLatin1(gglb));
        EXPECT_TRUE(none.bar.empty());
        EXPECT_TRUE(none.menu.empty());
        EXPECT_FALSE(other.chart.layout.m_bvert_midzq);
    }
}

TEST(KlineInputPeriod, ABreedFileIsReadAgainWhenItChanges) {
    TempHome home;
    const std::string file = home.home() + "config/breedlable_QHZS.xml";
    // Written an hour ago (a settled file), each time with other bytes.
    const auto write = [&](const char* title, std::chrono::minutes age) {
        home.write("config/breedlable_QHZS.xml",
                   std::string("<Nodes><V2Mode><Item ID=\"FXTBAR1\"><Item Type=\"Command\" Title=\"") + title +
                       "\" RunTag=\"LAB_FXT\"/></Item></V2Mode></Nodes>");
        // Set after the write, which would otherwise leave the current time. Both titles have the
        // same length in UTF-8, so the file size does not change between the two versions; the
        // time does, from 60 to 50 minutes ago.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
    };
    // A new chart for each reading, so a repeated title cannot come from state kept in the chart's
    // own input object.
    const auto firstTitle = [] {
        InputChart c;
        const FxtBreedBar breeds = c.input.GetBreedsArr(QStringLiteral("QHZS"));
        return breeds.bar.empty() ? QString() : breeds.bar.front().name;
    };
    write("日K", std::chrono::minutes(60));
    EXPECT_EQ(firstTitle(), QStringLiteral("日K"));
    // Reading the unchanged file a second time must give the same bar.
    EXPECT_EQ(firstTitle(), QStringLiteral("日K"));
    write("周K", std::chrono::minutes(50));
    EXPECT_EQ(firstTitle(), QStringLiteral("周K"));
    std::filesystem::remove(file);
    EXPECT_EQ(firstTitle(), QString()) << "a removed file gives no bar";
}

TEST(KlineInputPeriod, FixedBarAndMenu) {
    InputChart c;
    c.custom.setBminute_fen(true);
    // The host supplies one custom period, and it becomes the last of the five menu entries, index
    // 4.
    c.host.parms =
        QVariantMap{{QStringLiteral("ZDZQDATA"),
                     QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("240分")},
                                              {QStringLiteral("Action"), QStringLiteral("LAB_FXT_CUSTOM_MINUTE")},
                                              {QStringLiteral("Value"), 240}}}}};
    c.input.ResetZqTitle(1);
    EXPECT_EQ(c.host.titles, (QStringList{QStringLiteral("分时"), QStringLiteral("五日"), QStringLiteral("5分"),
                                          QStringLiteral("15分"), QStringLiteral("30分"), QStringLiteral("60分"),
                                          QStringLiteral("日K"), QStringLiteral("周K"), QStringLiteral("月K")}));
    EXPECT_EQ(c.host.titleIndex, 6);
    ASSERT_EQ(c.model().m_fzarr.size(), 5);
    // The custom period from the menu refetches with its multiplier.
    c.input.OnSelFz(4);
    EXPECT_EQ(c.model().periodIndex, 8);
    EXPECT_EQ(c.model().m_nmulnum, 240);
    // The read count goes back to 0 together with the request, so the new period is fetched from
    // the start.
    EXPECT_EQ(c.model().m_ReadNum, 0);
    EXPECT_EQ(c.host.count(QStringLiteral("changeFXTPara")), 1);
    // The custom period has no segment in the fixed bar, so none is marked and the label takes the
    // menu title. Period 5 below does have one, the weekly segment at 7, and the label returns to
    // its neutral text.
    c.input.ResetZqSegment();
    EXPECT_EQ(c.host.marked, -1);
    EXPECT_EQ(c.chart.label("m_zqlabel").text, QStringLiteral("240分"));
    c.model().periodIndex = 5;
    c.input.ResetZqSegment();
    EXPECT_EQ(c.host.marked, 7);
    EXPECT_EQ(c.chart.label("m_zqlabel").text, QStringLiteral("周期"));
}

// The segment number depends on two flags. The five-day entry takes segment 1 and moves the
// periods up by one: period 10 is at 8 without it and at 9 with it. m_bqqbdflag puts another entry
// at 7, so the weekly period moves from 7 to 8 and period 11 from 10 to 11. A segment past the
// last entry makes no request.
TEST(KlineInputPeriod, PeriodBarClicks) {
    const struct {
        bool five;
        bool qqbd;
        int r;
        int period;        // -1: unchanged (2)
        const char* call;  // the host request, or nothing
    } cases[] = {
        {true, false, 0, -1, "switchToZst"},    {true, false, 1, -1, "switchToZst2"},
        {true, false, 2, 0, "changeFXTPara"},   {true, false, 5, 3, "changeFXTPara"},
        {true, false, 6, 4, "changeFXTPara"},   {true, false, 7, 5, "changeFXTPara"},
        {true, false, 9, 10, "changeFXTPara"},  {true, false, 10, 11, "changeFXTPara"},
        {true, false, 11, -1, nullptr},         {true, true, 7, -1, "switchToBdFxt"},
        {true, true, 8, 5, "changeFXTPara"},    {true, true, 11, 11, "changeFXTPara"},
        {false, false, 0, -1, "switchToZst"},   {false, false, 7, 6, "changeFXTPara"},
        {false, false, 8, 10, "changeFXTPara"}, {false, false, 10, -1, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.five << k.qqbd << " " << k.r);
        InputChart c;
        c.model().periodIndex = 2;
        c.model().m_bqqbdflag = k.qqbd;
        c.input.m_bhave5zstflag = k.five;
        // The crosshair is opened first because any click on the bar has to close it, even one
        // that changes no period.
        c.click({c.slotX(5), c.midY()});
        ASSERT_TRUE(c.input.cross.showFlag);
        // Opening the crosshair has already recorded scroll requests, and the list is compared as
        // a whole below.
        c.host.calls.clear();
        c.input.OnClick(1, k.r);
        EXPECT_EQ(c.model().periodIndex, k.period < 0 ? 2 : k.period);
        EXPECT_EQ(c.host.calls, k.call ? QStringList{QString::fromLatin1(k.call)} : QStringList{});
        EXPECT_FALSE(c.input.cross.showFlag);
        // The flag must be back at 0 on each path, since a click is dropped while it is 1.
        EXPECT_EQ(c.custom.m_lockflag(), 0);
        if (k.period >= 0) {
            EXPECT_EQ(c.model().m_ReadNum, 0);
        }
    }
    // Time-share in vertical mode does nothing.
    InputChart c;
    c.model().m_bkivvertmode = true;
    c.input.OnClick(1, 0);
    EXPECT_FALSE(c.host.calls.contains(QStringLiteral("switchToZst")));
}

TEST(KlineInputPeriod, SecondPeriodClickIsDroppedWhileOneIsUnderWay) {
    InputChart c;
    c.model().periodIndex = 2;
    {
        // The inner block ends the lock before OnClick runs; only the flag stays set, as if an
        // earlier change were still going on.
        std::lock_guard lock(c.custom.m_lock());
        c.custom.setM_lockflag(1);
    }
    c.input.OnClick(1, 6);
    EXPECT_EQ(c.model().periodIndex, 2);
    EXPECT_TRUE(c.host.calls.isEmpty());
    c.custom.setM_lockflag(0);
    // The same click works once the flag is cleared: segment 6 is the daily period, 4.
    c.input.OnClick(1, 6);
    EXPECT_EQ(c.model().periodIndex, 4);
}

// Starts from flag 2 each time. On period 4, segment 0 gives 1, and segment 2 fetches even though
// the flag is already 2; segment 7 is outside the bar and changes nothing. On period 5 both
// segments end at 0, but only segment 1 fetches.
TEST(KlineInputPeriod, AdjustmentBar) {
    const struct {
        int period, r, flag;
        bool fetched;
    } cases[] = {{4, 0, 1, true}, {4, 2, 2, true}, {5, 0, 0, false}, {5, 1, 0, true}, {4, 7, 2, false}};
    for (const auto& k : cases) {
        InputChart c;
        c.model().periodIndex = k.period;
        c.model().fqFlag = 2;
        c.input.OnClick(2, k.r);
        EXPECT_EQ(c.model().fqFlag, k.flag);
        EXPECT_EQ(c.host.count(QStringLiteral("changeFXTPara")), k.fetched ? 1 : 0);
    }
}

TEST(KlineInputPeriod, AdjustmentCyclesAndIsSaved) {
    TempHome home;
    InputChart c;
    c.model().fqFlag = 7;  // out of range from old settings: taken as none
    const QString path = KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist"));
    // The 7 is treated as 0, so the first click gives 1; then 2, and after 2 the cycle returns to
    // 0.
    for (const int want : {1, 2, 0, 1}) {
        c.input.OnFqClick();
        EXPECT_EQ(c.model().fqFlag, want);
        EXPECT_EQ(c.chart.label("m_fqlabel").text, c.model().fqArray[want]);
        // A fresh object loaded from the file shows that each click was written out, not just kept
        // in memory.
        CustomSetting saved;
        saved.LoadConfig3(path);
        EXPECT_EQ(saved.m_nfqflag(), want);
    }
    EXPECT_EQ(c.host.count(QStringLiteral("changeFXTPara")), 4);
    EXPECT_EQ(c.model().m_ReadNum, 0);
}

// The two arrays run in parallel: m_zbywArray holds the name that is looked up, m_zbnameArray the
// title. Index 1 is MACD, so the first click finds it already in the pane and asks for no display.
// The unknown name and the real change ask for one each, which makes the final 2.
TEST(KlineInputPeriod, IndicatorBarClick) {
    InputChart c;
    c.input.m_zbywArray = {QStringLiteral("MACD"), QStringLiteral("NOSUCH")};
    c.input.m_zbnameArray = {QStringLiteral("平滑异同"), QStringLiteral("无")};
    c.model().m_nbotzbindex = 1;
    c.input.OnClick(3, 0);  // already shown: nothing
    EXPECT_EQ(c.host.displays, 0);
    c.input.OnClick(3, 1);  // unknown: the title changes, the pane stays
    EXPECT_EQ(c.model().m_nbotzbindex, 1);
    EXPECT_EQ(c.host.displays, 1);
    c.model().m_nbotzbindex = 4;
    c.input.OnClick(3, 0);
    EXPECT_EQ(c.model().m_nbotzbindex, 1);
    c.input.OnClick(3, 9);  // outside the list
    EXPECT_EQ(c.host.displays, 2);
}

TEST(KlineInputPeriod, ZoomButtonsComeWithTheBreedBarOfALaterSecurity) {
    TempHome home;
    home.write("config/breedlable_ABGG.xml", kBreedFile);
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "the owner asked for the buttons" : "no buttons asked for");
        // The compact vertical layout, where the period bar shows.
        InputChart c(200, 80, 120, LayoutModes{.vertical = true});
        c.model().m_bzsmode = true;
        FxtLayout& layout = c.chart.layout;
        ASSERT_FALSE(layout.m_bvert_midzq);
        // The request comes before there is a bar to hold the buttons, so it has to be remembered
        // until a security brings one.
        if (asked) layout.layoutButton();  // no period bar yet: nothing to make
        ASSERT_LT(layout.board().find(QStringLiteral("paddview")), 0);
        c.input.ReInitInfo(QStringLiteral("600000"), QString(), 1, QStringLiteral("AGG"));
        ASSERT_TRUE(layout.m_bvert_midzq);
        // The frame gives the segments their width and position, which the checks below measure
        // against.
        layout.setFrame({0, 0, 800, 500});
        const FxtLabelBoard& board = layout.board();
        ASSERT_EQ(board.find(QStringLiteral("paddview")) >= 0, asked);
        ASSERT_EQ(board.find(QStringLiteral("psubview")) >= 0, asked);
        if (!asked) continue;
        ASSERT_GE(board.viewWithTag(1228), 0);
        ASSERT_GE(board.viewWithTag(1123), 0);
        // Laid over the file's "放大" and "缩小" entries, the fourth and fifth.
        const double w = layout.zqSegWidth, x0 = layout.zqSegmentFrame.x;
        const FxtLabel& in = board.at(board.viewWithTag(1228));
        const FxtLabel& out = board.at(board.viewWithTag(1123));
        EXPECT_FLOAT_EQ(static_cast<float>(in.frame.x), static_cast<float>(x0 + 3 * w));
        EXPECT_FLOAT_EQ(static_cast<float>(out.frame.x), static_cast<float>(x0 + 4 * w));
        EXPECT_EQ(in.alpha, 1);
        EXPECT_EQ(out.alpha, 1);
        const FxtLabel& icon = c.chart.label("paddview");
        EXPECT_EQ(icon.alpha, 1);
        EXPECT_GE(icon.frame.x, in.frame.x);
        EXPECT_LE(icon.frame.x + icon.frame.width, in.frame.x + w);
        EXPECT_EQ(icon.action, FxtAction::OnAddView);
        // Made once: the next security with the same bar adds none.
        const int size = board.size();
        // Another code of the same breed runs the same path again; an equal board size shows that
        // no second pair was added.
        c.input.ReInitInfo(QStringLiteral("600001"), QString(), 1, QStringLiteral("AGG"));
        EXPECT_EQ(board.size(), size);
    }
}

// A click and a call from the owner both change the flag and the label, but only the click
// notifies the host and closes the crosshair. The owner already knows the new state, so nothing is
// sent back. Without level-2 data, or with the button hidden, neither has an effect: the last case
// stays expanded.
TEST(KlineInputPeriod, Level2LabelExpandsAndCollapsesThePanel) {
    enum Op { Click, OwnerExpands, OwnerCollapses };
    const struct {
        const char* what;
        bool level2;
        bool hidden;  // the setting that hides the expand button
        bool expanded;
        Op op;
        bool after;
        const char* text;
        const char* call;
        bool crosshairClosed;
    } cases[] = {
        {"click expands", true, false, false, Click, true, "收缩", "OnFxtL2Expand 1", true},
        {"click collapses", true, false, true, Click, false, "展开", "OnFxtL2Expand 0", true},
        {"click without level-2 data", false, false, false, Click, false, "", nullptr, false},
        {"click with the button hidden", true, true, false, Click, false, "", nullptr, false},
        {"owner expands", true, false, false, OwnerExpands, true, "收缩", nullptr, false},
        {"owner collapses", true, false, true, OwnerCollapses, false, "展开", nullptr, false},
        {"owner without level-2 data", false, false, false, OwnerExpands, false, "", nullptr, false},
        {"owner with the button hidden", true, true, true, OwnerCollapses, true, "", nullptr, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        InputChart c;
        FxtLayout& layout = c.chart.layout;
        layout.m_babl2flag = k.level2;
        layout.m_bexpandflag = k.expanded;
        c.custom.setM_bhideZSTExpandButton(k.hidden);
        // Emptied so that an empty text afterwards means the label was not written.
        layout.board().get(QStringLiteral("m_hplabel"))->text.clear();
        c.click({c.slotX(4), c.midY()});
        ASSERT_TRUE(c.input.cross.showFlag);
        c.host.calls.clear();
        switch (k.op) {
            case Click: c.input.OnHpClick(); break;
            case OwnerExpands: c.input.OnL2Expand(true); break;
            case OwnerCollapses: c.input.OnL2Expand(false); break;
        }
        EXPECT_EQ(layout.m_bexpandflag, k.after);
        EXPECT_EQ(c.chart.label("m_hplabel").text, QString::fromUtf8(k.text));
        EXPECT_EQ(c.host.calls, k.call ? QStringList{QString::fromLatin1(k.call)} : QStringList{});
        EXPECT_EQ(c.input.cross.showFlag, !k.crosshairClosed);
    }
}

/*
 * Checks how the candle chart's input model reacts when the security, the layout mode, the match
 * zone or the zoom arrow changes, by calling its methods directly with no widget. A test builds a
 * chart from the fixture, puts stale or marker values into the model, makes one or a few calls and
 * reads back the model, the label board and what the recording host was told. Clicks are recorded
 * by that host too, so tests that compare the whole call list clear it after their set-up. The
 * arrow tests put their own host in place of the fixture's and read the messages there. Delayed
 * redraws run on the fixture's clock, which moves when a test advances it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "InputFixture.h"
#include "formula/calc_series.h"
#include "support/ui/TempHome.h"
#include "ui/common/KivUtil.h"

using namespace kivtest;

// Switching the security must drop what belongs to the old one: bars, indicator caches, label
// texts, the crosshair and the remembered period, adjustment and multiplier values. The set-up
// fills these first, with values that differ from the expected empty and -1, so a forgotten reset
// shows up.
TEST(KlineInputSwitch, NewSecurityEmptiesBarsCachesAndLabels) {
    TempHome home;
    InputChart c;
    FxtModel& m = c.model();
    c.click({c.slotX(5), c.midY()});
    ASSERT_TRUE(c.input.cross.showFlag);
    m.m_ZbDataTop.resize(3);
    m.m_ZbDataf5.resize(3);
    m.m_nlastperiod = m.m_nlastfqflag = m.m_nlastmulnum = 4;
    m.periodIndex = 5;
    // These names cover both ends of the numbering, 1 and 16, and several panes. They need a text
    // beforehand, or the sweep for empty labels below would pass without any clearing.
    for (const char* name : {"mainzb1", "vol16", "zb4", "zbf3_1", "zbf5_16"})
        c.chart.label(name).text = QStringLiteral("1.00");
    c.host.calls.clear();

    c.input.InitWithGGInfos(QStringLiteral("600000"), QStringLiteral("浦发银行"), 1, QStringLiteral("AGG"));
    EXPECT_TRUE(m.m_AnalyseData.empty());
    EXPECT_TRUE(m.m_ZbDataTop.empty());
    EXPECT_TRUE(m.m_ZbDataf5.empty());
    EXPECT_EQ(m.m_ReadNum, 0);
    EXPECT_EQ(m.m_nlastperiod, -1);
    EXPECT_EQ(m.m_nlastfqflag, -1);
    EXPECT_EQ(m.m_nlastmulnum, -1);
    EXPECT_EQ(m.chip.m_maxchipprice, kNoValue);
    EXPECT_EQ(m.periodIndex, 5);  // fixed bar: the period stays
    EXPECT_FALSE(c.input.cross.showFlag);
    EXPECT_EQ(m.m_zqdm, QStringLiteral("600000"));
    EXPECT_EQ(m.m_strbreedlb, FxtModel::GetZBSys_BreedType(QStringLiteral("AGG"), 1));
    // Builds 96 names, six prefixes by sixteen numbers. The board need not have a label for each,
    // so a null from get is skipped instead of counted as a failure.
    for (const char* prefix : {"mainzb", "vol", "zb", "zbf3_", "zbf4_", "zbf5_"})
        for (int i = 1; i <= 16; ++i) {
            const FxtLabel* l = c.chart.layout.board().get(QString::fromLatin1(prefix) + QString::number(i));
            if (l) {
                EXPECT_TRUE(l->text.isEmpty()) << prefix << i;
            }
        }
    // Comparing the whole list also proves that closing the crosshair and clearing the data send
    // nothing of their own: the host hears of the new security once.
    EXPECT_EQ(c.host.calls, QStringList{QStringLiteral("changeFXTPara")});
    EXPECT_TRUE(m.m_binitmsg);
}

TEST(KlineInputSwitch, NeighboursAndHiddenPanes) {
    InputChart c;
    c.click({c.slotX(5), c.midY()});
    // Any value other than -1 would do; it lets the test see that moving to the next security
    // resets the remembered chip count.
    c.model().chip.m_nlastchipcount = 4;
    c.host.calls.clear();
    c.input.OnNextClick();
    EXPECT_FALSE(c.input.cross.showFlag);
    EXPECT_EQ(c.model().chip.m_nlastchipcount, -1);
    // The argument is cut to its low byte: 1 hides the lower panes and sets their number to 0,
    // while 256 has a low byte of 0 and brings back the number in the layout's settings.
    c.input.HideFtFlag(1);
    EXPECT_TRUE(c.model().m_bftmaxflag);
    EXPECT_EQ(c.model().m_nftnum, 0);
    c.input.HideFtFlag(256);  // the low byte is zero: the panes show
    EXPECT_FALSE(c.model().m_bftmaxflag);
    EXPECT_EQ(c.model().m_nftnum, c.chart.layout.settings.nftnum_fxt);
    // The counter is not reset in this test, so it covers the click and OnNextClick as well; with
    // two HideFtFlag calls, a relayout from anywhere else would make it three.
    EXPECT_EQ(c.host.relayouts, 2);
}

// A found date gives a window of 15 bars that starts 7 before the bar, so the bar sits in the
// middle: bar 50 gives 43 to 57. The start is held at 0, which is why bars 3 and 7 both give 0 and
// bar 8 is the first to give 1.
TEST(KlineInputSwitch, CentringOnADate) {
    const struct { int bar, wantLeft; } cases[] = {{3, 0}, {50, 43}, {7, 0}, {8, 1}, {99, 92}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.bar);
        InputChart c(100, 80, 20);
        c.input.CenterDate(1000 + k.bar);
        EXPECT_EQ(c.model().m_LeftNum, k.wantLeft);
        // Near the newest bar the window gets shorter and does not slide back to fill itself: bar
        // 99 starts at 92, which leaves 100 - 92 = 8 bars to draw.
        EXPECT_EQ(c.model().m_DrawNum, std::min(15, 100 - k.wantLeft));
        EXPECT_EQ(c.input.ncurbsdate, 1000 + k.bar);
        EXPECT_EQ(c.host.displays, 1);
    }
    InputChart c(100, 80, 20);
    // No bar has this date, as the fixture's dates start at 1000. The window must stay at 20 and
    // nothing may be redrawn.
    c.input.CenterDate(42);
    EXPECT_EQ(c.model().m_LeftNum, 20);
    EXPECT_EQ(c.host.displays, 0);
    // Several bars of one date: the oldest decides.
    c.model().m_AnalyseData[60].date = c.model().m_AnalyseData[62].date = 777;
    c.input.CenterDate(777);
    // 60 - 7 = 53; had the later bar of the same date been taken, the start would be 55.
    EXPECT_EQ(c.model().m_LeftNum, 53);
}

// Goes into vertical mode, out and in again, because labels or buttons that are added on each
// entry, or lost on leaving, only show after a full round trip.
TEST(KlineInputSwitch, VerticalModeKeepsTheAxisLabelsOfEveryPane) {
    InputChart c;
    const std::size_t before = c.chart.layout.axisArray.size();
    ASSERT_EQ(before, 19u);
    c.input.SetVertFullMode(1);
    c.input.SetVertFullMode(0);
    c.input.SetVertFullMode(1);
    EXPECT_EQ(c.chart.layout.axisArray.size(), 19u);
    EXPECT_TRUE(c.model().m_bkivvertmode);
    int buttons = 0;
    // The mode's button is found by its tag on the board; entering the mode twice must leave one,
    // not two.
    for (int i = 0; i < c.chart.layout.board().size(); ++i)
        if (c.chart.layout.board().at(i).tag == 912) ++buttons;
    EXPECT_EQ(buttons, 1);
    // axisArray holds positions on the board, not labels, so a label is reached through
    // board().at(). If the board were reordered without updating the array, this would read
    // another label.
    const FxtLabel& first = c.chart.layout.board().at(c.chart.layout.axisArray[13]);
    EXPECT_DOUBLE_EQ(first.fontSize, 11);
}

// The date sent is that of the bar under the cursor: bar 1 has date 1001. Cursor 0 counts as no
// bar, although index 0 exists in the data, so nothing is sent for it.
TEST(KlineInputSwitch, HistoryTimeShareOfTheCursorBar) {
    InputChart c;
    FxtModel& m = c.model();
    m.cursor = 0;
    c.input.OnHisZst();
    EXPECT_TRUE(c.host.calls.isEmpty());
    m.cursor = 1;
    c.input.OnHisZst();
    EXPECT_EQ(c.host.calls, QStringList{QStringLiteral("switchToHisZst 1001")});

    // In vertical mode the call also carries a vertical position. It is the top of the volume
    // pane, except with the tirb setting or when pane 0 is maximised; then it is the middle of the
    // candle pane. The expected tops are read from the first chart, which works because every
    // chart here is built with the same defaults.
    const struct {
        bool maximised;
        int index;
        bool tirb;
        double top;
    } anchors[] = {
        {false, 0, false, m.volRect.y},
        {false, 0, true, m.kLineRect.y + m.kLineRect.height * 0.5},
        {true, 0, false, m.kLineRect.y + m.kLineRect.height * 0.5},
        {true, 2, false, m.volRect.y},
    };
    for (const auto& a : anchors) {
        InputChart v;
        v.click({v.slotX(4), v.midY()});
        // The field is set directly, not through SetVertFullMode, so the pane rectangles stay
        // those of the first chart.
        v.model().m_bkivvertmode = true;
        v.model().m_bftmaxflag = a.maximised;
        v.model().m_nftmaxindex = a.index;
        v.custom.setBtirbflag(a.tirb);
        v.host.calls.clear();
        v.input.OnHisZst();
        // The expected top passes through float before it is printed, so that its text carries the
        // same rounding as a position handed over as a float.
        EXPECT_EQ(v.host.calls, QStringList{QStringLiteral("switchToHisZst2 %1 %2")
                                                .arg(v.input.cross.nhisdate)
                                                .arg(static_cast<double>(static_cast<float>(a.top)))});
    }
}

// hisClickAction sends the plain call with just the date even in vertical mode, unlike OnHisZst
// above with its pane position. The valid cursors run from 1 to 199 for the 200 bars; 0 and 200
// are the first values outside and send nothing.
TEST(KlineInputSwitch, HistoryClickOpensTheCursorBarInEveryMode) {
    const struct {
        bool vertical;
        int cursor;
        const char* call;
    } cases[] = {
        {false, 1, "switchToHisZst 1001"},   {true, 1, "switchToHisZst 1001"},
        {true, 150, "switchToHisZst 1150"},  {true, 0, nullptr},
        {false, 199, "switchToHisZst 1199"}, {false, 200, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.cursor);
        InputChart c;
        c.model().m_bkivvertmode = k.vertical;
        c.model().cursor = k.cursor;
        c.input.hisClickAction();
        EXPECT_EQ(c.host.calls, k.call ? QStringList{QString::fromLatin1(k.call)} : QStringList{});
    }
}

TEST(KlineInputSwitch, ClosingTheCrosshairPutsTheCursorOnTheLastBar) {
    InputChart c(10, 80, 0);
    c.click({c.slotX(2), c.midY()});
    ASSERT_TRUE(c.input.cross.showFlag);
    // Makes the window wider than the data. Its last slot would be 0 + 80 - 1 = 79, but with 10
    // bars the cursor must stop at 9 to stay a valid index.
    c.model().m_DrawNum = 80;
    c.input.CloseFxtCrosss();
    EXPECT_EQ(c.model().cursor, 9);
    // Moved by hand to a value that closing would overwrite with 9; that it stays 4 shows that a
    // second close returns before touching the cursor.
    c.model().cursor = 4;
    c.input.CloseFxtCrosss();  // already closed: nothing
    EXPECT_EQ(c.model().cursor, 4);
}

TEST(KlineInputSwitch, FullScreenClosesTheCrosshairAndTellsTheHost) {
    InputChart c;
    c.input.OnFullScreen();
    EXPECT_EQ(c.host.calls, QStringList{QStringLiteral("OnFxtSingleClick")});
    c.click({c.slotX(4), c.midY()});
    c.input.OnFullScreen();
    EXPECT_FALSE(c.input.cross.showFlag);
    // A saved count of 9 lies below the smallest window, so leaving full screen draws 15. The left
    // position is set to 50 to make its return to 0 visible.
    c.custom.setM_nklinenum(9);
    c.model().m_LeftNum = 50;
    c.input.OnExitFullScreen();
    EXPECT_EQ(c.model().m_DrawNum, 15);
    EXPECT_EQ(c.model().m_LeftNum, 0);
    // Only the last entry is compared, because the list still holds what the earlier click and
    // full-screen calls added.
    EXPECT_EQ(c.host.calls.last(), QStringLiteral("OnFxtDoubleClick"));
}

// SetMatchZone takes view positions in points and SetMatchZone2 takes slots counted from the
// window's left edge. Both return the first and last bar with a list of the bars in the zone, and
// a bar belongs to a zone by points when its whole body lies inside.
TEST(KlineInputSwitch, MatchZoneAndPaneRows) {
    InputChart c(200, 80, 120);
    const FxtModel& m = c.model();
    const float x = static_cast<float>(m.kLineRect.x), d = m.dPer;
    // Half a body's width, the distance from a candle's middle to its side. The 0.1 added to it
    // below keeps the result from depending on float rounding right at the edge.
    const float half = FxtInput::Get5Rate(m.m_dWidth * 0.5f);
    // From the middle of one candle to the middle of the next: no body lies inside.
    EXPECT_TRUE(c.input.SetMatchZone(true, x + 10.5f * d, x + 11.5f * d).isEmpty());
    // An empty result does not mean that the zone is off: it is still marked, it just holds no
    // whole body.
    EXPECT_TRUE(c.chart.layout.m_bmachflag);
    // Widened over both bodies: both bars.
    const QVariantMap both = c.input.SetMatchZone(true, x + 10.5f * d - half - 0.1f, x + 11.5f * d + half + 0.1f);
    // INDEX counts slots within the window, not bars in the data. DATE comes from the bar itself:
    // slot 11 of a window that starts at 120 is bar 131, with date 1131.
    EXPECT_EQ(both.value(QStringLiteral("STARTDICT")).toMap().value(QStringLiteral("INDEX")).toInt(), 10);
    EXPECT_EQ(both.value(QStringLiteral("ENDDICT")).toMap().value(QStringLiteral("DATE")).toInt(), 1131);
    EXPECT_EQ(both.value(QStringLiteral("CLOSEVOL")).toList().size(), 2);
    // Equal ends switch the zone off.
    EXPECT_TRUE(c.input.SetMatchZone(true, x + 5, x + 5).isEmpty());
    EXPECT_FALSE(c.chart.layout.m_bmachflag);
    // By indices, an end beyond the newest bar stretches to the view's edge.
    const QVariantMap tail = c.input.SetMatchZone2(true, 70, 95);
    EXPECT_FLOAT_EQ(c.chart.layout.m_fendx, m.viewWidth);
    // Slots 70 to 79 hold bars, so ten are listed, while the end's INDEX keeps the 95 that was
    // asked for.
    EXPECT_EQ(tail.value(QStringLiteral("CLOSEVOL")).toList().size(), 10);
    EXPECT_EQ(tail.value(QStringLiteral("ENDDICT")).toMap().value(QStringLiteral("INDEX")).toInt(), 95);
    // Any pane number but 0 and 1 switches the bottom pane's row.
    c.input.ShowHideZb(7, false);
    EXPECT_FALSE(c.model().m_bshowbotzbflag);
    EXPECT_TRUE(c.model().m_bshowmidzbflag);
}

namespace {

// Records the zoom messages with their flag, the arrow's changes and the
// full redraws; the left arrow image is 20 by 62.
class ArrowHost : public RecordingInputHost {
public:
    // Keeps the flags in the order sent, so a test can compare the whole sequence. Messages of
    // other types are dropped.
    void OnPushVC(const QVariantMap& m) override {
        if (m.value(QStringLiteral("MSGTYPE")).toString() == QStringLiteral("ZSFXT_ZOOM"))
            flags << m.value(QStringLiteral("FLAG")).toString();
    }
    // Any other name gets an invalid size, so a correct frame proves that the arrow is measured by
    // its left image even while it shows the right one.
    QSizeF skinImageSize(const QString& name) const override {
        return name == QStringLiteral("zstleft") ? image : QSizeF();
    }
    void zoomArrowChanged() override { ++changes; }
    void display2() override { ++fullRedraws; }

    QStringList flags;
    QSizeF image{20, 62};
    int changes = 0;
    int fullRedraws = 0;
};

struct ArrowChart : InputChart {
    explicit ArrowChart(bool vertical = true, bool zoom = true, bool usable = true) {
        // From here on the input model reports to this host, so the arrow tests must read arrows;
        // the fixture's own host no longer hears from it.
        input.setHost(&arrows);
        model().m_bkivvertmode = vertical;
        chart.layout.m_bshowzoomflag = zoom;
        custom.setM_bshowlrflag(usable ? 1 : 0);
    }
    const FxtZoomArrow& arrow() const { return input.m_plrview; }
    ArrowHost arrows;
};

}  // namespace

TEST(KlineInputSwitch, ZoomArrowShowsByLayoutFlagsAndState) {
    const struct {
        // These go to m_bkivvertmode, m_bshowzoomflag and m_bshowlrflag. The first two decide
        // whether an arrow is made at all; the third decides whether it can be seen and whether
        // state 2 is allowed.
        bool vertical, zoom, usable;
        int state;
        int flag;  // m_nlrflag afterwards
        bool created;
        float alpha;
        const char* image;  // when created
        QStringList sent;
    } cases[] = {
        {true, true, true, 1, 1, true, 1, "zstright", {QStringLiteral("1")}},
        {true, true, true, 2, 2, true, 1, "zstleft", {QStringLiteral("2")}},
        // A state 2 the settings do not allow is state 1, and the arrow stays invisible.
        {true, true, false, 2, 1, true, 0, "zstright", {QStringLiteral("1")}},
        {true, true, true, 0, 0, false, 0, "", {}},
        {true, false, true, 1, 1, false, 0, "", {}},
        // Outside vertical mode only the state changes.
        {false, true, true, 2, 2, false, 0, "", {}},
    };
    for (const auto& k : cases) {
        TempHome home;
        ArrowChart c(k.vertical, k.zoom, k.usable);
        c.input.ShowLeftRightIcon(k.state);
        SCOPED_TRACE(k.state);
        EXPECT_EQ(c.input.m_nlrflag, k.flag);
        EXPECT_EQ(c.arrow().created, k.created);
        EXPECT_FLOAT_EQ(c.arrow().alpha, k.alpha);
        EXPECT_EQ(c.arrow().interactive, k.alpha > 0);
        EXPECT_EQ(c.arrows.flags, k.sent);
        // Without an arrow there is no image to compare, and the stored setting is left unchecked.
        if (!k.created) continue;
        EXPECT_EQ(c.arrow().image, QString::fromLatin1(k.image));
        EXPECT_EQ(c.custom.nzstlrflag(), k.flag);
    }
}

// State 0 hides the arrow through its alpha and keeps the object. The message goes out when the
// arrow is made, so showing it again with state 2 adds none.
TEST(KlineInputSwitch, ZoomArrowIsMadeOnceAndSendsOneMessage) {
    TempHome home;
    ArrowChart c;
    c.input.ShowLeftRightIcon(1);
    c.input.ShowLeftRightIcon(0);
    EXPECT_FLOAT_EQ(c.arrow().alpha, 0);
    EXPECT_FALSE(c.arrow().interactive);
    c.arrows.image = QSizeF(40, 62);  // a later skin change does not remake the arrow
    c.input.ShowLeftRightIcon(2);
    EXPECT_TRUE(c.arrow().created);
    EXPECT_FLOAT_EQ(c.arrow().alpha, 1);
    // Still half of the first image's 20; measured again, the 40 wide image would give 20.
    EXPECT_DOUBLE_EQ(c.arrow().frame.width, 10);
    EXPECT_EQ(c.arrows.flags, QStringList{QStringLiteral("1")});
}

TEST(KlineInputSwitch, ZoomArrowClicksFlipTheStoredState) {
    TempHome home;
    ArrowChart c;
    c.input.ShowLeftRightIcon(1);
    c.click({c.slotX(5), c.midY()});
    ASSERT_TRUE(c.input.cross.showFlag);
    // A click flips 1 to 2 and back, closes the crosshair, changes the image and sends the new
    // state. The list below therefore reads 1 from the making, then 2 and 1 from the two clicks.
    c.input.OnLeftRightFxt();
    EXPECT_FALSE(c.input.cross.showFlag);
    EXPECT_EQ(c.arrow().image, QStringLiteral("zstleft"));
    EXPECT_EQ(c.custom.nzstlrflag(), 2);
    c.input.OnLeftRightFxt();
    EXPECT_EQ(c.input.m_nlrflag, 1);
    EXPECT_EQ(c.arrow().image, QStringLiteral("zstright"));
    EXPECT_EQ(c.arrows.flags, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1")}));
    // The flip is saved.
    CustomSetting saved;
    saved.LoadConfig3(KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist")));
    // Read through a fresh settings object, so the value must come from the file and not from
    // memory. A 2 here would mean that the second flip was not written.
    EXPECT_EQ(saved.nzstlrflag(), 1);

    // An arrow the settings make unusable ignores clicks.
    c.custom.setM_bshowlrflag(0);
    c.input.OnLeftRightFxt();
    EXPECT_EQ(c.input.m_nlrflag, 1);
    EXPECT_EQ(c.arrows.flags.size(), 3);
}

// The usual height is 31 whatever the image, and the width keeps the image's proportion: 31 * 20 /
// 62 = 10. With the tirb setting the frame is 8 by 30, which does not follow that proportion.
TEST(KlineInputSwitch, ZoomArrowFrameAndStoredState) {
    const struct {
        bool tirb;
        QSizeF image;
        int stored;
        double width, height;
        int flag;
    } cases[] = {
        {false, {20, 62}, 1, 10, 31, 1},
        {false, {20, 0}, 2, 0, 31, 2},  // an image without height: no width
        {true, {20, 62}, 7, 8, 30, 1},  // a stored state the arrow has not: the first
    };
    for (const auto& k : cases) {
        TempHome home;
        ArrowChart c;
        c.custom.setBtirbflag(k.tirb);
        c.arrows.image = k.image;
        c.input.ShowLeftRightIcon(1);
        // Changed after the arrow is made, so UpdateLrFrame2 has to read the setting again and
        // bring both the state and the image into line with it.
        c.custom.setNzstlrflag(k.stored);
        c.input.UpdateLrFrame2();
        const FxtModel& m = c.model();
        const FxtRect& f = c.arrow().frame;
        EXPECT_DOUBLE_EQ(f.width, k.width);
        EXPECT_DOUBLE_EQ(f.height, k.height);
        EXPECT_DOUBLE_EQ(f.x, m.viewWidth - m.m_nrightblank - k.width + 0.5);
        EXPECT_DOUBLE_EQ(f.y, m.kLineRect.bottom());
        EXPECT_EQ(c.input.m_nlrflag, k.flag);
        EXPECT_EQ(c.arrow().image, k.flag == 1 ? QStringLiteral("zstright") : QStringLiteral("zstleft"));
    }
}

TEST(KlineInputSwitch, ZoomArrowPlacementRedrawsAfterATick) {
    TempHome home;
    ArrowChart c;
    c.input.ShowLeftRightIcon(1);
    c.input.UpdateLrFrame();
    c.input.UpdateLrFrame();  // a second placement restarts the wait
    // One millisecond short of the wait nothing may be drawn, and the next one brings exactly one
    // redraw. Had the second placement started a wait of its own next to the first, there would be
    // two.
    c.clock.advance(std::chrono::milliseconds(FxtInput::kSelfRefreshMs - 1));
    EXPECT_EQ(c.arrows.fullRedraws, 0);
    c.clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(c.arrows.fullRedraws, 1);
    EXPECT_FALSE(c.input.selfRefreshPending());
}

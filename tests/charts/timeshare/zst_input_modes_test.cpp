// The period bar's segments, the busy flag both charts share, and the
// small commands.
#include <gtest/gtest.h>

#include "ZstInputSupport.h"
#include "support/ui/TempHome.h"
#include "ui/config/CustomSetting.h"

namespace {

using namespace zsttest;

// With the five-day segment and option 0, segments 2 to 8 ask for the segment number less 2, so 6
// gives period 4; segments 9 and 10 give 10 and 11. Without the five-day segment each period sits
// one place earlier. Option 1 puts the underlying's chart at segment 7 and moves the later ones up
// by one, so 8 gives period 5.
TEST(ZstInputModes, PeriodSegmentsAskForTheirKLinePeriods) {
    struct Row {
        bool fiveDaySegment;
        int option;
        int segment;
        const char* call;  // nullptr: nothing
    } rows[] = {
        {true, 0, 2, "switchToFxt2 0"},   {true, 0, 5, "switchToFxt2 3"},  {true, 0, 6, "switchToFxt2 4"},
        {true, 0, 8, "switchToFxt2 6"},   {true, 0, 9, "switchToFxt2 10"}, {true, 0, 10, "switchToFxt2 11"},
        {true, 0, 11, nullptr},           {true, 1, 6, "switchToFxt2 4"},  {true, 1, 7, "switchToBdFxt"},
        {true, 1, 8, "switchToFxt2 5"},   {true, 1, 9, "switchToFxt2 6"},  {true, 1, 10, "switchToFxt2 10"},
        {true, 1, 11, "switchToFxt2 11"}, {true, 1, 12, nullptr},          {false, 0, 1, "switchToFxt2 0"},
        {false, 0, 5, "switchToFxt2 4"},  {false, 0, 7, "switchToFxt2 6"}, {false, 0, 8, "switchToFxt2 10"},
        {false, 0, 9, "switchToFxt2 11"}, {false, 0, 10, nullptr},
    };
    for (const Row& r : rows) {
        InputFixture f;
        f.model().m_bhave5zstflag = r.fiveDaySegment;
        f.model().m_bqqbdflag = r.option;
        // switchToBdFxt is an optional message: the recording owner has to declare that it takes
        // it, or the click on segment 7 sends nothing, as the last part of this test shows.
        f.owner.answered.insert(ZstOptional::switchToBdFxt);
        f.input.OnClick(1, r.segment);
        const QStringList want = r.call ? QStringList{QString::fromLatin1(r.call)} : QStringList{};
        EXPECT_EQ(f.owner.calls, want) << r.fiveDaySegment << " " << r.option << " " << r.segment;
        EXPECT_EQ(f.custom().m_lockflag(), 0) << "the busy flag is given back";
    }
    // An owner without the underlying's chart gets nothing for it.
    InputFixture f;
    f.model().m_bqqbdflag = 1;
    f.input.OnClick(1, 7);
    EXPECT_TRUE(f.owner.calls.isEmpty());
}

TEST(ZstInputModes, AClickWhileTheBusyFlagIsSetIsDropped) {
    InputFixture f;
    f.custom().setM_lockflag(1);
    f.input.OnClick(1, 6);
    EXPECT_TRUE(f.owner.calls.isEmpty());
    // A dropped click must not clear the flag on its way out, since it never took it. Clearing it
    // would let further clicks in while the other chart is still busy.
    EXPECT_EQ(f.custom().m_lockflag(), 1) << "the other chart's click keeps its flag";
    f.custom().setM_lockflag(0);
    f.input.OnClick(1, 6);
    EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("switchToFxt2 4")});
    // Only the period bar (kind 1) is handled.
    f.input.OnClick(0, 6);
    f.input.OnClick(2, 6);
    EXPECT_EQ(f.owner.calls.size(), 1);
}

TEST(ZstInputModes, OneDayAndFiveDaySegmentsSwitchTheModeOnce) {
    InputFixture f;
    f.chart.verticalPanel();
    f.show({10, 10.2f, 10.1f});
    f.input.OnClick(1, 1);
    EXPECT_TRUE(f.model().m_bduorzst);
    // The minutes held belong to the one-day mode, so they are cleared on the switch and the host
    // is asked for new data through Refresh.
    EXPECT_TRUE(f.model().m_MinuteData.empty()) << "the screen was cleared";
    EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("Refresh")});
    const int relayouts = f.screen.relayouts;
    EXPECT_GE(relayouts, 1);
    // Pressed again: the mode stands, the minutes stay, relayout and refresh.
    kiv::charts::mp_5zst_ans head{};
    head.recentnum = 1;
    head.jyminlen = 240;
    EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
    f.model().show5Minute(minutes({10, 10.3f}), head, &q);
    ASSERT_EQ(f.model().m_MinuteData.size(), 2u);
    f.input.OnClick(1, 1);
    EXPECT_EQ(f.model().m_MinuteData.size(), 2u);
    // A repeated press costs exactly one relayout and one Refresh, but skips the clearing that
    // goes with a change of mode.
    EXPECT_EQ(f.screen.relayouts, relayouts + 1);
    EXPECT_EQ(f.owner.count(QStringLiteral("Refresh")), 2);
    // Back to one day.
    f.input.OnClick(1, 0);
    EXPECT_FALSE(f.model().m_bduorzst);
    EXPECT_EQ(f.owner.count(QStringLiteral("Refresh")), 3);
}

// The history flag is tested first and the vertical history flag only picks between the two
// history exits. The crosshair is hidden in all three cases.
TEST(ZstInputModes, TheFullScreenCloseButtonLeavesByMode) {
    struct Row {
        bool his, vertHis;
        const char* call;
    } rows[] = {{false, false, "OnZstDoubleClick"}, {true, false, "switchToFxt2 4"}, {true, true, "OnExitHisZst"}};
    for (const Row& r : rows) {
        InputFixture f;
        f.model().m_bhisflag = r.his;
        f.model().m_bkivvertmode_hisflag = r.vertHis;
        f.input.cross.showFlag = true;
        f.input.OnExitFullScreen();
        EXPECT_EQ(f.owner.calls, QStringList{QString::fromLatin1(r.call)});
        EXPECT_FALSE(f.input.cross.showFlag);
    }
}

TEST(ZstInputModes, TheIndexNameClickDropsTheOverlay) {
    kivtest::TempHome home;
    InputFixture f;
    // Overlay type 3 is active at the start, and the label is given a visible alpha and a frame,
    // so the reset of all three can be seen.
    f.custom().setM_nautolayType_zst(3);
    kiv::charts::ZstLabel* name = f.chart.layout.labels().m_zsnameLabel;
    ASSERT_NE(name, nullptr);
    name->alpha = 1;
    name->frame = {100, 2, 60, 14};
    f.input.OnLayNameClick();
    EXPECT_EQ(f.custom().m_nautolayType_zst(), 0);
    EXPECT_FLOAT_EQ(name->alpha, 0);
    EXPECT_TRUE(isZero(name->frame));
    EXPECT_EQ(f.screen.calcs, 1);
    EXPECT_TRUE(f.owner.calls.isEmpty()) << "an owner without it gets no ClearLayZs2";
    // The optional messages are declared only now. The first click has already shown that the
    // overlay is dropped and recalculated locally even when the owner takes no ClearLayZs2.
    f.owner.answered.insert(ZstOptional::ClearLayZs2);
    f.owner.answered.insert(ZstOptional::OnSelLayGp2);
    f.input.OnLayNameClick();
    f.input.OnLayClick();
    EXPECT_EQ(f.owner.calls, (QStringList{"ClearLayZs2", "OnSelLayGp2"}));
}

// The new value is compared with the present one before anything is redrawn: true, true, false
// gives display counts of 1, 1 and 2.
TEST(ZstInputModes, TheOwnTradeSwitchRecalculatesOnlyWhenItChanges) {
    InputFixture f;
    f.input.SetMineflag(true);
    EXPECT_TRUE(f.input.haveMineFlag);
    EXPECT_EQ(f.screen.displays, 1);
    f.input.SetMineflag(true);
    EXPECT_EQ(f.screen.displays, 1);
    f.input.SetMineflag(false);
    EXPECT_EQ(f.screen.displays, 2);
}

}  // namespace

// The time-share host view over a recording chart and request log: the
// security it takes, the refresh step by mode, the answers it hands over,
// the layout modes, the picker and the teardown.
#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "ZstHostFixture.h"
#include "quote/panels/side/bytes.h"
#include "quote/screens/ZstHostCodec.h"
#include "ui/common/widgets/KivSharedWindowController.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::screens;
using namespace zsttest;
using Flag = ZstHostChart::Flag;
using paneltest::Bytes;

namespace {

using ZstHostView = HostTest;

QVariantMap ok(const QByteArray& data) { return {{"ERR_CODE", 0}, {"KEY_DATA", data}}; }

// A time-share answer of market 1 with one minute (571 on the wire).
QByteArray oneMinute() {
    // The header is 2 + 26 + 1 + 4 bytes and a two-byte count of 1, 35 in all; the single record
    // of 18 bytes follows. The counts matter to the test that cuts this answer short.
    return Bytes().i16(1).zeros(26).u8(0).zeros(4).i16(1).i16(571).f32(10.5f).f32(10.4f).u32(100).f32(0).get();
}

// Reads the date back out of a request body: it starts at byte 26, after 2 bytes of function
// number, 2 of market and 22 of code. That offset is not a multiple of four, and memcpy reads it
// without relying on alignment.
std::uint32_t dateOf(const kiv::panels::PanelRequest& r) {
    std::uint32_t d = 0;
    std::memcpy(&d, r.data.constData() + 26, 4);
    return d;
}

}  // namespace

// The calls are compared as a whole list, so their order is checked as well: the chart is sized
// before its buttons are laid out. The overlay exists from the start but is fully transparent and
// has an empty rectangle.
TEST_F(ZstHostView, MadeWithTheChartSwitchesAndItsTimerRunning) {
    KivZstView& view = make();
    EXPECT_TRUE(chart->flag(Flag::babjhjjzst));
    EXPECT_FALSE(chart->flag(Flag::bnojhjjflag));
    EXPECT_TRUE(chart->flag(Flag::bdynaMode));
    EXPECT_FALSE(chart->flag(Flag::blayflag));
    EXPECT_TRUE(chart->flag(Flag::bnoaxisflag));
    EXPECT_FALSE(chart->flag(Flag::bkivvertmode));
    EXPECT_TRUE(chart->flag(Flag::btirbmode));
    EXPECT_EQ(chart->delegate, &view);
    EXPECT_EQ(chart->calls, (std::vector<std::string>{"SetMineflag NO", "setFrame", "layoutButton"}));
    EXPECT_EQ(chart->widget()->geometry(), QRect(0, 0, 600, 400));
    EXPECT_TRUE(view.timerActive());
    EXPECT_EQ(kiv::platform::alphaValue(view.m_alphaView()), 0);
    EXPECT_EQ(view.m_alphaView()->geometry(), QRect());
    // Twice YES keeps one timer; NO stops it, twice does nothing more.
    const int timers = clock.pendingTimers();
    // The timer was started when the view was made, so this is already the second start. A second
    // timer would show up as a higher count of pending timers.
    view.ProcessTimer(true);
    EXPECT_EQ(clock.pendingTimers(), timers);
    view.ProcessTimer(false);
    view.ProcessTimer(false);
    EXPECT_FALSE(view.timerActive());
    EXPECT_EQ(clock.pendingTimers(), timers - 1);
}

// initWithFrame2 builds the view without the overlay, the picker and the after-hours chart, so
// their accessors return null. Code that opens or closes them has to cope with that.
TEST_F(ZstHostView, CompactFormHasNoOverlayPickerOrAfterHoursChart) {
    host = KivZstView::initWithFrame2(
        QRect(0, 0, 600, 400), &core, nullptr,
        [this](const QRect&, PanelCore*, QWidget* parent) {
            auto c = std::make_unique<FakeChart>(parent, &chartEnds);
            // Ownership goes to the view with the returned pointer; the test keeps a plain one,
            // valid as long as the view lives.
            chart = c.get();
            return c;
        },
        log.sender());
    EXPECT_FALSE(host->m_alphaView());
    EXPECT_FALSE(host->m_kcbphzstview());
    EXPECT_FALSE(host->m_selfxtzbview());
    EXPECT_FALSE(chart->flag(Flag::babjhjjzst));
    EXPECT_TRUE(chart->flag(Flag::bnojhjjflag));
    EXPECT_FALSE(chart->flag(Flag::bdynaMode));
    EXPECT_TRUE(chart->flag(Flag::bnozqseg));
    EXPECT_TRUE(chart->flag(Flag::bnoaxisflag));
    // Neither call has a view to work on here. Both must return without putting anything in the
    // shared window.
    host->OnKcbPhZst();
    host->OnClickAlpha2();
    EXPECT_EQ(KivWindowController::sharedInstance()->contentView(), nullptr);
}

TEST_F(ZstHostView, TakesTheSecurityAndRefreshesOnItsPeriod) {
    // Set before the view is made, because making it already starts the refresh timer.
    core.custom.setNGGReflushTime(3);
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", 1));
    EXPECT_EQ(chart->calls.back(), "ReInitInfo 600000 浦发银行 1");
    EXPECT_EQ(view.m_zqdm(), QStringLiteral("600000"));
    EXPECT_EQ(view.m_strbreedlb(), QStringLiteral("BREED_SZSH"));
    // The first request goes out with the security itself, without waiting for the timer. The next
    // one comes after a full period of 3 seconds.
    ASSERT_EQ(functions(), (std::vector<std::uint32_t>{kZstFuncID}));
    EXPECT_EQ(log.requests[0].nTarget, 0u);
    EXPECT_EQ(log.requests[0].callBack.CallBackObj, &view);
    EXPECT_EQ(log.requests[0].callBack.Param.toMap().value("CUSTOM_DATE").toInt(), 0);
    clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(functions().size(), 2u);
    // An empty array: the following steps send nothing.
    view.InitWithGGInfos({});
    // Three periods pass with the timer still running, so it is the lack of a security that keeps
    // the steps silent.
    clock.advance(std::chrono::seconds(9));
    EXPECT_EQ(functions().size(), 2u);
    EXPECT_FALSE(view.m_cur_fxzst_secu());
    EXPECT_EQ(view.m_setcode(), 0);
    // An empty code sends nothing either.
    view.InitWithGGInfos(secu("", 1));
    EXPECT_EQ(functions().size(), 2u);
}

// Market -1 stands for an unknown market. The view then looks the security up in the core and
// holds back ReInitInfo until the answer brings market and name.
TEST_F(ZstHostView, AMissingMarketOrNameAsksTheQuoteFirst) {
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", -1));
    ASSERT_EQ(core.lookups, (std::vector<QString>{"-1 600000 0"}));
    EXPECT_EQ(core.lookupDest, &view);
    // rfind with position 0 can match just at the start of the string, so this asks whether a
    // recorded call begins with ReInitInfo.
    for (const std::string& c : chart->calls) EXPECT_EQ(c.rfind("ReInitInfo", 0), std::string::npos) << c;
    // The reply is taken because its code is the one being shown; it fills in market 1 and the
    // name, and the chart is set up from those.
    view.OnHQMmpRecive({{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QStringLiteral("浦发银行")}}, {});
    EXPECT_EQ(chart->calls.back(), "ReInitInfo 600000 浦发银行 1");
    EXPECT_EQ(view.m_setcode(), 1);
    EXPECT_EQ(view.m_zqmc(), QStringLiteral("浦发银行"));
    // The requests keep the dictionary they were given.
    EXPECT_EQ(view.m_cur_fxzst_secu()->value("ZQSETCODE").toInt(), -1);

    // A known market without a name: the chart takes code and market at
    // once, and the name is asked in that market (a Hong Kong share or a
    // futures contract is not found in the market -1 look-up).
    view.InitWithGGInfos(secu("03161", 31, QString()));
    EXPECT_EQ(core.lookups.back(), QStringLiteral("31 03161 0"));
    EXPECT_EQ(chart->calls.back(), "ReInitInfo 03161  31");
    view.InitWithGGInfos(secu("000001", 0, QString()));
    EXPECT_EQ(core.lookups.back(), QStringLiteral("0 000001 0"));
    EXPECT_EQ(chart->calls.back(), "ReInitInfo 000001  0");
    // A late look-up of the security before is not taken for this one.
    const std::size_t calls = chart->calls.size();
    view.OnHQMmpRecive({{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QStringLiteral("浦发银行")}}, {});
    EXPECT_EQ(chart->calls.size(), calls);
}

// Walks through the choices a refresh step makes, in order of precedence: five days first, then
// the auction if the chart asks for it, otherwise the plain minutes.
TEST_F(ZstHostView, RefreshStepByMode) {
    KivZstView& view = make();
    // Set before the security arrives, since InitWithGGInfos sends the first step at once and that
    // step already asks the chart.
    chart->needJhjj = true;
    view.InitWithGGInfos(secu("600000", 1));
    ASSERT_EQ(functions(), (std::vector<std::uint32_t>{kJhjjFuncID}));
    // The auction's answer, even an error, leads to today's minutes.
    log.answer({{"ERR_CODE", -1}});
    ASSERT_EQ(functions(), (std::vector<std::uint32_t>{kJhjjFuncID, kZstFuncID}));
    EXPECT_EQ(dateOf(log.requests[1]), 0u);
    EXPECT_EQ(chart->steps.size(), 0u);
    // With steps: handed over, then the minutes asked for.
    view.OnTime();
    // A header of 36 bytes, with the step count of 1 at byte 24, then one step of 16 bytes. That
    // one step is what the chart receives.
    log.answer(ok(Bytes().zeros(24).i16(1).zeros(10).i32(33300).f32(10).i32(5).i32(-2).get()));
    EXPECT_EQ(chart->steps.size(), 1u);
    EXPECT_EQ(functions().back(), kZstFuncID);
    // Five days.
    view.SwitchZst(true);
    view.OnTime();
    EXPECT_EQ(functions().back(), kZst5FuncID);
    EXPECT_FALSE(chart->flag(Flag::bhisflag));
    // Neither: the minutes of the history date.
    view.SwitchZst(false);
    chart->needJhjj = false;
    // The mode has to come before the date, because SetHisDate is ignored outside history mode.
    // With the two calls swapped, the request would carry date 0.
    view.SetZstMode(5);
    view.SetHisDate(20240105);
    view.OnTime();
    EXPECT_EQ(functions().back(), kZstFuncID);
    EXPECT_EQ(dateOf(log.requests.back()), 20240105u);
    // The same bytes would reach showMinute for today; the history date sends them to
    // showHisMinute instead.
    log.answer(ok(oneMinute()));
    EXPECT_EQ(chart->calls.back(), "showHisMinute 20240105");
}

// Without mode 5 the date is dropped when it is set, not just left out of the request: m_ndate
// stays 0 and the next step asks for today.
TEST_F(ZstHostView, HistoryDateOnlyInHistoryMode) {
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", 1));
    view.SetHisDate(20240105);
    EXPECT_EQ(view.m_ndate(), 0);
    view.OnTime();
    EXPECT_EQ(dateOf(log.requests.back()), 0u);
}

TEST_F(ZstHostView, AnswersReachTheChart) {
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", 1));
    log.answer(ok(oneMinute()));
    ASSERT_EQ(chart->calls.back(), "showMinute");
    ASSERT_EQ(chart->minutes.size(), 1u);
    // The wire value is one higher than the minute the chart gets: 571 arrives as 570.
    EXPECT_EQ(chart->minutes[0].minute, 570);
    // Errors and empty answers change nothing.
    const std::size_t calls = chart->calls.size();
    // The data is good here and just the code is an error, so the error code alone must be enough
    // to reject the answer.
    log.answer({{"ERR_CODE", 2}, {"KEY_DATA", oneMinute()}});
    log.answer({});
    log.answer(ok(QByteArray()));
    // Twenty bytes end inside the 35-byte header, before the record count at byte 33, so the
    // decoder must check the length before it reads.
    log.answer(ok(oneMinute().left(20)));
    EXPECT_EQ(chart->calls.size(), calls);
    // An answer of the security shown before is dropped.
    view.InitWithGGInfos(secu("600001", 1));
    // Calls the first request's callback with its own Param, as a slow server would. The bytes
    // hold no security code, so the view has to tell from the request that the answer belongs to
    // 600000 and not to 600001.
    log.requests[0].callBack.Sel(ok(oneMinute()), log.requests[0].callBack.Param);
    EXPECT_EQ(chart->calls.back(), "ReInitInfo 600001 浦发银行 1");
}

// An answer for five days is drawn if the chart is visible and still in five-day mode at the time
// it arrives. The mode at the time of asking does not count.
TEST_F(ZstHostView, FiveDayAnswerNeedsAVisibleFiveDayChart) {
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", 1));
    view.SwitchZst(true);
    view.OnTime();
    Bytes head;
    head.i16(1).text("600000", 22);
    for (int d = 0; d < 5; ++d) head.i32(20240101 + d);
    for (int d = 0; d < 5; ++d) head.f32(10);
    // The last count, 1, is for the single 14-byte record after it. The chart's summary reports it
    // as recentnum.
    head.i16(5).u8(0).i16(240).i16(1).i16(570).f32(10).f32(10).i32(3);
    const QVariantMap answer = ok(head.get());
    // Full transparency counts as hidden here, although the widget itself is not hidden.
    kiv::platform::setAlphaValue(chart->widget(), 0);
    log.answer(answer);
    EXPECT_NE(chart->calls.back(), "show5Minute");
    kiv::platform::setAlphaValue(chart->widget(), 1);
    log.answer(answer);
    EXPECT_EQ(chart->calls.back(), "show5Minute");
    EXPECT_EQ(chart->summary.recentnum, 1);
    view.SwitchZst(false);
    // The answer to the same request comes once more, now in single-day mode. CleanScreen is from
    // the switch just above, and it stays the last call because nothing was drawn.
    log.answer(answer);
    EXPECT_EQ(chart->calls.back(), "CleanScreen");
}

// Follows the level-2 flag from its source to the request: the market byte at position 2 and the
// server target both depend on it.
TEST_F(ZstHostView, LevelTwoRoutes) {
    core.l2flag = true;
    // The breed is registered under market 31, although the security is given as 71, which is the
    // number the request has before it is rewritten.
    core.breeds[{31, "00700"}] = "HKGG";
    KivZstView& view = make();
    view.InitWithGGInfos(secu("00700", 71, QStringLiteral("腾讯控股")));
    ASSERT_EQ(log.requests.size(), 1u);
    EXPECT_EQ(log.requests[0].data[2], 31);
    EXPECT_EQ(log.requests[0].nTarget, 3u);
    EXPECT_TRUE(view.m_bLevel2());
    // The flag is read again at each step, so it changes the next request without the security
    // being set anew: market 71 is kept and the target falls back to 1.
    core.custom.setBtirbflag(true);
    view.OnTime();
    EXPECT_EQ(log.requests[1].data[2], 71);
    EXPECT_EQ(log.requests[1].nTarget, 1u);
    // An A share asks the core's parameters for its flag, which says no.
    view.InitWithGGInfos(secu("600000", 1));
    ASSERT_FALSE(core.parms.empty());
    EXPECT_EQ(core.parms.back().value("MSGTYPE").toString(), QStringLiteral("GETL2HQFLAG"));
    EXPECT_EQ(core.parms.back().value("SETCODE").toInt(), 1);
    EXPECT_FALSE(view.m_bLevel2());
    // A US share asks for the US flag.
    core.breeds[{74, "AAPL"}] = "NONE";
    // Must be off again, because with it on, market 74 goes to target 1 whatever the level-2 flag
    // says.
    core.custom.setBtirbflag(false);
    // The core's answer decides the flag: RESULT 1 switches level 2 on, and the request goes to
    // target 3.
    core.parmsReply = QVariantMap{{"RESULT", 1}};
    view.InitWithGGInfos(secu("AAPL", 74, QStringLiteral("苹果")));
    EXPECT_EQ(core.parms.back().value("MSGTYPE").toString(), QStringLiteral("GETMGL2HQFLAG"));
    EXPECT_EQ(log.requests.back().nTarget, 3u);
}

TEST_F(ZstHostView, ModesSetExactlyTheirSwitches) {
    KivZstView& view = make();
    // Opposite values show which setting a mode reads: babjhjjzst is expected true in mode 1 and
    // false in mode 2. If both were equal, a mix-up would pass unnoticed.
    core.custom.setBJhjj_gnflag_vert(true);
    core.custom.setBJhjj_gnflag_heri(false);
    struct Case {
        int mode;
        std::map<Flag, bool> expected;
    };
    const Case cases[] = {
        {0,
         {{Flag::bheriflag, false},
          {Flag::bkivvertmode, false},
          {Flag::bdynaMode, false},
          {Flag::bnoaxisflag, false},
          {Flag::babjhjjzst, true}}},
        {1,
         {{Flag::bheriflag, false},
          {Flag::bkivvertmode, true},
          {Flag::bdynaMode, true},
          {Flag::bnoaxisflag, false},
          {Flag::babjhjjzst, true}}},
        {2,
         {{Flag::bheriflag, true},
          {Flag::bkivvertmode, false},
          {Flag::bnoaxisflag, false},
          {Flag::bdynaMode, true},
          {Flag::babjhjjzst, false}}},
        {4, {{Flag::bnoaxisflag, false}, {Flag::btitleflag, false}}},
        {5,
         {{Flag::bhavetickflag, false},
          {Flag::babjhjjzst, false},
          {Flag::bhavefullflag, false},
          {Flag::bkivvertmode, true},
          {Flag::bhisflag, true},
          {Flag::bduorzst, false},
          {Flag::bheriflag, false},
          {Flag::bnoaxisflag, false},
          {Flag::bkivvertmode_hisflag, true}}},
    };
    for (const Case& c : cases) {
        // Every switch the mode names flipped first, so each must be set.
        for (const auto& [flag, on] : c.expected) chart->flags[flag] = !on;
        // Copied after the flipping, so a switch outside the mode's own list can be compared with
        // the value it had just before the call.
        const auto before = chart->flags;
        const std::size_t calls = chart->calls.size();
        view.SetZstMode(c.mode);
        for (const auto& [flag, on] : c.expected) EXPECT_EQ(chart->flag(flag), on) << "mode " << c.mode;
        for (const auto& [flag, on] : before) {
            if (!c.expected.count(flag)) {
                EXPECT_EQ(chart->flag(flag), on) << "mode " << c.mode;
            }
        }
        // Only mode 4 lays the chart out again.
        const std::vector<std::string> added(chart->calls.begin() + static_cast<long>(calls), chart->calls.end());
        EXPECT_EQ(added, c.mode == 4 ? std::vector<std::string>{"OnReSize"} : std::vector<std::string>{})
            << "mode " << c.mode;
    }
    // The refresh timer was running when the view was made, so one of the modes in the table has
    // stopped it. ProcessTimer can start it again afterwards.
    EXPECT_FALSE(view.timerActive());
    view.ProcessTimer(true);
    EXPECT_TRUE(view.timerActive());
    // Mode 3 changes nothing.
    const auto flags = chart->flags;
    const std::size_t calls = chart->calls.size();
    view.SetZstMode(3);
    EXPECT_EQ(chart->flags, flags);
    EXPECT_EQ(chart->calls.size(), calls);
    EXPECT_TRUE(view.timerActive());
}

// The icon number comes from two sources: zoom off gives 0, and zoom on gives 2 or 1 for a
// Nzstlrflag of 0 or 1.
TEST_F(ZstHostView, ZoomAndSwitching) {
    KivZstView& view = make();
    core.custom.setNzstlrflag(0);
    view.ShowZoomFlag(true);
    EXPECT_TRUE(chart->flag(Flag::bshowzoomflag));
    EXPECT_EQ(chart->calls.back(), "ShowLeftRightIcon 2");
    core.custom.setNzstlrflag(1);
    QVariantList zoomed = secu("600000", 1);
    // toMap returns a copy, so changing d leaves the list alone; the changed dictionary goes in as
    // a new list.
    QVariantMap d = zoomed[0].toMap();
    d.insert("ZOOMFLAG", "1");
    view.InitWithGGInfos({d});
    // Searches the whole list, since setting a security makes other calls too and this one need
    // not be the last.
    EXPECT_NE(std::find(chart->calls.begin(), chart->calls.end(), "ShowLeftRightIcon 1"), chart->calls.end());
    view.ShowZoomFlag(false);
    EXPECT_EQ(chart->calls.back(), "ShowLeftRightIcon 0");
    // The mode the chart has: only the crosshair closes.
    chart->calls.clear();
    view.SwitchZst(false);
    EXPECT_EQ(chart->calls, (std::vector<std::string>{"CloseCross"}));
    // A real change of mode also clears the screen, so minutes drawn for one day do not stay under
    // a five-day chart.
    view.SwitchZst(true);
    EXPECT_EQ(chart->calls, (std::vector<std::string>{"CloseCross", "CloseCross", "CleanScreen"}));
    EXPECT_TRUE(chart->flag(Flag::bduorzst));
    // The refresh message.
    const std::size_t sent = log.requests.size();
    // REFHQ runs a refresh step right away, so a request is added without the clock moving.
    EXPECT_TRUE(view.callfunc({{"MSGTYPE", "REFHQ"}}));
    EXPECT_EQ(log.requests.size(), sent + 1);
    view.changeScheme();
    EXPECT_EQ(chart->calls.back(), "ReinitWithBackColor");
    // The chart is a child of the view, so it takes the new size but stays at 0,0 in the view's
    // own coordinates.
    view.setFrame(QRect(10, 20, 300, 200));
    EXPECT_EQ(chart->widget()->geometry(), QRect(0, 0, 300, 200));
}

namespace {

class Direction : public kiv::charts::ZstDelegate {
public:
    // Left is stored as -1 and right as 1, so the list shows the order of the arrows as well as
    // their number.
    void dealTheDirection2(bool left) override { directions.push_back(left ? -1 : 1); }
    std::vector<int> directions;
};

}  // namespace

// The view passes the arrow on in mode 5 and drops it before that.
TEST_F(ZstHostView, KLineArrowsReachTheDelegateInHistoryMode) {
    KivZstView& view = make();
    Direction delegate;
    view.setM_delegate(&delegate);
    view.dealTheDirection2(true);
    EXPECT_TRUE(delegate.directions.empty());
    view.SetZstMode(5);
    view.dealTheDirection2(false);
    view.dealTheDirection2(true);
    EXPECT_EQ(delegate.directions, (std::vector<int>{1, -1}));
}

TEST_F(ZstHostView, TradingSessionsFromTheCoresHours) {
    Timecfgmx row;
    row.strjc = QStringLiteral("'KH'");
    row.pzdm = QStringLiteral("?????");
    // Pairs of opening and closing minutes of the day: 570 to 720 is 150 minutes and 780 to 960 is
    // 180, together the 330 of allMinNum.
    row.timeArray = {"570", "720", "780", "960"};
    row.secNum = 2;
    row.allMinNum = 330;
    core.hours.setTimecfgs({row});
    KivZstView& view = make();
    QStringList sessions;
    EXPECT_EQ(view.getValidTimeWithMarketID(31, sessions, QStringLiteral("00700")), 2);
    EXPECT_EQ(sessions, (QStringList{"570", "720", "780", "960"}));
    EXPECT_EQ(view.getTimeDistanceWithMarketID(31, QStringLiteral("00700")), 330);
    // 13:01 is minute 781. The morning gives 150 minutes, and 781 is the second minute of the
    // afternoon counted from 780, so the result is 152.
    EXPECT_EQ(view.getKivMinute(13, 1, 31, QStringLiteral("00700")), 152);
    EXPECT_EQ(view.getMinuteFromFZ(4, 30, 31, QStringLiteral("00700")), 780);
    // No row was set up for these two markets: market 0 still gives 240 minutes, while futures
    // give 0.
    EXPECT_EQ(view.getTimeDistanceWithMarketID(0, QString()), 240);
    EXPECT_EQ(view.getTimeDistanceWithMarketID(47, QStringLiteral("rb2505")), 0);
    EXPECT_FALSE(view.IsRealGgHq());
    core.l2flag = true;
    EXPECT_TRUE(view.IsRealGgHq());
    EXPECT_FALSE(view.IsGpDetail());
}

// The market number settles the label in the rows for other markets, but in 0 and 1 stocks and
// indexes share the number and the core's breed tells them apart. 600000 has no breed entry here
// and comes out as BREED_SZSH.
TEST_F(ZstHostView, BreedLabelsByMarketClass) {
    core.breeds[{0, "000001"}] = "JYSZS";
    core.breeds[{1, "880301"}] = "HYBKZS";
    struct Case {
        int market;
        const char* code;
        const char* label;
    };
    for (const Case& c : {Case{31, "00700", "BREED_HK"},
                          {47, "rb2505", "BREED_QH"},
                          {10, "EURUSD", "BREED_FE"},
                          {12, "DJI", "BREED_IDX"},
                          {4, "10000001", "BREED_QQ"},
                          {0, "000001", "BREED_ZS"},
                          {1, "880301", "BREED_ZS"},
                          {1, "600000", "BREED_SZSH"},
                          {33, "IF2506", "BREED_DAYLINE"},
                          {37, "X", "BREED_DAYLINE"},
                          {73, "X", "BREED_OT"},
                          {-1, "600000", "BREED_OT"}}) {
        EXPECT_EQ(KivZstView::GetZBSys_BreedType(&core, QString::fromLatin1(c.code), c.market),
                  QString::fromLatin1(c.label))
            << c.market;
    }
}

namespace {

// Keeps the last index and label it was given and the full list of Reset calls, so the test can
// see what the view told it.
class FakePicker : public ZstZbPicker {
public:
    QWidget* widget() override { return &view; }
    void setZbIndex(int i) override { index = i; }
    void setVcdelegate(KivVCProtocol*) override {}
    void setM_strbreedlb(const QString& l) override { label = l; }
    void Reset(bool m, bool z) override { resets.emplace_back(m, z); }
    QWidget view;
    int index = -1;
    QString label;
    std::vector<std::pair<bool, bool>> resets;
};

}  // namespace

TEST_F(ZstHostView, PickerInTheSharedWindow) {
    FakePicker* picker = nullptr;
    int made = 0;
    // The factory captures the test's locals by reference, so it must be taken out again before
    // the test ends.
    SetZstZbPickerFactory([&](int index, PanelCore*, ZstZbPickerDelegate*, bool mainzb, const QString& label) {
        EXPECT_EQ(index, 4);
        EXPECT_TRUE(mainzb);
        ++made;
        auto p = std::make_unique<FakePicker>();
        p->label = label;
        // The view owns the picker once it is returned; this pointer is for looking at it from the
        // test.
        picker = p.get();
        return p;
    });
    KivZstView& view = make();
    view.InitWithGGInfos(secu("600000", 1));
    // Made at its first opening, for the breed of the security shown.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(view.m_selfxtzbview(), nullptr);
    view.OnSelZbFromZst(7);
    ASSERT_TRUE(picker);
    EXPECT_EQ(view.m_selfxtzbview(), picker);
    EXPECT_EQ(picker->label, QStringLiteral("BREED_SZSH"));
    // Emptied by hand, so a label found afterwards can only have been set by the next
    // InitWithGGInfos, which has to update a picker that already exists.
    picker->label.clear();
    view.InitWithGGInfos(secu("600000", 1));
    EXPECT_EQ(picker->label, QStringLiteral("BREED_SZSH"));
    EXPECT_EQ(picker->index, 7);
    // The two ways of opening differ in the first argument of Reset: false from OnSelZbFromZst,
    // true from OnSelZbFromZst2.
    EXPECT_EQ(picker->resets.back(), std::make_pair(false, true));
    EXPECT_EQ(kiv::platform::alphaValue(&picker->view), 1);
    KivWindowController* window = KivWindowController::sharedInstance();
    EXPECT_EQ(window->contentView(), &picker->view);
    EXPECT_EQ(window->myWindow()->windowTitle(), QStringLiteral("选择指标"));
    view.OnSelZbFromZst2(2);
    EXPECT_EQ(made, 1);
    SetZstZbPickerFactory({});
    EXPECT_EQ(picker->resets.back(), std::make_pair(true, true));
    // A choice in the picker goes straight to the chart and also empties the shared window.
    view.OnSelZstZb(9);
    EXPECT_EQ(chart->calls.back(), "OnChangeZb 9");
    EXPECT_EQ(window->contentView(), nullptr);
    // A click on the overlay after a choice applies the parameters.
    view.OnClickAlpha2();
    EXPECT_EQ(chart->calls.back(), "DoAfterChangeZbParam");
    EXPECT_EQ(kiv::platform::alphaValue(&picker->view), 0);
    view.OnClickAlpha2();
    EXPECT_EQ(chart->calls.back(), "DoAfterChangeZbParam");
}

TEST_F(ZstHostView, AfterHoursChartInTheSharedWindow) {
    KivZstView& view = make();
    view.InitWithGGInfos(secu("688001", 1, QStringLiteral("华兴源创")));
    view.OnKcbPhZst();
    KivWindowController* window = KivWindowController::sharedInstance();
    ASSERT_EQ(window->contentView(), view.m_kcbphzstview());
    EXPECT_EQ(window->myWindow()->windowTitle(), QStringLiteral("华兴源创  688001    盘后交易图"));
    // The after-hours view gets the security when it is opened, from the one the time-share view
    // is showing.
    EXPECT_EQ(view.m_kcbphzstview()->m_zqdm, QStringLiteral("688001"));
    EXPECT_EQ(view.m_kcbphzstview()->m_setcode, 1);
    EXPECT_EQ(kiv::platform::alphaValue(view.m_kcbphzstview()), 1);
    // The controller is shared, and the compact-form test expects it to have no content, so the
    // window is closed here.
    window->CloseWindow();
}

// A request may be answered after its view is gone. The callback has to notice this itself,
// because the log still holds it.
TEST_F(ZstHostView, GoneWithARequestInFlight) {
    make().InitWithGGInfos(secu("600000", 1));
    ASSERT_EQ(log.requests.size(), 1u);
    host.reset();
    // The chart writes to a list owned by the fixture, so the entry can still be read after the
    // chart is destroyed. It shows that the chart's pointers back to the view were cleared first.
    EXPECT_EQ(chartEnds, std::vector<std::string>{"delegates cleared"});
    EXPECT_FALSE(log.requests[0].callBack.Answers());
    // Must do nothing: Answers is already false, and the object the callback points to no longer
    // exists.
    log.answer(ok(oneMinute()));
    EXPECT_EQ(clock.pendingTimers(), 0);
}

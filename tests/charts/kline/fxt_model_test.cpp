#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "charts/kline/FxtModel.h"
#include "charts/kline/TradingTime.h"
#include "quote/core/timecfgInfo.h"
#include "formula/calc_series.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::charts;

namespace {

class FakeHost : public FxtModelHost {
public:
    std::int64_t currentTime() const override { return clock; }
    void changeFXTPara() override { ++paraCalls; }
    void getMoreFXTData() override { ++moreCalls; }
    void OnPushVC(const QVariantMap& msg) override {
        if (msg.value(QStringLiteral("MSGTYPE")).toString() == QStringLiteral("INIT_KLINE")) ++initMessages;
    }
    bool crossShown() const override { return shown; }
    double axisTextWidth(float, float, int) const override { return axisWidth; }
    void relayout() override { ++relayouts; }
    // The mainland day (no table row needed): 09:30-11:30, 13:00-15:00.
    int barEndMinute(int hour, int minute, int barMinutes) const override {
        return getBarEnd(timecfgInfo(), hour, minute, barMinutes, 1, QStringLiteral("600000"));
    }

    std::int64_t clock = 1'000'000;
    bool shown = false;
    double axisWidth = 40;
    int paraCalls = 0, moreCalls = 0, initMessages = 0, relayouts = 0;
};

// Bars of one day each, date 20240101 + i (the day number only grows).
std::vector<Analyse_Unit> fxtModelSeries(int count, int firstDay = 0, float base = 10) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20240000 + firstDay + i;
        b.openp = base + i * 0.1f;
        b.closep = b.openp + 0.05f;
        b.highp = b.openp + 0.2f;
        b.lowp = b.openp - 0.2f;
        b.volumn = 1000 + i;
        b.amount = 10000 + i;
    }
    return bars;
}

EKivSinHqInfo fxtModelQuote(int setcode = 0) {
    EKivSinHqInfo q;
    q.setcode = setcode;
    q.gpcode = QStringLiteral("600000");
    q.nowP = 10;
    return q;
}

struct IntakeFixture : ::testing::Test {
    void SetUp() override {
        model.setHost(&host);
        model.drawNumArray = {40, 60, 80};
        model.kLineRect = {3, 20, 600, 300};
        model.m_bdynaMode = true;
    }
    FakeHost host;
    FxtModel model;
};

std::vector<Analyse_Unit> days(int first, int count, float close) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        bars[static_cast<std::size_t>(i)].date = 20240100 + first + i;
        bars[static_cast<std::size_t>(i)].closep = close + i;
    }
    return bars;
}

EKivSinHqInfo overlaid(const char* index) {
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    q.zscode_fxt = QString::fromLatin1(index);
    q.zssetcode_fxt = 1;
    q.zsname_fxt = QStringLiteral("上证指数");
    return q;
}

}  // namespace

// ---- Intake ----

using KlineModelIntake = IntakeFixture;

TEST_F(KlineModelIntake, FirstSeriesReplacesTheWindowAndAsksForHistory) {
    model.m_binitmsg = true;
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    EXPECT_EQ(model.m_ReadNum, 150);
    EXPECT_EQ(model.m_DrawNum, 80);
    EXPECT_EQ(model.m_LeftNum, 70);
    EXPECT_EQ(model.cursor, 149);
    EXPECT_TRUE(model.dataFlag);
    EXPECT_EQ(host.moreCalls, 1);  // 70 < 5 screens and a full page arrived
    EXPECT_EQ(host.initMessages, 1);
    EXPECT_GT(model.dPer, 0);
    // A second series for the same security sends no second message.
    host.clock += 1000;
    model.m_binitmsg = false;
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    EXPECT_EQ(host.initMessages, 1);
}

TEST_F(KlineModelIntake, FewBarsLowerTheSlotCountAndEmptyAnswerKeepsNothing) {
    model.showAnalyse({}, fxtModelQuote());
    EXPECT_EQ(model.m_ReadNum, 0);
    EXPECT_EQ(model.m_DrawNum, 15);  // lowered to no bars, then the pitch default
    EXPECT_EQ(model.m_LeftNum, 0);
    model.m_DrawNum = 80;
    model.showAnalyse(fxtModelSeries(30), fxtModelQuote());
    EXPECT_EQ(model.m_ReadNum, 30);
    EXPECT_EQ(model.m_DrawNum, 30);
    EXPECT_EQ(model.m_LeftNum, 0);
}

TEST_F(KlineModelIntake, HistoryPageKeepsTheSameDatesOnScreen) {
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    const int firstShownDate = model.m_AnalyseData[static_cast<std::size_t>(model.m_LeftNum)].date;
    const int cursorDate = model.m_AnalyseData[static_cast<std::size_t>(model.cursor)].date;
    model.updateKLine2(fxtModelSeries(150, 350), 150);
    EXPECT_EQ(model.m_ReadNum, 300);
    EXPECT_EQ(model.m_LeftNum, 220);
    EXPECT_EQ(model.m_nLeftPos, 220);
    EXPECT_EQ(model.m_AnalyseData[static_cast<std::size_t>(model.m_LeftNum)].date, firstShownDate);
    EXPECT_EQ(model.m_AnalyseData[static_cast<std::size_t>(model.cursor)].date, cursorDate);
    EXPECT_EQ(model.m_AnalyseData.front().date, 20240350);
}

TEST_F(KlineModelIntake, StaleOrOverlappingPagesChangeNothing) {
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    struct Case {
        const char* what;
        std::vector<Analyse_Unit> page;
        int index;
    };
    const std::vector<Case> cases = {
        {"stale index", fxtModelSeries(10, 400), 149},
        {"page ends on the first bar's date", fxtModelSeries(10, 491), 150},
        {"page ends after the first bar", fxtModelSeries(10, 495), 150},
        {"empty page", {}, 150},
    };
    for (const Case& c : cases) {
        model.updateKLine2(c.page, c.index);
        EXPECT_EQ(model.m_ReadNum, 150) << c.what;
        EXPECT_EQ(model.m_LeftNum, 70) << c.what;
        EXPECT_EQ(model.m_AnalyseData.front().date, 20240500) << c.what;
    }
}

TEST_F(KlineModelIntake, OneBarUpdateReplacesOnlyTheSameStamp) {
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    Analyse_Unit same = model.m_AnalyseData.back();
    same.closep = 99;
    host.clock += 1000;
    model.showAnalyse({same}, fxtModelQuote());
    EXPECT_EQ(model.m_ReadNum, 150);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 99);

    // An answer that does not meet the held bars (bars between would be
    // missing) is a new series.
    Analyse_Unit later = same;
    later.date += 5;
    later.closep = 77;
    host.clock += 1000;
    model.showAnalyse({later}, fxtModelQuote());
    EXPECT_EQ(model.m_ReadNum, 1);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 77);
}

TEST_F(KlineModelIntake, OneBarAfterResetReplacesTheOldSecuritysBars) {
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    model.m_ReadNum = 0;  // a new security of the same period
    Analyse_Unit one = fxtModelSeries(1, 900).front();
    model.showAnalyse({one}, fxtModelQuote());
    ASSERT_EQ(model.m_AnalyseData.size(), 1u);
    EXPECT_EQ(model.m_AnalyseData.front().date, one.date);
    EXPECT_EQ(model.m_ReadNum, 1);
}

// The host refreshes with the newest bars of the series: they merge into
// the held ones by their stamps, the history and the user's window stay.
TEST_F(KlineModelIntake, RefreshAnswersMergeByStampAndKeepTheWindow) {
    struct Case {
        const char* what;
        int firstDay;  // of the 150-bar answer; the held bars run 500..799
        int leftNum;   // the user's window start before the refresh
        bool crossShown;
        int readNum, expectedLeft;
    } const cases[] = {
        {"the same bars, today's moved", 650, 720, false, 300, 220},
        {"two new bars at the window's end", 652, 220, false, 302, 222},
        {"two new bars, scrolled back", 652, 100, false, 302, 100},
        {"two new bars, crosshair up", 652, 100, true, 302, 100},
        {"the last bar's day dropped", 649, 220, false, 299, 219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost h;
        FxtModel m;
        m.setHost(&h);
        m.drawNumArray = {40, 60, 80};
        m.kLineRect = {3, 20, 600, 300};
        m.m_bdynaMode = true;
        m.showAnalyse(fxtModelSeries(300, 500), fxtModelQuote());
        m.m_LeftNum = c.leftNum;
        if (c.leftNum + m.m_DrawNum > 300) m.m_LeftNum = 300 - m.m_DrawNum;
        h.shown = c.crossShown;
        m.cursor = m.m_LeftNum + 10;
        const int cursorDate = m.m_AnalyseData[static_cast<std::size_t>(m.cursor)].date;
        std::vector<Analyse_Unit> answer = fxtModelSeries(150, c.firstDay);
        answer.back().closep = 42;
        h.clock += 5;  // moments after the user's last input
        m.showAnalyse(answer, fxtModelQuote());
        EXPECT_EQ(m.m_ReadNum, c.readNum);
        EXPECT_EQ(m.m_AnalyseData.front().date, 20240500) << "history kept";
        EXPECT_FLOAT_EQ(m.m_AnalyseData.back().closep, 42);
        EXPECT_EQ(m.m_AnalyseData.back().date, answer.back().date);
        for (std::size_t i = 1; i < m.m_AnalyseData.size(); ++i)
            ASSERT_LT(m.m_AnalyseData[i - 1].date, m.m_AnalyseData[i].date) << "one bar a day, in order";
        EXPECT_EQ(m.m_LeftNum, c.expectedLeft);
        EXPECT_EQ(m.m_DrawNum, 80) << "the zoom stays";
        if (c.crossShown) {
            EXPECT_EQ(m.m_AnalyseData[static_cast<std::size_t>(m.cursor)].date, cursorDate);
        }
        EXPECT_EQ(h.moreCalls, 1) << "a refresh asks no older bars";
    }
}

TEST_F(KlineModelIntake, AnAnswerDuringADragWaitsForItsEnd) {
    host.clock = 5000;
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    Analyse_Unit changed = model.m_AnalyseData.back();
    changed.closep = 55;
    model.m_btouching = true;
    host.clock = 5003;
    model.showAnalyse({changed}, fxtModelQuote());
    EXPECT_NE(model.m_AnalyseData.back().closep, 55) << "not while the user drags";
    EXPECT_TRUE(model.answerPending());
    EXPECT_EQ(model.m_nlastreftime, 5003);
    model.gestureEnded();
    EXPECT_NE(model.m_AnalyseData.back().closep, 55) << "still touching";
    model.m_btouching = false;
    model.gestureEnded();
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 55);
    EXPECT_FALSE(model.answerPending());
    // A period switched meanwhile drops the waiting answer.
    model.m_btouching = true;
    changed.closep = 66;
    model.showAnalyse({changed}, fxtModelQuote());
    model.periodIndex = 5;
    model.m_btouching = false;
    model.gestureEnded();
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 55);
}

TEST_F(KlineModelIntake, AnEmptyFirstAnswerEmptiesTheWindow) {
    model.showAnalyse(fxtModelSeries(150, 500), fxtModelQuote());
    ASSERT_FALSE(model.m_bnobars);
    // A period switch, then a series without bars.
    model.periodIndex = 11;
    model.m_ReadNum = 0;
    model.showAnalyse({}, fxtModelQuote());
    EXPECT_TRUE(model.m_AnalyseData.empty());
    EXPECT_EQ(model.m_ReadNum, 0);
    EXPECT_TRUE(model.m_bnobars);
    model.m_ReadNum = 0;
    model.showAnalyse(fxtModelSeries(3, 900), fxtModelQuote());
    EXPECT_FALSE(model.m_bnobars);
}

TEST_F(KlineModelIntake, BarsWithAPriceThatIsNoNumberAreDropped) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Analyse_Unit> bars = fxtModelSeries(10, 500);
    bars[2].highp = inf;
    bars[5].closep = nan;
    bars[7].lowp = -inf;
    bars[8].volumn = nan;
    model.m_fPerUnitHeight = 30;
    model.showAnalyse(bars, fxtModelQuote());
    ASSERT_EQ(model.m_AnalyseData.size(), 6u);
    for (const Analyse_Unit& b : model.m_AnalyseData) {
        EXPECT_TRUE(std::isfinite(b.highp) && std::isfinite(b.lowp) && std::isfinite(b.closep)) << b.date;
    }
    EXPECT_TRUE(std::isfinite(model.m_MaxPrice) && std::isfinite(model.m_MinPrice));
    EXPECT_GT(model.m_MaxPrice, model.m_MinPrice);
    EXPECT_GT(model.m_PricePerUnit, 0) << "the price pane keeps its scale";
    // Older pages are sifted the same way.
    std::vector<Analyse_Unit> page = fxtModelSeries(5, 400);
    page[1].openp = nan;
    model.updateKLine2(page, 6);
    EXPECT_EQ(model.m_ReadNum, 10);
}

TEST_F(KlineModelIntake, ANewSeriesShowsTheCountLastChosen) {
    model.m_nchosendrawnum = 80;
    model.showAnalyse(fxtModelSeries(8, 500), fxtModelQuote());  // a short series: eight years
    EXPECT_EQ(model.m_DrawNum, 8);
    model.periodIndex = 4;
    model.m_ReadNum = 0;
    model.showAnalyse(fxtModelSeries(150, 100), fxtModelQuote());
    EXPECT_EQ(model.m_DrawNum, 80);
    EXPECT_EQ(model.m_LeftNum, 70) << "the newest bar at the right edge";
    EXPECT_EQ(model.cursor, 149);
}

TEST_F(KlineModelIntake, AxisWidthRelaysOutOnlyOnARealChange) {
    const struct {
        double textWidth;
        float blank;
        int relayouts;
    } cases[] = {{40, 60, 0}, {58, 60, 0}, {70, 72, 1}, {70.0005, 72, 0}};
    model.m_bzsmode = false;  // the standard layout: the axis is the right margin
    for (const auto& c : cases) {
        host.axisWidth = c.textWidth;
        host.clock += 1000;
        const int before = host.relayouts;
        model.showAnalyse(fxtModelSeries(10), fxtModelQuote());
        EXPECT_FLOAT_EQ(model.m_nrightblank, c.blank) << c.textWidth;
        EXPECT_EQ(host.relayouts - before, c.relayouts) << c.textWidth;
    }
}

// The compact layouts set their own margins: the width goes to the value
// column they keep, and lays them out again only while they keep one.
TEST_F(KlineModelIntake, CompactLayoutsTakeTheAxisWidthForTheirValueColumn) {
    const float margin = model.m_nrightblank;
    host.axisWidth = 70;
    model.showAnalyse(fxtModelSeries(10), fxtModelQuote());
    EXPECT_FLOAT_EQ(model.m_faxiswidth, 72);
    EXPECT_FLOAT_EQ(model.m_nrightblank, margin);
    EXPECT_EQ(host.relayouts, 0) << "no column kept yet";
    model.m_faxiscolumn = 72;
    host.axisWidth = 90;
    host.clock += 1000;
    model.showAnalyse(fxtModelSeries(10), fxtModelQuote());
    EXPECT_FLOAT_EQ(model.m_faxiswidth, 92);
    EXPECT_EQ(host.relayouts, 1);
}

TEST_F(KlineModelIntake, TodayCursorAndOverlayLookup) {
    model.m_AnalyseData = fxtModelSeries(5);
    model.m_AnalyseData[3].time = 600;
    EXPECT_EQ(model.getTodayCursor(20240003, 600), 3);
    EXPECT_EQ(model.getTodayCursor(20240003, 0), -1);
    model.m_AnalyseData_LayZs = fxtModelSeries(6, 0, 3000);
    model.m_AnalyseData_LayZs.erase(model.m_AnalyseData_LayZs.begin() + 2);  // no bar of day 2
    for (int hint : {-1, 0, 2, 4, 50}) {
        const Analyse_Unit* found = model.GetZsUnit(20240004, hint);
        if (hint < 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << hint;
        EXPECT_EQ(found->date, 20240004) << hint;
    }
    EXPECT_EQ(model.GetZsUnit(20240002, 3), nullptr);
}

TEST_F(KlineModelIntake, DayAndWeekMergesFoldTheQuoteIntoTheLastBar) {
    model.m_AnalyseData = fxtModelSeries(3);
    model.m_ReadNum = 3;
    model.periodIndex = 4;
    EKivSinHqInfo q = fxtModelQuote(1);
    q.maxP = 12;
    q.minP = 9;
    q.nowP = 11;
    q.amount = 5e6f;
    q.volume = 300;
    model.refreshAnalyse(q, 20240002, 10, 0);
    const Analyse_Unit& last = model.m_AnalyseData.back();
    EXPECT_FLOAT_EQ(last.highp, 12);
    EXPECT_FLOAT_EQ(last.lowp, 9);
    EXPECT_FLOAT_EQ(last.closep, 11);
    EXPECT_FLOAT_EQ(last.volumn, 30000);  // shares of the two exchanges: hands x 100
    EXPECT_FLOAT_EQ(last.amount, 5e6f);
    // Another day leaves the bar alone.
    q.nowP = 1;
    model.refreshAnalyse(q, 20240009, 10, 0);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 11);

    // Week: the volume grows by the change since the last quote.
    model.periodIndex = 5;
    model.oriVol = 300;
    model.oriAmount = 5e6f;
    q.volume = 310;
    q.amount = 5.1e6f;
    q.nowP = 11.5f;
    model.refreshAnalyse(q, 20240002, 10, 5);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().volumn, 31000);
    EXPECT_NEAR(model.m_AnalyseData.back().amount, 5.1e6f, 1);
    EXPECT_FLOAT_EQ(model.oriVol, 310);
}

TEST_F(KlineModelIntake, MinuteMergeWorksInSecondsAndStartsNewBars) {
    // 5-minute bars of today from 09:35 to 09:45.
    std::vector<Analyse_Unit> bars(3);
    for (int i = 0; i < 3; ++i) {
        bars[static_cast<std::size_t>(i)] = {};
        bars[static_cast<std::size_t>(i)].date = 20240105;
        bars[static_cast<std::size_t>(i)].time = (9 * 60 + 35 + 5 * i) * 60;
        bars[static_cast<std::size_t>(i)].openp = bars[static_cast<std::size_t>(i)].highp = 10;
        bars[static_cast<std::size_t>(i)].lowp = bars[static_cast<std::size_t>(i)].closep = 10;
        bars[static_cast<std::size_t>(i)].volumn = 100;
    }
    model.m_AnalyseData = bars;
    model.m_ReadNum = 3;
    model.m_DrawNum = 80;
    model.periodIndex = 0;
    EKivSinHqInfo q = fxtModelQuote(1);
    q.nowP = 10.5f;
    q.volume = 4;  // 400 shares in all
    // Within the last bar: it takes the price and the rest of the volume.
    model.refreshAnalyse(q, 20240105, 9, 44);
    ASSERT_EQ(model.m_AnalyseData.size(), 3u);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().highp, 10.5f);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().volumn, 200);
    // A later minute opens a bar whose four prices are the current price.
    q.nowP = 10.7f;
    q.volume = 5;
    model.refreshAnalyse(q, 20240105, 9, 46);
    ASSERT_EQ(model.m_AnalyseData.size(), 4u);
    const Analyse_Unit& fresh = model.m_AnalyseData.back();
    EXPECT_EQ(fresh.time, (9 * 60 + 50) * 60);
    for (float v : {fresh.openp, fresh.highp, fresh.lowp, fresh.closep}) EXPECT_FLOAT_EQ(v, 10.7f);
    EXPECT_FLOAT_EQ(fresh.volumn, 500 - 100 - 100 - 200);
    EXPECT_EQ(model.m_ReadNum, 4);
    EXPECT_EQ(model.cursor, 3);
    // Backward adjustment takes no live merge.
    model.fqFlag = 2;
    model.refreshAnalyse(q, 20240105, 9, 56);
    EXPECT_EQ(model.m_AnalyseData.size(), 4u);
}

// ---- Bar pitch ----

TEST(KlineModelState, BarPitchTable) {
    // Pane width chosen so that (x + width - 2 - 3 - x) / slots is the pitch.
    const struct {
        float pitch;
        int n;
        float dper, width, gap;
    } cases[] = {
        {60, 10, 54, 29.7f, 24.3f},
        {1.5f, 100, 1.5f, 0.5f, 1},
        {0.5f, 200, 0.5f, -0.5f, 1},  // width below 0 becomes 0.1
        {0.5f, 201, 0.5f, 0.1f, 1},
    };
    for (const auto& c : cases) {
        FxtModel model;
        model.m_AnalyseData = fxtModelSeries(c.n);
        model.m_ReadNum = c.n;
        model.m_DrawNum = c.n;
        model.kLineRect = {0, 0, c.pitch * c.n + 5, 100};
        model.calData();
        EXPECT_NEAR(model.dPer, c.dper, 1e-4) << c.pitch;
        EXPECT_NEAR(model.m_dWidth, c.width < 0 ? 0.1f : c.width, 1e-4) << c.pitch;
        EXPECT_NEAR(model.m_dDistance, c.gap, 1e-4) << c.pitch;
        EXPECT_EQ(model.cursor, c.n - 1);
    }
}

TEST(KlineModelState, WindowFixUpOfTheSlotCount) {
    FxtModel model;
    model.kLineRect = {0, 0, 400, 100};
    model.m_AnalyseData = fxtModelSeries(100);
    model.m_ReadNum = 100;
    model.m_DrawNum = 0;
    model.calData();
    EXPECT_EQ(model.m_DrawNum, 15);
    model.m_LeftNum = 70;
    model.m_DrawNum = 100;
    model.calData();
    EXPECT_EQ(model.m_DrawNum, 30);
    EXPECT_EQ(model.cursor, 99);
}

// ---- Ranges ----

namespace {

std::vector<zb_Unit> flatLine(int count, float value) {
    std::vector<zb_Unit> out(static_cast<std::size_t>(count));
    for (auto& u : out) u.SetFloatValue(1, value);
    return out;
}

std::vector<zb_Unit> line(const std::vector<float>& values) {
    std::vector<zb_Unit> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i].SetFloatValue(1, values[i]);
    return out;
}

struct RangeFixture : ::testing::Test {
    void SetUp() override {
        model.setFormulaLookup([this](int index) -> std::optional<FxtFormulaTraits> {
            auto it = formulas.find(index);
            if (it == formulas.end()) return std::nullopt;
            return it->second;
        });
        model.m_AnalyseData = fxtModelSeries(10);
        model.m_ReadNum = 10;
        model.m_DrawNum = 10;
        model.m_MaxPrice = 12;
        model.m_MinPrice = 8;
    }
    std::map<int, FxtFormulaTraits> formulas = {
        {0, {"VOL", 1, 0, {}}}, {1, {"MACD", 1, 0, {}}}, {2, {"SAR", 3, 0, {}}}, {3, {"LINE", 1, 512, {}}}};
    FxtModel model;
};

}  // namespace

using KlineModelRanges = RangeFixture;

TEST_F(KlineModelRanges, VisibleWindowFollowsTheDragOffset) {
    model.m_AnalyseData = fxtModelSeries(300);
    model.m_LeftNum = 220;
    model.m_DrawNum = 80;
    const struct {
        float offset;
        bool zoom;
        int first, count;
    } cases[] = {{0, false, 220, 80}, {1, false, 219, 81}, {1, true, 219, 80}, {-1, false, 220, 81}};
    for (const auto& c : cases) {
        model.m_fklineoffset = c.offset;
        model.m_bzoomflag = c.zoom;
        const FxtModel::Window w = model.visibleWindow();
        EXPECT_EQ(w.first, c.first) << c.offset << c.zoom;
        EXPECT_EQ(w.count, c.count) << c.offset << c.zoom;
    }
}

TEST_F(KlineModelRanges, PaneRangeTable) {
    const float marker = kNoValue;
    const struct {
        const char* what;
        int formula;
        std::vector<zb_Unit> data;
        bool shown;
        float max, min;
    } cases[] = {
        {"flat positive", 0, flatLine(10, 5), true, 5.1f, 0.4f},
        {"flat negative keeps min below max", 0, flatLine(10, -5), true, -0.4f, -5.1f},
        {"all zero", 0, flatLine(10, 0), true, 0.0102f, 0},
        {"plain", 0, line({1, 4, 2, 3, 1, 1, 1, 1, 1, 1}), true, 4, 1},
        {"MACD inside", 1, line({-3, 5, 0, 0, 0, 0, 0, 0, 0, 0}), true, 5, -3},
        {"MACD symmetric", 1, line({-7, 2, 0, 0, 0, 0, 0, 0, 0, 0}), true, 7, -7},
        {"SAR joins the prices", 2, line({9, 10, 11, 10, 10, 10, 10, 10, 10, 10}), true, 12, 8},
        {"hidden pane", 0, flatLine(10, 5), false, marker, marker},
        {"empty outputs", 0, {}, true, marker, marker},
        {"index without a formula", 42, flatLine(10, 5), true, marker, marker},
    };
    for (const auto& c : cases) {
        float mx = 1, mn = 1;
        model.CalcMaxMin_unit(c.formula, c.data, c.shown, &mx, &mn);
        EXPECT_FLOAT_EQ(mx, c.max) << c.what;
        EXPECT_FLOAT_EQ(mn, c.min) << c.what;
        if (c.max != marker) {
            EXPECT_LT(mn, mx) << c.what;
        }
    }
}

TEST_F(KlineModelRanges, ReplacingFormulaWritesThePriceRange) {
    float mx = 0, mn = 0;
    model.CalcMaxMin_unit(3, line({20, 30, 25, 25, 25, 25, 25, 25, 25, 25}), true, &mx, &mn);
    EXPECT_FLOAT_EQ(model.m_MaxPrice, 30);
    EXPECT_FLOAT_EQ(model.m_MinPrice, 20);
}

TEST_F(KlineModelRanges, MarginRuleTable) {
    const struct {
        float high, low;
        double k;
    } cases[] = {
        {12, 10, 0.01},                        // r 0.2
        {10.5f, 10, 0.0015},                   // r 0.05
        {10.005f, 10, 0.00015},  {10, 10, 0},  // r 0: the span itself
        {0.01f, 0.01f, 0.00015},               // low at most 0.01 always takes 0.00015
    };
    for (const auto& c : cases) {
        float h = c.high, l = c.low;
        FxtModel::applyMargin(h, l);
        EXPECT_NEAR(h, c.high * (1 + c.k), 1e-5) << c.high;
        EXPECT_NEAR(l, c.low * (1 - c.k), 1e-5) << c.high;
    }
}

TEST_F(KlineModelRanges, FlatPricesWidenAndEmptyWindowHasNoScale) {
    for (auto& b : model.m_AnalyseData) b.highp = b.lowp = b.openp = b.closep = 10;
    model.m_MinPrice = 0;
    model.m_fPerUnitHeight = 30;
    model.calIt();
    EXPECT_FLOAT_EQ(model.m_MaxPrice, 10);
    EXPECT_FLOAT_EQ(model.m_MinPrice, 10);
    EXPECT_EQ(model.m_PricePerUnit, 0);
    model.m_bshowtopzbflag = model.m_bshowmidzbflag = model.m_bshowbotzbflag = false;
    model.m_bshowf3zbflag = model.m_bshowf4zbflag = model.m_bshowf5zbflag = false;
    model.CalcMaxMin();
    EXPECT_NEAR(model.m_MaxPrice, 11.1, 1e-5);
    EXPECT_NEAR(model.m_MinPrice, 8.8, 1e-5);
    EXPECT_NEAR(model.m_PricePerUnit, 6 * 30 / 2.3, 1e-3);

    // No bars: all zero and no scale, and nothing non-finite reaches a pixel.
    model.m_AnalyseData.clear();
    model.calIt();
    model.CalcMaxMin();
    EXPECT_EQ(model.m_MaxPrice, 0);
    EXPECT_EQ(model.m_PricePerUnit, 0);
    EXPECT_EQ(model.m_PricePerUnitZB, 0);
    EXPECT_EQ(model.getPriceFromYPos(50), 0);
    EXPECT_TRUE(std::isfinite(model.getYPos(5, 1)));
}

TEST_F(KlineModelRanges, PriceRangeExtremesAndScaleFactors) {
    model.m_fPerUnitHeight = 40;
    model.kLineRect = {3, 10, 500, 6 * 40};
    for (bool two : {false, true}) {
        model.m_btwomode = two;
        model.m_MinPrice = 0;
        model.calIt();
        EXPECT_EQ(model.m_MaxIndex, 9);
        EXPECT_EQ(model.m_MinIndex, 0);
        const float high = model.m_AnalyseData[9].highp, low = model.m_AnalyseData[0].lowp;
        const double k = FxtModel::marginFactor(high, low);
        EXPECT_NEAR(model.m_MaxPrice, high * (1 + k), 1e-4);
        EXPECT_NEAR(model.m_MinPrice, low * (1 - k), 1e-4);
        const float f = two ? 8 : 6;
        EXPECT_NEAR(model.m_PricePerUnit, f * 40 / (model.m_MaxPrice - model.m_MinPrice), 1e-3);
        EXPECT_NEAR(model.m_PricePerUnitZB, 2 * 40 / (model.m_MaxPrice - model.m_MinPrice), 1e-3);
        EXPECT_NEAR(model.getYPos(model.m_MinPrice, 1), model.kLineRect.bottom(), 1e-3);
        EXPECT_NEAR(model.getYPos(model.m_MaxPrice, 1), model.kLineRect.bottom() - f * 40, 1e-2);
        EXPECT_NEAR(model.m_MaxVol, 1009 * 1.01f, 1e-2);
    }
}

TEST_F(KlineModelRanges, PanesSharingAFormulaShareTheRange) {
    model.m_nbotzbindex = 1;
    model.m_ZbData = line({-3, 5, 0, 0, 0, 0, 0, 0, 0, 0});
    model.m_nf3zbindex = 1;  // no outputs of its own: takes the bottom range
    model.m_nmidzbindex = 0;
    model.m_ZbDataMid = line({100, 200, 150, 150, 150, 150, 150, 150, 150, 150});
    model.m_nf4zbindex = 0;
    model.m_bshowf5zbflag = false;
    model.m_nf5zbindex = 0;
    model.m_ntopzbindex = 42;
    model.CalcMaxMin();
    EXPECT_FLOAT_EQ(model.m_MaxZb, 5);
    EXPECT_FLOAT_EQ(model.m_MinZb, -3);
    EXPECT_FLOAT_EQ(model.m_MaxZb_f3, 5);
    EXPECT_FLOAT_EQ(model.m_MinZb_f3, -3);
    EXPECT_FLOAT_EQ(model.m_MaxZb_mid, 200);
    EXPECT_FLOAT_EQ(model.m_MaxZb_f4, 200);
    EXPECT_FLOAT_EQ(model.m_MinZb_f4, 100);
    EXPECT_EQ(model.m_MaxZb_f5, kNoValue);
    EXPECT_EQ(model.m_MaxZb_top, kNoValue);  // index without a formula: no range
}

// ---- Conversions ----

TEST(KlineModelConversions, PriceAndPixelRoundTripWithClamping) {
    FxtModel model;
    model.kLineRect = {3, 20, 500, 200};
    model.m_MinPrice = 10;
    model.m_PricePerUnit = 20;  // 10 price units over 200 points
    for (float price : {10.0f, 12.5f, 19.0f}) {
        const float y = model.getYPos(price, 1);
        EXPECT_NEAR(model.getPriceFromYPos(y), std::max(price, 10 + 0.5f / 20), 1e-4) << price;
    }
    EXPECT_NEAR(model.getPriceFromYPos(-100), 10 + 199.5f / 20, 1e-4);
    EXPECT_NEAR(model.getPriceFromYPos(1e6f), 10 + 0.5f / 20, 1e-4);
    model.m_PricePerUnit = 0;
    EXPECT_EQ(model.getPriceFromYPos(100), 0);
    model.m_PricePerUnit = std::numeric_limits<float>::infinity();
    EXPECT_EQ(model.getPriceFromYPos(100), 0);
}

TEST(KlineModelConversions, PaneHeightsAndZeroDivisors) {
    FxtModel model;
    model.m_zbrectHeight = 72;
    model.m_MaxZb = 10;
    model.m_MinZb = -10;
    EXPECT_FLOAT_EQ(model.getZBYPos(0, 1), 36);
    EXPECT_FLOAT_EQ(model.getZBYPos(10, 1), 72);
    EXPECT_FLOAT_EQ(model.getZBYPos(-10, 1), 0);
    EXPECT_FLOAT_EQ(model.getZBYPos(5, 2), 54);
    EXPECT_EQ(model.getZBYPos(5, 0), 0);
    EXPECT_EQ(model.getZBYPos(5, 3), 0);
    model.m_MaxZb = model.m_MinZb = 3;
    EXPECT_FLOAT_EQ(model.getZBYPos(99, 1), 36);
    EXPECT_EQ(model.getZBYPos(99, 2), 0);
    model.m_MaxVol = 0;
    EXPECT_EQ(model.getYPos(100, 0), 0);
    model.m_MaxVol = 200;
    EXPECT_FLOAT_EQ(model.getYPos(100, 0), 36);
}

// ---- Redraw ----

namespace {

class RecordingSteps : public FxtRedrawSteps {
public:
    explicit RecordingSteps(FxtModel& model) : model_(model) {}
    void calZB2() override { note("calZB2"); }
    void drawAxis() override { note("drawAxis"); }
    void drawCaption() override { note("drawCaption"); }
    void setDataFlag(bool) override { note("setDataFlag"); }
    void drawTheView() override { note("drawTheView"); }
    void drawMaxMinPrice() override { note("drawMaxMinPrice"); }

    std::vector<std::string> calls;
    bool lockFree = false;

private:
    void note(const char* name) {
        calls.emplace_back(name);
        // The lock is held by the redraw: another taker must fail.
        if (model_.dataCondition.try_lock()) {
            lockFree = true;
            model_.dataCondition.unlock();
        }
    }
    FxtModel& model_;
};

}  // namespace

TEST(KlineModelRedraw, StepsRunInOrderUnderTheLock) {
    FxtModel model;
    RecordingSteps steps(model);
    model.setRedrawSteps(&steps);
    model.dataFlag = true;
    model.display();
    const std::vector<std::string> expected = {"calZB2",      "drawAxis",    "drawCaption",
                                               "setDataFlag", "drawTheView", "drawMaxMinPrice"};
    EXPECT_EQ(steps.calls, expected);
    EXPECT_FALSE(steps.lockFree);
    EXPECT_TRUE(model.dataCondition.try_lock());  // released afterwards
    model.dataCondition.unlock();
}

TEST(KlineModelRedraw, NothingRunsWithoutDataOrWithANegativeWindow) {
    FxtModel model;
    RecordingSteps steps(model);
    model.setRedrawSteps(&steps);
    model.dataFlag = false;
    model.display();
    model.dataFlag = true;
    model.m_LeftNum = -1;
    model.display();
    EXPECT_TRUE(steps.calls.empty());
}

TEST(KlineModelRedraw, LiveMergeRedrawsUnderTheLockAndReleasesIt) {
    FxtModel model;
    RecordingSteps steps(model);
    model.setRedrawSteps(&steps);
    model.m_AnalyseData = fxtModelSeries(3);
    model.m_ReadNum = 3;
    EKivSinHqInfo q = fxtModelQuote(1);
    q.nowP = 11;
    model.refreshAnalyse(q, 20240002, 10, 0);
    EXPECT_EQ(steps.calls.size(), 6u);
    EXPECT_FALSE(steps.lockFree);
    EXPECT_FLOAT_EQ(model.m_AnalyseData.back().closep, 11);
    EXPECT_TRUE(model.dataCondition.try_lock());
    model.dataCondition.unlock();
}

// ---- Construction ----

TEST(KlineModelState, ConstructionTableOverSettings) {
    const struct {
        const char* what;
        bool two, heri, tirb, saveFlag;
        int saved, fq;
        int drawNum, drawIndex, zbIndex, writtenBack;
        bool f4, botIsVol;
        const char* fqText;
    } cases[] = {
        {"plain", false, false, false, true, -1, 1, 80, 2, 1, 80, true, false, "前复权"},
        {"two panes", true, false, false, true, -1, 0, 80, 2, 0, 80, false, true, "不复权"},
        {"two panes, compact settings", true, false, true, true, -1, 2, 60, 3, 0, 60, false, true, "后复权"},
        {"landscape two panes keeps its bottom pane", true, true, false, true, -1, 0, 80, 2, 0, 80, false, false,
         "不复权"},
        {"saved count applies", false, true, false, true, 120, 0, 120, 2, 1, 120, true, false, "不复权"},
        {"saved count below 15", false, true, false, true, 10, 0, 15, 2, 1, 10, true, false, "不复权"},
        {"saved count switched off", false, true, false, false, 120, 0, 80, 2, 1, 80, true, false, "不复权"},
        {"adjustment above the range", false, false, false, true, -1, 7, 80, 2, 1, 80, true, false, "后复权"},
        {"adjustment below the range", false, false, false, true, -1, -3, 80, 2, 1, 80, true, false, "不复权"},
    };
    for (const auto& c : cases) {
        CustomSetting custom;
        custom.setBtirbflag(c.tirb);
        custom.setM_bsaveknumflag(c.saveFlag);
        custom.setB3zstfxtflag(0);
        custom.setM_nklinenum(c.saved);
        custom.setM_nfqflag(c.fq);
        FxtModel model;
        FxtConstruction args;
        args.width = 800;
        args.height = 600;
        args.twomode = c.two;
        args.heriflag = c.heri;
        args.volFormula = 7;
        model.construct(custom, args);
        EXPECT_EQ(model.m_DrawNum, c.drawNum) << c.what;
        EXPECT_EQ(model.drawIndex, c.drawIndex) << c.what;
        EXPECT_EQ(model.zbIndex, c.zbIndex) << c.what;
        EXPECT_EQ(custom.m_nklinenum(), c.writtenBack) << c.what;
        EXPECT_EQ(model.m_bshowf4zbflag, c.f4) << c.what;
        EXPECT_EQ(model.m_bshowf5zbflag, c.f4) << c.what;
        EXPECT_TRUE(model.m_bshowf3zbflag) << c.what;
        EXPECT_EQ(model.m_nbotzbindex == 7, c.botIsVol) << c.what;
        EXPECT_EQ(model.fqText(), QString::fromUtf8(c.fqText)) << c.what;
        EXPECT_GE(model.fqFlag, 0) << c.what;
        EXPECT_LE(model.fqFlag, 2) << c.what;
        EXPECT_EQ(model.periodIndex, 4) << c.what;
        EXPECT_EQ(model.m_nvolzbindex, 7) << c.what;
        // The price pane takes six (eight with two panes) units of height.
        EXPECT_NEAR(model.kLineRect.height, (c.two ? 8 : 6) * model.m_fPerUnitHeight, 1e-3) << c.what;
    }
}

TEST(KlineModelState, MissingVolumeFormulaAndMenus) {
    CustomSetting custom;
    FxtModel model;
    FxtConstruction args;
    args.width = 800;
    args.height = 600;
    args.twomode = true;
    model.construct(custom, args);
    EXPECT_EQ(model.m_nvolzbindex, -1);
    EXPECT_EQ(model.m_nbotzbindex, -1);
    EXPECT_EQ(model.m_fzhtmlarr, (QStringList{"LAB_FXT_1", "LAB_FXT_120", "LAB_FXT_3Y", "LAB_FXT_12Y"}));
    EXPECT_EQ(model.m_fzvaluearr.size(), 4);
    EXPECT_EQ(model.m_strzq, QStringLiteral("周期"));
    args.qqbdflag = true;
    model.construct(custom, args);
    EXPECT_EQ(model.m_fzarr.size(), 5);
    EXPECT_EQ(model.m_fzhtmlarr.at(2), QStringLiteral("LAB_FXT_Y"));
}

TEST(KlineModelState, PreDeallocIsSafeTwice) {
    FxtModel model;
    model.m_AnalyseData = fxtModelSeries(20);
    model.m_ZbData = flatLine(20, 1);
    model.m_ReadNum = 20;
    model.dataFlag = true;
    model.PreDealloc();
    model.PreDealloc();
    EXPECT_TRUE(model.m_AnalyseData.empty());
    EXPECT_TRUE(model.m_ZbData.empty());
    EXPECT_FALSE(model.dataFlag);
    model.display();  // nothing to draw, nothing happens
}

TEST_F(KlineModelRanges, OverlayWidensThePriceRangeRelativeToTheFirstOpen) {
    // Prices 10 to 11.1; the overlaid index rises 50% over the window.
    model.m_AnalyseData_LayZs = fxtModelSeries(10, 0, 3000);
    model.m_AnalyseData_LayZs[0].openp = 3000;
    model.m_AnalyseData_LayZs[5].highp = 4500;
    model.settings.m_nautolayType_fxt = 1;
    EKivSinHqInfo info = fxtModelQuote(1);
    info.zscode_fxt = QStringLiteral("000001");
    info.zssetcode_fxt = 1;
    model.currInfo = info;
    ASSERT_TRUE(model.IsRightLay());
    model.m_MinPrice = 0;
    model.calIt();
    const float refOpen = model.m_AnalyseData[0].openp;
    EXPECT_FLOAT_EQ(model.m_MaxPrice_LayZs, 4500);
    EXPECT_GT(model.m_MaxPrice, 1.5f * refOpen);
    // An index overlaid on itself is not shown.
    info.gpcode = info.zscode_fxt;
    model.currInfo = info;
    EXPECT_FALSE(model.IsRightLay());
    model.calIt();
    EXPECT_LT(model.m_MaxPrice, 12);
}

TEST_F(KlineModelIntake, CalculationQuoteTakesTheSecurityTypeOfItsCodeAndMarket) {
    // The type the quote arrives with is stale; the code and market decide.
    struct Case {
        int setcode;
        const char* code;
        std::int16_t type;
    } cases[] = {
        {1, "600000", 11},  // Shanghai main-board share
        {1, "000001", 19},  // Shanghai index
        {1, "510300", 17},  // Shanghai fund
        {0, "000001", 0},   // Shenzhen main-board share
        {0, "300750", 9},   // Shenzhen growth board
        {0, "159915", 6},   // Shenzhen fund
        {2, "00700", -1},   // outside the two exchanges
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EKivSinHqInfo q = fxtModelQuote(c.setcode);
        q.gpcode = QString::fromLatin1(c.code);
        q.stocktype = 99;
        host.clock += 1000;
        model.showAnalyse(fxtModelSeries(10), q);
        ASSERT_TRUE(model.calcQuote);
        EXPECT_EQ(model.calcQuote->stocktype, c.type);
        EXPECT_EQ(model.calcQuote->gpcode, q.gpcode);
        ASSERT_TRUE(model.currInfo);
        EXPECT_EQ(model.currInfo->stocktype, 99) << "the shown quote keeps what it arrived with";
    }
}

TEST_F(KlineModelIntake, HistoryStopsWhenFiveScreensLieLeft) {
    model.showAnalyse(fxtModelSeries(150, 1000), fxtModelQuote());
    EXPECT_EQ(host.moreCalls, 1);
    model.updateKLine2(fxtModelSeries(150, 800), 150);  // left 220 < 400
    EXPECT_EQ(host.moreCalls, 2);
    model.updateKLine2(fxtModelSeries(150, 600), 300);  // left 370 < 400
    EXPECT_EQ(host.moreCalls, 3);
    model.updateKLine2(fxtModelSeries(150, 400), 450);  // left 520: enough
    EXPECT_EQ(host.moreCalls, 3);
    model.updateKLine2(fxtModelSeries(20, 300), 600);  // left 540: still enough
    EXPECT_EQ(host.moreCalls, 3);
    EXPECT_EQ(model.m_ReadNum, 620);
}

TEST_F(KlineModelIntake, OverlaySeriesReplacesThenMergesItsLastBar) {
    const EKivSinHqInfo q = overlaid("999999");
    model.showAnalyse_LayZs(days(1, 10, 3000), &q);
    ASSERT_EQ(model.m_AnalyseData_LayZs.size(), 10u);
    EXPECT_EQ(model.m_zscode, QStringLiteral("999999"));
    EXPECT_EQ(model.m_zsname, QStringLiteral("上证指数"));
    EXPECT_EQ(model.m_nzssetcode, 1);

    // With bars of its own held, one overlay bar replaces the last one of
    // the same stamp and is ignored otherwise.
    model.m_ReadNum = 10;
    std::vector<Analyse_Unit> live = days(10, 1, 4000);
    model.showAnalyse_LayZs(live, nullptr);
    EXPECT_EQ(model.m_AnalyseData_LayZs.size(), 10u);
    EXPECT_FLOAT_EQ(model.m_AnalyseData_LayZs.back().closep, 4000);
    model.showAnalyse_LayZs(days(11, 1, 5000), nullptr);
    EXPECT_EQ(model.m_AnalyseData_LayZs.size(), 10u);
    EXPECT_FLOAT_EQ(model.m_AnalyseData_LayZs.back().closep, 4000);

    // A page of older overlay bars goes in front; an overlapping page does
    // not.
    model.updateKLine2_LayZs(days(-4, 3, 2000), 0);
    ASSERT_EQ(model.m_AnalyseData_LayZs.size(), 13u);
    EXPECT_EQ(model.m_AnalyseData_LayZs.front().date, 20240096);
    model.updateKLine2_LayZs(days(-3, 5, 1000), 0);
    EXPECT_EQ(model.m_AnalyseData_LayZs.size(), 13u);
}

TEST_F(KlineModelIntake, OverlayRefusedForItselfTouchingOrTooSoon) {
    struct Case {
        const char* what;
        const char* index;
        bool offered;
        bool touching;
        int cursor;
        std::int64_t sinceRefresh;
        bool taken;
    } cases[] = {
        {"another index", "999999", true, false, 0, 0, true},
        {"the security itself", "600000", true, false, 0, 0, false},
        {"overlay not offered", "999999", false, false, 0, 0, false},
        {"finger on the chart", "999999", true, true, 0, 100, false},
        {"cursor shown, 29 s after a refresh", "999999", true, false, 3, 29, false},
        {"cursor shown, 30 s after a refresh", "999999", true, false, 3, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxtModel model;
        model.setHost(&host);
        model.m_blayflaggn = c.offered;
        model.m_btouching = c.touching;
        model.cursor = c.cursor;
        model.m_ReadNum = 5;
        model.m_nlastreftime = host.clock - c.sinceRefresh;
        const EKivSinHqInfo q = overlaid(c.index);
        model.showAnalyse_LayZs(days(1, 4, 3000), &q);
        EXPECT_EQ(model.m_AnalyseData_LayZs.size(), c.taken ? 4u : 0u);
        if (c.taken && c.cursor) {
            EXPECT_EQ(model.cursor, 0);
        }
    }
}

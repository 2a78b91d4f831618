// A K-line chart without a window with its input model: bars with dates
// 1000 + i and closes 10 + i % 7, the settings object, a manual clock, and a
// host that records what the input asked of the screen and the owner.
#pragma once

#include <memory>
#include <optional>

#include <QStringList>

#include "LayoutFixture.h"
#include "charts/kline/FxtInput.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/ManualClock.h"

namespace kivtest {

// Actions go into calls in the order they came, with their arguments in the text. Repaints and
// relayouts are only counted, so they don't disturb a comparison of that list.
class RecordingInputHost : public FxtInputHost {
public:
    void changeFXTPara() override { calls << QStringLiteral("changeFXTPara"); }
    void getMoreFXTData() override { calls << QStringLiteral("getMoreFXTData"); }
    void OnPushVC(const QVariantMap& m) override { calls << m.value(QStringLiteral("MSGTYPE")).toString(); }
    void OnFxtSingleClick() override { calls << QStringLiteral("OnFxtSingleClick"); }
    void OnFxtDoubleClick() override { calls << QStringLiteral("OnFxtDoubleClick"); }
    void OnFxtL2Expand(bool e) override { calls << QStringLiteral("OnFxtL2Expand %1").arg(e); }
    void switchToZst() override { calls << QStringLiteral("switchToZst"); }
    void switchToZst2() override { calls << QStringLiteral("switchToZst2"); }
    void switchToHisZst(int date) override { calls << QStringLiteral("switchToHisZst %1").arg(date); }
    void switchToHisZst2(int date, float top) override {
        // The arguments are part of the entry: date 1005 and top 12.5 give "switchToHisZst2 1005
        // 12.5".
        calls << QStringLiteral("switchToHisZst2 %1 %2").arg(date).arg(static_cast<double>(top));
    }
    void switchToBdFxt() override { calls << QStringLiteral("switchToBdFxt"); }
    void switchToFxt2(int p) override { calls << QStringLiteral("switchToFxt2 %1").arg(p); }
    void OnSelZbFromFxt(int i) override { calls << QStringLiteral("OnSelZbFromFxt %1").arg(i); }
    void OnSelZbFromFxt2(int i) override { calls << QStringLiteral("OnSelZbFromFxt2 %1").arg(i); }
    // Only the last index is kept here and in segmentMark, and neither call appears in calls.
    void segmentSelect(int i) override { selected = i; }
    void segmentMark(int i) override { marked = i; }
    void segmentTitles(const QStringList& t, int current) override {
        titles = t;
        titleIndex = current;
    }
    void display(bool) override { ++displays; }
    void displayLater() override { ++laterDisplays; }
    void relayout() override { ++relayouts; }
    // Every request gets the answer the test has set, nullopt by default, and the request is not
    // recorded.
    std::optional<QVariantMap> GetParms(const QVariantMap&) override { return parms; }

    // Matches whole entries: "switchToFxt2" does not count "switchToFxt2 4".
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    QStringList calls;
    QStringList titles;
    int titleIndex = -1;
    // Starts at -2, so a mark of -1 can be told from no call at all.
    int marked = -2;
    int selected = -1;
    int displays = 0;
    int laterDisplays = 0;
    int relayouts = 0;
    std::optional<QVariantMap> parms;
};

// Prices repeat every seven bars and volumes rise by one. Bar 8 has close 11, open 10.5, high 12,
// low 9.5 and volume 108. n must not be negative.
inline std::vector<Analyse_Unit> makeBars(int n) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 1000 + i;
        b.closep = 10.0f + static_cast<float>(i % 7);
        b.openp = b.closep - 0.5f;
        b.highp = b.closep + 1;
        b.lowp = b.openp - 1;
        b.volumn = 100.0f + static_cast<float>(i);
    }
    return bars;
}

// An interactive chart (the standard layout, not the compact one) holding
// `bars` bars with a window of `drawNum` slots starting at `left`.
struct InputChart {
    // The defaults show the newest bars: 80 slots from 120 cover bars 120 to 199 of 200.
    explicit InputChart(int bars = 200, int drawNum = 80, int left = 120, const LayoutModes& modes = {})
        : chart(modes), input(chart.model, chart.layout, custom) {
        // The installed clock is shared by the whole program, so keep only one InputChart alive at
        // a time: a second replaces this clock, and the first to go uninstalls it for both.
        kiv::platform::Clock::install(&clock);
        input.setHost(&host);
        FxtModel& m = chart.model;
        // LayoutChart was laid out with this flag at its default. It is cleared before setFrame
        // below, so that call arranges the standard form even though m_bdynaMode is on.
        m.m_bzsmode = false;
        m.m_bdynaMode = true;
        m.m_bfirstshowflag = 1;
        m.drawNumArray = {5, 15, 80, 60};
        chart.layout.setFrame({0, 0, modes.width, modes.height});
        setBars(bars, drawNum, left);
    }
    // The clock is a member and dies with the chart, so it must not stay installed.
    ~InputChart() { kiv::platform::Clock::install(nullptr); }

    // Replaces the bars and the window together. left is written to both m_LeftNum and m_nLeftPos,
    // and calData and calIt run last, so that they see the new bars and window.
    void setBars(int bars, int drawNum, int left) {
        FxtModel& m = chart.model;
        m.m_AnalyseData = makeBars(bars);
        m.m_ReadNum = bars;
        m.m_DrawNum = drawNum;
        m.m_LeftNum = left;
        m.m_nLeftPos = left;
        m.calData();
        m.calIt();
    }
    // The x of the centre line of window slot s.
    double slotX(int s) const {
        // Slots count from 0 at the left edge of the window, so slot s shows bar m_LeftNum + s.
        // With dPer 10, slot 3 is centred 35 to the right of the pane's edge.
        const FxtModel& m = chart.model;
        return m.kLineRect.x + (s + 0.5) * m.dPer;
    }
    double midY() const { return chart.model.kLineRect.y + chart.model.kLineRect.height / 2; }
    // Press and release fall on the same point and the clock is not advanced between them; a test
    // that needs time between clicks moves the clock itself.
    void click(FxtPoint p) {
        input.mouseDown(p, 1);
        input.mouseUp(p, 1);
    }

    FxtModel& model() { return chart.model; }

    kiv::platform::ManualClock clock;
    CustomSetting custom;
    LayoutChart chart;
    RecordingInputHost host;
    // Declared last, because it refers to the chart and the settings above and must be destroyed
    // before them.
    FxtInput input;
};

}  // namespace kivtest

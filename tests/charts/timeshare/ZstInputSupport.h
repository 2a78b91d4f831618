// Fixtures of the time-share input tests: the layout fixture's 800 × 600
// chart with its input model, a host that records what the input asked of
// the screen (and lays the chart out again when asked), an owner that
// records its messages and answers the optional ones it is told to, and a
// page that records its messages.
#pragma once

#include <set>

#include <QStringList>
#include <QVariantMap>

#include "ZstLayoutSupport.h"
#include "charts/timeshare/ZstInput.h"
#include "ui/common/KivVCProtocol.h"

namespace zsttest {

using kiv::charts::FxtPoint;
using kiv::charts::ZstInput;
using kiv::charts::ZstOptional;

// Apart from OnReSize, the overrides only note the call: calIt and display calculate and draw
// nothing, so a test sees that they were asked for, not their effect.
class RecordingScreen : public kiv::charts::ZstInputHost {
public:
    explicit RecordingScreen(kiv::charts::ZstLayout& layout) : layout_(layout) {}
    void GenZstCross() override { ++crosses; }
    void refreshShow() override { ++refreshes; }
    void setTracking(bool on) override { tracking = on; }
    void showDetail(const FxtRect& frame) override {
        detailFrame = frame;
        detailShown = true;
    }
    // The frame is left as it was, so a test can still read the last one after the detail is
    // hidden; whether it shows is told by detailShown alone.
    void hideDetail() override { detailShown = false; }
    // The real layout runs before this returns, so input code that goes on after the call works
    // with the new geometry.
    void OnReSize() override {
        ++relayouts;
        layout_.OnReSize();
    }
    void calIt() override { ++calcs; }
    void display() override { ++displays; }
    void arrowChanged() override { ++arrows; }
    void afterHoursChanged() override { ++afterHours; }
    void BringKLeftRight() override { ++brought; }
    void crossClose(float close) override { crossCloseP = close; }
    // Any name but "zstleft" gets a default QSizeF, which Qt treats as invalid, with width and
    // height of -1 rather than 0.
    QSizeF skinImageSize(const QString& name) const override {
        return name == QLatin1String("zstleft") ? leftImage : QSizeF();
    }

    // The class never resets these counts, so a test with several steps compares with an earlier
    // count or zeroes the field itself.
    int crosses = 0, refreshes = 0, relayouts = 0, calcs = 0, displays = 0, arrows = 0, afterHours = 0, brought = 0;
    bool tracking = false;
    bool detailShown = false;
    FxtRect detailFrame;
    // Stays -1 until crossClose is first called.
    float crossCloseP = -1;
    QSizeF leftImage{10, 31};

private:
    kiv::charts::ZstLayout& layout_;
};

// Each logged call is one string, the method's name followed by a space and its argument if it has
// one. Calls are logged whether or not answered holds the matching option.
class RecordingOwner : public kiv::charts::ZstDelegate {
public:
    // The set starts empty, so every optional message is declined until a test inserts it.
    bool answers(ZstOptional what) const override { return answered.count(what) != 0; }
    void switchToFxt2(int p) override { calls << QStringLiteral("switchToFxt2 %1").arg(p); }
    void switchToBdFxt() override { calls << QStringLiteral("switchToBdFxt"); }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void OnZstSingleClick() override { calls << QStringLiteral("OnZstSingleClick"); }
    void OnZstDoubleClick() override { calls << QStringLiteral("OnZstDoubleClick"); }
    void OnExitHisZst() override { calls << QStringLiteral("OnExitHisZst"); }
    void dealTheDirection(bool right) override { calls << QStringLiteral("dealTheDirection %1").arg(right); }
    // A bool is written as 1 or 0, and here 1 means left, while in dealTheDirection it means
    // right.
    void dealTheDirection2(bool left) override { calls << QStringLiteral("dealTheDirection2 %1").arg(left); }
    void SwitchFxtView() override { calls << QStringLiteral("SwitchFxtView"); }
    void OnSelLayGp2() override { calls << QStringLiteral("OnSelLayGp2"); }
    void ClearLayZs2() override { calls << QStringLiteral("ClearLayZs2"); }
    void ShowTickFlag3(bool on) override { calls << QStringLiteral("ShowTickFlag3 %1").arg(on); }
    void OnZstL2Expand(bool on) override { calls << QStringLiteral("OnZstL2Expand %1").arg(on); }
    void OnKcbPhZst() override { calls << QStringLiteral("OnKcbPhZst"); }
    void OnSelZbFromZst(int f) override { calls << QStringLiteral("OnSelZbFromZst %1").arg(f); }
    void OnSelZbFromZst2(int f) override { calls << QStringLiteral("OnSelZbFromZst2 %1").arg(f); }
    // Gives the same length for every market and code, and leaves no entry in calls.
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return minutes; }

    // Compares whole strings, argument included: after switchToFxt2(3), "switchToFxt2 3" counts 1
    // and "switchToFxt2" counts 0.
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

    QStringList calls;
    std::set<ZstOptional> answered;
    std::int16_t minutes = 240;
};

class RecordingPage : public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { messages.push_back(msg); }
    // A message without MSGTYPE gives an empty string, so the entries keep the same positions as
    // in messages.
    QStringList types() const {
        QStringList t;
        for (const QVariantMap& m : messages) t << m.value(QStringLiteral("MSGTYPE")).toString();
        return t;
    }
    std::vector<QVariantMap> messages;
};

// The construction of an 800 × 600 chart of 600000 on market 1, "AGG".
inline kiv::charts::ZstConstruction viewArgs() {
    kiv::charts::ZstConstruction args;
    args.width = 800;
    args.height = 600;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    return args;
}

// The layout fixture with its input model.
struct InputFixture {
    // The hooks set here keep the addresses of this object and its members, so a copied fixture
    // would still be wired to the first one.
    explicit InputFixture(const std::function<void(CustomSetting&)>& configure = {},
                          const std::function<void(kiv::charts::ZstModel&)>& before = {})
        : chart(configure, before), screen(chart.layout), input(chart.model(), chart.layout, chart.custom()) {
        input.setHost(&screen);
        input.setDelegate(&owner);
        input.setPage(&page);
        chart.layout.setAuctionSwitch([this] { return input.GetJhjj_GnFlag(); });
    }
    kiv::charts::ZstModel& model() { return chart.model(); }
    CustomSetting& custom() { return chart.custom(); }
    // A security with minutes at these prices, laid out again.
    void show(const std::vector<float>& prices) {
        EKivSinHqInfo q = quote(QStringLiteral("600000"), 1, 10);
        model().currInfo = q;
        model().m_MinuteData = minutes(prices);
        model().dataFlag = true;
        // Laid out only once the new quote and minutes are in the model. The layout is called
        // directly, not through screen, so relayouts counts only what the input asked for.
        chart.layout.OnReSize();
    }

    // Must stay the first member: screen and input are built from its layout and model, and
    // members are initialised in the order of declaration. With input last, it is also destroyed
    // before the objects it was given.
    LayoutFixture chart;
    RecordingScreen screen;
    RecordingOwner owner;
    RecordingPage page;
    ZstInput input;
};

}  // namespace zsttest

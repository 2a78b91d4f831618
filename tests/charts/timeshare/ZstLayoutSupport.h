// Fixtures of the time-share layout tests: a model of an 800 × 600 chart
// over the fake engine, a fixed-width measurer (1 point a character, 14
// high), a colour record and a scheme whose colours differ from each
// other, and a host that answers session lists set by the test.
#pragma once

#include <functional>
#include <optional>

#include "ZstTestSupport.h"
#include "charts/timeshare/ZstLayout.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/EKivColorCfg.h"

namespace zsttest {

using kiv::charts::FxtRect;
using kiv::charts::ZstLabel;
using kiv::charts::ZstLayout;

// Both answers ignore the market number and the code. Two strings in the list count as one
// session, so a list of four returns 2 and the default empty list returns 0.
class FakeSessions : public kiv::charts::ZstSessionSource {
public:
    int getValidTimeWithMarketID(std::uint8_t, QStringList& timeArray, const QString&) override {
        timeArray = list;
        return static_cast<int>(list.size() / 2);
    }
    std::int16_t getTimeDistanceWithMarketID(std::uint8_t, const QString&) override { return minutes; }

    QStringList list;
    std::int16_t minutes = 240;
};

// A colour reference whose red channel tells it apart.
inline _EKIVCOLORREF ref(int red) { return {red, 10, 20, 1}; }
inline KivRgba rgba(int red) { return KivRgba::fromRgb255(red, 10, 20, 1); }
// Red is divided by 100, not 255: 11 gives 0.11, and numbers up to 100 stay within the range 0 to
// 1.
inline KivRgba schemeColour(int red) { return KivRgba{red / 100.0, 0.5, 0.5, 1}; }

// Fields not named here stay zero from the braces. The offsets 1 to 6, 10 to 15 and 20 to 22 do
// not overlap, so a red value points to one field: with base 0, red 3 is HQ_KPCOLOR and red 15 is
// HQ_ZBCOLOR[5].
inline tagEKIVCLRCFG colourRecord(int base) {
    tagEKIVCLRCFG c{};
    c.HQ_TIMECOLOR = ref(base + 1);
    c.HQ_GRAPHCOLOR = ref(base + 2);
    c.HQ_KPCOLOR = ref(base + 3);
    c.HQ_KNCOLOR = ref(base + 4);
    c.HQ_VOLCOLOR = ref(base + 5);
    c.HQ_LEVELCOLOR = ref(base + 6);
    for (int i = 0; i < 6; ++i) c.HQ_ZBCOLOR[i] = ref(base + 10 + i);
    c.HQ_FXTZQSEG_TXTCOLOR2 = ref(base + 20);
    c.HQ_FXTZQSEG_BACKCOLOR2 = ref(base + 21);
    c.HQ_FXTZQSEG_LINECOLOR = ref(base + 22);
    return c;
}

inline void fillScheme(ColourInfo& ci, int base) {
    ci.setGGHQ4_LabTxtColor(schemeColour(base + 1));
    ci.setGGHQ4_LabBackColor(schemeColour(base + 2));
    ci.setGGHQ4_BidLabBackColor(schemeColour(base + 3));
    ci.setGGHQ4_BtnFrameColor2(schemeColour(base + 4));
    ci.setGGKPanKou_VolumeColor(schemeColour(base + 5));
    ci.setPZDJSZ_ZstDjColor1(schemeColour(base + 6));
    ci.setPZDJSZ_FxtDjColor1(schemeColour(base + 7));
}

struct LayoutFixture {
    // The base fixture has already constructed the model at 600 × 400; the body then replaces that
    // size. The before hook runs after this and ahead of makeLabels, so it can override the size
    // or set the modes under which the labels are made.
    explicit LayoutFixture(const std::function<void(CustomSetting&)>& configure = {},
                           const std::function<void(kiv::charts::ZstModel&)>& before = {})
        : base(configure), cfg(colourRecord(0)), layout(base.model, measurer) {
        fillScheme(colours, 10);
        base.model.colorcfg = &cfg;
        base.model.m_rect = {0, 0, 800, 600};
        base.model.viewWidth = 800;
        base.model.viewHeight = 600;
        if (before) before(base.model);
        layout.env().colours = &colours;
        layout.env().GGKTab_Height = 30;
        layout.setSessions(&sessions);
        // Reads the member at each call, so a test can flip auction after the fixture is built.
        layout.setAuctionSwitch([this] { return auction; });
        layout.makeLabels(QSizeF(9, 6));
    }

    kiv::charts::ZstModel& model() { return base.model; }
    CustomSetting& custom() { return base.custom; }
    ZstLabel& label(const char* name) {
        ZstLabel* l = layout.labels().named(QString::fromUtf8(name));
        EXPECT_NE(l, nullptr) << name;
        return *l;
    }
    ZstLabel& tag(int t) { return *layout.labels().withTag(t); }

    // Mode presets.
    void classic() { model().m_btirbmode = model().m_bdynaMode = false; }
    void fixedPanel() {
        model().m_btirbmode = true;
        model().m_bdynaMode = false;
    }
    // Leaves m_bkivvertmode alone, so calling this after verticalPanel keeps the vertical flag
    // set. The presets change flags only; they lay nothing out again.
    void horizontalPanel() { model().m_btirbmode = model().m_bdynaMode = true; }
    void verticalPanel() {
        horizontalPanel();
        model().m_bkivvertmode = true;
    }

    Fixture base;
    tagEKIVCLRCFG cfg;
    ColourInfo colours;
    kiv::charts::ZstFixedMeasurer measurer;
    FakeSessions sessions;
    bool auction = false;
    // Declared last because it is built from the model and the measurer and is given pointers to
    // colours and sessions: those are constructed before it and destroyed after it.
    ZstLayout layout;
};

inline void expectFrame(const FxtRect& actual, const FxtRect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

inline bool isZero(const FxtRect& r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; }

}  // namespace zsttest

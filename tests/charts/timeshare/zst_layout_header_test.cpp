// The header line of the last minute by market class (volumes in 万 and
// 亿, open interest, the delay notice), the overlay label of calIt, the axis
// label frames and the clock texts.
#include <gtest/gtest.h>

#include "ZstLayoutSupport.h"
#include "ui/config/EKivGetData.h"

namespace {

using namespace zsttest;

// A classic chart with a single minute whose values are chosen to be easy to follow into the
// texts: minute 600 reads 10:00, and a price of 10.5 against a close of 10 gives a change of
// 5.00%.
struct ZstLayoutHeaderHeader : LayoutFixture {
    ZstLayoutHeaderHeader(int setcode, bool index, std::uint32_t nowvol,
                          const std::function<void(CustomSetting&)>& configure = {})
        : LayoutFixture(configure) {
        classic();
        EKivSinHqInfo q = quote("600000", setcode, 10);
        q.zsflag = index ? 1 : 0;
        model().currInfo = q;
        // The market code is held by the model as well as by the quote, so both get the same
        // value.
        model().m_nsetcode = setcode;
        Minute_Unit m;
        m.minute = 600;
        m.now = 10.5f;
        m.average = 10.25f;
        m.nowvol = nowvol;
        m.volinstock = 123456;
        model().m_MinuteData = {m};
    }
    // Lays the header out and returns a reference into the layout. It stays valid only as long as
    // the fixture, so callers keep the fixture in a named variable while they read the texts.
    const kiv::charts::ZstHeaderTexts& run() {
        layout.layoutHeader();
        return layout.header();
    }
};

TEST(ZstLayoutHeader, VolumesAndOpenInterestByMarketClass) {
    struct Row {
        const char* name;
        int setcode;
        bool index;
        std::uint32_t nowvol;
        const char* caption;
        const char* volume;
        float cclAlpha;  // the open-interest caption's opacity
        const char* ccl;
    };
    // Rows sit at the limits where the unit changes: 100000 is written in full, 100001 becomes
    // 10.0万 and 100000001 becomes 1.0亿. A domestic index is multiplied by 100 first, so 100000
    // reads 10000000 and 2000000 becomes 200000000, written as 20000.0万. It stays in 万 there,
    // while a futures index of the same size reads 2.0亿.
    const Row rows[] = {
        {"domestic index", 1, true, 2000000, "成交额 ", "20000.0万", 0, ""},
        {"domestic index, small", 1, true, 100000, "成交额 ", "10000000", 0, ""},
        {"domestic share", 1, false, 100000, "成交量 ", "100000", 0, ""},
        {"domestic share, large", 1, false, 100001, "成交量 ", "10.0万", 0, ""},
        {"futures", 28, false, 50000, "成交量 ", "50000", 1, "持仓量 "},
        {"futures index", 28, true, 200000000, "成交量 ", "2.0亿", 0, ""},
        {"futures index, middle", 28, true, 200000, "成交量 ", "20.0万", 0, ""},
        {"Hong Kong", 31, false, 100000001, "成交量 ", "1.0亿", 1, ""},
        {"Hong Kong, middle", 31, false, 100001, "成交量 ", "10.0万", 1, ""},
        {"Hong Kong index", 31, true, 150000000, "成交额 ", "1.5亿", 1, ""},
    };
    for (const Row& r : rows) {
        ZstLayoutHeaderHeader h(r.setcode, r.index, r.nowvol);
        SCOPED_TRACE(r.name);
        const auto& t = h.run();
        EXPECT_EQ(t.volCaption, QString::fromUtf8(r.caption));
        EXPECT_EQ(t.lVol, QString::fromUtf8(r.volume));
        // Opacity and text are separate results: the Hong Kong rows have an opaque caption with no
        // text, and the futures index has neither.
        EXPECT_EQ(h.label("CCLLabel").alphaValue, r.cclAlpha);
        EXPECT_EQ(h.label("CCLLabel").text, QString::fromUtf8(r.ccl));
        EXPECT_EQ(t.lTime, "10:00");
        EXPECT_EQ(t.lNow, "10.50");
        EXPECT_EQ(t.lAve, "10.25");
        EXPECT_EQ(t.lZaf, "5.00%");
    }
    ZstLayoutHeaderHeader futures(28, false, 10);
    // The open interest comes from volinstock: 123456 / 10000 = 12.3456, cut to one decimal.
    EXPECT_EQ(futures.run().cclValue, "12.3万");
}

TEST(ZstLayoutHeader, DelayNotice) {
    struct Row {
        const char* name;
        int setcode;
        bool edition;
        int provider;
        const char* text;
    };
    // The market and the provider value choose the wording, and the edition flag decides whether
    // there is text at all. The last row has no text, yet the flag and the frame checked below are
    // the same as for the others.
    const Row rows[] = {
        {"Hong Kong with provider", 31, true, 1, "数据至少延时15分钟(行情由岚舟湾公司提供)"},
        {"Hong Kong without provider", 31, true, 0, "行情延时最少15分钟"},
        {"US", 74, true, 1, "行情延时最少15分钟"},
        {"without the edition", 31, false, 1, ""},
    };
    for (const Row& r : rows) {
        ZstLayoutHeaderHeader h(r.setcode, false, 10, [&](CustomSetting& c) { c.setBtirbflag(r.edition); });
        // The delay has to be in the quote before run(), because the number in the notice is taken
        // from it.
        h.model().currInfo->ndelaymin = 15;
        h.layout.env().getDataNggqsflag = r.provider;
        h.run();
        SCOPED_TRACE(r.name);
        EXPECT_EQ(h.label("CCLLabel").text, QString::fromUtf8(r.text));
        EXPECT_TRUE(h.layout.m_bysflag);
        EXPECT_EQ(h.label("CCLLabel").alpha, 1);
        // The chart is 800 wide, so the notice covers 600 to 790 and leaves 10 points free at the
        // right.
        EXPECT_EQ(h.label("CCLLabel").frame.x, 800 - 200);
        EXPECT_EQ(h.label("CCLLabel").frame.width, 190);
    }
    // Real time: the provider notice only with the level-2 flag.
    ZstLayoutHeaderHeader h(31, false, 10, [](CustomSetting& c) { c.setM_nggqsflag(1); });
    // The setting alone does not bring the notice up. The same fixture is run again once the
    // level-2 flag is on, and only then is m_bysflag set.
    h.run();
    EXPECT_FALSE(h.layout.m_bysflag);
    h.layout.env().l2Hqflag = true;
    h.run();
    EXPECT_TRUE(h.layout.m_bysflag);
    EXPECT_EQ(h.label("CCLLabel").text, "行情由岚舟湾公司提供");
}

TEST(ZstLayoutHeader, ChangeNeedsAPreviousClose) {
    ZstLayoutHeaderHeader h(1, false, 10);
    // A change in percent divides by the previous close, so with a close of 0 the text stays
    // empty.
    h.model().currInfo->closeP = 0;
    EXPECT_EQ(h.run().lZaf, "");
    struct Row {
        int decimals;
        const char* change;
        const char* price;
    };
    // The price follows the quote's decimals, held between 0 and 6: 9 gives six places, and -2
    // gives none, where 10.5 goes up to 11. The change has two places for 3 decimals and three for
    // 4 or more.
    for (const Row r : {Row{3, "5.00%", "10.500"}, Row{4, "5.000%", "10.5000"}, Row{9, "5.000%", "10.500000"},
                        Row{-2, "5.00%", "11"}}) {
        ZstLayoutHeaderHeader g(1, false, 10);
        g.model().currInfo->dataPreMac = r.decimals;
        SCOPED_TRACE(r.decimals);
        const auto& t = g.run();
        EXPECT_EQ(t.lZaf, r.change);
        EXPECT_EQ(t.lNow, r.price);
    }
}

TEST(ZstLayoutHeader, PanelLayoutClearsTheHeaderButKeepsANotice) {
    ZstLayoutHeaderHeader h(1, false, 10);
    h.horizontalPanel();
    // Filled beforehand so that the empty text after run() proves the label was cleared and not
    // merely left unset.
    h.label("CCLLabel").text = QStringLiteral("x");
    const auto& t = h.run();
    EXPECT_EQ(t.lVol, "");
    EXPECT_EQ(t.lNow, "");
    EXPECT_EQ(h.label("CCLLabel").text, "");
    EXPECT_TRUE(isZero(h.label("CCLLabel").frame));

    ZstLayoutHeaderHeader g(74, false, 10, [](CustomSetting& c) { c.setBtirbflag(1); });
    g.horizontalPanel();
    // A delay of 5 minutes with the edition flag on gives a notice, which the panel layout must
    // show even though it drops the other texts.
    g.model().currInfo->ndelaymin = 5;
    g.run();
    EXPECT_EQ(g.label("CCLLabel").text, "行情延时最少5分钟");
    EXPECT_FALSE(isZero(g.label("CCLLabel").frame));
}

TEST(ZstLayoutHeader, OpenInterestCaptionIsTheThirdPlaceOfItsRow) {
    ZstLayoutHeaderHeader h(1, false, 10);
    h.layout.OnReSize();
    // Set after OnReSize, because AutoProcessTitle is the step under test and sizes the label from
    // this text. Its four characters, counting the space, measure 4, and 5 more make the width.
    h.label("CCLLabel").text = QStringLiteral("持仓量 ");
    h.layout.AutoProcessTitle();
    const float th = h.model().titleHeight;
    expectFrame(h.label("CCLLabel").frame, {19, th + 4 * h.model().perSecHeight + 1, 4 + 5, th - 2}, "CCLLabel");
}

TEST(ZstLayoutHeader, CrosshairReadOutLeavesTheHeaderAlone) {
    ZstLayoutHeaderHeader h(1, false, 10);
    // With the crosshair on, run() must not write the last minute's 10:00 into the header.
    h.layout.cross().showFlag = true;
    EXPECT_EQ(h.run().lTime, "");
}

TEST(ZstLayoutHeader, OverlayLabelOfTheCalculation) {
    // Sets up what an active overlay needs: the overlay type, the vertical layout, overlay minutes
    // and the index's code in the raw quote. The displayed name is put into currInfo, not into the
    // raw quote.
    const auto overlay = [](ZstLayoutHeaderHeader& h) {
        h.custom().setM_nautolayType_zst(1);
        h.model().m_bkivvertmode = true;
        h.model().m_MinuteData_LayZs = minutes({3000});
        EKivSinHqInfo raw = quote("600000", 1, 10);
        raw.zscode_zst = QStringLiteral("999999");
        raw.zssetcode_zst = 1;
        h.model().rawcurrInfo = raw;
        h.model().currInfo->zsname_zst = QStringLiteral("上证指数");
    };
    ZstLayoutHeaderHeader h(1, false, 10);
    overlay(h);
    h.label("m_laylabel").frame = {700, 1, 55, 17};
    h.layout.placeOverlayLabel();
    // The name is 45 wide and ends 10 points before the button: 700 - 10 - 45 = 645.
    expectFrame(h.label("m_zsnameLabel").frame, {645, 1, 45, 17}, "name left of the button");
    EXPECT_EQ(h.label("m_zsnameLabel").text, "X 上证指数");
    EXPECT_EQ(h.label("m_zsnameLabel").alpha, 1);

    // The price pane's title reaches past the name: no name.
    h.label("m_topzblabel").frame = {5, 1, 700, 15};
    // The title now ends at 5 + 700 = 705, beyond the name's left edge at 645, so the two would
    // overlap and the name gives way.
    h.layout.placeOverlayLabel();
    EXPECT_EQ(h.label("m_zsnameLabel").text, "");

    // The edition writes the name into the button, shrunk to fit.
    ZstLayoutHeaderHeader g(1, false, 10, [](CustomSetting& c) { c.setBtirbflag(1); });
    overlay(g);
    g.model().currInfo->zsname_zst = QString(60, QLatin1Char('M'));
    g.label("m_laylabel").frame = {5, 1, 50, 17};
    g.layout.placeOverlayLabel();
    EXPECT_EQ(g.label("m_laylabel").text, QString(60, QLatin1Char('M')));
    // Sixty characters measure 60 points and can't fit a button 50 wide, so the font goes down to
    // 8 while the text stays whole.
    EXPECT_EQ(g.label("m_laylabel").fontSize, 8);
    // The marker is placed inside the button, 5 points from its right edge and centred in height:
    // x = 36, y = 5.5.
    expectFrame(g.label("m_laylabel").marker->frame, {50 - 9 - 5, (17 - 6) / 2.0, 9, 6}, "marker");

    // Not active: the name empties and the button reads "叠加" again.
    g.model().m_MinuteData_LayZs.clear();
    // Without overlay minutes the overlay is inactive, so a second call has to undo what the first
    // one wrote.
    g.layout.placeOverlayLabel();
    EXPECT_EQ(g.label("m_laylabel").text, "叠加");
    EXPECT_EQ(g.label("m_zsnameLabel").text, "");
}

TEST(ZstLayoutHeader, AxisLabelFramesOfThePanelLayout) {
    ZstLayoutHeaderHeader h(1, false, 10);
    h.fixedPanel();
    h.layout.OnReSize();
    // The order matters: OnReSize settles the panes, calIt works out the axis texts, and
    // layoutAxisLabels then copies them into the labels and sizes the plates by their length.
    h.model().calIt();
    h.layout.layoutAxisLabels();
    // The texts come from the calculation.
    EXPECT_FALSE(h.label("aMaxP").text.isEmpty());
    EXPECT_EQ(h.label("aMaxP").text, h.model().axisTexts().aMaxP);
    EXPECT_EQ(h.label("aMinZf").text, h.model().axisTexts().aMinZf);
    const float top = h.model().GetZtZbTop();
    const float bottom = h.model().GetZtZbBottom();
    // Each value stands on a plate of the chart's background as wide as its
    // text (one point a character here) and two points more on each side; a
    // right-aligned one keeps the right edge of its 150-point column.
    const auto plate = [&](const char* name) { return h.label(name).text.size() + 4.0; };
    // A text of five characters would get a plate 9 wide. The upper labels start 1 point below the
    // pane's top, and the lower ones end exactly at its bottom.
    expectFrame(h.label("aMaxP").frame, {7, top + 1, plate("aMaxP"), 14}, "aMaxP");
    expectFrame(h.label("aMinP").frame, {7, bottom - 14, plate("aMinP"), 14}, "aMinP");
    // The right edge stands at 800 - 5 - 2 = 793 whatever the text, so a longer value grows to the
    // left.
    expectFrame(h.label("aMaxZf").frame, {800 - 5 - 2 - plate("aMaxZf"), top + 1, plate("aMaxZf"), 14}, "aMaxZf");
    EXPECT_EQ(h.label("aMaxZf").alignment, 1);
    // No volume traded: no value, and no plate either.
    EXPECT_TRUE(h.label("aMaxV").text.isEmpty());
    // An empty text keeps the full column width of 150 and a clear background. That is why aMaxV
    // is left out of the colour check below.
    expectFrame(h.label("aMaxV").frame, {7, h.model().GetZbTop(), 150, 14}, "aMaxV");
    EXPECT_EQ(h.label("aMaxV").background, kiv::charts::kZstClear);
    for (const char* name : {"aMaxP", "aBaseP", "aMinP", "aMaxZf", "aMinZf"})
        EXPECT_EQ(h.label(name).background, EKivGetData::GetNSColor(h.cfg.HQ_BACKCOLOR)) << name;
}

}  // namespace

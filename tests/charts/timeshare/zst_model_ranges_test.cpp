/*
 * Checks how the model turns a quote and its series into scales: the price range and its labels,
 * the volume and auction scales, the right margin and the ranges of the indicator panes. Quote and
 * series are written straight into the model's fields, so the intake doesn't run and a case has to
 * supply what the intake would have set. calIt then works out the range, corrects the minutes and
 * writes the axis texts. CalcMaxMin and CalcMaxMin_unit do the panes, for which the cases also
 * size m_AnalyseData and m_DrawNum.
 */
#include <gtest/gtest.h>

#include "charts/timeshare/ZstTestSupport.h"

namespace {

using kiv::charts::ZstModel;
using zsttest::Fixture;

// One scenario for calIt. The setup gets the settings as well as the model, because the limit
// scale and the overlay are switched on in the settings.
struct RangeCase {
    const char* name;
    std::function<void(ZstModel&, CustomSetting&)> setup;
    float high;
    float low;
    QStringList prices;    // aMaxP, aHMidP, aBaseP, aLMidP, aMinP; empty: not checked
    QStringList percents;  // aMaxZf, aHMidZf, aLMidZf, aMinZf
};

// A high of 0 stands for a day without a trade and makes price and volume 0 as well. Otherwise the
// price lies halfway, so day(10, 10.5f, 9.8f) stands at 10.15. The volume above 0 matters too:
// without it the top volume text stays empty.
EKivSinHqInfo day(float close, float high, float low) {
    EKivSinHqInfo q = zsttest::quote("600000", 1, close);
    q.maxP = high;
    q.minP = low;
    q.nowP = high > 0 ? (high + low) / 2 : 0;
    q.volume = high > 0 ? 1000 : 0;
    return q;
}

TEST(ZstModelRanges, PriceRangeTable) {
    // The plain rule takes the larger distance from the close and applies it to both sides: 10.5
    // is 0.5 above 10 and 9.8 is 0.2 below, so the range is 9.5 to 10.5. The middle labels lie
    // halfway to the close. Later rows show what departs from this rule.
    const std::vector<RangeCase> cases = {
        {"symmetric about the close",
         [](ZstModel& m, CustomSetting&) { m.currInfo = day(10, 10.5f, 9.8f); },
         10.5f,
         9.5f,
         {"10.50", "10.25", "10.00", "9.75", "9.50"},
         {"5.00%", "2.50%", "-2.50%", "-5.00%"}},
        // The percentages are of the prices written: the top reads 10.30
        // and 3.00% although the range reaches 10.304.
        {"a range that rounds",
         [](ZstModel& m, CustomSetting&) { m.currInfo = day(10, 10.304f, 9.9f); },
         10.304f,
         9.696f,
         {"10.30", "10.15", "10.00", "9.85", "9.70"},
         {"3.00%", "1.50%", "-1.50%", "-3.00%"}},
        {"unmoved share",
         [](ZstModel& m, CustomSetting&) {
             // High, low and close are equal, which would give a range of no height and nothing to
             // divide by when a price is placed in it. A share is opened by 0.02 each way, so the
             // five labels step by 0.01.
             m.currInfo = day(10, 10, 10);
             m.m_MinuteData = zsttest::minutes({10, 10, 10});
         },
         10.02f,
         9.98f,
         {"10.02", "10.01", "10.00", "9.99", "9.98"},
         {}},
        {"unmoved index",
         [](ZstModel& m, CustomSetting&) {
             EKivSinHqInfo q = day(3000, 3000, 3000);
             // For an index the unmoved range is opened by 2 whole points each way instead, and
             // the labels are written without decimals.
             q.zsflag = 1;
             m.currInfo = q;
             m.m_MinuteData = zsttest::minutes({3000, 3000});
         },
         3002,
         2998,
         {"3002", "3001", "3000", "2999", "2998"},
         {}},
        {"no trade yet, a bid",
         [](ZstModel& m, CustomSetting&) {
             EKivSinHqInfo q = day(10, 0, 0);
             q.nowP = 0;
             // With no traded price to measure, the bid stands in: 10.05 is 0.05 above the close,
             // and the same distance below gives 9.95.
             q.buyP = {10.05f};
             m.currInfo = q;
         },
         10.05f,
         9.95f,
         {},
         {}},
        {"limit scale",
         [](ZstModel& m, CustomSetting& s) {
             s.setM_nzst_cordsys(1);
             EKivSinHqInfo q = day(10, 10.3f, 9.9f);
             // The two limit prices become the ends of the scale, and the day's own 10.3 and 9.9
             // play no part. The top label is (11 - 10) / 10 = 10.00%. The minute with price 0
             // must not pull the low down.
             q.fztj = 11;
             q.fdtj = 9;
             m.currInfo = q;
             m.m_MinuteData = zsttest::minutes({10, 0, 10.2f});
         },
         11,
         9,
         {"11.00", "10.50", "10.00", "9.50", "9.00"},
         {"10.00%", "5.00%", "-5.00%", "-10.00%"}},
        {"auction widens",
         [](ZstModel& m, CustomSetting&) {
             m.currInfo = day(10, 10.5f, 9.8f);
             m.m_babjhjjzst = m.m_bshowabjhjj = true;
             // Symmetry gives 9.5 to 10.5 first, then the auction price of 10.9 lifts the top
             // alone. The upper middle becomes (10.9 + 10) / 2 = 10.45, or 4.50%, while the lower
             // middle stays at 9.75. Mirroring after this step would push the low to 9.1.
             m.m_JhjjData = {Jhjj_Unit{33300, 10.9f, 100, -50}, Jhjj_Unit{33360, 10.2f, 300, 20}};
         },
         // Widened after the symmetry: the two halves differ.
         10.9f,
         9.5f,
         {"10.90", "10.45", "10.00", "9.75", "9.50"},
         {"9.00%", "4.50%", "-2.50%", "-5.00%"}},
        {"overlay widens",
         [](ZstModel& m, CustomSetting& s) {
             s.setM_nautolayType_zst(1);
             m.m_bkivvertmode = true;
             m.currInfo = day(10, 10.1f, 9.95f);
             EKivSinHqInfo raw = *m.currInfo;
             raw.zscode_zst = "000001";
             raw.zssetcode_zst = 1;
             // The overlay's code is looked up in the raw quote and its moves are applied to
             // m_fbaseprice. Today's intake would normally fill both, so they are set by hand
             // here.
             m.rawcurrInfo = raw;
             m.m_fbaseprice = 10;
             m.m_MinuteData_LayZs = zsttest::minutes({3000});
             m.m_fbaseprice_layzs = 3000;
             // The share alone reaches 9.9 to 10.1. The overlay's moves are carried over as
             // proportions: 3090 / 3000 on a base of 10 gives 10.3, and 2940 / 3000 gives 9.8.
             m.m_maxprice_layzs = 3090;  // +3%
             m.m_minprice_layzs = 2940;  // -2%
         },
         10.3f,
         9.8f,
         {},
         {}},
        {"five days widened half a percent",
         [](ZstModel& m, CustomSetting&) {
             m.m_bduorzst = true;
             m.currInfo = day(10, 10.4f, 9.6f);
             // The high of 10.4 becomes 10.452 and the low of 9.6 becomes 9.552, each end moved
             // outwards by half a percent of its own price.
             m.m_MinuteData = zsttest::minutes({10.2f, 10.4f, 9.6f});
         },
         10.4f * 1.005f,
         9.6f * 0.995f,
         {},
         {}},
    };
    for (const RangeCase& c : cases) {
        // A new model for each row, since the setups switch on flags and settings that would carry
        // over into the next one.
        Fixture f;
        c.setup(f.model, f.custom);
        f.model.calIt();
        // The tolerance absorbs float error but is finer than the labels' rounding: 10.304 cut to
        // 10.30 would fail here, which keeps the range and its written form apart.
        EXPECT_NEAR(f.model.m_dMaxPrice, c.high, 1e-4) << c.name;
        EXPECT_NEAR(f.model.m_dMinPrice, c.low, 1e-4) << c.name;
        const auto& t = f.model.axisTexts();
        if (!c.prices.isEmpty()) {
            EXPECT_EQ((QStringList{t.aMaxP, t.aHMidP, t.aBaseP, t.aLMidP, t.aMinP}), c.prices) << c.name;
        }
        if (!c.percents.isEmpty()) {
            EXPECT_EQ((QStringList{t.aMaxZf, t.aHMidZf, t.aLMidZf, t.aMinZf}), c.percents) << c.name;
        }
    }
}

TEST(ZstModelRanges, AuctionVolumeScaleTakesMatchedAndLeftOver) {
    Fixture f;
    f.model.currInfo = day(10, 10.5f, 9.8f);
    f.model.m_babjhjjzst = f.model.m_bshowabjhjj = true;
    // The left-over amount counts by size, not by sign: 100 + 50 = 150 beats 120 + 10 = 130. The
    // scale adds a fifth on top, so 150 becomes 180.
    f.model.m_JhjjData = {Jhjj_Unit{33300, 10, 100, -50}, Jhjj_Unit{33360, 10, 120, 10}};
    f.model.calIt();
    EXPECT_FLOAT_EQ(f.model.m_dmaxJhjjVol, 150 * 1.2f);
    f.model.m_bshowabjhjj = false;
    f.model.m_JhjjData.clear();
    f.model.calIt();
    EXPECT_FLOAT_EQ(f.model.m_dmaxJhjjVol, 150 * 1.2f);  // kept without the zone
}

TEST(ZstModelRanges, MinuteRecordsAreCorrectedInPlaceOutsideTheLimitScale) {
    Fixture f;
    f.model.currInfo = day(10, 10.2f, 9.9f);
    std::vector<Minute_Unit> ms = zsttest::minutes({0, 10.1f, 0, 10.2f});
    ms[0].average = 0;
    ms[1].average = 20;  // too far from the close
    ms[2].average = 10.05f;
    // Stored as a copy, so ms keeps its zeros and can serve as the uncorrected input of the second
    // model below.
    f.model.m_MinuteData = ms;
    f.model.calIt();
    const auto& m = f.model.m_MinuteData;
    // Nothing comes before the first minute, so its missing price takes the close.
    EXPECT_FLOAT_EQ(m[0].now, 10);
    EXPECT_FLOAT_EQ(m[0].average, 10);
    EXPECT_FLOAT_EQ(m[1].average, 10);
    EXPECT_FLOAT_EQ(m[2].now, 10.1f);  // the previous minute's price
    EXPECT_FLOAT_EQ(m[2].average, 10.05f);

    // On the limit scale the missing price stays 0, so code that reads the minutes afterwards has
    // to expect zeros there.
    Fixture limited([](CustomSetting& s) { s.setM_nzst_cordsys(1); });
    limited.model.currInfo = day(10, 10.2f, 9.9f);
    limited.model.m_MinuteData = ms;
    limited.model.calIt();
    EXPECT_FLOAT_EQ(limited.model.m_MinuteData[2].now, 0);
}

TEST(ZstModelRanges, NoPriceAndNoCloseLeaveLabelsEmpty) {
    Fixture f;
    EKivSinHqInfo q = zsttest::quote("600000", 1, 0);
    q.nowP = 0;
    f.model.currInfo = q;
    // With neither a price nor a close there is nothing to centre a range on, so both ends are 0
    // and the labels are left blank.
    f.model.calIt();
    EXPECT_FLOAT_EQ(f.model.m_dMaxPrice, 0);
    EXPECT_FLOAT_EQ(f.model.m_dMinPrice, 0);
    EXPECT_TRUE(f.model.axisTexts().aMaxP.isEmpty());
    EXPECT_TRUE(f.model.axisTexts().aMinZf.isEmpty());

    // A previous close of 0 with a price: prices shown, no percentages.
    q.nowP = 5;
    q.maxP = 5.5f;
    q.minP = 4.5f;
    // A percentage would divide by the close of 0, so those texts are left empty.
    f.model.currInfo = q;
    f.model.calIt();
    EXPECT_FALSE(f.model.axisTexts().aMaxP.isEmpty());
    EXPECT_TRUE(f.model.axisTexts().aMaxZf.isEmpty());
    EXPECT_TRUE(f.model.axisTexts().aHMidZf.isEmpty());
    EXPECT_TRUE(f.model.axisTexts().aMinZf.isEmpty());
}

TEST(ZstModelRanges, VolumeAxisTextsByMarketClass) {
    struct Case {
        int market;
        float maxVol;
        float dayVolume;
        QString top;
        QString mid;
    };
    const std::vector<Case> cases = {
        {22, 300000000, 1, "3.0亿", "1.5亿"}, {22, 150000, 1, "15.0万", "75000"}, {0, 150000, 1, "15.0万", "7.5万"},
        {0, 150000, 0, "", "7.5万"},          {0, 90000, 1, "90000", "45000"},
    };
    // The two market classes part at the middle label. For a top of 150000 market 22 writes the
    // half as 75000, while market 0 writes 7.5万, in the unit of its top label. For 90000 market 0
    // writes both in plain digits. With a day volume of 0 the top text is blank but the middle one
    // is still written.
    for (const Case& c : cases) {
        Fixture f;
        EKivSinHqInfo q = day(10, 10.5f, 9.8f);
        q.setcode = c.market;
        q.volume = c.dayVolume;
        f.model.currInfo = q;
        Minute_Unit m;
        m.now = 10;
        m.average = 10;
        // Works back from the wanted top, as the scale adds a tenth to the largest minute. For
        // 150000 this gives 136364, and 1.1 times that is about 150000 again. The 0.5 rounds where
        // the cast would cut.
        m.nowvol = static_cast<uint32_t>(c.maxVol / 1.1f + 0.5f);
        f.model.m_MinuteData = {m};
        f.model.calIt();
        EXPECT_EQ(f.model.axisTexts().aMaxV, c.top) << c.market << " " << c.maxVol;
        EXPECT_EQ(f.model.axisTexts().aMidV, c.mid) << c.market << " " << c.maxVol;
    }
}

TEST(ZstModelRanges, RightMarginFitsTheWidestText) {
    Fixture f;
    // The fixture starts in the panel layout, where the margin isn't fitted, so the flag has to be
    // cleared before calIt.
    f.model.m_btirbmode = false;
    f.model.currInfo = day(1.5f, 1.6f, 1.4f);
    f.model.calIt();
    EXPECT_FLOAT_EQ(f.model.m_nrightblank, 35);  // "1.60" is narrow
    f.model.currInfo = day(12345.5f, 12346, 12345);
    f.model.calIt();
    // The fit allows 7 for each character and 5 more. The four characters of the earlier label
    // need 33, which is below 35, so 35 held as the smallest margin. A label of eight characters
    // needs 61.
    EXPECT_FLOAT_EQ(f.model.m_nrightblank, 7 * f.model.axisTexts().aMaxP.size() + 5);
    // In the panel layout the labels sit inside the chart: no fit.
    Fixture panel;
    panel.model.currInfo = day(12345.5f, 12346, 12345);
    panel.model.calIt();
    EXPECT_FLOAT_EQ(panel.model.m_nrightblank, 35);
}

// Fills a pane's records with one line whose values are given per minute.
std::vector<zb_Unit> records(const std::vector<float>& values) {
    std::vector<zb_Unit> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) out[i].SetFloatValue(1, values[i]);
    return out;
}

// The volume formula's sticks stand on the pane's bottom: its scale starts
// at 0 whatever its quietest minute.
TEST(ZstModelRanges, PaneRangesByNameWindowAndVolumeFromZero) {
    struct Case {
        const char* formula;
        std::vector<float> values;
        float high;
        float low;
    };
    // In the first row the low of -7 outweighs the high of 3, so the high is raised to 7 and zero
    // lies in the middle. It doesn't work the other way: 9 and -2 stay as they are. KDJ records
    // without values end at 0 and 0 and not at the no-value mark, and SAR gives 0 and 0 in spite
    // of its values.
    const std::vector<Case> cases = {
        {"MACD", {3, -7, 1}, 7, -7},           {"MACD", {9, -2}, 9, -2},
        {"KDJ", {kNoValue, kNoValue}, 0, 0},   {"SAR", {5, 6}, 0, 0},
        {"BOLL", {10.2f, 10.3f}, 10.6f, 9.4f}, {"VOL", {0, 50, 80}, 80, 0},
        {"VOL", {30, 50, 80}, 80, 0},          {"RSI", {0, 50, 80}, 80, 0},
    };
    for (const Case& c : cases) {
        Fixture f;
        // BOLL takes these two as its range and not its own values of 10.2 and 10.3, so it is
        // drawn on the scale of the prices.
        f.model.m_MaxPrice = 10.6f;
        f.model.m_MinPrice = 9.4f;
        // The window has to cover the records handed in, so both the bar count and the drawn count
        // are set to their number.
        f.model.m_AnalyseData.resize(c.values.size());
        f.model.m_DrawNum = static_cast<int>(c.values.size());
        float hi = 0;
        float lo = 0;
        f.model.CalcMaxMin_unit(*f.engine.FindFormula(c.formula), records(c.values), true, &hi, &lo);
        EXPECT_FLOAT_EQ(hi, c.high) << c.formula;
        EXPECT_FLOAT_EQ(lo, c.low) << c.formula;
    }
    Fixture f;
    // Started at 1 so that the call for a pane not shown must overwrite them. It marks the range
    // as absent, although the records hold values.
    float hi = 1;
    float lo = 1;
    f.model.CalcMaxMin_unit(0, records({1, 2}), false, &hi, &lo);
    EXPECT_EQ(hi, kNoValue);
    EXPECT_EQ(lo, kNoValue);
}

TEST(ZstModelRanges, PanesWithTheSameFormulaShareTheBottomPanesRange) {
    Fixture f;
    const int kdj = *f.engine.FindFormula("KDJ");
    // The same formula in two panes makes the top one take the bottom pane's result of 1 to 5. A
    // change that gave each pane its own scan would show up here as 100 to 200.
    f.model.m_nbotzbindex = f.model.m_ntopzbindex = kdj;
    f.model.m_ZbData = records({1, 5});
    f.model.m_ZbDataTop = records({100, 200});  // not read: the copy wins
    f.model.m_AnalyseData.resize(2);
    f.model.m_DrawNum = 2;
    f.model.m_bshowf3zbflag = false;
    f.model.CalcMaxMin();
    EXPECT_FLOAT_EQ(f.model.m_MaxZb_Top, 5);
    EXPECT_FLOAT_EQ(f.model.m_MinZb_Top, 1);
    EXPECT_EQ(f.model.m_MaxZb_f3, kNoValue);
}

TEST(ZstModelRanges, PricePaneFormulaMergesIntoThePriceRange) {
    Fixture f;
    // The two formulas relate to the price chart in different ways: the first is drawn over it,
    // the second takes its place. They are registered with different last arguments, and
    // CalcMaxMin has to tell them apart.
    const int over = f.engine.add("MA", 1, 0, 1);
    const int instead = f.engine.add("ZZ", 1, 0, 512);
    f.model.m_ZbDataTop = records({9, 12});
    f.model.m_AnalyseData.resize(2);
    f.model.m_DrawNum = 2;

    f.model.m_ntopzbindex = over;
    // The pane's 9 to 12 lies outside the price range of 10 to 11 on both sides, so both ends have
    // to move. The results are written back into the price range itself, which is why it is reset
    // before each further call.
    f.model.m_dMaxPrice = 11;
    f.model.m_dMinPrice = 10;
    f.model.CalcMaxMin();
    EXPECT_FLOAT_EQ(f.model.m_dMaxPrice, 12);
    EXPECT_FLOAT_EQ(f.model.m_dMinPrice, 9);

    // Replacing the price chart: the pane's range, shown or not.
    f.model.m_ntopzbindex = instead;
    f.model.m_bshowtopzbflag = false;
    f.model.m_dMaxPrice = 11;
    f.model.m_dMinPrice = 10;
    // Left-over values that must not reach the price range: it has to come from the records, 9 to
    // 12, and not from this 20 to 30.
    f.model.m_MaxZb_Top = 30;
    f.model.m_MinZb_Top = 20;
    f.model.CalcMaxMin();
    EXPECT_FLOAT_EQ(f.model.m_dMaxPrice, 12);
    EXPECT_FLOAT_EQ(f.model.m_dMinPrice, 9);
    EXPECT_EQ(f.model.m_MaxZb_Top, kNoValue);  // the hidden pane keeps no range
    // Without records the price range stays as it was.
    f.model.m_ZbDataTop.clear();
    f.model.m_dMaxPrice = 11;
    f.model.CalcMaxMin();
    EXPECT_FLOAT_EQ(f.model.m_dMaxPrice, 11);
}

}  // namespace

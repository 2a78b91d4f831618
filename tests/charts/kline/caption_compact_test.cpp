/*
 * Checks what the caption pass writes into the labels in the chart's compact form, where the
 * header normally shows the quote and not the bar under the cursor. A test builds a LiveChart,
 * changes a few fields of the model, layout or settings, runs drawCaption and compares texts,
 * colours and frames. Quote and bars have different prices, so a label's text tells which of them
 * it came from. Labels keep their text between passes, so each case in a loop starts from a new
 * chart.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "CaptionFixture.h"

using namespace kiv::charts;
using kivtest::CaptionChart;
using kivtest::LayoutModes;

namespace {

// The live chart with the crosshair hidden over closes 10 and 11, and a
// quote that differs from every bar.
struct LiveChart : CaptionChart {
    // The bars close at 10 and 11 while the quote stands at 21 over a previous close of 20, a rise
    // of 1.00 or 5.00%. Tests that call bars again keep this quote.
    explicit LiveChart(LayoutModes modes = {}) : CaptionChart(withDyna(modes)) {
        bars({10, 11});
        layout.cross.showFlag = false;
        EKivSinHqInfo& q = *model.currInfo;
        q.nowP = 21;
        q.closeP = 20;
        q.openP = 20.5f;
        q.maxP = 22;
        q.minP = 19;
        q.volume = 5000;
        q.amount = 123456789.0f;
    }
    // Static, because it runs before the base is built. It turns the compact form on whatever
    // modes the test passes.
    static LayoutModes withDyna(LayoutModes m) {
        m.dyna = true;
        return m;
    }
};

}  // namespace

// Runs all twelve combinations of the setting, the adjustment label's alpha and the adjustment
// flag. The captions stay the same in each; only the source of the prices changes.
TEST(KlineCaptionCompact, HeaderSourceByAdjustmentLabel) {
    for (bool jshq : {false, true}) {
        for (float alpha : {0.0f, 0.5f, 1.0f}) {
            for (int fq : {0, 1}) {
                LiveChart chart;
                chart.caption.settings.m_bherititle_jshq = jshq;
                chart.label("m_fqlabel").alpha = alpha;
                chart.model.fqFlag = fq;
                chart.caption.drawCaption();
                // The bar is the source only when the setting is off and the label is visible, and
                // not when an unadjusted chart has it at full alpha. So flag 0 gives the bar at
                // alpha 0.5 and the quote at 1.
                const bool bar = !jshq && alpha != 0 && (fq != 0 || alpha != 1);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(jshq).arg(alpha).arg(fq).toStdString());
                EXPECT_EQ(chart.label("lOpen").text, bar ? QStringLiteral("10.90") : QStringLiteral("20.50"));
                // This label holds the previous close: 10.00 is the close of the bar before the
                // last one, 20.00 that of the quote.
                EXPECT_EQ(chart.label("lClose").text, bar ? QStringLiteral("10.00") : QStringLiteral("20.00"));
                EXPECT_EQ(chart.title(10).text, bar ? QStringLiteral("11.00") : QStringLiteral("21.00"));
                EXPECT_EQ(chart.title(3).text, QStringLiteral("昨收"));
                EXPECT_EQ(chart.title(0).text, QStringLiteral("今开"));
            }
        }
    }
}

// With price and volume both 0, the previous close stands in for the price in the level colour and
// the change is zero. High and low read 0.00 although the quote still holds 22 and 19.
TEST(KlineCaptionCompact, BeforeTheFirstTrade) {
    LiveChart chart;
    chart.model.currInfo->nowP = 0;
    chart.model.currInfo->volume = 0;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.title(10).text, QStringLiteral("20.00"));
    EXPECT_EQ(chart.title(10).textColor, chart.caption.colours.priceLevel);
    EXPECT_EQ(chart.title(14).text, QStringLiteral("0.00"));
    EXPECT_EQ(chart.title(15).text, QStringLiteral("0.00%"));
    EXPECT_EQ(chart.label("lHigh").text, QStringLiteral("0.00"));
    EXPECT_EQ(chart.label("lLow").text, QStringLiteral("0.00"));
    EXPECT_EQ(chart.title(5).text, QStringLiteral("0"));
}

TEST(KlineCaptionCompact, WithoutBarsOnlyNameAndCode) {
    // Two ways to have no bar under the cursor: 0 with the bars cleared, and 2 when the last of
    // the two bars is 1.
    for (int cursor : {0, 2}) {
        LiveChart chart;
        if (cursor == 0) chart.model.m_AnalyseData.clear();
        chart.model.cursor = cursor;
        std::vector<FxtLabel> before;
        // Copies of all labels before the pass, later used as the expected state.
        for (int i = 0; i < chart.layout.board().size(); ++i) before.push_back(chart.layout.board().at(i));
        // Without bars the values go as well: they are of bars no longer
        // held. A cursor past the bars leaves them.
        if (cursor == 0) {
            // The names cover the averages, the header values and the outputs of the panes.
            // Clearing them in the copy makes the comparison below demand that the pass clears
            // them too.
            for (FxtLabel& l : before) {
                static const QRegularExpression kValue(QStringLiteral(
                    "^(preMa|pMA)\\d+$|^l(Open|High|Low|Close|Date|Zaf)$|^(mainzb|vol|zb|zbf[345]_)\\d+$"));
                if (kValue.match(l.name).hasMatch()) l.text.clear();
            }
        }
        chart.caption.drawCaption();
        for (int i = 0; i < chart.layout.board().size(); ++i) {
            // Titles have no name, so an unnamed label is known by its position. A named one gets
            // -1 and is never skipped.
            const int index = chart.layout.board().at(i).name.isEmpty() ? i : -1;
            if (index == chart.layout.titleArray[8] || index == chart.layout.titleArray[9]) continue;
            EXPECT_EQ(chart.layout.board().at(i), before[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_EQ(chart.title(8).text, QStringLiteral("浦发银行"));
        EXPECT_EQ(chart.title(9).text, QStringLiteral("600000"));
        EXPECT_DOUBLE_EQ(chart.title(8).frame.width, 36 + 5);
    }
}

// Any negative cursor becomes the index of the last bar, and the pass stores it in the model: 1
// with two bars, -1 with none.
TEST(KlineCaptionCompact, NegativeCursorIsWrittenBack) {
    LiveChart chart;
    chart.model.cursor = -5;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.model.cursor, 1);
    LiveChart empty;
    empty.model.m_AnalyseData.clear();
    empty.model.cursor = -5;
    empty.caption.drawCaption();
    EXPECT_EQ(empty.model.cursor, -1);
}

// Tries all 32 combinations of five switches, one bit each, and works out by rule which rows must
// be written. In a failure the traced number gives the switches: 19 is 16 + 2 + 1, so two panes,
// volume at the bottom and no bottom outputs.
TEST(KlineCaptionCompact, PaneDispatch) {
    for (int bits = 0; bits < 32; ++bits) {
        const bool two = bits & 1, botVol = bits & 2, midVol = bits & 4, hide = bits & 8, empty = bits & 16;
        LiveChart chart;
        // The compact layout makes two panes; the dispatch reads the flag.
        chart.model.m_btwomode = two;
        chart.model.volRect = {0, 300, 600, 60};
        chart.model.m_nbotzbindex = botVol ? 0 : 1;
        chart.model.m_nmidzbindex = midVol ? 0 : 1;
        chart.layout.m_bhideftflag = hide ? 1 : 0;
        chart.model.m_MaxVol = 1000;
        if (empty) chart.model.m_ZbData.clear();
        // Seeded so that an empty text afterwards proves the pass cleared the label, not that it
        // was never filled.
        for (const char* name : {"prevol", "vol1", "prezb", "zb1"}) chart.label(name).text = QStringLiteral("old");
        chart.caption.drawCaption();

        // The volume row belongs to the bottom pane's formula with two panes and to the middle
        // pane's otherwise, and hiding suppresses it in both.
        const bool volume = !hide && ((two && botVol) || (!two && midVol));
        // With three panes, missing bottom outputs also stop the volume row, as in case 20. With
        // two panes its title is still written.
        const bool volWritten = volume && (two || !empty);
        // With two panes the volume row takes the place of the bottom row, so in case 3 prevol is
        // filled and prezb is empty.
        const bool botWritten = !(volume && two) && !empty;
        // When the bottom pane holds the volume, the values come from its outputs: case 19 shows
        // the title VOL(5,10) with vol1 empty.
        const bool volValues = botVol ? !empty : true;
        SCOPED_TRACE(bits);
        EXPECT_EQ(chart.label("prevol").text, volWritten ? QStringLiteral("VOL(5,10)") : QString());
        EXPECT_EQ(chart.label("vol1").text.isEmpty(), !(volWritten && volValues));
        EXPECT_EQ(chart.label("prezb").text.isEmpty(), !botWritten);
        EXPECT_EQ(chart.label("zb1").text.isEmpty(), !botWritten);
        // The third to fifth panes are never touched.
        EXPECT_EQ(chart.label("zbf3_1").text, QString());
    }
}

TEST(KlineCaptionCompact, VolumeRowLeavesAGapForAMissingValue) {
    LiveChart chart;
    chart.model.m_btwomode = false;
    chart.model.volRect = {0, 300, 600, 60};
    chart.model.m_nmidzbindex = 0;
    chart.model.m_MaxVol = 1000;
    // Only the middle outputs are replaced, since the volume row reads them in this form. The
    // second one is missing.
    chart.model.m_ZbDataMid.assign(2, kivtest::unitOf({100, kivtest::kNoValueMarker, 300}));
    chart.caption.drawCaption();
    const FxtLabel& one = chart.label("vol1");
    const FxtLabel& two = chart.label("vol2");
    EXPECT_EQ(one.text, QStringLiteral(" 100"));
    EXPECT_EQ(two.text, QString());
    EXPECT_DOUBLE_EQ(two.frame.width, 0);
    // The empty vol2 has no width, yet vol3 starts 10 points after the end of vol1 and does not
    // close up to it.
    EXPECT_DOUBLE_EQ(chart.label("vol3").frame.x, one.frame.x + one.frame.width + 10);
    EXPECT_EQ(chart.label("vol3").text, QStringLiteral(" 300"));
    EXPECT_EQ(chart.label("vol4").text, QString());
}

TEST(KlineCaptionCompact, ShortDateAndAmountByMarket) {
    LiveChart chart;
    chart.bars({10, 11}, 3);
    // 5 January 2024 was a Friday, hence the 五 in the expected text.
    chart.model.m_AnalyseData.back().date = 20240105;
    chart.caption.drawCaption();
    EXPECT_EQ(chart.title(11).text, QStringLiteral("2024/01/05/五 14:30"));
    // The date is written but stays invisible.
    EXPECT_EQ(chart.title(11).opacity, 0);

    // Amounts are scaled by 亿 (1e8) or 万 (1e4), and zero has no unit. 123456789 gives 1.23亿, or
    // 1.2亿 with market code 2, which takes one decimal where 1 and 71 take two. The index flag
    // changes nothing.
    struct Case {
        bool index;
        int setcode;
        float amount;
        const char* text;
    } cases[] = {{true, 1, 123456789.0f, "1.23亿"},
                 {false, 1, 123456789.0f, "1.23亿"},
                 {false, 2, 123456789.0f, "1.2亿"},
                 {true, 1, 5000, "0.50万"},
                 {false, 1, 5000, "0.50万"},
                 {false, 2, 5000, "0.5万"},
                 {false, 71, 0, "0.00"},
                 {false, 2, 0, "0.0"}};
    for (const Case& c : cases) {
        LiveChart live;
        live.model.currInfo->zsflag = c.index ? 1 : 0;
        // Only the model's code changes; the quote keeps 1. The number of decimals therefore
        // follows the model.
        live.model.m_nsetcode = c.setcode;
        live.model.currInfo->amount = c.amount;
        live.caption.drawCaption();
        EXPECT_EQ(live.title(18).text, QString::fromUtf8(c.text)) << c.setcode << " " << c.amount;
    }
}

// With the flag off the five averages and their caption are emptied, while the header still takes
// its prices from the quote. The caption of the previous close becomes the short " 收 ".
TEST(KlineCaptionCompact, StripFormEmptiesTheAverages) {
    LiveChart chart;
    chart.model.m_bzsmode = false;
    chart.caption.drawCaption();
    for (const char* name : {"preMa5", "pMA5", "pMA10", "pMA20", "pMA60", "pMA240"})
        EXPECT_EQ(chart.label(name).text, QString()) << name;
    EXPECT_EQ(chart.title(3).text, QStringLiteral(" 收 "));
    EXPECT_EQ(chart.label("lClose").text, QStringLiteral("20.00"));
    // (21 - 20) / 20 is 5.00%.
    EXPECT_EQ(chart.label("lZaf").text, QStringLiteral("5.00%"));
    // The main pane's title is written in every mode.
    EXPECT_EQ(chart.label("mainzb").text, QStringLiteral("MA(5,10,20,60)"));
    EXPECT_EQ(chart.label("prezb").alpha, 0);
}

// The compact form applies only when the crosshair is hidden, the chart is not vertical and no
// drag is under way. Each later case breaks one of these conditions.
TEST(KlineCaptionCompact, HandOverOnlyWithoutCrosshairOrDrag) {
    struct Case {
        bool shown;
        bool vertical;
        int drag;
        bool compact;
    } cases[] = {{false, false, 0, true}, {true, false, 0, false}, {false, true, 0, false}, {false, false, 1, false}};
    for (const Case& c : cases) {
        LiveChart chart({.vertical = c.vertical, .nftnum = 2});
        chart.layout.cross.showFlag = c.shown;
        chart.caption.m_bdragflag = c.drag;
        chart.caption.drawCaption();
        // The compact form shows the quote, the full pass the bar.
        EXPECT_EQ(chart.title(10).text, c.vertical  ? QString()
                                        : c.compact ? QStringLiteral("21.00")
                                                    : QStringLiteral("11.00"))
            << c.shown << c.vertical << c.drag;
    }
}

// The edition flag outranks the three-decimal setting: with both on, the outputs keep two
// decimals. Either of them puts the period before the value, as in MA5:1.234, while the plain form
// has only a leading space.
TEST(KlineCaptionCompact, MainPaneAverageFormats) {
    struct Case {
        bool tirb;
        bool three;
        const char* outputs;
    } cases[] = {{false, false, " 1.23| 1.26| 2.00| 3.00"},
                 {false, true, "MA5:1.234|10:1.256|20:2.000|60:3.000"},
                 {true, false, "MA5:1.23|10:1.26|20:2.00|60:3.00"},
                 {true, true, "MA5:1.23|10:1.26|20:2.00|60:3.00"}};
    for (const Case& c : cases) {
        LiveChart chart({.tirb = c.tirb});
        chart.caption.settings.m_bjjzq_maxsflag_3 = c.three;
        chart.model.m_gglb = QStringLiteral("FUND");
        chart.model.currInfo->xsflag = 3;
        // Wide enough that all four outputs fit, so none is missing for lack of room.
        chart.model.kLineRect.width = 5000;
        // 1.234 and 1.256 differ in the third decimal, so rounding shows: 1.23 and 1.26 with two
        // decimals, unchanged with three.
        chart.model.m_ZbDataTop.assign(2, kivtest::unitOf({1.234f, 1.256f, 2, 3}));
        chart.caption.drawCaption();
        QStringList texts;
        for (const char* name : {"mainzb1", "mainzb2", "mainzb3", "mainzb4"}) texts << chart.label(name).text;
        EXPECT_EQ(texts.join(QLatin1Char('|')), QString::fromLatin1(c.outputs)) << c.tirb << c.three;
        // The edition hides the title; otherwise it shows, 5 points before the first output.
        const FxtLabel& title = chart.label("mainzb");
        EXPECT_EQ(title.alpha, c.tirb ? 0 : 1);
        EXPECT_EQ(title.text.isEmpty(), c.tirb);
    }
}

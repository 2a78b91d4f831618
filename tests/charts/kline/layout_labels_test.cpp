#include <gtest/gtest.h>

#include "LayoutFixture.h"

using namespace kiv::charts;
using kivtest::LayoutChart;
using kivtest::LayoutModes;

namespace {

EKivSinHqInfo stock(int setcode = 1, bool index = false) {
    EKivSinHqInfo q;
    q.setcode = setcode;
    q.zsflag = index ? 1 : 0;
    q.dataPreMac = 2;
    q.zsname_fxt = QStringLiteral("上证指数");
    return q;
}

// A chart holding bars of a security whose market class takes adjustment.
void withBars(LayoutChart& chart, int period = 4, bool index = false) {
    FxtModel& m = chart.model;
    m.periodIndex = period;
    m.m_nsetcode = 1;
    m.m_gglb = QStringLiteral("AGG");
    m.currInfo = stock(1, index);
    m.m_AnalyseData.resize(30);
    for (int i = 0; i < 30; ++i) m.m_AnalyseData[static_cast<std::size_t>(i)].date = 20240101 + i;
}

}  // namespace

TEST(KlineLayoutLabels, CreationGivesEveryFamilyItsTagsFontsAndActions) {
    struct Case {
        const char* what;
        LayoutModes modes;
    } cases[] = {
        {"no sub panes", {.nftnum = 0}}, {"two sub panes", {.nftnum = 2}}, {"three", {.nftnum = 3}},
        {"four", {.nftnum = 4}},         {"edition", {.tirb = true}},      {"framed titles", {.framed = true}},
        {"two-pane", {.twomode = true}}, {"landscape", {.heri = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        FxtLabelBoard& board = chart.layout.board();
        EXPECT_EQ(chart.layout.titleArray.size(), 19u);
        // The scales of every pane, panes f3 to f5 included.
        ASSERT_EQ(chart.layout.axisArray.size(), 19u);
        // Every pane family exists whatever the pane count; the ones the
        // count leaves out are transparent.
        for (const char* family : {"prevol", "prezb", "prezbf3", "prezbf4", "prezbf5", "mainzb"}) {
            const QString name = QString::fromLatin1(family);
            ASSERT_GE(board.find(name), 0) << family;
            const QString prefix = name == QStringLiteral("prevol")   ? QStringLiteral("vol")
                                   : name == QStringLiteral("prezb")  ? QStringLiteral("zb")
                                   : name == QStringLiteral("mainzb") ? QStringLiteral("mainzb")
                                                                      : name.mid(3) + QStringLiteral("_");
            for (int k = 1; k <= 16; ++k) {
                const FxtLabel* out = board.get(prefix + QString::number(k));
                ASSERT_NE(out, nullptr) << family << k;
                EXPECT_EQ(out->textColor, chart.layout.colours.zb(k - 1));
            }
        }
        const int n = c.modes.nftnum;
        EXPECT_EQ(chart.label("prezbf3").alpha, 0);
        if (n < 3) {
            EXPECT_EQ(chart.label("prezbf3").opacity, 0);
        }
        // Tags, alignments and actions.
        const bool framed = c.modes.tirb || c.modes.framed;
        EXPECT_EQ(chart.label("prevol").tag, 997);
        EXPECT_EQ(chart.label("prezb").tag, 996);
        EXPECT_EQ(chart.label("prevol").alignment, framed ? 2 : 0);
        EXPECT_EQ(chart.label("prezbf3").alignment, 0);
        EXPECT_EQ(chart.label("prezbf4").alignment, 2);
        EXPECT_EQ(chart.label("mainzb").alignment, 2);
        EXPECT_EQ(chart.label("mainzb").action, FxtAction::OnSelMainZb);
        EXPECT_EQ(chart.label("prezbf5").action, FxtAction::OnSelZbf5);
        EXPECT_TRUE(chart.label("prevol").interaction);
        EXPECT_EQ(chart.label("prevol").borderColor.has_value(), framed);
        EXPECT_FALSE(chart.label("prezbf3").borderColor.has_value());
        EXPECT_EQ(chart.label("mainzb").alpha, 0);  // no bars yet
        const int volTriangle = board.viewWithTag(7431, board.find(QStringLiteral("prevol")));
        EXPECT_EQ(volTriangle >= 0, c.modes.tirb);
        EXPECT_EQ(chart.label("prevol").frame.width, c.modes.tirb ? 80 : chart.label("prevol").frame.width);
        // Header field 11: its own border outside the edition.
        const FxtLabel& field11 = board.at(chart.layout.titleArray[11]);
        EXPECT_EQ(field11.borderColor.has_value(), !c.modes.tirb);
        EXPECT_EQ(field11.alignment, 2);
        // The axis labels: the tag-12 label at index 7, tags 10 and 11 only
        // outside two-pane mode, the bottom pane's five from index 8.
        EXPECT_EQ(chart.axis(7).tag, 12);
        EXPECT_EQ(board.viewWithTag(10) >= 0, !c.modes.twomode);
        EXPECT_EQ(chart.axis(8).lineBreakMode, 2);
        EXPECT_EQ(chart.axis(12).lineBreakMode, 2);
        for (int tag : {22, 23, 24}) EXPECT_GE(board.viewWithTag(tag), 0) << tag;
        // The cursor background carries no image: it would hide the date
        // and change labels under it.
        EXPECT_TRUE(board.at(board.viewWithTag(22)).imageName.isEmpty());
        // Creation order is stacking order: the legend first, then the dates;
        // the cursor background above the cursor labels.
        const QStringList order = board.childNames();
        EXPECT_EQ(order.indexOf("preMa5"), 0);
        EXPECT_LT(order.indexOf("pMA5"), order.indexOf("preMa10"));
        EXPECT_LT(order.indexOf("pMA240"), order.indexOf("minDate"));
        EXPECT_LT(order.indexOf("lZaf"), order.indexOf("#22"));

        // As created, before any layout: the main title shows outside the
        // edition.
        FxtModel model;
        FxtLayout fresh(model);
        fresh.settings.btirbflag = c.modes.tirb;
        fresh.layoutLabel();
        EXPECT_EQ(fresh.board().get(QStringLiteral("mainzb"))->alpha, c.modes.tirb ? 0 : 1);
    }
    // Landscape: the axis labels start at x 6 and the volume title takes the
    // label text colour.
    LayoutChart heri({.heri = true});
    EXPECT_EQ(heri.label("prevol").textColor, heri.layout.colours.GGHQ4_LabTxtColor);
}

TEST(KlineLayoutLabels, SideLabelsInEveryLayout) {
    // Desktop, week period: the adjustment label 56 points from the pane's
    // right edge in the bottom title's row, on a 40-point back label; the
    // fifth price label stays; on the day period it goes.
    for (int period : {5, 4}) {
        LayoutChart chart;
        withBars(chart, period);
        chart.layout.setFrame({0, 0, 800, 500});
        const FxtModel& m = chart.model;
        const FxtLabel& fq = chart.label("m_fqlabel");
        const FxtRect prezb = chart.label("prezb").frame;
        EXPECT_EQ(fq.frame, (FxtRect{m.kLineRect.x + m.kLineRect.width - 56, prezb.y, 55, prezb.height}));
        EXPECT_EQ(chart.label("m_fqlabelBack").frame.height, 40);
        EXPECT_EQ(fq.alpha, 1);
        EXPECT_EQ(chart.axis(4).alpha, period == 4 ? 0 : 1) << period;
    }
    // An index never shows it.
    LayoutChart index;
    withBars(index, 5, true);
    index.layout.setFrame({0, 0, 800, 500});
    EXPECT_EQ(index.label("m_fqlabel").alpha, 0);
    EXPECT_EQ(index.label("m_fqlabel").opacity, 0);

    // Landscape panel, chip and interval statistics on: overlay at E - 235,
    // index name at E - 295.
    LayoutChart heri({.dyna = true, .heri = true});
    heri.layout.settings.bmobilechip_gnflag = true;
    heri.layout.settings.m_bqjtj_gnflag = true;
    heri.layout.settings.blayzs_gnflag = true;
    withBars(heri);
    heri.layout.setFrame({0, 0, 800, 500});
    const double E = 800 - heri.model.m_nrightblank;
    EXPECT_EQ(heri.label("m_laylabel").frame.x, static_cast<float>(E - 235));
    EXPECT_EQ(heri.label("m_zsnameLabel").frame.x, static_cast<float>(E - 295));
    EXPECT_EQ(heri.label("m_chiplabel").frame.x, static_cast<float>(E - 55));
    EXPECT_EQ(heri.label("m_fqlabel").frame.x, static_cast<float>(E - 115));  // left of the shown chip label

    // The overlay switched off hides and zeroes all four.
    heri.model.m_blayflaggn = false;
    heri.layout.setFrame({0, 0, 800, 500});
    for (const char* name : {"m_laylabel", "m_laylabelBack", "m_zsnameLabel", "m_zsnamelabelBack"}) {
        EXPECT_EQ(heri.label(name).alpha, 0) << name;
        EXPECT_EQ(heri.label(name).frame, FxtRect{}) << name;
    }

    // Dynamic vertical: the adjustment label at the pane's right end, unless
    // the main title reaches past it.
    LayoutChart vertical({.height = 600, .vertical = true, .dyna = true, .nftnum = 3});
    withBars(vertical);
    vertical.layout.setFrame({0, 0, 800, 600});
    const FxtRect& k = vertical.model.kLineRect;
    EXPECT_EQ(vertical.label("m_fqlabel").frame.x, static_cast<float>(k.x + k.width - 55));
    EXPECT_EQ(vertical.label("m_fqlabel").frame.y, 1);
    // The labels are placed before the caption rows, so the longer title
    // counts from the next layout on.
    vertical.label("mainzb").text = QString(140, QLatin1Char('M'));
    vertical.layout.setFrame({0, 0, 800, 600});
    vertical.layout.setFrame({0, 0, 800, 600});
    EXPECT_EQ(vertical.label("m_fqlabel").frame, FxtRect{});
    EXPECT_EQ(vertical.label("m_fqlabelBack").frame, FxtRect{});
}

TEST(KlineLayoutLabels, AdjustmentFlagIsCheckedAgainstItsTexts) {
    LayoutChart chart;
    chart.model.m_ReadNum = 40;
    for (int bad : {-1, 3, 1000}) {
        chart.layout.setfqFlagx(bad);
        EXPECT_EQ(chart.model.fqFlag, 0) << bad;
        EXPECT_EQ(chart.model.m_ReadNum, 40) << bad;
    }
    chart.layout.setfqFlagx(1);
    EXPECT_EQ(chart.model.fqFlag, 1);
    EXPECT_EQ(chart.label("m_fqlabel").text, QStringLiteral("前复权"));
    EXPECT_EQ(chart.model.m_ReadNum, 0);
}

TEST(KlineLayoutLabels, StackingOrderAfterIntake) {
    // With bars of a security that takes adjustment: the axis labels, the
    // price marks and then the adjustment label stand in front.
    LayoutChart chart;
    withBars(chart, 5);
    chart.layout.addExternal(QStringLiteral("fxtCross"));
    chart.layout.ProcessFqLabel();
    chart.layout.BringSubViews();
    QStringList order = chart.layout.board().childNames();
    const QStringList tail{"#23", "#24", "m_fqlabelBack", "m_fqlabel"};
    EXPECT_EQ(order.mid(order.size() - 4), tail);
    EXPECT_LT(order.indexOf("drawView"), order.indexOf("lOpen"));

    // The crosshair, when shown, ends frontmost.
    chart.layout.cross.showFlag = true;
    chart.layout.BringSubViews();
    order = chart.layout.board().childNames();
    EXPECT_EQ(order.last(), QStringLiteral("fxtCross"));
    EXPECT_EQ(order.at(order.size() - 2), QStringLiteral("m_fqlabel"));
    // mainzb11 to mainzb16 keep their creation order.
    EXPECT_LT(order.indexOf("mainzb11"), order.indexOf("mainzb1"));

    // An open overlay panel moves only the surface and the overlay.
    const QStringList before = order;
    chart.layout.isOpened = true;
    chart.layout.BringSubViews();
    order = chart.layout.board().childNames();
    EXPECT_EQ(order.mid(order.size() - 2), (QStringList{"drawView", "m_alphaView"}));
    QStringList rest = order.mid(0, order.size() - 2);
    QStringList restBefore = before;
    restBefore.removeAll("drawView");
    restBefore.removeAll("m_alphaView");
    EXPECT_EQ(rest, restBefore);

    // During an update without a preview image nothing moves.
    chart.layout.m_bupdateflag = 1;
    chart.layout.BringSubViews();
    EXPECT_EQ(chart.layout.board().childNames(), order);

    // Without bars the adjustment label is transparent and not brought.
    LayoutChart empty;
    empty.layout.BringSubViews();
    EXPECT_EQ(empty.label("m_fqlabel").opacity, 0);
    EXPECT_EQ(empty.layout.board().childNames().last(), QStringLiteral("#24"));
}

TEST(KlineLayoutLabels, RecolouringChangesOnlyWhatTheSchemeOwns) {
    struct Case {
        const char* what;
        LayoutModes modes;
        bool mainRecoloured;
        bool f3Recoloured;
        bool f4Recoloured;
    } cases[] = {
        {"desktop", {}, false, false, false},
        {"vertical, three panes", {.height = 600, .vertical = true, .dyna = true, .nftnum = 3}, true, true, false},
        {"landscape of the edition", {.heri = true, .tirb = true}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        FxtLabelColours next = chart.layout.colours;
        for (std::size_t i = 0; i < 6; ++i) next.HQ_ZBCOLOR[i] = QColor(10, 20, static_cast<int>(i) * 30);
        next.GGHQ4_LabTxtColor = QColor(1, 2, 3);
        next.HQ_TIMECOLOR = QColor(4, 5, 6);
        const FxtLabelColours old = chart.layout.colours;
        for (const char* name : {"zb5", "pMA120", "mainzb2", "zbf3_2", "zbf4_2"})
            chart.label(name).textColor = QColor(9, 9, 9);
        chart.layout.colours = next;
        chart.layout.RelayoutLabel();
        EXPECT_EQ(chart.label("zb1").textColor, next.zb(0));
        EXPECT_EQ(chart.label("zb4").textColor, next.zb(3));
        EXPECT_EQ(chart.label("zb5").textColor, QColor(9, 9, 9));  // only the first four outputs
        EXPECT_EQ(chart.label("pMA120").textColor, QColor(9, 9, 9));
        EXPECT_EQ(chart.label("vol16").textColor, next.zb(15 % 6));
        EXPECT_EQ(chart.label("prevol").textColor, next.GGHQ4_LabTxtColor);
        EXPECT_EQ(chart.axis(12).textColor, next.HQ_TIMECOLOR);
        EXPECT_EQ(chart.label("mainzb2").textColor == next.zb(1), c.mainRecoloured);
        EXPECT_EQ(chart.label("zbf3_2").textColor == next.zb(1), c.f3Recoloured);
        EXPECT_EQ(chart.label("zbf4_2").textColor == next.zb(1), c.f4Recoloured);
        EXPECT_NE(old.zb(1), next.zb(1));
    }
}

TEST(KlineLayoutLabels, ChartButtonsAreMadeOnce) {
    struct Case {
        const char* what;
        LayoutModes modes;
        bool middleBar;
        int style;
        const char* zoomOut;
        bool settings;
    } cases[] = {
        {"desktop without the middle bar", {}, false, 0, nullptr, false},
        {"desktop, dark scheme", {}, true, 1, "jian_b", false},
        {"vertical, dark scheme", {.vertical = true}, true, 1, "kzoomin", false},
        {"edition, desktop", {.tirb = true}, false, 0, nullptr, true},
        {"edition, vertical", {.vertical = true, .tirb = true}, false, 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutChart chart(c.modes);
        chart.layout.m_bvert_midzq = c.middleBar;
        chart.layout.settings.m_nstyle = c.style;
        const int before = chart.layout.board().size();
        chart.layout.layoutButton();
        const int made = chart.layout.board().size() - before;
        chart.layout.layoutButton();
        EXPECT_EQ(chart.layout.board().size() - before, made);
        const FxtLabelBoard& board = chart.layout.board();
        EXPECT_EQ(board.find(QStringLiteral("psubview")) >= 0, c.zoomOut != nullptr);
        if (c.zoomOut) {
            EXPECT_EQ(chart.label("psubview").imageName, QString::fromLatin1(c.zoomOut));
            EXPECT_EQ(chart.label("psubview").tag, 735);
            EXPECT_EQ(chart.label("psubview").opacity, 0);
            EXPECT_GE(board.viewWithTag(1123), 0);
            EXPECT_GE(board.viewWithTag(1228), 0);
            // The clickable label lies under its image.
            const QStringList order = board.childNames();
            EXPECT_LT(order.indexOf("#1123"), order.indexOf("psubview"));
        }
        EXPECT_EQ(board.find(QStringLiteral("psetview")) >= 0, c.settings);
        EXPECT_EQ(board.viewWithTag(1031) >= 0, c.settings);
    }
}

// Against the local market: the analysis page's K-line chart, made by the
// program's K-line host over the quote core with the white skin chosen
// before the page is first shown, paints its caption strip and its
// adjustment button in that skin from its first paint on; its daily chart
// marks the highest and lowest price of the bars shown as the market has
// them, and takes the volume unit of its security (a share, a bond, a Hong
// Kong share, an index) for its full-screen header.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/KivFxtView.h"
#include "market/Market.h"
#include "market/Universe.h"
#include "quote/core/KivCore.h"
#include "quote/panels/PanelCore.h"
#include "charts/indicators/EFxtSegment.h"
#include "quote/screens/FxtHostView.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KlineFxtHost.h"
#include "SkinnedMarketTest.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/ColourInfo.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

using namespace kiv::screens;

namespace {

constexpr int kFirstShowWaitMs = 20000;

class KlineFirstShow : public skinnedtest::SkinnedMarketTest {
protected:
    void SetUp() override {
        SkinnedMarketTest::SetUp();
        SetFxtHostFactory(KlineFxtHostFactory([this] { return &Core(); }));
    }
    void TearDown() override {
        SetFxtHostFactory({});
        SkinnedMarketTest::TearDown();
    }
};

}  // namespace

TEST_F(KlineFirstShow, StripAndAdjustmentButtonFollowTheWhiteSkin) {
    // The program starts in the black skin and builds the page there.
    Core().ChangeScheme(0);
    const market::Security& stock = rig.ShanghaiStock();
    KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    page.m_btitleflag = true;
    page.view();
    page.m_backview()->setFrame(QRect(0, 0, 1000, 700));
    page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(stock.m_strCode)},
                                      {"ZQSETCODE", stock.m_nSetcode},
                                      {"ZQNAME", QString::fromStdString(stock.m_strName)}}});
    page.m_backview()->show();
    page.viewDidAppear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.m_backview()));
    auto* host = page.m_efxt() ? dynamic_cast<KivFxtView*>(page.m_efxt()->widget()) : nullptr;
    ASSERT_NE(host, nullptr);
    EFxtSegment* strip = page.m_fxzsSeg();
    ASSERT_NE(strip, nullptr);
    // In the black skin the strip is framed in its line colour.
    const QColor blackLine = skinnedtest::StoreColour(Core().GetFxtColorData()->colorcfg().HQ_FXTZQSEG_LINECOLOR);
    {
        const QImage black = strip->grab().toImage();
        EXPECT_EQ(QColor(black.pixel(black.width() - 1, black.height() / 2)).name(), blackLine.name());
    }

    // The user picks the white skin (the menu's scheme change reaches the
    // shown page), then the daily K-line: the chart shows for the first time.
    Core().ChangeScheme(1);
    page.changeScheme();
    const tagEKIVCLRCFG& cfg = Core().GetFxtColorData()->colorcfg();
    ASSERT_GT(skinnedtest::StoreColour(cfg.HQ_BACKCOLOR).lightness(), 200) << "the white skin's chart background";
    page.OnClick(1, 7);
    EKivFxtView* chart = host->chart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isVisible(); }, kFirstShowWaitMs));

    // The strip's edges are those of the white skin: nothing frames it, each
    // edge pixel is the pixel beside it inside the bar.
    const QImage bar = strip->grab().toImage();
    const int bw = bar.width(), bh = bar.height();
    const struct {
        QPoint edge, inside;
    } edges[] = {{{0, bh / 2}, {2, bh / 2}},
                 {{bw - 1, bh / 2}, {bw - 3, bh / 2}},
                 {{bw - 20, 0}, {bw - 20, 2}},
                 {{bw - 20, bh - 1}, {bw - 20, bh - 3}}};
    for (const auto& e : edges)
        EXPECT_EQ(QColor(bar.pixel(e.edge)).name(), QColor(bar.pixel(e.inside)).name())
            << "strip edge at " << e.edge.x() << "," << e.edge.y();

    // The chart's own period bar (hidden on this page, shown where the chart
    // stands alone) takes the white skin too: rendered, a button that is not
    // the chosen one shows the skin's bar background.
    EFxtSegment* own = chart->zqSegment();
    ASSERT_NE(own, nullptr);
    own->setFrame(QRect(0, 0, 600, 30));
    const QImage ownBar = own->grab().toImage();
    EXPECT_EQ(QColor(ownBar.pixel(ownBar.width() - 4, ownBar.height() / 2)).name(),
              skinnedtest::StoreColour(cfg.HQ_FXTZQSEG_BACKCOLOR).name());

    // The adjustment button, once the bars placed it: the white skin's
    // button colours.
    const NSLabel* fq = chart->functionLabel(EKivFxtView::kFqLabel);
    ASSERT_NE(fq, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fq->geometry().isEmpty(); }, kFirstShowWaitMs));
    const ColourInfo* colours = Core().GetColorInfo();
    const QImage shown = chart->grab().toImage();
    const QColor buttonBack = colours->GGHQ4_LabBackColor() ? toQColor(*colours->GGHQ4_LabBackColor()) : QColor();
    EXPECT_EQ(QColor(shown.pixel(fq->geometry().topLeft() + QPoint(2, 2))).name(), buttonBack.name());
    EXPECT_EQ(fq->textColor1().value_or(Qt::red).name(),
              colours->GGHQ4_LabTxtColor() ? toQColor(*colours->GGHQ4_LabTxtColor()).name() : QString());
    page.viewDidDisappear();
}

// The daily chart of the analysis page marks the highest high and the
// lowest low of the bars it shows, as the market's own daily bars have
// them, in labels tall enough to read.
TEST_F(KlineFirstShow, TheHighestAndLowestMarksAreTheMarketsOfTheBarsShown) {
    const market::Security& stock = rig.ShanghaiStock();
    KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    page.m_btitleflag = true;
    page.view();
    page.m_backview()->setFrame(QRect(0, 0, 1000, 700));
    page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(stock.m_strCode)},
                                      {"ZQSETCODE", stock.m_nSetcode},
                                      {"ZQNAME", QString::fromStdString(stock.m_strName)}}});
    page.m_backview()->show();
    page.viewDidAppear();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.m_backview()));
    auto* host = page.m_efxt() ? dynamic_cast<KivFxtView*>(page.m_efxt()->widget()) : nullptr;
    ASSERT_NE(host, nullptr);
    page.OnClick(1, 7);
    EKivFxtView* chart = host->chart();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chart->isVisible() && !chart->model().m_AnalyseData.empty(); }, kFirstShowWaitMs));

    const kiv::charts::FxtLabelBoard& board = chart->layout().board();
    const int high = board.viewWithTag(23), low = board.viewWithTag(24);
    ASSERT_GE(high, 0);
    ASSERT_GE(low, 0);
    // What the chart shows, and the extremes of the market's bars of the
    // dates shown (today's bar may still move: both are read again).
    const auto shown = [&] { return board.at(high).text + '/' + board.at(low).text; };
    const auto market = [&] {
        const kiv::charts::FxtModel& m = chart->model();
        std::set<int> dates;
        for (int i = std::max(m.m_LeftNum, 0);
             i < std::min<int>(m.m_LeftNum + m.m_DrawNum, static_cast<int>(m.m_AnalyseData.size())); ++i)
            dates.insert(m.m_AnalyseData[static_cast<std::size_t>(i)].date);
        int total = 0;
        const std::vector<market::KBar> bars = rig->Data().KLines(
            stock, rig->Clock().Now(), market::kDay, 1, static_cast<market::Adjust>(m.fqFlag), 0, 2000, &total);
        double highest = 0, lowest = 0;
        bool any = false;
        for (const market::KBar& bar : bars) {
            if (!dates.count(bar.m_nDate)) continue;
            highest = any ? std::max(highest, static_cast<double>(bar.m_fHigh)) : bar.m_fHigh;
            lowest = any ? std::min(lowest, static_cast<double>(bar.m_fLow)) : bar.m_fLow;
            any = true;
        }
        return any ? QString::asprintf("%.2f/%.2f", highest, lowest) : QString();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !market().isEmpty() && shown() == market(); }, kFirstShowWaitMs))
        << "shown " << shown().toStdString() << ", the market " << market().toStdString();
    for (const int tag : {high, low}) {
        const QWidget* mark = chart->labelWidgets().widget(tag);
        ASSERT_NE(mark, nullptr);
        EXPECT_GE(mark->height(), 10) << "a mark too low to read";
        EXPECT_TRUE(mark->isVisible());
    }
    page.viewDidDisappear();
}

namespace {

// A volume text of the header as a number of trading units, with the half
// step of its last digit; none when it is not a volume text.
std::optional<std::pair<double, double>> VolumeOf(const QString& text) {
    double unit = 1;
    QString number = text;
    if (text.endsWith(QStringLiteral("亿"))) unit = 1e8;
    else if (text.endsWith(QStringLiteral("万"))) unit = 1e4;
    if (unit > 1) number.chop(1);
    bool bNumber = false;
    const double value = number.toDouble(&bNumber);
    if (!bNumber) return std::nullopt;
    const qsizetype point = number.indexOf('.');
    const double step = point < 0 ? 1 : std::pow(10.0, -static_cast<double>(number.size() - point - 1));
    return std::pair{value * unit, step * unit / 2};
}

// The page's landscape mode (which no screen turns on; the pages' own mode
// leaves the header's columns empty) writes the bar under the crosshair in
// the full-screen header: in trading units for every kind of security, as
// the market has the day's volume, and the chart's volume unit is the
// market's.
TEST_F(KlineFirstShow, TheHeaderWritesTheBarInTradingUnitsForEveryKind) {
    const struct {
        const char* name;
        market::Kind kind;
        int nSetcode;
    } kinds[] = {{"share", market::Kind::kStock, market::kSH},
                 {"bond", market::Kind::kBond, market::kSZ},
                 {"Hong Kong share", market::Kind::kStock, market::kHK},
                 {"index", market::Kind::kIndex, market::kSH}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        const market::Security* security = nullptr;
        for (const market::Security& s : rig->Universe().All())
            if (!security && s.m_kind == k.kind && s.m_nSetcode == k.nSetcode) security = &s;
        ASSERT_NE(security, nullptr);
        KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
        page.m_btitleflag = true;
        page.view();
        page.m_backview()->setFrame(QRect(0, 0, 1200, 700));
        page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(security->m_strCode)},
                                          {"ZQSETCODE", security->m_nSetcode},
                                          {"ZQNAME", QString::fromStdString(security->m_strName)}}});
        page.m_backview()->show();
        page.viewDidAppear();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.m_backview()));
        auto* host = page.m_efxt() ? dynamic_cast<KivFxtView*>(page.m_efxt()->widget()) : nullptr;
        ASSERT_NE(host, nullptr);
        page.OnClick(1, 7);
        page.SwitchToHpMode();
        EKivFxtView* chart = host->chart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isVisible() && chart->model().m_AnalyseData.size() > 2; },
                                    kFirstShowWaitMs))
            << "no daily bars";
        EXPECT_FLOAT_EQ(chart->model().m_fvolunit, static_cast<float>(security->BarVolumeUnit()))
            << "the chart's volume unit is the market's";

        // The crosshair on the newest bar, then on the one before it, which
        // no longer moves with the market's time.
        chart->setFocus();
        QTest::keyClick(chart, Qt::Key_Left);
        QTest::keyClick(chart, Qt::Key_Left);
        const kiv::charts::FxtModel& m = chart->model();
        ASSERT_TRUE(chart->fxtCross() && chart->fxtCross()->showFlag) << "the crosshair shows";
        ASSERT_GE(m.cursor, 0);
        const int date = m.m_AnalyseData[static_cast<std::size_t>(m.cursor)].date;
        int total = 0;
        double marketVolume = -1;
        for (const market::KBar& bar : rig->Data().KLines(*security, rig->Clock().Now(), market::kDay, 1,
                                                          static_cast<market::Adjust>(m.fqFlag), 0, 2000, &total))
            if (bar.m_nDate == date) marketVolume = bar.m_dVolume;
        ASSERT_GT(marketVolume, 0) << "the market traded it on " << date;

        const kiv::charts::FxtLayout& layout = chart->layout();
        ASSERT_GT(layout.titleArray.size(), 5u);
        const int title = layout.titleArray[4], value = layout.titleArray[5];
        ASSERT_TRUE(QTest::qWaitFor([&] { return !layout.board().at(value).text.isEmpty(); }, kFirstShowWaitMs))
            << "the header writes no volume";
        EXPECT_EQ(layout.board().at(title).text, QStringLiteral("成交量"));
        const auto* shown = dynamic_cast<const NSLabel*>(chart->labelWidgets().widget(value));
        ASSERT_NE(shown, nullptr);
        const std::optional<std::pair<double, double>> volume = VolumeOf(shown->text());
        ASSERT_TRUE(volume) << shown->text().toStdString();
        EXPECT_NEAR(volume->first, marketVolume, volume->second)
            << shown->text().toStdString() << " for the market's " << marketVolume << " trading units on " << date;
        page.viewDidDisappear();
    }
}

}  // namespace

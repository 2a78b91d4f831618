// End to end: the single-stock page's time-share chart as the program
// builds it, against the local market with its clock running. Its pane
// captions follow every minute that arrives and every change of security;
// its indicators come from the quote core's catalogue: a tap on a pane
// steps to the next common indicator and keeps it for the breed, while the
// volume pane keeps the volume through clicks and keys; and parameters
// stored in the catalogue are the ones calculated with.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>

#include <QApplication>
#include <QKeySequence>
#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/QuoteTruthRig.h"
#include "charts/common/ChartGeometry.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/KivFxtView.h"
#include "charts/timeshare/EKivZstView.h"
#include "charts/timeshare/ZstLabels.h"
#include "market/IndexLead.h"
#include "quote/core/KivCore.h"
#include "quote/core/ZbxxInfo.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/FxtHostView.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "quote/screens/KivZstView.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace truth_zst {

kiv::charts::EKivZstView* ChartOf(truthtest::Program& program) {
    auto* gg = program.Current<KivGgComboController>();
    auto* charts = gg ? dynamic_cast<KivFxZstViewController*>(gg->m_zsfxtvc()) : nullptr;
    auto* chart = charts ? dynamic_cast<EKivZstViewChart*>(&charts->m_ezst()->chart()) : nullptr;
    return chart ? chart->view() : nullptr;
}

std::vector<market::MinuteBar> MinutesNow(truthtest::Program& program, const market::Security& s) {
    int nDate = 0, nSeconds = 0;
    program.Market().Data().SessionMoment(s, program.Now(), &nDate, &nSeconds);
    return program.Market().Data().MinutesOf(s, nDate, program.Now());
}

// Until the chart holds the market's minutes of the security.
bool WaitForMinutes(kiv::charts::EKivZstView& chart, truthtest::Program& program, const market::Security& s) {
    const std::vector<market::MinuteBar> minutes = MinutesNow(program, s);
    return QTest::qWaitFor(
        [&] {
            const auto& shown = chart.model().m_MinuteData;
            return chart.model().currInfo && chart.model().currInfo->gpcode == QString::fromStdString(s.m_strCode) &&
                   shown.size() == minutes.size() && std::fabs(shown.back().now - minutes.back().m_fClose) < 1e-4;
        },
        kWaitMs);
}

// The bottom pane's three MACD captions and the volume pane's caption at
// the market's last minute.
void CheckCaptions(truthtest::Table& table, kiv::charts::EKivZstView& chart, truthtest::Program& program,
                   const market::Security& s, std::array<int, 3> params) {
    const std::vector<market::MinuteBar> minutes = MinutesNow(program, s);
    std::vector<double> closes;
    for (const market::MinuteBar& m : minutes) closes.push_back(m.m_fClose);
    const std::array<double, 3> macd = truthtest::Macd(closes, params[0], params[1], params[2]);
    const kiv::charts::ZstLabels& labels = chart.layout().labels();
    table.Text("bottom pane title", labels.m_zblabel->text,
               QStringLiteral("MACD(%1,%2,%3)").arg(params[0]).arg(params[1]).arg(params[2]));
    const char* const kNames[] = {"DIF", "DEA", "MACD"};
    for (int k = 0; k < 3; ++k) {
        const QString text = labels.caption(2, k + 1)->text;
        table.Text(std::string(kNames[k]) + " name", text.section(QLatin1Char(' '), 0, 0),
                   QString::fromLatin1(kNames[k]));
        table.Number(kNames[k], text.section(QLatin1Char(' '), -1), macd[static_cast<std::size_t>(k)]);
    }
    table.Number("volume caption", labels.caption(1, 1)->text.section(QLatin1Char(' '), -1), minutes.back().m_dVolume);
}

TEST(QuoteTruthMarket, TheTimeShareChartFollowsTheClockAndTheIndicatorCatalogue) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    const market::Security* first = truthtest::FindKind(program.Market(), "上证主板");
    const market::Security* second = truthtest::FindKind(program.Market(), "深证主板");
    ASSERT_TRUE(first && second);
    truthtest::Table table;
    table.SetScreen("time-share chart");

    program.SetTime(10 * 3600 + 30 * 60 + 20);
    program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(first->m_strCode), first->m_nSetcode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChartOf(program) != nullptr; }, kWaitMs));
    kiv::charts::EKivZstView& chart = *ChartOf(program);
    ASSERT_TRUE(WaitForMinutes(chart, program, *first));
    table.SetKind("上证主板 10:30");
    CheckCaptions(table, chart, program, *first, {12, 26, 9});

    // The clock runs on: the chart's refresh brings the new minutes, and
    // the captions are of the new last minute.
    program.SetTime(10 * 3600 + 33 * 60 + 40);
    EXPECT_TRUE(WaitForMinutes(chart, program, *first)) << "the chart never took the new minutes";
    table.SetKind("上证主板 10:33");
    CheckCaptions(table, chart, program, *first, {12, 26, 9});

    // Another security: its captions, not the first one's.
    program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(second->m_strCode),
                                                           second->m_nSetcode);
    ASSERT_TRUE(WaitForMinutes(chart, program, *second));
    table.SetKind("深证主板 10:33");
    CheckCaptions(table, chart, program, *second, {12, 26, 9});

    // Parameters stored in the catalogue, as the parameter editor stores
    // them, are the ones the chart calculates with once told.
    KivCore* core = KivCore::sharedInstanceios(&program.Delegate());
    ASSERT_NE(core, nullptr);
    ZbxxInfo* catalogue = core->GetZbxxInfo();
    ASSERT_NE(catalogue, nullptr);
    const int macd = chart.model().m_nbotzbindex;
    std::optional<Zbxxmx> params = catalogue->getZbmxfromZbType(static_cast<std::int16_t>(macd));
    ASSERT_TRUE(params);
    const Zbxxmx before = *params;
    params->nParamarr = {6, 13, 5};
    ASSERT_TRUE(core->SetZbmx(*params));
    chart.DoAfterChangeZbParam();
    table.SetKind("深证主板 MACD(6,13,5)");
    CheckCaptions(table, chart, program, *second, {6, 13, 5});
    ASSERT_TRUE(core->SetZbmx(before));
    chart.DoAfterChangeZbParam();

    // A tap on the bottom pane steps to the next indicator of the common
    // list and keeps it as the breed's choice.
    const QString breed = chart.model().m_strbreedlb;
    const QStringList common = catalogue->GetZstFtCyZb(breed).value_or(QString()).split(QLatin1Char(','));
    const qsizetype at = common.indexOf(QStringLiteral("MACD"));
    ASSERT_GE(at, 0) << "MACD is among the common indicators";
    QString next;
    for (qsizetype i = 1; i < common.size() && next.isEmpty(); ++i) {
        const QString name = common[(at + i) % common.size()];
        if (chart.model().engine() && chart.model().engine()->FindFormula(name)) next = name;
    }
    ASSERT_FALSE(next.isEmpty());
    const kiv::charts::FxtRect pane = chart.model().GetZbRect(2);
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(pane.x + pane.width / 2), static_cast<int>(pane.y + pane.height / 2)));
    table.SetKind("深证主板 tap");
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart.layout().labels().m_zblabel->text.startsWith(next); }, kWaitMs));
    table.Text("bottom pane after a tap", chart.layout().labels().m_zblabel->text.section(QLatin1Char('('), 0, 0),
               next);
    table.Text("the breed's kept choice", catalogue->GetZstFtZb_Def(breed).value_or(QString()), next);
    // Put back as the run found it.
    catalogue->SetZstFtZb_Def(QStringLiteral("MACD"), breed);

    std::cout << table.Report();
    EXPECT_TRUE(table.AllAgree()) << table.Report();
}

// The page's K-line chart, which waits hidden beside the time-share chart.
EKivFxtView* KlineOf(truthtest::Program& program) {
    auto* gg = program.Current<KivGgComboController>();
    auto* charts = gg ? dynamic_cast<KivFxZstViewController*>(gg->m_zsfxtvc()) : nullptr;
    auto* host = charts && charts->m_efxt() ? dynamic_cast<KivFxtView*>(charts->m_efxt()->widget()) : nullptr;
    return host ? host->chart() : nullptr;
}

// A code the market has neither minutes nor bars of (a new issue's
// subscription code, which the new-issue list offers) shows empty charts,
// not the minutes and bars of the security shown before it.
TEST(QuoteTruthMarket, ACodeWithoutDataShowsNoneOfTheSecurityBefore) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    const market::Security* stock = truthtest::FindKind(program.Market(), "上证主板");
    ASSERT_NE(stock, nullptr);
    const QString absent = QStringLiteral("783901");
    ASSERT_EQ(program.Market().Universe().Find(1, absent.toStdString()), nullptr);
    program.SetTime(10 * 3600 + 30 * 60);

    auto* main = program.Delegate().appMainWindowController();
    main->SWitchGg(QString::fromStdString(stock->m_strCode), stock->m_nSetcode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChartOf(program) && KlineOf(program); }, kWaitMs));
    kiv::charts::EKivZstView& chart = *ChartOf(program);
    EKivFxtView& kline = *KlineOf(program);
    ASSERT_TRUE(WaitForMinutes(chart, program, *stock));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !kline.model().m_AnalyseData.empty(); }, kWaitMs));

    main->SWitchGg(absent, 1);
    ASSERT_EQ(ChartOf(program), &chart) << "the page changed its chart";
    EXPECT_TRUE(QTest::qWaitFor([&] { return chart.model().m_MinuteData.empty(); }, kWaitMs))
        << "the time-share chart still shows " << chart.model().m_MinuteData.size() << " minutes of "
        << stock->m_strCode;
    EXPECT_TRUE(QTest::qWaitFor([&] { return kline.model().m_AnalyseData.empty(); }, kWaitMs))
        << "the K-line chart still shows " << kline.model().m_AnalyseData.size() << " bars of " << stock->m_strCode;
    EXPECT_TRUE(kline.model().m_ZbDataTop.empty() && kline.model().m_ZbData.empty())
        << "the K-line captions keep the indicators of " << stock->m_strCode;
    EXPECT_EQ(chart.model().m_zqdm, absent);

    // Back on a security with data, both charts fill again.
    main->SWitchGg(QString::fromStdString(stock->m_strCode), stock->m_nSetcode);
    EXPECT_TRUE(WaitForMinutes(chart, program, *stock));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !kline.model().m_AnalyseData.empty(); }, kWaitMs));
}

// An index's chart holds the market's lead of every minute, the red and
// green bars of its price pane: red while the index gains, green while it
// gives way, both through the day. Its second line is the market's
// equal-weighted index, apart from the index's own line.
TEST(QuoteTruthMarket, AnIndexChartDrawsTheMarketsLeadBarsAndEqualWeightedLine) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    const market::Security* index = program.Market().Universe().Find(1, "999999");
    ASSERT_NE(index, nullptr);
    program.SetTime(14 * 3600 + 30 * 60);
    program.Delegate().appMainWindowController()->SWitchGg(QString::fromStdString(index->m_strCode), index->m_nSetcode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChartOf(program) != nullptr; }, kWaitMs));
    kiv::charts::EKivZstView& chart = *ChartOf(program);
    ASSERT_TRUE(WaitForMinutes(chart, program, *index));

    const std::vector<market::MinuteBar> minutes = MinutesNow(program, *index);
    const float prevClose = program.Market().Data().QuoteAt(*index, program.Now(), 0).m_fPrevClose;
    const auto& shown = chart.model().m_MinuteData;
    ASSERT_EQ(shown.size(), minutes.size());
    int nDate = 0, nSeconds = 0;
    program.Market().Data().SessionMoment(*index, program.Now(), &nDate, &nSeconds);
    const std::vector<float> averages = program.Market().Data().MinuteAverages(*index, nDate, minutes);
    int up = 0, down = 0, apart = 0;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const float lead = market::IndexMinuteLead(minutes, i, prevClose);
        EXPECT_NEAR(shown[i].lead, lead, 1e-3) << "minute " << i;
        up += lead > 0.0001f;
        down += lead < -0.0001f;
        EXPECT_NEAR(shown[i].average, averages[i], 1e-6 * averages[i]) << "minute " << i;
        apart += std::fabs(shown[i].average - shown[i].now) > 0.0005f * shown[i].now;
    }
    EXPECT_GT(up, 10) << "no red bars";
    EXPECT_GT(down, 10) << "no green bars";
    EXPECT_GT(apart, 10) << "the equal-weighted line lies on the index's";
}

// The name of the formula a pane of the chart shows.
std::string PaneFormula(kiv::charts::EKivZstView& chart, int formula) {
    const tag_INDEXINFO* r = chart.model().engine() ? chart.model().engine()->GetFormula(formula) : nullptr;
    return r ? std::string(r->acCode, strnlen(r->acCode, sizeof r->acCode)) : std::string();
}

void ClickPane(kiv::charts::EKivZstView& chart, int pane) {
    const kiv::charts::FxtRect r = chart.model().GetZbRect(pane);
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2)));
}

// The volume pane stays the volume pane: a click on it, then keys sent to
// the widget it leaves focused, and a round of clicks on the bottom pane
// through the whole common list, never put another indicator there nor
// bring VOL into the bottom pane. With VOL among the common indicators, a
// click on the volume pane stepped it on to the name after VOL, MACD,
// which the bottom pane already showed.
TEST(QuoteTruthMarket, TheVolumePaneKeepsTheVolumeThroughClicksAndKeys) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    const market::Security* first = truthtest::FindKind(program.Market(), "上证主板");
    const market::Security* second = truthtest::FindKind(program.Market(), "深证主板");
    ASSERT_TRUE(first && second);
    program.SetTime(10 * 3600 + 30 * 60 + 20);
    auto* main = program.Delegate().appMainWindowController();
    main->SWitchGg(QString::fromStdString(first->m_strCode), first->m_nSetcode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ChartOf(program) != nullptr; }, kWaitMs));
    kiv::charts::EKivZstView& chart = *ChartOf(program);
    ASSERT_TRUE(WaitForMinutes(chart, program, *first));
    const kiv::charts::ZstModel& m = chart.model();
    ASSERT_EQ(PaneFormula(chart, m.m_nmidzbindex), "VOL");
    ASSERT_EQ(PaneFormula(chart, m.m_nbotzbindex), "MACD");
    const QString volumeTitle = chart.layout().labels().m_midzblabel->text;

    ClickPane(chart, 1);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "the click leaves a widget focused";
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Escape}) {
        QTest::keyClick(focused, key);
        EXPECT_EQ(PaneFormula(chart, m.m_nmidzbindex), "VOL")
            << "after a click on the volume pane and " << QKeySequence(key).toString().toStdString();
    }
    EXPECT_EQ(chart.layout().labels().m_midzblabel->text.toStdString(), volumeTitle.toStdString());
    EXPECT_EQ(PaneFormula(chart, m.m_nbotzbindex), "MACD");

    // The bottom pane steps through the common list and comes back.
    KivCore* core = KivCore::sharedInstanceios(&program.Delegate());
    ASSERT_NE(core, nullptr);
    const QString breed = m.m_strbreedlb;
    const QStringList common =
        core->GetZbxxInfo()->GetZstFtCyZb(breed).value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_GE(common.size(), 2);
    std::vector<std::string> seen;
    for (qsizetype k = 0; k < common.size(); ++k) {
        ClickPane(chart, 2);
        seen.push_back(PaneFormula(chart, m.m_nbotzbindex));
        EXPECT_EQ(PaneFormula(chart, m.m_nmidzbindex), "VOL") << "after " << k + 1 << " bottom clicks";
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VOL"), 0) << "VOL came into the bottom pane";
    EXPECT_EQ(seen.back(), "MACD") << "a round of the list ends where it began";

    // Another security of the same kind takes the breed's panes: the
    // volume still.
    main->SWitchGg(QString::fromStdString(second->m_strCode), second->m_nSetcode);
    ASSERT_TRUE(WaitForMinutes(chart, program, *second));
    EXPECT_EQ(PaneFormula(chart, m.m_nmidzbindex), "VOL");
    EXPECT_EQ(core->GetZbxxInfo()->GetZstFt1Zb_Def(m.m_strbreedlb).value_or(QStringLiteral("VOL")).toStdString(), "VOL")
        << "the breed's volume pane keeps VOL";
}

}  // namespace truth_zst

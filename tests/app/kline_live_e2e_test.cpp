// End to end: the single-stock page's K-line chart, built as the program
// builds it against the local market, follows the market while its clock
// runs through a session and into the next trading day: the newest bar, its
// volume, the moving-average and volume captions and the detail box equal
// the market's own bar at each moment (pushed quotes move it between
// refreshes), new minute bars appear, and the value labels of every pane
// can be read.
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest/QTest>

#include "CurrentScreen.h"
#include "SessionManager/bridge/SessionMgr.h"
#include "SessionManager/bridge/market_rig.h"
#include "app/KivAppDelegate.h"
#include "app/KivAppMainWindowController.h"
#include "app/MainFrameWindow.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/kline/DataFxtDetailComponent.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtVolume.h"
#include "charts/kline/KivFxtView.h"
#include "marketrig/MarketDelegate.h"
#include "marketrig/QuotesOnly.h"
#include "quote/core/KivCore.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "support/bundle_version.h"
#include "ui/common/KivUtil.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/widgets/AlertPresenter.h"

using namespace kiv::screens;
using kiv::charts::FxtVolumeText;

namespace {

constexpr int kKlineLiveWaitMs = 30000;
constexpr int kFriday = 20240517;
constexpr int kMonday = 20240520;
constexpr int kHour = 3600;

using apptest::Current;

QString Fixed(double v, int decimals) { return QString::asprintf("%.*f", decimals, v); }

// The page's period bar: the button of a title, clicked.
void ClickPeriod(EFxtSegment* bar, const QString& title) {
    const QStringList& titles = FxZstPeriodTitles();
    const int i = static_cast<int>(titles.indexOf(title));
    ASSERT_GE(i, 0) << title.toStdString();
    ASSERT_LT(i, static_cast<int>(bar->segviewarr().size()));
    EFxtCheckView* button = bar->segviewarr()[static_cast<std::size_t>(i)];
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

struct Chart {
    KivFxtView* host = nullptr;
    EKivFxtView* view = nullptr;
    const kiv::charts::FxtModel& model() const { return view->model(); }
    QString label(const QString& name) const {
        const kiv::charts::FxtLabel* l = view->layout().board().get(name);
        return l ? l->text.trimmed() : QString();
    }
};

// The market's newest bars of the period, as the chart asks for them.
std::vector<market::KBar> MarketBars(bridgetest::MarketRig& rig, const market::Security& s, int period, int fq,
                                     int want = 150) {
    int total = 0;
    return rig->Data().KLines(s, rig->Clock().Now(), period, 1, fq, 0, want, &total);
}

double MeanClose(const std::vector<market::KBar>& bars, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += bars[bars.size() - 1 - static_cast<std::size_t>(i)].m_fClose;
    return sum / n;
}

double MeanVolume(const std::vector<market::KBar>& bars, int n) {
    double sum = 0;
    for (int i = 0; i < n; ++i) sum += bars[bars.size() - 1 - static_cast<std::size_t>(i)].m_dVolume;
    return sum / n;
}

// The chart's newest bar is the market's newest bar: stamp, prices and
// volume (bar units: shares, a hundred a hand).
bool SameNewestBar(const Chart& c, const market::KBar& b) {
    const std::vector<Analyse_Unit>& held = c.model().m_AnalyseData;
    if (held.empty()) return false;
    const Analyse_Unit& last = held.back();
    return last.date == b.m_nDate && last.time == b.m_nTime && std::fabs(last.closep - b.m_fClose) < 0.0005f &&
           std::fabs(last.highp - b.m_fHigh) < 0.0005f && std::fabs(last.lowp - b.m_fLow) < 0.0005f &&
           std::fabs(last.volumn - static_cast<float>(b.m_dVolume * 100)) <= 1;
}

// What the chart shows of its newest bar equals the market's: captions of
// the moving averages and of the volume pane, and the detail box.
std::string Describe(const Chart& c, const market::KBar& b) {
    const std::vector<Analyse_Unit>& held = c.model().m_AnalyseData;
    QString s = QStringLiteral("market %1 %2 c%3 h%4 l%5 v%6")
                    .arg(b.m_nDate)
                    .arg(b.m_nTime)
                    .arg(b.m_fClose)
                    .arg(b.m_fHigh)
                    .arg(b.m_fLow)
                    .arg(b.m_dVolume * 100);
    if (!held.empty()) {
        const Analyse_Unit& l = held.back();
        s += QStringLiteral(" chart(%7 bars) %1 %2 c%3 h%4 l%5 v%6")
                 .arg(l.date)
                 .arg(l.time)
                 .arg(l.closep)
                 .arg(l.highp)
                 .arg(l.lowp)
                 .arg(l.volumn)
                 .arg(held.size());
    }
    s += QStringLiteral(" model %1 read %2 touching %3 pending %4")
             .arg(c.model().m_zqdm)
             .arg(c.model().m_ReadNum)
             .arg(c.model().m_btouching)
             .arg(c.model().answerPending());
    s += QStringLiteral(" adjustment %1 host %2 code %3")
             .arg(c.model().fqFlag)
             .arg(reinterpret_cast<quintptr>(c.host), 0, 16)
             .arg(c.host->m_zqcode());
    return s.toStdString();
}

void ExpectCaptionsOf(const Chart& c, const std::vector<market::KBar>& bars) {
    ASSERT_GE(bars.size(), 20u);
    const market::KBar& b = bars.back();
    // The moving averages of the main pane: MA5, MA10, MA20.
    QStringList mas;
    for (int k = 1; k <= 4; ++k) mas << c.label(QStringLiteral("mainzb%1").arg(k));
    const QString all = mas.join(QLatin1Char(' '));
    // A mean of ten or twenty closes can end in a half cent: either rounding
    // of it is the market's value.
    for (const int n : {5, 10, 20}) {
        const double mean = MeanClose(bars, n);
        bool shown = false;
        for (const QString& text : mas) shown = shown || std::fabs(text.toDouble() - mean) <= 0.005 + 1e-6;
        EXPECT_TRUE(shown) << n << ": " << Fixed(mean, 4).toStdString() << " not in " << all.toStdString();
    }
    // The volume pane: the bar's hands and their averages, as volumes read.
    EXPECT_EQ(c.label(QStringLiteral("vol1")), FxtVolumeText(b.m_dVolume));
    EXPECT_EQ(c.label(QStringLiteral("vol2")), FxtVolumeText(MeanVolume(bars, 5)));
    EXPECT_EQ(c.label(QStringLiteral("vol3")), FxtVolumeText(MeanVolume(bars, 10)));
}

void ExpectDetailOf(const Chart& c, const market::KBar& b, bool turnover) {
    DataFxtDetailComponent* detail = c.view->detailView();
    ASSERT_NE(detail, nullptr);
    const kiv::charts::DetailRows rows = detail->rows();
    EXPECT_EQ(rows[4].value, Fixed(b.m_fClose, 2));
    EXPECT_EQ(rows[5].value, FxtVolumeText(b.m_dVolume)) << "hands";
    if (turnover) {
        const double rate = b.m_dVolume * 100 / (std::fabs(b.m_fSettle) * 10000.0) * 100;
        EXPECT_EQ(rows[9].value, Fixed(rate, 2) + QLatin1Char('%')) << "shares over the float";
    }
}

// Every value label of the chart that shows a text can be read: it has a
// size, lies inside the chart and covers no other.
void ExpectReadableAxes(const Chart& c) {
    const kiv::charts::FxtLayout& layout = c.view->layout();
    std::vector<std::pair<QRect, QString>> shown;
    for (const int i : layout.axisArray) {
        QWidget* w = c.view->labelWidgets().widget(i);
        const QString text = layout.board().at(i).text;
        if (!w || text.isEmpty() || !w->isVisible()) continue;
        const QRect r = w->geometry();
        EXPECT_GT(r.width(), 0) << text.toStdString();
        EXPECT_GT(r.height(), 0) << text.toStdString();
        EXPECT_TRUE(c.view->rect().contains(r))
            << text.toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
            << c.view->width() << "x" << c.view->height();
        for (const auto& [other, otherText] : shown)
            EXPECT_FALSE(r.intersects(other)) << text.toStdString() << " over " << otherText.toStdString();
        shown.emplace_back(r, text);
    }
    // The price pane's grid lines have their prices, the lower panes their
    // scales.
    EXPECT_GE(shown.size(), 7u);
}

TEST(KlineLiveMarket, TheChartFollowsTheMarketThroughASessionIntoTheNextDay) {
    const QString settings = KivUtil::JoinPath(KivUtil::GetUnZipPath(), QStringLiteral("customsetting.plist"));
    const bool hadSettings = QFileInfo::exists(settings);
    kiv::platform::RecordingAlertPresenter alerts;
    kiv::platform::AlertPresenter::install(&alerts);
    bridgetest::MarketRig rig;
    rig.SetMoment(kFriday, 9 * kHour + 50 * 60);
    const market::Security& stock = rig.ShanghaiStock();
    const QString code = QString::fromStdString(stock.m_strCode);
    {
        marketrig::MarketDelegate delegate(rig->QuotePort());
        delegate.setBundleVersion(kivtest::FreshBundleVersion());
        bool shown = false;
        QObject::connect(&delegate, &KivAppDelegate::mainWindowShown, [&] { shown = true; });
        delegate.applicationDidFinishLaunching();
        marketrig::PressQuotesOnlyWhenShown(delegate);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, kKlineLiveWaitMs));
        KivAppMainWindowController* main = delegate.appMainWindowController();
        main->window()->resize(1400, 900);
        // The charts refresh every second (the user's setting), pushes come
        // in between.
        KivCore::sharedInstanceios(&delegate)->GetCustomSetting()->setNGGReflushTime(1);

        main->SWitchGg(code, 1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Current<KivGgComboController>(delegate) != nullptr; }, kKlineLiveWaitMs));
        auto* gg = Current<KivGgComboController>(delegate);
        auto* page = dynamic_cast<KivFxZstViewController*>(gg->m_zsfxtvc());
        ASSERT_NE(page, nullptr);
        Chart c;
        c.host = page->m_efxt() ? dynamic_cast<KivFxtView*>(page->m_efxt()->widget()) : nullptr;
        ASSERT_NE(c.host, nullptr);
        c.view = c.host->chart();
        ASSERT_NE(c.view, nullptr);

        // Daily bars from the page's period bar.
        ClickPeriod(page->m_fxzsSeg(), QStringLiteral("日K"));
        const int fq = c.model().fqFlag;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return c.model().periodIndex == 4 && SameNewestBar(c, MarketBars(rig, stock, market::kDay, fq).back());
            },
            kKlineLiveWaitMs));
        EXPECT_GT(c.model().m_ReadNum, 100);
        {
            // The market's clock runs on: the newest bar is read again at
            // each look, so that a trade between the read and the chart's
            // refresh is not taken for a wrong caption.
            std::vector<market::KBar> bars;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    bars = MarketBars(rig, stock, market::kDay, fq);
                    return c.label(QStringLiteral("vol1")) == FxtVolumeText(bars.back().m_dVolume);
                },
                kKlineLiveWaitMs))
                << "shown " << c.label(QStringLiteral("vol1")).toStdString();
            ExpectCaptionsOf(c, bars);
            ExpectReadableAxes(c);
            // The crosshair by the keyboard, on the newest bar: its box.
            QTest::mouseClick(c.view, Qt::LeftButton, {}, QPoint(c.view->width() / 2, 5));
            ASSERT_EQ(QApplication::focusWidget(), c.view) << "a click gives the chart the keyboard";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            EXPECT_EQ(c.model().cursor, c.model().m_ReadNum - 1);
            ExpectDetailOf(c, bars.back(), true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }

        // Through the session: at each moment the newest bar is the market's
        // day as it stands. With the bar answers held back, only the pushed
        // quotes can move it.
        rig->Quotes()->SetSilentFunction(4654, true);
        for (const int moment : {10 * kHour + 20 * 60, 11 * kHour + 25 * 60, 13 * kHour + 40 * 60}) {
            SCOPED_TRACE(moment);
            rig.SetMoment(kFriday, moment);
            const std::vector<market::KBar> bars = MarketBars(rig, stock, market::kDay, fq);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    rig->PumpPushes();
                    return SameNewestBar(c, bars.back());
                },
                kKlineLiveWaitMs))
                << "pushed quotes move today's bar: " << Describe(c, bars.back());
            ExpectCaptionsOf(c, bars);
        }
        rig->Quotes()->SetSilentFunction(4654, false);
        for (const int moment : {14 * kHour + 50 * 60, 15 * kHour + 5 * 60}) {
            SCOPED_TRACE(moment);
            rig.SetMoment(kFriday, moment);
            const std::vector<market::KBar> bars = MarketBars(rig, stock, market::kDay, fq);
            ASSERT_TRUE(QTest::qWaitFor([&] { return SameNewestBar(c, bars.back()); }, kKlineLiveWaitMs));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return c.label(QStringLiteral("vol1")) == FxtVolumeText(bars.back().m_dVolume); },
                                kKlineLiveWaitMs));
            ExpectCaptionsOf(c, bars);
            ExpectReadableAxes(c);
        }

        // The next trading day: its bar joins the series, history kept.
        const int before = c.model().m_ReadNum;
        rig.SetMoment(kMonday, 9 * kHour + 45 * 60);
        {
            const std::vector<market::KBar> bars = MarketBars(rig, stock, market::kDay, fq);
            ASSERT_EQ(bars.back().m_nDate, kMonday);
            ASSERT_TRUE(QTest::qWaitFor([&] { return SameNewestBar(c, bars.back()); }, kKlineLiveWaitMs));
            EXPECT_EQ(c.model().m_ReadNum, before + 1) << "one bar more, none lost";
            EXPECT_EQ(c.model().m_AnalyseData[static_cast<std::size_t>(before - 1)].date, kFriday);
            ExpectCaptionsOf(c, bars);
        }

        // One-minute bars: new ones appear as the minutes pass.
        ClickPeriod(page->m_fxzsSeg(), QStringLiteral("1分"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return c.model().periodIndex == 7 && SameNewestBar(c, MarketBars(rig, stock, market::kMin1, fq).back());
            },
            kKlineLiveWaitMs));
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(step);
            const int count = c.model().m_ReadNum;
            rig.SetMoment(kMonday, 9 * kHour + 45 * 60 + step * 60 + 30);
            const std::vector<market::KBar> bars = MarketBars(rig, stock, market::kMin1, fq);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    rig->PumpPushes();
                    return SameNewestBar(c, bars.back());
                },
                kKlineLiveWaitMs))
                << Describe(c, bars.back());
            EXPECT_EQ(c.model().m_ReadNum, count + 1) << "a new minute, a new bar";
            ExpectReadableAxes(c);
        }

        main->window()->close();
    }
    SessionMgr::Instance().Shutdown();
    kiv::platform::AlertPresenter::install(nullptr);
    if (!hadSettings) QFile::remove(settings);
}

}  // namespace

// Against the local market: the single-stock page's daily charts (the
// analysis page's K-line and the multi-period K-line page), shown first with
// a convertible bond and then given the next security as the page gives a
// typed code (code and market, no name), show that security's daily bars as
// the market has them, in every market; a code the market does not know
// leaves a chart that marks no price of the bond and keeps its pane titles.
#include <QCoreApplication>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/common/EKivCrossView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/KivFxtView.h"
#include "quote/screens/FxtHostView.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivFxtZhViewController.h"
#include "quote/screens/KlineFxtHost.h"
#include "SkinnedMarketTest.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::screens;

namespace {

constexpr int kSwitchWaitMs = 20000;
// Longer than the charts' refresh interval (5 s as shipped).
constexpr int kRefreshRestMs = 6500;

// A page of the single-stock screen that holds a daily K-line chart.
struct ChartPage {
    std::unique_ptr<KivMacBaseViewController> page;
    std::function<void(const QVariantList&)> show;
    std::function<EKivFxtView*()> chart;
};

class KlineSwitch : public skinnedtest::SkinnedMarketTest {
protected:
    void SetUp() override {
        SkinnedMarketTest::SetUp();
        SetFxtHostFactory(KlineFxtHostFactory([this] { return &Core(); }));
    }
    void TearDown() override {
        SetFxtHostFactory({});
        SkinnedMarketTest::TearDown();
    }

    static EKivFxtView* chartOf(FxtHostView* host) {
        auto* view = host ? dynamic_cast<KivFxtView*>(host->widget()) : nullptr;
        return view ? view->chart() : nullptr;
    }

    // The analysis page in its daily K-line, as the single-stock page makes it.
    ChartPage analysisPage() {
        auto page = std::make_unique<KivFxZstViewController>(nullptr, nullptr, std::nullopt, panels.get());
        KivFxZstViewController* p = page.get();
        p->m_btitleflag = true;
        p->view();
        p->m_backview()->setFrame(QRect(0, 0, 1000, 700));
        p->m_backview()->show();
        p->viewDidAppear();
        p->OnClick(1, 7);
        return {std::move(page), [p](const QVariantList& infos) { p->InitWithGGInfos(infos); },
                [p] { return chartOf(p->m_efxt()); }};
    }

    // The multi-period K-line page, at the size of the single-stock page's tab.
    ChartPage multiPeriodPage() {
        auto page = std::make_unique<KivFxtZhViewController>(nullptr, nullptr, std::nullopt, panels.get());
        KivFxtZhViewController* p = page.get();
        QWidget* view = p->view();
        view->setGeometry(0, 0, 1200, 260);
        p->viewDidLayout();
        view->show();
        p->viewDidAppear();
        return {std::move(page), [p](const QVariantList& infos) { p->InitWithGGInfos(infos); },
                [p] { return chartOf(p->m_efxt()); }};
    }

    const market::Security& first(const std::function<bool(const market::Security&)>& wanted) {
        for (const market::Security& s : rig->Universe().All())
            if (wanted(s)) return s;
        ADD_FAILURE() << "no such security in the market";
        return rig->Universe().All().front();
    }

    // The closes of the market's newest daily bars, oldest first.
    std::vector<std::pair<int, float>> marketDays(const market::Security& s, int count, int adjust) {
        int total = 0;
        std::vector<std::pair<int, float>> days;
        for (const market::KBar& bar : rig->Data().KLines(s, rig->Clock().Now(), market::kDay, 1,
                                                          static_cast<market::Adjust>(adjust), 0, count, &total))
            days.emplace_back(bar.m_nDate, bar.m_fClose);
        return days;
    }
    static std::vector<std::pair<int, float>> shownDays(const EKivFxtView& chart) {
        std::vector<std::pair<int, float>> days;
        for (const Analyse_Unit& bar : chart.model().m_AnalyseData) days.emplace_back(bar.date, bar.closep);
        return days;
    }
    // The chart's bar detail box among its children.
    static QWidget* detailBoxOf(const EKivFxtView& chart) {
        const void* box = chart.detailView();
        for (QWidget* w : chart.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (box && static_cast<const void*>(w) == box) return w;
        return nullptr;
    }
    static QVariantList typed(const market::Security& s) {
        return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)}, {"ZQSETCODE", s.m_nSetcode}}};
    }
    static QVariantList listed(const market::Security& s) {
        return {QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                            {"ZQSETCODE", s.m_nSetcode},
                            {"ZQNAME", QString::fromStdString(s.m_strName)}}};
    }
    static bool showsCode(const EKivFxtView& chart, const market::Security& s) {
        const auto& q = chart.model().currInfo;
        return q && q->gpcode == QString::fromStdString(s.m_strCode) && q->setcode == s.m_nSetcode;
    }
};

}  // namespace

// Hong Kong, Beijing, Shenzhen and index securities after a bond, on both
// pages: the chart's bars are the market's daily bars of that security.
TEST_F(KlineSwitch, ATypedCodeShowsTheMarketsDailyBarsOfThatSecurity) {
    const market::Security& bond = first([](const market::Security& s) { return s.m_kind == market::Kind::kBond; });
    const struct {
        const char* what;
        std::function<bool(const market::Security&)> wanted;
    } kinds[] = {
        {"Hong Kong share",
         [](const market::Security& s) { return s.m_nSetcode == market::kHK && s.m_kind == market::Kind::kStock; }},
        {"Beijing share",
         [](const market::Security& s) {
             return s.m_nSetcode == market::kShareTransfer && s.m_kind == market::Kind::kStock;
         }},
        {"Shenzhen share",
         [](const market::Security& s) { return s.m_nSetcode == market::kSZ && s.m_kind == market::Kind::kStock; }},
        {"Hong Kong index",
         [](const market::Security& s) {
             return s.m_nSetcode == market::kHKIndex && s.m_kind == market::Kind::kIndex;
         }},
    };
    for (const bool multiPeriod : {false, true}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) +
                         (multiPeriod ? " on the multi-period page" : " on the analysis page"));
            const market::Security& next = first(kind.wanted);
            ChartPage page = multiPeriod ? multiPeriodPage() : analysisPage();
            page.show(listed(bond));
            EKivFxtView* chart = page.chart();
            ASSERT_NE(chart, nullptr);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return showsCode(*chart, bond) && !chart->model().m_AnalyseData.empty(); }, kSwitchWaitMs));

            page.show(typed(next));
            const auto same = [&] {
                if (!showsCode(*chart, next)) return false;
                const std::vector<std::pair<int, float>> shown = shownDays(*chart);
                return !shown.empty() &&
                       shown == marketDays(next, static_cast<int>(shown.size()), chart->model().fqFlag);
            };
            EXPECT_TRUE(QTest::qWaitFor(same, kSwitchWaitMs))
                << next.m_strCode << ": " << chart->model().m_AnalyseData.size() << " bars shown";
            EXPECT_FALSE(chart->model().m_bnobars);
        }
    }
}

// A code the market does not know, after the bond: no mark of the bond's
// highest or lowest price stays, and the panes keep their titles.
TEST_F(KlineSwitch, AChartWithoutBarsMarksNoPriceAndKeepsItsPaneTitles) {
    const market::Security& bond = first([](const market::Security& s) { return s.m_kind == market::Kind::kBond; });
    for (const bool multiPeriod : {false, true}) {
        SCOPED_TRACE(multiPeriod ? "the multi-period page" : "the analysis page");
        ChartPage page = multiPeriod ? multiPeriodPage() : analysisPage();
        page.show(listed(bond));
        EKivFxtView* chart = page.chart();
        ASSERT_NE(chart, nullptr);
        const kiv::charts::FxtLabelBoard& board = chart->layout().board();
        const int high = board.viewWithTag(23), low = board.viewWithTag(24);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return showsCode(*chart, bond) && !board.at(high).text.isEmpty(); }, kSwitchWaitMs));

        QVariantMap unknown{{"ZQCODE", "09999"}, {"ZQSETCODE", market::kHK}};
        ASSERT_EQ(rig->Universe().Find(market::kHK, "09999"), nullptr);
        page.show({unknown});
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return chart->model().m_bnobars && chart->model().dataFlag; }, kSwitchWaitMs));
        QTest::qWait(300);
        EXPECT_EQ(board.at(high).text, QString());
        EXPECT_EQ(board.at(low).text, QString());
        for (const char* title : {"mainzb", "prevol", "prezb"}) {
            const int i = board.find(QString::fromLatin1(title));
            ASSERT_GE(i, 0) << title;
            const QWidget* w = chart->labelWidgets().widget(i);
            ASSERT_NE(w, nullptr) << title;
            EXPECT_TRUE(w->isVisible()) << title;
            EXPECT_FALSE(board.at(i).text.isEmpty()) << title;
        }
    }
}

// The crosshair's price box over the daily chart writes the price under the
// pointer with the decimals the market quotes the security in.
TEST_F(KlineSwitch, TheCrosshairPriceHasTheSecuritysDecimals) {
    const struct {
        const char* what;
        std::function<bool(const market::Security&)> wanted;
    } kinds[] = {
        {"Shanghai share",
         [](const market::Security& s) { return s.m_nSetcode == market::kSH && s.m_kind == market::Kind::kStock; }},
        {"Hong Kong share",
         [](const market::Security& s) { return s.m_nSetcode == market::kHK && s.m_kind == market::Kind::kStock; }},
        {"convertible bond", [](const market::Security& s) { return s.m_kind == market::Kind::kBond; }},
    };
    ChartPage page = analysisPage();
    EKivFxtView* chart = page.chart();
    ASSERT_NE(chart, nullptr);
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const market::Security& s = first(kind.wanted);
        page.show(listed(s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsCode(*chart, s) && !chart->model().m_AnalyseData.empty(); },
                                    kSwitchWaitMs));
        const kiv::charts::FxtRect& k = chart->model().kLineRect;
        const QPoint at(static_cast<int>(k.x + k.width / 2), static_cast<int>(k.y + k.height / 3));
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseMove(chart, at + QPoint(3, 2));
        EKivCrossView* cross = chart->fxtCross();
        ASSERT_NE(cross, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return cross->showFlag; }, kSwitchWaitMs));
        const NSLabel* price = cross->label(EKivCrossView::kPrice);
        ASSERT_NE(price, nullptr);
        const QString text = price->text();
        const qsizetype point = text.indexOf('.');
        ASSERT_GE(point, 0) << text.toStdString();
        EXPECT_EQ(text.size() - point - 1, s.m_nDecimals) << text.toStdString();
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, at);
    }
}

// Wherever the pointer goes over the daily chart, the bar detail box shows
// whole: neither the crosshair's lines nor its price box are drawn over it.
TEST_F(KlineSwitch, TheCrosshairStaysUnderTheDetailBox) {
    ChartPage page = analysisPage();
    EKivFxtView* chart = page.chart();
    ASSERT_NE(chart, nullptr);
    const market::Security& s = first([](const market::Security& c) { return c.m_nSetcode == market::kHK; });
    page.show(listed(s));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return showsCode(*chart, s) && !chart->model().m_AnalyseData.empty(); }, kSwitchWaitMs));
    const kiv::charts::FxtRect& k = chart->model().kLineRect;
    const QPoint start(static_cast<int>(k.x + k.width / 2), static_cast<int>(k.y + k.height / 2));
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, start);
    int checked = 0;
    for (const double fx : {0.05, 0.2, 0.45, 0.55, 0.8, 0.97}) {
        for (const double fy : {0.1, 0.5, 0.9}) {
            const QPoint at(static_cast<int>(k.x + k.width * fx), static_cast<int>(k.y + k.height * fy));
            QTest::mouseMove(chart, at);
            QCoreApplication::processEvents();
            // Once, the pointer rests while the chart takes the market's
            // refreshed bars and lays itself out again.
            if (fx == 0.45 && fy == 0.5) QTest::qWait(kRefreshRestMs);
            QWidget* box = detailBoxOf(*chart);
            if (!box || !box->isVisible() || box->geometry().isEmpty()) continue;
            ++checked;
            const QImage shown = chart->grab(box->geometry()).toImage();
            const QImage own = box->grab().toImage();
            ASSERT_EQ(shown.size(), own.size());
            int covered = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (shown.pixel(x, y) != own.pixel(x, y)) ++covered;
            EXPECT_EQ(covered, 0) << "pointer at " << fx << "," << fy;
        }
    }
    EXPECT_GE(checked, 12);
}

// Wherever the pointer goes over the daily chart, the crosshair's price box
// shows whole beside the bar detail box: the box stands over the crosshair,
// and covered the price box whenever both took the chart's left edge.
TEST_F(KlineSwitch, TheCrosshairPriceBoxStaysInSightBesideTheDetailBox) {
    ChartPage page = analysisPage();
    EKivFxtView* chart = page.chart();
    ASSERT_NE(chart, nullptr);
    const market::Security& s = first([](const market::Security& c) { return c.m_nSetcode == market::kSH; });
    page.show(listed(s));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return showsCode(*chart, s) && !chart->model().m_AnalyseData.empty(); }, kSwitchWaitMs));
    const kiv::charts::FxtRect& k = chart->model().kLineRect;
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier,
                      QPoint(static_cast<int>(k.x + k.width / 2), static_cast<int>(k.y + k.height / 2)));
    EKivCrossView* cross = chart->fxtCross();
    ASSERT_NE(cross, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cross->showFlag; }, kSwitchWaitMs));
    int besideTheBox = 0;
    for (const double fx : {0.2, 0.45, 0.6, 0.8, 0.95}) {
        for (const double fy : {0.1, 0.3, 0.6}) {
            const QPoint at(static_cast<int>(k.x + k.width * fx), static_cast<int>(k.y + k.height * fy));
            QTest::mouseMove(chart, at);
            QCoreApplication::processEvents();
            const NSLabel* price = cross->label(EKivCrossView::kPrice);
            ASSERT_NE(price, nullptr);
            const QRect shownAt(price->mapTo(chart, QPoint(0, 0)), price->size());
            ASSERT_FALSE(shownAt.isEmpty()) << "pointer at " << fx << "," << fy;
            const QImage shown = chart->grab(shownAt).toImage();
            const QImage own = const_cast<NSLabel*>(price)->grab().toImage();
            ASSERT_EQ(shown.size(), own.size());
            int covered = 0;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (shown.pixel(x, y) != own.pixel(x, y)) ++covered;
            EXPECT_EQ(covered, 0) << "pointer at " << fx << "," << fy << ": the price box at " << shownAt.x() << ","
                                  << shownAt.y();
            const QWidget* box = detailBoxOf(*chart);
            if (box && box->isVisible() && box->geometry().top() <= shownAt.bottom() &&
                box->geometry().bottom() >= shownAt.top() && box->geometry().left() <= 1)
                ++besideTheBox;
        }
    }
    EXPECT_GE(besideTheBox, 3) << "the box took the chart's left edge beside the price box";
}

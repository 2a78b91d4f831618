// The chip panel beside a live K-line chart: the switch, the panel's place
// in the right margin, the cursor bar it follows, its close button, and the
// real calculation thread running while the chart takes new bars and moves
// to other securities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "charts/indicators/ChartViewTag.h"
#include "charts/indicators/EChipView.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChipLink.h"
#include "formula/main_calc_interface.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"

using namespace kiv::charts;

namespace {

class ChipCore : public KIVCoreSDKDelegateios {
public:
    ChipCore() {
        calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData());
        custom.setBmobilechip_gnflag(1);
        custom.setNchip_cbmethod(1);
    }
    CustomSetting* GetCustomSetting() override { return &custom; }
    CMainCalcInterface* GetTCalc() override { return &calc; }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
};

std::vector<Analyse_Unit> series(int count, float base) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20230101 + i;
        b.openp = base + static_cast<float>(std::sin(i / 7.0));
        b.closep = b.openp + (i % 3 ? 0.1f : -0.12f);
        b.highp = std::max(b.openp, b.closep) + 0.08f;
        b.lowp = std::min(b.openp, b.closep) - 0.08f;
        b.volumn = 2.0e6f + 3.0e4f * static_cast<float>(i % 17);
    }
    return bars;
}

EKivSinHqInfo quote(const QString& code, float now) {
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = code;
    q.gpname = code;
    q.xsflag = 2;
    q.dataPreMac = 2;
    q.nowP = now;
    q.ActiveCapital = 5e6f;
    return q;
}

// The live landscape chart, compact, with the chip function offered.
struct Chart {
    Chart() : data(EKivGetData::initWithScheme(QStringLiteral("black"))) {
        view = std::make_unique<EKivFxtView>(QRect(0, 0, 1000, 560), 13, 12, 30, 12, 12, true, &data, false, &core,
                                             QStringLiteral("600000"), 1, true, false);
        view->model().m_bdynaMode = true;
        view->model().m_bzsmode = true;
        view->setFrame(QRect(0, 0, 1000, 560));
        view->showAnalyse(series(300, 10), quote(QStringLiteral("600000"), 10));
    }
    ~Chart() {
        view.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    EChipView* panel() const { return view->chipView(); }
    // Waits for the panel's calculations to end and their results to land.
    bool settle() {
        return QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return panel() && !panel()->model().busy() && !panel()->model().waiting();
            },
            10000);
    }
    ChipCore core;
    EKivGetData data;
    std::unique_ptr<EKivFxtView> view;
};

}  // namespace

TEST(ChipView, SwitchPlacesThePanelInTheRightMargin) {
    Chart c;
    EXPECT_FALSE(c.view->IsChipFlag());
    EXPECT_EQ(c.panel(), nullptr) << "made when first shown";
    c.view->OnChipClick();
    ASSERT_TRUE(c.panel());
    EXPECT_TRUE(c.view->IsChipFlag());
    EXPECT_FALSE(c.view->model().m_bhideflag);
    EXPECT_EQ(viewTag(c.panel()), 1741);
    EXPECT_EQ(c.panel()->alpha(), 1);
    const FxtModel& m = c.view->model();
    const QRect g = c.panel()->geometry();
    // The layout keeps the margin; the panel sits 5 in from its sides, from
    // the price pane's caption row down.
    // The values keep their column between the panes and the panel.
    EXPECT_NEAR(m.m_nrightblank, m.m_faxiscolumn + 1000 * 0.33, 1);
    EXPECT_NEAR(g.x(), m.kLineRect.x + m.kLineRect.width + m.m_faxiscolumn + 6, 1);
    EXPECT_NEAR(g.right() + 1, 1000 - 5, 1);
    EXPECT_NEAR(g.y(), m.kLineRect.y - m.titleHeight, 1);
    EXPECT_GT(g.bottom(), m.kLineRect.bottom());
    // The switch's chip image is marked while the panel shows.
    const auto chipImage = [&] {
        const FxtLabelBoard& board = c.view->layout().board();
        for (int i = 0; i < board.size(); ++i)
            if (board.at(i).tag == 6740) return board.at(i).highlighted;
        return false;
    };
    EXPECT_TRUE(chipImage());
    c.view->OnChipClick();
    EXPECT_FALSE(chipImage());
    EXPECT_FALSE(c.view->IsChipFlag());
    EXPECT_TRUE(c.view->model().m_bhideflag);
    EXPECT_EQ(c.panel()->alpha(), 0);
    EXPECT_TRUE(c.panel()->geometry().isEmpty());
    EXPECT_NEAR(m.kLineRect.x + m.kLineRect.width, 1000 - m.m_faxiscolumn - 1, 2) << "the margin is given back";
}

// The surface's strip layout is the panel's only place: the right strip
// starts half a point right of the price pane's value column, the panel 5 in from the
// strip's sides, from the price pane's title strip to the lowest pane.
TEST(ChipView, PanelLiesInTheSurfacesRightStrip) {
    Chart c;
    c.view->OnChipClick();
    ASSERT_TRUE(c.panel());
    const FxtModel& m = c.view->model();
    const double strip = static_cast<float>(m.kLineRect.x + m.kLineRect.width + 0.5 + m.m_faxiscolumn);
    const double top = static_cast<float>(m.kLineRect.y - m.titleHeight + 0.5);
    double lowest = 0;
    for (const FxtRect* r : {&m.kLineRect, &m.volRect, &m.zbRect, &m.zbf3Rect, &m.zbf4Rect, &m.zbf5Rect})
        lowest = std::max(lowest, r->bottom());
    const double height = static_cast<float>(lowest - top) + 0.5;
    EXPECT_EQ(c.panel()->geometry(), QRectF(strip + 5, top, 1000 - strip - 10, height).toRect());
    // The surface asks the panel for the cursor bar.
    ASSERT_TRUE(c.view->drawView().chip);
    EXPECT_EQ(c.view->drawView().chip->alpha(), 1);
    c.view->OnChipClick();
    EXPECT_EQ(c.view->drawView().chip->alpha(), 0);
    EXPECT_TRUE(c.panel()->geometry().isEmpty());
}

TEST(ChipView, PanelFollowsTheCursorBar) {
    Chart c;
    c.view->OnChipClick();
    // The redraw of the switch asks for the cursor bar 21 ms later.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::processEvents();
            return c.panel()->model().shown() != nullptr;
        },
        10000));
    ASSERT_TRUE(c.settle());
    const FxtModel& m = c.view->model();
    const int last = c.view->input().GetCursor();
    EXPECT_EQ(c.panel()->model().shown()->m_nlastchipindex_show, m.m_AnalyseData[static_cast<std::size_t>(last)].date);
    EXPECT_GT(c.panel()->model().shown()->m_fvolsum_show, 0);
    // The cursor on an earlier bar: its distribution comes.
    const int slot = 10;
    c.view->input().cross.showFlag = true;
    c.view->model().cursor = m.m_LeftNum + slot;
    c.panel()->ShowChipInfo2(slot);
    ASSERT_TRUE(c.settle());
    EXPECT_EQ(c.panel()->model().shown()->m_nlastchipindex_show,
              m.m_AnalyseData[static_cast<std::size_t>(m.m_LeftNum + slot)].date);
}

TEST(ChipView, CloseButtonSwitchesThePanelOff) {
    Chart c;
    c.view->OnChipClick();
    c.panel()->OnChipViewClose();
    EXPECT_FALSE(c.view->IsChipFlag());
    EXPECT_EQ(c.panel()->alpha(), 0);
}

TEST(ChipView, WorkerRunsWhileTheChartTakesBarsAndSwitchesSecurities) {
    Chart c;
    c.view->OnChipClick();
    for (int round = 0; round < 24; ++round) {
        switch (round % 4) {
            case 0:
                c.view->showAnalyse(series(260 + round, 10 + round * 0.1f), quote(QStringLiteral("600000"), 10));
                break;
            case 1: {
                const QString code = round % 8 == 1 ? QStringLiteral("000001") : QStringLiteral("600036");
                c.view->ReInitInfo(code, code, round % 8 == 1 ? 0 : 1);
                c.view->showAnalyse(series(200, 20), quote(code, 20));
                break;
            }
            case 2: {
                EKivSinHqInfo q = quote(c.view->model().currInfo->gpcode, 21);
                q.volume = 1e5f * static_cast<float>(round);
                c.view->refreshAnalyse(q, 20230101 + 199, 15, 0);
                break;
            }
            default: break;
        }
        for (int slot = 0; slot < 60; slot += 7) c.panel()->ShowChipInfo2(slot);
        c.view->display();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(c.settle());
    c.panel()->ShowChipInfo2(c.view->input().GetCursor() - c.view->model().m_LeftNum);
    ASSERT_TRUE(c.settle());
    const ChipResult* r = c.panel()->model().shown();
    ASSERT_TRUE(r);
    const FxtModel& m = c.view->model();
    EXPECT_EQ(c.panel()->model().cacheKeys().m_lastcode, m.currInfo->gpcode);
    EXPECT_EQ(r->m_nlastchipindex_show, m.m_AnalyseData[static_cast<std::size_t>(c.view->input().GetCursor())].date);
    EXPECT_GT(r->m_fvolsum_show, 0);
}

TEST(ChipView, ChartGoesWhileACalculationRuns) {
    auto c = std::make_unique<Chart>();
    c->view->OnChipClick();
    for (int slot = 0; slot < 30; ++slot) c->panel()->ShowChipInfo2(slot);
    const QPointer<EChipView> panel = c->panel();
    ASSERT_TRUE(panel->model().busy());
    // The chart and its panel go first; the calculation's result, handed
    // over afterwards, finds no one (the sanitizer build sees any read of
    // what went).
    c->view.reset();
    EXPECT_TRUE(panel.isNull());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(QThreadPool::globalInstance()->activeThreadCount(), 0);
}

// Against the local market: on the analysis page's time-share chart, a day
// whose high is the top of the price scale draws its price line clear of the
// price pane's top edge, in both skins.
#include <QCoreApplication>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

#include "charts/timeshare/EKivZstView.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivZstView.h"
#include "SkinnedMarketTest.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"

using namespace kiv::screens;

namespace {

constexpr int kEdgeWaitMs = 20000;

class ZstPriceEdge : public skinnedtest::SkinnedMarketTest {};

bool near(QRgb pixel, const QColor& c) {
    return std::abs(qRed(pixel) - c.red()) + std::abs(qGreen(pixel) - c.green()) + std::abs(qBlue(pixel) - c.blue()) <
           40;
}

}  // namespace

TEST_F(ZstPriceEdge, TheDaysHighStandsClearOfThePanesTopEdge) {
    int checked = 0;
    for (const int scheme : {0, 1}) {
        Core().ChangeScheme(scheme);
        for (const market::Security& s : rig->Universe().All()) {
            if (s.m_kind != market::Kind::kStock || s.m_nSetcode != market::kSH || checked >= 3 * (scheme + 1))
                continue;
            KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
            page.m_btitleflag = true;
            page.view();
            page.m_backview()->setFrame(QRect(0, 0, 1000, 700));
            page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                                              {"ZQSETCODE", s.m_nSetcode},
                                              {"ZQNAME", QString::fromStdString(s.m_strName)}}});
            page.m_backview()->show();
            page.viewDidAppear();
            auto* chart = dynamic_cast<EKivZstViewChart&>(page.m_ezst()->chart()).view();
            const kiv::charts::ZstModel& m = chart->model();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m.m_MinuteData.empty() && m.currInfo; }, kEdgeWaitMs));
            QCoreApplication::processEvents();
            // Only a day whose high is the scale's top: the symmetric scale
            // is set by the larger move, here the rise.
            const float close = m.currInfo->closeP, high = m.currInfo->maxP;
            if (std::fabs(m.m_dMaxPrice - high) > 0.0001f || high - close <= 0) continue;
            SCOPED_TRACE(s.m_strCode + (scheme ? " white" : " black"));
            ++checked;
            const kiv::charts::FxtRect pane = m.GetZbRect(kiv::charts::ZstModel::kTop);
            const QColor line = skinnedtest::StoreColour(m.colorcfg->HQ_NOWLINECOLOR);
            const QImage image = chart->grab().toImage();
            int topmost = -1;
            const int left = static_cast<int>(pane.x) + 2, right = static_cast<int>(pane.x + pane.width) - 2;
            for (int y = static_cast<int>(pane.y); y < static_cast<int>(pane.y + pane.height) && topmost < 0; ++y)
                for (int x = left; x < right; ++x)
                    if (near(image.pixel(x, y), line)) {
                        topmost = y;
                        break;
                    }
            ASSERT_GE(topmost, 0) << "no price line drawn";
            EXPECT_GE(topmost - pane.y, 2.5) << "the line meets the pane's top edge at y " << topmost;
            page.viewDidDisappear();
        }
    }
    EXPECT_GE(checked, 4);
}

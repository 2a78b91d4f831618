// Against the local market: on the analysis page of the single-stock screen
// a click on a K-line pane's title opens the indicator chooser in the
// program's shared window; its segment bar shows in the skin's colours, and
// its "指标编辑" segment offers "+ 新建指标", the way to the formula editor.
#include <QApplication>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "charts/indicators/EFxtSegment.h"
#include "charts/indicators/EKivSelFxtZb.h"
#include "charts/indicators/KivSelFxtZbViewCell.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtLabelWidgets.h"
#include "charts/kline/KivFxtView.h"
#include "quote/screens/FxtHostView.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KlineFxtHost.h"
#include "SkinnedMarketTest.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::screens;

namespace {

constexpr int kChooserWaitMs = 20000;

class KlineChooser : public skinnedtest::SkinnedMarketTest {
protected:
    void SetUp() override {
        // The shipped broker file, which turns the user formulas on.
        coretest::CopyShipped(home, {"syscfg/qscfg.ini"});
        SkinnedMarketTest::SetUp();
        SetFxtHostFactory(KlineFxtHostFactory([this] { return &Core(); }));
    }
    void TearDown() override {
        SetFxtHostFactory({});
        SkinnedMarketTest::TearDown();
    }
};

EKivSelFxtZb* shownChooser() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (auto* c = dynamic_cast<EKivSelFxtZb*>(w); c && c->isVisible()) return c;
    }
    return nullptr;
}

}  // namespace

TEST_F(KlineChooser, APaneTitleOpensTheChooserWithItsSegmentBarAndTheNewFormulaStrip) {
    for (const int scheme : {0, 1}) {
        SCOPED_TRACE(scheme ? "white skin" : "black skin");
        Core().ChangeScheme(scheme);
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
        page.OnClick(1, 7);
        auto* host = page.m_efxt() ? dynamic_cast<KivFxtView*>(page.m_efxt()->widget()) : nullptr;
        ASSERT_NE(host, nullptr);
        EKivFxtView* chart = host->chart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return chart->isVisible() && !chart->model().m_AnalyseData.empty(); },
                                    kChooserWaitMs));

        // The user clicks the volume pane's title.
        const int title = chart->layout().board().find(QStringLiteral("prevol"));
        QWidget* label = chart->labelWidgets().widget(title);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->isVisible());
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        EKivSelFxtZb* chooser = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (chooser = shownChooser()) != nullptr; }, kChooserWaitMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser->window()));

        // Its segment bar, in the skin's colours: the chosen segment on the
        // skin's chosen background, the others on the bar's.
        EFxtSegment* bar = chooser->m_zbseg();
        ASSERT_NE(bar, nullptr);
        ASSERT_GT(bar->width(), 300);
        const tagEKIVCLRCFG& cfg = Core().GetFxtColorData()->colorcfg();
        const QImage image = bar->grab().toImage();
        const int segment = image.width() / 3;
        EXPECT_EQ(QColor(image.pixel(4, 3)).name(), skinnedtest::StoreColour(cfg.HQ_FXTZQSEG_BACKCOLOR_SEL).name());
        EXPECT_EQ(QColor(image.pixel(segment + 4, 3)).name(),
                  skinnedtest::StoreColour(cfg.HQ_FXTZQSEG_BACKCOLOR).name());

        // "指标编辑" offers the new formula.
        KivSelFxtZbView2* strip = chooser->m_newzbview();
        ASSERT_NE(strip, nullptr) << "user formulas are on in the shipped configuration";
        EXPECT_EQ(kiv::platform::alphaValue(strip), 0);
        const QPoint second(segment + segment / 2, image.height() / 2);
        QWidget* button = bar->childAt(second);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->mapFrom(bar, second));
        EXPECT_TRUE(QTest::qWaitFor([&] { return strip->isVisible() && kiv::platform::alphaValue(strip) == 1; },
                                    kChooserWaitMs));
        EXPECT_GT(strip->height(), 10);
        chooser->window()->close();
        page.viewDidDisappear();
    }
}

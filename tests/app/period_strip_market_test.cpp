// Against the local market: the period strip of the single-stock page of
// a Hong Kong share, as the program builds it in its main window, shows
// each title whole in both skins at pixel ratios 1 and 2: the label is as
// tall as the title's font, and the title's strokes reach as high and as
// low as the same title drawn alone with room to spare.
#include <gtest/gtest.h>

#include <QImage>
#include <QtTest/QTest>

#include "app/KivAppMainWindowController.h"
#include "app/QuoteTruthRig.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivGgComboController.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/NSLabel.h"

using namespace kiv::screens;
using truthtest::kWaitMs;

namespace {

// The height, in device pixels, of what differs from the background in a
// rectangle of device pixels.
int inkHeight(const QImage& image, const QRect& device, QRgb back) {
    int top = -1, bottom = -1;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            if (image.pixel(x, y) == back) continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The title alone: a label of its width, its font and colours, 20 points
// taller (its text as far between pixels as in the shown label).
int aloneInkHeight(const NSLabel& shown, qreal dpr) {
    NSLabel alone;
    alone.setText(shown.text());
    alone.setFont(*shown.font());
    alone.setTextColor(shown.textColor1());
    alone.setBackgroundColor(Qt::black);
    alone.setAlignment(shown.alignment());
    const QImage image = kivtest::renderWidget(alone, QSize(shown.width(), shown.height() + 20), dpr);
    return inkHeight(image, image.rect(), image.pixel(0, 0));
}

TEST(PeriodStripMarket, TheHongKongPageShowsItsPeriodTitlesWhole) {
    truthtest::Program program;
    ASSERT_TRUE(program.Start());
    const market::Security* hk = truthtest::FindKind(program.Market(), "港股");
    ASSERT_NE(hk, nullptr);
    KivAppDelegate& delegate = program.Delegate();
    delegate.appMainWindowController()->SWitchGg(QString::fromStdString(hk->m_strCode), hk->m_nSetcode);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.Current<KivGgComboController>() != nullptr; }, kWaitMs));
    auto* charts = dynamic_cast<KivFxZstViewController*>(program.Current<KivGgComboController>()->m_zsfxtvc());
    ASSERT_NE(charts, nullptr);
    EFxtSegment* strip = charts->m_fxzsSeg();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible() && strip->segviewarr().size() == 12; }, kWaitMs));
    for (const bool white : {false, true}) {
        if (white) {
            delegate.OnSysSet_Whiteface();
        } else {
            delegate.OnSysSet_Blackface();
        }
        QCoreApplication::processEvents();
        for (const qreal dpr : {1.0, 2.0}) {
            SCOPED_TRACE(QStringLiteral("%1 skin at %2x").arg(white ? "white" : "black").arg(dpr).toStdString());
            QImage image(strip->size() * dpr, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::black);
            strip->render(&image);
            for (EFxtCheckView* button : strip->segviewarr()) {
                const NSLabel* label = button->checkLabel();
                if (!label->isVisibleTo(strip) || label->text().isEmpty()) continue;
                SCOPED_TRACE(label->text().toStdString());
                EXPECT_GE(label->textRect().top(), 0) << "the label is " << label->height() << " tall";
                EXPECT_LE(label->textRect().bottom(), label->height()) << "the label is " << label->height() << " tall";
                // The label's own background, beside its title; the edge
                // lines of the bar at the ends left out.
                const int edge = static_cast<int>(2 * dpr);
                const QRect device =
                    QRect(label->mapTo(strip, QPoint()) * dpr, label->size() * dpr).adjusted(edge, 0, -edge, 0);
                const QRgb back = image.pixel(device.topLeft() + QPoint(0, 1));
                EXPECT_EQ(inkHeight(image, device, back), aloneInkHeight(*label, dpr));
            }
        }
    }
}

}  // namespace

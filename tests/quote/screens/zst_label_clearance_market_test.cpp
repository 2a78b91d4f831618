// Against the local market: the time-share page of a stock and of an
// index, fed by the program's own controllers and quote core, keeps its
// texts readable. Inside an axis value only the value shows (its own
// background and its text, never the price area or the bars under it),
// no two texts of the chart overlap, the crosshair's price box stays off
// the data box wherever the pointer goes and leaves no axis value half
// covered under it, the data box shows every row whole above the time
// axis in charts of every height and leaves no axis value covered under
// it.
#include <algorithm>
#include <cmath>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "charts/common/EKivCrossView.h"
#include "charts/timeshare/EKivZstView.h"
#include "charts/timeshare/ZstLabels.h"
#include "quote/core/KivCore.h"
#include "quote/panels/PanelCore.h"
#include "quote/screens/DataDetailComponent.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivZstView.h"
#include "SkinnedMarketTest.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::screens;

namespace {

constexpr int kClearanceWaitMs = 20000;

class ZstLabelClearance : public skinnedtest::SkinnedMarketTest {
protected:
    void SetUp() override {
        SkinnedMarketTest::SetUp();
        // The white skin: its price area and bars differ in hue from the
        // grey of the values and the white under them.
        Core().ChangeScheme(1);
    }

    // The time-share page of a security, shown at a size the program uses,
    // once its chart holds the market's minutes and its crosshair exists.
    kiv::charts::EKivZstView* open(KivZstViewController& page, const market::Security& s,
                                   QSize size = QSize(900, 520)) {
        page.view()->resize(size);
        page.m_ezst()->setFrame(QRect(QPoint(), size));
        page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(s.m_strCode)},
                                          {"ZQSETCODE", s.m_nSetcode},
                                          {"ZQNAME", QString::fromStdString(s.m_strName)}}});
        page.view()->show();
        auto* chart = dynamic_cast<EKivZstViewChart&>(page.m_ezst()->chart()).view();
        const market::MarketTime now = rig->Answers().Now();
        const std::size_t minutes = rig->Data().MinutesOf(s, now.m_nDate, now).size();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return chart->model().m_MinuteData.size() == minutes && chart->zstCross() != nullptr; },
            kClearanceWaitMs))
            << "the chart did not fill";
        return chart;
    }

    const market::Security& firstOf(market::Kind kind, int setcode) {
        for (const market::Security& s : rig->Universe().All())
            if (s.m_kind == kind && s.m_nSetcode == setcode) return s;
        ADD_FAILURE() << "no such security";
        return rig->Universe().All().front();
    }
};

// The rectangle a label's text shows in, in chart points: the label
// draws nothing outside its own bounds.
QRectF textRectOf(const NSLabel& label) {
    return label.textRect().translated(label.geometry().topLeft()).intersected(QRectF(label.geometry()));
}

// Whether a pixel is a mix of two colours (antialiased text on its
// background), within a few units of the line between them.
bool isMixOf(QRgb pixel, const QColor& back, const QColor& text) {
    const double d[3] = {double(text.red() - back.red()), double(text.green() - back.green()),
                         double(text.blue() - back.blue())};
    const double p[3] = {double(qRed(pixel) - back.red()), double(qGreen(pixel) - back.green()),
                         double(qBlue(pixel) - back.blue())};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = dd > 0 ? std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd, 0.0, 1.0) : 0;
    double off = 0;
    for (int c = 0; c < 3; ++c) off = std::max(off, std::fabs(p[c] - t * d[c]));
    return off <= 8;
}

// The pixels of a rectangle of the grabbed chart that are neither the
// background, the text colour nor a mix of the two.
int foreignPixels(const QImage& image, const QRectF& r, const QColor& back, const QColor& text) {
    int foreign = 0;
    const QRect inside = r.toAlignedRect().intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (!isMixOf(image.pixel(x, y), back, text)) ++foreign;
    return foreign;
}

// The shown labels of the chart that carry a text.
std::vector<NSLabel*> textLabels(const kiv::charts::EKivZstView& chart) {
    std::vector<NSLabel*> shown;
    for (const auto& record : chart.layout().labels().all()) {
        NSLabel* w = chart.labelWidget(record.get());
        if (w && w->isVisible() && !w->text().trimmed().isEmpty() && !w->geometry().isEmpty() &&
            kiv::platform::alphaValue(w) > 0)
            shown.push_back(w);
    }
    return shown;
}

// The pointer moved over the chart without a button, as the window
// delivers it past the crosshair view lying over the chart.
void movePointerOver(QWidget* chart, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), chart->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(ZstLabelClearance, AxisValuesShowOnlyThemselves) {
    for (const market::Security* s : {&firstOf(market::Kind::kStock, 1), &firstOf(market::Kind::kIndex, 1)}) {
        SCOPED_TRACE(s->m_strCode);
        KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
        kiv::charts::EKivZstView* chart = open(page, *s);
        ASSERT_NE(chart, nullptr);
        const kiv::charts::ZstModel& m = chart->model();
        ASSERT_TRUE(m.m_btirbmode) << "the page lays its axis values inside the panes";
        const QImage image = chart->grab().toImage();
        const tagEKIVCLRCFG& cfg = *m.colorcfg;
        const QColor back = skinnedtest::StoreColour(cfg.HQ_BACKCOLOR);
        const kiv::charts::ZstLabels& l = chart->layout().labels();
        int checked = 0;
        for (const kiv::charts::ZstLabel* value : {l.aMaxP, l.aBaseP, l.aMinP, l.aMaxV, l.aMaxZf, l.aMinZf}) {
            NSLabel* w = chart->labelWidget(value);
            if (!w || !w->isVisible() || w->text().isEmpty() || w->geometry().isEmpty()) continue;
            ++checked;
            const QColor text = w->textColor1().value_or(Qt::red);
            EXPECT_EQ(foreignPixels(image, textRectOf(*w), back, text), 0)
                << value->name.toStdString() << " " << w->text().toStdString() << " shows what lies under it";
        }
        // Price high, middle and low, the two changes and the volume.
        EXPECT_GE(checked, 5);
        // The lower panes' scale values, painted with the picture, likewise:
        // their first characters stand on the background.
        const QColor scaleText = skinnedtest::StoreColour(cfg.HQ_TIMECOLOR);
        for (int pane : {kiv::charts::ZstModel::kMid, kiv::charts::ZstModel::kBot}) {
            const kiv::charts::FxtRect r = m.GetZbRect(pane);
            if (r.height <= 0) continue;
            const double x = m.auctionWidth() + 7;
            EXPECT_EQ(foreignPixels(image, QRectF(x, r.y + 1, 8, 10), back, scaleText), 0) << "pane " << pane;
        }
    }
}

TEST_F(ZstLabelClearance, NoTwoTextsOfTheChartOverlap) {
    for (const market::Security* s : {&firstOf(market::Kind::kStock, 1), &firstOf(market::Kind::kIndex, 1),
                                      &firstOf(market::Kind::kStock, market::kHK)}) {
        SCOPED_TRACE(s->m_strCode);
        KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
        kiv::charts::EKivZstView* chart = open(page, *s);
        ASSERT_NE(chart, nullptr);
        const std::vector<NSLabel*> shown = textLabels(*chart);
        ASSERT_GE(shown.size(), 8u);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const QRectF a = textRectOf(*shown[i]);
            // Every text lies inside the chart.
            EXPECT_TRUE(QRectF(chart->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(a))
                << shown[i]->text().toStdString() << " runs off the chart";
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const QRectF b = textRectOf(*shown[j]);
                EXPECT_FALSE(a.intersects(b))
                    << shown[i]->text().toStdString() << " meets " << shown[j]->text().toStdString();
            }
        }
    }
}

// The analysis page's chart, on the day and on five days, at the page's
// usual size and at a narrow one.
TEST_F(ZstLabelClearance, NoTwoTextsOverlapOnTheAnalysisPage) {
    const market::Security& stock = firstOf(market::Kind::kStock, 1);
    for (const QSize size : {QSize(1200, 800), QSize(640, 420)}) {
        for (const bool fiveDays : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1x%2%3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(fiveDays ? " five days" : "")
                             .toStdString());
            KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
            page.m_btitleflag = true;
            page.view();
            page.m_backview()->setFrame(QRect(QPoint(), size));
            page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(stock.m_strCode)},
                                              {"ZQSETCODE", stock.m_nSetcode},
                                              {"ZQNAME", QString::fromStdString(stock.m_strName)}}});
            page.m_backview()->show();
            page.viewDidAppear();
            auto* chart = dynamic_cast<EKivZstViewChart&>(page.m_ezst()->chart()).view();
            const kiv::charts::ZstModel& m = chart->model();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m.m_MinuteData.empty(); }, kClearanceWaitMs));
            if (fiveDays) {
                page.OnClick(1, 1);
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return m.m_5zstans.recentnum > 0 && m.m_bduorzst; }, kClearanceWaitMs));
            }
            QCoreApplication::processEvents();
            const std::vector<NSLabel*> shown = textLabels(*chart);
            ASSERT_GE(shown.size(), 6u);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const QRectF a = textRectOf(*shown[i]);
                for (std::size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(a.intersects(textRectOf(*shown[j])))
                        << shown[i]->text().toStdString() << " meets " << shown[j]->text().toStdString();
            }
            page.viewDidDisappear();
        }
    }
}

TEST_F(ZstLabelClearance, CrosshairPriceStaysOffTheDataBox) {
    KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    kiv::charts::EKivZstView* chart = open(page, firstOf(market::Kind::kStock, 1));
    ASSERT_NE(chart, nullptr);
    const kiv::charts::ZstModel& m = chart->model();
    const kiv::charts::FxtRect price = m.GetZbRect(kiv::charts::ZstModel::kTop);
    // On the right half the data box stands at the left edge, where the
    // price box would be.
    const int x = static_cast<int>(price.x + price.width * 0.8);
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(x, static_cast<int>(price.y + price.height / 2)));
    EKivCrossView* cross = chart->zstCross();
    ASSERT_TRUE(cross->showFlag);
    ASSERT_NE(chart->detailBox(), nullptr);
    ASSERT_TRUE(chart->detailBox()->isVisible());
    for (double f : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95}) {
        QTest::mouseMove(chart, QPoint(x, static_cast<int>(price.y + price.height * f)));
        QCoreApplication::processEvents();
        const NSLabel* box = cross->label(EKivCrossView::kPrice);
        ASSERT_NE(box, nullptr);
        const QRect detail = chart->detailBox()->geometry();
        SCOPED_TRACE(f);
        EXPECT_FALSE(box->text().isEmpty());
        EXPECT_FALSE(box->geometry().intersects(detail))
            << "price box at " << box->geometry().x() << "," << box->geometry().y() << " box " << detail.x() << ","
            << detail.y() << " " << detail.width() << "x" << detail.height();
        // It still stands beside the cursor's line, on the chart.
        EXPECT_NEAR(box->geometry().center().y(), cross->yPos, box->height());
        EXPECT_LE(box->geometry().right(), cross->width());
    }
}

// Charts of the heights the pages give, a short one included: the box
// ends above the time axis and the chart's bottom, and each of its titles
// and values has a row of its own inside it, tall enough to read.
TEST_F(ZstLabelClearance, DataBoxShowsEveryRowAboveTheTimeAxis) {
    for (const QSize size : {QSize(900, 520), QSize(1000, 400), QSize(900, 300), QSize(640, 260)}) {
        for (const market::Security* s : {&firstOf(market::Kind::kStock, 1), &firstOf(market::Kind::kIndex, 1)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QString::fromStdString(s->m_strCode))
                             .toStdString());
            KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
            kiv::charts::EKivZstView* chart = open(page, *s, size);
            ASSERT_NE(chart, nullptr);
            const kiv::charts::FxtRect price = chart->model().GetZbRect(kiv::charts::ZstModel::kTop);
            QTest::mouseClick(
                chart, Qt::LeftButton, {},
                QPoint(static_cast<int>(price.x + price.width * 0.3), static_cast<int>(price.y + price.height / 2)));
            auto* box = dynamic_cast<kiv::screens::DataDetailComponent*>(chart->detailBox());
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isVisible());
            const QRect placed(chart->mapFromGlobal(box->mapToGlobal(QPoint())), box->size());
            EXPECT_LE(placed.bottom(), chart->height());
            // No time label under the box.
            int times = 0;
            for (const int tag : kiv::charts::ZstLabels::kTimeTags) {
                NSLabel* time = chart->labelWidget(chart->layout().labels().withTag(tag));
                if (!time || !time->isVisible() || time->text().isEmpty()) continue;
                ++times;
                EXPECT_FALSE(placed.intersects(textRectOf(*time).toAlignedRect()))
                    << "the box covers the time " << time->text().toStdString();
            }
            EXPECT_GT(times, 0);
            const std::vector<QRectF> titles = box->titleRects();
            const std::vector<QRectF> values = box->valueRects();
            ASSERT_EQ(titles.size(), values.size());
            ASSERT_GE(titles.size(), 6u);
            for (std::size_t i = 0; i < titles.size(); ++i) {
                for (const QRectF& row : {titles[i], values[i]}) {
                    EXPECT_TRUE(QRectF(box->rect()).contains(row)) << "row " << i << " cut";
                    EXPECT_GE(row.height(), 12) << "row " << i;
                }
                if (i > 0) {
                    EXPECT_FALSE(titles[i].intersects(titles[i - 1]));
                    EXPECT_FALSE(values[i].intersects(values[i - 1]));
                }
            }
        }
    }
}

// With the cursor's price box at the height of each value of the price
// axis, that value is hidden rather than half covered; moved away, the
// value shows again.
TEST_F(ZstLabelClearance, CursorPriceBoxHidesTheAxisValueItStandsOn) {
    KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
    // An index: no auction zone, the values stand at the chart's left edge
    // where the price box is.
    kiv::charts::EKivZstView* chart = open(page, firstOf(market::Kind::kIndex, 1));
    ASSERT_NE(chart, nullptr);
    const kiv::charts::FxtRect price = chart->model().GetZbRect(kiv::charts::ZstModel::kTop);
    // On the left half: the data box stands at the right.
    const int x = static_cast<int>(price.x + price.width * 0.3);
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(x, static_cast<int>(price.y + price.height / 3)));
    EKivCrossView* cross = chart->zstCross();
    ASSERT_TRUE(cross->showFlag);
    const kiv::charts::ZstLabels& l = chart->layout().labels();
    for (const kiv::charts::ZstLabel* value : {l.aMaxP, l.aBaseP, l.aMinP}) {
        NSLabel* w = chart->labelWidget(value);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible() && !w->text().isEmpty()) << value->name.toStdString();
        const QRectF text = textRectOf(*w);
        SCOPED_TRACE(value->name.toStdString());
        movePointerOver(chart, QPoint(x, static_cast<int>(text.center().y())));
        const NSLabel* box = cross->label(EKivCrossView::kPrice);
        const QRectF boxAt(chart->mapFromGlobal(box->mapToGlobal(QPoint())), QSizeF(box->size()));
        ASSERT_FALSE(boxAt.isEmpty());
        ASSERT_TRUE(boxAt.intersects(text))
            << "the price box at " << boxAt.x() << "," << boxAt.y() << " " << boxAt.width() << "x" << boxAt.height()
            << " stands beside the value at " << text.x() << "," << text.y() << " " << text.width() << "x"
            << text.height();
        EXPECT_FALSE(w->isVisible()) << "a value half under the price box";
        // Every other value the box meets is hidden too.
        for (NSLabel* other : textLabels(*chart)) {
            if (other->parentWidget() != chart) continue;
            EXPECT_FALSE(boxAt.intersects(textRectOf(*other))) << other->text().toStdString();
        }
        // Far from it, the value is back.
        const double away = text.center().y() < price.y + price.height / 2 ? price.y + price.height * 0.75
                                                                           : price.y + price.height * 0.25;
        movePointerOver(chart, QPoint(x, static_cast<int>(away)));
        EXPECT_TRUE(w->isVisible());
    }
    // The next click hides the crosshair and its boxes: every value shows.
    QTest::mouseClick(chart, Qt::LeftButton, {}, QPoint(x, static_cast<int>(price.y + price.height / 3)));
    ASSERT_FALSE(cross->showFlag);
    for (const kiv::charts::ZstLabel* value : {l.aMaxP, l.aBaseP, l.aMinP, l.aMaxZf, l.aMinZf})
        EXPECT_TRUE(chart->labelWidget(value)->isVisible()) << value->name.toStdString();
}

// The data box at its full height and in a short chart, on either side:
// the axis values it would cover (the change at the top right, the price
// at the top left of an index, the volume's scale under a short price
// pane) are hidden while it stands on them, and show again once it closes.
TEST_F(ZstLabelClearance, DataBoxCoversNoAxisValue) {
    for (const QSize size : {QSize(900, 520), QSize(1200, 800), QSize(640, 260)}) {
        for (const market::Security* s : {&firstOf(market::Kind::kStock, 1), &firstOf(market::Kind::kIndex, 1)}) {
            SCOPED_TRACE(QStringLiteral("%1x%2 %3")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QString::fromStdString(s->m_strCode))
                             .toStdString());
            KivZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
            kiv::charts::EKivZstView* chart = open(page, *s, size);
            ASSERT_NE(chart, nullptr);
            const kiv::charts::FxtRect price = chart->model().GetZbRect(kiv::charts::ZstModel::kTop);
            const kiv::charts::ZstLabels& l = chart->layout().labels();
            std::vector<const kiv::charts::ZstLabel*> axis;
            for (const char* name : {"aMaxP", "aHMidP", "aBaseP", "aLMidP", "aMinP", "aMaxZf", "aHMidZf", "aBaseZf",
                                     "aLMidZf", "aMinZf", "aMaxV"})
                if (const kiv::charts::ZstLabel* value = l.named(QLatin1String(name))) axis.push_back(value);
            ASSERT_GE(axis.size(), 6u) << "the price, change and volume values";
            for (const double at : {0.3, 0.8}) {
                SCOPED_TRACE(at < 0.5 ? "box at the right" : "box at the left");
                const QPoint click(static_cast<int>(price.x + price.width * at),
                                   static_cast<int>(price.y + price.height * 0.6));
                QTest::mouseClick(chart, Qt::LeftButton, {}, click);
                ASSERT_TRUE(chart->zstCross()->showFlag);
                QWidget* box = chart->detailBox();
                ASSERT_NE(box, nullptr);
                ASSERT_TRUE(box->isVisible());
                const QRectF placed(chart->mapFromGlobal(box->mapToGlobal(QPoint())), QSizeF(box->size()));
                int hidden = 0;
                for (const kiv::charts::ZstLabel* value : axis) {
                    const NSLabel* w = chart->labelWidget(value);
                    if (w && !w->text().isEmpty() && placed.intersects(textRectOf(*w))) {
                        EXPECT_FALSE(w->isVisible()) << value->name.toStdString() << " under the box";
                        hidden += w->isVisible() ? 0 : 1;
                    }
                }
                for (NSLabel* other : textLabels(*chart)) {
                    if (other->parentWidget() != chart) continue;
                    EXPECT_FALSE(placed.intersects(textRectOf(*other))) << other->text().toStdString();
                }
                // The box stands at the top of the price pane, where one
                // axis value at least is.
                EXPECT_GT(hidden, 0) << "the box at " << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                     << placed.height() << " covers no axis value";
                // The next click closes it: every value shows again.
                QTest::mouseClick(chart, Qt::LeftButton, {}, click);
                ASSERT_FALSE(chart->zstCross()->showFlag);
                ASSERT_FALSE(box->isVisible());
                for (const kiv::charts::ZstLabel* value : axis) {
                    const NSLabel* w = chart->labelWidget(value);
                    if (w && !w->text().isEmpty()) {
                        EXPECT_TRUE(w->isVisible()) << value->name.toStdString();
                    }
                }
            }
        }
    }
}

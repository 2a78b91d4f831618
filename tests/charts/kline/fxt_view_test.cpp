/*
 * Drives a real EKivFxtView off screen against a stub core and checks its child widgets, its model
 * and its painted pixels. The plain tests build a Shown, feed it bars from fxtViewSeries and the
 * quote from fxtViewQuote through showAnalyse, then read the model, the labels or a grabbed
 * picture. Tests that need another edition flag, size set or layout build the core, the data and
 * the view by hand, in that order, because the view is handed pointers to the other two. The skin
 * tests also switch the static skin scheme in KivUtil and put it back to 0 when they finish.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "charts/common/EKivCrossView.h"
#include "charts/indicators/EFxtCheckView.h"
#include "charts/indicators/EFxtSegment.h"
#include "charts/kline/EKivFxtView.h"
#include "charts/kline/FxtChartLayer.h"
#include "charts/kline/FxtFramePaint.h"
#include "formula/main_calc_interface.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/common/KivUtil.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/common/widgets/SkinImage.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/EKivGetData.h"
#include "ui/config/PositionInfo.h"
#include "ui/platform/widgets/ViewAlpha.h"

using namespace kiv::charts;

namespace {

// The quote core as the view takes it: settings, a formula engine with the
// system formulas, and an answer to the custom-period request.
class ViewCore : public KIVCoreSDKDelegateios {
public:
    // The path lies in a fresh temporary directory, so the engine is pointed at a place where no
    // user formula file exists and results don't depend on the machine's own files.
    ViewCore() { calc.LoadUserFormulas(folder.filePath(QStringLiteral("PriGS.dat")).toLocal8Bit().constData()); }
    CustomSetting* GetCustomSetting() override { return &custom; }
    CMainCalcInterface* GetTCalc() override { return &calc; }
    // Null unless a test assigns sizes, which stands for a core without a size set. The caller
    // keeps ownership of the object.
    PositionInfo* GetPosInfo() override { return sizes; }
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        // Any other message type is answered with nullopt, so the custom-period list is the only
        // data this core supplies by request.
        if (request.value(QStringLiteral("MSGTYPE")).toString() != QStringLiteral("GETZDZQDATA")) return std::nullopt;
        // One period of 45 minutes. The value goes out as an integer, while the construction test
        // expects it back in the view's menu values as the text "45".
        return QVariantMap{
            {QStringLiteral("ZDZQDATA"),
             QVariantList{QVariantMap{{QStringLiteral("Name"), QStringLiteral("45分")},
                                      {QStringLiteral("Action"), QStringLiteral("LAB_FXT_CUSTOM_MINUTE")},
                                      {QStringLiteral("Value"), 45}}}}};
    }

    QTemporaryDir folder;
    CMainCalcInterface calc;
    CustomSetting custom;
    PositionInfo* sizes = nullptr;
};

// Bundles a shown view with what it points to. With fen true the minute periods read like 5分, with
// fen false like 5M; qqbd selects the underlying layout, which puts 标的 in the period bar.
struct Shown {
    explicit Shown(bool qqbd = false, bool fen = true) : data(EKivGetData::initWithScheme(QStringLiteral("white"))) {
        core.custom.setBminute_fen(fen ? 1 : 0);
        core.custom.setM_nfqflag(1);
        view = std::make_unique<EKivFxtView>(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, &core,
                                             QStringLiteral("600000"), 1, false, qqbd);
        // Must be set before show(): the widget then goes through Qt's normal show handling
        // without a window appearing on the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }
    // Declaration order matters. The view holds pointers to core and data, and members are
    // destroyed in reverse order, so the view must stay last to go first.
    ViewCore core;
    EKivGetData data;
    std::unique_ptr<EKivFxtView> view;
};

// Makes a repeatable series: opens swing between 9 and 11 on a sine, odd bars close 0.2 above the
// open and even bars 0.2 below, with 0.1 of wick on both ends. Bar 0 opens at 10, closes at 9.8,
// and has high 10.1, low 9.7 and volume 100000.
std::vector<Analyse_Unit> fxtViewSeries(int count) {
    std::vector<Analyse_Unit> bars(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Analyse_Unit& b = bars[static_cast<std::size_t>(i)];
        b.date = 20240101 + i;
        b.openp = 10 + static_cast<float>(std::sin(i / 5.0));
        b.closep = b.openp + (i % 2 ? 0.2f : -0.2f);
        b.highp = std::max(b.openp, b.closep) + 0.1f;
        b.lowp = std::min(b.openp, b.closep) - 0.1f;
        b.volumn = 100000 + 1000 * i;
    }
    return bars;
}

// Uses the same code, 600000, that Shown gives the view, and a price inside the range of the
// generated bars.
EKivSinHqInfo fxtViewQuote() {
    EKivSinHqInfo q;
    q.setcode = 1;
    q.gpcode = QStringLiteral("600000");
    q.nowP = 10;
    return q;
}

// Keeps the order of the segment's buttons, so comparing the result with a list checks order and
// count as well as the texts.
QStringList titles(const EFxtSegment& bar) {
    QStringList out;
    for (const EFxtCheckView* button : bar.segviewarr()) out << button->GetTitle();
    return out;
}

}  // namespace

TEST(KlineModelState, ViewConstructionMakesItsBarsLabelsAndMenus) {
    struct Case {
        const char* what;
        bool qqbd;
        bool fen;
        // Both rows have nine entries. In the underlying layout 标的 takes the place after 日K and 月K
        // drops out, so index 6 is 日K in both and one check of the selected index serves the two
        // cases.
        QStringList periods;
    } cases[] = {
        {"minutes in Chinese", false, true, {"分时", "五日", "5分", "15分", "30分", "60分", "日K", "周K", "月K"}},
        {"minutes in letters, underlying layout",
         true,
         false,
         {"分时", "五日", "5M", "15M", "30M", "60M", "日K", "标的", "周K"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(c.qqbd, c.fen);
        EKivFxtView& view = *s.view;
        ASSERT_NE(view.zqSegment(), nullptr);
        EXPECT_EQ(titles(*view.zqSegment()), c.periods);
        EXPECT_EQ(view.zqSegment()->ncurindex(), 6);
        // The desktop layout keeps every function label transparent until a
        // series arrives whose market and period show one.
        const struct {
            EKivFxtView::FunctionLabel label;
            const char* text;
        } labels[] = {
            {EKivFxtView::kPreLabel, "上一只"},    {EKivFxtView::kNextLabel, "下一只"},
            {EKivFxtView::kZqLabel, "周期"},       {EKivFxtView::kZbLabel, "指标"},
            {EKivFxtView::kFqLabel, "前复权"},     {EKivFxtView::kLayLabel, "叠加"},
            {EKivFxtView::kChipLabel, "筹码    "}, {EKivFxtView::kHpLabel, ""},
        };
        for (const auto& l : labels) {
            NSLabel* label = view.functionLabel(l.label);
            // An ASSERT, because the lines after it dereference the label; a null one ends the
            // test here.
            ASSERT_NE(label, nullptr) << l.text;
            EXPECT_EQ(label->text(), QString::fromUtf8(l.text));
            EXPECT_EQ(kiv::platform::alphaValue(label), 0) << l.text;
        }
        EXPECT_EQ(view.functionLabel(EKivFxtView::kZsNameLabel)->property("tag").toInt(), 999);
        // The user's own period follows the fixed entries of the menu.
        EXPECT_EQ(view.model().m_fzarr.last(), QStringLiteral("45分"));
        EXPECT_EQ(view.model().m_fzvaluearr.last(), QStringLiteral("45"));
        // Every formula is a commonly used indicator when the catalogue
        // names none; the volume formula is found by name.
        EXPECT_TRUE(view.zbywArray().contains(QStringLiteral("MACD")));
        EXPECT_EQ(view.zbywArray().size(), view.zbnameArray().size());
        // A negative index would mean the formula was not found. Checking this first gives the
        // next comparison its meaning, since two "not found" values would be equal too.
        EXPECT_GE(view.model().m_nvolzbindex, 0);
        EXPECT_EQ(view.model().m_nmidzbindex, view.model().m_nvolzbindex);
    }
}

TEST(KlineModelState, CrosshairArrivesOnceAfterTheConstruction) {
    Shown s;
    EKivFxtView& view = *s.view;
    // The constructor leaves the crosshair out. It appears later, while qWaitFor below runs the
    // event loop, so code that runs straight after construction has to cope with null.
    EXPECT_EQ(view.fxtCross(), nullptr);
    // Operations that use the crosshair do nothing while it is absent.
    view.showAnalyse(fxtViewSeries(40), fxtViewQuote());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.fxtCross() != nullptr; }, 5000));
    // Watched by whether it still exists: a crosshair made anew may take
    // the address of the one it replaces.
    const QPointer<EKivCrossView> first = view.fxtCross();
    // A direct second call must keep the existing object. The guarded pointer turns null if the
    // first crosshair is deleted, and the count of direct children below catches a second one
    // added beside it.
    view.GenFxtCross();
    ASSERT_FALSE(first.isNull()) << "made only once";
    EXPECT_EQ(view.fxtCross(), first.data());
    int crosses = 0;
    for (QObject* child : view.children()) crosses += dynamic_cast<EKivCrossView*>(child) ? 1 : 0;
    EXPECT_EQ(crosses, 1);
    EXPECT_EQ(first->typeFlag, 2);
    EXPECT_EQ(first->m_crossdelegate, &view);
    EXPECT_EQ(first->topRect.top(), view.model().kLineRect.y);
}

TEST(KlineModelState, ViewButtonRowSlotsAndTeardown) {
    Shown s;
    EKivFxtView& view = *s.view;
    // Slots are numbered from 1, starting at the right edge and going left. Numbers outside the
    // row, here 0, 8 and -1, give an empty rectangle.
    for (int slot : {0, 8, -1}) EXPECT_EQ(view.GetRectFromPos(slot), QRect()) << slot;
    const QRect first = view.GetRectFromPos(1);
    EXPECT_GE(first.left(), static_cast<int>(view.model().viewWidth - view.model().m_nrightblank));
    EXPECT_LE(first.right(), static_cast<int>(view.model().viewWidth));
    EXPECT_LT(view.GetRectFromPos(2).left(), first.left());

    view.showAnalyse(fxtViewSeries(40), fxtViewQuote());
    // Called twice because teardown has to be repeatable: the second call meets containers that
    // are already empty, and the view's destructor still runs after that.
    view.PreDealloc();
    view.PreDealloc();
    EXPECT_TRUE(view.model().m_AnalyseData.empty());
    EXPECT_TRUE(view.zbywArray().empty());
}

TEST(KlineModelRedraw, ViewCalculatesThePanesOfAnIntake) {
    Shown s;
    EKivFxtView& view = *s.view;
    view.showAnalyse(fxtViewSeries(120), fxtViewQuote());
    const FxtModel& m = view.model();
    // Each pane must hold one result per bar, 120 for 120, so that a bar's index also finds its
    // values. The ASSERT also guards the back() call below.
    ASSERT_EQ(m.m_ZbDataTop.size(), 120u);
    ASSERT_EQ(m.m_ZbDataMid.size(), 120u);
    ASSERT_EQ(m.m_ZbData.size(), 120u);
    // Works out the five-bar average by hand from the closes of bars 115 to 119; output 1 of the
    // top pane must give the same for the last bar. The tolerance covers float rounding.
    double sum = 0;
    for (int i = 115; i < 120; ++i) sum += m.m_AnalyseData[static_cast<std::size_t>(i)].closep;
    EXPECT_NEAR(m.m_ZbDataTop.back().GetValue(1), sum / 5, 1e-4);
    EXPECT_GT(m.m_PricePerUnit, 0);
}

TEST(KlineModelRedraw, PictureIsRedrawnOnlyWhenTheChartChanged) {
    Shown s;
    EKivFxtView& view = *s.view;
    view.showAnalyse(fxtViewSeries(120), fxtViewQuote());
    view.grab();
    // The number of builds so far depends on how often the view has painted already, so the later
    // checks compare against this baseline and not against a fixed count.
    const int built = view.pictureBuilds();
    EXPECT_GE(built, 1);

    // Repainting, a mouse move and a crosshair over the chart reuse the
    // picture.
    view.repaint();
    QMouseEvent move(QEvent::MouseMove, QPointF(200, 200), QPointF(200, 200), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&view, &move);
    // Waits three times the deferral delay, so a redraw wrongly scheduled by the mouse move would
    // have fired and be counted by the check below.
    QTest::qWait(EKivFxtView::kDeferredDisplayMs * 3);
    view.grab();
    EXPECT_EQ(view.pictureBuilds(), built);

    // Several deferred redraws within one pass give one redraw.
    view.displayLater();
    view.displayLater();
    view.ReinitWithBackColor();
    EXPECT_TRUE(view.displayPending());
    // The merged redraw fires once, however loaded the machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.displayPending(); }, 10000));
    view.grab();
    view.grab();
    // Two grabs but only one more build: the first grab draws the new picture and the second
    // reuses it.
    EXPECT_EQ(view.pictureBuilds(), built + 1);

    // A resize redraws too.
    view.resize(700, 480);
    view.grab();
    EXPECT_EQ(view.pictureBuilds(), built + 2);
}

TEST(KlineModelRedraw, PictureShowsTheCandlesInTheirColours) {
    Shown s;
    EKivFxtView& view = *s.view;
    std::vector<Analyse_Unit> bars = fxtViewSeries(20);
    // One wide falling candle in the middle of the window.
    for (Analyse_Unit& b : bars) {
        b.openp = 10;
        b.closep = 10.5f;
        b.highp = 10.6f;
        b.lowp = 9.9f;
    }
    // Swaps open and close of bar 10 alone, so it falls from 10.5 to 10 between rising neighbours.
    // The high of 10.6 and low of 9.9 still enclose it, and the price scale is unaffected.
    bars[10].openp = 10.5f;
    bars[10].closep = 10;
    view.showAnalyse(bars, fxtViewQuote());
    const QImage image = view.grab().toImage();
    const FxtModel& m = view.model();
    // The centre of the bar's slot, and the middle of the gap to the next.
    const double centre =
        m.kLineRect.x + DataFxtDrawViewEx::Get5Rate(m.m_dWidth * 0.5f) + 2 + (10 - m.m_LeftNum) * m.dPer;
    const int x = static_cast<int>(centre);
    // Halfway between the heights of 10.4 and 10.1, well inside the body that spans 10 to 10.5, so
    // the sample misses both the body's edges and the wicks.
    const int y = static_cast<int>((m.getYPos(10.4f, 1) + m.getYPos(10.1f, 1)) / 2);
    const QColor fall = image.pixelColor(x, y);
    // Same height, half a slot to the right, where the gap between bars 10 and 11 shows the
    // background.
    const QColor back = image.pixelColor(static_cast<int>(centre + m.dPer / 2), y);
    EXPECT_NE(fall, back);
    EXPECT_GT(fall.green(), fall.red());  // falling candles are green in the white scheme
}

TEST(KlineModelState, LabelImagesAndEditionFlags) {
    for (bool edition : {false, true}) {
        SCOPED_TRACE(edition);
        ViewCore core;
        core.custom.setBtirbflag(edition ? 1 : 0);
        EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
        EKivFxtView view(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                         false);
        // Collects the tags of direct children only. Image views report theirs through tag(),
        // other widgets through the dynamic "tag" property, and children with neither are left
        // out.
        const auto tagsIn = [](const QWidget* parent) {
            QList<qint64> tags;
            for (QObject* child : parent->children()) {
                if (auto* image = dynamic_cast<KivNSImageView*>(child)) tags << image->tag();
                else if (child->property("tag").isValid()) tags << child->property("tag").toLongLong();
            }
            return tags;
        };
        const QList<qint64> period = tagsIn(view.functionLabel(EKivFxtView::kZqLabel));
        EXPECT_TRUE(period.contains(3027));
        EXPECT_TRUE(period.contains(6208));
        EXPECT_TRUE(tagsIn(view.functionLabel(EKivFxtView::kChipLabel)).contains(6740));
        // Comparing with the flag checks both directions: the image must be there with the edition
        // flag set and must be absent without it.
        EXPECT_EQ(tagsIn(view.functionLabel(EKivFxtView::kLayLabel)).contains(7420), edition);
        const QList<qint64> own = tagsIn(&view);
        for (qint64 flag = 740; flag <= 745; ++flag) EXPECT_EQ(own.contains(flag), edition) << flag;
    }
}

TEST(KlineModelState, ShippedSkinsGiveEveryLabelImage) {
    kivtest::TempHome home;
    // The skins come from the source tree and are copied into the temporary home before any view
    // is built, so the images tested are the shipped ones.
    std::filesystem::copy(KIV_SOURCE_DIR "/home/skin", home.home() + "skin", std::filesystem::copy_options::recursive);
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
    // Maps each direct child image by its tag and also checks that the widget has exactly the
    // image's size, so nothing is scaled or cropped.
    const auto imagesOf = [](const QWidget* parent) {
        QMap<qint64, QImage> images;
        for (QObject* child : parent->children())
            if (auto* view = dynamic_cast<KivNSImageView*>(child)) {
                EXPECT_EQ(view->size(), view->image().size()) << view->tag();
                images.insert(view->tag(), view->image());
            }
        return images;
    };
    QList<QMap<qint64, QImage>> bySkin;
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        KivUtil::SetSkinScheme(skin);
        ViewCore core;
        core.custom.setBtirbflag(1);
        // The data scheme stays white for both skins, so the image differences checked after the
        // loop come from SetSkinScheme alone.
        EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("white"));
        EKivFxtView view(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                         false);
        QMap<qint64, QImage> images = imagesOf(&view);
        images.insert(imagesOf(view.functionLabel(EKivFxtView::kZqLabel)));
        images.insert(imagesOf(view.functionLabel(EKivFxtView::kChipLabel)));
        images.insert(imagesOf(view.functionLabel(EKivFxtView::kLayLabel)));
        for (qint64 tag : {3027, 6740, 7420, 740, 741, 742, 743, 744, 745}) {
            ASSERT_TRUE(images.contains(tag)) << tag;
            EXPECT_FALSE(images[tag].isNull()) << tag;
        }
        bySkin << images;
    }
    // Each skin draws its triangles in its own colour.
    EXPECT_NE(bySkin[0][3027], bySkin[1][3027]);
    EXPECT_NE(bySkin[0][7420], bySkin[1][7420]);

    // The period triangle stands the size set's edge in from the label's
    // right end, and never where the label would clip it. The period label
    // shows in the compact landscape layout.
    // With the 8-pixel triangle of both skins: where it stands, counted from
    // the label's right end to its left side (-1: at the label's left end).
    struct Case {
        bool sized;
        float edge;
        // The expected values fit half the edge plus half the triangle's 8 pixels, held inside the
        // label. Edge 20 gives 10 + 4 = 14; edge -40 would give -16, past the right end, and is
        // held at 8; edge 5000 would give 2504, wider than the label, and ends at x = 0.
        int fromRight;
    } cases[] = {{false, 0, 8}, {true, 8, 8}, {true, 20, 14}, {true, -40, 8}, {true, 5000, -1}};
    PositionInfo sizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        ViewCore core;
        // The size set is in place before the view is built, so construction and layout both see
        // it. It is declared outside the loop and so outlives every core that points to it.
        sizes.setGGHQ2_Edge(c.edge);
        if (c.sized) core.sizes = &sizes;
        EKivGetData data = EKivGetData::initWithScheme(QStringLiteral("black"));
        EKivFxtView view(QRect(0, 0, 800, 500), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, true,
                         false);
        view.model().m_bdynaMode = true;
        // The rectangle is unchanged; the call is here, after the mode flag, so that the labels
        // are laid out for the compact mode.
        view.setFrame(QRect(0, 0, 800, 500));
        const NSLabel* label = view.functionLabel(EKivFxtView::kZqLabel);
        const KivNSImageView* triangle = nullptr;
        for (QObject* child : label->children())
            if (auto* image = dynamic_cast<KivNSImageView*>(child); image && image->tag() == 3027) triangle = image;
        ASSERT_NE(triangle, nullptr);
        ASSERT_EQ(triangle->width(), 8);
        EXPECT_TRUE(label->rect().contains(triangle->geometry())) << triangle->x() << " in " << label->width();
        EXPECT_EQ(triangle->x(), c.fromRight < 0 ? 0 : label->width() - c.fromRight);
    }
    KivUtil::SetSkinScheme(0);
}

// Both skins draw the chart's buttons (zoom out and in for each scheme and
// layout, indicator settings, close, the chip switch's off state) and the
// formula icons and trading signals, at their size and at twice it; the
// chart's buttons take them.
TEST(KlineModelState, ShippedSkinsDrawTheChartButtonsAndFormulaIcons) {
    kivtest::TempHome home;
    std::filesystem::copy(KIV_SOURCE_DIR "/home/skin", home.home() + "skin", std::filesystem::copy_options::recursive);
    std::filesystem::copy(KIV_SOURCE_DIR "/home/config", home.home() + "config",
                          std::filesystem::copy_options::recursive);
    KivUtil::SetSkinCfg({KivColorCfg{"black", "dark", {}, 0}, KivColorCfg{"white", "light", {}, 0}});
    QStringList icons{"exp_up",  "exp_down_empty", "exp_down",      "exp_up_empty",
                      "exp_bpk", "exp_spk",        "exp_closealld", "exp_closeallk"};
    // Pads the number to two digits, giving zb_icon_01 to zb_icon_12.
    for (int i = 1; i <= 12; ++i) icons << QStringLiteral("zb_icon_%1").arg(i, 2, 10, QLatin1Char('0'));
    const QStringList buttons{"jian", "jia", "jian_b", "jia_b", "kzoomin", "kzoomout", "zbset", "sclose", "chip_hide"};
    QList<QImage> minus;
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        KivUtil::SetSkinScheme(skin);
        for (const auto& [folder, names] :
             {std::pair{QStringLiteral("KivCore"), buttons}, std::pair{QStringLiteral("ZbIcons"), icons}}) {
            for (const QString& name : names) {
                SCOPED_TRACE(name.toStdString());
                const QImage one = GetKivSkinImg2(folder, name);
                // The double-size picture is asked for by its own name, so a missing one shows up
                // here as a null image.
                const QImage two = GetKivSkinImg2(folder, name + QStringLiteral("@2x"));
                ASSERT_FALSE(one.isNull());
                ASSERT_FALSE(two.isNull());
                EXPECT_EQ(two.size(), one.size() * 2);
                EXPECT_TRUE(one.hasAlphaChannel());
                // Something is drawn, and not everywhere.
                int opaque = 0;
                // Counts the pixels that are more than about half opaque. A count of zero would be
                // a blank image and a count equal to the area a filled block, and both fail below.
                for (int y = 0; y < one.height(); ++y)
                    for (int x = 0; x < one.width(); ++x) opaque += qAlpha(one.pixel(x, y)) > 128;
                EXPECT_GT(opaque, 0);
                EXPECT_LT(opaque, one.width() * one.height());
            }
        }
        minus << GetKivSkinImg2(QStringLiteral("KivCore"), QStringLiteral("jian"));

        // The chart's own buttons: the zoom buttons of a period bar between
        // the panes, and the settings button of the edition.
        ViewCore core;
        core.custom.setBtirbflag(1);
        EKivGetData data = EKivGetData::initWithScheme(skin == 0 ? QStringLiteral("black") : QStringLiteral("white"));
        EKivFxtView vertical(QRect(0, 0, 800, 600), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                             false);
        // The mode flags are set after construction, so ReInitInfo and layoutButton must follow
        // them for the zoom buttons to be placed. The desktop view below keeps its default flags
        // and needs only layoutButton.
        vertical.model().m_bkivvertmode = true;
        vertical.model().m_bdynaMode = true;
        vertical.ReInitInfo(QStringLiteral("600000"), QString(), 1, QStringLiteral("AGG"));
        vertical.layoutButton();
        EKivFxtView desktop(QRect(0, 0, 800, 600), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                            false);
        desktop.layoutButton();
        for (const auto& [view, tag] :
             {std::pair{&vertical, 735}, std::pair{&vertical, 736}, std::pair{&desktop, 737}}) {
            SCOPED_TRACE(tag);
            const KivNSImageView* button = nullptr;
            for (QObject* child : view->children())
                if (auto* image = dynamic_cast<KivNSImageView*>(child); image && image->tag() == tag) button = image;
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(button->image().isNull());
            EXPECT_GT(button->image().width(), 0);
        }

        // The compact panel's close button shows its image and, clicked,
        // returns from the full view.
        struct Owner : FxtViewOwner {
            int back = 0;
            void OnFxtDoubleClick() override { ++back; }
        } owner;
        EKivFxtView panel(QRect(0, 0, 800, 600), 13, 12, 30, 12, 12, true, &data, false, &core, QString(), 1, false,
                          false);
        panel.setOwner(&owner);
        panel.model().m_bdynaMode = true;
        panel.model().m_bzsmode = true;
        panel.setFrame(QRect(0, 0, 800, 600));
        const FxtLabelBoard& board = panel.layout().board();
        const int close = board.find(QStringLiteral("closeButton"));
        // Checked before board.at(close), since kNone is no usable index.
        ASSERT_NE(close, FxtLabelBoard::kNone);
        const FxtRect frame = board.at(close).frame;
        EXPECT_FLOAT_EQ(board.at(close).opacity, 1);
        // 800 - 89 = 711, so the button spans x 711 to 800, flush with the right edge, and is two
        // title rows high.
        EXPECT_EQ(frame, (FxtRect{800 - 89, 0, 89, 2 * panel.model().titleHeight}));
        const FxtLabel* icon = board.get(board.viewWithTag(101, close));
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(icon->frame.width, 0);
        EXPECT_GT(icon->frame.height, 0);
        // The icon's frame is relative to the button, not to the panel, so it is compared with the
        // button's width and height.
        EXPECT_LE(icon->frame.x + icon->frame.width, frame.width);
        EXPECT_LE(icon->frame.y + icon->frame.height, frame.height);
        QWidget* widget = panel.labelWidgets().widget(close);
        ASSERT_NE(widget, nullptr);
        // The widget found under the same index must sit exactly where the board says, otherwise
        // the click below would test a different spot from the one drawn.
        EXPECT_EQ(widget->geometry(), QRect(800 - 89, 0, 89, static_cast<int>(frame.height)));
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::qWait(100);  // a click acts after the click model's delay
        EXPECT_EQ(owner.back, 1);
    }
    // Each skin in its own colours.
    EXPECT_NE(minus[0], minus[1]);
    KivUtil::SetSkinScheme(0);
}

TEST(KlineModelState, ViewPassesItsRequestsToItsOwner) {
    struct Owner : FxtViewOwner {
        void getMoreFXTData() override { ++more; }
        void OnPushVC(const QVariantMap& message) override {
            messages << message.value(QStringLiteral("MSGTYPE")).toString();
        }
        int more = 0;
        QStringList messages;
    } owner;
    Shown s;
    EKivFxtView& view = *s.view;
    // Without an owner the requests go nowhere and nothing breaks.
    view.model().m_bdynaMode = true;
    view.showAnalyse(fxtViewSeries(150), fxtViewQuote());
    view.setOwner(&owner);
    // Reset before each intake that is meant to look like a fresh one; the INIT_KLINE flag on the
    // next line is set only this once, and the third intake must not send the message again.
    view.model().m_ReadNum = 0;
    view.model().m_binitmsg = true;
    std::int64_t now = 1000;
    // The clock stays at 1000, since now is never advanced, so the outcome doesn't depend on how
    // fast the machine runs.
    view.setClock([&now] { return now; });
    view.showAnalyse(fxtViewSeries(150), fxtViewQuote());
    EXPECT_EQ(owner.more, 1);  // fewer than five screens of bars left of the window
    EXPECT_EQ(owner.messages, QStringList{QStringLiteral("INIT_KLINE")});
    view.model().m_ReadNum = 0;
    view.showAnalyse(fxtViewSeries(150), fxtViewQuote());
    EXPECT_EQ(owner.messages.size(), 1);
}

TEST(KlineCaptionHeader, ViewWritesCaptionsOnRedrawAndCrosshairMoves) {
    Shown s;
    EKivFxtView& view = *s.view;
    EKivSinHqInfo q = fxtViewQuote();
    q.dataPreMac = 2;
    const std::vector<Analyse_Unit> bars = fxtViewSeries(120);
    view.showAnalyse(bars, q);
    view.display();
    const auto text = [&](const char* name) {
        const auto* l = qobject_cast<NSLabel*>(view.childNamed(QString::fromLatin1(name)));
        return l ? l->text() : QStringLiteral("<none>");
    };
    const FxtModel& m = view.model();
    // The last of 120 bars, counted from 0. The caption checks rest on this position, so the test
    // stops if it differs.
    ASSERT_EQ(m.cursor, 119);
    EXPECT_EQ(text("lClose"), QString::asprintf("%.2f", bars.back().closep));
    EXPECT_EQ(text("preMa5"), QStringLiteral("日线"));
    EXPECT_TRUE(text("pMA5").startsWith(QStringLiteral("MA5 "))) << text("pMA5").toStdString();
    EXPECT_TRUE(text("prezb").startsWith(QStringLiteral("MACD("))) << text("prezb").toStdString();
    EXPECT_FALSE(text("zb1").isEmpty());

    // A crosshair move writes the bar under it without a redraw.
    view.model().cursor = 100;
    view.refreshCaption();
    EXPECT_EQ(text("lClose"), QString::asprintf("%.2f", bars[100].closep));
}

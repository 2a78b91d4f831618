// The view applies the relayout: on a fixed-size offscreen view every label
// widget takes its record's frame, text and opacity in each layout mode.
#include <gtest/gtest.h>

#include "ZstTestSupport.h"
#include "charts/timeshare/EKivZstView.h"
#include "ui/common/widgets/KivStyleQt.h"
#include "ui/config/EKivColorCfg.h"
#include "ui/config/EKivGetData.h"
#include "ui/common/widgets/NSLabel.h"
#include "ui/platform/widgets/ViewAlpha.h"

namespace {

using kiv::charts::EKivZstView;
using kiv::charts::ZstModel;

std::unique_ptr<EKivZstView> makeView(int width = 800, int height = 600) {
    kiv::charts::ZstConstruction args;
    args.width = width;
    args.height = height;
    args.zqdm = QStringLiteral("600000");
    args.setcode = 1;
    args.gglb = QStringLiteral("AGG");
    return std::make_unique<EKivZstView>(args, nullptr, nullptr, nullptr, nullptr);
}

// The label's whole-point frame: edges rounded.
QRect rounded(const kiv::charts::FxtRect& r) {
    const int x = static_cast<int>(std::lround(r.x));
    const int y = static_cast<int>(std::lround(r.y));
    return {x, y, static_cast<int>(std::lround(r.x + r.width)) - x, static_cast<int>(std::lround(r.y + r.height)) - y};
}

TEST(ZstLayoutResize, OffscreenViewAppliesEveryLabelInEachMode) {
    struct Row {
        const char* name;
        std::function<void(ZstModel&)> setup;
    };
    const Row rows[] = {
        {"classic", [](ZstModel& m) { m.m_btirbmode = m.m_bdynaMode = false; }},
        {"fixed panel", [](ZstModel& m) { m.m_bdynaMode = false; }},
        {"horizontal panel", [](ZstModel&) {}},
        {"vertical panel", [](ZstModel& m) { m.m_bkivvertmode = true; }},
        {"five days", [](ZstModel& m) { m.m_bduorzst = true; }},
    };
    for (const Row& row : rows) {
        auto view = makeView();
        row.setup(view->model());
        view->OnReSize();
        SCOPED_TRACE(row.name);
        const auto& labels = view->layout().labels().all();
        ASSERT_EQ(labels.size(), 144u);
        int placed = 0;
        for (const auto& record : labels) {
            NSLabel* w = view->labelWidget(record.get());
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->geometry(), rounded(record->frame)) << record->name.toStdString();
            EXPECT_EQ(w->text(), record->text) << record->name.toStdString();
            EXPECT_EQ(w->alpha(), record->alpha);
            EXPECT_DOUBLE_EQ(kiv::platform::alphaValue(w), std::clamp(record->alphaValue, 0.0f, 1.0f));
            if (!w->geometry().isEmpty()) ++placed;
        }
        EXPECT_GT(placed, 8);  // the time axis and the value labels at least
        // The time axis sits under the chart, inside the view.
        const NSLabel* first = view->labelWidget(view->layout().labels().withTag(108));
        EXPECT_GE(first->geometry().top(), 0);
        EXPECT_LE(first->geometry().bottom(), 600);
    }
}

// A page switched to another security gets that security's minutes: the
// value labels on screen show its scale, not the former one's.
TEST(ZstLayoutResize, MinutesOfAnotherSecurityRewriteTheValueLabels) {
    auto view = makeView();
    view->OnReSize();
    const auto show = [&](const char* code, float close) {
        std::vector<float> prices;
        for (int i = 0; i < 60; ++i) prices.push_back(close * (1 + 0.0005f * static_cast<float>(i % 20)));
        const EKivSinHqInfo q = zsttest::quote(QString::fromLatin1(code), 1, close);
        view->showMinute(zsttest::minutes(prices), &q);
    };
    show("603896", 3.66f);
    show("601762", 36.62f);
    const auto& labels = view->layout().labels();
    EXPECT_EQ(labels.aBaseP->text, QStringLiteral("36.62"));
    for (const kiv::charts::ZstLabel* record :
         {labels.aMaxP, labels.aBaseP, labels.aMinP, labels.aMaxZf, labels.aMinZf, labels.aMaxV})
        EXPECT_EQ(view->labelWidget(record)->text(), record->text) << record->name.toStdString();
}

TEST(ZstLayoutResize, SetFrameKeepsTheFrameAndRelaysOut) {
    auto view = makeView();
    view->setFrame(QRect(0, 0, 640, 480));
    EXPECT_EQ(view->model().viewWidth, 640);
    EXPECT_EQ(view->model().viewHeight, 480);
    EXPECT_FLOAT_EQ(view->model().m_mmpwidth, view->layout().env().HP_Width1 * 640);
    const auto* aMinP = view->labelWidget(view->layout().labels().aMinP);
    EXPECT_LT(aMinP->geometry().bottom(), 480);
}

// A page makes its charts before it knows their size: a chart made without
// area and sized later shows what one made at that size shows, label by
// label and in the same stacking order.
TEST(ZstLayoutResize, AChartSizedAfterItWasMadeShowsWhatOneMadeAtThatSizeShows) {
    const QRect frame(0, 0, 800, 600);
    auto made = makeView(frame.width(), frame.height());
    made->setFrame(frame);
    auto sized = makeView(0, 0);
    sized->setFrame(QRect());
    sized->setFrame(frame);
    const auto& madeLabels = made->layout().labels().all();
    const auto& sizedLabels = sized->layout().labels().all();
    ASSERT_EQ(madeLabels.size(), sizedLabels.size());
    int shown = 0;
    for (std::size_t i = 0; i < madeLabels.size(); ++i) {
        const NSLabel* a = made->labelWidget(madeLabels[i].get());
        const NSLabel* b = sized->labelWidget(sizedLabels[i].get());
        SCOPED_TRACE(madeLabels[i]->name.toStdString());
        EXPECT_EQ(b->geometry(), a->geometry());
        EXPECT_EQ(b->text(), a->text());
        EXPECT_EQ(b->font(), a->font());
        EXPECT_EQ(b->textColor1(), a->textColor1());
        EXPECT_EQ(b->backgroundColor1(), a->backgroundColor1());
        EXPECT_EQ(b->isHidden(), a->isHidden());
        EXPECT_EQ(b->alpha(), a->alpha());
        EXPECT_DOUBLE_EQ(kiv::platform::alphaValue(b), kiv::platform::alphaValue(a));
        if (!a->isHidden() && !a->geometry().isEmpty()) ++shown;
    }
    EXPECT_GT(shown, 0) << "the sized chart shows labels";
    // The stacking order: the labels' places among the views' children.
    const auto order = [](const EKivZstView& view) {
        std::vector<int> places;
        const auto& labels = view.layout().labels().all();
        const QObjectList& children = view.children();
        for (const auto& label : labels)
            places.push_back(static_cast<int>(children.indexOf(view.labelWidget(label.get()))));
        return places;
    };
    EXPECT_EQ(order(*sized), order(*made));
}

TEST(ZstLayoutResize, SchemeChangeRecoloursTheLabelWidgets) {
    auto view = makeView();
    view->model().m_btirbmode = false;
    tagEKIVCLRCFG cfg{};
    cfg.HQ_KPCOLOR = {200, 10, 10, 1};
    cfg.HQ_KNCOLOR = {10, 200, 10, 1};
    cfg.HQ_VOLCOLOR = {10, 10, 200, 1};
    view->model().colorcfg = &cfg;
    view->ReinitWithBackColor();
    const auto& labels = view->layout().labels();
    EXPECT_EQ(view->labelWidget(labels.aMaxP)->textColor1(), toQColor(EKivGetData::GetNSColor(cfg.HQ_KPCOLOR)));
    EXPECT_EQ(view->labelWidget(labels.aMinP)->textColor1(), toQColor(EKivGetData::GetNSColor(cfg.HQ_KNCOLOR)));
    EXPECT_EQ(view->labelWidget(labels.aMaxV)->textColor1(), toQColor(EKivGetData::GetNSColor(cfg.HQ_VOLCOLOR)));
    // Made without a colour store, aBaseP keeps its empty colour: red text.
    EXPECT_FALSE(view->labelWidget(labels.aBaseP)->textColor1().has_value());
}

}  // namespace

// The K-line host the time-share pages hold: a KivFxtView child of the
// page's view at the frame asked for, following frames and timer switches,
// deleted with the host object; without a factory the pages get a blank
// view.
#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "charts/kline/KivFxtView.h"
#include "quote/screens/FxtHostView.h"
#include "quote/screens/KlineFxtHost.h"

using namespace kiv::screens;

namespace {

struct FactoryReset {
    ~FactoryReset() { SetFxtHostFactory({}); }
};

}  // namespace

TEST(KlineFxtHost, TimeSharePagesHoldTheKlineHostOnceInstalled) {
    FactoryReset reset;
    QWidget page;
    const QRect frame(10, 20, 300, 200);
    SetFxtHostFactory({});
    auto blank = MakeFxtHost(frame, nullptr, &page);
    EXPECT_EQ(dynamic_cast<KivFxtView*>(blank->widget()), nullptr);
    EXPECT_EQ(blank->widget()->geometry(), frame);

    int lookups = 0;
    SetFxtHostFactory(KlineFxtHostFactory([&lookups]() -> KivCore* {
        ++lookups;
        return nullptr;
    }));
    auto host = MakeFxtHost(frame, nullptr, &page);
    EXPECT_EQ(lookups, 1) << "the core is found when the host is made";
    QPointer<QWidget> view = host->widget();
    auto* chart = dynamic_cast<KivFxtView*>(view.data());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->parentWidget(), &page);
    EXPECT_EQ(chart->geometry(), frame);

    host->setFrame(QRect(0, 0, 400, 250));
    EXPECT_EQ(chart->geometry(), QRect(0, 0, 400, 250));
    ASSERT_NE(chart->chart(), nullptr);
    EXPECT_EQ(chart->chart()->geometry(), QRect(0, 0, 400, 250));

    host->ProcessTimer(true);
    EXPECT_TRUE(chart->timerRunning());
    host->ProcessTimer(false);
    EXPECT_FALSE(chart->timerRunning());

    host.reset();
    EXPECT_TRUE(view.isNull()) << "the host deletes its view";
}

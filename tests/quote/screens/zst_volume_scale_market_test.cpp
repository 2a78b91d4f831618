// Against the local market: the analysis page's time-share volume pane, whose sticks
// stand on the pane's bottom, is scaled from 0 to the day's largest minute
// volume, the market's busiest minute, for shares of every market.
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "charts/timeshare/EKivZstView.h"
#include "quote/screens/EKivZstViewChart.h"
#include "quote/screens/KivFxZstViewController.h"
#include "quote/screens/KivZstView.h"
#include "SkinnedMarketTest.h"

using namespace kiv::screens;

namespace {

constexpr int kVolumeWaitMs = 20000;

class ZstVolumeScale : public skinnedtest::SkinnedMarketTest {};

}  // namespace

TEST_F(ZstVolumeScale, TheVolumePaneRunsFromZeroToTheDaysLargestMinute) {
    const struct {
        const char* what;
        int setcode;
    } markets[] = {{"Shanghai", market::kSH}, {"Shenzhen", market::kSZ}, {"Hong Kong", market::kHK}};
    // Early in the morning, an hour in and in the afternoon: the newest
    // minute is the quietest one at some of these moments.
    for (const int seconds : {9 * 3600 + 31 * 60 + 20, 10 * 3600 + 30 * 60 + 5, 14 * 3600 + 10 * 60 + 40}) {
        rig.SetTime(seconds);
        for (const auto& m : markets) {
            SCOPED_TRACE(std::string(m.what) + " at " + std::to_string(seconds));
            const market::Security* s = nullptr;
            for (const market::Security& c : rig->Universe().All())
                if (c.m_kind == market::Kind::kStock && c.m_nSetcode == m.setcode) {
                    s = &c;
                    break;
                }
            ASSERT_NE(s, nullptr);
            KivFxZstViewController page(nullptr, nullptr, std::nullopt, panels.get());
            page.m_btitleflag = true;
            page.view();
            page.m_backview()->setFrame(QRect(0, 0, 1000, 700));
            page.InitWithGGInfos({QVariantMap{{"ZQCODE", QString::fromStdString(s->m_strCode)},
                                              {"ZQSETCODE", s->m_nSetcode},
                                              {"ZQNAME", QString::fromStdString(s->m_strName)}}});
            page.m_backview()->show();
            page.viewDidAppear();
            auto* chart = dynamic_cast<EKivZstViewChart&>(page.m_ezst()->chart()).view();
            const market::MarketTime now = rig->Answers().Now();
            int date = 0, second = 0;
            rig->Data().SessionMoment(*s, now, &date, &second);
            const std::vector<market::MinuteBar> minutes = rig->Data().MinutesOf(*s, date, now);
            ASSERT_FALSE(minutes.empty());
            std::size_t busiest = 0;
            for (std::size_t i = 0; i < minutes.size(); ++i)
                if (minutes[i].m_dVolume > minutes[busiest].m_dVolume) busiest = i;
            const kiv::charts::ZstModel& model = chart->model();
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return model.m_MinuteData.size() == minutes.size() && model.m_MaxZb_Mid > 0; }, kVolumeWaitMs))
                << model.m_MinuteData.size() << " minutes of " << minutes.size() << ", top " << model.m_MaxZb_Mid;
            ASSERT_EQ(model.m_nmidzbindex, model.m_nvolzbindex) << "the volume pane shows the volume";
            EXPECT_EQ(model.m_MinZb_Mid, 0.0f);
            // The top is the volume of the market's busiest minute, in the
            // pane's unit.
            ASSERT_GT(model.m_ZbDataMid.size(), busiest);
            const float volume = model.m_ZbDataMid[busiest].GetValue(1);
            EXPECT_GT(volume, 0);
            EXPECT_FLOAT_EQ(model.m_MaxZb_Mid, volume);
            for (const zb_Unit& u : model.m_ZbDataMid) EXPECT_LE(u.GetValue(1), volume);
        }
    }
}

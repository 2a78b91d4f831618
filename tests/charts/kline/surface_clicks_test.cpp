// Clicks on the marks the candle drawing places: an ex-rights mark and its
// larger hit area open the ex-rights list at the same date; a signal mark
// selects its signal, and a second click deselects it.
#include <gtest/gtest.h>

#include "charts/kline/SurfaceFixture.h"

using namespace kivtest;

namespace {

class RecordingList : public FxtCqcxOpener {
public:
    void PopUpCqcx(int date) override { dates << date; }
    QList<int> dates;
};

}  // namespace

TEST(KlineSurfaceClicks, ExRightsImageAndHitAreaOpenTheListAtTheSameDate) {
    SurfaceChart s;
    s.model.m_bkivvertmode = true;
    s.surface.settings.bfxt_cqcx = true;
    s.surface.state.cqcxPeriod = true;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.model.m_AnalyseData[1].fSettle = -52000;  // the ex-rights bar, centred at x 52
    RecordingList list;
    s.surface.cqcx = &list;
    s.surface.layoutMarks();
    ASSERT_EQ(s.surface.marks().size(), 2u);
    const FxtMark& hit = s.surface.marks()[0];
    const FxtMark& image = s.surface.marks()[1];
    EXPECT_EQ(image.rect, QRectF(48, 90, 8, 8));
    EXPECT_EQ(image.tag, 20240312);
    EXPECT_EQ(image.image, QStringLiteral("cqcx_s"));
    EXPECT_EQ(hit.rect, QRectF(43, 80, 18, 18));
    EXPECT_EQ(hit.tag, 20240312 + 100000000);

    EXPECT_TRUE(s.surface.click(52, 94));   // the image
    EXPECT_TRUE(s.surface.click(44, 81));   // the hit area around it
    EXPECT_FALSE(s.surface.click(12, 94));  // another bar
    EXPECT_EQ(list.dates, (QList<int>{20240312, 20240312}));

    // An index, a bar with a signal mark, or the landscape-free standard
    // layout show no ex-rights mark.
    s.model.currInfo->zsflag = 1;
    s.surface.layoutMarks();
    EXPECT_TRUE(s.surface.marks().empty());
    s.model.currInfo->zsflag = 0;
    s.surface.state.buyDates = {20240312};
    s.surface.layoutMarks();
    ASSERT_EQ(s.surface.marks().size(), 1u);
    EXPECT_EQ(s.surface.marks()[0].kind, FxtMark::kSignal);
    s.surface.state.buyDates.clear();
    s.model.m_bkivvertmode = false;
    s.surface.layoutMarks();
    EXPECT_TRUE(s.surface.marks().empty());
}

TEST(KlineSurfaceClicks, ASecondClickOnTheSelectedSignalDeselectsIt) {
    SurfaceChart s;
    s.model.dPer = 20;
    s.model.m_dWidth = 10;
    s.bars({{{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}, {{2, 3, 1, 3, 0}}});
    s.surface.state.buyDates = {20240312};
    s.surface.state.sellDates = {20240313};
    int redraws = 0;
    s.surface.redraw = [&] { ++redraws; };
    s.surface.layoutMarks();
    ASSERT_EQ(s.surface.marks().size(), 2u);
    // dPer 20: 19 x 19 at the pane's bottom, centred on the slot (x 27).
    const FxtMark buy = s.surface.marks()[0];
    EXPECT_EQ(buy.image, QStringLiteral("Jy_B"));
    EXPECT_EQ(buy.rect, QRectF(27 - 9.5, 100 - 2 - 19, 19, 19));
    EXPECT_EQ(s.surface.marks()[1].image, QStringLiteral("Jy_S"));

    EXPECT_TRUE(s.surface.click(27, 90));
    EXPECT_EQ(s.surface.state.ncurbsdate, 20240312);
    EXPECT_EQ(redraws, 1);
    const FxtMark selected = s.surface.marks()[0];
    EXPECT_EQ(selected.image, QStringLiteral("Jy_B_p"));
    EXPECT_NEAR(selected.rect.width(), 24.7, 1e-4);
    EXPECT_NEAR(selected.rect.bottom(), 98, 1e-4);

    EXPECT_TRUE(s.surface.click(27, 90));
    EXPECT_EQ(s.surface.state.ncurbsdate, -1);
    EXPECT_EQ(redraws, 2);
    EXPECT_EQ(s.surface.marks()[0].image, QStringLiteral("Jy_B"));
    EXPECT_EQ(s.surface.marks()[0].rect, buy.rect);

    // A click on the other mark moves the selection.
    EXPECT_TRUE(s.surface.click(47, 90));
    EXPECT_EQ(s.surface.state.ncurbsdate, 20240313);
    EXPECT_EQ(s.surface.marks()[1].image, QStringLiteral("Jy_S_p"));
}

// Filling the labels from a quote: captions, values, the change merge, the
// industry pair and row, font fitting, the option refresh; and renders.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "baseinfo_fixture.h"
#include "quote/panels/PanelLabel.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivNSView.h"
#include "ui/common/widgets/KivTextDraw.h"

using namespace baseinfotest;
using namespace kiv::baseinfo;

namespace {

// Reads labels and the icon by tag. The tag has to be one the panel has built, because the result
// of the lookup is used directly.
class BaseInfoFill : public PanelFixture {
protected:
    static QString Text(const EKivBaseInfoView& panel, int tag) { return panel.labelWithTag(tag)->text(); }
    // Gives -1 for a label without a font, which is also what Qt returns for a font sized in
    // points, so a match with a real size proves a pixel size was set.
    static int Size(const EKivBaseInfoView& panel, int tag) {
        const auto& font = panel.labelWithTag(tag)->font();
        return font ? font->pixelSize() : -1;
    }
    static float Alpha(const EKivBaseInfoView& panel, int tag) {
        return qobject_cast<KivNSImageView*>(panel.viewWithTag(tag))->alpha();
    }
};

// The change and the percentage are merged into slot 2, and slot 1 stays empty. With a close of 8
// the numbers come out even: 0.12 / 8 = 1.5%, and the same below the close with the sign turned.
TEST_F(BaseInfoFill, CaptionsValuesAndTheChangeMerge) {
    const auto panel = Panel();
    EKivSinHqInfo r = Share();
    r.closeP = 8;
    r.nowP = 8.12f;
    panel->showBase(r, "AGG");
    EXPECT_EQ(Text(*panel, 0), "8.12");
    EXPECT_EQ(Text(*panel, 1), "");
    EXPECT_EQ(Text(*panel, 2), "+0.12  +1.50%");
    EXPECT_EQ(Text(*panel, 11), "成交量");
    EXPECT_EQ(Text(*panel, 12), "1.2亿");
    EXPECT_EQ(panel->labelWithTag(11)->textColor1(), Q(kName3));
    EXPECT_EQ(panel->labelWithTag(12)->textColor1(), Q(kNum3));
    r.nowP = 7.88f;
    panel->showBase(r, "AGG");
    EXPECT_EQ(Text(*panel, 2), "-0.12  -1.50%");
    // With this flag the word takes the place of the change and the percentage is empty; the two
    // separating spaces remain, so the expected text ends in them.
    r.zqflag = 0x1000;
    panel->showBase(r, "AGG");
    EXPECT_EQ(Text(*panel, 2), "停牌  ");
}

// Position 7 owns slots 11 and 12. Slots 13 and 14 belong to position 8, which has no record here,
// and the header has none either.
TEST_F(BaseInfoFill, SlotsWithoutARecordAreEmpty) {
    core.breedFields["ABGG"] = {Field(7, "成交量", 9)};
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    for (int tag : {0, 1, 2, 3, 4, 13, 14}) EXPECT_EQ(Text(*panel, tag), "") << tag;
    EXPECT_EQ(Text(*panel, 12), "1.2亿");
}

// Caption and value share a cell 98 wide. Thirteen full-width characters at size 13 need about
// 169, so nothing is left for the value and it drops from 12 to 8. The short caption in the next
// cell leaves its value at 12.
TEST_F(BaseInfoFill, AGridValueBesideACellWideCaptionShrinksToEight) {
    core.breedFields["ABGG"] = {Field(7, "一二三四五六七八九十一二三", 9), Field(8, "额", 10)};
    const auto panel = Panel();
    panel->showBase(Share(), "AGG");
    EXPECT_EQ(Size(*panel, 12), 8);
    EXPECT_EQ(Size(*panel, 14), 12);
    // The price fits within its label.
    const NSLabel* price = panel->labelWithTag(0);
    EXPECT_LE(sizeWithMyFont(price->text(), *price->font(), 0).width(), price->width() - 2);
}

// The counts come from the first volume of each side of the quote: buyV 12 is the rising members,
// sellV 3 the falling ones. The records at -5 and -6 put them in slots 8 and 10, where an A share
// has its industry.
TEST_F(BaseInfoFill, BoardIndexShowsRisingAndFallingMembers) {
    core.breedFields["BKZS"] = {Field(0, "最新", 6), Field(-5, "涨家", 1001), Field(-6, "跌家", 1002)};
    core.breeds[{1, "880301"}] = "BKZS";
    const auto panel = Panel("880301");
    EKivSinHqInfo r = Share();
    r.buyV = {12u};
    r.sellV = {3u};
    panel->showBase(r, "BKZS");
    EXPECT_EQ(Text(*panel, 8), "涨 12");
    EXPECT_EQ(Text(*panel, 10), "跌 3");
    EXPECT_EQ(Alpha(*panel, kTagIndustryIcon), 1);
}

TEST_F(BaseInfoFill, IndustryRowOfAnAShare) {
    const auto panel = Panel();
    EKivSinHqInfo r = Share();
    panel->showBase(r, "AGG");
    EXPECT_EQ(Text(*panel, 8), "银行");
    EXPECT_EQ(Text(*panel, 10), "+1.50%");
    EXPECT_EQ(Alpha(*panel, kTagIndustryIcon), 1);
    // The same panel is filled again, so this also shows that the name and change of the first
    // quote are cleared. The icon stays in the panel and is hidden by its alpha.
    r.belonghy = 7;  // no such industry
    panel->showBase(r, "AGG");
    EXPECT_EQ(Text(*panel, 8), "");
    EXPECT_EQ(Text(*panel, 10), "");
    EXPECT_EQ(Alpha(*panel, kTagIndustryIcon), 0);
}

// An industry record in an ordinary grid cell turns into a pair: the caption becomes the
// industry's name and the value its change, which can be clicked.
TEST_F(BaseInfoFill, IndustryPairInTheGrid) {
    core.breedFields["ABGG"] = {Field(7, "行业", 1003)};
    for (const char* breed : {"AGG", "BGG"}) {
        core.breeds[{1, "600000"}] = breed;
        const auto panel = Panel();
        panel->showBase(Share(), breed);
        // breed is a plain char pointer; comparing it with == directly would compare addresses,
        // not text.
        if (QLatin1String(breed) == QLatin1String("AGG")) {
            EXPECT_EQ(Text(*panel, 11), "银行");
            EXPECT_EQ(Text(*panel, 12), "+1.50%");
            EXPECT_TRUE(panel->labelWithTag(12)->userInteractionEnabled());
            // The shared record is left as configured.
            EXPECT_EQ(panel->pzxxdict().value(7).index, 1003);
        } else {
            // A B share leaves the caption as built.
            EXPECT_EQ(Text(*panel, 11), "");
        }
    }
}

// Leverage and premium need the price of the underlying, so they stay empty until it arrives. With
// 3.000 for the underlying, a strike of 3.5 and an option price of 0.25, leverage is 3 / 0.25 = 12
// and the premium (3.5 + 0.25 - 3) / 3 = 25%.
TEST_F(BaseInfoFill, UnderlyingPriceRefreshesOnlyTheOptionFields) {
    core.breeds[{5, "10004567"}] = "QQGG";
    core.breedFields["QQGG"] = {Field(0, "最新", 6), Field(7, "杠杆", 1013), Field(8, "成交量", 9),
                                Field(9, "溢价", 1016)};
    core.texts["QQGG_COLIDEX"] = "行权:1011,溢价:1016";
    const auto panel = Panel("10004567", 5);
    EKivSinHqInfo r = Share();
    r.setcode = 5;
    r.gpname = "50ETF购3月3500";
    r.nowP = 0.25f;
    r.qq_xqj = 3.5f;
    r.xsflag = 3;
    // The market is the leading digit: 1510050 is asked for as market 1, code 510050.
    r.qq_bddm = 1510050;
    panel->showBase(r, "QQGG");
    EXPECT_TRUE(panel->m_bneedbdprice());
    ASSERT_EQ(core.asked.size(), 1u);
    EXPECT_EQ(core.asked[0], (std::pair<int, QString>{1, "510050"}));
    EXPECT_EQ(Text(*panel, 12), "");
    EXPECT_EQ(Text(*panel, kTagExtraFirst + 3), "");
    // Marker texts in cells that do not depend on the underlying: if the answer refilled the whole
    // panel, they would be overwritten.
    panel->labelWithTag(11)->setText("caption");
    panel->labelWithTag(14)->setText("volume");
    // NOW differs from CLOSE on purpose of the check: 2.990 would give a leverage of 11.96 instead
    // of 12.00.
    QVariantMap answer{{"XSFLAG", "3"},      {"SETCODE", "1"},   {"ZQSETCODE", "1"}, {"ZQNAME", "50ETF"},
                       {"ZQCODE", "510050"}, {"CLOSE", "2.990"}, {"NOW", "3.000"},   {"TOP", "3.289"}};
    EXPECT_TRUE(panel->OnHQMmpRecive2(answer));
    EXPECT_EQ(Text(*panel, 12), "12.00");
    EXPECT_EQ(Text(*panel, 16), "25.00");
    EXPECT_EQ(Text(*panel, 11), "caption");
    EXPECT_EQ(Text(*panel, 14), "volume");
    EXPECT_EQ(Text(*panel, kTagExtraFirst + 1), "3.500");
    EXPECT_EQ(Text(*panel, kTagExtraFirst + 3), "25.00");
}

TEST_F(BaseInfoFill, RendersBackgroundBadgesPriceAndIcon) {
    core.custom.setNssxs_style(1);
    const auto panel = Panel();
    EKivSinHqInfo r = Share();
    r.zqflag = 0x4 | 0x2;
    panel->showBase(r, "AGG");
    // Badges in a row before the middle: L = 150, w = 16, E1 = 10.
    EXPECT_EQ(panel->viewWithTag(738)->geometry().x(), 134);
    EXPECT_EQ(panel->viewWithTag(740)->geometry().x(), 108);
    // From the right: 150 - 16 = 134, then 134 - 10 - 16 = 108, and the price may reach 108 - 10 =
    // 98. Starting at 10, its label is 88 wide.
    EXPECT_FLOAT_EQ(panel->m_fgqrleft(), 98);
    EXPECT_EQ(panel->labelWithTag(0)->geometry(), QRect(10, 11, 88, 30));
    const QImage image = kivtest::renderWidget(*panel, QSize(320, 600));
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(5, 590)), qrgb(kBack), 2));
    const QColor t = FakeBaseInfoCore::ImageColour("t");
    // Sampled at the middle of the 16 by 16 image, since its border is transparent.
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, QPointF(134 + 8, 11 + 8)), t, 8));
    EXPECT_TRUE(
        kivtest::colorNear(kivtest::pixelAt(image, QPointF(108 + 8, 11 + 8)), FakeBaseInfoCore::ImageColour("r"), 8));
    const QRect icon = panel->viewWithTag(kTagIndustryIcon)->geometry();
    EXPECT_TRUE(kivtest::colorNear(kivtest::pixelAt(image, icon.center()), FakeBaseInfoCore::ImageColour("syp"), 8));
    // The price is drawn left of the badges.
    const QRectF price = kivtest::boundsWhere(
        image, [&](const QColor& c) { return kivtest::colorNear(c, qrgb(kUp), 60); }, QRectF(0, 11, 200, 30));
    // Has to stop the test here: an empty rectangle has its right edge at 0 and would pass the
    // next check with no price drawn.
    ASSERT_FALSE(price.isEmpty());
    EXPECT_LT(price.right(), 108);
}

}  // namespace

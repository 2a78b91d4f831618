#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "charts/kline/FxtModel.h"
#include "quote/core/ZbxxInfo.h"
#include "ui/config/CustomSetting.h"

using namespace kiv::charts;

TEST(KlineModelState, ButtonRowSlots) {
    FxtModel model;
    model.viewWidth = 800;
    model.m_nrightblank = 60;
    model.titleHeight = 13;
    model.m_fPerUnitHeight = 40;
    model.kLineRect = {0, 26.7, 730, 240};
    // Slot width 46.6 and digit height 15.4 give m 46, v 15, x0 740, o 7.
    const struct {
        int slot;
        FxtRect rect;
    } cases[] = {
        {1, {747, 2, 46, 22}},
        {2, {694, 2, 46, 22}},
        {3, {641, 2, 46, 22}},
        {4, {588, 2, 46, 22}},
        {5, {535, 2, 46, 22}},
        {6, {747, 26, 46, 40 - 7 - 2}},
        {7, {747, 235, 46, 26}},
        {0, {}},
        {8, {}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const FxtRect r = model.GetRectFromPos(c.slot, 46.6, 15.4);
        EXPECT_DOUBLE_EQ(r.x, c.rect.x);
        EXPECT_DOUBLE_EQ(r.y, c.rect.y);
        EXPECT_DOUBLE_EQ(r.width, c.rect.width);
        EXPECT_DOUBLE_EQ(r.height, c.rect.height);
    }
}

TEST(KlineModelConversions, DistanceAndMultiTouch) {
    EXPECT_DOUBLE_EQ(FxtModel::distanceBetweenTwoPoints(3, 4, 0, 0), 5);
    EXPECT_DOUBLE_EQ(FxtModel::distanceBetweenTwoPoints(-1, -1, -1, -1), 0);
    // Worked in single precision.
    const double d = FxtModel::distanceBetweenTwoPoints(0.1, 0, 0, 0);
    EXPECT_EQ(d, static_cast<double>(0.1f));
    FxtModel model;
    EXPECT_FALSE(model.isMultipleTouchEnabled());
    model.m_bdynaMode = true;
    EXPECT_TRUE(model.isMultipleTouchEnabled());
}

namespace {

// A formula list by name only: index i names formula i.
class NamesEngine : public FxtCalcEngine {
public:
    std::optional<FxtFormulaTraits> traits(int index) const override {
        if (index < 0 || index >= static_cast<int>(names.size())) return std::nullopt;
        const std::string& name = names[static_cast<std::size_t>(index)];
        return FxtFormulaTraits{name, 1, name == "MA" || name == "BOLL" ? 1 : 0, {}};
    }
    std::optional<int> find(const QString& name) const override {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (QString::fromStdString(names[i]) == name) return static_cast<int>(i);
        return std::nullopt;
    }
    std::unique_ptr<FxtCalcRun> calculate(int, const FxtCalcInput&) override { return nullptr; }
    std::string drawText(int) const override { return {}; }
    std::vector<std::string> names{"MA", "VOL", "MACD", "KDJ", "RSI", "BOLL", "WR"};
};

}  // namespace

TEST(KlineModelState, DefaultIndicatorsOfTheBreedClass) {
    NamesEngine engine;
    ZbxxInfo zbxx;
    zbxx.zbtypeDicts[QStringLiteral("FXTZB0_BREED_HK")] = QStringLiteral("BOLL");
    zbxx.zbtypeDicts[QStringLiteral("FXTZB2_BREED_HK")] = QStringLiteral("WR");
    zbxx.zbtypeDicts[QStringLiteral("FXTZB3_BREED_HK")] = QStringLiteral("NOSUCH");
    zbxx.zbtypeDicts[QStringLiteral("FXTZB2_BREED_SZSH")] = QStringLiteral("RSI");
    struct Case {
        const char* what;
        const char* breed;
        bool heriflag;
        bool twomode;
        bool catalogue;
        std::array<int, 6> panes;  // main, volume, bottom, f3, f4, f5
        bool f4Shown;
    } cases[] = {
        {"Hong Kong", "BREED_HK", false, false, true, {5, 1, 6, 3, 4, 5}, true},
        {"Hong Kong, landscape", "BREED_HK", true, false, true, {5, 1, 6, -1, -1, -1}, true},
        {"two panes: volume at the bottom", "BREED_SZSH", false, true, true, {0, 1, 1, 3, 4, 5}, false},
        {"two panes in landscape keep the bottom choice", "BREED_SZSH", true, true, true, {0, 1, 4, -1, -1, -1}, false},
        {"no catalogue", "BREED_HK", false, false, false, {0, 1, 2, 3, 4, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FxtModel model;
        model.setCalcEngine(&engine);
        model.m_strbreedlb = QString::fromLatin1(c.breed);
        model.m_bheriflag = c.heriflag;
        model.m_btwomode = c.twomode;
        model.m_nvolzbindex = 1;
        model.m_nftnum = 3;
        model.applyDefaultIndicators(c.catalogue ? &zbxx : nullptr);
        const std::array<int, 6> got{model.m_ntopzbindex, model.m_nmidzbindex, model.m_nbotzbindex,
                                     model.m_nf3zbindex,  model.m_nf4zbindex,  model.m_nf5zbindex};
        EXPECT_EQ(got, c.panes);
        EXPECT_EQ(model.m_bshowf4zbflag, c.f4Shown);
        EXPECT_EQ(model.m_bshowf5zbflag, c.f4Shown);
        EXPECT_TRUE(model.m_bshowf3zbflag);
        EXPECT_EQ(model.m_nlastftnum, 3);
    }
}

TEST(KlineModelState, CustomPeriodsJoinTheMorePeriodsMenu) {
    FxtModel model;
    model.m_fzarr = {QStringLiteral("1分")};
    model.m_fzhtmlarr = {QStringLiteral("LAB_FXT_1")};
    model.m_fzvaluearr = {QStringLiteral("0")};
    model.addCustomPeriods(std::nullopt);
    model.addCustomPeriods(QVariantMap{{QStringLiteral("OTHER"), 1}});
    model.addCustomPeriods(QVariantMap{{QStringLiteral("ZDZQDATA"), QVariantList{}}});
    EXPECT_EQ(model.m_fzarr.size(), 1);
    const QVariantList periods{
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("45分")},
                    {QStringLiteral("Action"), QStringLiteral("LAB_FXT_CUSTOM_MINUTE")},
                    {QStringLiteral("Value"), QStringLiteral("45")}},
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("3日")},
                    {QStringLiteral("Action"), QStringLiteral("LAB_FXT_CUSTOM_DAY")},
                    {QStringLiteral("Value"), 3.7}},
    };
    model.addCustomPeriods(QVariantMap{{QStringLiteral("ZDZQDATA"), periods}});
    EXPECT_EQ(model.m_fzarr, (QStringList{QStringLiteral("1分"), QStringLiteral("45分"), QStringLiteral("3日")}));
    EXPECT_EQ(model.m_fzhtmlarr.last(), QStringLiteral("LAB_FXT_CUSTOM_DAY"));
    EXPECT_EQ(model.m_fzvaluearr, (QStringList{QStringLiteral("0"), QStringLiteral("45"), QStringLiteral("3")}));
}

TEST(KlineModelState, ConstructionReadsTheIntakeSettings) {
    CustomSetting custom;
    custom.setNfxt_autorefreshtime(3);
    custom.setM_nlock_fxtnum(600);
    custom.setNmaxchipnum(250);
    custom.setBmobilechip_gnflag(1);
    custom.setM_nautolayType_fxt(2);
    custom.setBnoyxztzb(1);
    FxtModel model;
    model.construct(custom, FxtConstruction{});
    EXPECT_EQ(model.settings.nfxt_autorefreshtime, 3);
    EXPECT_EQ(model.settings.m_nlock_fxtnum, 600);
    EXPECT_EQ(model.settings.nmaxchipnum, 250);
    EXPECT_TRUE(model.settings.bmobilechip_gnflag);
    EXPECT_EQ(model.settings.m_nautolayType_fxt, 2);
    EXPECT_TRUE(model.settings.bnoyxztzb);
}

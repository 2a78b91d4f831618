#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "charts/kline/FxtModel.h"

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

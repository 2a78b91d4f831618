#include "ui/platform/FlippedGeometry.h"

#include <gtest/gtest.h>

namespace kiv::platform {
namespace {

// A 70-high band: a row 3 from the bottom with a height of 20 sits 47 from
// the top; the conversion back gives the rectangle that went in.
TEST(FlippedGeometry, ConvertsBothWays) {
    struct Row {
        QRectF bottomLeft;
        qreal height;
        QRectF topLeft;
    };
    const Row rows[] = {
        {{0, 3, 100, 20}, 70, {0, 47, 100, 20}},    {{5, 33, 10, 30}, 70, {5, 7, 10, 30}},
        {{0, 0, 50, 70}, 70, {0, 0, 50, 70}},       {{0, 0, 10, 0}, 40, {0, 40, 10, 0}},
        {{2.5, 10.5, 4, 4}, 30, {2.5, 15.5, 4, 4}}, {{0, -5, 10, 10}, 20, {0, 15, 10, 10}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(flipRect(row.bottomLeft, row.height), row.topLeft);
        EXPECT_EQ(flipRect(row.topLeft, row.height), row.bottomLeft);
    }
    EXPECT_EQ(flipPoint(QPointF(7, 3), 70), QPointF(7, 67));
    EXPECT_EQ(flipY(0, 70), 70);
}

}  // namespace
}  // namespace kiv::platform

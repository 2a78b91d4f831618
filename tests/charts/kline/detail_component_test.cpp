#include <gtest/gtest.h>

#include "charts/kline/DataFxtDetailComponent.h"
#include "charts/support/ChartFixture.h"
#include "support/ui/RenderProbe.h"
#include "ui/common/widgets/KivStyleQt.h"

TEST(ChartDetailBox, RowsTopDownWithPricesColouredAgainstThePreviousClose) {
    chartstest::FakeCore core;
    DataFxtDetailComponent box(QRect(0, 0, 160, 230), &core);
    const QColor back = toQColor(*core.colours.GGHQ4_LabBackColor());
    const QColor up = toQColor(*core.colours.GGK_Up());
    const QColor level = toQColor(*core.colours.GGK_Level());
    const QColor titles = toQColor(*core.colours.GGHQ4_LabTxtColor());

    // Nothing but the background before the first bar.
    QImage image = kivtest::renderWidget(box, QSize(160, 230));
    EXPECT_EQ(kivtest::countWhere(image, [&](const QColor& c) { return !kivtest::colorNear(c, back, 8); }), 0);
    EXPECT_TRUE(box.rows()[1].value.isEmpty());

    Analyse_Unit bar;
    bar.date = 20240315;
    bar.openp = 10.8f;
    bar.highp = 11.0f;
    bar.lowp = 10.0f;
    bar.closep = 10.0f;
    Analyse_Unit previous;
    previous.closep = 10.0f;
    box.setShowType(4);
    box.showDetail(bar, previous);
    image = kivtest::renderWidget(box, QSize(160, 230));

    const auto inRow = [&](int row, const QColor& colour, double x0, double x1) {
        return kivtest::countWhere(
            image, [&](const QColor& c) { return kivtest::colorNear(c, colour, 24); },
            QRectF(x0, row * 20.0, x1 - x0, 20));
    };
    // Row 0 (the date) is at the top; its title is at the left.
    EXPECT_GT(inRow(0, titles, 0, 60), 0);
    EXPECT_EQ(inRow(0, up, 60, 160), 0);
    // Open above the previous close: row 1's value in the rising colour.
    EXPECT_GT(inRow(1, up, 60, 160), 0);
    // The close equals it: row 4's value in the unchanged colour, not rising.
    EXPECT_EQ(inRow(4, up, 60, 160), 0);
    EXPECT_GT(inRow(4, level, 60, 160), 0);
    EXPECT_EQ(box.rows()[0].value, QStringLiteral("2024/3/15"));

    // The box keeps its copies: changing the caller's bar changes nothing.
    bar.openp = 1;
    EXPECT_FLOAT_EQ(box.analyseInfo()->openp, 10.8f);
}

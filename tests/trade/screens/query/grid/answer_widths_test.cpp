// The widths the trading grids hand an answer parser: each column as wide
// as its widest title or cell in the grids' measuring font (Arial, 20
// points, whole points), and a width function that outlives its grid.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "trade/screens/query/grid/GridAnswerText.h"
#include "ui/common/widgets/KivTextDraw.h"
#include "ui/platform/widgets/Fonts.h"
#include "web/parse/parse_fixture.h"
#include "web/parse/ParseRecv.h"

namespace {

int ArialWidth(const char* text) {
    const QFont font = kiv::platform::kivFont(QStringLiteral("Arial"), 20);
    return static_cast<int>(sizeWithMyFont(QString::fromUtf8(text), font, 0).width());
}

TEST(GridAnswerWidths, ColumnsTakeTheWidestTextInTheGridFont) {
    ParseRecv p(nullptr, nullptr, kivgrid::GridAnswerWidths());
    const std::vector<webtest::Column> columns = {{120, "证券代码证券代码"}, {122, "量"}};
    const std::string text = webtest::AnswerText(columns, {{"1", "100"}, {"2", "1234567890123"}, {"3", "5"}}, 3);
    ASSERT_EQ(p.parseit(webtest::Answer(text)), 0);
    EXPECT_EQ(p.sFieldColstr[0].maxwidth(), ArialWidth("证券代码证券代码")) << "the title is widest";
    EXPECT_EQ(p.sFieldColstr[1].maxwidth(), ArialWidth("1234567890123")) << "the widest cell, not the last";
    EXPECT_GT(ArialWidth("1234567890123"), ArialWidth("量"));
}

TEST(GridAnswerWidths, AFunctionMeasuresAfterItsMakerIsGone) {
    std::function<int(const QString&)> width;
    { width = kivgrid::GridAnswerWidths(); }
    EXPECT_EQ(width(QStringLiteral("600000")), ArialWidth("600000"));
    EXPECT_EQ(width(QString()), 0);
}

}  // namespace

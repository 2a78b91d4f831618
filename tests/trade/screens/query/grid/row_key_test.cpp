// What names a row of a trading grid: the cells an answer's columns name
// rows by, and the key of a row from them.
#include <gtest/gtest.h>

#include "trade/screens/query/grid/GridRowKey.h"
#include "trade/screens/query/grid/MyNSTableColumn.h"

namespace {

// Columns showing these answer fields, at places 0, 1, 2 ...
std::vector<MyNSTableColumn> Columns(std::initializer_list<int> fields) {
    std::vector<MyNSTableColumn> columns;
    for (int field : fields) {
        // The size is read before the push, so it is the place the new column is about to take:
        // the first gets the title Column0 and index 0, the second Column1 and index 1.
        MyNSTableColumn column(QStringLiteral("Column%1").arg(columns.size()));
        column.ncolindex = int(columns.size());
        column.fieldId = field;
        columns.push_back(column);
    }
    return columns;
}

// The expected numbers are places in the column list, not answer fields. For the cancellable
// orders {2, 0} stands for field 146 at place 2, then field 142 at place 0. Whole vectors are
// compared, so the order of the key cells counts too.
TEST(QueryGridRowKey, TheCellsThatNameARowInEachList) {
    const struct {
        const char* list;
        std::vector<MyNSTableColumn> columns;
        std::vector<int> cells;
    } cases[] = {
        {"cancellable orders", Columns({142, 143, 146, 140, 141}), {2, 0}},
        {"today's deals: the deal number first", Columns({154, 146, 150, 140}), {2, 1}},
        {"credit contracts", Columns({522, 140, 759}), {2}},
        {"transfers with serial numbers", Columns({142, 1106, 316}), {1, 0}},
        {"holdings", Columns({140, 141, 200, 123, 121, 101}), {0, 3, 5, 4}},
        {"funds", Columns({121, 132, 300}), {1, 0}},
        {"funds summary", Columns({132, 300, 301}), {0}},
        {"transfers without serial numbers: none by currency", Columns({142, 143, 1101, 316, 132}), {}},
        {"a list of no such field", Columns({300, 301}), {}},
        {"no columns", {}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(kivgrid::KeyCells(c.columns), c.cells) << c.list;
}

TEST(QueryGridRowKey, TheKeyOfARow) {
    const std::vector<int> cells = {0, 2};
    const QVariantList row = {QStringLiteral("12"), QStringLiteral("x"), QStringLiteral("3")};
    EXPECT_EQ(kivgrid::KeyOfRow(row, cells), kivgrid::KeyOfRow({QStringLiteral("12"), {}, QStringLiteral("3")}, cells))
        << "the other cells do not count";
    // Joined without a boundary, 12 with 3 and 1 with 23 would both read 123, and two different
    // rows would share one key.
    EXPECT_NE(kivgrid::KeyOfRow(row, cells), kivgrid::KeyOfRow({QStringLiteral("1"), {}, QStringLiteral("23")}, cells))
        << "the cells stay apart";
    EXPECT_FALSE(kivgrid::KeyOfRow({QStringLiteral("12")}, cells).isEmpty()) << "a cell the row lacks is empty";
    // Places 0 and 2 are the key cells and both are empty; the x at place 1 is not a key cell and
    // cannot name the row.
    EXPECT_TRUE(kivgrid::KeyOfRow({QString(), QStringLiteral("x"), QString()}, cells).isEmpty())
        << "empty cells name no row";
    EXPECT_TRUE(kivgrid::KeyOfRow(row, {}).isEmpty());
}

}  // namespace

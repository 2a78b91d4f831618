// The trading grids' row order: the comparison's choice of decimal number,
// whole number or text for each pair of cells, and the merge sort over a
// column whatever the comparison answers.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "trade/screens/query/grid/GridPaging.h"
#include "trade/screens/query/grid/GridSort.h"
#include "ui/common/KivRgba.h"

namespace {

using kivgrid::CompareCells;

QVariantList Row(std::initializer_list<QVariant> cells) {
    QVariantList row(cells);
    // The colour goes last, so its place depends on the cells given: a row made from two cells has
    // it at place 2.
    row.append(QVariant::fromValue(KivRgba::white()));
    return row;
}

QStringList Column(const QList<QVariantList>& rows, int column) {
    QStringList out;
    // The index is not checked here, so each row passed in must reach the column.
    for (const QVariantList& row : rows) out << row[column].toString();
    return out;
}

TEST(QueryGridSort, CellsCompareAsNumbersOrTexts) {
    // The expected value is 1 when x ranks above y, -1 when it ranks below and 0 for a tie. A tie
    // stays 0 when the order is turned, so the same figure, negated, serves for both directions.
    const struct {
        const char* x;
        const char* y;
        int ascending;
        const char* why;
    } cases[] = {
        {"10.5", "9.8", 1, "decimals by value"},
        {"-1.2", "9.8", -1, "a minus and a point"},
        {"9.75", "10.5", -1, "not as texts"},
        {"20240517", "20240102", 1, "an eight-digit date as a whole number"},
        {"1000000001", "999999999", -1, "nine digits without a point: texts"},
        {"123456789", "99", -1, "texts: 1 before 9"},
        {"12a", "3", 1, "the last character is never looked at: 12 against 3"},
        {"A", "B", 0, "one character is never looked at: both read 0"},
        {"1-2", "1", 0, "one minus anywhere: reads 1"},
        {"1.2.3", "1.3", -1, "a second point: texts"},
        {"1--2", "1-3", -1, "a second minus: texts"},
        {"12.5%", "9", 1, "a percent sign last: 12.5"},
        {"abc", "abd", -1, "plain texts"},
        {"600000", "000001", 1, "codes as whole numbers"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareCells(QString::fromUtf8(c.x), QString::fromUtf8(c.y), false), c.ascending) << c.why;
        // Descending takes the same decision with the order turned.
        EXPECT_EQ(CompareCells(QString::fromUtf8(c.x), QString::fromUtf8(c.y), true), -c.ascending) << c.why;
    }
}

TEST(QueryGridSort, ColumnsSortByTheirCellsAndTheColourNeverTakesPart) {
    const QList<QVariantList> rows{Row({"9.8", "bx"}), Row({"10.5", "ax"}), Row({"-1.2", "cx"})};
    // Type 1 puts the greatest cell first and -1 the smallest; 10.5 before 9.8 also shows that the
    // cells are not sorted as texts, where 9 would come after 1.
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {0, 0}, 1), 0), QStringList({"10.5", "9.8", "-1.2"}));
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {0, 0}, -1), 0), QStringList({"-1.2", "9.8", "10.5"}));
    // The cells need two letters: a single character is never looked at and reads 0, so plain a, b
    // and c would tie and the order would stay as given.
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {1, 0}, -1), 1), QStringList({"ax", "bx", "cx"}));
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {1, 0}, 1), 1), QStringList({"cx", "bx", "ax"}));
    // Column 2 is the colour: every pair is equal and the order stays.
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {2, 0}, 1), 0), QStringList({"9.8", "10.5", "-1.2"}));
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {-1, 0}, 1), 0), QStringList({"9.8", "10.5", "-1.2"}));
    EXPECT_EQ(Column(kivgrid::SortedRows(rows, {0, 0}, 0), 0), QStringList({"9.8", "10.5", "-1.2"}));
    // A row shorter than the column compares equal to every other.
    const QList<QVariantList> ragged{Row({"3", "x"}), Row({"1"}), Row({"2", "y"})};
    EXPECT_EQ(kivgrid::SortedRows(ragged, {1, 0}, -1).size(), 3);
}

TEST(QueryGridSort, ThePriorityListSortsByTheEditedPriority) {
    const auto priority = [](const char* now) {
        return Row({QVariantMap{{"oldvalue", "5"}, {"newvalue", now}, {"xtparam", "p"}}, "x"});
    };
    // The old value is 5 in each row, so the order can come only from the new one. By value it is
    // 4, 30, 100; as texts 100 would come first and 4 last.
    const QList<QVariantList> rows{priority("30"), priority("4"), priority("100")};
    const QList<QVariantList> sorted = kivgrid::SortedRows(rows, {0, kivgrid::kPriorityListTag}, -1);
    QStringList order;
    for (const QVariantList& row : sorted) order << row[0].toMap().value("newvalue").toString();
    EXPECT_EQ(order, QStringList({"4", "30", "100"}));
    // Without the priority tag the map itself is read as text, which gives an empty key, yet still
    // a key and not a missing one.
    EXPECT_EQ(kivgrid::SortKey(rows[0], 0, 0), std::optional<QString>(QString())) << "other grids read the cell";
}

// Such a column can go round in a circle: 99 is below 100 as whole numbers, 100 is below
// 1000000001 as texts, and 1000000001 is below 99 as texts. No order satisfies all three, so the
// mixed part checks the set of rows and not their sequence.
TEST(QueryGridSort, AMixedColumnSortsToTheEndAndKeepsEveryRow) {
    // Numbers, long numbers and texts in one column: the comparison is no
    // ordering, the sort must still stay in bounds and end with each row
    // once.
    QList<QVariantList> rows;
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    QRandomGenerator random(20240517);
    const char* texts[] = {"abc", "1.2.3", "12a", "-", ".", "", "A", "999999999", "1-2"};
    for (int i = 0; i < 3000; ++i) {
        const int pick = int(random.bounded(4));
        QString cell;
        if (pick == 0) cell = QString::number(random.bounded(100000));
        if (pick == 1) cell = QString::number(random.bounded(1000.0), 'f', 2);
        if (pick == 2) cell = QString::number(1000000000LL + random.bounded(1000000));
        if (pick == 3) cell = QString::fromUtf8(texts[random.bounded(int(std::size(texts)))]);
        // The running number in the second cell tells rows apart even when their first cells are
        // equal.
        rows.append(Row({cell, QString::number(i)}));
    }
    for (int type : {1, -1}) {
        const QList<QVariantList> sorted = kivgrid::SortedRows(rows, {0, 0}, type);
        ASSERT_EQ(sorted.size(), rows.size());
        QStringList ids = Column(sorted, 1);
        // Both id lists are put in the same text order, so a lost or doubled row shows as a
        // difference whatever sequence the sort chose.
        ids.sort();
        QStringList all = Column(rows, 1);
        all.sort();
        EXPECT_EQ(ids, all) << "every row exactly once";
    }
    // Where the column holds only numbers, the order is the numbers' order.
    QList<QVariantList> prices;
    // Prices run from 0.00 to 99.99 and carry a point, so each pair compares as decimals. Equal
    // prices can occur, hence the check for less or equal.
    for (int i = 0; i < 500; ++i) prices.append(Row({QString::number(random.bounded(10000) / 100.0, 'f', 2)}));
    const QList<QVariantList> sorted = kivgrid::SortedRows(prices, {0, 0}, -1);
    for (int i = 1; i < sorted.size(); ++i) EXPECT_LE(sorted[i - 1][0].toDouble(), sorted[i][0].toDouble());
}

TEST(QueryGridSort, PagingEndsWhenAPageBringsNothingOrTheCapIsReached) {
    // The arguments are the rows held, the total reported and the rows the last page added. With
    // 600 of 1500 held after a page of 600, the next page starts at 600, the number already held.
    EXPECT_EQ(kivgrid::NextPageStart(600, 1500, 600), std::optional<std::int64_t>(600));
    EXPECT_EQ(kivgrid::NextPageStart(1200, 1500, 600), std::optional<std::int64_t>(1200));
    EXPECT_FALSE(kivgrid::NextPageStart(1500, 1500, 300)) << "all rows held";
    EXPECT_FALSE(kivgrid::NextPageStart(600, 0, 600)) << "no total reported";
    EXPECT_FALSE(kivgrid::NextPageStart(600, 5000, 0)) << "a page that adds no rows ends the load";
    EXPECT_FALSE(kivgrid::NextPageStart(kivgrid::kMaxGridRows, kivgrid::kMaxGridRows + 10, 600))
        << "the request's own total-line figure";
}

}  // namespace

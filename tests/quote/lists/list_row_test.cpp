// A list row in slots: the same values as its map, either way, and cells
// made from it that match the map's and name the fields they read.
#include <cmath>

#include <gtest/gtest.h>

#include "quote/lists/ListCellFormatter.h"
#include "quote/lists/ListRow.h"

namespace {

TEST(ListRow, HoldsWhatItsMapHolds) {
    const QVariantMap maps[] = {
        {},
        {{"ZQCODE", "600000"}, {"ZQSETCODE", qint64(1)}, {"TARGET", 0}, {"ZQNAME", QStringLiteral("浦发银行")}},
        // Keys it does not know, one of them between known keys; a key
        // whose value is null is still held.
        {{"NOW", 10.5}, {"ZQCODE2", "x"}, {"AAA", 1}, {"zdf", 2.0}, {"VOL", qint64(123)}, {"ZDF", QVariant()}},
    };
    for (const QVariantMap& map : maps) {
        const ListRow row = ListRow::fromMap(map);
        EXPECT_EQ(row.toMap(), map) << map.size();
        EXPECT_EQ(row.isEmpty(), map.isEmpty());
        for (int f = 0; f < ListRow::kFieldCount; ++f) {
            const QString& key = ListRow::keyOf(ListRow::Field(f));
            EXPECT_EQ(row.contains(ListRow::Field(f)), map.contains(key)) << key.toStdString();
            EXPECT_EQ(row.value(ListRow::Field(f)), map.value(key)) << key.toStdString();
        }
    }
    EXPECT_FALSE(ListRow::fromMap({{"AAA", 1}}).isEmpty());
}

TEST(ListRow, KeysAndFieldsNameEachOther) {
    for (int f = 0; f < ListRow::kFieldCount; ++f) {
        const QString& key = ListRow::keyOf(ListRow::Field(f));
        EXPECT_EQ(ListRow::fieldOf(key), ListRow::Field(f)) << key.toStdString();
        // In the order a map keeps them.
        if (f > 0) {
            EXPECT_LT(ListRow::keyOf(ListRow::Field(f - 1)), key) << key.toStdString();
        }
    }
    EXPECT_FALSE(ListRow::fieldOf("now"));
    EXPECT_FALSE(ListRow::fieldOf(""));
}

TEST(ListRow, SetTellsWhetherTheRowChanged) {
    ListRow row;
    EXPECT_TRUE(row.set(ListRow::NOW, 10.0));
    EXPECT_FALSE(row.set(ListRow::NOW, 10.0));
    // Equal numbers of another type are the same value, as in a map.
    EXPECT_FALSE(row.set(ListRow::NOW, 10));
    EXPECT_TRUE(row.set(ListRow::NOW, 10.01));
    // A null value set where there was none is a change.
    EXPECT_TRUE(row.set(ListRow::ZDF, QVariant()));
    EXPECT_FALSE(row.set(ListRow::ZDF, QVariant()));
    EXPECT_EQ(row.toMap(), (QVariantMap{{"NOW", 10.01}, {"ZDF", QVariant()}}));
}

// Rows over the cases the cells tell apart: signs, flags, decimals, the
// suffixes of 万 and 亿, markers of the name.
std::vector<QVariantMap> SampleRows() {
    std::vector<QVariantMap> rows;
    const double changes[] = {0.1, -0.0123, 0.00004, 0, -0.00005};
    const qint64 flags[] = {0, 0x1000, 0x2000, 0x800, 0x2};
    for (int i = 0; i < 5; ++i) {
        const double close = 10 + i * 3.7;
        rows.push_back({{"ZQCODE", i % 2 ? "688001" : "600000"},
                        {"ZQNAME", i == 3 ? QString() : QStringLiteral("证券%1").arg(i)},
                        {"ZQSETCODE", i % 3},
                        {"ZQFLAG", flags[i]},
                        {"XSFLAG", i == 4 ? -1 : i},
                        {"CLOSE", close},
                        {"NOW", close * (1 + changes[i])},
                        {"OPEN", close * 0.99},
                        {"MAX", close * 1.02},
                        {"MIN", close * 0.98},
                        {"ZD", close * changes[i]},
                        {"ZDF", changes[i]},
                        {"ZF", 4.0 - i},
                        {"VOL", qint64(std::pow(10, i * 2))},
                        {"AMOUNT", std::pow(10, i * 2 + 1) * 1.5},
                        {"NOWVOL", 300.6 + i},
                        {"HSL", 2.5},
                        {"LB", 1.1},
                        {"SYL", i == 2 ? -1.0 : 15.2},
                        {"LTGB", 60000.0 * i},
                        {"LTSZ", 123.4 * i},
                        {"ZGB", 80000.0},
                        {"ZSZ", std::pow(10, i * 3)},
                        {"ZHANGSU", (i - 2) * 0.2},
                        {"MGSY", 0.5},
                        {"MGJZC", 6.1},
                        {"SJING", 1.25},
                        {"LINGZHANGGU", QStringLiteral("领涨%1").arg(i)}});
    }
    return rows;
}

const qint64 kListRowColumns[] = {1,  2,  3,  4,  5,  6,  9,  10, 11, 12,  14,   15,   17,
                                  35, 36, 37, 38, 39, 46, 52, 83, 85, 110, 1003, 9999, 7};

TEST(ListRow, CellsMatchTheMapsAndNameTheFieldsTheyRead) {
    const KcbTest kcb = [](qint16, const QString& code) { return code.startsWith("688"); };
    for (const ListCellStyle& style : {ListCellStyle::List(), ListCellStyle::WatchList()}) {
        for (const QVariantMap& map : SampleRows()) {
            const ListRow row = ListRow::fromMap(map);
            for (qint64 colID : kListRowColumns) {
                quint32 read = 0;
                const std::optional<ListCell> cell = cellOfListRow(colID, row, style, kcb, &read);
                ASSERT_EQ(cell, getValueForeColID(colID, map, style, kcb)) << colID;
                EXPECT_EQ(cell.has_value(), read != 0) << colID;
                // A field the cell did not read changes nothing of it.
                for (int f = 0; f < ListRow::kFieldCount; ++f) {
                    if (read & (1u << f)) continue;
                    ListRow changed = row;
                    changed.set(ListRow::Field(f),
                                f == ListRow::ZQNAME || f == ListRow::ZQCODE ? QVariant("000001") : QVariant(0x1801));
                    EXPECT_EQ(cellOfListRow(colID, changed, style, kcb), cell)
                        << colID << " " << ListRow::keyOf(ListRow::Field(f)).toStdString();
                }
            }
        }
    }
}

// The change's colour follows its text with two decimals: up above 0.00
// (and the text signed "+"), down below, level at 0.00 or -0.00, also for
// changes a hair from a rounding edge.
TEST(ListRow, TheChangeColourFollowsTheShownText) {
    std::vector<double> changes;
    for (double edge : {0.005, -0.005, 0.125, -0.125, 0.015, 0.0}) {
        double v = edge;
        for (int i = 0; i < 3; ++i) v = std::nextafter(v, -1.0);
        for (int i = 0; i < 7; ++i, v = std::nextafter(v, 1.0)) changes.push_back(v / 100);
    }
    for (double zdf : changes) {
        const QVariantMap row{{"ZDF", zdf}, {"NOW", 10.0}, {"ZD", zdf * 10}, {"CLOSE", 10.0}, {"XSFLAG", 2}};
        const QString text = getValueForeColID(14, row, ListCellStyle::WatchList())->Text;
        ASSERT_TRUE(text.endsWith('%')) << text.toStdString();
        const double shown = text.chopped(1).toDouble();
        EXPECT_EQ(text.startsWith('+'), shown > 0) << text.toStdString();
        const QString colour = shown > 0 ? "Up" : shown < 0 ? "Down" : "Level";
        for (qint64 colID : {6, 12, 14})
            EXPECT_EQ(getValueForeColID(colID, row, ListCellStyle::WatchList())->colorName, colour)
                << colID << " " << text.toStdString() << " " << zdf;
    }
}

}  // namespace

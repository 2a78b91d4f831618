// The text and colour of list cells, in the list and the watch-list styles.
#include <gtest/gtest.h>

#include "quote/lists/ListCellFormatter.h"

namespace {

enum class Style { List, Watch };

// One cell to format and what it must give. The row holds just the fields the column needs, so a
// field left out also tests its default: without XSFLAG a price has no decimals.
struct Case {
    Style style;
    qint64 colID;
    QVariantMap row;
    QString text;
    QString group;
    QString colour;
};

// There are two styles, so whatever is not List becomes WatchList. A third enum value would need
// its own branch here.
ListCellStyle StyleOf(Style s) { return s == Style::List ? ListCellStyle::List() : ListCellStyle::WatchList(); }

TEST(ListCell, TextAndColourByColumn) {
    // A consistent rise from 10 to 11, shared by the first few cases, which read different columns
    // of the same row.
    const QVariantMap up{{"NOW", 11.0}, {"CLOSE", 10.0}, {"ZD", 1.0}, {"ZDF", 0.1}, {"XSFLAG", 2}};
    // Units differ by field. ZDF is a fraction, so 0.1 is "+10.00%", but ZHANGSU is already a
    // percentage, so 0.5 is "+0.50%". LTGB and ZGB count in 万: 50000 / 10000 gives "5.00亿". ZSZ is
    // unscaled: 123456789012 / 10^8 gives "1234.57亿". With both halt flags set, 0x3000, the text
    // of 0x1000 wins; a halt replaces the text, but the colour still follows ZDF.
    const Case cases[] = {
        // Prices in the row's decimals, against the previous close.
        {Style::List, 6, up, "11.00", "Default", "Up"},
        {Style::List, 12, up, "1.00", "Default", "Up"},
        {Style::List, 14, up, "+10.00%", "Default", "Up"},
        {Style::List, 2, up, "10.00", "SCGrid", "OtherColor"},
        {Style::List, 3, {{"OPEN", 9.5}, {"CLOSE", 10.0}, {"XSFLAG", 3}}, "9.500", "Default", "Down"},
        {Style::List, 4, {{"MAX", 10.0}, {"CLOSE", 10.0}}, "10", "Default", "Level"},
        // Decimals from a server are bounded: none below 0, at most 8.
        {Style::List, 2, {{"CLOSE", 10.25}, {"XSFLAG", -1}}, "10", "SCGrid", "OtherColor"},
        {Style::List, 2, {{"CLOSE", 0.5}, {"XSFLAG", 1000000000}}, "0.50000000", "SCGrid", "OtherColor"},
        {Style::List, 14, {{"ZDF", -0.0123}}, "-1.23%", "Default", "Down"},
        // A change that rounds to 0.00% is level, without a sign.
        {Style::List, 14, {{"ZDF", 0.00004}}, "0.00%", "SCGrid", "VolumeColor"},
        {Style::Watch, 14, {{"ZDF", 0.00004}}, "0.00%", "Default", "Level"},
        {Style::List, 14, {{"ZDF", -0.00004}}, "0.00%", "SCGrid", "VolumeColor"},
        {Style::List, 12, {{"ZD", -0.001}, {"XSFLAG", 2}}, "0.00", "SCGrid", "VolumeColor"},
        {Style::List, 14, {{"ZDF", 0.05}, {"ZQFLAG", 0x1000}}, "停牌", "Default", "Up"},
        {Style::List, 14, {{"ZDF", -0.05}, {"ZQFLAG", 0x2000}}, "临停", "Default", "Down"},
        {Style::List, 14, {{"ZQFLAG", 0x3000}}, "停牌", "SCGrid", "VolumeColor"},
        // Volumes.
        {Style::List, 9, {{"VOL", 123456789}}, "1亿", "SCGrid", "VolumeColor"},
        {Style::List, 9, {{"VOL", 56789}}, "6万", "SCGrid", "VolumeColor"},
        {Style::List, 9, {{"VOL", 9999}}, "9999", "SCGrid", "VolumeColor"},
        // No trade: no volume, no amount, and no open, high or low.
        {Style::List, 9, {{"VOL", 0}}, "--", "SCGrid", "VolumeColor"},
        {Style::Watch, 9, {{"VOL", 0}}, "--", "ZXGrid", "OtherColor"},
        {Style::List, 3, {{"OPEN", 0.0}, {"CLOSE", 10.0}, {"XSFLAG", 2}}, "--", "Default", "Level"},
        {Style::List, 4, {{"MAX", 0.0}, {"CLOSE", 10.0}, {"XSFLAG", 2}}, "--", "Default", "Level"},
        {Style::Watch, 5, {{"MIN", 0.0}, {"CLOSE", 10.0}, {"XSFLAG", 2}}, "--", "Default", "Level"},
        {Style::List, 6, {{"NOW", 0.0}, {"CLOSE", 0.0}}, "--", "Default", "Level"},
        {Style::List, 2, {{"CLOSE", 0.0}}, "--", "SCGrid", "OtherColor"},
        {Style::Watch, 9, {{"VOL", 123456789}}, "1.2亿", "ZXGrid", "OtherColor"},
        {Style::Watch, 9, {{"VOL", 56789}}, "5.7万", "ZXGrid", "OtherColor"},
        // Amounts.
        {Style::List, 10, {{"AMOUNT", 250000000.0}}, "2.50亿", "SCGrid", "VolumeColor"},
        {Style::List, 10, {{"AMOUNT", 12345678.0}}, "1235万", "SCGrid", "VolumeColor"},
        {Style::List, 10, {{"AMOUNT", 100.0}}, "100", "SCGrid", "VolumeColor"},
        {Style::List, 10, {{"AMOUNT", 10.0}}, "10.0", "SCGrid", "VolumeColor"},
        {Style::List, 10, {{"AMOUNT", 5.0}}, "5.00", "SCGrid", "VolumeColor"},
        {Style::List, 10, {{"AMOUNT", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 11, {{"NOWVOL", 321.0}}, "321", "SCGrid", "VolumeColor"},
        // Market values.
        {Style::List, 39, {{"ZSZ", 123456789012.0}}, "1234.57亿", "SCGrid", "VolumeColor"},
        {Style::List, 39, {{"ZSZ", 12345.0}}, "1.23万", "SCGrid", "VolumeColor"},
        {Style::List, 39, {{"ZSZ", 12.5}}, "12.50", "SCGrid", "VolumeColor"},
        // An index has no share capital: no market value, turnover, P/E.
        {Style::List, 39, {{"ZSZ", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::Watch, 39, {{"ZSZ", 0.0}}, "--", "ZXGrid", "OtherColor"},
        {Style::Watch, 36, {{"HSL", 0.0}, {"XSFLAG", 2}}, "--", "ZXGrid", "OtherColor"},
        {Style::List, 36, {{"HSL", 1.5}, {"XSFLAG", 2}}, "1.50", "SCGrid", "VolumeColor"},
        {Style::Watch, 17, {{"SYL", 0.0}}, "--", "ZXGrid", "OtherColor"},
        {Style::List, 35, {{"LB", 0.0}, {"XSFLAG", 2}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 37, {{"LTGB", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 38, {{"LTSZ", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 52, {{"ZGB", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 83, {{"MGSY", 0.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 83, {{"MGSY", -0.25}}, "-0.25", "SCGrid", "VolumeColor"},
        {Style::List, 37, {{"LTGB", 50000.0}}, "5.00亿", "SCGrid", "VolumeColor"},
        {Style::List, 52, {{"ZGB", 1200000.0}}, "120.00亿", "SCGrid", "VolumeColor"},
        // The circulating value is already in 亿: 10.00 × 50000万 / 10^4.
        {Style::List, 38, {{"LTSZ", 50.0}}, "50.00亿", "SCGrid", "VolumeColor"},
        {Style::Watch, 38, {{"LTSZ", 50.0}}, "50.00亿", "ZXGrid", "OtherColor"},
        {Style::List, 17, {{"SYL", -3.0}}, "--", "SCGrid", "VolumeColor"},
        {Style::List, 17, {{"SYL", 15.456}}, "15.46", "SCGrid", "VolumeColor"},
        {Style::List, 110, {{"SJING", 1.234}}, "1.23", "SCGrid", "VolumeColor"},
        // Rise speed.
        {Style::List, 46, {{"ZHANGSU", 0.5}}, "+0.50%", "Default", "Up"},
        {Style::List, 46, {{"ZHANGSU", 0.0}}, "0.00%", "SCGrid", "VolumeColor"},
        {Style::List, 46, {{"ZHANGSU", -0.2}}, "-0.20%", "Default", "Down"},
        // A speed that rounds to 0.00% has no sign and is level.
        {Style::Watch, 46, {{"ZHANGSU", -0.00000001}}, "0.00%", "ZXGrid", "OtherColor"},
        {Style::Watch, 46, {{"ZHANGSU", 0.000005}}, "0.00%", "ZXGrid", "OtherColor"},
        {Style::List, 46, {{"ZHANGSU", 0.000005}}, "0.00%", "SCGrid", "VolumeColor"},
        {Style::List, 46, {{"ZHANGSU", -0.004}}, "0.00%", "SCGrid", "VolumeColor"},
        {Style::List, 46, {{"ZHANGSU", -0.006}}, "-0.01%", "Default", "Down"},
        {Style::List, 1003, {{"LINGZHANGGU", QStringLiteral("招商银行")}}, "招商银行", "SCGrid", "VolumeColor"},
        {Style::List, 9999, {{"ZQCODE", "600000"}}, "600000", "SCGrid", "CodeColor"},
        {Style::Watch, 9999, {{"ZQCODE", "600000"}}, "600000", "ZXGrid", "CodeColor"},
    };
    for (const Case& c : cases) {
        const std::optional<ListCell> cell = getValueForeColID(c.colID, c.row, StyleOf(c.style));
        // The cell is dereferenced below, so a missing one must end the test here.
        ASSERT_TRUE(cell) << c.colID;
        // Many cases share a column, so the message carries the expected text as well to identify
        // the one that failed.
        EXPECT_EQ(cell->Text, c.text) << "column " << c.colID << " " << c.text.toStdString();
        EXPECT_EQ(cell->colorGroup, c.group) << "column " << c.colID << " " << c.text.toStdString();
        EXPECT_EQ(cell->colorName, c.colour) << "column " << c.colID << " " << c.text.toStdString();
    }
}

// An unknown column gives no cell at all, which differs from a known column without a value: that
// one gives a cell, often with "--".
TEST(ListCell, UnknownColumnsHaveNoCell) {
    for (qint64 id : {0, 7, 8, 13, 16, 100, 10000})
        EXPECT_FALSE(getValueForeColID(id, {}, ListCellStyle::List())) << id;
    // Column 1003 depends on the style: the list shows it, the watch list has no such cell.
    EXPECT_FALSE(getValueForeColID(1003, {}, ListCellStyle::WatchList()));
}

// Markers follow the name after a space, K before N or R. Flag 0x800 gives N in markets 0 and 1
// but not in 2, and not for the name "NEW"; flag 0x2 gives R. An empty name stays empty whatever
// its flags.
TEST(ListCell, NameMarkers) {
    const struct {
        QString name;
        int setcode;
        qint64 flag;
        bool kcb;
        QString text;
    } cases[] = {
        {"NEW", 1, 0x800, false, "NEW"},
        {"NEW", 1, 0x800, true, "NEW K"},
        {QStringLiteral("新股"), 1, 0x800, false, QStringLiteral("新股 N")},
        {QStringLiteral("新股"), 0, 0x800, true, QStringLiteral("新股 K N")},
        {QStringLiteral("新股"), 2, 0x800, false, QStringLiteral("新股")},
        {QStringLiteral("注册"), 1, 0x2, false, QStringLiteral("注册 R")},
        {QStringLiteral("注册"), 1, 0x2, true, QStringLiteral("注册 K R")},
        {QStringLiteral("科创"), 1, 0, true, QStringLiteral("科创 K")},
        {QString(), 1, 0x802, true, QString()},
    };
    for (const auto& c : cases) {
        // The code is 688001 in each case, yet K appears only where kcb is true: the marker comes
        // from the injected test, not from the code's prefix.
        const QVariantMap row{{"ZQNAME", c.name}, {"ZQSETCODE", c.setcode}, {"ZQFLAG", c.flag}, {"ZQCODE", "688001"}};
        // Besides returning the case's result, the lambda checks that the formatter passes on the
        // row's own market and code. It holds the case by reference and is used within this pass
        // only.
        const KcbTest kcb = [&](qint16 setcode, const QString& code) {
            EXPECT_EQ(setcode, c.setcode);
            EXPECT_EQ(code, "688001");
            return c.kcb;
        };
        const std::optional<ListCell> cell = getValueForeColID(1, row, ListCellStyle::List(), kcb);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->Text, c.text) << c.name.toStdString() << ' ' << c.setcode << ' ' << c.flag;
        // The markers do not change the colour, and an empty name still gives a cell.
        EXPECT_EQ(cell->colorName, "NameColor");
    }
}

// The number of decimals depends on the size: none from 100, one from 10, two below that. It is
// chosen before rounding, so 9.999 gives "10.00" while 10 gives "10.0".
TEST(ListCell, FormatValueLadder) {
    // Negative input loses its value: -5 gives "0.00". A column that can be negative needs another
    // way to format it, as MGSY has with "-0.25".
    const std::pair<double, const char*> cases[] = {{250, "250"},     {100, "100"},     {99.94, "99.9"}, {10, "10.0"},
                                                    {9.999, "10.00"}, {0.0011, "0.00"}, {0.001, "0.00"}, {-5, "0.00"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(formatValue(value), text) << value;
}

}  // namespace

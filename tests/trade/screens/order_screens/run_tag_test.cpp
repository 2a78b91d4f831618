// The run tags of the trading screens' layout items, read by each screen:
// a table of tags per reader, the expected fields worked out by hand from
// the rules of each screen.
#include <gtest/gtest.h>

#include "trade/screens/order_screens/TradeRunTag.h"

namespace {

TEST(TradeRunTag, FieldsByPositionWithTheCallersDefault) {
    const TradeRunTag tag(QStringLiteral("29,8,1,XYUP"));
    EXPECT_EQ(tag.count(), 4);
    EXPECT_EQ(tag.text(3, "UPQUERY"), "XYUP");
    EXPECT_EQ(tag.text(4, "DOWNQUERY"), "DOWNQUERY");
    EXPECT_EQ(tag.number(1, -1), 8);
    EXPECT_EQ(tag.number(5, -1), -1);
    EXPECT_EQ(TradeRunTag(QString()).count(), 1) << "an empty tag is one empty field";
    EXPECT_EQ(TradeRunTag(QStringLiteral("7x,,")).number(0, -1), 7) << "the leading digits";
    EXPECT_EQ(TradeRunTag(QStringLiteral("7x,,")).number(1, -1), 0) << "a field without digits reads 0";
}

TEST(TradeRunTag, TheAStockScreensSideAndHostType) {
    struct Row {
        const char* tag;
        AStockRunTag expected;
    };
    const Row rows[] = {
        {"", {1, 0}},       {"1", {2, 0}},       {"1,0,1", {2, 1}},           {"29,8,1", {1, 1}},
        {"29,8,0", {1, 0}}, {"29,29,1", {1, 1}}, {"0,0,99,UP,DOWN", {1, 99}}, {"1,0", {2, 0}},
        {"2,0,4", {1, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(ReadAStockRunTag(QString::fromLatin1(row.tag)), row.expected);
    }
}

TEST(TradeRunTag, TheTradeMainControllersTagTypeAndHostType) {
    constexpr int kNone = TradeMainRunTag::kNoHostType;
    struct Row {
        const char* tag;
        TradeMainRunTag expected;
        bool collateral;
    };
    const Row rows[] = {
        {"", {0, 0, 0, kNone}, false},          {"1", {1, 0, 0, kNone}, false},   {"1,0,1", {1, 0, 1, 1}, false},
        {"29,8,1", {29, 8, 1, 1}, true},        {"29,8,0", {29, 8, 0, 0}, false}, {"29,29,1", {29, 29, 1, 1}, false},
        {"1,1,0,UP,DOWN", {1, 1, 0, 0}, false}, {"3,8", {3, 8, 0, kNone}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        const TradeMainRunTag read = ReadTradeMainRunTag(QString::fromLatin1(row.tag));
        EXPECT_EQ(read, row.expected);
        EXPECT_EQ(read.collateralTransfer(), row.collateral);
    }
}

TEST(TradeRunTag, TheCompositesTabSetsAndCompactScreen) {
    struct Row {
        const char* tag;
        ComboRunTag expected;
    };
    const Row rows[] = {
        {"", {"UPQUERY", "DOWNQUERY", false}},
        {"1", {"UPQUERY", "DOWNQUERY", false}},
        {"1,0,1", {"UPQUERY", "DOWNQUERY", false}},
        {"29,8,1", {"UPQUERY", "DOWNQUERY", false}},
        {"29,8,0", {"UPQUERY", "DOWNQUERY", false}},
        {"29,29,1", {"UPQUERY", "DOWNQUERY", true}},
        {"29,29,0", {"UPQUERY", "DOWNQUERY", false}},
        {"29,29,1,HYZQ", {"HYZQ", "DOWNQUERY", true}},
        {"0,0,1,XYUP,XYDOWN", {"XYUP", "XYDOWN", false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(ReadComboRunTag(QString::fromLatin1(row.tag)), row.expected);
    }
}

}  // namespace

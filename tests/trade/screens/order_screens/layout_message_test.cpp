// The order screens' geometry as pure functions of the sizes, and what a
// composite screen does with its panels' messages.
#include <gtest/gtest.h>

#include "trade/screens/order_screens/ComboMessage.h"
#include "trade/screens/order_screens/OrderScreenLayout.h"

namespace {

TEST(AStockScreenLayout, TheFormsHeightInItsScrollView) {
    // 2 x 10 + 35 + 5 x 30 + 50.
    EXPECT_EQ(AStockDocumentHeight(10, 30), 255.0f);
    // The shipped sizes: 2 x 20 + 35 + 5 x 32 + 50.
    EXPECT_EQ(AStockDocumentHeight(20, 32), 285.0f);
    // Worked out in double precision, then single: 2 x 0.1 + 35 + 5 x 0.3 + 50.
    EXPECT_EQ(AStockDocumentHeight(0.1, 0.3), static_cast<float>(86.7));
}

TEST(ComboBuyLayout, TheFullScreensFivePanels) {
    // 7 x 32 + 70.
    ASSERT_EQ(ComboPanelHeight(32), 294.0f);
    const ComboFrames f = ComboFullFrames(QSize(1200, 700), 294);
    EXPECT_EQ(f.order, QRect(0, 0, 310, 294));
    EXPECT_EQ(f.book, QRect(310, 0, 180, 294));
    EXPECT_EQ(f.chart, QRect(0, 294, 490, 406));
    EXPECT_EQ(f.upper, QRect(490, 0, 710, 350));
    EXPECT_EQ(f.lower, QRect(490, 350, 710, 350));
    // An odd height: the lower set takes the extra point.
    const ComboFrames odd = ComboFullFrames(QSize(1000, 601), 294);
    EXPECT_EQ(odd.upper, QRect(490, 0, 510, 300));
    EXPECT_EQ(odd.lower, QRect(490, 300, 510, 301));
    // Narrower than the panels: the tab sets have no width, the chart no height.
    const ComboFrames small = ComboFullFrames(QSize(400, 200), 294);
    EXPECT_EQ(small.upper.width(), 0);
    EXPECT_EQ(small.chart.height(), 0);
    EXPECT_EQ(small.order, QRect(0, 0, 310, 294));
}

TEST(ComboBuyLayout, TheCompactScreensTwoPanels) {
    const ComboFrames f = ComboCompactFrames(QSize(1200, 700), 294);
    EXPECT_EQ(f.order, QRect(0, 0, 230, 294));
    EXPECT_EQ(f.upper, QRect(230, 0, 970, 700));
    EXPECT_TRUE(f.book.isNull() && f.chart.isNull() && f.lower.isNull());
}

TEST(ComboBuyMessages, WhatEachMessageDoes) {
    struct Row {
        QVariantMap msg;
        ComboMessage::Kind kind;
        QString price;
        const char* note;
    };
    const QVariantMap security{{"ZQCODE", "600000"}, {"ZQSETCODE", "1"}};
    const auto price = [](const QVariant& text) {
        return QVariantMap{{"MSGTYPE", "GGMMP_PRICE"}, {"WTJG", text}, {"ZQCODE", "511880"}};
    };
    using K = ComboMessage::Kind;
    const Row rows[] = {
        {{{"MSGTYPE", "GGVIEW"}, {"PARAM0", security}}, K::Security, {}, "the order panel's security"},
        {price("0.456"), K::Price, "0.456", "a fund below one yuan"},
        {price("0.50"), K::Price, "0.50", "half a yuan"},
        {price("0.51"), K::Price, "0.51", "the text goes unchanged"},
        {price("12.080"), K::Price, "12.080", "three decimals kept"},
        {price(""), K::Ignored, {}, "an empty price"},
        {price("0"), K::Ignored, {}, "a zero price"},
        {price("0.000"), K::Ignored, {}, "zero with decimals"},
        {price("-1.2"), K::Ignored, {}, "below zero"},
        {price("--"), K::Ignored, {}, "no number"},
        {QVariantMap{{"MSGTYPE", "GGMMP_PRICE"}}, K::Ignored, {}, "no price at all"},
        {{{"MSGTYPE", "ResizeWeb"}}, K::Ignored, {}, "another message"},
        {{}, K::Ignored, {}, "no type"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.note);
        const ComboMessage read = ReadComboMessage(row.msg);
        EXPECT_EQ(read.kind, row.kind);
        EXPECT_EQ(read.price, row.price);
    }
    EXPECT_EQ(ReadComboMessage({{"MSGTYPE", "GGVIEW"}, {"PARAM0", security}}).security, security);
}

}  // namespace

// The chart's child views: records found by name, and widgets restacked
// only when the order of the records changed.
#include <gtest/gtest.h>

#include <QWidget>

#include "charts/kline/FxtLabelWidgets.h"

using namespace kiv::charts;

namespace {

FxtLabel namedLabel(const QString& name, int tag = 0) {
    FxtLabel l;
    l.name = name;
    l.tag = tag;
    l.frame = {0, 0, 50, 20};
    return l;
}

// The child widgets of the host from back to front.
std::vector<QWidget*> stackOf(QWidget& host) {
    std::vector<QWidget*> out;
    for (QObject* o : host.children())
        if (o->isWidgetType()) out.push_back(static_cast<QWidget*>(o));
    return out;
}

}  // namespace

TEST(KlineLabelBoard, NamesFindTheFirstRecordAlsoForRecordsAddedAfterALookup) {
    FxtLabelBoard board;
    const int a = board.add(namedLabel(QStringLiteral("a"), 1));
    board.add(namedLabel(QStringLiteral("a"), 2));
    EXPECT_EQ(board.find(QStringLiteral("a")), a);
    EXPECT_EQ(board.find(QStringLiteral("b")), FxtLabelBoard::kNone);
    const int b = board.add(namedLabel(QStringLiteral("b")));
    EXPECT_EQ(board.find(QStringLiteral("b")), b);
    EXPECT_EQ(board.find(QString()), FxtLabelBoard::kNone);
    board.clear();
    EXPECT_EQ(board.find(QStringLiteral("a")), FxtLabelBoard::kNone);
    const int c = board.add(namedLabel(QStringLiteral("c")));
    EXPECT_EQ(board.find(QStringLiteral("c")), c);
}

TEST(KlineLabelWidgets, BringingViewsInTheOrderTheyStandRestacksNothingAndANewOrderRestacks) {
    QWidget host;
    host.resize(300, 200);
    FxtLabelBoard board;
    const int a = board.add(namedLabel(QStringLiteral("a")));
    const int b = board.add(namedLabel(QStringLiteral("b")));
    const int c = board.add(namedLabel(QStringLiteral("c")));
    FxtLabelWidgets widgets(&host);
    widgets.sync(board);
    QWidget* wa = widgets.widget(a);
    QWidget* wb = widgets.widget(b);
    QWidget* wc = widgets.widget(c);
    ASSERT_TRUE(wa && wb && wc);
    // A box of the chart's own, raised over the views.
    QWidget box(&host);
    box.raise();
    ASSERT_EQ(stackOf(host), (std::vector<QWidget*>{wa, wb, wc, &box}));

    // The same order brought again: the box stays in front.
    for (int i : {a, b, c}) board.bring(i);
    widgets.sync(board);
    EXPECT_EQ(stackOf(host), (std::vector<QWidget*>{wa, wb, wc, &box}));

    // A new order puts the views in front in that order.
    board.bring(a);
    widgets.sync(board);
    EXPECT_EQ(stackOf(host), (std::vector<QWidget*>{&box, wb, wc, wa}));
}

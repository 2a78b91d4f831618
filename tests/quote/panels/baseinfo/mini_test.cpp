// The compact base-information panel: its fixed fields, rows and fitting.
#include <gtest/gtest.h>

#include <QPointer>

#include "baseinfo_fixture.h"
#include "quote/panels/EKivBaseInfoView_mini.h"
#include "quote/panels/PanelLabel.h"

using namespace baseinfotest;

namespace {

// Builds the panel over a fake core and delegate, fills it through showBase and reads its sixteen
// tagged labels back for text, colour, frame and font size. The panel is handed the addresses of
// the fixture's core and delegate, which outlive it because a test's locals are destroyed before
// the fixture. Settings go into the core before the panel that is to show them is built.
class BaseInfoMini : public ::testing::Test {
protected:
    // Market 1 has a top margin of 0; tests that check frames pass market 0 to get the margin of
    // 14.
    std::unique_ptr<EKivBaseInfoView_mini> Mini(int market = 1) {
        return std::make_unique<EKivBaseInfoView_mini>(QRect(0, 0, 300, 300), &core, "600000", market, 0, 0, &delegate);
    }
    FakeBaseInfoCore core;
    FakeDelegate delegate;
};

TEST_F(BaseInfoMini, TopMarginByMarket) {
    EXPECT_FLOAT_EQ(Mini(0)->m_ftopValue(), 14);
    EXPECT_FLOAT_EQ(Mini(1)->m_ftopValue(), 0);
    const auto mini = Mini(0);
    EXPECT_EQ(mini->labelWithTag(0)->geometry(), QRect(8, 14, 139, 10));
    // Before any setFrame the rows are 10 high although the view is 300 high: label 15 is in the
    // fourth row, at 14 + 3 * 10 = 44.
    EXPECT_EQ(mini->labelWithTag(15)->geometry(), QRect(152, 44, 139, 10));
}

TEST_F(BaseInfoMini, RowsShareTheHeight) {
    // Four labels share a row, so a row is (300 - 14) / 4 = 71.5 high and label 4 opens the second
    // at 14 + 71.5 = 85.5. The width is (300 - 2 * 8 - 5) / 2 = 139.5, with 5 between the columns.
    EXPECT_EQ(EKivBaseInfoView_mini::PairFrame(4, 300, 300, 8, 14), QRectF(8, 85.5, 139.5, 71.5));
    EXPECT_EQ(EKivBaseInfoView_mini::PairFrame(15, 300, 300, 8, 14), QRectF(152.5, 228.5, 139.5, 71.5));
    // An even share would be (40 - 14) / 4 = 6.5, so the minimum height of 10 applies.
    EXPECT_EQ(EKivBaseInfoView_mini::PairFrame(4, 300, 40, 8, 14).height(), 10);
    const auto mini = Mini(0);
    mini->setFrame(QRect(0, 0, 300, 40));
    EXPECT_EQ(mini->labelWithTag(4)->geometry(), QRect(8, 24, 140, 10));
}

TEST_F(BaseInfoMini, FixedFieldsAndFilling) {
    const auto mini = Mini();
    EKivSinHqInfo r = Share();
    r.J_zsz = 1.5e11f;
    mini->showBase(r, "AGG");
    const std::pair<int, const char*> texts[] = {{0, "涨停"},   {1, "--"},   {2, "跌停"},  {6, "总值"},
                                                 {7, "1500亿"}, {8, "总量"}, {9, "1.2亿"}, {11, "25.00亿"},
                                                 {14, "市净"},  {15, "--"}};
    for (const auto& [tag, text] : texts) EXPECT_EQ(mini->labelWithTag(tag)->text(), QString::fromUtf8(text)) << tag;
    EXPECT_EQ(mini->labelWithTag(0)->textColor1(), Q(kName2));
    EXPECT_EQ(mini->labelWithTag(1)->textColor1(), Q(kNum2));
    EXPECT_TRUE(mini->IsGetLableInfo(14));
    EXPECT_FALSE(mini->IsGetLableInfo(15));
    EXPECT_FALSE(mini->IsGetLableInfo(-2));
    EXPECT_EQ(mini->GetPosFromIndex(15), 14);
    EXPECT_EQ(mini->GetPosFromIndex(16), -1);
    EXPECT_EQ(mini->GetPosFromIndex(-1), -1);
}

TEST_F(BaseInfoMini, FittingAgainstHalfTheCell) {
    core.positions.setGGKPanKou_Font(20);
    const auto mini = Mini();
    EKivSinHqInfo r = Share();
    r.amount = 1.234e12f;
    mini->showBase(r, "AGG");
    for (int tag = 0; tag < 16; ++tag) {
        const int size = mini->labelWithTag(tag)->font()->pixelSize();
        EXPECT_GE(size, 8) << tag;
        EXPECT_LE(size, 18) << tag;
    }
    // The long amount does not fit at the upper limit of 18, so this label has to shrink.
    EXPECT_LT(mini->labelWithTag(11)->font()->pixelSize(), 18);
    core.positions.setGGKPanKou_Font(10);
    const auto small = Mini();
    small->showBase(r, "AGG");
    EXPECT_EQ(small->labelWithTag(11)->font()->pixelSize(), 8);
}

// The labels of the breed before are gone once another breed's are made:
// a freed label's address may well be taken by its successor, so what is
// watched is whether the label still exists.
TEST_F(BaseInfoMini, SameBreedOnlyRefills) {
    const auto mini = Mini();
    mini->showBase(Share(), "AGG");
    // QPointer turns null only when the object is really destroyed, so showBase must delete old
    // labels at once; a deleteLater would still be pending here, as no event loop runs.
    const QPointer<NSLabel> first = mini->labelWithTag(3);
    ASSERT_FALSE(first.isNull());
    mini->showBase(Share(), "AGG");
    EXPECT_FALSE(first.isNull()) << "the same breed keeps its labels";
    EXPECT_EQ(mini->labelWithTag(3), first.data());
    mini->showBase(Share(), "KCB");
    EXPECT_TRUE(first.isNull()) << "another breed makes its labels anew";
    EXPECT_EQ(mini->labelarr().size(), 16u);
    EXPECT_EQ(mini->labelWithTag(3)->text(), "--");
}

}  // namespace

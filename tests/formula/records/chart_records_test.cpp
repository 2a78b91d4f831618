// The chart records: bars, minutes, auction steps and signals.
#include "formula/records/analyse_unit.h"
#include "formula/records/jhjj_unit.h"
#include "formula/records/minute_unit.h"
#include "formula/records/signal_unit.h"

#include <gtest/gtest.h>

namespace {

TEST(AnalyseUnit, NewBarIsZero) {
    // Declared without an initializer on purpose of the check: the zeros must come from the type
    // itself, or the fields would be indeterminate.
    Analyse_Unit bar;
    EXPECT_EQ(bar.date, 0);
    EXPECT_EQ(bar.time, 0);
    EXPECT_EQ(bar.openp, 0.0f);
    EXPECT_EQ(bar.closep, 0.0f);
    EXPECT_EQ(bar.volumn, 0.0f);
    EXPECT_EQ(bar.fVolInStock, 0.0f);
    EXPECT_EQ(bar.fSettle, 0.0f);
}

// The fields get values that differ from one another, so a copy that swapped two of the compared
// fields would be noticed.
TEST(AnalyseUnit, DeepCopyIsEqualButSeparate) {
    Analyse_Unit bar;
    bar.date = 20240506;
    bar.time = 34200;
    bar.openp = 1;
    bar.highp = 2;
    bar.lowp = 0.5f;
    bar.closep = 1.5f;
    bar.amount = 1000;
    bar.volumn = 700;
    bar.maFive = 3;
    bar.maTen = 4;
    bar.maTwn = 5;
    bar.zaf = 6;
    bar.zad = 7;
    bar.fVolInStock = 8;
    bar.fSettle = 9;
    // The copy belongs to the caller through the unique_ptr and is freed with it.
    std::unique_ptr<Analyse_Unit> copy = bar.deepCopy();
    ASSERT_NE(copy.get(), &bar);
    EXPECT_EQ(copy->date, 20240506);
    EXPECT_EQ(copy->time, 34200);
    EXPECT_EQ(copy->highp, 2.0f);
    EXPECT_EQ(copy->lowp, 0.5f);
    EXPECT_EQ(copy->amount, 1000.0f);
    EXPECT_EQ(copy->volumn, 700.0f);
    EXPECT_EQ(copy->maFive, 3.0f);
    EXPECT_EQ(copy->maTen, 4.0f);
    EXPECT_EQ(copy->maTwn, 5.0f);
    EXPECT_EQ(copy->zaf, 6.0f);
    EXPECT_EQ(copy->zad, 7.0f);
    EXPECT_EQ(copy->fVolInStock, 8.0f);
    EXPECT_EQ(copy->fSettle, 9.0f);
    // Writing to the copy must leave the source's close at 1.5.
    copy->closep = 99;
    EXPECT_EQ(bar.closep, 1.5f);
}

TEST(ChartRecords, OtherRecordsStartEmpty) {
    Minute_Unit minute;
    EXPECT_EQ(minute.minute, 0);
    EXPECT_EQ(minute.nowvol, 0u);
    // Minutes run on past 1440 instead of wrapping at midnight, so 1500 - 1440 = 60 is the minute
    // of the next day.
    minute.minute = 1500;  // 01:00 after midnight of a night session
    EXPECT_EQ(minute.minute - 1440, 60);
    Jhjj_Unit step;
    EXPECT_EQ(step.Second, 0);
    // The field has to be signed: in an unsigned one, -300 would turn into a large positive number
    // and the check below would fail.
    step.dwLeaveQty = -300;
    EXPECT_LT(step.dwLeaveQty, 0);
    Signal_Unit signal;
    EXPECT_EQ(signal.SignalTime, 0);
    EXPECT_TRUE(signal.name.empty());
    EXPECT_TRUE(signal.bkcode.empty());
}

}  // namespace

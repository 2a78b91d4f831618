// Hard-coded indicators computed through the calculation path a chart uses:
// the system records of the built-ins, and records without text appended
// for the routines that have none.
#include "bar_call_support.h"
#include "formula/builtin_indicators.h"
#include "formula/formula_lists.h"

#include <array>

namespace formulatest {
namespace {

class BuiltinTest : public RuntimeTest {
protected:
    // A list-0 record without text, as the store would hold one: name,
    // parameters {default, min, max} and `lines` output lines. Answers its
    // index.
    int AppendRecord(const char* name, std::vector<std::array<float, 3>> params, int lines) {
        auto* r = new tag_INDEXINFO;
        std::memset(static_cast<void*>(r), 0, sizeof *r);
        std::strncpy(r->acCode, name, sizeof r->acCode - 1);
        r->nDelStatus = kFormulaUser;
        r->nType = kUserFormulaGroup;
        for (const auto& p : params) {
            tag_ParaInfo& para = r->aPara[r->nParaNum++];
            para.nDefault = p[0];
            para.nMin = p[1];
            para.nMax = p[2];
        }
        r->nLineNum = static_cast<uint8_t>(lines);
        CFormulaLists& lists = CFormulaLists::Instance();
        r->nIndexNo = static_cast<int16_t>(lists.Count(0));
        EXPECT_TRUE(lists.Append(r));
        return r->nIndexNo;
    }

    std::vector<float> Series(const CalcResult& r, int line) {
        return std::vector<float>(r.buffers[line].begin(), r.buffers[line].begin() + r.n);
    }
};

std::vector<CallerBar> FirstBars(int count) {
    std::vector<CallerBar> bars = ThirtyBars();
    bars.resize(static_cast<size_t>(count));
    return bars;
}

TEST_F(BuiltinTest, TheTableHoldsTwentyTwoRoutinesFoundByExactName) {
    ASSERT_EQ(GetBuiltinIndicatorCount(), 22);
    for (int i = 0; i < 22; ++i) EXPECT_NE(GetBuiltinIndicator(i)->routine, nullptr) << GetBuiltinIndicator(i)->name;
    EXPECT_NE(FindBuiltinIndicator("BB", 0), nullptr);
    EXPECT_EQ(FindBuiltinIndicator("bb", 0), nullptr);
    EXPECT_EQ(FindBuiltinIndicator("BB", 1), nullptr);
    EXPECT_EQ(FindBuiltinIndicator("BB", 2), nullptr);
    // A record named bb takes the built-in route (no text) but finds no
    // routine: the calculation fails.
    const int lower = AppendRecord("bb", {{6, 2, 60}}, 2);
    EXPECT_EQ(Compute(lower, FirstBars(30)).status, -1);
    EXPECT_EQ(Compute(IndexOf("BB"), FirstBars(30)).status, 0);
}

TEST_F(BuiltinTest, BollingerLimitsNeedFortyBars) {
    // Closes 10 except bar 38 (12): the 20-bar average A stays 10 up to bar
    // 37 and is 10.1 at bar 38; the deviation over bars 19-38 is
    // sqrt(1.9^2 / 20).
    std::vector<float> closes(40, 10);
    closes[38] = 12;
    const std::vector<CallerBar> bars = BarsWithCloses(closes);
    const double sd = std::sqrt(1.9 * 1.9 / 20);
    std::vector<double> bb(40, N), width(40, N);
    bb[39] = (10 - 10.1 + sd) * 100 / sd * 0.25;
    width[39] = sd * 4 / 10.1;
    CalcResult r = Compute(IndexOf("BB"), bars);
    ASSERT_EQ(r.status, 0);
    ExpectSeries(Series(r, 0), bb, 1e-3, "BB");
    ExpectSeries(Series(r, 1), bb, 1e-3, "BB MA");
    r = Compute(IndexOf("WIDTH"), bars);
    ASSERT_EQ(r.status, 0);
    ExpectSeries(Series(r, 0), width, 1e-5, "WIDTH");

    std::vector<CallerBar> short39(bars.begin(), bars.end() - 1);
    r = Compute(IndexOf("BB"), short39);
    ASSERT_EQ(r.status, 0);
    for (int line = 0; line < 2; ++line) ExpectSeries(Series(r, line), std::vector<double>(39, N), 0, "39 bars");
    r = Compute(IndexOf("WIDTH"), short39);
    ASSERT_EQ(r.status, 0);
    for (int line = 0; line < 2; ++line) ExpectSeries(Series(r, line), std::vector<double>(39, N), 0, "WIDTH 39");
}

TEST_F(BuiltinTest, AParameterOutsideItsLimitsTakesTheDefault) {
    std::vector<float> closes;
    for (int i = 0; i < 46; ++i) closes.push_back(10 + (i % 3) * 0.5f + i * 0.05f);
    const std::vector<CallerBar> bars = BarsWithCloses(closes);
    const int bb = IndexOf("BB");
    tag_INDEXINFO* record = calc_.GetFormula(0, bb);
    record->aPara[0].afValue[kPeriodDay] = 0;  // outside 2-60
    CalcResult zero = Compute(bb, bars, kPeriodDay, "600000", 1, -1, true);
    record->aPara[0].afValue[kPeriodDay] = 6;
    CalcResult six = Compute(bb, bars, kPeriodDay, "600000", 1, -1, true);
    record->aPara[0].afValue[kPeriodDay] = 5;
    CalcResult five = Compute(bb, bars, kPeriodDay, "600000", 1, -1, true);
    ASSERT_EQ(zero.status, 0);
    EXPECT_EQ(Series(zero, 1), Series(six, 1));
    EXPECT_NE(Series(five, 1), Series(six, 1));
    // Smoothed: the average differs from BB itself after its first bar.
    EXPECT_NE(Series(six, 1)[45], Series(six, 0)[45]);
}

TEST_F(BuiltinTest, KdjKivSeedsFiftyBeforeItsRecursions) {
    CalcResult r = Compute(IndexOf("KDJ-KIV"), FirstBars(20));
    ASSERT_EQ(r.status, 0);
    // Bar 8: window bars 0-8, highest 12.2, lowest 9.8, close 12.
    const double rsv8 = (12 - 9.8) / 2.4 * 100;
    const double k8 = (100 + rsv8) / 3, d8 = (100 + k8) / 3;
    // Bar 9: window bars 1-9, highest 12.2, lowest 10.0, close 11.6.
    const double rsv9 = 1.6 / 2.2 * 100;
    const double k9 = (2 * k8 + rsv9) / 3, d9 = (2 * d8 + k9) / 3;
    const double expected[3][4] = {{N, 50, k8, k9}, {N, 50, d8, d9}, {N, 50, 3 * k8 - 2 * d8, 3 * k9 - 2 * d9}};
    for (int line = 0; line < 3; ++line) {
        for (int b = 6; b <= 9; ++b) {
            const double e = expected[line][b - 6];
            if (std::isnan(e)) {
                EXPECT_TRUE(r.Empty(line, b)) << line << "/" << b;
            } else {
                EXPECT_NEAR(r.At(line, b), e, 1e-3) << line << "/" << b;
            }
        }
    }
}

TEST_F(BuiltinTest, NdbKnowsTheFivePerCentLimitOfSpecialTreatment) {
    const std::vector<CallerBar> bars = DailyBars({{10, 10, 10, 10, 100}, {10.2f, 10.8f, 10.2f, 10.5f, 100}});
    const int ndb = IndexOf("NDB");
    // Limit-up: the gain 0.5 plus the fall from the high -0.3.
    EXPECT_NEAR(Compute(ndb, bars, kPeriodDay, "ST0001", 0).At(0, 1), 0.2, 1e-5);
    // Otherwise: the rise from the low 0.3 plus the fall from the high.
    EXPECT_NEAR(Compute(ndb, bars, kPeriodDay, "600000", 1).At(0, 1), 0.0, 1e-5);
    EXPECT_TRUE(Compute(ndb, bars, kPeriodDay, "600000", 1).Empty(0, 0));
}

TEST_F(BuiltinTest, ScoreOfACrossAtTheLastBarIsTen) {
    // A slow decline keeps the 5-bar average below the 10-bar one; the
    // jump of the last bar lifts it above.
    std::vector<float> closes;
    for (int i = 0; i < 19; ++i) closes.push_back(20 - 0.1f * i);
    closes.push_back(25);
    CalcResult r = Compute(IndexOf("SC"), BarsWithCloses(closes));
    ASSERT_EQ(r.status, 0);
    std::vector<double> expected(20, 0);
    expected[19] = 10;
    ExpectSeries(Series(r, 0), expected, 0, "SC");
}

TEST_F(BuiltinTest, VolumeIndexesMoveOnFallingOrRisingVolume) {
    const std::vector<CallerBar> bars = BarsWithCloses({10, 11, 12, 9}, {100, 50, 80, 40});
    ExpectSeries(Series(Compute(IndexOf("NVI"), bars), 0), {100, 110, 110, 82.5}, 1e-4, "NVI");
    ExpectSeries(Series(Compute(IndexOf("PVI"), bars), 0), {100, 100, 1200.0 / 11, 1200.0 / 11}, 1e-4, "PVI");
}

TEST_F(BuiltinTest, AsiVtyAndBollM) {
    const std::vector<CallerBar> two = DailyBars({{10, 11, 9, 10, 100}, {10, 12, 10, 11, 100}});
    // R = K + Q = 3, X = 1.5, SI = 50 * 1.5 / 3 * 2 / 6.
    ExpectSeries(Series(Compute(IndexOf("ASI"), two), 0), {0, 50 * 1.5 / 3 * 2 / 6}, 1e-4, "ASI");
    // True ranges 2, 2, 3 (too few bars to smooth) times 20 %; the stop
    // trails the close and flips short at bar 2.
    const std::vector<CallerBar> three = DailyBars({{10, 11, 9, 10, 1}, {11, 12, 10, 11, 1}, {9, 11, 8, 9, 1}});
    ExpectSeries(Series(Compute(IndexOf("VTY"), three), 0), {N, 9.6, 10.6}, 1e-5, "VTY");
    // BOLL-M(2): average 10, 11, 11, 12; at bar 3 the deviation of closes
    // 12, 11 from averages 11, 12 is 1.
    const int boll = IndexOf("BOLL-M");
    calc_.GetFormula(0, boll)->aPara[0].afValue[kPeriodDay] = 2;
    CalcResult r = Compute(boll, BarsWithCloses({10, 12, 11, 13}), kPeriodDay, "600000", 1, -1, true);
    ExpectSeries(Series(r, 0), {10, 11, 11, 12}, 1e-5, "BOLL");
    ExpectSeries(Series(r, 1), {N, N, N, 14}, 1e-5, "UB");
    ExpectSeries(Series(r, 2), {N, N, N, 10}, 1e-5, "LB");
}

TEST_F(BuiltinTest, MsiAccumulatesTheBreadthOfIndexBars) {
    std::vector<CallerBar> bars = BarsWithCloses({10, 10, 10});
    const uint16_t advancing[3] = {10, 12, 15}, declining[3] = {5, 4, 6};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(bars[i].extra, &advancing[i], 2);
        std::memcpy(bars[i].extra + 2, &declining[i], 2);
    }
    const int msi = AppendRecord("MSI", {{2, 0, 100}, {3, 0, 100}, {2, 0, 100}}, 2);
    CalcResult r = Compute(msi, bars, kPeriodDay, "000001", 1);
    ASSERT_EQ(r.status, 0);
    // Breadth 0, 3, 1; fast average 0, 2, 4/3; slow 0, 1.5, 1.25.
    const double l1 = -1000 + 3.5 * 30 + 0.5, l2 = l1 + (4.0 / 3 + 1.25) * 30 + (4.0 / 3 - 1.25);
    ExpectSeries(Series(r, 0), {-1000, l1, l2}, 1e-3, "MSI");
    ExpectSeries(Series(r, 1), {-1000, (-1000 + l1) / 2, ((-1000 + l1) / 2 + l2) / 2}, 1e-3, "MSI MA");
}

TEST_F(BuiltinTest, SarStartsAtTheLowestLowOfItsWindow) {
    CalcResult r = Compute(IndexOf("SAR"), FirstBars(6));
    ASSERT_EQ(r.status, 0);
    // Defaults 4, 2, 2, 20: bar 3 holds the lowest low of bars 0-3; bar 4
    // makes a new high (AF 0.04) but the stop may not pass the lows.
    ExpectSeries(Series(r, 0), {N, N, N, 9.8, 9.86, 9.9644}, 1e-4, "SAR");
    tag_INDEXINFO* record = calc_.GetFormula(0, IndexOf("SAR"));
    record->aPara[0].afValue[kPeriodDay] = 7;
    r = Compute(IndexOf("SAR"), FirstBars(6), kPeriodDay, "600000", 1, -1, true);
    ExpectSeries(Series(r, 0), std::vector<double>(6, N), 0, "window beyond the bars");
}

TEST_F(BuiltinTest, ZxnhMarksTheExtremesOfEachStretch) {
    EXPECT_EQ(Series(Compute(IndexOf("ZXNH"), BarsWithCloses({10, 11, 12})), 0), std::vector<float>(3, kNoValue));
    // Above the stop from bar 4 on: the highest average price of the
    // stretch is marked, unless it is bar 4 itself.
    // The record shows only the marks; let it show the stop and the
    // average price too.
    tag_INDEXINFO* record = calc_.GetFormula(0, IndexOf("ZXNH"));
    record->nLineNum = 3;
    CalcResult r = Compute(IndexOf("ZXNH"), BarsWithCloses({10, 10, 10, 10, 15, 14, 13, 12}));
    record->nLineNum = 1;
    ExpectSeries(Series(r, 0), {1, 0, 0, 0, 0, 0, 0, 1}, 0, "peak at bar 4");
    ExpectSeries(Series(r, 1), {N, N, N, 10, 10, 10.2, 10.392, 10.57632}, 1e-4, "stop");
    ExpectSeries(Series(r, 2), {10, 10, 10, 10, 15, 14, 13, 12}, 1e-5, "average price");
    r = Compute(IndexOf("ZXNH"), BarsWithCloses({10, 10, 10, 10, 14, 15, 13, 12}));
    ExpectSeries(Series(r, 0), {1, 0, 0, 0, 0, 1, 0, 1}, 0, "peak at bar 5");
}

class ChipBuiltinTest : public BuiltinTest {
protected:
    void AnswerCapital(std::vector<std::pair<float, float>> pairs, float securityCapital = 0) {
        host_.handler = [pairs, securityCapital](const char*, int16_t, int16_t kind, void* buffer, int16_t count,
                                                 uint64_t, uint64_t, int64_t) -> int32_t {
            if (kind == kCalcDataSecurityInfo && buffer) {
                RecordBytes record(kSecurityInfoRecordSize);
                record.Put<float>(49, securityCapital);
                std::memcpy(buffer, record.Bytes().data(), record.Bytes().size());
                return 1;
            }
            if (kind != kCalcDataCapital || !buffer) return 0;
            auto* out = static_cast<float*>(buffer);
            int k = 0;
            for (; k < count && k < static_cast<int>(pairs.size()); ++k) {
                out[2 * k] = pairs[k].first;
                out[2 * k + 1] = pairs[k].second;
            }
            return k;
        };
    }
};

TEST_F(ChipBuiltinTest, SsrpAndSsrReadTheCentGrid) {
    // 1000 shares at 10, then 1000 at 12 with a float of 2000: half the
    // first bar's chips stay.
    AnswerCapital({{4000, 2000}, {4000, 2000}});
    const std::vector<CallerBar> bars = BarsWithCloses({10, 12}, {1000, 1000});
    const int ssrp = AppendRecord("SSRP", {{5, 0, 100}, {10, 0, 100}}, 3);
    ExpectSeries(Series(Compute(ssrp, bars), 0), {10, 17.0 / 1.5}, 1e-4, "SSRP");
    // A band of 10 % of the close around the cost: all chips at bar 0,
    // only those at 12 at bar 1.
    const int ssr = AppendRecord("SSR", {{5, 0, 100}, {10, 0, 100}, {10, 0, 100}}, 3);
    ExpectSeries(Series(Compute(ssr, bars), 0), {100, 100 / 1.5}, 1e-3, "SSR");
    // Prices above 1000 are not modelled.
    const std::vector<CallerBar> dear = DailyBars({{999, 1001, 998, 1000, 1000}, {999, 1000, 998, 999, 1000}});
    ExpectSeries(Series(Compute(ssr, dear), 0), {N, N}, 0, "SSR above 1000");
}

TEST_F(ChipBuiltinTest, McstAccumulatesTheMarketCost) {
    const std::vector<CallerBar> bars = BarsWithCloses({10, 12, 14}, {1000, 1000, 1000});
    const int mcst = AppendRecord("MCST", {}, 1);
    AnswerCapital({{4000, 2000}, {4000, 2000}, {4000, 2000}});
    ExpectSeries(Series(Compute(mcst, bars), 0), {10, 11, 12.5}, 1e-4, "MCST");
    // Half a share of float: the first value on every bar.
    AnswerCapital({{4000, 0.5f}, {4000, 0.5f}, {4000, 0.5f}});
    ExpectSeries(Series(Compute(mcst, bars), 0), {10, 10, 10}, 1e-4, "MCST tiny float");
}

TEST_F(ChipBuiltinTest, PavSplitsTheChipsAtTheClose) {
    AnswerCapital({}, 1e9f);
    const int pav = AppendRecord("PAV", {{2, 0, 100}, {2, 0, 100}}, 5);
    // Bar 1 spreads 201000 shares over 201 bins (1000 each, 200 kept) of
    // 10-12; 99 bins lie at or below the close 11.
    CalcResult r = Compute(pav, DailyBars({{10, 10, 10, 10, 1000}, {11, 12, 10, 11, 201000}}));
    ASSERT_EQ(r.status, 0);
    ExpectSeries(Series(r, 0), {N, 49.5}, 1e-4, "below");
    ExpectSeries(Series(r, 1), {N, -50.5}, 1e-4, "above");
    ExpectSeries(Series(r, 4), {N, -1}, 1e-4, "sum");
    // A range of width 0 models nothing.
    r = Compute(pav, DailyBars({{10, 10, 10, 10, 1000}, {10, 10, 10, 10, 201000}}));
    ExpectSeries(Series(r, 0), {N, N}, 0, "flat below");
    ExpectSeries(Series(r, 1), {N, N}, 0, "flat above");
    const int pave = AppendRecord("PAVE", {{2, 0, 100}, {2, 0, 100}}, 3);
    r = Compute(pave, DailyBars({{10, 10, 10, 10, 1000}, {11, 12, 10, 11, 201000}}));
    ExpectSeries(Series(r, 0), {N, -50.5}, 1e-4, "PAVE above");
    ExpectSeries(Series(r, 2), {N, -1}, 1e-4, "PAVE sum");
}

}  // namespace
}  // namespace formulatest

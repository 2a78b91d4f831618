// Signal shaping and price functions: BACKSET, FILTER, FILTERX, TFILTER,
// TTFILTER (with the signals they clear in place), ALIGNRIGHT, RANGE,
// REVERSE, DRAWNULL, TFILT, the limit prices at both price steps and TR.
#include "library_call.h"

#include <cstring>

namespace formulatest {
namespace {

constexpr int32_t kBackSet = 1054, kFilter = 1081, kFilterX = 1082, kTFilt = 1083, kTFilter = 1084, kTtFilter = 1085,
                  kAlignRight = 1055, kRange = 1089, kReverse = 1074, kDrawNull = 1053, kZtPrice = 1090,
                  kDtPrice = 1091, kTr = 1086;

// One call and its result. The length of expected sets the number of bars, so each series in args
// has to have that length too.
struct SignalShapingCase {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

TEST(SignalShaping, ExampleVectors) {
    // TFILTER in mode 0 gives 1 for an open and 2 for a close. Series a opens at bars 1 and 3 and
    // b closes at bars 2 and 4, which makes {0, 1, 2, 1, 2}; modes 1 and 2 give only the kept
    // opens or only the kept closes, as 0 and 1.
    const Series a = {0, 1, 0, 1, 0};
    const Series b = {0, 0, 1, 0, 1};
    // BACKSET with N=2 marks the signal's bar and the one before: signals at 2 and 5 mark 1, 2, 4
    // and 5. FILTER keeps a signal and drops those in the next N bars, so six signals with N=2
    // leave bars 0 and 3; FILTERX works from the end and leaves 5 and 2. With N per bar, the N of
    // the kept signal counts: 1 at bar 0 drops bar 1, 0 at bar 2 drops nothing, 3 at bar 3 drops
    // bar 4.
    const std::vector<SignalShapingCase> cases = {
        {"BACKSET, N=2", kBackSet, {{0, 0, 1, 0, 0, 1, 0}, Series(7, 2)}, {0, 1, 1, 0, 1, 1, 0}},
        {"BACKSET: the no-value marker is a signal", kBackSet, {{0, kNo, 0}, {1, 1, 1}}, {0, 1, 0}},
        {"BACKSET: nothing before the first valid bar", kBackSet, {{kNo, 0, 1}, {5, 5, 5}}, {N, 1, 1}},
        {"BACKSET: N below 1 counts as 1", kBackSet, {{0, 1, 1}, {0, -3, 0}}, {0, 1, 1}},
        {"FILTER, true on 0..5, N=2", kFilter, {Series(6, 1), Series(6, 2)}, {1, 0, 0, 1, 0, 0}},
        {"FILTER, N<0 skips nothing", kFilter, {{1, 1, 1}, {-1, -1, -1}}, {1, 1, 1}},
        {"FILTER, N per bar", kFilter, {{1, 1, 1, 1, 1}, {1, 0, 0, 3, 0}}, {1, 0, 1, 1, 0}},
        {"FILTERX, N=2 from the end", kFilterX, {Series(6, 1), Series(6, 2)}, {0, 0, 1, 0, 0, 1}},
        {"FILTERX, fewer than N bars before", kFilterX, {{1, 1}, {3, 3}}, {1, 1}},
        {"TFILTER M=0", kTFilter, {a, b, Series(5, 0)}, {0, 1, 2, 1, 2}},
        {"TFILTER M=0, a close without position", kTFilter, {a, {1, 0, 1, 0, 1}, Series(5, 0)}, {0, 1, 2, 1, 2}},
        {"TFILTER M=0, a repeated open", kTFilter, {{1, 1, 0}, {0, 0, 1}, {0, 0, 0}}, {1, 0, 2}},
        {"TFILTER M=1 gives A filtered", kTFilter, {{1, 1, 0}, {0, 0, 1}, {1, 1, 1}}, {1, 0, 0}},
        {"TFILTER M=2 gives B filtered", kTFilter, {{1, 1, 0}, {1, 0, 1}, {2, 2, 2}}, {1, 0, 1}},
        {"TFILTER: on means at least 0.50001", kTFilter, {{0.5f, 0.50001f}, {0, 0}, {0, 0}}, {0, 1}},
        {"TTFILTER M=0",
         kTtFilter,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}, Series(4, 0)},
         {1, 2, 3, 4}},
        {"TTFILTER M=3 gives C filtered",
         kTtFilter,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 1}, Series(4, 3)},
         {0, 0, 1, 0}},
        {"ALIGNRIGHT", kAlignRight, {{kNo, 1, kNo, 2, 3, NAN}}, {N, N, N, 1, 2, 3}},
        {"RANGE, strictly inside", kRange, {{1, 2, 3, 1.500001f}, Series(4, 1.5f), Series(4, 2.5f)}, {0, 1, 0, 0}},
        {"RANGE from the first bar where A or B has a value",
         kRange,
         {{2, 2, 2}, {kNo, 1, 1}, {kNo, kNo, 3}},
         {N, 0, 1}},
        {"REVERSE", kReverse, {{kNo, 1, -2, kNo, 3}}, {N, -1, 2, N, -3}},
        {"TFILT computes nothing", kTFilt, {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}}, {N, N}},
    };
    for (const SignalShapingCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 1e-6, c.what);
    }
}

TEST(SignalShaping, FiltersClearTheSuppressedSignalsInTheirArguments) {
    LibraryCall call(5);
    Series a = {0, 1, 0, 1, 1};
    Series b = {1, 0, 1, 0, 0};
    Series m = call.Fill(0);
    // InPlace takes pointers, so the changes to a and b can be seen afterwards. The close at bar 0
    // finds no position and is cleared; then come an open at 1, a close at 2 and an open at 3, and
    // the open at 4 is cleared because a position is held.
    ExpectSeries(call.InPlace(kTFilter, {&a, &b, &m}), {0, 1, 2, 1, 0}, 0, "TFILTER");
    ExpectSeries(a, {0, 1, 0, 1, 0}, 0, "A after TFILTER (the open while holding)");
    ExpectSeries(b, {0, 0, 1, 0, 0}, 0, "B after TFILTER (the close without position)");

    LibraryCall call4(4);
    Series la = {1, 0, 0, 0}, lb = {0, 1, 0, 0}, sc = {0, 0, 1, 1}, sd = {0, 0, 0, 1}, mode = call4.Fill(0);
    // Only the arguments are of interest here, the result being covered by the example vectors.
    // The signal of sc at bar 2 is taken, so its repeat at bar 3 is cleared, while that of sd at
    // bar 3 stays.
    call4.InPlace(kTtFilter, {&la, &lb, &sc, &sd, &mode});
    ExpectSeries(sc, {0, 0, 1, 0}, 0, "C after TTFILTER");
    ExpectSeries(sd, {0, 0, 0, 1}, 0, "D after TTFILTER");
}

TEST(SignalShaping, ArgumentsWithoutAnyValueWriteNothing) {
    // Mixes the marker with NAN, since both count as no value.
    const Series none = {kNo, NAN, kNo};
    const Series one = {1, 1, 1};
    // In each call a required argument has no value in any bar. The filters with several signals
    // get all of them empty, or only the mode; RANGE gets both bounds empty, because one bound
    // with a value is enough for it to start.
    const std::vector<std::pair<int32_t, std::vector<Series>>> calls = {
        {kBackSet, {none, one}},
        {kFilter, {none, one}},
        {kFilterX, {none, one}},
        {kTFilter, {none, none, one}},
        {kTFilter, {one, one, none}},
        {kTtFilter, {none, none, none, none, one}},
        {kAlignRight, {none}},
        {kRange, {one, none, none}},
        {kReverse, {none}},
        {kZtPrice, {none, {0.1f, 0.1f, 0.1f}}},
        {kZtPrice, {{10, 10, 10}, none}},
        {kDtPrice, {none, one}},
    };
    for (const auto& [id, args] : calls) {
        LibraryCall call(3);
        ExpectSeries(call(id, args), {N, N, N}, 0, "function " + std::to_string(id));
    }
}

TEST(SignalShaping, DrawNullEmptiesEverySeriesAndKeepsTheTrailer) {
    LibraryCall call(3);
    // The result starts as zeros, so an element without value afterwards must have been emptied by
    // DRAWNULL itself.
    call.SetResultFill(0.0f);
    call(kDrawNull);
    const std::vector<float>& whole = call.buffer();
    // Three bars take 18 elements, six series of three. Elements 18 and 19 are the trailer and
    // must keep the 0 they were filled with.
    for (int i = 0; i < 18; ++i) EXPECT_FALSE(IsValidValue(whole[i])) << "element " << i;
    EXPECT_EQ(whole[18], 0.0f);
    EXPECT_EQ(whole[19], 0.0f);
}

class PriceRangeTest : public LibraryTest {};

TEST_F(PriceRangeTest, LimitPricesRoundToTheSecuritysPriceStep) {
    int16_t decimals = 2;
    // decimals is captured by reference, so the assignment further down changes what the next
    // request is told.
    host_.handler = [&decimals](const char*, int16_t, int16_t kind, void* buffer, int16_t, uint64_t, uint64_t,
                                int64_t) -> int32_t {
        if (kind != kCalcDataCompany) return 0;
        // The field is two bytes wide at offset 31, hence the int16_t.
        std::memcpy(static_cast<uint8_t*>(buffer) + 31, &decimals, 2);
        return 1;
    };
    LibraryCall call(2);
    const Series ratio = call.Fill(0.1f);
    ExpectSeries(call(kZtPrice, {{10, 10}, ratio}), {11, 11}, 1e-6, "ZTPRICE 10.00 at 0.1");
    ExpectSeries(call(kDtPrice, {{10, 10}, ratio}), {9, 9}, 1e-6, "DTPRICE 10.00 at 0.1");
    // 10.02 * 1.1 is 11.022, which becomes 11.02 at two decimals; the lower limit, 9.018, becomes
    // 9.02. With three decimals both stay as they are. The bar without a price stays without a
    // limit.
    ExpectSeries(call(kZtPrice, {{kNo, 10.02f}, ratio}), {N, 11.02}, 1e-6, "ZTPRICE 10.02, hundredths");
    ExpectSeries(call(kDtPrice, {{10.02f, 10.02f}, ratio}), {9.02, 9.02}, 1e-6, "DTPRICE 10.02, hundredths");
    decimals = 3;
    ExpectSeries(call(kZtPrice, {{10.02f, 10.02f}, ratio}), {11.022, 11.022}, 1e-6, "ZTPRICE, thousandths");
    ExpectSeries(call(kDtPrice, {{10.02f, 10.02f}, ratio}), {9.018, 9.018}, 1e-6, "DTPRICE, thousandths");
    // Six calls over two bars each made six requests: the price step is asked for once per call,
    // not per bar, and is not kept for the next call.
    EXPECT_EQ(host_.requests[kCalcDataCompany], 6);
    host_.handler = nullptr;  // no answer: hundredths
    // decimals is still 3 here, so a result in hundredths shows that the last answer is not
    // reused.
    ExpectSeries(call(kZtPrice, {{10.02f, 10.02f}, ratio}), {11.02, 11.02}, 1e-6, "ZTPRICE without an answer");
}

TEST(PriceRange, TrueRangeReadsTheBars) {
    // The range is the widest of high to low and either of them to the previous close. Bar 0 has
    // no previous close and gives 12 - 10 = 2, bar 1 gives 13 - 11 = 2, and bar 2 gives 12.5 - 11
    // = 1.5.
    std::vector<CallerBar> bars = {MakeBar(20240102, 0, 11, 12, 10, 11, 0, 0),
                                   MakeBar(20240103, 0, 12, 13, 12, 12.5f, 0, 0),
                                   MakeBar(20240104, 0, 12, 12, 11, 11.5f, 0, 0)};
    LibraryCall call(bars, "600000", 1);
    ExpectSeries(call(kTr), {2, 2, 1.5}, 1e-6, "TR");
    // Made from a count alone, this call has no bars to read, so TR has no value.
    LibraryCall noBars(3);
    ExpectSeries(noBars(kTr), {N, N, N}, 0, "TR without bars");
}

}  // namespace
}  // namespace formulatest

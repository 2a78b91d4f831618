// Testing and choosing: NOT, IF, IFN, VALUEWHEN, MAX, MIN, CROSS, LONGCROSS
// and TESTSKIP on the definitions' example vectors and bars without value.
#include "library_call.h"

namespace formulatest {
namespace {

constexpr int32_t kNot = 1141, kIf = 1143, kIfn = 1144, kValueWhen = 1249, kMax = 1145, kMin = 1146, kCross = 1148,
                  kLongCross = 1147, kTestSkip = 1063;

// One call and its result. The length of expected sets the number of bars, so each series in args
// must be that long; args follow the order of the function's parameters.
struct LogicChoiceCase {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

// VALUEWHEN ignores a condition on bar 0: {1, 0, 1, 0} over {5, 6, 7, 8} has nothing until bar 2
// picks 7, which bar 3 repeats. LONGCROSS wants A strictly below B on each of the N bars before
// the crossing: with N = 3 and A = {2, 1, 1, 3} against 2, bar 0 only meets B, so bar 3 gives 0.
TEST(LogicChoice, ExampleVectors) {
    // Two flat series with different values, so each result bar shows which branch was taken.
    const Series tens = {10, 10, 10, 10};
    const Series twenties = {20, 20, 20, 20};
    const std::vector<LogicChoiceCase> cases = {
        {"NOT: only an exact 0 gives 1", kNot, {{0, 1, NAN, kNo, 0.000001f}}, {1, 0, 0, 0, 0}},
        {"NOT from the first valid bar", kNot, {{kNo, 0}}, {N, 1}},
        {"IF: NaN and the marker take A", kIf, {{1, NAN, 0, kNo}, tens, twenties}, {10, 10, 20, 10}},
        {"IF from the first valid bar of X", kIf, {{kNo, 0, 1, 0}, tens, twenties}, {N, 20, 10, 20}},
        {"IFN the other way round", kIfn, {{1, NAN, 0, kNo}, tens, twenties}, {20, 20, 10, 20}},
        {"VALUEWHEN: never on bar 0", kValueWhen, {{1, 0, 1, 0}, {5, 6, 7, 8}}, {N, N, 7, 7}},
        {"VALUEWHEN from the first bar with a condition", kValueWhen, {{1, kNo, 1, 0}, {5, 6, 7, 8}}, {N, N, 7, 7}},
        {"MAX is exact: 4e-6 above B gives A", kMax, {{1.000004f, 3}, {1, 2}}, {1.000004f, 3}},
        {"MAX of prices under 0.001", kMax, {{0.0005f, 0.000495f}, {0.000495f, 0.0005f}}, {0.0005f, 0.0005f}},
        {"MIN of prices under 0.001", kMin, {{0.0005f, 0.000495f}, {0.000495f, 0.0005f}}, {0.000495f, 0.000495f}},
        {"MAX above a million", kMax, {{2000000.125f, 2000000}, {2000000, 2000000.125f}}, {2000000.125f, 2000000.125f}},
        {"MAX of a value and no value is the value", kMax, {{5, 1}, {1, kNo}}, {5, 1}},
        {"MAX of no value and a value is the value", kMax, {{1, kNo}, {0, 5}}, {1, 5}},
        {"MAX from the first bar where both have values", kMax, {{kNo, 1}, {3, 0}}, {N, 1}},
        {"MIN", kMin, {{1, 3, 2.000004f}, {2, 2, 2}}, {1, 2, 2}},
        {"CROSS through equal bars", kCross, {{1, 2, 2, 3}, {2, 2, 2, 2}}, {0, 0, 0, 1}},
        {"CROSS: meets, then rises", kCross, {{1, 2, 3}, {2, 2, 2}}, {0, 0, 1}},
        {"CROSS: the first bar never crosses", kCross, {{3, 1, 3}, {2, 2, 2}}, {0, 0, 1}},
        {"CROSS from the first bar where both have values", kCross, {{kNo, 1, 3}, {2, 2, 2}}, {N, 0, 1}},
        {"LONGCROSS: meets, then rises, gives 0", kLongCross, {{1, 2, 3}, {2, 2, 2}, {0, 0, 0}}, {N, 0, 0}},
        {"LONGCROSS N=2", kLongCross, {{1, 1, 1, 3}, Series(4, 2), Series(4, 2)}, {N, 0, 0, 1}},
        {"LONGCROSS N=3 needs A below on three bars",
         kLongCross,
         {{2, 1, 1, 3}, Series(4, 2), Series(4, 3)},
         {N, 0, 0, 0}},
        {"LONGCROSS: N beyond the history stops at bar 0",
         kLongCross,
         {{1, 1, 3}, Series(3, 2), Series(3, 10)},
         {N, 0, 1}},
    };
    for (const LogicChoiceCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        // The tolerance is smaller than the closest gap between operands in the table, 4e-6, so
        // picking the wrong operand of MAX or MIN fails.
        ExpectSeries(call(c.id, c.args), c.expected, 1e-6, c.what);
    }
}

// MAX and MIN give nothing when one argument is empty throughout, although a single missing bar
// takes the other argument's value. Output starts at the first bar where both have a value, and
// here that bar does not exist.
TEST(LogicChoice, ArgumentsWithoutAnyValueWriteNothing) {
    // Mixes the marker and NaN, as both count as no value.
    const Series none = {kNo, NAN, kNo};
    const Series one = {1, 1, 1};
    const std::vector<std::pair<int32_t, std::vector<Series>>> calls = {
        {kNot, {none}},      {kIf, {none, one, one}}, {kIfn, {none, one, one}}, {kValueWhen, {none, one}},
        {kMax, {none, one}}, {kMin, {one, none}},     {kCross, {none, one}},    {kLongCross, {one, none, one}},
    };
    for (const auto& [id, args] : calls) {
        LibraryCall call(3);
        ExpectSeries(call(id, args), {N, N, N}, 0, "function " + std::to_string(id));
    }
}

// TESTSKIP answers through the status and leaves its result line empty. Only the last bar decides:
// {1, 1, 0} does not stop the formula although earlier bars are true.
TEST(LogicChoice, TestSkipStopsOnATrueLastBar) {
    LibraryCall call(3);
    ExpectSeries(call(kTestSkip, {{0, 0, 1}}), {N, N, N}, 0, "TESTSKIP result");
    EXPECT_EQ(call.status(), 1);
    // Reuses the call object that just reported 1, so a status left over from the earlier call
    // would fail here.
    call(kTestSkip, {{1, 1, 0}});
    EXPECT_EQ(call.status(), 0);
    // A last bar of 1e-6 counts as false here, whereas NOT treats the same value as different from
    // 0.
    call(kTestSkip, {{1, 1, 0.000001f}});
    EXPECT_EQ(call.status(), 0);
    call(kTestSkip, {{1, 1, kNo}});
    EXPECT_EQ(call.status(), 0) << "a last bar without value does not stop the formula";
}

}  // namespace
}  // namespace formulatest

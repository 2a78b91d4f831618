// Elementary mathematics: the domain functions and their repeats, literal
// arguments computed once (through the interpreter, which knows a literal
// row), rounding with 0.503, POW, MOD and RAND, and bars without value.
#include "library_call.h"

#include <cmath>

namespace formulatest {
namespace {

constexpr int32_t kAcos = 1161, kAsin = 1162, kAtan = 1163, kCos = 1164, kSin = 1165, kTan = 1166, kExp = 1167,
                  kLn = 1168, kLog = 1169, kSqrt = 1170, kPow = 1171, kAbs = 1172, kCeiling = 1173, kFloor = 1174,
                  kIntPart = 1175, kBetween = 1176, kFracPart = 1177, kRound = 1178, kRound2 = 1318, kSign = 1179,
                  kMod = 1180, kRand = 1181;

struct MathematicsCase {
    const char* what;
    int32_t id;
    std::vector<Series> args;
    std::vector<double> expected;
};

// Outside their domain LN, LOG, SQRT, EXP, ACOS, TAN and POW repeat the last result, or stay empty
// if there is none yet; ATAN and COS leave a bar without value empty. ROUND adds 0.503 away from
// zero and cuts: 2.498 becomes 3.001 and gives 3, 2.49 becomes 2.993 and gives 2. ROUND2 does so
// on the scaled value: 123.498 + 0.503 = 124.001 gives 1.24. CEILING, FLOOR and INTPART take a
// value within 5e-6 of a whole number as that number.
TEST(Mathematics, ExampleVectors) {
    // Results are floats, so the expected doubles are compared with a tolerance below.
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    const std::vector<MathematicsCase> cases = {
        {"LN(0.5) at a valid bar 0", kLn, {{0.5f, 2}}, {std::log(0.5), ln2}},
        {"LN repeats the last logarithm for zeros", kLn, {{2, 3, 0, 0}}, {ln2, ln3, ln3, ln3}},
        {"LN skips bar 0 outside the domain", kLn, {{0, 2}}, {N, ln2}},
        {"LN: first valid bar outside the domain repeats no value", kLn, {{kNo, 0, 2}}, {N, N, ln2}},
        {"LN: no value counts as outside the domain", kLn, {{2, kNo, NAN}}, {ln2, ln2, ln2}},
        {"LOG", kLog, {{100, 0.001f}}, {2, -3}},
        {"SQRT", kSqrt, {{4, -1, 9}}, {2, 2, 3}},
        {"EXP up to 88", kExp, {{1, 89, 0}}, {std::exp(1.0), std::exp(1.0), 1}},
        {"EXP: no value repeats, never e^marker", kExp, {{1, kNo, 0}}, {std::exp(1.0), std::exp(1.0), 1}},
        {"ACOS inside and outside", kAcos, {{1, 2, 0}}, {0, 0, std::acos(0.0)}},
        {"ASIN", kAsin, {{0.5f, -1}}, {std::asin(0.5), std::asin(-1.0)}},
        {"TAN: no value repeats", kTan, {{1, kNo}}, {std::tan(1.0), std::tan(1.0)}},
        {"ATAN at valid bars", kAtan, {{1, kNo, 0}}, {std::atan(1.0), N, 0}},
        {"COS", kCos, {{0, kNo}}, {1, N}},
        {"SIN", kSin, {{0, 1}}, {0, std::sin(1.0)}},
        {"POW", kPow, {{2, -8, -8, 0, 0}, {3, 3, 0.3333f, 2, -1}}, {8, -512, -512, 0, 0}},
        {"POW(0, -1) at bar 0 has no value", kPow, {{0, 2}, {-1, 2}}, {N, 4}},
        {"POW beyond 1e38 repeats", kPow, {{2, 10}, {2, 39}}, {4, 4}},
        {"POW: no value repeats", kPow, {{2, kNo, 3}, {2, 2, 2}}, {4, 4, 9}},
        {"ABS", kAbs, {{kNo, -2, kNo, 3}}, {N, 2, N, 3}},
        {"CEILING", kCeiling, {{2.3f, 2, -2.3f, 0.000005f, 1.999995f}}, {3, 2, -2, 0, 2}},
        {"FLOOR", kFloor, {{2.7f, -2.3f, -2, -0.000005f, -1.999995f}}, {2, -3, -2, 0, -2}},
        {"INTPART", kIntPart, {{2.7f, -2.7f, 2.999995f, -2.999995f}}, {2, -2, 3, -3}},
        {"FRACPART", kFracPart, {{2.75f, -2.75f, kNo}}, {0.75, -0.75, N}},
        {"BETWEEN, either order, inclusive", kBetween, {{2, 2, 1, 0.5f}, {1, 3, 1, 1}, {3, 1, 3, 3}}, {1, 1, 1, 0}},
        {"BETWEEN from the first bar where B or C has a value", kBetween, {{2, 2}, {kNo, 1}, {kNo, 3}}, {N, 1}},
        {"ROUND adds 0.503", kRound, {{2.498f, -2.498f, 2.49f, kNo}}, {3, -3, 2, N}},
        {"ROUND2", kRound2, {{1.23498f, -1.23498f, kNo}, {2, 9, 9}}, {1.24, -1.24, N}},
        {"ROUND2: N from bar 0, clamped to 4", kRound2, {{1.234567f, 1}, {9, 0}}, {1.2346, 1}},
        {"ROUND2: negative N counts as 0", kRound2, {{1.4f}, {-3}}, {1}},
        {"SIGN", kSign, {{0.00002f, -0.00002f, 0.000005f, kNo}}, {1, -1, 0, N}},
        {"MOD", kMod, {{7, 7, -7, kNo}, {2, 0, 2, 2}}, {1, N, 0, N}},
        {"RAND(1) is 1", kRand, {{1, 1}}, {1, 1}},
        {"RAND outside 1..1000000", kRand, {{0, 2000000, kNo}}, {N, N, N}},
    };
    for (const MathematicsCase& c : cases) {
        LibraryCall call(static_cast<int>(c.expected.size()));
        ExpectSeries(call(c.id, c.args), c.expected, 1e-5 * 1, c.what);
    }
}

// With no valid bar there is no earlier result to repeat, so even the repeating functions must
// leave the line empty.
TEST(Mathematics, ArgumentsWithoutAnyValueWriteNothing) {
    const Series none = {kNo, NAN};
    for (int32_t id : {kAcos, kAsin, kAtan, kCos, kSin, kTan, kExp, kLn, kLog, kSqrt, kAbs, kCeiling, kFloor, kIntPart,
                       kFracPart, kRound, kSign, kRand}) {
        LibraryCall call(2);
        ExpectSeries(call(id, {none}), {N, N}, 0, "function " + std::to_string(id));
    }
    // The second argument has values on both bars; the empty first argument alone must keep the
    // line empty.
    for (int32_t id : {kPow, kMod, kRound2}) {
        LibraryCall call(2);
        ExpectSeries(call(id, {none, {2, 2}}), {N, N}, 0, "function " + std::to_string(id));
    }
    LibraryCall call(2);
    // A has values here, but BETWEEN starts at the first bar where B or C has one, and neither
    // does.
    ExpectSeries(call(kBetween, {{1, 1}, none, none}), {N, N}, 0, "BETWEEN");
}

// Both ends are included: RAND(6) may give 1 as well as 6, in whole numbers only. The checks hold
// for any draw, so the test needs no fixed seed.
TEST(Mathematics, RandomNumbersStayBelowN) {
    LibraryCall call(200);
    const Series r = call(kRand, {call.Fill(6)});
    for (int k = 0; k < 200; ++k) {
        EXPECT_GE(r[k], 1) << k;
        EXPECT_LE(r[k], 6) << k;
        EXPECT_EQ(r[k], std::trunc(r[k])) << k;
    }
}

// Literal arguments: the interpreter marks the row, the function computes
// once from the last bar or writes nothing.
using MathematicsFormulaTest = RuntimeTest;

// A literal outside the domain leaves the whole line empty, since no earlier bar can supply a
// value to repeat. The limits have no slack: ACOS(1.000005) gives nothing while ACOS(1) gives 0.
// EXP(87) still fits a float, EXP(100) does not.
TEST_F(MathematicsFormulaTest, LiteralArgumentsComputeOnce) {
    const std::vector<CallerBar> bars = DailyCloses({1, 2, 3});
    const struct {
        const char* text;
        std::vector<double> expected;
    } rows[] = {
        {"X:EXP(87);", std::vector<double>(3, std::exp(87.0))},
        {"X:EXP(100);", {N, N, N}},
        {"X:ACOS(1.000005);", {N, N, N}},
        {"X:ACOS(1);", {0, 0, 0}},
        {"X:LN(0);", {N, N, N}},
        {"X:SQRT(4);", {2, 2, 2}},
        {"X:COS(0);", {1, 1, 1}},
    };
    for (const auto& row : rows) {
        const std::vector<float> line = Line(row.text, bars);
        std::vector<double> relative = row.expected;
        // The tolerance grows with the expected value, because e^87 is near 6e37 and a fixed 1e-6
        // would demand an exact match. The added 1e-6 leaves room where 0 is expected, and the
        // empty rows use 0 so that NaN does not get into the tolerance.
        ExpectSeries(line, relative, std::isnan(row.expected[0]) ? 0 : std::fabs(row.expected[0]) * 1e-6 + 1e-6,
                     row.text);
    }
}

// An argument that carries a drawing is copied through with its kind instead of being computed:
// the first bar must stay 5, where ATAN would give about 1.37.
TEST(Mathematics, DrawingArgumentsPassThroughAtanCosSin) {
    for (int32_t id : {kAtan, kCos, kSin}) {
        LibraryCall call(2);
        // CalcBufferFloats leaves room behind the two bars for the trailer that SetTrailer writes;
        // a vector of two floats would be overrun.
        std::vector<float> drawing(CalcBufferFloats(2), kNo);
        drawing[0] = 5;
        drawing[1] = 6;
        SetTrailer(drawing.data(), 2, kDrawKindKLine, 4);
        // Starts as zeros, so the values and the drawing kind checked below must have been written
        // by the call.
        std::vector<float> out(CalcBufferFloats(2), 0.0f);
        ASSERT_EQ(CallCalcFunction(id, call.context(), out.data(), {drawing.data()}), 0);
        EXPECT_EQ(out[0], 5.0f) << id;
        EXPECT_EQ(out[1], 6.0f) << id;
        EXPECT_EQ(TrailerDrawKind(out.data(), 2), static_cast<float>(kDrawKindKLine)) << id;
    }
}

}  // namespace
}  // namespace formulatest

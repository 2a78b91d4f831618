#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "charts/common/FxtOutputKinds.h"
#include "formula/calc_series.h"

using namespace kiv::charts;

namespace {

// An output buffer of n bars whose block k at bar j holds 10k + j + 1,
// unless a block is given explicitly.
std::vector<float> buffer(int n, int kind, std::vector<std::vector<float>> blocks = {}) {
    std::vector<float> out(6 * static_cast<std::size_t>(n) + 2);
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j < n; ++j) {
            const bool given = k < static_cast<int>(blocks.size()) && !blocks[static_cast<std::size_t>(k)].empty();
            out[static_cast<std::size_t>(k * n + j)] =
                given ? blocks[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] : 10.0f * k + j + 1;
        }
    out[6 * static_cast<std::size_t>(n)] = static_cast<float>(kind);
    out[6 * static_cast<std::size_t>(n) + 1] = 6;
    return out;
}

std::vector<zb_Unit> run(const std::vector<float>& buf, int n, int style = 0, int drawNum = 3) {
    std::vector<zb_Unit> out(static_cast<std::size_t>(n));
    const FxtDrawText text = [](int slot) { return "slot" + std::to_string(slot); };
    ProcessCalc({{buf.data(), buf.size(), style}}, n, out, drawNum, text);
    return out;
}

}  // namespace

TEST(ChartOutputKinds, DrawKindTable) {
    const int n = 3;
    // Bar 1 of each kind: B0 = 2, B1 = 12, B2 = 22, B3 = 32, B4 = 42, B5 = 52.
    const struct {
        int kind;
        std::function<bool(const zb_Unit&)> check;
    } cases[] = {
        {0, [](const zb_Unit& u) { return u.GetValue(1) == 2; }},
        {1, [](const zb_Unit& u) { return u.GetKValue_high(1) == 2 && u.GetKValue_close(1) == 32; }},
        {3, [](const zb_Unit& u) { return u.GetIconValue(1) == 12 && u.GetIconValue_type(1) == 23 % 42; }},
        {4, [](const zb_Unit& u) { return u.GetTextValue(1) == 12 && u.GetTextString(1) == "slot23"; }},
        {6, [](const zb_Unit& u) { return u.GetNumValue(1) == 12 && u.GetNum(1) == 22; }},
        {8, [](const zb_Unit& u) { return u.GetNum_Fix(1) == 42 && u.GetNumValue_Fix(1, 2) == 22; }},
        {9, [](const zb_Unit& u) { return u.GetZbType(1) == -1; }},
        {11, [](const zb_Unit& u) { return u.GetRectRelValue(1, 1) == 1 && u.GetRectRelColor(1) == 41; }},
        {13, [](const zb_Unit& u) { return u.GetBuySellType(1) == 13 && u.GetBuySellValue(1) == 12; }},
        {20, [](const zb_Unit& u) { return u.GetSL_Slope(1) == 12 && u.GetSL_Len(1) == 22; }},
        {77, [](const zb_Unit& u) { return u.GetValue(1) == 2; }},
    };
    for (const auto& c : cases) {
        const auto out = run(buffer(n, c.kind), n);
        EXPECT_TRUE(c.check(out[1])) << "kind " << c.kind;
    }
}

TEST(ChartOutputKinds, StylesStoreValuesWhateverTheKind) {
    const int n = 3;
    auto plain = run(buffer(n, 1), n, 3);
    EXPECT_EQ(plain[2].GetZbType(1), 0);
    EXPECT_FLOAT_EQ(plain[2].GetValue(1), 3);
    auto nodraw = run(buffer(n, 1), n, 255);
    EXPECT_EQ(nodraw[2].GetZbType(1), 255);
    EXPECT_FLOAT_EQ(nodraw[2].GetValue(1), 3);
}

TEST(ChartOutputKinds, StickEmptyTypeAndBandAtFirstBar) {
    const int n = 3;
    const struct {
        float empty;
        int type;
    } sticks[] = {{0, 0}, {-1, 2}, {5, 1}};
    for (const auto& s : sticks) {
        const auto out = run(buffer(n, 2, {{}, {}, {}, {}, {0, 0, s.empty}}), n);
        EXPECT_EQ(out[0].GetStickValue_emptype(1), s.type) << s.empty;
        EXPECT_FLOAT_EQ(out[0].GetStickValue_width(1), 33);  // B3 of the last bar
        EXPECT_FLOAT_EQ(out[0].GetStickValue_up(1), 11);
    }
    const auto band = run(buffer(n, 5), n);
    EXPECT_FLOAT_EQ(band[0].GetBandValue(1, 2), 1);   // B0[0] at bar 0
    EXPECT_FLOAT_EQ(band[0].GetBandValue(1, 3), 21);  // B2[0] at bar 0
    EXPECT_FLOAT_EQ(band[2].GetBandValue(1, 2), 2);   // B0[1] at bar 2
    EXPECT_EQ(band[2].GetBandColor(1, 0), 13u);       // B1 of the last bar
}

TEST(ChartOutputKinds, IconTypeWithinTheCalculatedBars) {
    const int n = 3;
    // Slots across the pane beyond the calculated bars: the last bar's type.
    const auto out = run(buffer(n, 3, {{}, {}, {1, 2, 45}}), n, 0, 80);
    EXPECT_EQ(out[0].GetIconValue_type(1), 45 % 42);
    const auto inside = run(buffer(n, 3, {{}, {}, {1, 2, 45}}), n, 0, 2);
    EXPECT_EQ(inside[0].GetIconValue_type(1), 2);
}

TEST(ChartOutputKinds, ShortBuffersAndFewRecordsAreNeverOverrun) {
    const int n = 4;
    std::vector<float> shortBuf = buffer(n, 0);
    shortBuf.resize(6 * n);  // no kind slot
    std::vector<zb_Unit> out(static_cast<std::size_t>(n));
    ProcessCalc({{shortBuf.data(), shortBuf.size(), 0}}, n, out, n, {});
    EXPECT_EQ(out[0].GetZbType(1), -1);
    // Fewer records than bars: only the records present are written.
    const std::vector<float> full = buffer(n, 0);
    std::vector<zb_Unit> two(2);
    ProcessCalc({{full.data(), full.size(), 0}, {nullptr, 0, 0}}, n, two, n, {});
    EXPECT_FLOAT_EQ(two[1].GetValue(1), 2);
    ProcessCalc({{full.data(), full.size(), 0}}, 0, two, n, {});
}

TEST(ChartOutputKinds, GbkTextOnlyWhereTheConditionIsTrue) {
    const int n = 2;
    const struct {
        float condition;
        float colour;
        const char* text;
    } cases[] = {{0, 0, ""}, {1, 0, "slot7"}, {1.000001f, 0, "slot7"}, {2, 0, ""}, {1, 5, ""}};
    for (const auto& c : cases) {
        const std::vector<float> zero(n, 0.0f);
        const auto out = run(
            buffer(n, 10, {std::vector<float>(n, c.condition), {c.colour, 0}, zero, zero, std::vector<float>(n, 6)}),
            n);
        EXPECT_EQ(out[1].GetZbType(1), 10) << c.condition;
        EXPECT_EQ(out[1].GetGBK_Text(1), c.text) << c.condition << " colour " << c.colour;
        EXPECT_FLOAT_EQ(out[1].GetGBK_HasText(1), c.condition);
        EXPECT_EQ(out[1].GetGBK_Color1(1), static_cast<std::uint32_t>(c.colour));
    }
}

namespace {

// Whether two record series hold the same entries, bit for bit.
bool sameHeldRecords(const std::vector<zb_Unit>& a, const std::vector<zb_Unit>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t j = 0; j < a.size(); ++j) {
        const auto& x = a[j].zbarr();
        const auto& y = b[j].zbarr();
        if (x.size() != y.size()) return false;
        for (std::size_t k = 0; k < x.size(); ++k) {
            if (x[k].size() != y[k].size()) return false;
            for (std::size_t e = 0; e < x[k].size(); ++e)
                if (x[k][e].type != y[k][e].type || std::memcmp(&x[k][e].d, &y[k][e].d, sizeof x[k][e].d) != 0 ||
                    x[k][e].text != y[k][e].text)
                    return false;
        }
    }
    return true;
}

}  // namespace

// A recalculation that finds one value moved rebuilds what a fresh store
// would hold: its own bar, and every bar when the value is one that other
// bars read (a stick's width and empty flag, a band's colour, an icon's
// type, a rectangle's corners, a coloured text's colours).
TEST(ChartOutputKinds, RecordsOfMovedOutputsEqualAFreshStore) {
    const int n = 5, drawNum = 3;
    const struct {
        int kind, block, bar;
    } cases[] = {{0, 0, 4}, {1, 3, 2}, {2, 0, 4}, {2, 3, 4},  {3, 2, 2},  {3, 1, 0}, {5, 1, 4},
                 {5, 0, 1}, {5, 3, 4}, {6, 2, 3}, {11, 0, 0}, {10, 1, 0}, {20, 1, 4}};
    const FxtDrawText text = [](int slot) { return "slot" + std::to_string(slot); };
    for (const auto& c : cases) {
        std::vector<float> buf = buffer(n, c.kind);
        std::vector<zb_Unit> held(static_cast<std::size_t>(n));
        FxtHeldOutputs outputs;
        ProcessCalcChanges({{buf.data(), buf.size(), 0}}, n, held, drawNum, text, outputs);
        ASSERT_TRUE(sameHeldRecords(held, run(buf, n, 0, drawNum))) << "kind " << c.kind;
        buf[static_cast<std::size_t>(c.block * n + c.bar)] += 7;
        ProcessCalcChanges({{buf.data(), buf.size(), 0}}, n, held, drawNum, text, outputs);
        EXPECT_TRUE(sameHeldRecords(held, run(buf, n, 0, drawNum)))
            << "kind " << c.kind << " block " << c.block << " bar " << c.bar;
    }
}

// Texts come from the engine's pool of the calculation: a line of texts
// whose slots stay takes the new texts on every bar.
TEST(ChartOutputKinds, TextsOfARecalculationComeFromItsPool) {
    const int n = 4;
    std::vector<float> buf = buffer(n, 4);
    std::vector<zb_Unit> held(static_cast<std::size_t>(n));
    FxtHeldOutputs outputs;
    ProcessCalcChanges(
        {{buf.data(), buf.size(), 0}}, n, held, 3, [](int) { return std::string("old"); }, outputs);
    buf[static_cast<std::size_t>(n - 1)] += 1;  // the last bar moves
    ProcessCalcChanges(
        {{buf.data(), buf.size(), 0}}, n, held, 3, [](int) { return std::string("new"); }, outputs);
    for (int j = 0; j < n; ++j) EXPECT_EQ(held[static_cast<std::size_t>(j)].GetTextString(1), "new") << "bar " << j;
}

// The engine says how many blocks of a line carry values, the rest holding
// the no-value marker. A recalculation whose line carries fewer or more
// blocks than the last one still finds every bar that moved in any of them.
TEST(ChartOutputKinds, MovedBarsAreFoundInTheBlocksEitherCalculationWrote) {
    const int n = 5, drawNum = 3;
    const struct {
        int kind, blocksBefore, blocksNow;
    } cases[] = {{3, 2, 1}, {3, 1, 2}, {3, 3, 3}, {1, 4, 2}, {1, 2, 4}, {0, 1, 1}};
    const FxtDrawText text = [](int slot) { return "slot" + std::to_string(slot); };
    // The buffer of a line that carries `blocks` blocks: the last bar of
    // each moves with the calculation.
    const auto line = [&](int kind, int blocks, float shift) {
        std::vector<float> buf = buffer(n, kind);
        for (int k = 0; k < 6; ++k)
            for (int j = 0; j < n; ++j) {
                float& v = buf[static_cast<std::size_t>(k * n + j)];
                v = k < blocks ? v + (j == n - 1 ? shift : 0) : kNoValue;
            }
        return buf;
    };
    for (const auto& c : cases) {
        const std::string what = "kind " + std::to_string(c.kind) + " blocks " + std::to_string(c.blocksBefore) +
                                 " then " + std::to_string(c.blocksNow);
        std::vector<zb_Unit> held(static_cast<std::size_t>(n));
        FxtHeldOutputs outputs;
        const std::vector<float> before = line(c.kind, c.blocksBefore, 0);
        ProcessCalcChanges({{before.data(), before.size(), 0, c.blocksBefore}}, n, held, drawNum, text, outputs);
        ASSERT_TRUE(sameHeldRecords(held, run(before, n, 0, drawNum))) << what;
        const std::vector<float> now = line(c.kind, c.blocksNow, 3);
        ProcessCalcChanges({{now.data(), now.size(), 0, c.blocksNow}}, n, held, drawNum, text, outputs);
        EXPECT_TRUE(sameHeldRecords(held, run(now, n, 0, drawNum))) << what;
        // Once more with as many blocks: the bars that moved back are found.
        const std::vector<float> back = line(c.kind, c.blocksNow, 0);
        ProcessCalcChanges({{back.data(), back.size(), 0, c.blocksNow}}, n, held, drawNum, text, outputs);
        EXPECT_TRUE(sameHeldRecords(held, run(back, n, 0, drawNum))) << what << " and back";
    }
}

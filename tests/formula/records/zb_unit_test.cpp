// The indicator output record: storing with padding, replacing and
// placeholders, the getters' kinds and defaults, flags, and the ranges.
#include "formula/records/zb_unit.h"

#include "formula/calc_series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// Each test builds a fresh zb_Unit, fills it through the setters and reads it back through the
// getters, the ranges or the raw entries in zbarr(). Lines count from 1, so line n sits at
// zbarr()[n - 1], and a setter may write past the end, over an existing line or at a line below 1.
// Type -1 stands for a placeholder, and a missing number comes back as the no-value marker.
// IsMarker compares the four bytes with kNoValueBits, so an ordinary number or a NaN with other
// bits does not pass for the marker.
bool IsMarker(float v) { return std::memcmp(&v, &kNoValueBits, 4) == 0; }

TEST(ZbUnit, StoringPadsWithPlaceholders) {
    zb_Unit unit;
    unit.SetFloatValue(3, 4.5f);
    ASSERT_EQ(unit.zbarr().size(), 3u);
    EXPECT_EQ(unit.GetZbType(1), -1);
    EXPECT_EQ(unit.GetZbType(2), -1);
    EXPECT_EQ(unit.GetValue(3), 4.5f);
    EXPECT_EQ(unit.zbarr()[0][1].AsFloat(), 0.0f);
}

// All lines at once read as line by line: plain and hidden lines give their
// values, a candle, a placeholder and a line past the record the marker;
// the stride between them is kept and nothing is written past line n.
TEST(ZbUnit, ValuesOfAllLinesAtOnce) {
    zb_Unit unit;
    unit.SetFloatValue(1, 1.5f);
    unit.SetFloatValue2(2, -2.0f);
    unit.SetKValue(3, 4, 3, 2, 3.5f);
    unit.SetFloatValue(5, 7.25f);
    float out[3 * 6];
    std::fill(std::begin(out), std::end(out), 99.0f);
    unit.GetValues(6, out, 3);
    EXPECT_EQ(out[0], 1.5f);
    EXPECT_EQ(out[3], -2.0f);
    EXPECT_TRUE(IsMarker(out[6])) << "a candle";
    EXPECT_TRUE(IsMarker(out[9])) << "the placeholder before line 5";
    EXPECT_EQ(out[12], 7.25f);
    EXPECT_TRUE(IsMarker(out[15])) << "past the record";
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(out[3 * k + 1], 99.0f);
        EXPECT_EQ(out[3 * k + 2], 99.0f);
    }
    float none = 99.0f;
    // A count of 0 must leave the buffer untouched; not even a marker is written.
    unit.GetValues(0, &none, 1);
    EXPECT_EQ(none, 99.0f);
}

TEST(ZbUnit, InvalidValueAppendsOnePlaceholder) {
    zb_Unit unit;
    // An invalid value does not pad up to its line: the empty record grows by one placeholder, to
    // size 1 and not 3. A line number therefore matches its entry only if the lines are stored in
    // order.
    unit.SetFloatValue(3, kNoValue);
    ASSERT_EQ(unit.zbarr().size(), 1u);
    EXPECT_EQ(unit.GetZbType(1), -1);
    zb_Unit nan;
    nan.SetFloatValue(3, NAN);
    EXPECT_EQ(nan.zbarr().size(), 1u);
}

TEST(ZbUnit, StoringAgainReplaces) {
    zb_Unit unit;
    unit.SetFloatValue(1, 1);
    unit.SetFloatValue(2, 2);
    unit.SetFloatValue(3, 3);
    unit.SetIconValue(2, 7, 1, 5);
    ASSERT_EQ(unit.zbarr().size(), 3u);
    EXPECT_EQ(unit.GetZbType(2), kDrawKindIcon);
    EXPECT_EQ(unit.GetIconValue(2), 7.0f);
    EXPECT_EQ(unit.GetIconValue_type(2), 5);
}

TEST(ZbUnit, LineZeroOrLessAppendsAPlaceholder) {
    zb_Unit unit;
    // The band is refused with 0, yet the record still grows by one entry; the float stored at
    // line -2 adds the second.
    EXPECT_EQ(unit.SetBandValue(0, 1, 2, 3, 4, 5, 6), 0);
    unit.SetFloatValue(-2, 1);
    ASSERT_EQ(unit.zbarr().size(), 2u);
    EXPECT_EQ(unit.GetZbType(1), -1);
    // The arguments after the line are value, colour, value, colour, value, value. Here the 3 is a
    // valid value, which is enough for 1; in the next call only the colours 2 and 4 are set, and
    // colours do not count.
    EXPECT_EQ(unit.SetBandValue(3, kNoValue, 2, 3, 4, kNoValue, kNoValue), 1);
    EXPECT_EQ(unit.SetBandValue(4, kNoValue, 2, kNoValue, 4, kNoValue, kNoValue), 0);
}

TEST(ZbUnit, KLineStoredWhenAnyValueIsValid) {
    zb_Unit unit;
    unit.SetKValue(1, kNoValue, kNoValue, kNoValue, 10);
    ASSERT_EQ(unit.GetZbType(1), kDrawKindKLine);
    EXPECT_EQ(unit.GetKValue_close(1), 10.0f);
    EXPECT_TRUE(IsMarker(unit.GetKValue_high(1)));
    // A candle's maximum comes from its high alone: the valid close of 10 does not stand in for
    // it.
    EXPECT_TRUE(IsMarker(unit.GetValue_Max(1)));
    EXPECT_TRUE(IsMarker(unit.GetValue(1))) << "GetValue of a candle";
    zb_Unit nan;
    nan.SetFloatValue(1, 2);
    nan.SetKValue(2, 1, 1, 1, 1);
    // Asking a plain line for a candle field gives 0 and not the marker, so a 0 from a getter does
    // not prove that a 0 was stored.
    EXPECT_EQ(nan.GetKValue_high(1), 0.0f) << "kind mismatch";
}

TEST(ZbUnit, RectanglesAndBackgroundsAreAlwaysStored) {
    zb_Unit unit;
    unit.SetRectRelValue(1, 10, 20, 30, 40, 0x00FF00);
    unit.SetGbkValue(2, kNoValue, "sky", 0xFFFFFFFF, 0x123456, 1, 2);
    EXPECT_EQ(unit.GetRectRelValue(1, 1), 10u);
    EXPECT_EQ(unit.GetRectRelValue(1, 4), 40u);
    EXPECT_EQ(unit.GetRectRelValue(1, 0), 0u);
    EXPECT_EQ(unit.GetRectRelValue(1, 5), 0u);
    EXPECT_EQ(unit.GetRectRelColor(1), 0x00FF00u);
    EXPECT_TRUE(IsMarker(unit.GetGBK_HasText(2)));
    EXPECT_EQ(unit.GetGBK_Text(2), "sky");
    // Colours come back whole, also above 2^24.
    EXPECT_EQ(unit.GetGBK_Color1(2), 0xFFFFFFFFu);
    EXPECT_EQ(unit.GetGBK_Color2(2), 0x123456u);
    EXPECT_EQ(unit.GetGBK_ColorType(2), 1u);
    EXPECT_EQ(unit.GetGBK_BmpType(2), 2u);
    unit.SetRectRelValue(0, 1, 2, 3, 4, 5);
    EXPECT_EQ(unit.zbarr().size(), 3u);
}

TEST(ZbUnit, FlagsTestWithinOneThousandth) {
    struct Case {
        float flag;
        int32_t yes;
    } cases[] = {{1.0009f, 1}, {1.001f, 0}, {0.998f, 0}, {1, 1}, {0.9995f, 1}};
    // The flag follows the value in the icon, text and number setters, follows both ends of the
    // stick, and comes directly after the line in SetBuySellValue. Expected is 1 while the flag is
    // less than 0.001 from 1; 1.001f as a float lies just above that bound and gives 0.
    for (const Case& c : cases) {
        zb_Unit unit;
        unit.SetIconValue(1, 3, c.flag, 1);
        unit.SetTextValue(2, 3, c.flag, "x");
        unit.SetStickValue(3, 3, 4, c.flag, 0, 1);
        unit.SetNumberValue(4, 3, c.flag, 9);
        unit.SetBuySellValue(5, c.flag, 3, 14);
        EXPECT_EQ(unit.GetIconValue_has(1), c.yes) << c.flag;
        EXPECT_EQ(unit.GetTextValue_has(2), c.yes) << c.flag;
        EXPECT_EQ(unit.GetStickValue_has(3), c.yes) << c.flag;
        EXPECT_EQ(unit.GetNumValue_has(4), c.yes) << c.flag;
        EXPECT_EQ(unit.GetBuySell_has(5), c.yes) << c.flag;
    }
}

TEST(ZbUnit, IndexedGetters) {
    zb_Unit unit;
    unit.SetBandValue(1, 1, 11, 2, 22, 3, 4);
    unit.SetTextValue_Fix(2, 5, 1, nullptr, 6, 7);
    unit.SetNumberValue_Fix(3, 8, 1, 9, 10, 11);
    EXPECT_EQ(unit.GetBandValue(1, 0), 1.0f);
    // Indexes 1 to 3 pick the second to fourth band value, while 0 and 4 both give the first. The
    // _Fix getters differ: they count from 1 and give 0 for 0 and 4.
    EXPECT_EQ(unit.GetBandValue(1, 4), 1.0f);
    EXPECT_EQ(unit.GetBandValue(1, 1), 2.0f);
    EXPECT_EQ(unit.GetBandValue(1, 2), 3.0f);
    EXPECT_EQ(unit.GetBandValue(1, 3), 4.0f);
    EXPECT_EQ(unit.GetBandColor(1, 0), 11u);
    EXPECT_EQ(unit.GetBandColor(1, 5), 22u);
    EXPECT_EQ(unit.GetTextValue_Fix(2, 1), 5.0f);
    EXPECT_EQ(unit.GetTextValue_Fix(2, 2), 6.0f);
    EXPECT_EQ(unit.GetTextValue_Fix(2, 3), 7.0f);
    EXPECT_EQ(unit.GetTextValue_Fix(2, 0), 0.0f);
    EXPECT_EQ(unit.GetTextValue_Fix(2, 4), 0.0f);
    EXPECT_EQ(unit.GetTextString_Fix(2), "");
    EXPECT_EQ(unit.GetTextValue_has_Fix(2), 1);
    EXPECT_EQ(unit.GetNumValue_Fix(3, 1), 8.0f);
    EXPECT_EQ(unit.GetNumValue_Fix(3, 3), 11.0f);
    EXPECT_EQ(unit.GetNumValue_Fix(3, 0), 0.0f);
    EXPECT_EQ(unit.GetNumValue_Fix(3, 4), 0.0f);
    EXPECT_EQ(unit.GetNum_Fix(3), 9.0f);
    // The number form is kept when only its number is valid.
    zb_Unit fix;
    fix.SetNumberValue_Fix(1, kNoValue, kNoValue, 9, kNoValue, kNoValue);
    EXPECT_EQ(fix.GetZbType(1), kDrawKindNumberFix);
    // A valid flag and a text do not keep a fixed text whose three numbers are all missing; a
    // placeholder is stored instead.
    fix.SetTextValue_Fix(2, kNoValue, 1, "t", kNoValue, kNoValue);
    EXPECT_EQ(fix.GetZbType(2), -1);
}

TEST(ZbUnit, TextsAndNumbers) {
    zb_Unit unit;
    unit.SetTextValue(1, 3, 1, "\xc2\xf2");
    unit.SetTextValue(2, 4, 1, "");
    unit.SetNumberValue(3, 5, 1, 42);
    EXPECT_EQ(unit.GetTextString(1), "\xc2\xf2");
    EXPECT_EQ(unit.GetTextValue(1), 3.0f);
    // A stored empty text, a line of another kind and a line past the record all read as "", so
    // only the kind tells them apart.
    EXPECT_EQ(unit.GetTextString(2), "");
    EXPECT_EQ(unit.GetNumValue(3), 5.0f);
    EXPECT_EQ(unit.GetNum(3), 42.0f);
    EXPECT_EQ(unit.GetTextString(3), "") << "kind mismatch";
    EXPECT_EQ(unit.GetTextString(9), "") << "beyond the entries";
}

TEST(ZbUnit, TradingSignalsAndSlopeLines) {
    zb_Unit unit;
    unit.SetBuySellValue(1, 1, 12.5f, 13);
    unit.SetSLValue(2, 0.5f, 12.7f, 30, 2);
    EXPECT_EQ(unit.GetBuySellType(1), 13);
    EXPECT_EQ(unit.GetBuySellValue(1), 12.5f);
    // Unlike the other _has getters, this one returns the stored number, 12.7, and not 0 or 1. The
    // same number serves as the line's range.
    EXPECT_EQ(unit.GetSL_has(2), 12.7f);
    EXPECT_EQ(unit.GetSL_Slope(2), 0.5f);
    EXPECT_EQ(unit.GetSL_Len(2), 30.0f);
    EXPECT_EQ(unit.GetSL_Direct(2), 2.0f);
    EXPECT_EQ(unit.GetValue_Max(1), 12.5f);
    EXPECT_EQ(unit.GetValue_Min(2), 12.7f);
    EXPECT_EQ(zb_Unit::IsBuySellType(12), 1);
    EXPECT_EQ(zb_Unit::IsBuySellType(19), 1);
    EXPECT_EQ(zb_Unit::IsBuySellType(11), 0);
    EXPECT_EQ(zb_Unit::IsBuySellType(20), 0);
    // A slope line is kept on its length alone.
    zb_Unit only;
    only.SetSLValue(1, kNoValue, kNoValue, 3, kNoValue);
    EXPECT_EQ(only.GetZbType(1), kDrawKindSlopeLine);
}

TEST(ZbUnit, StickRanges) {
    zb_Unit unit;
    unit.SetStickValue(1, 5, 2, 0, 0, 1);
    // With the lower end missing, the upper end 5 is both maximum and minimum.
    unit.SetStickValue(2, 5, kNoValue, 1, 0, 1);
    unit.SetStickValue(3, 5, 2, 1, -1, 0.8f);
    EXPECT_TRUE(IsMarker(unit.GetValue_Max(1))) << "hasline 0";
    EXPECT_EQ(unit.GetValue_Max(2), 5.0f);
    EXPECT_EQ(unit.GetValue_Min(2), 5.0f);
    EXPECT_EQ(unit.GetValue_Max(3), 5.0f);
    EXPECT_EQ(unit.GetValue_Min(3), 2.0f);
    EXPECT_EQ(unit.GetStickValue_emptype(3), -1);
    EXPECT_EQ(unit.GetStickValue_width(3), 0.8f);
    EXPECT_EQ(unit.GetStickValue_up(3), 5.0f);
    EXPECT_EQ(unit.GetStickValue_dn(3), 2.0f);
}

TEST(ZbUnit, BandRanges) {
    zb_Unit unit;
    // The values are 3, 9, none and 1, giving 9 and 1. The zeros are colours; if they entered the
    // range, the minimum would be 0.
    unit.SetBandValue(1, 3, 0, 9, 0, kNoValue, 1);
    EXPECT_EQ(unit.GetValue_Max(1), 9.0f);
    EXPECT_EQ(unit.GetValue_Min(1), 1.0f);
    EXPECT_EQ(unit.SetBandValue(2, kNoValue, 0, kNoValue, 0, kNoValue, kNoValue), 0);
    EXPECT_TRUE(IsMarker(unit.GetValue_Max(2)));
}

TEST(ZbUnit, RangesOverLines) {
    zb_Unit unit;
    unit.SetFloatValue(1, 5);
    unit.SetFloatValue2(2, 9);
    unit.SetFloatValue(3, kNoValue);
    EXPECT_EQ(unit.GetMaxValue(3), 5.0f) << "NODRAW lines stay out of the range";
    EXPECT_EQ(unit.GetValue(2), 9.0f);
    EXPECT_EQ(unit.GetMinValue(3), 5.0f);
    EXPECT_TRUE(IsMarker(unit.GetMaxValue(0)));
    // A count past the record is cut to the lines that exist, whereas GetZbType2 answers -1 for
    // such a count.
    EXPECT_EQ(unit.GetMaxValue(10), 5.0f);
    zb_Unit empty;
    EXPECT_TRUE(IsMarker(empty.GetMinValue(1)));
    EXPECT_TRUE(IsMarker(empty.GetValue_Max(1)));
}

TEST(ZbUnit, FirstDrawKindOfTheLines) {
    zb_Unit unit;
    unit.SetFloatValue(2, kNoValue);  // placeholder at 1
    unit.SetNumberValue(2, 1, 1, 1);
    unit.SetFloatValue(3, 1);
    ASSERT_EQ(unit.zbarr().size(), 3u);
    EXPECT_EQ(unit.GetZbType2(3), kDrawKindNumber);
    EXPECT_EQ(unit.GetZbType2(4), -1);
    EXPECT_EQ(unit.GetZbType2(0), -1);
    zb_Unit placeholders;
    // Each NaN appends one placeholder, so three lines do exist and the -1 comes from their having
    // no kind.
    for (int k = 1; k <= 3; ++k) placeholders.SetFloatValue(k, NAN);
    EXPECT_EQ(placeholders.GetZbType2(3), -1);
}

TEST(ZbUnit, LinesBeyondTheEntriesAndChipPairs) {
    zb_Unit unit;
    unit.SetFloatValue(1, 2);
    EXPECT_EQ(unit.GetValue(1), 2.0f);
    EXPECT_TRUE(IsMarker(unit.GetValue(2)));
    zb_Unit chip;
    // Chip pairs carry no line number and are appended in call order. The second member is held as
    // a double; 1e10f is exact in float, so it can be compared with 1e10 for equality.
    chip.SetChipValue(10.5f, 1e10f);
    chip.SetChipValue(10.6f, 2);
    ASSERT_EQ(chip.zbarr().size(), 2u);
    EXPECT_EQ(chip.zbarr()[0][0].AsFloat(), 10.5f);
    EXPECT_EQ(chip.zbarr()[0][1].type, zb_Unit::Element::Type::Double);
    EXPECT_EQ(chip.zbarr()[0][1].d, 1e10);
}

}  // namespace

TEST(ZbUnit, LargestAndSmallestOverLinesAtOnce) {
    zb_Unit unit;
    unit.SetFloatValue(1, 5);
    unit.SetKValue(2, 9, 4, 2, 6);            // high 9, low 2
    unit.SetStickValue(3, 7, -3, 1, 0, 1);    // drawn: 7 and -3
    unit.SetStickValue(4, 50, -50, 0, 0, 1);  // not drawn
    unit.SetFloatValue2(5, 100);              // NODRAW
    const struct {
        int lines;
        float largest, smallest;
    } cases[] = {{1, 5, 5}, {2, 9, 2}, {3, 9, -3}, {5, 9, -3}, {9, 9, -3}};
    // The hidden stick of 50 and -50 and the hidden 100 leave the result for 5 lines the same as
    // for 3, and 9 lines are cut to the five stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        float hi = 0, lo = 0;
        unit.GetMaxMinValue(c.lines, &hi, &lo);
        EXPECT_EQ(hi, c.largest);
        EXPECT_EQ(lo, c.smallest);
    }
    float hi = 0, lo = 0;
    unit.GetMaxMinValue(0, &hi, &lo);
    EXPECT_TRUE(IsMarker(hi));
    EXPECT_TRUE(IsMarker(lo));
    zb_Unit onlyLow;
    // The largest value uses only the high and the smallest only the low, so the 1 and 2 in the
    // other fields affect neither.
    onlyLow.SetKValue(1, kNoValue, 1, 3, 2);  // no high: only a low
    onlyLow.GetMaxMinValue(1, &hi, &lo);
    EXPECT_TRUE(IsMarker(hi));
    EXPECT_EQ(lo, 3.0f);
}

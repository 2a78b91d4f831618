// zb_Unit: the indicator outputs of one bar (one K-line bar or one minute),
// one entry per output line of the formula (line 1 first), each entry the
// line's draw kind followed by that kind's values. A chart pane keeps one
// per bar beside its bar or minute array: after a calculation it creates a
// fresh record per bar and calls, line by line in increasing order, the
// setter matching the line's draw kind; drawing code reads entries back by
// line number and kind, and range finders ask for the largest and smallest
// value. The same class carries the price and volume pairs of the chip
// distribution.
//
// Storing: a setter whose values pass its test puts its entry at line k
// (padding with placeholder entries [-1, 0.0] when the record is shorter,
// replacing when it is longer); otherwise it appends one placeholder at the
// end, whatever k is. Reading: a getter answers its default when k is out
// of range, the entry is of another kind, or the entry is too short.
// Valid means neither NaN nor the no-value marker; a flag element tests yes
// when |element - 1| < 0.001.
//
// Thread-safety: none (main thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formula/calc_series.h"

class zb_Unit {
public:
    // One value of an entry.
    struct Element {
        enum class Type : uint8_t { Int, UInt, Float, Double, Text };
        Type type = Type::Float;
        union {
            double d = 0;
            int32_t i;
            uint32_t u;
            float f;
        };
        std::string text;

        float AsFloat() const {
            switch (type) {
                case Type::Int: return static_cast<float>(i);
                case Type::UInt: return static_cast<float>(u);
                case Type::Float: return f;
                case Type::Double: return static_cast<float>(d);
                case Type::Text: return 0;
            }
            return 0;
        }
        int32_t AsInt() const {
            switch (type) {
                case Type::Int: return i;
                case Type::UInt: return static_cast<int32_t>(u);
                case Type::Float: return TruncToInt(f);
                case Type::Double: return TruncToInt(static_cast<float>(d));
                case Type::Text: return 0;
            }
            return 0;
        }
        uint32_t AsUInt() const;
    };
    using Entry = std::vector<Element>;

    zb_Unit();

    // Setters; k is the 1-based line number.
    void SetFloatValue(int32_t k, float value);
    void SetFloatValue2(int32_t k, float value);  // kind 255: a NODRAW line
    void SetKValue(int32_t k, float valueh, float valueo, float valuel, float valuec);
    void SetStickValue(int32_t k, float valueup, float valuedn, float hasline, int32_t emptype, float width);
    void SetIconValue(int32_t k, float value, float hasicon, int32_t icontype);
    // A null or empty text is stored as the empty text.
    void SetTextValue(int32_t k, float value, float hastext, const char* text);
    void SetTextValue_Fix(int32_t k, float value, float hastext, const char* text, float value2, float value3);
    void SetNumberValue(int32_t k, float value, float hasnum, float num);
    void SetNumberValue_Fix(int32_t k, float value, float hasnum, float num, float value2, float value3);
    // 1 when the entry was stored, 0 when a placeholder was appended.
    int32_t SetBandValue(int32_t k, float value1, uint32_t color1, float value2, uint32_t color2, float value3,
                         float value4);
    void SetGbkValue(int32_t k, float hastext, const std::string& text, uint32_t color1, uint32_t color2,
                     uint32_t colortype, uint32_t bmptype);
    void SetRectRelValue(int32_t k, uint32_t left, uint32_t top, uint32_t right, uint32_t bot, uint32_t color);
    // type: the draw kind 12-19.
    void SetBuySellValue(int32_t k, float hasicon, float value, int32_t type);
    void SetSLValue(int32_t k, float slope, float hassl, float len, float direct);
    // Appends a [price, volume] pair (no line number, no kind).
    void SetChipValue(float price, float vol);

    // Getters (default in brackets).
    // Kinds 0 and 255; NaN reads as the marker [marker]. Inline: a chart
    // reads it for every bar of every line it draws.
    float GetValue(int32_t k) const {
        const Entry* e = Find(k, kDrawKindLine, 2);
        if (!e) e = Find(k, kDrawKindNoDraw, 2);
        if (!e) return kNoValue;
        const float v = (*e)[1].AsFloat();
        return IsValidValue(v) ? v : kNoValue;
    }
    // GetValue of lines 1 to n into out[0], out[stride], ..., the record
    // read once for all of them (a chart reads every line of every bar).
    void GetValues(int32_t n, float* out, size_t stride) const;
    int32_t GetZbType(int32_t k) const;       // [-1]
    int32_t GetBuySellType(int32_t k) const;  // [-1]
    float GetKValue_high(int32_t k) const;    // [0]
    float GetKValue_open(int32_t k) const;
    float GetKValue_low(int32_t k) const;
    float GetKValue_close(int32_t k) const;
    float GetStickValue_up(int32_t k) const;
    float GetStickValue_dn(int32_t k) const;
    float GetStickValue_width(int32_t k) const;
    int32_t GetStickValue_has(int32_t k) const;
    int32_t GetStickValue_emptype(int32_t k) const;
    float GetIconValue(int32_t k) const;
    int32_t GetIconValue_has(int32_t k) const;
    int32_t GetIconValue_type(int32_t k) const;
    float GetTextValue(int32_t k) const;
    int32_t GetTextValue_has(int32_t k) const;
    std::string GetTextString(int32_t k) const;              // [""]
    float GetTextValue_Fix(int32_t k, int32_t index) const;  // 1 value, 2 value2, 3 value3
    int32_t GetTextValue_has_Fix(int32_t k) const;
    std::string GetTextString_Fix(int32_t k) const;
    float GetBandValue(int32_t k, int32_t index) const;     // 1 value2, 2 value3, 3 value4, else value1
    uint32_t GetBandColor(int32_t k, int32_t index) const;  // 0 color1, else color2
    float GetNumValue(int32_t k) const;
    int32_t GetNumValue_has(int32_t k) const;
    float GetNum(int32_t k) const;
    float GetNumValue_Fix(int32_t k, int32_t index) const;  // 1 value, 2 value2, 3 value3
    int32_t GetNumValue_has_Fix(int32_t k) const;
    float GetNum_Fix(int32_t k) const;
    float GetGBK_HasText(int32_t k) const;
    std::string GetGBK_Text(int32_t k) const;
    uint32_t GetGBK_Color1(int32_t k) const;
    uint32_t GetGBK_Color2(int32_t k) const;
    uint32_t GetGBK_ColorType(int32_t k) const;
    uint32_t GetGBK_BmpType(int32_t k) const;
    uint32_t GetRectRelValue(int32_t k, int32_t index) const;  // 1 left, 2 top, 3 right, 4 bot
    uint32_t GetRectRelColor(int32_t k) const;
    float GetBuySellValue(int32_t k) const;
    int32_t GetBuySell_has(int32_t k) const;
    float GetSL_has(int32_t k) const;  // the DRAWSL price, a value, not a flag
    float GetSL_Slope(int32_t k) const;
    float GetSL_Len(int32_t k) const;
    float GetSL_Direct(int32_t k) const;

    // 1 for the trading-signal kinds 12-19, else 0.
    static int32_t IsBuySellType(int32_t t);
    // Kind of the first of lines 1..n that is not a placeholder; -1 when n
    // is out of range or all are placeholders.
    int32_t GetZbType2(int32_t n) const;
    // Largest / smallest value of line k by its kind; the marker when it has
    // none (also for kinds without a range: 7-11, 255, placeholders).
    float GetValue_Max(int32_t k) const;
    float GetValue_Min(int32_t k) const;
    // Largest / smallest valid value over lines 1..n; the marker when none.
    float GetMaxValue(int32_t n) const;
    float GetMinValue(int32_t n) const;
    // Both of them at once.
    void GetMaxMinValue(int32_t n, float* maxv, float* minv) const;

    const std::vector<Entry>& zbarr() const { return zbarr_; }

private:
    void Store(int32_t k, bool keep, Entry entry);
    // The entry of line k when it has that kind and at least `size`
    // elements; null otherwise.
    const Entry* Find(int32_t k, int32_t kind, size_t size) const {
        if (k < 1 || static_cast<size_t>(k) > zbarr_.size()) return nullptr;
        const Entry& entry = zbarr_[static_cast<size_t>(k) - 1];
        if (entry.empty() || entry[0].AsInt() != kind || entry.size() < size) return nullptr;
        return &entry;
    }
    const Entry* FindBuySell(int32_t k) const;
    float Range(int32_t k, bool largest) const;

    std::vector<Entry> zbarr_;
};

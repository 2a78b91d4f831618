/*
 * Packs the outputs of one bar into small typed entries and reads them back. Each setter builds an
 * entry with the draw kind in element 0 and passes it to Store, which alone decides where it
 * lands. The getters go through Find or FindBuySell, which check line, kind and length before an
 * element is touched, so an element's position is an agreement between a setter, its getters and
 * EntryRange. The range functions all rest on EntryRange, which knows which elements of each kind
 * are values. The only state is zbarr_, and lines are expected in increasing order on a fresh
 * record.
 */
#include "formula/records/zb_unit.h"

#include "formula/calc_series.h"

#include <cmath>

namespace {

using Element = zb_Unit::Element;
using Entry = zb_Unit::Entry;

// GetZbType also answers -1 for a line beyond the record, so through it a line without a value and
// a line that is absent look the same.
constexpr int32_t kPlaceholder = -1;

// The tag and the union member are set together in these makers, because every read picks the
// member by the tag.
Element Int(int32_t v) {
    Element e;
    e.type = Element::Type::Int;
    e.i = v;
    return e;
}
Element UInt(uint32_t v) {
    Element e;
    e.type = Element::Type::UInt;
    e.u = v;
    return e;
}
Element Float(float v) {
    Element e;
    e.type = Element::Type::Float;
    e.f = v;
    return e;
}
Element Double(double v) {
    Element e;
    e.type = Element::Type::Double;
    e.d = v;
    return e;
}
Element Text(const std::string& v) {
    Element e;
    e.type = Element::Type::Text;
    e.i = 0;
    e.text = v;
    return e;
}

// Two elements long, yet it never reads as a line value: lookups compare the kind first, and -1
// matches none of them.
Entry Placeholder() { return {Int(kPlaceholder), Float(0.0f)}; }

// Flags travel as floats, hence the tolerance: 0.9995 is a yes, 0.5 and 2 are a no. NaN fails the
// comparison and is a no as well.
bool Flag(const Element& e) { return std::fabs(e.AsFloat() - 1.0f) < 0.001f; }

// The marker for NaN and for the marker itself.
float Checked(float v) { return IsValidValue(v) ? v : kNoValue; }

// Value 1, 2 or 3 of a fixed text or number entry (elements 1, 4 and 5); 0
// for another index or no entry.
float FixedValue(const Entry* e, int32_t index) {
    // The values are not adjacent: elements 2 and 3 hold the flag and the text or number, so value
    // 2 is element 4 and value 3 is element 5.
    if (!e) return 0;
    switch (index) {
        case 1: return (*e)[1].AsFloat();
        case 2: return (*e)[4].AsFloat();
        case 3: return (*e)[5].AsFloat();
        default: return 0;
    }
}

}  // namespace

// An Int keeps its bit pattern, so -1 becomes 4294967295. Text has no number and gives 0.
uint32_t Element::AsUInt() const {
    switch (type) {
        case Type::Int: return static_cast<uint32_t>(i);
        case Type::UInt: return u;
        case Type::Float:
        case Type::Double: {
            const double v = type == Type::Float ? f : d;
            // Converting a floating value outside the range of uint32_t is undefined, so it is
            // tested first: 3.7 gives 3, while -1, 2^32 and NaN (which fails both comparisons)
            // give 0.
            return v >= 0 && v < 4294967296.0 ? static_cast<uint32_t>(v) : 0;
        }
        case Type::Text: return 0;
    }
    return 0;
}

// Room for ten lines up front, so that filling a usual record does not reallocate; longer ones
// still grow.
zb_Unit::zb_Unit() { zbarr_.reserve(10); }

void zb_Unit::Store(int32_t k, bool keep, Entry entry) {
    if (k < 1 || !keep) {
        zbarr_.push_back(Placeholder());
        return;
    }
    const size_t line = static_cast<size_t>(k);
    if (zbarr_.size() < line) {
        while (zbarr_.size() < line - 1) zbarr_.push_back(Placeholder());
        zbarr_.push_back(std::move(entry));
    } else {
        zbarr_[line - 1] = std::move(entry);
    }
}

void zb_Unit::SetFloatValue(int32_t k, float value) {
    Store(k, IsValidValue(value), {Int(kDrawKindLine), Float(value)});
}

// Same layout as SetFloatValue under another kind. GetValue and GetValues read both, but
// EntryRange gives this one no extremes, so it does not widen the range of a chart.
void zb_Unit::SetFloatValue2(int32_t k, float value) {
    Store(k, IsValidValue(value), {Int(kDrawKindNoDraw), Float(value)});
}

// One valid price is enough to keep the bar, and the others are stored as they came. The price
// getters return them unchecked; EntryRange checks high and low for itself.
void zb_Unit::SetKValue(int32_t k, float valueh, float valueo, float valuel, float valuec) {
    const bool keep = IsValidValue(valueh) || IsValidValue(valueo) || IsValidValue(valuel) || IsValidValue(valuec);
    Store(k, keep, {Int(kDrawKindKLine), Float(valueh), Float(valueo), Float(valuel), Float(valuec)});
}

// A stick is kept when either end is valid; the flag, type and width have no say in it.
void zb_Unit::SetStickValue(int32_t k, float valueup, float valuedn, float hasline, int32_t emptype, float width) {
    Store(k, IsValidValue(valueup) || IsValidValue(valuedn),
          {Int(kDrawKindStick), Float(valueup), Float(valuedn), Float(hasline), Int(emptype), Float(width)});
}

void zb_Unit::SetIconValue(int32_t k, float value, float hasicon, int32_t icontype) {
    Store(k, IsValidValue(value), {Int(kDrawKindIcon), Float(value), Float(hasicon), Int(icontype)});
}

// The null test comes before the call because building a std::string from a null pointer is
// undefined.
void zb_Unit::SetTextValue(int32_t k, float value, float hastext, const char* text) {
    Store(k, IsValidValue(value), {Int(kDrawKindText), Float(value), Float(hastext), Text(text ? text : "")});
}

// value2 and value3 go behind the text, in elements 4 and 5, where FixedValue looks for them.
void zb_Unit::SetTextValue_Fix(int32_t k, float value, float hastext, const char* text, float value2, float value3) {
    Store(k, IsValidValue(value) || IsValidValue(value2) || IsValidValue(value3),
          {Int(kDrawKindTextFix), Float(value), Float(hastext), Text(text ? text : ""), Float(value2), Float(value3)});
}

void zb_Unit::SetNumberValue(int32_t k, float value, float hasnum, float num) {
    Store(k, IsValidValue(value), {Int(kDrawKindNumber), Float(value), Float(hasnum), Float(num)});
}

// Here a valid num alone keeps the entry, whereas SetNumberValue looks at value only.
void zb_Unit::SetNumberValue_Fix(int32_t k, float value, float hasnum, float num, float value2, float value3) {
    Store(k, IsValidValue(value) || IsValidValue(num) || IsValidValue(value2) || IsValidValue(value3),
          {Int(kDrawKindNumberFix), Float(value), Float(hasnum), Float(num), Float(value2), Float(value3)});
}

// The test on k is repeated here, although Store makes it too, so that the result is 0 whenever
// Store appends a placeholder. Colors are stored as UInt because a float cannot hold every 32-bit
// value exactly.
int32_t zb_Unit::SetBandValue(int32_t k, float value1, uint32_t color1, float value2, uint32_t color2, float value3,
                              float value4) {
    const bool keep =
        k >= 1 && (IsValidValue(value1) || IsValidValue(value2) || IsValidValue(value3) || IsValidValue(value4));
    Store(k, keep,
          {Int(kDrawKindBand), Float(value1), UInt(color1), Float(value2), UInt(color2), Float(value3), Float(value4)});
    return keep ? 1 : 0;
}

// There is no value to test, so a placeholder is appended only when k is below 1.
void zb_Unit::SetGbkValue(int32_t k, float hastext, const std::string& text, uint32_t color1, uint32_t color2,
                          uint32_t colortype, uint32_t bmptype) {
    Store(k, true,
          {Int(kDrawKindGbk), Float(hastext), Text(text), UInt(color1), UInt(color2), UInt(colortype), UInt(bmptype)});
}

void zb_Unit::SetRectRelValue(int32_t k, uint32_t left, uint32_t top, uint32_t right, uint32_t bot, uint32_t color) {
    Store(k, true, {Int(kDrawKindRectRel), UInt(left), UInt(top), UInt(right), UInt(bot), UInt(color)});
}

// The caller's type becomes the kind as it stands. FindBuySell later finds the entry only if that
// type passes IsBuySellType. The flag comes before the value here, the reverse of the icon layout.
void zb_Unit::SetBuySellValue(int32_t k, float hasicon, float value, int32_t type) {
    Store(k, IsValidValue(value), {Int(type), Float(hasicon), Float(value)});
}

// hassl is stored first, ahead of slope, and does not count towards keeping the entry. EntryRange
// takes that first element as the value of the line.
void zb_Unit::SetSLValue(int32_t k, float slope, float hassl, float len, float direct) {
    Store(k, IsValidValue(slope) || IsValidValue(len) || IsValidValue(direct),
          {Int(kDrawKindSlopeLine), Float(hassl), Float(slope), Float(len), Float(direct)});
}

// The price sits where line entries keep their kind, so the lookups by kind would misread it; a
// record of such pairs has to be read through zbarr().
void zb_Unit::SetChipValue(float price, float vol) { zbarr_.push_back({Float(price), Double(vol)}); }

// The counterpart of Find for a whole span of kinds: any trading signal matches, and callers may
// then read elements 1 and 2.
const Entry* zb_Unit::FindBuySell(int32_t k) const {
    if (k < 1 || static_cast<size_t>(k) > zbarr_.size()) return nullptr;
    const Entry& entry = zbarr_[static_cast<size_t>(k) - 1];
    if (entry.size() < 3 || !IsBuySellType(entry[0].AsInt())) return nullptr;
    return &entry;
}

// Gives the same answers as calling GetValue per line, but looks at each entry once. All n slots
// are written, with the marker for lines the record lacks; n = 3 and stride 6 fill out[0], out[6]
// and out[12]. With n at 0 or below nothing is written.
void zb_Unit::GetValues(int32_t n, float* out, size_t stride) const {
    const size_t lines = n > 0 ? static_cast<size_t>(n) : 0;
    for (size_t j = 0; j < lines; ++j) {
        float v = kNoValue;
        if (j < zbarr_.size()) {
            const Entry& e = zbarr_[j];
            if (e.size() >= 2) {
                const int32_t kind = e[0].AsInt();
                if (kind == kDrawKindLine || kind == kDrawKindNoDraw) v = Checked(e[1].AsFloat());
            }
        }
        out[j * stride] = v;
    }
}

int32_t zb_Unit::GetZbType(int32_t k) const {
    if (k < 1 || static_cast<size_t>(k) > zbarr_.size() || zbarr_[static_cast<size_t>(k) - 1].empty()) return -1;
    return zbarr_[static_cast<size_t>(k) - 1][0].AsInt();
}

// Answers the kind of any line, not just of trading signals; IsBuySellType tells them apart.
int32_t zb_Unit::GetBuySellType(int32_t k) const { return GetZbType(k); }

// Index must stay below Size: the length check in Find is the only thing that keeps the element
// access in bounds.
#define KIND_GETTER(Name, Kind, Size, Index, Type, Read, Default) \
    Type zb_Unit::Name(int32_t k) const {                         \
        const Entry* e = Find(k, Kind, Size);                     \
        return e ? (*e)[Index].Read() : Default;                  \
    }
#define FLAG_GETTER(Name, Kind, Size, Index)   \
    int32_t zb_Unit::Name(int32_t k) const {   \
        const Entry* e = Find(k, Kind, Size);  \
        return e && Flag((*e)[Index]) ? 1 : 0; \
    }

// Size and Index mirror the setters' layouts: SetStickValue stores six elements with the width
// last, hence 6 and 5. A change to a setter's order has to be made here and in EntryRange too.
KIND_GETTER(GetKValue_high, kDrawKindKLine, 5, 1, float, AsFloat, 0)
KIND_GETTER(GetKValue_open, kDrawKindKLine, 5, 2, float, AsFloat, 0)
KIND_GETTER(GetKValue_low, kDrawKindKLine, 5, 3, float, AsFloat, 0)
KIND_GETTER(GetKValue_close, kDrawKindKLine, 5, 4, float, AsFloat, 0)
KIND_GETTER(GetStickValue_up, kDrawKindStick, 6, 1, float, AsFloat, 0)
KIND_GETTER(GetStickValue_dn, kDrawKindStick, 6, 2, float, AsFloat, 0)
FLAG_GETTER(GetStickValue_has, kDrawKindStick, 6, 3)
KIND_GETTER(GetStickValue_emptype, kDrawKindStick, 6, 4, int32_t, AsInt, 0)
KIND_GETTER(GetStickValue_width, kDrawKindStick, 6, 5, float, AsFloat, 0)
KIND_GETTER(GetIconValue, kDrawKindIcon, 4, 1, float, AsFloat, 0)
FLAG_GETTER(GetIconValue_has, kDrawKindIcon, 4, 2)
KIND_GETTER(GetIconValue_type, kDrawKindIcon, 4, 3, int32_t, AsInt, 0)
KIND_GETTER(GetTextValue, kDrawKindText, 4, 1, float, AsFloat, 0)
FLAG_GETTER(GetTextValue_has, kDrawKindText, 4, 2)
FLAG_GETTER(GetTextValue_has_Fix, kDrawKindTextFix, 6, 2)
KIND_GETTER(GetNumValue, kDrawKindNumber, 4, 1, float, AsFloat, 0)
FLAG_GETTER(GetNumValue_has, kDrawKindNumber, 4, 2)
KIND_GETTER(GetNum, kDrawKindNumber, 4, 3, float, AsFloat, 0)
FLAG_GETTER(GetNumValue_has_Fix, kDrawKindNumberFix, 6, 2)
KIND_GETTER(GetNum_Fix, kDrawKindNumberFix, 6, 3, float, AsFloat, 0)
KIND_GETTER(GetGBK_HasText, kDrawKindGbk, 7, 1, float, AsFloat, 0)
KIND_GETTER(GetGBK_Color1, kDrawKindGbk, 7, 3, uint32_t, AsUInt, 0)
KIND_GETTER(GetGBK_Color2, kDrawKindGbk, 7, 4, uint32_t, AsUInt, 0)
KIND_GETTER(GetGBK_ColorType, kDrawKindGbk, 7, 5, uint32_t, AsUInt, 0)
KIND_GETTER(GetGBK_BmpType, kDrawKindGbk, 7, 6, uint32_t, AsUInt, 0)
KIND_GETTER(GetRectRelColor, kDrawKindRectRel, 6, 5, uint32_t, AsUInt, 0)
KIND_GETTER(GetSL_has, kDrawKindSlopeLine, 5, 1, float, AsFloat, 0)
KIND_GETTER(GetSL_Slope, kDrawKindSlopeLine, 5, 2, float, AsFloat, 0)
KIND_GETTER(GetSL_Len, kDrawKindSlopeLine, 5, 3, float, AsFloat, 0)
KIND_GETTER(GetSL_Direct, kDrawKindSlopeLine, 5, 4, float, AsFloat, 0)

#undef KIND_GETTER
#undef FLAG_GETTER

std::string zb_Unit::GetTextString(int32_t k) const {
    const Entry* e = Find(k, kDrawKindText, 4);
    return e ? (*e)[3].text : std::string();
}

std::string zb_Unit::GetTextString_Fix(int32_t k) const {
    const Entry* e = Find(k, kDrawKindTextFix, 6);
    return e ? (*e)[3].text : std::string();
}

// The text is element 2 here, not 3 as in the other text kinds, since no value comes before the
// flag.
std::string zb_Unit::GetGBK_Text(int32_t k) const {
    const Entry* e = Find(k, kDrawKindGbk, 7);
    return e ? (*e)[2].text : std::string();
}

float zb_Unit::GetTextValue_Fix(int32_t k, int32_t index) const {
    return FixedValue(Find(k, kDrawKindTextFix, 6), index);
}

float zb_Unit::GetNumValue_Fix(int32_t k, int32_t index) const {
    return FixedValue(Find(k, kDrawKindNumberFix, 6), index);
}

// Values and colors alternate at first: [kind, value1, color1, value2, color2, value3, value4].
// That is why indexes 1, 2 and 3 map to elements 3, 5 and 6.
float zb_Unit::GetBandValue(int32_t k, int32_t index) const {
    const Entry* e = Find(k, kDrawKindBand, 7);
    if (!e) return 0;
    switch (index) {
        case 1: return (*e)[3].AsFloat();
        case 2: return (*e)[5].AsFloat();
        case 3: return (*e)[6].AsFloat();
        default: return (*e)[1].AsFloat();
    }
}

uint32_t zb_Unit::GetBandColor(int32_t k, int32_t index) const {
    const Entry* e = Find(k, kDrawKindBand, 7);
    if (!e) return 0;
    return index == 0 ? (*e)[2].AsUInt() : (*e)[4].AsUInt();
}

uint32_t zb_Unit::GetRectRelValue(int32_t k, int32_t index) const {
    const Entry* e = Find(k, kDrawKindRectRel, 6);
    // Index and element number coincide because the kind takes element 0. Index 5 would reach the
    // color, so it is refused.
    if (!e || index < 1 || index > 4) return 0;
    return (*e)[static_cast<size_t>(index)].AsUInt();
}

float zb_Unit::GetBuySellValue(int32_t k) const {
    const Entry* e = FindBuySell(k);
    return e ? (*e)[2].AsFloat() : 0;
}

int32_t zb_Unit::GetBuySell_has(int32_t k) const {
    const Entry* e = FindBuySell(k);
    return e && Flag((*e)[1]) ? 1 : 0;
}

// Relies on the trading-signal kinds being numbered without a gap between these two constants.
int32_t zb_Unit::IsBuySellType(int32_t t) { return t >= kDrawKindBuy && t <= kDrawKindCloseAllK ? 1 : 0; }

// An n beyond the record gives -1 even when earlier lines hold a kind: with three entries, n = 4
// finds nothing. GetMaxValue and its relatives stop at the end of the record instead.
int32_t zb_Unit::GetZbType2(int32_t n) const {
    if (n < 1 || static_cast<size_t>(n) > zbarr_.size()) return -1;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t kind = GetZbType(k);
        if (kind != kPlaceholder) return kind;
    }
    return -1;
}

namespace {

// Starts as the marker on both sides, so a default one means that there is no range.
struct Extremes {
    float largest = kNoValue;
    float smallest = kNoValue;
};

// The largest and smallest valid ones of the elements at `indexes`.
Extremes Extreme(const Entry& e, std::initializer_list<size_t> indexes) {
    Extremes x;
    // The first valid value must replace the marker whatever its size, so a flag decides rather
    // than a comparison with the marker. Values 3, marker, 5 give 5 and 3.
    bool found = false;
    for (size_t i : indexes) {
        const float v = e[i].AsFloat();
        if (!IsValidValue(v)) continue;
        if (!found || v > x.largest) x.largest = v;
        if (!found || v < x.smallest) x.smallest = v;
        found = true;
    }
    return x;
}

// For kinds with a single value, which is then its own largest and smallest.
Extremes Both(float v) { return {Checked(v), Checked(v)}; }

// The extremes of line k's entry by its kind.
Extremes EntryRange(const std::vector<Entry>& lines, int32_t k) {
    if (k < 1 || static_cast<size_t>(k) > lines.size()) return {};
    const Entry& e = lines[static_cast<size_t>(k) - 1];
    if (e.empty()) return {};
    const int32_t kind = e[0].AsInt();
    switch (kind) {
        case kDrawKindLine: return e.size() >= 2 ? Both(e[1].AsFloat()) : Extremes{};
        case kDrawKindKLine:
            // High and low are taken as given, without looking at open and close; either side may
            // be the marker on its own.
            return e.size() >= 5 ? Extremes{Checked(e[1].AsFloat()), Checked(e[3].AsFloat())} : Extremes{};
        // Any third element other than 0 lets the stick count here, while GetStickValue_has wants
        // one close to 1.
        case kDrawKindStick: return e.size() >= 5 && e[3].AsFloat() != 0 ? Extreme(e, {1, 2}) : Extremes{};
        case kDrawKindIcon:
        case kDrawKindText:
        case kDrawKindNumber: return e.size() >= 4 ? Both(e[1].AsFloat()) : Extremes{};
        // Elements 2 and 4 are colors and are left out.
        case kDrawKindBand: return e.size() >= 7 ? Extreme(e, {1, 3, 5, 6}) : Extremes{};
        case kDrawKindSlopeLine: return e.size() >= 5 ? Both(e[1].AsFloat()) : Extremes{};
        // Placeholders, undrawn lines and the remaining kinds without a range end up here and give
        // the marker.
        default: return zb_Unit::IsBuySellType(kind) && e.size() >= 3 ? Both(e[2].AsFloat()) : Extremes{};
    }
}

}  // namespace

float zb_Unit::Range(int32_t k, bool largest) const {
    const Extremes x = EntryRange(zbarr_, k);
    return largest ? x.largest : x.smallest;
}

float zb_Unit::GetValue_Max(int32_t k) const { return Range(k, true); }

float zb_Unit::GetValue_Min(int32_t k) const { return Range(k, false); }

float zb_Unit::GetMaxValue(int32_t n) const {
    float best = kNoValue;
    bool found = false;
    for (int32_t k = 1; k <= n && static_cast<size_t>(k) <= zbarr_.size(); ++k) {
        const float v = GetValue_Max(k);
        if (!IsValidValue(v)) continue;
        if (!found || v > best) best = v;
        found = true;
    }
    return best;
}

// Reads each entry once, where GetMaxValue and GetMinValue together would read it twice. A line at
// 10 and a K-line bar with high 12 and low 9 give 12 and 9. Both pointers are written in every
// case, so neither may be null.
void zb_Unit::GetMaxMinValue(int32_t n, float* maxv, float* minv) const {
    Extremes best;
    // Two flags, because a K-line entry can have a valid high without a valid low, or the other
    // way round.
    bool high = false, low = false;
    for (int32_t k = 1; k <= n && static_cast<size_t>(k) <= zbarr_.size(); ++k) {
        const Extremes x = EntryRange(zbarr_, k);
        if (IsValidValue(x.largest) && (!high || x.largest > best.largest)) best.largest = x.largest, high = true;
        if (IsValidValue(x.smallest) && (!low || x.smallest < best.smallest)) best.smallest = x.smallest, low = true;
    }
    *maxv = best.largest;
    *minv = best.smallest;
}

float zb_Unit::GetMinValue(int32_t n) const {
    float best = kNoValue;
    bool found = false;
    for (int32_t k = 1; k <= n && static_cast<size_t>(k) <= zbarr_.size(); ++k) {
        const float v = GetValue_Min(k);
        if (!IsValidValue(v)) continue;
        if (!found || v < best) best = v;
        found = true;
    }
    return best;
}

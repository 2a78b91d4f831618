/*
 * Turns one quote record into what the base-information panel shows: the text and colour of a
 * field, the status line, the badges and the message sent by an industry click. The field number
 * drives both halves: showValue picks a text for it, with helpers above choosing units and
 * decimals, while the GetTextColor functions look it up among shared rules before taking a default
 * colour. Text and colour stay in step because both take the change from Change and the fund
 * premium from PremiumBp. The functions keep no state of their own, so they can be called in any
 * order.
 */
#include "quote/panels/BaseInfoValues.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "quote/panels/PanelTexts.h"
#include "ui/common/KivUtil.h"

namespace kiv::baseinfo {
namespace {

// Prices are tested against this threshold instead of zero, so a tiny remainder in a float does
// not pass for a real price.
constexpr float E = kPresent;

// The match is exact and case-sensitive.
bool OneOf(const QString& breed, std::initializer_list<const char*> breeds) {
    return std::any_of(breeds.begin(), breeds.end(), [&](const char* b) { return breed == QLatin1String(b); });
}

// When the conversion gives nothing the text itself is returned, so a label never goes blank for
// lack of one.
QString F(const QString& text) { return KivUtil::F(text).value_or(text); }

// A number with decimals followed by its unit word.
QString Unit(double value, int decimals, const char* unit) {
    return QString::asprintf("%.*f", decimals, value) + F(QString::fromUtf8(unit));
}
QString Fixed(double value, int decimals) { return QString::asprintf("%.*f", decimals, value); }
QString Percent(double value) { return QString::asprintf("%.2f%%", value); }

// A flag outside 0 to 10 is moved to the nearer end first: 12 is passed on as 10 and -1 as 0.
QString Price(double value, int xsflag) { return kiv::panels::PriceText(value, std::clamp(xsflag, 0, 10)); }

// An empty side of the order book reads as 0, which the callers' tests then treat as no price or
// no volume.
float First(const QVariantList& levels) { return levels.isEmpty() ? 0.0f : levels.front().toFloat(); }

// The amount ladder: 万亿, 亿 and 万 with their decimals; convert: pass the
// unit words through F.
QString AmountText(float a, bool convert) {
    const auto unit = [&](double v, int d, const char* u) {
        return convert ? Unit(v, d, u) : Fixed(v, d) + QString::fromUtf8(u);
    };
    // The band is chosen after dividing, and decimals drop as the number grows so that the text
    // keeps a similar width: 12,345,678,900 gives 123.5亿 and 1,500,000,000,000 gives 1.50万亿.
    if (a >= 100000000.0f) {
        const float b = a / 100000000.0f;
        if (b >= 10000.0f) return unit(b / 10000.0f, 2, "万亿");
        if (b >= 1000.0f) return unit(b, 0, "亿");
        if (b >= 100.0f) return unit(b, 1, "亿");
        return unit(b, 2, "亿");
    }
    // Everything below 100,000,000 is written in 万, even small amounts: 5,000 gives 0.50万 and zero
    // gives 0.00万.
    const float b = a / 10000.0f;
    if (b >= 1000.0f) return unit(b, 0, "万");
    if (b > 100.0f) return unit(b, 1, "万");
    return unit(b, 2, "万");
}

// The volume ladder of total volumes: 亿, 万, the number, or "0".
QString VolumeText(float v, bool convert) {
    const auto unit = [&](double value, const char* u) {
        return convert ? Unit(value, 1, u) : Fixed(value, 1) + QString::fromUtf8(u);
    };
    if (v >= 100000000.0f) return unit(v / 100000000.0f, "亿");
    // 万 starts at 100,000, not at 10,000: 99,999 is still written in full and 100,000 becomes
    // 10.0万.
    if (v >= 100000.0f) return unit(v / 10000.0f, "万");
    if (v > 0) return Fixed(v, 0);
    return QStringLiteral("0");
}

enum class OptionSide { Call, Put, Neither };
// The side is read from the contract's name alone. A name with neither character gives Neither,
// for which most option figures stay empty.
OptionSide SideOf(const QString& name) {
    if (name.contains(QStringLiteral("购"))) return OptionSide::Call;
    if (name.contains(QStringLiteral("沽"))) return OptionSide::Put;
    return OptionSide::Neither;
}

// Either of the two bits counts as suspended, but only for these breeds; for others the bits are
// ignored. Field 12 tests 0x1000 again to choose the wording.
bool Suspended(const EKivSinHqInfo& info, const QString& breed) {
    return OneOf(breed, {"AGG", "BGG", "KCB", "HKGG"}) && (info.zqflag & 0x3000) != 0;
}

// The change against the close, from the last price or, without one, from
// the best bid; none when neither applies.
std::optional<float> Change(const EKivSinHqInfo& info) {
    // Both branches require a close above the threshold, so a caller that gets a value may divide
    // by closeP, as field 14 does.
    if (info.nowP > E && info.closeP > E) return info.nowP - info.closeP;
    if (info.nowP < E && First(info.buyP) > E && info.closeP > E) return First(info.buyP) - info.closeP;
    return std::nullopt;
}

// A fund's premium over its indicative net value, in basis points of that
// value: the last price (the close before any trade) against the IOPV;
// none without both.
std::optional<float> PremiumBp(const EKivSinHqInfo& info) {
    const float price = info.nowP > E ? info.nowP : info.closeP;
    if (info.fiopv <= E || price <= E) return std::nullopt;
    // A price of 1.02 against an IOPV of 1.00 gives 200. The test above must come first because
    // fiopv is the divisor.
    return (price - info.fiopv) * 10000 / info.fiopv;
}

// Unlike First, this hands on the first entry as text, without rounding or a unit word.
QString FirstObject(const QVariantList& levels) { return levels.isEmpty() ? QString() : levels.front().toString(); }

// Market value m in units of 10,000 yuan. The bands meet at their edges, so
// a value of exactly 10^4, 10^5 or 10^6 takes the 亿 band.
QString MarketValueText(float m) {
    // Since m already counts ten thousands, dividing by 10,000 gives 亿 and by 100,000,000 gives
    // 万亿: 123,456 reads 12.3亿 and 250,000,000 reads 2.5万亿. Zero, negative and tiny values end at
    // 0.0.
    if (m > 100000000.0f) return Unit(m / 100000000.0f, 1, "万亿");
    if (m > 10000000.0f) return Unit(m / 10000.0f, 0, "亿");
    if (m >= 10000.0f) return Unit(m / 10000.0f, 1, "亿");
    if (m > 0.001f && m < 10000.0f) return Unit(m, 1, "万");
    return QStringLiteral("0.0");
}

QString CapitalText(float v) {
    // v counts ten thousands here too, so 25,000 gives 2.50亿 and 2,500,000 gives 250亿.
    if (v > 1000000.0f) return Unit(v / 10000.0f, 0, "亿");
    if (v > 100000.0f && v < 1000000.0f) return Unit(v / 10000.0f, 1, "亿");
    if (v > 10000.0f && v < 100000.0f) return Unit(v / 10000.0f, 2, "亿");
    return Unit(v, 0, "万");
}

QString TotalValueText(float v) {
    // Here v is in single units, unlike in MarketValueText: 250,000,000 gives 2.5亿 and 2,500,000
    // gives 250.0万. Passing a value in the other unit would be wrong by a factor of 10,000.
    if (v > static_cast<float>(1e12)) return Unit(v / static_cast<float>(1e12), 1, "万亿");
    if (v > static_cast<float>(1e11)) return Unit(v / 100000000.0f, 0, "亿");
    if (v >= 100000000.0f) return Unit(v / 100000000.0f, 1, "亿");
    if (v >= 10000.0f && v < 100000000.0f) return Unit(v / 10000.0f, 1, "万");
    if (v > 0.001f && v < 10000.0f) return Fixed(v, 1);
    return QStringLiteral("0.0");
}

QString OptionText(int id, const EKivSinHqInfo& info, float under) {
    // Until the underlying's price is known every derived figure is empty.
    if (under <= E) return {};
    const OptionSide side = SideOf(info.gpname);
    const float xqj = info.qq_xqj;
    switch (id) {
        // The underlying's price as a multiple of the option's: 3.00 over 0.15 gives 20.00.
        // Without a last price the text is empty, which also avoids dividing by zero.
        case 1013: return info.nowP > 0.0001f ? Fixed(under / info.nowP, 2) : QString();
        case 1014:
            // The gain from exercising now, with its sign kept: an underlying at 3.00 and a strike
            // of 2.80 give 0.20 for a call and -0.20 for a put.
            if (side == OptionSide::Call) return Price(under - xqj, info.xsflag);
            if (side == OptionSide::Put) return Price(xqj - under, info.xsflag);
            return {};
        case 1015:
            // What the option costs beyond its exercise gain. The gain is floored at zero first,
            // so an option out of the money counts its whole price: 0.25 with 3.00 and 2.80 leaves
            // 0.05 for a call.
            if (side == OptionSide::Call) return Price(info.nowP - std::max(0.0f, under - xqj), info.xsflag);
            if (side == OptionSide::Put) return Price(info.nowP - std::max(0.0f, xqj - under), info.xsflag);
            return {};
        default:
            // Field 1016, the move in percent that the underlying needs for the buyer to break
            // even: a call at 0.25 with strike 2.80 and underlying 3.00 gives (3.05 / 3.00 - 1) *
            // 100 = 1.67. No percent sign is added.
            if (side == OptionSide::Call) return Fixed(((xqj + info.nowP) / under - 1) * 100, 2);
            if (side == OptionSide::Put) return Fixed((1 - (xqj - info.nowP) / under) * 100, 2);
            return Fixed(0, 2);
    }
}

}  // namespace

bool IsPositionBreed(const QString& breed) { return OneOf(breed, {"AGG", "BGG", "KCB", "BKZS", "HYBKZS"}); }

// Maps a label slot to its position. Slots 0 to 2 stand alone; from 3 on, an odd slot and the even
// one after it share a position, so 3 and 4 give 3 and 75 and 76 give 39. The pairs that would be
// 5 and 6 give -5 and -6 when their flag is set, and -1 means there is no such slot.
int GetPosFromIndex(int slot, bool positionMode, bool hasMinus6) {
    if (slot >= 0 && slot <= 2) return slot;
    if (slot < 3 || slot > 76) return -1;
    if (positionMode && (slot == 7 || slot == 8)) return -5;
    if (hasMinus6 && (slot == 9 || slot == 10)) return -6;
    return (slot - 1) / 2 + 2;
}

// True for the first slot of each pair that GetPosFromIndex forms.
bool IsGetLableInfo(int slot) { return slot >= 3 && slot <= 75 && slot % 2 == 1; }

// The range must match the cases that showValue passes to OptionText, the figures that depend on
// the underlying's price.
bool IsQqIndex(int fieldId) { return fieldId >= 1013 && fieldId <= 1016; }

int GetBigSCType(std::uint16_t setcode) {
    static constexpr std::array<std::uint8_t, 77> kClasses = {
        1, 1, 0, 0, 12, 12, 12, 12, 12, 0, 4,  4,  5,  3, 3,  3,  3, 3, 3, 3, 3,  0, 2,  0, 0, 0,
        0, 5, 3, 3, 3,  2,  2,  8,  9,  0, 0,  11, 10, 3, 11, 11, 3, 2, 1, 0, 11, 3, 2,  2, 3, 0,
        0, 0, 0, 0, 8,  8,  9,  0,  3,  0, 11, 0,  0,  0, 0,  0,  0, 0, 0, 2, 0,  0, 13, 0, 3};
    // A setcode past the table gets class 0. showValue casts to 16 bits before calling, so -1
    // arrives as 65535 and ends here as well.
    return setcode < kClasses.size() ? kClasses[setcode] : 0;
}

// The key under which the industry map holds a name: 12 becomes T0012 for the first group and
// plain 12 for the second. Other breeds have no industry.
std::optional<QString> IndustryKey(const QString& breed, int belonghy) {
    if (OneOf(breed, {"AGG", "BGG", "KCB"})) return QString::asprintf("T%04i", belonghy);
    if (OneOf(breed, {"MGGG", "HKGG"})) return QString::number(belonghy);
    return std::nullopt;
}

QString showValue(const EKivGgPzxx& field, const EKivSinHqInfo& r, const ValueContext& context) {
    // A record with neither date nor time holds no quote yet, so every field stays blank, the name
    // included.
    if (r.hqdate == 0 && r.hqtime == 0) return {};
    const int x = r.xsflag;
    const QString& breed = context.breed;
    const bool bgflag = breed == QLatin1String("BGG");
    switch (field.index) {
        case 1: return r.gpname;
        case 2: return Price(r.closeP, x);
        case 3: return Price(r.openP > E ? r.openP : 0, x);
        case 4: return Price(r.maxP > E ? r.maxP : 0, x);
        case 5: return Price(r.minP > E ? r.minP : 0, x);
        case 6:
            if (r.nowP > E) return Price(r.nowP, x);
            // Before the first trade the close stands in for the last price.
            if (r.closeP > E) return Price(r.closeP, x);
            return QStringLiteral("--");
        case 9: return VolumeText(r.volume, true);
        case 10: return AmountText(r.amount, true);
        case 11:
            if (r.nowVol >= 100001) return Unit(static_cast<float>(r.nowVol) / 10000.0f, 1, "万");
            if (r.nowVol == 0) return QStringLiteral("0");
            return Fixed(r.nowVol, 0);
        case 12:
            // The suspension wording takes the place of the change, and field 14 stays empty so
            // that no percentage appears beside it.
            if (Suspended(r, breed)) return F(r.zqflag & 0x1000 ? QStringLiteral("停牌") : QStringLiteral("临时停牌"));
            return Price(Change(r).value_or(0.0f), x);
        case 14: {
            if (Suspended(r, breed)) return {};
            const auto change = Change(r);
            return change ? Percent(*change * 100 / r.closeP) : QStringLiteral("0.00%");
        }
        case 15:
            // The day's range against the close: a high of 10.80 and a low of 10.20 on a close of
            // 10.00 give 6.00%.
            return r.closeP > E && r.nowP > E ? Percent((r.maxP - r.minP) * 100 / r.closeP) : QStringLiteral("0.00%");
        case 16: return Price(r.fjj, x);
        case 17: {
            const int type = GetBigSCType(static_cast<std::uint16_t>(r.setcode));
            // This field has two meanings: for these two classes it shows volInstock as a signed
            // integer, for the rest J_syl, where a value not above zero reads as dashes.
            if (type == 3 || type == 12) return QString::number(static_cast<std::int32_t>(r.volInstock));
            return r.J_syl > 0 ? Fixed(r.J_syl, 2) : QStringLiteral("--");
        }
        case 18: return Percent(r.wb);
        case 19:
        case 20: {
            const std::uint32_t n = field.index == 19 ? r.inside : r.outside;
            return n < 100001 ? Fixed(n, 0) : Unit(static_cast<float>(n) / 10000.0f, 1, "万");
        }
        case 23:
        case 24: {
            const float v = First(field.index == 23 ? r.buyV : r.sellV);
            if (v > 100000.0f) return Unit(v / 10000.0f, 1, "万");
            // An empty order level leaves the text blank, where the volume fields above would
            // print 0.
            return v > 0 ? Fixed(v, 0) : QString();
        }
        case 25:
        case 26: {
            const float p = First(field.index == 25 ? r.buyP : r.sellP);
            return p > E ? Price(p, x) : QString();
        }
        case 35: return Fixed(r.liangbi, 2);
        case 36: return r.ActiveCapital > 0 ? Percent(r.hsl) : QStringLiteral("0.00%");
        case 37: return CapitalText(r.ActiveCapital);
        case 52: return CapitalText(r.J_zgb);
        case 38: {
            if (r.zsflag) return QStringLiteral("--");
            const float p = r.nowP > E ? r.nowP : r.closeP > E ? r.closeP : 0.0f;
            // ActiveCapital counts ten thousands of shares, so the product is in the unit
            // MarketValueText expects: 50,000 at 20.00 gives 1,000,000, shown as 100.0亿. With no
            // price at all the result is 0.0.
            return MarketValueText(r.ActiveCapital * p);
        }
        case 39: return TotalValueText(r.J_zsz);
        case 53: return r.fztj > E ? Price(r.fztj, x) : QStringLiteral("--");
        case 54: return r.fdtj > E ? Price(r.fdtj, x) : QStringLiteral("--");
        case 55: return r.zkts > 0 ? Fixed(r.zkts, 0) : QStringLiteral("--");
        case 56: {
            if (r.zkts <= 0) return QStringLiteral("--");
            const float p = r.nowP > E ? r.nowP : r.closeP;
            // The price is a yearly rate in percent, here turned into what 100 grows to over zkts
            // days: 3.65 for 7 days gives 100.07.
            return Price(p / 365 * r.zkts + 100, x);
        }
        case 57: return Price(r.fiopv, x);
        case 58: {
            const auto premium = PremiumBp(r);
            return premium ? Fixed(*premium, 0) + QStringLiteral(" BP") : QStringLiteral("--");
        }
        // A STAR share's after-hours volume comes in hands (docs/protocol.md,
        // "Volume units"): shown as it comes, its amount of 100 shares a hand.
        case 61:
            if (breed == QLatin1String("KCB")) return VolumeText(r.fphvol, false);
            return Price(r.fphvol, x);
        // 300 hands at a last price of 50 are 300 * 100 * 50 = 1,500,000, shown as 150.0万.
        case 62: return breed == QLatin1String("KCB") ? AmountText(r.fphvol * 100 * r.nowP, false) : QString();
        case 83: return Fixed(r.J_jly, bgflag ? 3 : 2);
        // Without the NaN test the label would read nan.
        case 85: return std::isnan(r.J_jzc) ? QString() : Fixed(r.J_jzc, bgflag ? 3 : 2);
        case 89:
        case 100: return Price(r.clearPrice, x);
        case 92: return QString::number(static_cast<long>(r.nmsgs));
        case 102:
            switch (SideOf(r.gpname)) {
                case OptionSide::Call: return QStringLiteral("认购");
                case OptionSide::Put: return QStringLiteral("认沽");
                case OptionSide::Neither: return {};
            }
            return {};
        case 103: return QStringLiteral("欧式");
        case 106: return QString::number(r.qq_expiredate);
        case 107: return QString::number(static_cast<std::int32_t>(r.volInstock) - r.preVolInstock);
        case 110:
            // NaN needs its own test, because comparing it with the threshold is false and would
            // let it through to the division.
            if (std::isnan(r.J_jzc) || r.J_jzc < E) return QStringLiteral("--");
            if (r.nowP > E) return Fixed(r.nowP / r.J_jzc, 2);
            if (r.closeP > E) return Fixed(r.closeP / r.J_jzc, 2);
            return QStringLiteral("--");
        case 168:
        case 171:
        case 172: return Price(r.nowP, x);
        case 169:
        case 170: return Price(r.jjjz, x);
        case 173: return Price(r.closeP, x);
        case 174: return QString::number(r.hqdate);
        case 1001: return FirstObject(r.buyV);
        case 1002: return FirstObject(r.sellV);
        case 1003: {
            const auto key = IndustryKey(breed, r.belonghy);
            // A breed without a key and a context without a map both give empty text, so the map
            // may be null.
            if (!key || !context.industries) return {};
            return context.industries->value(*key);
        }
        case 1004: return Percent(r.hyzaf);
        case 1006: return r.J_syl_sta > 0 ? Fixed(r.J_syl_sta, 2) : QStringLiteral("--");
        case 1007: return r.J_syl_tim > 0 ? Fixed(r.J_syl_tim, 2) : QStringLiteral("--");
        case 1019: return r.zs_sjl_ttm > 0 ? Fixed(r.zs_sjl_ttm, 2) : QStringLiteral("--");
        case 1011: return Price(r.qq_xqj, x);
        case 1013:
        case 1014:
        case 1015:
        case 1016: return OptionText(field.index, r, context.underlyingPrice);
        default: return {};
    }
}

// The numbers are the states handed to GetUpDownColor: 0 for a rise, 2 for no change, 3 for a
// fall. Only an exact zero counts as no change, and NaN fails both tests and lands on 3.
int UpDownFlag(float d) {
    if (d > 0) return 0;
    if (d == 0) return 2;
    return 3;
}

// The number is ignored: this colour does not depend on rise or fall.
KivColour GetHqColor(const ColourInfo& colours, float) { return colours.Default_Level(); }
// This function and the next two differ only in the colour key they look up.
KivColour GetHqColor2(const ColourInfo& colours, float d) {
    return colours.GetUpDownColor(QStringLiteral("GGHQ1_PriceColor"), UpDownFlag(d));
}
KivColour GetHqColor3(const ColourInfo& colours, float d) {
    return colours.GetUpDownColor(QStringLiteral("GGHQ1_UpDownColor"), UpDownFlag(d));
}
KivColour GetHqColor4(const ColourInfo& colours, float d) {
    return colours.GetUpDownColor(QStringLiteral("GGHQ22_UpDownColor"), UpDownFlag(d));
}

namespace {

KivColour SharedColour(int id, const EKivSinHqInfo& r, const ColourInfo& c, bool positionMode) {
    switch (id) {
        case 6:
        case 168:
        case 171:
        // Without a last price the difference would be minus the close and show as a fall, so 0 is
        // passed to get the unchanged colour.
        case 172: return GetHqColor2(c, r.nowP < E ? 0 : r.nowP - r.closeP);
        case 12:
        case 14: return GetHqColor3(c, Change(r).value_or(0.0f));
        case 58: return GetHqColor3(c, PremiumBp(r).value_or(0.0f));
        case 25:
        case 26: return GetHqColor(c, 0);
        case 18:
        case 173:
        case 1019: return c.GGHQ2_NumColor();
        case 1003: return positionMode ? c.GGHQ22_NameColor() : c.GGHQ1_BtnItemTxtColor();
        case 1004: return GetHqColor4(c, r.hyzaf);
        default: return std::nullopt;
    }
}

// Must list the same ids as SharedColour. An id added only there would keep the caller's default
// colour, and one added only here would get an empty colour.
bool HasSharedColour(int id) {
    switch (id) {
        case 6:
        case 168:
        case 171:
        case 172:
        case 12:
        case 14:
        case 58:
        case 25:
        case 26:
        case 18:
        case 173:
        case 1019:
        case 1003:
        case 1004: return true;
        default: return false;
    }
}

}  // namespace

KivColour GetTextColor(const EKivGgPzxx& field, const EKivSinHqInfo& info, const ColourInfo& colours,
                       bool positionMode) {
    if (HasSharedColour(field.index)) return SharedColour(field.index, info, colours, positionMode);
    return colours.GGHQ2_NumColor();
}

KivColour GetTextColor2(const EKivGgPzxx& field, const EKivSinHqInfo& info, const ColourInfo& colours,
                        bool positionMode) {
    if (HasSharedColour(field.index)) return SharedColour(field.index, info, colours, positionMode);
    // The fixed 1 and -1 select the rise colour for the bid volume and the fall colour for the ask
    // volume, whatever the prices do.
    if (field.index == 1001) return GetHqColor4(colours, 1);
    if (field.index == 1002) return GetHqColor4(colours, -1);
    return colours.GGHQ3_NumColor();
}

QString getOpenStatus(int setcode, int phase) {
    static const char* const kShSz[] = {"开盘前",       "开盘集合竞价", "连续竞价",      "收盘集合竞价", "闭市阶段",
                                        "连续竞价闭市", "盘后连续撮合", "停牌/临时停牌", "可恢复熔断",   "不可恢复熔断",
                                        "盘后停牌",     "波动中断",     "盘中休市"};
    static const char* const kOther[] = {
        "未开盘", "已收盘", "盘前竞价/美股盘前交易", "收盘竞价/美股盘后交易", "盘中休市", "休市", "停牌"};
    const bool bShSz = setcode == 0 || setcode == 1;
    const int count = bShSz ? 13 : 7;
    // Phases count from 1 and the tables from 0. The counts 13 and 7 are the table lengths and
    // must change with them, or the index would run past the end.
    if (phase < 1 || phase > count) return {};
    return F(QString::fromUtf8(bShSz ? kShSz[phase - 1] : kOther[phase - 1]));
}

QString GetGDRDesByFlag(int zqflag) { return zqflag & 0x4000 ? QStringLiteral("含GDR") : QString(); }

QString GetSpecCDRStr(std::uint32_t d) {
    // The number packs three facts into its decimal digits. 10201 lies in the CDR range, its last
    // four digits, 201, mean not yet profitable, and its last two, 01, mean equal voting rights.
    const QString kind = d >= 10000 && d < 20000 ? QStringLiteral("CDR") : QString();
    const std::uint32_t r = d % 10000;
    const QString profit = r >= 100 && r < 200   ? F(QStringLiteral("已盈利"))
                           : r >= 200 && r < 300 ? F(QStringLiteral("尚未盈利"))
                                                 : QString();
    const std::uint32_t t = d % 100;
    const QString votes = t == 1   ? F(QStringLiteral("投票权无差异"))
                          : t == 2 ? F(QStringLiteral("投票权有差异"))
                                   : QString();
    return kind + QLatin1Char(' ') + profit + QLatin1Char(' ') + votes;
}

QString GetSpecStr2(std::uint32_t type) {
    static const char* const kTypes[] = {"创新-协议转让", "创新-做市转让",      "基础-协议转让", "基础-做市转让",
                                         "创新-竞价转让", "基础-竞价转让",      "优先股转让",    "两网及退市(A)",
                                         "两网及退市(B)", "新增挂牌和首日转让", "其他转让"};
    // Types count from 1 to 11; anything else gives an empty text, which GetSpecStr takes as a
    // reason to show nothing.
    if (type < 1 || type > 11) return {};
    return F(QString::fromUtf8(kTypes[type - 1]));
}

QString GetSpecStr(std::uint32_t type, std::uint32_t status, const EKivSinHqInfo& info) {
    const QString b = GetSpecStr2(type);
    if (b.isEmpty()) return {};
    static const char* const kStatus[] = {"正常交易", "首日交易", "新增交易",     "除权",
                                          "除息",     "除权除息", "停牌不可申报", "停牌可申报"};
    QString statusText = status >= 1 && status <= 8 ? F(QString::fromUtf8(kStatus[status - 1])) : QString();
    // These types go on to the longer line with the agreement note; the others end with type and
    // status.
    const bool listed = type == 2 || type == 4 || type == 5 || type == 6;
    if (!listed) {
        if (status == 0) return b;
        return b + QLatin1Char(' ') + statusText;
    }
    QString agreement;
    // Statuses 7 and 8 are the suspended ones, for which no agreement note is made.
    if (status != 7 && status != 8) {
        const bool range = info.minP > E && info.maxP > E;
        const QString can = F(QStringLiteral("可协议转让"));
        // Types 2 and 4 either get the positive note or none. Types 5 and 6 always get one of the
        // two: with a lower limit a close or a day's range is enough, while without a limit only
        // the range counts.
        if (type == 2 || type == 4) {
            if (info.closeP > E || range) agreement = can;
        } else if (info.fdtj > E && (info.closeP > E || range)) {
            agreement = can;
        } else if (info.fdtj < E && range) {
            agreement = can;
        } else {
            agreement = F(QStringLiteral("不可协议转让"));
        }
    }
    // On a first trading day the agreement note replaces the status word.
    if (status == 1 && agreement.size() >= 2) statusText.clear();
    return b + QLatin1Char(' ') + F(QStringLiteral("挂牌")) + QLatin1Char(' ') + statusText + QLatin1Char(' ') +
           agreement;
}

QString StatusLine(const EKivSinHqInfo& r, const QString& breed, int delayMinutes, bool cdrNotes) {
    // The delay notice comes before everything else, so a delayed quote shows no phase or listing
    // notes.
    if (delayMinutes > 0) return QStringLiteral("行情延时最少%1分钟").arg(delayMinutes);
    if (OneOf(breed, {"AGG", "BGG", "KCB"})) {
        const bool bShSz = r.setcode == 0 || r.setcode == 1;
        const QString g = bShSz && (r.zqflag & 0x4000) ? GetGDRDesByFlag(r.zqflag) : QString();
        const QString cdr = cdrNotes && r.dspectype != 0 ? GetSpecCDRStr(r.dspectype) : QString();
        const QString s = breed == QLatin1String("KCB") && r.ksszt >= 1 ? getOpenStatus(r.setcode, r.ksszt) : QString();
        const QString n = g + cdr;
        // The blank is added only when both parts exist, so a single part has no stray space.
        if (!s.isEmpty() && !n.isEmpty()) return s + QLatin1Char(' ') + n;
        return s.isEmpty() ? n : s;
    }
    if (breed == QLatin1String("SBGG") && r.dspectype != 0) return GetSpecStr(r.dspectype, r.dspecstatus, r);
    return {};
}

std::array<bool, 5> BadgesShown(const EKivSinHqInfo& r, const QString& breed) {
    const bool bShSz = r.setcode == 0 || r.setcode == 1;
    // The order here must match the enum in PlaceBadges, which uses the same indexes. The fourth
    // entry tests the ten-thousands digit of dspectype: 20101 gives 2 and shows the badge.
    return {(r.zqflag & 0xC) != 0 || r.setcode == 71, (r.zqflag & 0x2) != 0, bShSz && (r.zqflag & 0x600) != 0,
            (r.dspectype / 10000) % 10 == 2, breed == QLatin1String("KCB")};
}

BadgePlacement PlaceBadges(const std::array<bool, 5>& shown, int w, int y0, float e1, float width, int style) {
    enum { T = 0, R = 1, O = 2, UK = 3, K = 4 };
    BadgePlacement out;
    out.shown = shown;
    out.bgqrflag = shown[T] || shown[R] || shown[O];
    // The order badges take their places: the first of 738, 740, 741, 743;
    // beside 738 the next of 740 and 743; then the rest, 742 last.
    std::vector<int> order;
    // Skips badges that are hidden or already placed, so the passes below may name the same badge
    // again without doubling it.
    const auto add = [&](int b) {
        if (shown[b] && std::find(order.begin(), order.end(), b) == order.end()) order.push_back(b);
    };
    for (int b : {T, R, O, K}) {
        if (shown[b]) {
            add(b);
            break;
        }
    }
    // Beside T comes R if shown, otherwise K ahead of O: with T, O and K shown the order is T, K,
    // O.
    if (shown[T]) shown[R] ? add(R) : add(K);
    for (int b : {T, R, O, K, UK}) add(b);
    if (style != 0) {
        // The badges run from right to left, starting just left of the middle, and fgqrleft
        // follows to the left of the last one. With width 400, e1 10 and w 20 the first badge
        // starts at 170 and the second at 140, leaving fgqrleft at 130.
        const float l = width * 0.5f - e1;
        float x = l - w;
        for (int b : order) {
            out.frames[b] = QRect(static_cast<int>(x), y0, w, w);
            out.fgqrleft = x - e1;
            x -= w + e1;
        }
        // With no badge shown, the limit is where the row would have begun.
        if (!out.fgqrleft) out.fgqrleft = l;
        return out;
    }
    // Stacked at the left edge; with 738 and 740, 740 goes on top.
    if (shown[T] && shown[R] && order.size() >= 2) std::swap(order[0], order[1]);
    int y = y0;
    // Each badge sits 5 below the one before. This style leaves fgqrleft untouched.
    for (int b : order) {
        out.frames[b] = QRect(static_cast<int>(e1), y, w, w);
        y += w + 5;
    }
    return out;
}

std::optional<IndustryClick> IndustryMessage(const QString& breed, int belonghy,
                                             const QMap<QString, QString>& industries) {
    const auto key = IndustryKey(breed, belonghy);
    if (!key) return std::nullopt;
    // The map holds two entries for an industry, such as T0012 for the name and T0012_code for the
    // code. Unless both are present there is no click message.
    const auto code = industries.constFind(*key + QStringLiteral("_code"));
    const auto name = industries.constFind(*key);
    if (code == industries.constEnd() || name == industries.constEnd()) return std::nullopt;
    IndustryClick click;
    if (OneOf(breed, {"MGGG", "HKGG"})) {
        const QString prefix = code->size() >= 2 ? code->left(2) : QString();
        const int n = code->mid(2).toInt();
        // The market prefix becomes an offset on the number after it: HK0123 gives 20123 and
        // US0123 gives 30123. Any other prefix gives 0, and a tail that is not a number counts as
        // 0.
        const int block = prefix == QLatin1String("US") ? n + 30000 : prefix == QLatin1String("HK") ? n + 20000 : 0;
        click.message = {{"MSGTYPE", QStringLiteral("MULTIHQVIEW")},
                         {"PARAM0", *name},
                         {"PARAM1", block},
                         {"PARAM2", QStringLiteral("KivCfgZS")},
                         {"PARAM3", 1},
                         {"PARAM4", 14},
                         {"PARAM5", 1},
                         {"PARAM6", 1}};
    } else {
        // For the share breeds the code travels unchanged as text, inside a list of one security,
        // instead of as a block number.
        click.message = {{"MSGTYPE", QStringLiteral("GGVIEW")},
                         {"PARAM1", 0},
                         {"PARAM0", QVariantList{QVariantMap{
                                        {"ZQNAME", *name}, {"ZQCODE", *code}, {"ZQSETCODE", 1}, {"TARGET", 0}}}}};
    }
    return click;
}

}  // namespace kiv::baseinfo

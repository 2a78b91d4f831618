/*
 * Turns a page's JSON request into binary quote bodies, and the binary answer back into JSON text.
 * PlanMultiHq translates the columns into one bit mask through kColumns and packs the securities
 * into bodies that all carry this mask. DecodeMultiHq takes the mask from the answer, uses it to
 * work out the record length, and lets Store put each four-byte value into its field.
 * RenderMultiHq then asks ColumnText for one text per column. The bit numbers in kColumns and
 * Store, and the column numbers in kColumns and ColumnText, have to agree, or a column shows a
 * value that was not requested.
 */
#include "quote/core/MultiHqQuote.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/Gb18030Text.h"

namespace kiv::quote {
namespace {

// MultiHqMask sets this bit whatever the columns are, because Store fills xsflag from it and the
// price columns are formatted with that many decimals.
constexpr std::uint32_t kDecimalsBit = 0x80000000u;
// Bits 19, 20 and 30 carry no value.
constexpr std::uint32_t kCarryingBits = ~((1u << 19) | (1u << 20) | (1u << 30));
// Market (2 bytes), code (22) and name (44) make the 68 bytes before a record's values. A request
// entry is market and code alone, 2 + 22 = 24.
constexpr qsizetype kRecordHead = 68;
constexpr qsizetype kBodyHead = 24;
constexpr qsizetype kEntrySize = 24;
constexpr qsizetype kCodeWidth = 22;
constexpr qsizetype kNameWidth = 44;

struct ColumnBits {
    int nColID;
    std::uint32_t nMask;
};

// A column computed from several fields asks for several bits: 12 and 14 need 0x11, the close (bit
// 0) and the current price (bit 4), and 107 needs bits 21 and 22. Columns may share bits, since
// the masks are joined with OR.
constexpr ColumnBits kColumns[] = {
    {2, 0x1},      {3, 0x2},        {4, 0x4},        {5, 0x8},           {6, 0x10},          {9, 0x20},
    {10, 0x80},    {11, 0x4000000}, {12, 0x11},      {14, 0x11},         {15, 0xC},          {17, 0x10000},
    {19, 0x100},   {20, 0x200},     {23, 0x1000000}, {1001, 0x1000000},  {24, 0x2000000},    {1002, 0x2000000},
    {25, 0x20000}, {26, 0x40000},   {35, 0x40},      {36, 0x8000000},    {37, 0x800},        {38, 0x810},
    {39, 0x8000},  {46, 0x800000},  {89, 0x800000},  {100, 0x800000},    {52, 0x400},        {83, 0x1000},
    {85, 0x2000},  {110, 0x2000},   {107, 0x600000}, {168, 0x10},        {171, 0x10},        {172, 0x10},
    {169, 0x4000}, {170, 0x4000},   {173, 0x1},      {1003, 0x10000000}, {1004, 0x20000000},
};

QString Format(const char* format, double dValue) {
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // The clamp turns these into at most the 63 characters that are in the buffer, or an empty
    // text.
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, dValue);
    return QString::fromLatin1(buf, std::clamp(n, 0, static_cast<int>(sizeof buf) - 1));
}

// Price and volume levels are lists of texts, as Store writes them, so the first one is parsed
// back into a number; an empty list counts as 0.
float FirstLevel(const QVariantList& levels) { return levels.isEmpty() ? 0.0f : levels.first().toString().toFloat(); }

std::int32_t FirstVolume(const QVariantList& levels) {
    return levels.isEmpty() ? 0 : levels.first().toString().toInt();
}

// A current price not above 0.00001 counts as absent, and the close stands in for it.
float CurrentOrClose(const EKivSinHqInfo& r) { return r.nowP > 0.00001f ? r.nowP : r.closeP; }

// Guards the change columns: without a current price the change would come out as minus the whole
// close, and without a close the percentage would divide by zero. Both columns then show 0.
bool Moves(const EKivSinHqInfo& r) { return r.nowP > 0.00001f && r.closeP > 0.000001f; }

QString Percent(double dValue) { return Format("%.2f%%", dValue); }

// The text of one column of the record.
QString ColumnText(const EKivSinHqInfo& r, int nColID) {
    const int nDec = r.xsflag;
    switch (nColID) {
        case 2:
        case 173: return FormatPrice(r.closeP, nDec);
        case 3: return FormatPrice(r.openP, nDec);
        case 4: return FormatPrice(r.maxP, nDec);
        case 5: return FormatPrice(r.minP, nDec);
        case 6:
        case 168:
        case 171:
        case 172: return FormatPrice(CurrentOrClose(r), nDec);
        case 9: return Format("%.0f", r.volume);
        case 10: return Format("%.2f", r.amount);
        case 11: return QString::number(static_cast<std::int32_t>(r.nowVol));
        case 12: return FormatPrice(Moves(r) ? r.nowP - r.closeP : 0.0f, nDec);
        // With a current price of 10.50 and a close of 10.00 this gives "5.00%", and column 12
        // gives 0.50.
        case 14: return Percent(Moves(r) ? (r.nowP - r.closeP) * 100 / r.closeP : 0.0f);
        case 15: {
            const bool bOk = r.maxP > 0.00001f && r.minP > 0.000001f && r.closeP > 0.000001f;
            return Percent(bOk ? (r.maxP - r.minP) * 100 / r.closeP : 0.0f);
        }
        case 17: return Format("%.2f", r.J_syl);
        case 19: return QString::number(r.inside);
        case 20: return QString::number(r.outside);
        case 23:
        case 1001: return QString::number(FirstVolume(r.buyV));
        case 24:
        case 1002: return QString::number(FirstVolume(r.sellV));
        case 25: return FormatPrice(FirstLevel(r.buyP), nDec);
        case 26: return FormatPrice(FirstLevel(r.sellP), nDec);
        case 35: return Format("%.2f", r.liangbi);
        case 36: return Percent(r.hsl);
        case 37: return Format("%.2f", r.ActiveCapital);
        case 38: return Format("%.2f", r.ActiveCapital * CurrentOrClose(r));
        case 39: return Format("%.2f", r.J_zsz);
        case 46:
        case 89:
        case 100: return Format("%.2f", r.clearPrice);
        case 52: return Format("%.2f", r.J_zgb);
        case 83: return Format("%.2f", r.J_jly);
        case 85:
        case 110: return Format("%.2f", r.J_jzc);
        case 107:
            // The subtraction is done unsigned, where it wraps instead of overflowing, and the
            // cast brings the sign back: 100 - 150 wraps to 4294967246 and shows as -50.
            return QString::number(
                static_cast<std::int32_t>(r.volInstock - static_cast<std::uint32_t>(r.preVolInstock)));
        case 169:
        case 170: return FormatPrice(r.jjjz, nDec);
        case 1003: return QString::number(r.belonghy);
        case 1004: return Percent(r.hyzaf);
        default: return {};  // a column the table does not know renders empty
    }
}

// Stores the value of one mask bit into the record.
void Store(EKivSinHqInfo& r, int nBit, const LEReader& in, qsizetype nAt) {
    // The same four bytes are read in three ways, and the bit's case picks the reading that fits
    // its field. A new case must choose the right one, as a float's bytes taken as an integer give
    // a meaningless number.
    const float f = in.F32(nAt);
    const std::uint32_t u = in.U32(nAt);
    const std::int32_t i = in.I32(nAt);
    switch (nBit) {
        case 0: r.closeP = f; break;
        case 1: r.openP = f; break;
        case 2: r.maxP = f; break;
        case 3: r.minP = f; break;
        case 4: r.nowP = f; break;
        // Volume comes as an integer and the inside and outside volumes as
        // floats, as in the combined quote and the quote lists.
        case 5: r.volume = static_cast<float>(i); break;
        case 6: r.liangbi = f; break;
        case 7: r.amount = f; break;
        case 8: r.inside = WholeVolume(f); break;
        case 9: r.outside = WholeVolume(f); break;
        case 10: r.J_zgb = f; break;
        case 11: r.ActiveCapital = f; break;
        case 12: r.J_jly = f; break;
        case 13: r.J_jzc = f; break;
        case 14: r.jjjz = f; break;
        case 15: r.J_zsz = f; break;
        case 16: r.J_syl = f; break;
        // The list is replaced by a single level, which FirstLevel later parses; "%f" keeps six
        // decimals.
        case 17: r.buyP = {QString::asprintf("%f", f)}; break;
        case 18: r.sellP = {QString::asprintf("%f", f)}; break;
        case 21: r.preVolInstock = i; break;
        case 22: r.volInstock = u; break;
        case 23: r.clearPrice = f; break;
        case 24: r.buyV = {QString::number(i)}; break;
        case 25: r.sellV = {QString::number(i)}; break;
        case 26: r.nowVol = u; break;
        case 27: r.hsl = f; break;
        case 28: r.belonghy = i; break;
        case 29: r.hyzaf = f; break;
        case 31: r.xsflag = i; break;
        default: break;
    }
}

}  // namespace

std::uint32_t WholeVolume(float fValue) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also gives
    // 0.
    if (!(fValue > 0)) return 0;
    // As a float, 4294967295 rounds up to 2^32, so this branch catches 2^32 and above; the largest
    // float below it is 4294967040, which fits 32 bits.
    return fValue >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(std::lround(fValue));
}

QString FormatPrice(double dValue, int nDecimals) {
    // Decimals beyond 10 come from a damaged answer.
    char buf[64];
    // The clamp also covers a negative count, which printf would take as no precision at all and
    // print with six decimals. For 10.5 and 2 decimals the text is "10.50".
    const int n = std::snprintf(buf, sizeof buf, "%.*f", std::clamp(nDecimals, 0, 10), dValue);
    return QString::fromLatin1(buf, std::clamp(n, 0, static_cast<int>(sizeof buf) - 1));
}

std::uint32_t MultiHqColumnMask(int nColID) {
    for (const ColumnBits& c : kColumns)
        if (c.nColID == nColID) return c.nMask;
    // An unknown column adds no bit to the request but keeps its place in the list, so its cell is
    // rendered as an empty text.
    return 0;
}

std::uint32_t MultiHqMask(const QList<int>& colIDs) {
    // Columns 4 and 14 give 0x4 | 0x11 | 0x80000000 = 0x80000015, four values per record.
    std::uint32_t nMask = kDecimalsBit;
    for (int nColID : colIDs) nMask |= MultiHqColumnMask(nColID);
    return nMask;
}

std::optional<MultiHqPlan> PlanMultiHq(const QString& description) {
    // The escapes are undone before parsing, so a literal percent sign in the JSON has to arrive
    // as %25.
    const QString text = QUrl::fromPercentEncoding(description.toUtf8());
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();

    struct Entry {
        std::int16_t nMarket;
        QByteArray code;
    };
    // The index is the nTarget of the bodies. Splitting by market keeps the given order within
    // each list but not across the two.
    std::vector<Entry> lists[2];
    for (const QJsonValue& v : root.value(QStringLiteral("StkInfo")).toArray()) {
        const QJsonArray item = v.toArray();
        // Going through QVariant accepts the market as a number or as text, 1 or "1". A missing or
        // unreadable market becomes 0, and a missing code becomes empty text.
        const int nGiven = item.at(0).toVariant().toInt();
        // Clamping comes before narrowing: 65537 cast straight to 16 bits would become market 1
        // and go to the wrong target, whereas here it becomes 32767. Anything below -1 becomes -1.
        const auto nMarket = static_cast<std::int16_t>(std::clamp(nGiven, -1, 32767));
        const bool bFirst = nMarket >= -1 && nMarket <= 1;
        lists[bFirst ? 0 : 1].push_back({nMarket, item.at(1).toVariant().toString().toUtf8()});
    }
    if (lists[0].empty() && lists[1].empty()) return std::nullopt;

    MultiHqPlan plan;
    plan.colArray = root.value(QStringLiteral("ColID")).toArray().toVariantList();
    // An ID that is no number becomes 0, which the table does not hold, so the column positions
    // still match the page's list.
    for (const QVariant& id : plan.colArray) plan.colIDs.push_back(id.toInt());
    plan.nMask = MultiHqMask(plan.colIDs);
    for (std::uint32_t nTarget = 0; nTarget < 2; ++nTarget) {
        const std::vector<Entry>& list = lists[nTarget];
        // A list of 170 securities makes bodies of 80, 80 and 10; an empty list makes none.
        for (std::size_t nFrom = 0; nFrom < list.size(); nFrom += kMultiHqChunk) {
            const std::size_t n = std::min<std::size_t>(kMultiHqChunk, list.size() - nFrom);
            // A full body is 24 + 24 * 80 = 1944 bytes. The count at offset 22 must equal the
            // number of entries written after the head.
            LEWriter w(kBodyHead + kEntrySize * static_cast<qsizetype>(n));
            w.U16(0, kMultiHqFuncID);
            w.U32(2, plan.nMask);
            w.U16(22, static_cast<quint16>(n));
            for (std::size_t i = 0; i < n; ++i) {
                const qsizetype nAt = kBodyHead + kEntrySize * static_cast<qsizetype>(i);
                w.I16(nAt, list[nFrom + i].nMarket);
                w.Text(nAt + 2, list[nFrom + i].code, kCodeWidth);
            }
            plan.bodies.push_back({nTarget, w.Take()});
        }
    }
    return plan;
}

std::vector<EKivSinHqInfo> DecodeMultiHq(const QByteArray& data) {
    const LEReader in(data);
    // The layout follows the mask in the answer, not the one requested, so the values are split
    // correctly even when the two differ.
    const std::uint32_t nMask = in.U32(0);
    const int nCount = std::max<int>(0, in.I16(24));
    // All records of one answer have the same length. Mask 0x80000015 has four carrying bits, so
    // each takes 68 + 16 = 84 bytes. Bits 19, 20 and 30 must be left out of the count, or every
    // record after the first would be read from the wrong place.
    const qsizetype nRecord = kRecordHead + 4 * std::popcount(nMask & kCarryingBits);
    std::vector<EKivSinHqInfo> records;
    qsizetype nAt = 26;
    for (int n = 0; n < nCount && in.Has(nAt, nRecord); ++n, nAt += nRecord) {
        EKivSinHqInfo r;
        r.setcode = in.I16(nAt);
        r.gpcode = DecodeGb18030Field(in.Text(nAt + 2, kCodeWidth)).value_or(QString());
        r.gpname = DecodeGb18030Field(in.Text(nAt + 2 + kCodeWidth, kNameWidth)).value_or(QString());
        qsizetype nValue = nAt + kRecordHead;
        // Values are packed in ascending bit order without gaps, so nValue moves on only for a bit
        // that carries one. A bit Store has no field for would still have to be stepped over.
        for (int nBit = 0; nBit < 32; ++nBit) {
            const std::uint32_t bit = 1u << nBit;
            if (!(nMask & bit & kCarryingBits)) continue;
            Store(r, nBit, in, nValue);
            nValue += 4;
        }
        records.push_back(std::move(r));
    }
    return records;
}

void AppendJsonString(QString& out, const QString& text) {
    out += u'"';
    for (QChar c : text) {
        switch (c.unicode()) {
            case u'"': out += QLatin1String("\\\""); break;
            case u'\\': out += QLatin1String("\\\\"); break;
            case u'\n': out += QLatin1String("\\n"); break;
            case u'\r': out += QLatin1String("\\r"); break;
            case u'\t': out += QLatin1String("\\t"); break;
            default:
                if (c.unicode() < 0x20) out += QString::asprintf("\\u%04x", c.unicode());
                else out += c;
        }
    }
    out += u'"';
}

QString RenderMultiHq(const std::vector<EKivSinHqInfo>& records, const QList<int>& colIDs) {
    // "ColID" is a string that holds a bracketed list, not a JSON array, so a reader has to parse
    // it a second time: {"ColID":"[2,4]","StkInfo":[...]}.
    QString out = QStringLiteral("{\"ColID\":\"[");
    for (qsizetype i = 0; i < colIDs.size(); ++i) {
        if (i) out += u',';
        out += QString::number(colIDs[i]);
    }
    out += QLatin1String("]\",\"StkInfo\":[");
    bool bFirst = true;
    for (const EKivSinHqInfo& r : records) {
        if (!bFirst) out += u',';
        bFirst = false;
        out += u'[';
        out += QString::number(r.setcode);
        out += u',';
        AppendJsonString(out, r.gpcode);
        out += u',';
        AppendJsonString(out, r.gpname);
        // A row starts with the market as a number and the code and name as texts, so the column
        // at index i of colIDs stands at index 3 + i of the row.
        for (int nColID : colIDs) {
            out += u',';
            AppendJsonString(out, ColumnText(r, nColID));
        }
        out += u']';
    }
    out += QLatin1String("]}");
    return out;
}

}  // namespace kiv::quote

/*
 * Decodes one answer dictionary into a grid of columns and text cells, then serves the screens'
 * lookups and row building from it. A parse fills the column list, the id-to-column hash and the
 * rows together, and every later lookup goes from field id to column to cell. The row builders
 * read cells as text through that lookup, convert them where a number is needed, and append texts
 * and a colour to the caller's list. Parse first: before that, each lookup finds nothing and
 * yields "" or -1.
 */
#include "web/parse/ParseRecv.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include <QDate>

#include "feature/ixwrapper.h"
#include "ui/common/KivColorSet.h"
#include "ui/common/ZjgfInfoClass.h"
#include "ui/config/CustomSetting.h"

namespace {

// Hiding clears the visible flag and withholds a visible number, but the cells are still stored.
// Fields 130 and 1231 are hidden here and yet read by the colour rules below.
constexpr int kHiddenIds[] = {100, 125, 130, 166, 168, 250, 307, 397, 960, 1213, 1231, 1233, 1286, 1289};

QString Text(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }

// What a query kind adds to a row: texts of fields, then a colour chosen by
// one rule from one field.
enum class ColourRule { ProfitLoss, BuySell, FundFlag, Currency, Zqxx, Red, None };

// colourField counts only for the rules that read a single field; Zqxx, Red and None ignore it.
// The lists refer to arrays they do not own, which live as long as the static table, so don't
// assign a temporary list to a rule.
struct KindRule {
    std::initializer_list<int> kinds;
    std::initializer_list<int> texts;
    ColourRule colour;
    int colourField;
};

// A kind belongs in one entry only, because the search stops at the first match. Kind 7, for
// example, appends the texts of fields 100 and 130, then the buy/sell colour of field 130. Kind 10
// has no entry, since getItemData builds it by hand.
const KindRule kKindRules[] = {
    {{6, 17, 30, 73, 146}, {}, ColourRule::ProfitLoss, 204},
    {{36}, {}, ColourRule::ProfitLoss, 5528},
    {{7, 12, 120, 138}, {100, 130}, ColourRule::BuySell, 130},
    {{27}, {400}, ColourRule::BuySell, 400},
    {{58, 59, 211}, {130}, ColourRule::BuySell, 130},
    {{87}, {400}, ColourRule::BuySell, 400},
    {{18, 23, 34, 74, 75, 76, 90, 91, 92}, {}, ColourRule::BuySell, 400},
    {{31, 32, 33, 57}, {}, ColourRule::BuySell, 130},
    {{19, 21}, {}, ColourRule::FundFlag, 411},
    {{143, 145}, {}, ColourRule::Currency, 132},
    {{28},
     {122, 950, 128, 129, 450, 454, 455, 456, 463, 457, 458, 459, 465, 467, 952, 953, 417, 146, 452, 429, 408},
     ColourRule::None,
     0},
    {{60, 142, 144}, {}, ColourRule::Zqxx, 0},
    {{61, 84, 85, 100, 124}, {}, ColourRule::Red, 0},
};

// Null for a kind without an entry; otherwise a pointer into the static table, which stays valid.
const KindRule* RuleOf(int kind) {
    for (const KindRule& rule : kKindRules) {
        for (int k : rule.kinds) {
            if (k == kind) return &rule;
        }
    }
    return nullptr;
}

// The currency name of the query rows: 0 renminbi, 1 US dollar, any other
// value Hong Kong dollar (unlike GetBzStr, whose default is renminbi).
QString RowCurrencyName(int bz) {
    if (bz == 0) return QStringLiteral("人民币");
    if (bz == 1) return QStringLiteral("美元");
    return QStringLiteral("港币");
}

}  // namespace

ParseRecv::ParseRecv(const CustomSetting* custom, const KivColorSet* colors, TextWidth width)
    : m_custom(custom), m_colors(colors), m_width(std::move(width)) {
    // Copied once here, whereas edition() asks the settings again on each call.
    if (m_custom) m_fiosversion = m_custom->fiosversion();
}

QString ParseRecv::edition() const { return m_custom ? m_custom->m_qsjc() : QString(); }

KivRgba ParseRecv::noteColor() const {
    return m_colors ? m_colors->GetColor(QStringLiteral("TradeList"), QStringLiteral("NoteTxtColor")) : kWhite;
}

KivRgba ParseRecv::downColor() const {
    return m_colors ? m_colors->GetColor(QStringLiteral("Default"), QStringLiteral("Down")) : kWhite;
}

int ParseRecv::parseit(const QVariantMap& answer) { return parse(answer, Variant::Full); }

int ParseRecv::parseit2(const QVariantMap& answer) { return parse(answer, Variant::Second); }

// The ids and the two titles hide a column in every edition; the edition then adds at most one
// rule. Under "MERF", field 131 is hidden by parseit but stays visible after parseit2.
bool ParseRecv::hiddenColumn(int fieldId, const QString& title, Variant variant) const {
    for (int id : kHiddenIds) {
        if (id == fieldId) return true;
    }
    if (title == QStringLiteral("参数") || title == QStringLiteral("(参数)操作数据")) return true;
    const QString code = edition();
    if (code == QLatin1String("PELW")) return title == QStringLiteral("参考保本价");
    if (code == QLatin1String("MERF")) return variant == Variant::Full && fieldId == 131;
    if (code == QLatin1String("KUSN")) return title == QStringLiteral("委托类型");
    return false;
}

// The width functions the grids hand in keep their own memory of the texts
// they lay out (and sum plain ASCII from glyph advances): a second cache
// here would cost more than it saves.
int ParseRecv::measure(const QString& text) const { return text.isEmpty() || !m_width ? 0 : m_width(text); }

// Failures return before anything is cleared, so the grid of an earlier parse stays in place; go
// by the return value or bsucflag. Success leaves the error texts untouched, so they mean
// something only after a failure.
int ParseRecv::parse(const QVariantMap& answer, Variant variant) {
    // A missing "ERR_CODE" converts to 0 and so passes as no error. "S1" marks an error given by
    // the dictionary, "S2" one found inside the answer text itself.
    const int errCode = answer.value(QStringLiteral("ERR_CODE")).toInt();
    if (errCode != 0) {
        bsucflag = false;
        psErrorSign = QStringLiteral("S1");
        psErrorNum = QString::number(errCode);
        psErrorData = answer.value(QStringLiteral("ERR_INFO")).toString();
        return 3;
    }
    IXCommon ix;
    ix.ReadInitHttp5XStr("0", answer.value(QStringLiteral("KEY_DATA")).toString().toStdString());
    const int fieldCount = ix.GetFieldNum();
    const int total = ix.GetTotalReturn();
    // Stored before the return number is checked, so a refused answer also leaves its total here.
    if (variant == Variant::Full) ntotalnum = total;
    const int returnNo = ix.GetReturnNo();
    if (returnNo != 0) {
        bsucflag = false;
        psErrorSign = QStringLiteral("S2");
        psErrorNum = QString::number(returnNo);
        psErrorData = Text(ix.GetErrInfo(kIXEncodingGB18030));
        return 3;
    }

    nrownum = 0;
    ncolnum = 0;
    bsucflag = true;
    sFieldColstr.clear();
    coldict.clear();
    coldict.reserve(10);
    sData.clear();
    ix.MoveToFirst();

    int visible = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const std::optional<IXFieldInfoDict> info = ix.GetFieldInfoAt(i, kIXEncodingGB18030);
        if (!info) continue;
        RecvField column;
        // The index is the position in the answer, not in the list: a field without info is
        // skipped, yet the rows keep a cell for it. getFieldData relies on this to pick the right
        // cell.
        column.setIndex(i);
        column.setM_dwFieldId(info->FieldID);
        column.setM_sFieldName(Text(info->FieldName));
        const bool hidden = hiddenColumn(info->FieldID, column.m_sFieldName(), variant);
        column.setM_bvisible(!hidden);
        if (!hidden) column.setNvisibleindex(visible++);
        column.setMaxwidth(measure(column.m_sFieldName()));
        // Must come before the append, while the list size still equals the position the new
        // column will take. If a field id occurs twice, the later column replaces the earlier one
        // in the lookup.
        coldict.insert(QString::number(info->FieldID), static_cast<int>(sFieldColstr.size()));
        sFieldColstr.append(column);
        ++ncolnum;
    }

    bool onRow = ix.MoveToFirst();
    // Stops at the announced total or when the cursor reports no further row, whichever comes
    // first. With 100 announced and 20 delivered, nrownum ends at 20 while ntotalnum, after
    // parseit, is 100.
    for (int r = 0; r < total && onRow; ++r, onRow = ix.MoveNext()) {
        QStringList row;
        row.reserve(fieldCount);
        for (int j = 0; j < fieldCount; ++j) {
            QString cell = Text(ix.GetItemValue3_st(j, false, kIXEncodingGB18030));
            // Cleared before measuring, so the placeholder neither shows nor widens its column.
            if (cell == QLatin1String("(null)")) cell.clear();
            if (j < sFieldColstr.size()) {
                RecvField& column = sFieldColstr[j];
                const int width = measure(cell);
                if (width > column.maxwidth()) column.setMaxwidth(width);
            }
            row.append(cell);
        }
        sData.append(row);
        ++nrownum;
    }
    return 0;
}

// A row out of range, an unknown field and a missing cell all give "", so callers cannot tell them
// from an empty cell.
QString ParseRecv::getFieldData(int row, int fieldId) const {
    if (row < 0 || row >= sData.size()) return QLatin1String("");
    const auto found = coldict.constFind(QString::number(fieldId));
    if (found == coldict.constEnd()) return QLatin1String("");
    const QStringList& cells = sData.at(row);
    const int index = sFieldColstr.at(*found).index();
    if (index < 0 || index >= cells.size()) return QLatin1String("");
    return cells.at(index);
}

int ParseRecv::getKivIdIndex(int fieldId) const {
    const auto found = coldict.constFind(QString::number(fieldId));
    return found == coldict.constEnd() ? -1 : sFieldColstr.at(*found).nvisibleindex();
}

int ParseRecv::getKivIdIndex2(int fieldId) const {
    const auto found = coldict.constFind(QString::number(fieldId));
    if (found == coldict.constEnd()) return -1;
    const RecvField& column = sFieldColstr.at(*found);
    // Hidden columns get no number in parse, so the flag decides here, not the stored index.
    return column.m_bvisible() ? column.nvisibleindex() : -1;
}

double ParseRecv::fieldDouble(int row, int fieldId) const { return getFieldData(row, fieldId).toDouble(); }

ParseRecv::ItemList& ParseRecv::getItemData(ItemList& items, int row, int kind) const {
    const KindRule* rule = RuleOf(kind);
    // Kind 10 yields seven items: the currency name, five texts as received and the colour of
    // field 204. No total is worked out here, unlike in getItemData2.
    if (kind == 10) {
        items.append(RowCurrencyName(getFieldData(row, 132).toInt()));
        for (int field : {300, 301, 205, 310, 204}) items.append(getFieldData(row, field));
        items.append(QVariant::fromValue(GetUIColorFromfdyk(static_cast<float>(fieldDouble(row, 204)))));
        return items;
    }
    if (!rule) {
        items.append(QVariant::fromValue(noteColor()));
        return items;
    }
    for (int field : rule->texts) items.append(getFieldData(row, field));
    KivRgba colour;
    switch (rule->colour) {
        case ColourRule::ProfitLoss:
            colour = GetUIColorFromfdyk(static_cast<float>(fieldDouble(row, rule->colourField)));
            break;
        case ColourRule::BuySell: colour = GetUIColorFromMmbz(getFieldData(row, rule->colourField)); break;
        case ColourRule::FundFlag: colour = GetUIColorFromJjbs(getFieldData(row, rule->colourField).toInt()); break;
        case ColourRule::Currency: colour = GetUIColorFromBZ(getFieldData(row, rule->colourField).toInt()); break;
        // A non-empty field 1231 means red whatever the profit. Otherwise field 265 decides if
        // positive, else field 1165: with 265 at -3 and 1165 at 2 the colour is red, and with 1165
        // empty it is the note colour.
        case ColourRule::Zqxx:
            if (!getFieldData(row, 1231).isEmpty()) {
                colour = kRed;
            } else {
                const double profit = fieldDouble(row, 265);
                colour = GetUIColorFromfdyk(static_cast<float>(profit > 0 ? profit : fieldDouble(row, 1165)));
            }
            break;
        case ColourRule::Red: colour = kRed; break;
        // Returns before the colour is appended, so a kind 28 list ends with a text.
        case ColourRule::None: return items;
    }
    items.append(QVariant::fromValue(colour));
    return items;
}

ParseRecv::ItemList& ParseRecv::getItemData1(ItemList& items, int row, int kind, bool* flag) const {
    if (flag) *flag = true;
    if (kind != 27) {
        items.append(QVariant::fromValue(noteColor()));
        return items;
    }
    // Compares with the local date of the device; an empty field 142 never matches. On a mismatch
    // nothing is appended, which is the only sign for a caller that passed no flag.
    if (getFieldData(row, 142) == QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))) {
        items.append(getFieldData(row, 130));
        items.append(QVariant::fromValue(GetUIColorFromMmbz(getFieldData(row, 130))));
    } else if (flag) {
        *flag = false;
    }
    return items;
}

// Works on a copy of the holder's record and stores it at the end. Kind 10 restarts its total on
// each call, while kinds 69 and 81 add to the total already there, so call them once per row.
ParseRecv::ItemList& ParseRecv::getItemData2(ItemList& items, int row, int kind, bool xyflag, ZjgfInfoClass* zjgf,
                                             int qsid) const {
    if (kind != 10 && kind != 69 && kind != 81) {
        items.append(QVariant::fromValue(kWhite));
        return items;
    }
    // An empty currency field converts to 0 and is taken as renminbi. Only currency 1 gets three
    // decimals: 1234.5 becomes "1234.500", elsewhere "1234.50".
    const int c = getFieldData(row, 132).toInt();
    const char* format = c == 1 ? "%.3f" : "%.2f";
    const auto number = [format](double value) { return QString::asprintf(format, value); };
    const auto v = [this, row](int field) { return fieldDouble(row, field); };

    items.append(RowCurrencyName(c));
    // A currency without a slot in the summary (outside 0 to 2) still gets
    // its row, worked out from its own values in a scratch record; the
    // holder's record is left as it is.
    const bool slotted = c >= 0 && c <= 2;
    st_zjgfinfo info = slotted && zjgf ? zjgf->stzjgf() : st_zjgfinfo{};
    // These point into the local copy, so writing through totals changes what is stored back. The
    // market values and profits are only read here: they must already be in the holder's record,
    // and are 0 without one.
    double* totals = kind == 10 ? info.zzc : kind == 69 ? info.jjzzc : info.lczzc;
    const double* value = kind == 10 ? info.zsz : kind == 69 ? info.jjzsz : info.lczsz;
    const double* profit = kind == 10 ? info.fdyk : kind == 69 ? info.jjfdyk : info.lcfdyk;
    const int slot = slotted ? c : 0;

    info.kqzj[slot] = v(302);
    info.ye[slot] = v(300);
    items.append(number(info.ye[slot]));
    info.keyong[slot] = v(301);
    items.append(number(info.keyong[slot]));
    if (kind == 10) {
        // Assigned, not added. With keyong 50, zsz 200, djzj 10 and ztzj 5, the total grows from
        // 50 to 250, 260 and 265, or stays at 260 when qsid is 53.
        totals[slot] = info.keyong[slot];
    } else {
        totals[slot] += info.keyong[slot];
    }
    items.append(number(value[slot]));
    if (kind == 10) info.zzc[slot] += info.zsz[slot];
    info.djzj[slot] = v(161);
    totals[slot] += info.djzj[slot];
    info.ztzj[slot] = v(280);
    if (qsid != 53) totals[slot] += info.ztzj[slot];
    info.gtzzc[slot] = v(310);

    if (kind == 10) {
        const QString code = edition();
        if (code == QLatin1String("VOLQ") || (code == QLatin1String("MERF") && !xyflag) ||
            code == QLatin1String("WIPU")) {
            // In these editions field 310 replaces the computed sum, both in the row and in the
            // stored record.
            info.zzc[slot] = info.gtzzc[slot];
        }
        items.append(number(info.zzc[slot]));
    } else {
        const QString text = getFieldData(row, 310);
        // The text of field 310 is shown as received when it holds a figure; the record still
        // keeps the computed total.
        items.append(!text.isEmpty() && text != QStringLiteral("－") ? text : number(totals[slot]));
    }
    items.append(number(profit[slot]));
    items.append(QVariant::fromValue(GetUIColorFromfdyk(static_cast<float>(profit[slot]))));
    if (slotted && zjgf) zjgf->setStzjgf(info);
    return items;
}

QString ParseRecv::GetBzStr(int bz) {
    if (bz == 2) return QStringLiteral("港币");
    if (bz == 1) return QStringLiteral("美元");
    return QStringLiteral("人民币");
}

// The letters are tested first because toInt turns "A" into 0, which would come out red. An empty
// or otherwise non-numeric flag does take that path and is red.
KivRgba ParseRecv::GetUIColorFromMmbz(const QString& flag) const {
    if (flag == QLatin1String("A")) return downColor();
    if (flag == QLatin1String("V")) return kRed;
    switch (flag.toInt()) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 7: return downColor();
        case 0:
        case 6: return kRed;
        default: return noteColor();
    }
}

KivRgba ParseRecv::GetUIColorFromfdyk(float value) const {
    if (value > 0) return kRed;
    if (value < 0) return downColor();
    return noteColor();
}

KivRgba ParseRecv::GetUIColorFromJjbs(int value) const { return value == 1 ? kRed : noteColor(); }

KivRgba ParseRecv::GetUIColorFromBZ(int bz) const {
    if (bz == 0) return kRed;
    if (bz == 1) return downColor();
    return noteColor();
}

KivRgba ParseRecv::GetUIColorFromDisplayColor(int) { return kRed; }

// parse and generror write the signs "S1", "S2" and "S", which match no pair here; a match needs a
// sign and number set through the public members.
bool ParseRecv::IsTimeOut() const {
    if (bsucflag) return false;
    static const std::array<std::pair<const char*, const char*>, 5> kPairs{
        {{"T", "-100"}, {"R", "-101"}, {"R", "-102"}, {"R", "-103"}, {"F", "423"}}};
    for (const auto& [sign, number] : kPairs) {
        if (psErrorSign == QLatin1String(sign) && psErrorNum == QLatin1String(number)) return true;
    }
    return false;
}

bool ParseRecv::IsTimeOut2() const { return psErrorSign == QLatin1String("T") && psErrorNum == QLatin1String("-100"); }

// Sets the error texts only; bsucflag keeps its value.
void ParseRecv::generror() {
    psErrorSign = QStringLiteral("S");
    psErrorNum = QStringLiteral("-104");
    psErrorData = QStringLiteral("应答包处理失败");
}

// For the bytes C4 E3 41 C4 with len 4, the pair C4 E3 and the 41 stay, and the last C4 becomes 0
// because its trail byte would lie outside len. Every path returns true, even for a null buffer.
bool ParseRecv::cleanHalfCharacter(char* buffer, int len) {
    if (!buffer) return true;
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    for (int i = 0; i < len; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80) continue;
        if (b >= 0x81 && b <= 0xFE && i + 1 < len) {
            const unsigned char t = bytes[i + 1];
            if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) {
                // Steps over the trail byte; otherwise E3 in C4 E3 41 would be taken as a new lead
                // and swallow the 41.
                ++i;
                continue;
            }
        }
        bytes[i] = 0;
    }
    return true;
}

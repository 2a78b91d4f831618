/*
 * Converts a user formula between a dictionary of Unicode texts and a tag_INDEXINFO record of GBK
 * bytes. On the way in, the required texts are checked, the definition's line breaks normalised
 * and the texts converted strictly before a record is made, so a failure gives null and a reason
 * rather than a half-filled record. On the way out, a text that cannot be decoded becomes empty,
 * and axis and version values are listed that the way in does not read.
 */
#include "quote/core/UserFormulaDict.h"

#include <cstring>

#include <QVariantList>

#include "SessionManager/bridge/text/GbkText.h"
#include "quote/core/Gb18030Text.h"

namespace kiv::quote {

std::optional<QByteArray> StrictGbk(const QString& text) {
    const GbkConversion conversion = UTF8ToGBKStrict(text.toUtf8());
    if (!conversion.ok()) return std::nullopt;
    return conversion.gbk;
}

// Steps through the bytes, taking one from 0x81 up as the first of a pair, so that a pair is not
// split. Three pairs with nMax 5 are cut to 4 bytes, since 4 + 2 exceeds 5. If the text ends in a
// lone first byte, nEnd may pass the size by one and left returns the whole text.
QByteArray CutAtCharacter(const QByteArray& gbk, qsizetype nMax) {
    qsizetype nEnd = 0;
    while (nEnd < gbk.size()) {
        const qsizetype nWidth = static_cast<unsigned char>(gbk[nEnd]) >= 0x81 ? 2 : 1;
        if (nEnd + nWidth > nMax) break;
        nEnd += nWidth;
    }
    return gbk.left(nEnd);
}

// Copies at most nSize - 1 bytes into the cleared field, so the last byte stays zero and ends the
// text. nSize must be at least 1. The cut here falls on any byte, so callers shorten or check the
// text first.
void CopyFormulaField(char* field, std::size_t nSize, const QByteArray& bytes) {
    std::memset(field, 0, nSize);
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(bytes.size(), nSize - 1));
}

namespace {

QString FieldText(const char* field, std::size_t nSize) {
    return DecodeGb18030Field(QByteArrayView(field, static_cast<qsizetype>(nSize))).value_or(QString());
}

// The buffer must end in a zero byte, since strlen finds its length; a null pointer reads as empty
// text.
QString BufferText(const char* text) {
    return text
               ? DecodeGb18030Bytes(QByteArrayView(text, static_cast<qsizetype>(std::strlen(text)))).value_or(QString())
               : QString();
}

std::optional<float> Number(const QVariant& value) {
    // The flag tells a real 0 from a value that is no number; a numeric text such as "12" is
    // accepted.
    bool bOk = false;
    const float f = value.toFloat(&bOk);
    if (!bOk) return std::nullopt;
    return f;
}

// One parameter slot from its entry; false (slot untouched) when the entry
// is short or malformed.
bool ReadParameter(const QVariant& entry, tag_ParaInfo& slot) {
    QVariant name;
    QVariantList values;
    // An entry is either a map with named values or a list in the order name, minimum, maximum,
    // step, default. Both are brought to one name and four values in that order.
    if (entry.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = entry.toMap();
        // Five other keys would pass this count, but a missing name then fails the string test and
        // a missing number fails in Number.
        if (map.size() < 5) return false;
        name = map.value(QStringLiteral("acParaName"));
        for (const char* key : {"nMin", "nMax", "nStep", "nDefault"}) values.push_back(map.value(QLatin1String(key)));
    } else if (entry.typeId() == QMetaType::QVariantList) {
        const QVariantList list = entry.toList();
        if (list.size() < 5) return false;
        name = list[0];
        values = list.mid(1, 4);
    } else {
        return false;
    }
    if (name.typeId() != QMetaType::QString) return false;
    const std::optional<QByteArray> gbk = StrictGbk(name.toString());
    if (!gbk) return false;
    // The numbers are gathered here first, so that a bad fourth one does not leave the slot half
    // written.
    float afNumbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<float> f = Number(values[i]);
        if (!f) return false;
        afNumbers[i] = *f;
    }
    CopyFormulaField(slot.acParaName, sizeof slot.acParaName, CutAtCharacter(*gbk, sizeof slot.acParaName - 1));
    slot.nMin = afNumbers[0];
    slot.nMax = afNumbers[1];
    slot.nStep = afNumbers[2];
    slot.nDefault = afNumbers[3];
    return true;
}

void Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
}

}  // namespace

// Turns the literal texts "/r/n" and "/n" into line feeds, but only at the start or after a
// semicolon, because elsewhere the slash may divide. In "A:=C/n;/nB:=1;" the first "/n" follows C
// and stays, while the second follows the semicolon and becomes a line feed.
QString OldLineBreaksAsLineFeeds(const QString& text) {
    static const QString kOldCrLf = QStringLiteral("/r/n");
    static const QString kOldLf = QStringLiteral("/n");
    QString out;
    out.reserve(text.size());
    bool bStatementEnd = true;  // where a division cannot stand
    QChar quote;                // the quote of a text being read, or none
    bool bComment = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        // Quoted texts and comments in braces are copied unchanged. A quote ends only at its own
        // kind of mark, and quote marks inside a comment mean nothing; one left open runs to the
        // end of the text.
        if (!quote.isNull() || bComment) {
            if (c == quote) quote = QChar();
            if (bComment && c == u'}') bComment = false;
            out += c;
            ++i;
            continue;
        }
        if (bStatementEnd && c == u'/') {
            const qsizetype nOld = QStringView(text).sliced(i).startsWith(kOldCrLf) ? kOldCrLf.size()
                                   : QStringView(text).sliced(i).startsWith(kOldLf) ? kOldLf.size()
                                                                                    : 0;
            if (nOld) {
                out += u'\n';
                i += nOld;
                // bStatementEnd stays true, so each "/n" in a run such as ";/n/n" is converted.
                continue;
            }
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'{') {
            bComment = true;
        } else if (c == u';') {
            bStatementEnd = true;
        } else if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n') {
            // Blanks and real line breaks leave the state alone, so the "/n" in "; /n" is still
            // converted.
            bStatementEnd = false;
        }
        out += c;
        ++i;
    }
    return out;
}

QString NormaliseFormulaLineBreaks(QString text) {
    // "<br>" has to be replaced before the scan: "A;<br>/nB" then gives two line feeds. Left in
    // place, its "<" would count as the start of a statement and the "/n" would stay as text.
    return OldLineBreaksAsLineFeeds(text.replace(QStringLiteral("<br>"), QStringLiteral("\n")))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

std::unique_ptr<FormulaRecord> FormulaRecordFromDictionary(const QVariantMap& dict, QString* error) {
    for (const char* key : {"acCode", "acName", "lpszDefTxt"}) {
        // An absent key has no string type and fails here just as a number does; an empty text
        // passes.
        if (dict.value(QLatin1String(key)).typeId() != QMetaType::QString) {
            Fail(error, QStringLiteral("%1 is missing").arg(QLatin1String(key)));
            return nullptr;
        }
    }
    const std::optional<QByteArray> code = StrictGbk(dict.value(QStringLiteral("acCode")).toString());
    const std::optional<QByteArray> name = StrictGbk(dict.value(QStringLiteral("acName")).toString());
    const std::optional<QByteArray> defTxt =
        StrictGbk(NormaliseFormulaLineBreaks(dict.value(QStringLiteral("lpszDefTxt")).toString()));
    // Help is optional: an absent one reads as empty text. Its line breaks are left as they are.
    const std::optional<QByteArray> help = StrictGbk(dict.value(QStringLiteral("lpszHelp")).toString());
    if (!code || !name || !defTxt || !help) {
        Fail(error, QStringLiteral("a text holds a character GB 18030 cannot hold"));
        return nullptr;
    }
    // A code that is too long is refused, whereas the name is cut to fit below. The limit leaves
    // one byte for the terminating zero.
    if (code->size() > kFormulaNameSize - 1) {
        Fail(error, QStringLiteral("the formula name is longer than %1 bytes").arg(kFormulaNameSize - 1));
        return nullptr;
    }

    auto result = std::make_unique<FormulaRecord>();
    tag_INDEXINFO& r = result->record;
    result->bNoPushMsg = dict.value(QStringLiteral("NOPUSHMSGFLAG")).toInt() != 0;
    CopyFormulaField(r.acCode, sizeof r.acCode, *code);
    CopyFormulaField(r.acName, sizeof r.acName, CutAtCharacter(*name, sizeof r.acName - 1));
    result->m_defTxt = *defTxt;
    result->m_help = *help;
    // The record points into the byte arrays of the same FormulaRecord, so the pointers are set
    // after the arrays are filled and last no longer than the result. Changing either array later
    // may move its bytes and would require setting its pointer again.
    r.lpszDefTxt = result->m_defTxt.data();
    r.lpszHelp = result->m_help.data();

    r.nDelStatus = dict.value(QStringLiteral("nDelStatus")).toUInt();
    r.nDrawMode = dict.value(QStringLiteral("nDrawMode")).toUInt();
    r.nParaNum = static_cast<uint8_t>(dict.value(QStringLiteral("nParaNum")).toInt());
    r.nSet = static_cast<uint8_t>(dict.value(QStringLiteral("nSet")).toInt());
    r.nType = static_cast<uint8_t>(dict.value(QStringLiteral("nType")).toInt());
    r.nIndexNo = static_cast<int16_t>(dict.value(QStringLiteral("nIndexNo")).toInt());

    const QVariant para = dict.value(QStringLiteral("aPara"));
    if (para.typeId() == QMetaType::QVariantList && r.nParaNum > 0) {
        const QVariantList entries = para.toList();
        // The smallest of the three counts bounds both the entries read and the slots written.
        // With nParaNum 3 and two entries, two slots are visited and nParaNum remains 3.
        const qsizetype nCount = std::min<qsizetype>({r.nParaNum, entries.size(), kMaxFormulaParams});
        // A malformed entry does not shift the others: if entry 1 fails, entry 2 still goes to
        // slot 2.
        for (qsizetype i = 0; i < nCount; ++i) ReadParameter(entries[i], r.aPara[i]);
    }
    return result;
}

// A null record gives an empty dictionary without any of the keys.
QVariantMap FormulaDictionary(const tag_INDEXINFO* record) {
    QVariantMap dict;
    if (!record) return dict;
    const tag_INDEXINFO& r = *record;
    dict.insert(QStringLiteral("acCode"), FieldText(r.acCode, sizeof r.acCode));
    dict.insert(QStringLiteral("acName"), FieldText(r.acName, sizeof r.acName));
    dict.insert(QStringLiteral("nIndexNo"), static_cast<int>(r.nIndexNo));
    dict.insert(QStringLiteral("nDrawMode"), static_cast<uint>(r.nDrawMode));
    dict.insert(QStringLiteral("nDelStatus"), static_cast<uint>(r.nDelStatus));
    dict.insert(QStringLiteral("nSet"), static_cast<int>(r.nSet));
    dict.insert(QStringLiteral("nType"), static_cast<int>(r.nType));
    dict.insert(QStringLiteral("nParaNum"), static_cast<int>(r.nParaNum));
    dict.insert(QStringLiteral("nAxisType"), static_cast<int>(r.nAxisType));
    dict.insert(QStringLiteral("nAddXAxisNum"), static_cast<int>(r.nAddXAxisNum));
    dict.insert(QStringLiteral("nZBXSFlag"), static_cast<int>(r.nZBXSFlag));
    dict.insert(QStringLiteral("nZBShowXS"), static_cast<int>(r.nZBShowXS));

    QVariantList params;
    // The count comes from the record and may exceed the array, so it is capped before indexing.
    for (int i = 0; i < std::min<int>(r.nParaNum, kMaxFormulaParams); ++i) {
        const tag_ParaInfo& p = r.aPara[i];
        // The order is the one ReadParameter expects of a list, so these entries can be read back.
        params.push_back(QVariantList{FieldText(p.acParaName, sizeof p.acParaName), static_cast<float>(p.nMin),
                                      static_cast<float>(p.nMax), static_cast<float>(p.nStep),
                                      static_cast<float>(p.nDefault)});
    }
    dict.insert(QStringLiteral("aPara"), params);
    QVariantList addXAxis;
    for (int i = 0; i < 4; ++i) addXAxis.push_back(static_cast<float>(r.afAddXAxis[i]));
    dict.insert(QStringLiteral("afAddXAxis"), addXAxis);
    QVariantList axis;
    for (int i = 0; i < 6; ++i) axis.push_back(static_cast<float>(r.fAxisValue[i]));
    dict.insert(QStringLiteral("fAxisValue"), axis);
    dict.insert(QStringLiteral("nFlag_Ver"),
                QVariantList{static_cast<uint>(r.nFlag_Ver[0]), static_cast<uint>(r.nFlag_Ver[1])});
    // The password stays in the store; the key is kept for the dictionary's
    // shape.
    dict.insert(QStringLiteral("lpszPassword"), QString(QLatin1String("")));
    dict.insert(QStringLiteral("lpszDefTxt"), BufferText(r.lpszDefTxt));
    dict.insert(QStringLiteral("lpszHelp"), BufferText(r.lpszHelp));
    return dict;
}

}  // namespace kiv::quote

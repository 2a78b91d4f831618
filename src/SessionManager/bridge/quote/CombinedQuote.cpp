#include "SessionManager/bridge/quote/CombinedQuote.h"

#include <array>
#include <iterator>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"

namespace {

constexpr CombColumn kColumns[] = {
    {"CLOSE", 0, 0, false, "CLOSE"},
    {"OPEN", 0, 1, false, "OPEN"},
    {"MAX", 0, 2, false, "MAX"},
    {"MIN", 0, 3, false, "MIN"},
    {"NOW", 0, 4, false, "NOW"},
    {"VOL", 0, 5, true, "VOL"},
    {"LB", 0, 6, false, "LB"},
    {"AMOUNT", 0, 7, false, "AMOUNT"},
    {"INSIDE", 0, 8, false, "INSIDE"},
    {"OUTSIDE", 0, 9, false, "OUTSIDE"},
    {"ZGB", 0, 10, false, "ZGB"},
    {"ACTIVECAPITAL", 0, 11, false, "ACTIVECAPITAL"},
    {"MGSY", 0, 12, false, "MGSY"},
    {"MGJZC", 0, 13, false, "MGJZC"},
    {"LEAD", 0, 14, false, "LEAD"},
    {"ZSZ", 0, 15, false, "ZSZ"},
    {"SYL", 0, 16, false, "SYL"},
    {"BUYP1", 0, 17, false, "BUYP1"},
    {"SELLP1", 0, 18, false, "SELLP1"},
    {"HqDate", 0, 19, true, "HqDate"},
    {"HqTime", 0, 20, true, "HqTime"},
    {"PreVolInStock", 0, 21, true, "PreVolInStock"},
    {"VolInStock", 0, 22, true, "VolInStock"},
    {"ClearPrice", 0, 23, false, "ClearPrice"},
    {"BUYV1", 0, 24, true, "BUYV1"},
    {"SELLV1", 0, 25, true, "SELLV1"},
    {"NOWVOL", 0, 26, true, "NOWVOL"},
    {"HSL", 0, 27, false, "HSL"},
    {"BELONGHY", 0, 28, true, "BELONGHY"},
    {"HYZF", 0, 29, false, "HYZAF"},
    {"FLAG", 0, 30, true, "FLAG"},
    {"XSFLAG", 0, 31, true, "XSFLAG"},
    {"ZTPRICE", 1, 0, false, "ZTPRICE"},
    {"DTPRICE", 1, 1, false, "DTPRICE"},
    {"DELAYMIN", 1, 2, true, "DELAYMIN"},
    {"PREVOL", 1, 3, true, "PREVOL"},
    {"YIELD", 1, 4, false, "YIELD"},
    {"ZANGSU", 1, 5, false, "ZANGSU"},
    {"SPECTYPE", 1, 11, true, "SPECTYPE"},
    {"INOUT", 1, 8, false, "INOUT"},
    {"INOUTHB", 1, 24, false, "INOUTHB"},
    {"20ZF", 1, 27, false, "20ZF"},
    {"THISYEARZF", 1, 28, false, "THISYEARZF"},
    {"ZTSTATUS1", 1, 30, true, "ZTSTATUS1"},
    {"ZTSTATUS2", 1, 31, true, "ZTSTATUS2"},
};

constexpr quint32 kSpecTypeBit = 1u << 11;

// The mask of the names of one group; names of the other group and unknown
// names set nothing.
quint32 MaskOf(const QVariant& names, int nMask) {
    quint32 nBits = 0;
    const QVariantList list = names.toList();
    for (const QVariant& name : list) {
        const QString text = name.toString();
        for (const CombColumn& column : kColumns) {
            if (column.nMask == nMask && text == QLatin1String(column.pszRequest)) nBits |= 1u << column.nBit;
        }
    }
    return nBits;
}

QString TextOf(const QByteArray& bytes) { return DecodeGB18030(bytes).value_or(QString()); }

}  // namespace

std::span<const CombColumn> CombColumns() { return kColumns; }

int CombHQRowSize(quint32 nMask1, quint32 nMask2) {
    int nSize = kCombHQRowHead;
    for (const CombColumn& column : kColumns) {
        if (((column.nMask == 0 ? nMask1 : nMask2) >> column.nBit) & 1u) nSize += 4;
    }
    return nSize;
}

std::optional<QByteArray> BuildCombHQBody(const QVariantMap& request) {
    const QVariantList secu = request.value(QStringLiteral("Secu")).toList();
    if (secu.isEmpty() || secu.size() > kCombHQMaxSecurities) return std::nullopt;
    LEWriter w(24 + 24 * secu.size());
    w.U16(0, kCombHQFunc);
    w.U32(2, MaskOf(request.value(QStringLiteral("WantCol")), 0));
    w.U32(6, MaskOf(request.value(QStringLiteral("WantCol2")), 1));
    w.U16(22, static_cast<quint16>(secu.size()));
    for (qsizetype i = 0; i < secu.size(); ++i) {
        const QVariantMap entry = secu[i].toMap();
        w.U16(24 + 24 * i, static_cast<quint16>(intValue(entry, QStringLiteral("ZQSETCODE"))));
        w.Text(26 + 24 * i, stringValue(entry, QStringLiteral("ZQCODE")).toUtf8(), 22);
    }
    return w.Take();
}

QByteArray BuildMultiHQBody(const QVariantMap& request) {
    LEWriter w(45);
    w.U16(0, kMultiHQFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("SetDomain"))));
    w.Text(4, stringValue(request, QStringLiteral("SubCode")).toUtf8(), 11);
    w.I16(15, shortValue(request, QStringLiteral("ColType")));
    w.I32(17, intValue(request, QStringLiteral("Startxh")));
    w.U16(21, static_cast<quint16>(intValue(request, QStringLiteral("WantNum"))));
    w.U16(23, static_cast<quint16>(intValue(request, QStringLiteral("SortType"))));
    w.U32(25, MaskOf(request.value(QStringLiteral("WantCol")), 0));
    w.U32(29, MaskOf(request.value(QStringLiteral("WantCol2")), 1) & ~kSpecTypeBit);
    w.U8(44, static_cast<quint8>(charValue(request, QStringLiteral("NoGGT"))));
    return w.Take();
}

CombHQAnswer ParseCombHQ(QByteArrayView bytes) {
    CombHQAnswer answer;
    const LEReader r(bytes);
    if (!r.Has(0, kCombHQHeadSize)) {
        answer.bCut = !bytes.isEmpty();
        answer.bNoHead = true;
        return answer;
    }
    const quint32 nMask1 = r.U32(0);
    const quint32 nMask2 = r.U32(4);
    const int nRows = r.I16(24);
    std::array<const CombColumn*, std::size(kColumns)> present{};
    std::size_t nPresent = 0;
    QVariantList names{QStringLiteral("ZQSETCODE"), QStringLiteral("ZQCODE"), QStringLiteral("ZQNAME")};
    for (const CombColumn& column : kColumns) {
        if (!(((column.nMask == 0 ? nMask1 : nMask2) >> column.nBit) & 1u)) continue;
        present[nPresent++] = &column;
        names.append(QString::fromLatin1(column.pszAnswer));
    }
    answer.rows.append(QVariant(names));
    const qsizetype nRowSize = kCombHQRowHead + 4 * static_cast<qsizetype>(nPresent);
    qsizetype nAt = kCombHQHeadSize;
    for (int i = 0; i < nRows; ++i, nAt += nRowSize) {
        if (!r.Has(nAt, nRowSize)) {
            answer.bCut = true;
            break;
        }
        QVariantList row;
        row.reserve(3 + static_cast<qsizetype>(nPresent));
        row.append(static_cast<int>(r.I16(nAt)));
        row.append(TextOf(r.Text(nAt + 2, 22)));
        row.append(TextOf(r.Text(nAt + 24, 44)));
        qsizetype nValueAt = nAt + kCombHQRowHead;
        for (std::size_t c = 0; c < nPresent; ++c, nValueAt += 4) {
            if (present[c]->bInt) row.append(static_cast<int>(r.I32(nValueAt)));
            else row.append(r.F32(nValueAt));
        }
        answer.rows.append(QVariant(row));
    }
    return answer;
}

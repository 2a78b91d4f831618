#include "SessionManager/bridge/quote/Ticks.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/CombinedQuote.h"
#include "SessionManager/bridge/quote/ValueReaders.h"

bool HasHKTickFlags(int nSetcode) {
    static constexpr int kMarkets[] = {22, 27, 31, 32, 43, 48, 49, 71};
    return std::find(std::begin(kMarkets), std::end(kMarkets), nSetcode) != std::end(kMarkets);
}

QByteArray BuildTickBody(const QVariantMap& request) {
    LEWriter w(46);
    w.U16(0, kTickFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
    // The whole start index: a day may hold more than 32,767 ticks.
    w.I32(30, intValue(request, QStringLiteral("Startxh")));
    w.I16(34, shortValue(request, QStringLiteral("WantNum")));
    w.U8(36, static_cast<quint8>(charValue(request, QStringLiteral("Attachinfo"))));
    return w.Take();
}

QByteArray BuildXGSG2Body() {
    LEWriter w(16);
    w.U16(0, kXGSG2Func);
    return w.Take();
}

QByteArray BuildXGNumBody(const QVariantMap& request) {
    const bool bShenzhen = intValue(request, QStringLiteral("GetGG")) == 1;
    LEWriter w(48);
    w.U16(0, kXGNumFunc);
    w.U32(2, 1u << 22);
    w.U16(22, 1);
    w.U16(24, bShenzhen ? 0 : 1);
    w.Text(26, bShenzhen ? "399001" : "999999", 22);
    return w.Take();
}

PairDecoded ParseTicks(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kTickHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out;
    const qint16 nSetcode = r.I16(0);
    out["setcode"] = ShortValue(nSetcode);
    PutText(out, QStringLiteral("code"), GbField(r, 2, 22));
    out["ldate"] = r.I32(24);
    out["attachinfo"] = CharValue(r.I8(28));
    out["num"] = ShortValue(r.I16(29));
    out["startxh"] = r.I32(31);
    out["totalnum"] = r.I32(35);
    const bool bHK = HasHKTickFlags(nSetcode);
    out["array"] = DecodeEntries(r, kTickHeadSize, r.I16(29), kTickSize, &decoded.bCut, [&](qsizetype nAt) {
        return QVariant(QVariantMap{{"second", r.I32(nAt)},
                                    {"now", r.F32(nAt + 4)},
                                    {"nowVol", r.I32(nAt + 8)},
                                    {"volInStock_dif", r.I32(nAt + 12)},
                                    {"inOutFlag", ShortValue(bHK ? 0 : r.I16(nAt + 16))},
                                    {"hkttFlag", CharValue(bHK ? r.I8(nAt + 16) : 0)},
                                    {"hkInOutFlag", CharValue(bHK ? r.I8(nAt + 17) : 0)}});
    });
    decoded.value = out;
    return decoded;
}

PairDecoded ParseXGSG2(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kXGSG2HeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out;
    out["lCurDate"] = r.I32(2);
    const QVariantList records =
        DecodeEntries(r, kXGSG2HeadSize, r.I16(0), kXGSG2RecordSize, &decoded.bCut, [&](qsizetype nAt) {
            QVariantMap issue{{"setcode", ShortValue(r.I16(nAt))}, {"SGDate", r.I32(nAt + 24)},
                              {"SGPrice", r.F32(nAt + 28)},        {"PE_Issue", r.F32(nAt + 32)},
                              {"PublicDate", r.I32(nAt + 36)},     {"SuccessRate", r.F32(nAt + 40)},
                              {"SGCode", r.I32(nAt + 44)},         {"MaxSG", r.F32(nAt + 48)},
                              {"SuccessDate", r.I32(nAt + 52)},    {"SGPrice_Maybe", r.F32(nAt + 56)},
                              {"MaxSG_Maybe", r.F32(nAt + 60)},    {"PE_Issue_Maybe", r.F32(nAt + 64)}};
            PutText(issue, QStringLiteral("code"), GbField(r, nAt + 2, 11));
            PutText(issue, QStringLiteral("name"), GbField(r, nAt + 13, 11));
            return QVariant(issue);
        });
    if (!records.isEmpty()) out["XGSG_Cfg"] = records;
    decoded.value = out;
    return decoded;
}

PairDecoded ParseXGNum(QByteArrayView bytes) {
    // The combined-quote parser walks rows of any columns; the counts are
    // the VolInStock column's.
    const CombHQAnswer rows = ParseCombHQ(bytes);
    PairDecoded decoded;
    decoded.bCut = rows.bCut;
    decoded.bNoHead = rows.bNoHead;
    QVariantMap counts;
    const qsizetype nColumn = rows.rows.isEmpty() ? -1 : rows.rows[0].toList().indexOf(QStringLiteral("VolInStock"));
    for (qsizetype i = 1; nColumn >= 0 && i < rows.rows.size(); ++i) {
        const int v = rows.rows[i].toList().value(nColumn).toInt();
        counts = QVariantMap{{"SGSL", v / 1000000}, {"XGSL", v % 1000000 / 1000}, {"ZQSL", v % 1000}};
    }
    decoded.value = counts;
    return decoded;
}

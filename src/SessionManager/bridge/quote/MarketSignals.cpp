#include "SessionManager/bridge/quote/MarketSignals.h"

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"

namespace {

void PutSecurity(LEWriter& w, quint16 nFunc, const QVariantMap& request) {
    w.U16(0, nFunc);
    w.I16(2, shortValue(request, QStringLiteral("ZQSETCODE")));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
}

// A key's number, or the default when it is 0 or absent.
float FloatOr(const QVariantMap& request, const char* pszKey, float fDefault) {
    const float f = floatValue(request, QString::fromLatin1(pszKey));
    return f == 0.0f ? fDefault : f;
}
qint16 ShortOr(const QVariantMap& request, const char* pszKey, qint16 nDefault) {
    const qint16 n = static_cast<qint16>(intValue(request, QString::fromLatin1(pszKey)));
    return n == 0 ? nDefault : n;
}

}  // namespace

QByteArray BuildKeyLineBody(const QVariantMap& request) {
    const QVariantList points = request.value(QStringLiteral("DATAS")).toList();
    const qsizetype n = points.size();
    LEWriter w(115 + 4 * n);
    w.U16(0, kKeyLineFunc);
    w.Text(2, "ShapeMatch.dll", 51);
    w.I32(53, static_cast<qint32>(58 + 4 * n));
    w.U16(57, 1000);
    w.F32(59, FloatOr(request, "MATCH", 90));
    w.I16(63, ShortOr(request, "DATATPYE", 4));
    w.I16(65, static_cast<qint16>(intValue(request, QStringLiteral("DATADOMAIN"))));
    w.I16(67, static_cast<qint16>(intValue(request, QStringLiteral("RESERVEDNUM"))));
    w.I16(69, static_cast<qint16>(intValue(request, QStringLiteral("SETCODE"))));
    w.Text(71, CodeBytes(request, QStringLiteral("CODE")), 30);
    w.F32(101, FloatOr(request, "WEIGHTPRICE", 100));
    w.F32(105, floatValue(request, QStringLiteral("WEIGHTVOLUME")));
    w.F32(109, floatValue(request, QStringLiteral("WEIGHTZDF")));
    w.I16(113, ShortOr(request, "DATANUM", 10));
    for (qsizetype i = 0; i < n; ++i) w.F32(115 + 4 * i, floatValue(points[i]));
    return w.Take();
}

QByteArray BuildTipBody(const QVariantMap& request) {
    LEWriter w(44);
    PutSecurity(w, kTipFunc, request);
    w.U8(26, static_cast<quint8>(charValue(request, QStringLiteral("TYPE"))));
    return w.Take();
}

QByteArray BuildSeatBody(const QVariantMap& request) {
    LEWriter w(40);
    PutSecurity(w, kSeatFunc, request);
    return w.Take();
}

quint16 MarketChangeFunc(const QVariantMap& request) {
    const QString key = QStringLiteral("REQ");
    return intValue(request, key) >= 1 ? static_cast<quint16>(shortValue(request, key)) : kMarketChangeFunc;
}

QByteArray BuildMarketChangeBody(const QVariantMap& request) {
    LEWriter w(50);
    w.U16(0, MarketChangeFunc(request));
    w.I32(2, 1);
    w.I32(6, intValue(request, QStringLiteral("LASTHMS")));
    w.I32(10, intValue(request, QStringLiteral("WANTPOS")));
    w.I32(14, intValue(request, QStringLiteral("DATE")));
    return w.Take();
}

PairDecoded ParseKeyLine(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kKeyLineHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantList records;
    if (r.I32(0) > 0) {
        records = DecodeEntries(r, kKeyLineHeadSize, r.I16(6), kKeyLineRecordSize, &decoded.bCut, [&](qsizetype nAt) {
            QVariantMap record{{"SETCODE", ShortValue(r.I16(nAt))}, {"MATCH", r.F32(nAt + 26)}};
            PutDecoded(record, QStringLiteral("CODE"), Utf8Field(r, nAt + 2, 9));
            PutDecoded(record, QStringLiteral("NAME"), GbField(r, nAt + 11, 15));
            return QVariant(record);
        });
    }
    decoded.value = records;
    return decoded;
}

PairDecoded ParseTips(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kTipHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap tip{
        {"SETCODE", ShortValue(r.I16(0))}, {"TYPE", CharValue(r.I8(24))}, {"TXTLEN", ShortValue(r.I16(25))}};
    PutDecoded(tip, QStringLiteral("CODE"), Utf8Field(r, 2, 22));
    const QByteArrayView text = bytes.sliced(kTipHeadSize);
    const qsizetype nZero = text.indexOf('\0');
    PutDecoded(tip, QStringLiteral("TXT"), DecodeUtf8(nZero < 0 ? text : text.first(nZero)));
    decoded.value = tip;
    return decoded;
}

PairDecoded ParseSeats(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kSeatHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap seats{
        {"SETCODE", ShortValue(r.I16(0))}, {"NUMB", static_cast<int>(r.U8(24))}, {"NUMS", static_cast<int>(r.U8(25))}};
    PutDecoded(seats, QStringLiteral("CODE"), Utf8Field(r, 2, 22));
    // Always 80 of each; a slot outside the bytes reads "" and marks the
    // answer cut.
    QVariantList numbers, names;
    for (int i = 0; i < kSeatSlots; ++i) {
        const qsizetype nNo = kSeatHeadSize + 5 * i, nName = 426 + 11 * i;
        decoded.bCut = decoded.bCut || !r.Has(nNo, 5) || !r.Has(nName, 11);
        numbers.append(Utf8Field(r, nNo, 5).value_or(QString()));
        names.append(GbField(r, nName, 11).value_or(QString()));
    }
    seats["SEATNO"] = numbers;
    seats["SEATSTR"] = names;
    decoded.value = seats;
    return decoded;
}

PairDecoded ParseMarketChange(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kChangeHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    const qint32 nGot = r.I32(24);
    QVariantMap out{{"TotalNum", r.I32(20)}, {"GetNum", nGot}};
    if (static_cast<quint32>(nGot) <= kChangeMaxSignals) {
        out["Data"] = DecodeEntries(r, kChangeHeadSize, nGot, kChangeSignalSize, &decoded.bCut, [&](qsizetype nAt) {
            QVariantMap s{{"SignalType", CharValue(r.I8(nAt))},
                          {"SignalTime", r.I32(nAt + 1)},
                          {"BkType", CharValue(r.I8(nAt + 45))},
                          {"Bkzscode", r.I32(nAt + 46)},
                          {"Data", r.F32(nAt + 50)}};
            PutDecoded(s, QStringLiteral("Name"), GbField(r, nAt + 5, 30));
            PutDecoded(s, QStringLiteral("SignalDesc"), GbField(r, nAt + 35, 10));
            static constexpr int kLeaders[] = {54, 78, 102};
            for (int j = 0; j < 3; ++j) {
                const qsizetype nLead = nAt + kLeaders[j];
                const QString n = QString::number(j + 1);
                s["SetCode" + n] = CharValue(r.I8(nLead));
                s["Zaf" + n] = r.F32(nLead + 10);
                PutDecoded(s, "Code" + n, Utf8Field(r, nLead + 1, 9));
                PutDecoded(s, "Name" + n, GbField(r, nLead + 14, 9));
            }
            return QVariant(s);
        });
    }
    decoded.value = out;
    return decoded;
}

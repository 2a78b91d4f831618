#include "SessionManager/bridge/quote/Series.h"

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"

namespace {

void PutSeriesSecurity(LEWriter& w, quint16 nFunc, const QVariantMap& request) {
    w.U16(0, nFunc);
    w.I16(2, static_cast<qint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
}

}  // namespace

QByteArray BuildZSTBody(const QVariantMap& request) {
    LEWriter w(40);
    PutSeriesSecurity(w, kZSTFunc, request);
    w.I32(26, intValue(request, QStringLiteral("DATE")));
    w.U8(30, static_cast<quint8>(charValue(request, QStringLiteral("ATTACHINFO"))));
    w.U8(31, static_cast<quint8>(charValue(request, QStringLiteral("GZHGTIME"))));
    return w.Take();
}

QByteArray BuildFXTBody(const QVariantMap& request) {
    LEWriter w(48);
    PutSeriesSecurity(w, kFXTFunc, request);
    w.I16(26, static_cast<qint16>(intValue(request, QStringLiteral("LINETYPE"))));
    w.I16(28, static_cast<qint16>(intValue(request, QStringLiteral("MULNUM"))));
    w.I32(30, intValue(request, QStringLiteral("STARTXH")));
    w.I16(34, static_cast<qint16>(intValue(request, QStringLiteral("WANTNUM"))));
    w.I16(36, static_cast<qint16>(intValue(request, QStringLiteral("TQFLAG"))));
    w.U8(38, static_cast<quint8>(charValue(request, QStringLiteral("ATTACHINFO"))));
    w.U8(39, static_cast<quint8>(charValue(request, QStringLiteral("FLOATVOLUME"))));
    w.U8(40, static_cast<quint8>(charValue(request, QStringLiteral("VOLTQ"))));
    w.U8(41, static_cast<quint8>(charValue(request, QStringLiteral("HASLTGB"))));
    return w.Take();
}

PairDecoded ParseZST(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kZSTHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out;
    out["setcode"] = ShortValue(r.I16(0));
    PutText(out, QStringLiteral("code"), Utf8Field(r, 2, 22));
    out["ldate"] = r.I32(24);
    out["fClose"] = r.F32(29);
    out["num"] = ShortValue(r.I16(33));
    out["list"] = DecodeEntries(r, kZSTHeadSize, r.I16(33), kZSTMinuteSize, &decoded.bCut, [&](qsizetype nAt) {
        return QVariant(QVariantMap{
            {"M", ShortValue(r.I16(nAt))}, {"N", r.F32(nAt + 2)}, {"A", r.F32(nAt + 6)}, {"NV", r.I32(nAt + 10)}});
    });
    decoded.value = out;
    return decoded;
}

PairDecoded ParseFXT(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kFXTHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out;
    out["setcode"] = ShortValue(r.I16(0));
    PutText(out, QStringLiteral("code"), Utf8Field(r, 2, 22));
    out["linetype"] = ShortValue(r.I16(24));
    out["num"] = ShortValue(r.I16(27));
    out["startxh"] = r.I32(29);
    // The keys are made once: a long series decodes many bars.
    static const QString kYmd = QStringLiteral("ymd"), kSecond = QStringLiteral("second"),
                         kOpen = QStringLiteral("open"), kHigh = QStringLiteral("high"), kLow = QStringLiteral("low"),
                         kClose = QStringLiteral("close"), kAmount = QStringLiteral("amount"),
                         kVolume = QStringLiteral("volume"), kSettle = QStringLiteral("settle");
    out["list"] = DecodeEntries(r, kFXTHeadSize, r.I16(27), kFXTBarSize, &decoded.bCut, [&](qsizetype nAt) {
        QVariantMap bar;
        bar.insert(kYmd, r.I32(nAt));
        bar.insert(kSecond, r.I32(nAt + 4));
        bar.insert(kOpen, r.F32(nAt + 8));
        bar.insert(kHigh, r.F32(nAt + 12));
        bar.insert(kLow, r.F32(nAt + 16));
        bar.insert(kClose, r.F32(nAt + 20));
        bar.insert(kAmount, r.F32(nAt + 24));
        bar.insert(kVolume, r.I32(nAt + 28));
        bar.insert(kSettle, r.F32(nAt + 32));
        return QVariant(std::move(bar));
    });
    decoded.value = out;
    return decoded;
}

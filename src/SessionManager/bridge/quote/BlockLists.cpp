#include "SessionManager/bridge/quote/BlockLists.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"

namespace {

// The UTF-8 text cut to at most nWidth bytes, never inside a character.
QByteArray CutUtf8(const QByteArray& utf8, qsizetype nWidth) {
    if (utf8.size() <= nWidth) return utf8;
    qsizetype nEnd = nWidth;
    while (nEnd > 0 && (static_cast<quint8>(utf8[nEnd]) & 0xC0) == 0x80) --nEnd;
    return utf8.first(nEnd);
}

}  // namespace

QByteArray BuildXmlBlockBody(const QVariantMap& request) {
    LEWriter w(49);
    w.U16(0, kXmlBlockFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
    w.U8(26, static_cast<quint8>(charValue(request, QStringLiteral("BLOCKTYPE"))));
    w.U8(27, static_cast<quint8>(charValue(request, QStringLiteral("BLOCKSTYLE"))));
    w.Text(28, CutUtf8(CodeBytes(request, QStringLiteral("BLOCKID")), 20), 20);
    return w.Take();
}

QByteArray BuildQQSearchBody(const QVariantMap& request) {
    const QVariantList items = request.value(QStringLiteral("items")).toList();
    const int c = static_cast<int>(std::min<qsizetype>(items.size(), kQQSearchMaxItems));
    LEWriter w(354);
    w.U16(0, kQQSearchFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("setcode"))));
    w.Text(4, CodeBytes(request, QStringLiteral("code")), 22);
    w.F32(26, floatValue(request, QStringLiteral("now")));
    const QString want = QStringLiteral("wantnum");
    w.I16(30, request.contains(want) ? shortValue(request, want) : qint16{500});
    w.U16(32, static_cast<quint16>(c));
    for (int i = 0; i < c; ++i) {
        const QVariantMap item = items[i].toMap();
        const qsizetype nAt = 34 + 16 * i;
        w.I16(nAt, shortValue(item, QStringLiteral("type")));
        w.I16(nAt + 2, shortValue(item, QStringLiteral("relation")));
        // The values go as floats of their integer values, as the server
        // reads them.
        w.F32(nAt + 4, static_cast<float>(intValue(item, QStringLiteral("value1"))));
        w.F32(nAt + 8, static_cast<float>(intValue(item, QStringLiteral("value2"))));
        w.I32(nAt + 12, intValue(item, QStringLiteral("intvalue")));
    }
    return w.Take();
}

QByteArray BuildCalcDateBody(const QVariantMap& request) {
    const QVariantList days = request.value(QStringLiteral("day")).toList();
    const int d = static_cast<int>(std::min<qsizetype>(days.size(), kCalcDateMaxDays));
    LEWriter w(174);
    w.U16(0, kCalcDateFunc);
    w.I32(2, intValue(request, QStringLiteral("basedate")));
    w.I16(6, shortValue(request, QStringLiteral("forward_rule")));
    w.I16(8, shortValue(request, QStringLiteral("during_rule")));
    w.I16(10, shortValue(request, QStringLiteral("end_rule")));
    w.U16(12, static_cast<quint16>(d));
    for (int i = 0; i < d; ++i) w.I16(14 + 2 * i, shortValue(days[i]));
    return w.Take();
}

QByteArray BuildHotBody(const QVariantMap& request) {
    LEWriter w(16);
    w.U16(0, kHotFunc);
    w.I16(2, shortValue(request, QStringLiteral("TYPE")));
    w.I16(4, shortValue(request, QStringLiteral("WANTNUM")));
    return w.Take();
}

QByteArray BuildOptionInfoBody() {
    LEWriter w(16);
    w.U16(0, kOptionInfoFunc);
    return w.Take();
}

PairDecoded ParseXmlBlock(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kXmlBlockHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    const qint32 m = r.I32(23);
    QVariantMap block{{"blocktype", CharValue(r.I8(0))},
                      {"blockstyle", CharValue(r.I8(1))},
                      {"totalrow", ShortValue(r.I16(21))},
                      {"num", m}};
    PutText(block, QStringLiteral("blockid"), GbField(r, 2, 19));
    const quint32 nLength = static_cast<quint32>(m);
    if (nLength > static_cast<quint64>(bytes.size() - kXmlBlockHeadSize)) decoded.bCut = true;
    else PutText(block, QStringLiteral("buf"), DecodeGB18030(bytes.sliced(kXmlBlockHeadSize, nLength)));
    decoded.value = block;
    return decoded;
}

PairDecoded ParseQQSearch(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, 2)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    decoded.value = DecodeEntries(r, 2, r.I16(0), kQQSearchHitSize, &decoded.bCut, [&](qsizetype nAt) {
        QVariantMap hit{{"market", ShortValue(r.I16(nAt))}};
        PutDecoded(hit, QStringLiteral("code"), Utf8Field(r, nAt + 2, 22));
        return QVariant(hit);
    });
    return decoded;
}

PairDecoded ParseCalcDate(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, 2)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    decoded.value =
        DecodeEntries(r, 2, r.I16(0), 4, &decoded.bCut, [&](qsizetype nAt) { return QVariant(r.I32(nAt)); });
    return decoded;
}

QVariantMap EmptyHot() { return QVariantMap{{"DATE", 0}, {"DATA", QVariantList()}}; }

PairDecoded ParseHot(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kHotHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    const QVariantList entries =
        DecodeEntries(r, kHotHeadSize, r.I16(4), kHotEntrySize, &decoded.bCut, [&](qsizetype nAt) {
            QVariantMap entry{{"SETCODE", ShortValue(r.I16(nAt))}, {"RATE", ShortValue(r.I16(nAt + 70))}};
            PutDecoded(entry, QStringLiteral("CODE"), Utf8Field(r, nAt + 2, 23));
            PutDecoded(entry, QStringLiteral("NAME"), GbField(r, nAt + 25, 45));
            return QVariant(entry);
        });
    decoded.value = QVariantMap{{"DATE", r.I32(0)}, {"DATA", entries}};
    return decoded;
}

PairDecoded ParseOptionInfo(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, 4)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantList pairs;
    // The text is read whole, however long.
    const qint16 t = r.I16(2);
    if (t < 0 || !r.Has(4, t)) {
        decoded.bCut = true;
    } else {
        const QStringList pieces = DecodeGB18030Text(bytes.sliced(4, t)).value_or(QString()).split(QLatin1Char(','));
        for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
            if (pieces[i + 1].isEmpty()) continue;
            pairs.append(QVariantMap{{"ZQCODE", pieces[i + 1]}, {"ZQSETCODE", intValue(QVariant(pieces[i]))}});
        }
    }
    decoded.value = pairs;
    return decoded;
}

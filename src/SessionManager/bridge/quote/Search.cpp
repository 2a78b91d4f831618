#include "SessionManager/bridge/quote/Search.h"

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"
#include "SessionManager/bridge/text/GbkText.h"

namespace {

// The GBK text cut to at most nWidth bytes, never inside a two-byte
// character.
QByteArray CutGbk(const QByteArray& gbk, qsizetype nWidth) {
    qsizetype nEnd = 0;
    while (nEnd < gbk.size()) {
        const qsizetype nChar = static_cast<quint8>(gbk[nEnd]) >= 0x81 ? 2 : 1;
        if (nEnd + nChar > nWidth) break;
        nEnd += nChar;
    }
    return gbk.first(std::min(nEnd, gbk.size()));
}

bool Bit(const QVariantMap& request, const char* pszKey) {
    return (intValue(request, QString::fromLatin1(pszKey)) & 1) != 0;
}

void PutSearchSecurity(LEWriter& w, quint16 nFunc, const QVariantMap& request) {
    w.U16(0, nFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
}

// The head both detail answers share: market and code.
QVariantMap DetailHead(const LEReader& r) {
    QVariantMap out{{"Setcode", ShortValue(r.I16(0))}};
    PutText(out, QStringLiteral("Code"), GbField(r, 2, 22));
    return out;
}

// The text from nAt up to its zero byte inside the list; none when the
// list ends first. *pnNext is the byte after the zero.
std::optional<QByteArray> ZeroText(QByteArrayView list, qsizetype nAt, qsizetype* pnNext) {
    if (nAt >= list.size()) return std::nullopt;
    const qsizetype nZero = list.sliced(nAt).indexOf('\0');
    if (nZero < 0) return std::nullopt;
    *pnNext = nAt + nZero + 1;
    return list.sliced(nAt, nZero).toByteArray();
}

}  // namespace

QByteArray BuildSymbolBody(const QVariantMap& request) {
    LEWriter w(107);
    w.Text(0, CutGbk(UTF8ToGBK(stringValue(request, QStringLiteral("Code"))), kSymbolTextWidth), kSymbolTextWidth);
    w.I32(51, intValue(request, QStringLiteral("Offset")));
    w.U8(55, static_cast<quint8>(charValue(request, QStringLiteral("WantCount"))));
    const bool bUS = request.contains(QStringLiteral("FindUS")) ? Bit(request, "FindUS") : Bit(request, "FindMG");
    const quint8 nSwitches = (Bit(request, "Restrict") ? 1 : 0) | (Bit(request, "FindByClass") ? 2 : 0) |
                             (Bit(request, "FindSHSZ") ? 4 : 0) | (Bit(request, "FindHK") ? 8 : 0) |
                             (Bit(request, "FindQH") ? 16 : 0) | (bUS ? 32 : 0) |
                             (Bit(request, "FindALLOTHER") ? 64 : 0) | (Bit(request, "CReserved") ? 128 : 0);
    w.U8(56, nSwitches);
    if (intValue(request, QStringLiteral("UseSetCode")) > 0) {
        w.U8(57, static_cast<quint8>(charValue(request, QStringLiteral("SetCode"))));
        w.U8(58, 1);
    }
    if (intValue(request, QStringLiteral("GGFirst")) > 0) w.U8(62, 3);
    return w.Take();
}

QByteArray BuildTMGPXBody(const QVariantMap& request) {
    LEWriter w(37);
    PutSearchSecurity(w, kTMGPXFunc, request);
    w.U16(26, static_cast<quint16>(intValue(request, QStringLiteral("NUM"))));
    return w.Take();
}

QByteArray BuildTMGTKBody(const QVariantMap& request) {
    LEWriter w(45);
    PutSearchSecurity(w, kTMGTKFunc, request);
    w.U8(26, static_cast<quint8>(charValue(request, QStringLiteral("ISBUY"))));
    w.F32(27, floatValue(request, QStringLiteral("PRICE")));
    w.I32(31, -1);
    w.U16(35, 5000);
    return w.Take();
}

PairDecoded ParseSymbols(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, 4)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantList matches;
    const int n = r.U8(0);
    const qsizetype nLength = r.U16(2);
    if (!r.Has(4, nLength)) {
        decoded.bCut = true;
        decoded.value = matches;
        return decoded;
    }
    const QByteArrayView list = bytes.sliced(4, nLength);
    qsizetype nAt = 0;
    for (int i = 0; i < n; ++i) {
        qsizetype nName = 0, nThird = 0, nEnd = 0;
        const std::optional<QByteArray> code = ZeroText(list, nAt + 1, &nName);
        const std::optional<QByteArray> name = code ? ZeroText(list, nName, &nThird) : std::nullopt;
        const bool bThird = name && ZeroText(list, nThird, &nEnd);
        if (!bThird || nEnd + 4 > list.size()) {
            decoded.bCut = true;
            break;
        }
        const int nSetcode = static_cast<quint8>(list[nAt]);
        matches.append(QVariantMap{{"ZQCODE", DecodeGB18030(*code).value_or(QString())},
                                   {"ZQNAME", DecodeGB18030(*name).value_or(QString())},
                                   {"ZQSETCODE", nSetcode},
                                   {"TARGET", nSetcode == 0 || nSetcode == 1 ? 0 : 1}});
        nAt = nEnd + 4;
    }
    decoded.value = matches;
    return decoded;
}

PairDecoded ParseTMGPX(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kTMGPXHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out = DetailHead(r);
    out["MaxSeq1"] = r.I32(24);
    out["MaxSeq2"] = r.I32(28);
    const auto level = [&](qsizetype nAt) {
        return QVariant(QVariantMap{{"Price", r.F32(nAt)},
                                    {"Volume", r.I32(nAt + 4)},
                                    {"HasBig", CharValue(r.I8(nAt + 8))},
                                    {"TkNum", ShortValue(r.I16(nAt + 9))}});
    };
    const int nBuy = std::max<int>(0, r.I16(32));
    const QVariantList buy = DecodeEntries(r, kTMGPXHeadSize, nBuy, kTMGPXLevelSize, &decoded.bCut, level);
    const QVariantList sell = decoded.bCut ? QVariantList()
                                           : DecodeEntries(r, kTMGPXHeadSize + nBuy * kTMGPXLevelSize, r.I16(34),
                                                           kTMGPXLevelSize, &decoded.bCut, level);
    out["Buy"] = buy;
    out["Sell"] = sell;
    decoded.value = out;
    return decoded;
}

PairDecoded ParseTMGTK(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kTMGTKHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out = DetailHead(r);
    out["nTkBlockNo"] = r.I32(24);
    out["SIM_TMGTK"] = DecodeEntries(r, kTMGTKHeadSize, r.I16(28), 2, &decoded.bCut, [&](qsizetype nAt) {
        return QVariant(QVariantMap{{"Tk_Volume", ShortValue(r.I16(nAt))}});
    });
    decoded.value = out;
    return decoded;
}

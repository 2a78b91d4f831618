#include "SessionManager/bridge/quote/HQInfo.h"

#include <array>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "SessionManager/bridge/quote/ValueReaders.h"

namespace {

QVariantMap QuoteBlock(const LEReader& b) {
    QVariantMap q;
    q["HQDate"] = b.I32(0);
    q["HQTime"] = b.I32(4);
    q["ItemNum"] = b.I32(8);
    q["Close"] = b.F32(12);
    q["Open"] = b.F32(16);
    q["Max"] = b.F32(20);
    q["Min"] = b.F32(24);
    q["Now"] = b.F32(28);
    q["Lead"] = b.F32(32);
    q["Volume"] = b.I32(36);
    q["Amount"] = b.F32(40);
    q["Inside"] = b.I32(44);
    q["Outside"] = b.I32(48);
    q["InOutFlag"] = static_cast<int>(b.U8(52));
    q["CJBS"] = b.I32(82);
    q["LB"] = b.F32(86);
    q["HSL"] = b.F32(90);
    q["Average"] = b.F32(94);
    // The call-auction keys share the bytes of the order-book averages and
    // totals.
    q["BuyAvp"] = q["Cas_HintPx"] = b.F32(98);
    q["SellAvp"] = q["Cas_LowerPx"] = b.F32(102);
    q["TotalBuyv"] = b.I32(106);
    q["Cas_UpperPx"] = b.F32(106);
    q["TotalSellv"] = b.I32(110);
    q["Cas_ImbVol"] = b.F32(110);
    return q;
}

QVariantMap ExtBlock(const LEReader& b) {
    static constexpr const char* kFloats[] = {"ZTPrice", "DTPrice", "ZGB", "LTGB", "MGSY",
                                              "MGJZC",   "MGGX",    "ZSZ", "SYL"};
    QVariantMap e;
    for (int i = 0; i < 9; ++i) e[kFloats[i]] = b.F32(4 * i);
    e["Addr"] = static_cast<int>(b.I16(36));
    e["BelongHY"] = b.I32(38);
    e["HYZF"] = b.F32(42);
    return e;
}

QVariantList FourByFour(const LEReader& b, qsizetype nAt) {
    QVariantList rows;
    for (int r = 0; r < 4; ++r) {
        QVariantList row;
        for (int c = 0; c < 4; ++c) row.append(static_cast<int>(b.I16(nAt + 8 * r + 2 * c)));
        rows.append(QVariant(row));
    }
    return rows;
}

QVariantMap StatBlock(const LEReader& b) {
    QVariantMap s;
    s["AmoSum"] = b.F32(0);
    s["Amo"] = FourByFour(b, 4);
    s["ZF"] = b.F32(36);
    s["HSL"] = b.F32(40);
    s["AmoSumDay"] = b.F32(44);
    s["AmoDay"] = FourByFour(b, 48);
    s["ZFDay"] = b.F32(80);
    s["HSLDay"] = b.F32(84);
    return s;
}

QVariantMap CwBlock(const LEReader& b) {
    static constexpr const char* kFloats[] = {
        "BG",   "HG",   "MGSY2", "ZZC",  "LDZC",  "GDZC", "WXZC", "GDRS", "LDFZ", "CPFZ", "ZBGJJ", "JZC",   "YYSR",
        "YYCB", "YSZK", "YYLR",  "TZSY", "JYXJL", "ZXJL", "CH",   "LYZE", "SHLY", "JLY",  "WFPLY", "MGJZC2"};
    static_assert(std::size(kFloats) == 25);
    QVariantMap c;
    c["LTGB"] = b.F32(0);
    c["ZGB"] = b.F32(4);
    c["Addr"] = static_cast<int>(b.I16(8));
    c["BelongHY"] = b.I32(10);
    c["GXRQ"] = b.I32(14);
    c["Start"] = b.I32(18);
    for (int i = 0; i < 25; ++i) c[kFloats[i]] = b.F32(22 + 4 * i);
    return c;
}

QVariantMap Level(const LEReader& b) {
    return QVariantMap{{"BuyP", b.F32(0)},   {"BuyV", b.I32(4)},   {"BuySeatNum", static_cast<int>(b.U16(8))},
                       {"SellP", b.F32(10)}, {"SellV", b.I32(14)}, {"SellSeatNum", static_cast<int>(b.U16(18))}};
}

struct Block {
    const char* pszKey;
    qsizetype nSize;
    QVariantMap (*pfnDecode)(const LEReader&);
};

}  // namespace

QByteArray BuildHQInfoBody(const QVariantMap& request) {
    LEWriter w(42);
    w.U16(0, kHQInfoFunc);
    w.U16(2, static_cast<quint16>(intValue(request, QStringLiteral("ZQSETCODE"))));
    w.Text(4, CodeBytes(request, QStringLiteral("ZQCODE")), 22);
    w.U8(26, static_cast<quint8>(charValue(request, QStringLiteral("HasHQinfo"))));
    w.U8(27, static_cast<quint8>(charValue(request, QStringLiteral("HasExtinfo"))));
    w.U8(28, static_cast<quint8>(charValue(request, QStringLiteral("HasStatinfo"))));
    w.U8(29, static_cast<quint8>(charValue(request, QStringLiteral("HasCwinfo"))));
    w.U8(31, static_cast<quint8>(charValue(request, QStringLiteral("Bspnum"))));
    w.I32(34, intValue(request, QStringLiteral("StatParam")));
    return w.Take();
}

PairDecoded ParseHQInfo(QByteArrayView bytes) {
    if (auto shortHead = ShortHead(bytes, kHQInfoHeadSize)) return *shortHead;
    const LEReader r(bytes);
    PairDecoded decoded;
    QVariantMap out;
    out["Setcode"] = ShortValue(r.I16(8));
    PutText(out, QStringLiteral("Code"), GbField(r, 10, 22));
    PutText(out, QStringLiteral("Name"), GbField(r, 32, 44));
    out["XSFlag"] = CharValue(r.I8(76));

    static constexpr std::array<Block, 4> kBlocks = {{{"HQInfo", kHQInfoQuoteSize, &QuoteBlock},
                                                      {"ExtInfo", kHQInfoExtSize, &ExtBlock},
                                                      {"StatInfo", kHQInfoBigSize, &StatBlock},
                                                      {"CwInfo", kHQInfoBigSize, &CwBlock}}};
    qsizetype nAt = kHQInfoHeadSize;
    for (std::size_t i = 0; i < kBlocks.size(); ++i) {
        if (r.U8(static_cast<qsizetype>(i)) == 0) continue;
        if (!r.Has(nAt, kBlocks[i].nSize)) {
            decoded.bCut = true;
            decoded.value = out;
            return decoded;
        }
        out[kBlocks[i].pszKey] = kBlocks[i].pfnDecode(LEReader(bytes.sliced(nAt, kBlocks[i].nSize)));
        nAt += kBlocks[i].nSize;
    }
    if (r.U8(4) != 0) nAt += kHQInfoBigSize;
    QVariantList levels;
    for (int i = 0; i < r.I8(5); ++i, nAt += kHQInfoLevelSize) {
        if (!r.Has(nAt, kHQInfoLevelSize)) {
            decoded.bCut = true;
            break;
        }
        levels.append(Level(LEReader(bytes.sliced(nAt, kHQInfoLevelSize))));
    }
    if (!levels.isEmpty()) out["BspInfo"] = levels;
    decoded.value = out;
    return decoded;
}

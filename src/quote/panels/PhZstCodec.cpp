/*
 * Writes and reads the fixed-offset little-endian records of the after-hours trades. An answer
 * must first match the market and code that were asked for, which keeps a late answer for another
 * security out of the list; then the trades are copied one by one.
 */
#include "quote/panels/PhZstCodec.h"

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/Gb18030Text.h"

namespace kiv::quote {

namespace {

constexpr qsizetype kRequestCodeWidth = 21;
constexpr qsizetype kAnswerCodeWidth = 22;

}  // namespace

QByteArray BuildPhZstRequest(std::int16_t nSetcode, const QString& zqdm) {
    LEWriter w(kPhZstRequestSize);
    w.U16(0, kPhZstFuncID);
    w.I16(2, nSetcode);
    w.Text(4, zqdm.toLatin1(), kRequestCodeWidth);
    w.U16(26, kPhZstWanted);
    return w.Take();
}

std::optional<std::vector<TickInfo>> DecodePhZst(const QByteArray& data, std::int16_t nSetcode, const QString& zqdm) {
    const LEReader in(data);
    // Both sides are compared as unsigned 16-bit values, so a negative market still matches its
    // own bytes.
    if (data.isEmpty() || in.U16(0) != static_cast<std::uint16_t>(nSetcode)) return std::nullopt;
    if (!in.Has(2, kAnswerCodeWidth)) return std::nullopt;
    if (DecodeGb18030Field(data.sliced(2, kAnswerCodeWidth)).value_or(QString()) != zqdm) return std::nullopt;
    std::vector<TickInfo> trades;
    const int nCount = in.Has(36, 2) ? in.I16(36) : 0;
    for (int i = 0; i < nCount; ++i) {
        const qsizetype nAt = kPhZstTradesAt + kPhZstTradeSize * i;
        // With a count of 3 and 80 bytes, records start at 38 and 56; the third would need bytes
        // up to 92, so two are returned.
        if (!in.Has(nAt, kPhZstTradeSize)) break;
        TickInfo t;
        t.second = in.I32(nAt);
        t.nowPrice = in.F32(nAt + 4);
        t.nowVol = in.U32(nAt + 8);
        t.volinstock_dif = in.I32(nAt + 12);
        t.inOutFlag = in.I16(nAt + 16);
        trades.push_back(t);
    }
    return trades;
}

}  // namespace kiv::quote

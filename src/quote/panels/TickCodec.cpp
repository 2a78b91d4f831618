/*
 * Builds the tick request and reads tick and order-book answers at fixed offsets. A tick answer is
 * a header with the count, then the records, then an optional quote summary, so DecodeTicks and
 * DecodeTickSummary can each be run on the same bytes in either order. Both check lengths before
 * they use what they read.
 */
#include "quote/panels/TickCodec.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/OrderBookQuote.h"
#include "quote/panels/PanelTexts.h"

namespace kiv::quote {

std::optional<QByteArray> BuildTickRequest(std::int16_t nSetcode, const QString& zqdm, std::int32_t nStartxh,
                                           std::uint16_t nWant, std::uint8_t nAttach) {
    if (zqdm.isEmpty()) return std::nullopt;
    LEWriter w(kTickRequestSize);
    w.U16(0, kTickFuncID);
    w.I16(2, nSetcode);
    w.Text(4, zqdm.toUtf8(), kTickCodeBytes);
    w.I32(30, nStartxh);
    w.U16(34, nWant);
    w.U8(36, nAttach);
    return w.Take();
}

std::optional<std::vector<TickInfo>> DecodeTicks(QByteArrayView data, std::int16_t nMarketType) {
    const LEReader in(data);
    if (!in.Has(kTickCountAt, 2)) return std::nullopt;
    const qint16 nCount = in.I16(kTickCountAt);
    const qsizetype nPresent = std::max<qsizetype>(0, (data.size() - kTickRecordsAt) / kTickRecordSize);
    // The smaller of the stated and the present count wins: 85 bytes leave 46 after the header, so
    // a count of 5 yields two ticks and the last 10 bytes are ignored.
    const qsizetype n = std::min<qsizetype>(std::max<qint16>(nCount, 0), nPresent);
    const bool bHongKong = nMarketType == kiv::panels::kHongKongMarkets;
    std::vector<TickInfo> ticks;
    ticks.reserve(static_cast<std::size_t>(n) + 1);
    for (qsizetype i = 0, at = kTickRecordsAt; i < n; ++i, at += kTickRecordSize) {
        TickInfo& t = ticks.emplace_back();
        t.second = in.I32(at);
        t.nowPrice = in.F32(at + 4);
        t.nowVol = in.U32(at + 8);
        t.volinstock_dif = in.I32(at + 12);
        // The same two bytes mean different things by market type; the fields of the other branch
        // keep their 0.
        if (bHongKong) {
            t.hkttflag = in.I8(at + 16);
            t.hkinoutflag = in.I8(at + 17);
        } else {
            t.inOutFlag = in.I16(at + 16);
        }
    }
    return ticks;
}

std::optional<TickSummary> DecodeTickSummary(QByteArrayView data) {
    const LEReader in(data);
    // The flag at 28 lies before the count at 29, so the one length check covers both reads.
    if (!in.Has(kTickCountAt, 2) || in.U8(28) == 0) return std::nullopt;
    // The summary's place follows from the stated count, not from the records present. A count of
    // 2 puts it at 75, its decimals at 119 and its close at 139, so the answer needs 143 bytes.
    const qsizetype at = kTickRecordsAt + kTickRecordSize * std::max<qint16>(in.I16(kTickCountAt), 0);
    if (!in.Has(at + 64, 4)) return std::nullopt;
    TickSummary summary;
    // The decimals are held to 0 to 10, so a wild byte cannot reach price formatting through this
    // field.
    summary.xsflag = std::clamp<int>(in.I8(at + 44), 0, 10);
    summary.index = in.I8(at + 45) != 0;
    summary.closep = in.F32(at + 64);
    return summary;
}

std::optional<OrderBookLevels> DecodeOrderBookLevels(const QByteArray& data) {
    const LEReader in(data);
    if (!in.Has(0, OrderBookLevelOffset(data))) return std::nullopt;
    OrderBookLevels book;
    // Byte 0 tells whether the quote block is there; without it the close stays 0.
    book.closep = in.U8(0) ? in.F32(kOrderBookCloseAt) : 0.0f;
    book.xsflag = in.I8(kOrderBookDecimalsAt);
    for (const QVariant& level : ParseOrderBook(data, QString()).value(QStringLiteral("MMP")).toList())
        book.levels.push_back(level.value<MmpInfo>());
    return book;
}

}  // namespace kiv::quote

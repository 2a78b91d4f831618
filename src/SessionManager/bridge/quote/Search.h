// The security search by text (raw command 10003) and the per-price detail
// of one security's order book (4672) and the queue at one price (4673).
//
// Search request, 107 bytes: 0 the GBK text (at most 50 bytes, in 51),
// 51 Offset, 55 WantCount, 56 the switch bits, 57 SetCode and bit 0 of 58
// when UseSetCode > 0, 62 bits 0 and 1 when GGFirst > 0. Answer: count n
// (u8) 0, list length L (u16) 2, then the matches: market (u8), code, name
// and a third text each ending in a zero byte, then 4 bytes.
// 4672 request, 37 bytes: 26 NUM. Answer: 0 market, 2 code, 24 MaxSeq1,
// 28 MaxSeq2, 32 and 34 the buy and sell counts, 11-byte levels from 36.
// 4673 request, 45 bytes: 26 ISBUY, 27 PRICE, 31 -1, 35 5000. Answer:
// 24 nTkBlockNo, 28 count m, 16-bit volumes from 30.
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint32 kSymbolCmd = 10003;
inline constexpr quint16 kTMGPXFunc = 4672;
inline constexpr quint16 kTMGTKFunc = 4673;
inline constexpr int kSymbolTextWidth = 50;
inline constexpr int kTMGPXHeadSize = 36;
inline constexpr int kTMGPXLevelSize = 11;
inline constexpr int kTMGTKHeadSize = 30;

QByteArray BuildSymbolBody(const QVariantMap& request);
QByteArray BuildTMGPXBody(const QVariantMap& request);
QByteArray BuildTMGTKBody(const QVariantMap& request);
// [{"ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET"}]
PairDecoded ParseSymbols(QByteArrayView bytes);
// {"Setcode", "Code", "MaxSeq1", "MaxSeq2", "Buy", "Sell"}, levels
// {"Price", "Volume", "HasBig", "TkNum"}
PairDecoded ParseTMGPX(QByteArrayView bytes);
// {"Setcode", "Code", "nTkBlockNo", "SIM_TMGTK": [{"Tk_Volume"}]}
PairDecoded ParseTMGTK(QByteArrayView bytes);

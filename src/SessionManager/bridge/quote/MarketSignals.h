// Shape match (4690: securities whose recent closes match a drawn shape),
// tips (4668: a short text about one security), seats (4640: the seat
// numbers and names of one security) and market changes (4677, or the
// function REQ names: a page of market-wide change signals).
//
// 4690 request, 115 + 4n bytes: the module call "ShapeMatch.dll" (51 bytes
// at 2), the module request's length 58 + 4n at 53, module function 1000 at
// 57, then MATCH 59, DATATPYE 63, DATADOMAIN 65, RESERVEDNUM 67, SETCODE 69,
// CODE 71 (30), WEIGHTPRICE 101, WEIGHTVOLUME 105, WEIGHTZDF 109, DATANUM
// 113 and the points from 115. MATCH, DATATPYE, WEIGHTPRICE and DATANUM of
// 0 (or absent) are sent as 90, 4, 100 and 10. Answer: a 32-bit value
// (records only when above 0), count at 6, 30-byte records from 8.
// 4668 request, 44 bytes: 26 TYPE. Answer: 0 market, 2 code (22, UTF-8),
// 24 kind, 25 length as sent, the text (UTF-8) from 27 to its zero byte.
// 4640 request, 40 bytes. Answer, 1,306 bytes: 24 and 25 two seat counts,
// 80 seat numbers of 5 bytes from 26 (UTF-8), 80 names of 11 bytes from
// 426 (GB 18030).
// Market changes, 50 bytes: 0 the function, 2 always 1, 6 LASTHMS,
// 10 WANTPOS, 14 DATE. Answer: 20 the total, 24 the count g, 128-byte
// signals from 28; no signals when g, unsigned, exceeds 200.
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kKeyLineFunc = 4690;
inline constexpr quint16 kTipFunc = 4668;
inline constexpr quint16 kSeatFunc = 4640;
inline constexpr quint16 kMarketChangeFunc = 4677;
inline constexpr int kKeyLineHeadSize = 8;
inline constexpr int kKeyLineRecordSize = 30;
inline constexpr int kTipHeadSize = 27;
inline constexpr int kSeatHeadSize = 26;
inline constexpr int kSeatSlots = 80;
inline constexpr int kChangeHeadSize = 28;
inline constexpr int kChangeSignalSize = 128;
inline constexpr quint32 kChangeMaxSignals = 200;

QByteArray BuildKeyLineBody(const QVariantMap& request);
QByteArray BuildTipBody(const QVariantMap& request);
QByteArray BuildSeatBody(const QVariantMap& request);
// The function (and request number) of a market-change request.
quint16 MarketChangeFunc(const QVariantMap& request);
QByteArray BuildMarketChangeBody(const QVariantMap& request);
// [{"SETCODE", "CODE", "NAME", "MATCH"}]
PairDecoded ParseKeyLine(QByteArrayView bytes);
// {"SETCODE", "CODE", "TYPE", "TXTLEN", "TXT"}
PairDecoded ParseTips(QByteArrayView bytes);
// {"SETCODE", "CODE", "NUMB", "NUMS", "SEATNO": [80], "SEATSTR": [80]}
PairDecoded ParseSeats(QByteArrayView bytes);
// {"TotalNum", "GetNum", "Data": [signal]}
PairDecoded ParseMarketChange(QByteArrayView bytes);

// The time-share (4653: the minutes of one trading day) and K-line (4654: a
// run of bars of one period) requests and their answers.
//
// 4653 request, 40 bytes: 0 function, 2 market, 4 code (22), 26 DATE,
// 30 ATTACHINFO, 31 GZHGTIME. Answer: 0 market, 2 code (22, UTF-8),
// 24 day, 29 previous close, 33 count n, then 18-byte minutes from 35
// (minute, price, average, volume).
// 4654 request, 48 bytes: 26 LINETYPE, 28 MULNUM, 30 STARTXH (32-bit),
// 34 WANTNUM (low 16 bits), 36 TQFLAG, 38 to 41 the flag bytes ATTACHINFO,
// FLOATVOLUME, VOLTQ, HASLTGB. Answer: 24 period, 27 count n, 29 first
// index, then 36-byte bars from 33.
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kZSTFunc = 4653;
inline constexpr quint16 kFXTFunc = 4654;
inline constexpr int kZSTHeadSize = 35;
inline constexpr int kZSTMinuteSize = 18;
inline constexpr int kFXTHeadSize = 33;
inline constexpr int kFXTBarSize = 36;

QByteArray BuildZSTBody(const QVariantMap& request);
QByteArray BuildFXTBody(const QVariantMap& request);
// {"setcode", "code", "ldate", "fClose", "num", "list": [{"M", "N", "A", "NV"}]}
PairDecoded ParseZST(QByteArrayView bytes);
// {"setcode", "code", "linetype", "num", "startxh", "list": [bar]}, a bar
// with "ymd", "second", "open", "high", "low", "close", "amount", "volume"
// and "settle".
PairDecoded ParseFXT(QByteArrayView bytes);

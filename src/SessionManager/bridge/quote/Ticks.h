// The tick-by-tick trades of one security (4655), the table of new share
// issues (4659) and the three new-issue counts a composite index carries in
// its "VolInStock" column (4651 with one security and one column).
//
// 4655 request, 46 bytes: 0 function, 2 market, 4 code (22), 30 Startxh
// (32-bit), 34 WantNum, 36 Attachinfo. Answer: a 39-byte head (market,
// code, day 24, attachinfo 28, count 29, start 31, total 35), then 18-byte
// ticks whose last two bytes are two flag bytes on the Hong Kong style
// markets and one 16-bit flag elsewhere.
// 4659 request: the function and 14 zero bytes. Answer: count 0, day 2,
// then 76-byte records from 10.
// 4651 count request, 48 bytes: the combined-quote body of "399001" on
// market 0 (GetGG 1) or "999999" on market 1 with the column VolInStock.
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kTickFunc = 4655;
inline constexpr quint16 kXGSG2Func = 4659;
inline constexpr quint16 kXGNumFunc = 4651;
inline constexpr int kTickHeadSize = 39;
inline constexpr int kTickSize = 18;
inline constexpr int kXGSG2HeadSize = 10;
inline constexpr int kXGSG2RecordSize = 76;

// Markets whose ticks carry the two Hong Kong flag bytes.
bool HasHKTickFlags(int nSetcode);

QByteArray BuildTickBody(const QVariantMap& request);
QByteArray BuildXGSG2Body();
QByteArray BuildXGNumBody(const QVariantMap& request);
// {"setcode", "code", "ldate", "attachinfo", "num", "startxh", "totalnum",
// "array": [{"second", "now", "nowVol", "volInStock_dif", "inOutFlag",
// "hkttFlag", "hkInOutFlag"}]}
PairDecoded ParseTicks(QByteArrayView bytes);
// {"lCurDate", "XGSG_Cfg" (when a record was decoded)}
PairDecoded ParseXGSG2(QByteArrayView bytes);
// {"SGSL", "XGSL", "ZQSL"} of the last row carrying the column; empty when
// none does.
PairDecoded ParseXGNum(QByteArrayView bytes);

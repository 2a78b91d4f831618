// Block files (4632), condition search (4667), date calculation (4666),
// the hot list (4664) and the security list (4660).
//
// 4632 request, 49 bytes: 2 market, 4 code (22), 26 BLOCKTYPE,
// 27 BLOCKSTYLE, 28 BLOCKID (20). Answer: 0 type, 1 style, 2 id (19),
// 21 total rows, 23 length m, the text (GB 18030) from 27.
// 4667 request, 354 bytes: 2 setcode, 4 code (22), 26 now, 30 wantnum (500
// when absent), 32 c (at most 20), 16-byte conditions from 34 (type,
// relation, value1 and value2 as floats of their integer values, intvalue).
// Answer: count h, 24-byte hits from 2 (market, code in UTF-8).
// 4666 request, 174 bytes: 2 basedate, 6, 8 and 10 the rules, 12 d (at
// most 80), 16-bit day counts from 14. Answer: count, 32-bit dates from 2.
// 4664 request, 16 bytes: 2 TYPE, 4 WANTNUM. Answer: 0 date, 4 count e,
// 74-byte entries from 6 (market, code 23 in UTF-8, name 45 in GB 18030,
// RATE the first 2 bytes of the last 4).
// 4660 request: the function and 14 zero bytes. Answer: 2 length t, the
// text from 4: market numbers and codes alternating, separated by ",".
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kXmlBlockFunc = 4632;
inline constexpr quint16 kQQSearchFunc = 4667;
inline constexpr quint16 kCalcDateFunc = 4666;
inline constexpr quint16 kHotFunc = 4664;
inline constexpr quint16 kOptionInfoFunc = 4660;
inline constexpr int kXmlBlockHeadSize = 27;
inline constexpr int kQQSearchMaxItems = 20;
inline constexpr int kQQSearchHitSize = 24;
inline constexpr int kCalcDateMaxDays = 80;
inline constexpr int kHotHeadSize = 6;
inline constexpr int kHotEntrySize = 74;

QByteArray BuildXmlBlockBody(const QVariantMap& request);
QByteArray BuildQQSearchBody(const QVariantMap& request);
QByteArray BuildCalcDateBody(const QVariantMap& request);
QByteArray BuildHotBody(const QVariantMap& request);
QByteArray BuildOptionInfoBody();
// {"blocktype", "blockstyle", "blockid", "totalrow", "num", "buf"}
PairDecoded ParseXmlBlock(QByteArrayView bytes);
// [{"market", "code"}]
PairDecoded ParseQQSearch(QByteArrayView bytes);
// [date]
PairDecoded ParseCalcDate(QByteArrayView bytes);
// {"DATE", "DATA": [{"SETCODE", "CODE", "NAME", "RATE"}]}
PairDecoded ParseHot(QByteArrayView bytes);
// The hot list's value without bytes.
QVariantMap EmptyHot();
// [{"ZQCODE", "ZQSETCODE"}]
PairDecoded ParseOptionInfo(QByteArrayView bytes);

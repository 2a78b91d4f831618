// The single-security quote (4650): one security's quote, extended,
// statistics and CwInfo blocks and its order book in one answer, each part
// switched on by its own flag.
//
// Request, 42 bytes: 0 function, 2 market, 4 code (22), 26 to 29 the flags
// HasHQinfo, HasExtinfo, HasStatinfo, HasCwinfo, 31 Bspnum, 34 StatParam.
//
// Answer: a 96-byte head (five block flags, the signed level count at 5,
// market 8, code 10 (22), name 32 (44), XSFlag 76), then the blocks present
// in order, quote 120 bytes, extended 80, statistics 240, CwInfo 240, a
// further 240 skipped, then 20-byte levels. Texts are GB 18030.
//
// Thread-safety: reentrant.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kHQInfoFunc = 4650;
inline constexpr int kHQInfoHeadSize = 96;
inline constexpr int kHQInfoQuoteSize = 120;
inline constexpr int kHQInfoExtSize = 80;
inline constexpr int kHQInfoBigSize = 240;
inline constexpr int kHQInfoLevelSize = 20;

QByteArray BuildHQInfoBody(const QVariantMap& request);
// A dictionary with "Setcode", "XSFlag", "Code" and "Name" (when not
// empty), the blocks present and "BspInfo" (when a level was decoded).
PairDecoded ParseHQInfo(QByteArrayView bytes);

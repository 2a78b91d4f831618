// The deep warnings (4663): the latest unusual-trading warnings of the
// whole market or of up to 80 securities, each turned into a dictionary a
// warning list shows as it stands: time, security, display name, colour and
// a value text whose form depends on the warning type.
//
// Request, 24 bytes or 23 + 24n: 0 function, 2 ZQSETCODE (when present),
// 4 POSTION (-1 when not above 0), 8 WANTNUM, 12 always 1, 13 FILTERCODE
// (8), 21 n, then per security 2 bytes market and 22 bytes code.
// Answer: count n, 32-byte records from 2, then the securities' names
// (GB 18030, separated by ","). A record: 0 market, 2 code (7, UTF-8),
// 9 type, 11 id, 15 sub-kind, 16, 20 and 24 the values x, y and z, 29 hour,
// 30 minute x 100 + second. Type 1 reads a count at 20, a first volume at
// 21 and a step at 25; type 20 a stage at 16 and two prices at 17 and 21.
//
// Thread-safety: reentrant (the display names read KivUtil's switch).
#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantMap>

#include "SessionManager/bridge/quote/PairDecode.h"

inline constexpr quint16 kDeepWarnFunc = 4663;
inline constexpr int kDeepWarnMaxSecurities = 80;
inline constexpr int kDeepWarnRecordSize = 32;

// None when Secu holds more than 80 securities.
std::optional<QByteArray> BuildDeepWarnBody(const QVariantMap& request);
// The array of warning dictionaries, with the full keys or (bCompact) the
// compact ones; nDecimals is the request's XSFLAG.
PairDecoded ParseDeepWarn(QByteArrayView bytes, int nDecimals, bool bCompact);

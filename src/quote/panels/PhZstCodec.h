// The STAR market's after-hours fixed-price trades of one security
// (function 4643): the 40-byte request and the answer's 18-byte trade
// records as TickInfo values, oldest first.
//
// Answers are read through a bounded reader: a trade record the answer
// holds only in part is dropped with the ones after it.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "quote/panels/records/TickInfo.h"

namespace kiv::quote {

inline constexpr std::uint16_t kPhZstFuncID = 4643;
inline constexpr qsizetype kPhZstRequestSize = 40;
inline constexpr qsizetype kPhZstTradeSize = 18;
inline constexpr qsizetype kPhZstTradesAt = 38;
// Trades asked for in one request.
inline constexpr std::uint16_t kPhZstWanted = 1000;

// The request: market, the code's first 21 bytes (zero-padded to 22), the
// count 1000.
QByteArray BuildPhZstRequest(std::int16_t nSetcode, const QString& zqdm);

// The trades of an answer for the security (nSetcode, zqdm); none when the
// answer is empty or names another market or code. An answer too short
// for its count field holds no trades.
std::optional<std::vector<TickInfo>> DecodePhZst(const QByteArray& data, std::int16_t nSetcode, const QString& zqdm);

}  // namespace kiv::quote

// The order-book quote of one security (function 4650): the 42-byte
// request body, the answer's head, prices and levels as a result
// dictionary, the security type numbers of the two A-share markets and the
// day's price limits computed from them.
//
// The answer is read through a bounded reader: a field beyond its end
// reads as zero or empty text, and only whole levels are read.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantMap>

namespace kiv::quote {

inline constexpr std::uint16_t kOrderBookFuncID = 4650;
inline constexpr qsizetype kOrderBookBodySize = 42;
inline constexpr qsizetype kOrderBookCodeBytes = 21;
// Answer offsets: the price decimals, and the previous close inside the
// quote block.
inline constexpr qsizetype kOrderBookDecimalsAt = 76;
inline constexpr qsizetype kOrderBookCloseAt = 108;

// The request body: the market as sent, the code cut at 21 bytes, the
// level count's low byte (0 asks for the server's default).
QByteArray BuildOrderBookBody(std::int16_t nSetcode, const QString& zqdm, std::int32_t mmpnum);

// Where an answer's first level starts: 96, plus 120 with the quote block,
// 80 with the second block and 240 with each of the third to fifth, as
// the flag bytes 0 to 4 say (a flag outside the answer counts as clear).
qsizetype OrderBookLevelOffset(QByteArrayView data);

// The result dictionary of an answer body (without "option"):
// "XSFLAG", "SETCODE", "ZQSETCODE", "ZQNAME", "ZQCODE" (the request's
// code when the answer's is empty), "CLOSE", "NOW", "TOP", "LOW" and "MMP"
// (a list of MmpInfo).
QVariantMap ParseOrderBook(const QByteArray& data, const QString& requestCode);

// The security type number: -1 for a code that is not 6 long or a market
// other than 0 and 1.
std::int16_t GetStockType(std::int16_t setcode, const QString& zqdm);

// The market of the Beijing exchange's and the transfer system's shares.
inline constexpr std::int16_t kBeijingMarket = 44;

// The daily limit of a security as a fraction of the previous close, by
// its board: 0.20 on the STAR market and ChiNext, 0.05 for ST shares of
// the main boards (and market 0's old transfer shares), 0.10 for the other
// shares and funds of the two exchanges, 0.30 on the Beijing exchange;
// none on a first day (a name beginning "N"), for bonds, indexes, blocks,
// Hong Kong, futures (whose limits come with their quotes) and FX.
std::optional<double> LimitRate(const QString& gpname, const QString& zqdm, std::int16_t scflag);

// The day's up (zdflag 1) or down (zdflag 0) limit from the previous
// close; 0 for a security without limits.
float GetTPPrice(const QString& gpname, const QString& zqdm, std::int16_t scflag, float close, std::int8_t zdflag,
                 std::int32_t xsflag);

}  // namespace kiv::quote

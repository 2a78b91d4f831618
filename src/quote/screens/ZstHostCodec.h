// The time-share host's three quote requests and their answers: the day's
// minutes (4653), the call auction (4669) and the five-day minutes (4670),
// with the market number written, the server target chosen and the records
// the chart takes (docs/protocol.md, "Time-share host").
//
// Every answer is read through a bounded reader: an answer shorter than
// its header reads as empty, a count below 0 reads nothing and a field past
// the end of a cut answer reads as 0.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "charts/timeshare/ZstRecords.h"
#include "formula/records/jhjj_unit.h"
#include "formula/records/minute_unit.h"
#include "quote/core/records/EKivSinHqInfo.h"

namespace kiv::screens {

inline constexpr std::uint16_t kZstFuncID = 4653;
inline constexpr std::uint16_t kJhjjFuncID = 4669;
inline constexpr std::uint16_t kZst5FuncID = 4670;
inline constexpr qsizetype kZstRequestSize = 40;
inline constexpr qsizetype kJhjjRequestSize = 44;
inline constexpr qsizetype kZst5RequestSize = 40;
// The auction steps asked for.
inline constexpr std::int32_t kJhjjWanted = 500;
// The bytes of a code a request carries; a zero follows them.
inline constexpr qsizetype kRequestCodeBytes = 21;
inline constexpr qsizetype kQuoteBlockSize = 120;
// Trading minutes of a day when the five-day answer gives none.
inline constexpr int kDefaultDayMinutes = 240;

// The market number a request writes: 71 becomes 31 when the quote core's
// level-2 flag is set and the product's btirbflag is off.
std::int16_t ZstWrittenMarket(int setcode, bool ggL2Hqflag, bool btirbflag);

// The server target of a request for the written market: 3 (level 2) for a
// level-2 security of market type 101 above market 1, or of market 74,
// unless btirbflag; else 1 above market 1 and 0 for markets 0 and 1.
std::uint32_t ZstTarget(std::int16_t written, bool level2, bool btirbflag);

// The request bodies. date is 0 for the current day.
QByteArray BuildZstRequest(std::int16_t written, const QString& code, std::uint32_t date);
QByteArray BuildJhjjRequest(std::int16_t written, const QString& code);
QByteArray BuildZst5Request(std::int16_t written, const QString& code);

// The 120-byte quote block at offset at. The day's volume at 88 is the
// quote record's 32-bit hands in both answers, as the quote host, its
// maintenance and the page-all cut write it. Market, code and name come
// from the security dictionary of the request.
EKivSinHqInfo ParseZstQuoteBlock(const QByteArray& data, qsizetype at, const QVariantMap& security);

struct ZstAnswer {
    std::vector<Minute_Unit> minutes;
    // A record with no field set when the answer carries no quote block.
    EKivSinHqInfo quote;
};

// The minutes of a time-share answer: markets 0 and 1 label a minute by its
// end (the record's minute is one less) and carry the lead value in the
// last field, the others open interest. None for an empty answer or one
// shorter than its header.
std::optional<ZstAnswer> ParseZstAnswer(const QByteArray& data, const QVariantMap& security);

// The steps of an auction answer; none for an empty or cut-short answer.
std::optional<std::vector<Jhjj_Unit>> ParseJhjjAnswer(const QByteArray& data);

struct Zst5Answer {
    std::vector<Minute_Unit> minutes;
    // What the chart takes: market and code of the answer, the days kept
    // (closes of at least 0.00001, at most as many as the minutes fill),
    // the trading minutes per day and the number of minutes.
    kiv::charts::mp_5zst_ans summary{};
    EKivSinHqInfo quote;
};

// The five-day answer; none when it is empty, shorter than its header or
// holds no minute.
std::optional<Zst5Answer> ParseZst5Answer(const QByteArray& data, const QVariantMap& security);

}  // namespace kiv::screens

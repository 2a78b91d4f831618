// The side panels' own binary quote records: the tick request (function
// 4655, 46 bytes) with the values of the tick list and of the full tick
// window, the tick answer read into TickInfo records, and the order-book
// answer (function 4650) read into levels with their decimals and the
// previous close. The order-book request body is the quote core's.
//
// Answers are read through a bounded reader and never trusted: an answer
// too short for its count is ignored, a count larger than the records
// present is cut to the whole records, and a part record is dropped.
//
// Plain functions; reentrant.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "quote/panels/records/MmpInfo.h"
#include "quote/panels/records/TickInfo.h"

namespace kiv::quote {

inline constexpr std::uint16_t kTickFuncID = 4655;
inline constexpr qsizetype kTickRequestSize = 46;
inline constexpr qsizetype kTickCodeBytes = 21;
// The count lies at 29; an answer that does not hold it is ignored.
inline constexpr qsizetype kTickCountAt = 29;
inline constexpr qsizetype kTickAnswerMin = kTickCountAt + 2;
inline constexpr qsizetype kTickRecordsAt = 39;
inline constexpr qsizetype kTickRecordSize = 18;
// What the tick list and the full tick window ask for.
inline constexpr std::uint16_t kTickListCount = 50;
inline constexpr std::uint16_t kFullTickCount = 1000;

// The tick request: market, the code's UTF-8 bytes cut at 21, the start
// position, the number of ticks wanted and the attach-info flag; none for
// an empty code (nothing is sent then).
std::optional<QByteArray> BuildTickRequest(std::int16_t nSetcode, const QString& zqdm, std::int32_t nStartxh,
                                           std::uint16_t nWant, std::uint8_t nAttach);

// The ticks of an answer in the order sent; the last two bytes of a
// record are read by the market type of the security asked for (101: a
// trade-type flag and the direction; else one signed direction code).
// Empty for a count of 0 or less; none when the answer is shorter than
// its count field.
std::optional<std::vector<TickInfo>> DecodeTicks(QByteArrayView data, std::int16_t nMarketType);

// What the quote summary after the tick records (present when the answer's
// attach flag at 28 is set) says of the security: the price decimals
// (summary byte 44), whether it is an index (45) and the previous close
// (64), docs/quote_records.md.
struct TickSummary {
    int xsflag = 2;
    bool index = false;
    float closep = 0;
};

// The summary of a tick answer; none without the flag, or when the answer
// ends before the summary's previous close.
std::optional<TickSummary> DecodeTickSummary(QByteArrayView data);

struct OrderBookLevels {
    float closep = 0;             // previous close; 0 without the quote block
    int xsflag = 0;               // price decimals
    std::vector<MmpInfo> levels;  // best first
};

// The order-book answer's levels; none when the answer is shorter than the
// offset of its first level. A negative level count takes no level.
std::optional<OrderBookLevels> DecodeOrderBookLevels(const QByteArray& data);

}  // namespace kiv::quote

// Trading-time arithmetic of the charts: for the market of a security, the
// session boundaries of its trading day, its trading minutes, the position
// of a clock time inside the day and the clock time at which an n-minute
// bar ends. Both chart hosts (K-line and time-share) answer their views
// through these functions; nothing else in the program repeats them.
//
// Markets 0 and 1 (the two mainland exchanges) have a fixed day: 09:30 to
// 11:30 and 13:00 to 15:00. Every other market is looked up in the quote
// core's trading-time table by its market key ("'KH'" for market 31) and,
// among that market's rows, by the longest code-prefix match; market 71
// also takes the rows whose theSetcode is 31.
//
// A market without a row has an empty session table, 0 sessions and 0
// minutes; the minute and bar-end functions then answer 0. After the last
// close every market answers its whole day, and bar ends never pass the
// last close.
//
// UI-free; main thread (the table is the quote core's).
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

class timecfgInfo;
struct Timecfgmx;

namespace kiv::charts {

// The market key of a market id: its two-letter code between single
// quotes, "'NONE'" for an id without one.
QString marketKey(std::uint8_t marketId);

// The row of a market (id 2 and above) for a code, or null.
const Timecfgmx* findTradingTimeEntry(const timecfgInfo& table, std::uint8_t marketId, const QString& code);

// Fills timeArray with the session boundaries as decimal minute texts and
// answers the number of sessions.
std::int16_t getValidTimeWithMarketID(const timecfgInfo& table, std::uint8_t marketId, QStringList& timeArray,
                                      const QString& pzdm);

// The trading minutes of the market's day.
std::int16_t getTimeDistanceWithMarketID(const timecfgInfo& table, std::uint8_t marketId, const QString& pzdm);

// The position, from 1, of the clock time hour:minute in the trading day;
// a break counts as the last minute before it. Only the low byte of
// theSetcode is used.
std::int32_t getKivMinute(const timecfgInfo& table, int hour, int minute, int theSetcode, const QString& pzdm);

// The clock time, in minutes since midnight, at which bar fz (from 0) of
// fzNum minutes ends, skipping the breaks.
std::int32_t getMinuteFromFZ(const timecfgInfo& table, int fz, int fzNum, int theSetcode, const QString& pzdm);

// The clock time, in minutes since midnight, at which the bar of
// barMinutes trading minutes that holds hour:minute ends, as the bars carry
// it: a bar that ends with a session ends at its close (11:30), the next
// one counts from the next open; the day's last bar ends at its last close.
// 0 for a market without sessions or a bar length below 1.
std::int32_t getBarEnd(const timecfgInfo& table, int hour, int minute, int barMinutes, int theSetcode,
                       const QString& pzdm);

}  // namespace kiv::charts

// Encoders of the fixed records the quote answers are built from, written
// from a security and its quote (layouts in docs/quote_records.md):
// - the 88-byte information block (setcode, code, name, decimals, index flag);
// - the 120-byte quote record (date, time, prices, volume in hands, amount,
//   inside and outside volume, open interest, deals, volume ratio, turnover,
//   average price, order-book averages and totals);
// - the 80-byte extension record (limit prices, share capital, per-share
//   figures, market value, P/E, region, industry and its change);
// - the 240-byte statistics, finance (CwInfo) and third records;
// - the 20-byte order-book level;
// - the 120-byte summary that minute, tick, K-line and five-day answers end
//   with;
// - the pushed quote record of function 111 (and the 4680 refresh answer).
//
// Plain functions; safe from any thread.
#pragma once

#include <string>

#include "market/MarketData.h"

namespace market {

constexpr int kInfoBlockSize = 88;
constexpr int kQuoteRecordSize = 120;
constexpr int kExtRecordSize = 80;
constexpr int kBigRecordSize = 240;
constexpr int kLevelSize = 20;
constexpr int kSummarySize = 120;
constexpr int kPushHeadSize = 99;

std::string InfoBlock(const Security& s);
std::string QuoteRecord(const Quote& q);
std::string ExtRecord(const Quote& q);
std::string StatRecord(const Quote& q);
std::string FinanceRecord(const Quote& q);
std::string ThirdRecord(const Quote& q);
std::string LevelRecord(const BookLevel& level);
std::string Summary(const Quote& q);
// The pushed quote record (111) with the quote's levels.
std::string PushRecord(const Quote& q);
// The body of a push of it: a 16-bit length, then the record.
std::string PushBody(const Quote& q);

// Security flags of the third record ("FLAG").
int SecurityFlags(const Quote& q);
// Net inflow of the day: the outside volume's money less the inside's.
double NetInflow(const Quote& q);

}  // namespace market

// The binary quote records made from the JSON of the level-2 data source,
// and the patching of the quote server's answers with level-2 values.
//
// Answers built for taken requests (all little-endian, zero where not
// written): 4655 ticks, 4653 time-share points, 4671 order queue and 4680
// level-2 quote; and the records of the source's pushes: a level-2 quote
// with 10 levels (299 bytes) and an order queue (242 bytes). Each builder
// reads only the request bytes its function holds (callers check the
// request's length with Level2RequestFits first) and JSON members that are
// missing read as 0 or the empty text.
//
// Plain functions without state; safe from any thread.
#pragma once

#include <string>

class CJsonRef;

namespace level2 {

// Record sizes.
constexpr int kQuoteBlock = 120;
constexpr int kQuoteHead = 99;  // 4680 record without its levels
constexpr int kLevelSize = 20;
constexpr int kPushLevels = 10;
constexpr int kQueueRecord = 242;
constexpr int kMaxQueue = 50;

// True when the request body of the function holds every field the
// translation reads (4650: 32 bytes, 4651: 26 or, for one security, 48;
// 4653: 31; 4655: 37; 4671: 26; 4680: 27). False for other functions.
bool Level2RequestFits(int nFuncID, const std::string& request);

// An index code: market 0 and a code beginning "39"; market 1 and a code
// beginning "8" or whose value lies outside 1000..989999.
bool IsIndexCode(int nMarket, const char* pszCode);
// The price precision of a security: 3 for the kinds quoted in thousandths,
// else 2.
int PrecisionCode(int nMarket, const char* pszCode);

// The 120-byte quote block of a security; the fields of the latest level-2
// record R (a 4680 answer) when R is given (non-empty).
std::string QuoteBlock(int nMarket, const char* pszCode, const std::string& latest);

// 4655 ticks from the request and the JSON array of ticks (read from its
// last element to its first); the quote block follows when the request
// asks for it.
std::string BuildTicks(const std::string& request, const CJsonRef& data, const std::string& latest);
// 4653 time-share points from the request and the JSON array of points.
std::string BuildTimeShare(const std::string& request, const CJsonRef& data, const std::string& latest);
// 4671 order queue from the request and the JSON object of the queue.
std::string BuildOrderQueue(const std::string& request, const CJsonRef& data);
// 4680 level-2 quote from the request (its level count) and the JSON
// object of the quote.
std::string BuildLevel2Quote(const std::string& request, const CJsonRef& data);

// The record of a pushed level-2 quote (10 levels, 299 bytes).
std::string BuildPushQuote(int nMarket, const char* pszCode, const CJsonRef& data);
// The record of a pushed order queue (242 bytes): the queue object and the
// push's "HQInfo" object.
std::string BuildPushQueue(int nMarket, const char* pszCode, const CJsonRef& data, const CJsonRef& hqInfo);

// Refreshes a 4650 answer (first byte 1) with the level-2 record R and the
// JSON object of the level-2 quote (an empty one clears the averages and
// totals). Fields that lie outside either record are left alone.
void Patch4650(std::string& answer, const std::string& latest, const CJsonRef& data);
// Refreshes a 4651 answer with R and the cached 4650 answer A (which must
// begin with byte 1): the fields of the answer's mask that have a level-2
// source are overwritten.
void Patch4651(std::string& answer, const std::string& latest, const std::string& cached4650);

}  // namespace level2

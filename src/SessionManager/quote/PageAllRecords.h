// The page-all request (function 4679), which asks the quote server in one
// go for everything the page of one security shows, and the cutting of its
// answer into the answers of the single functions the page's screens ask
// for (4650 quote, 4651 combined quote, 4653 minute line, 4654 K-line, 4655
// ticks, 4668, 4669 and 4670).
//
// Page-all answer: a 252-byte head (0..87 the information block: setcode,
// code at 2, security name at 24; 88..135 twelve int32 section counts; the
// fields of function 4670 at 136..179), then sections 0 to 11 of count x
// element bytes each: 0 quote record (120), 1 extension record (80), 2..4
// three 240-byte records, 5 order-book levels (20 each), 6 the answer of
// 4668, 7 minute records (18), 8 records of 4669 (16), 9 ticks (18), 10
// K-line bars (36), 11 records of 4670 (14).
//
// The layouts are written up in docs/quote_records.md.
//
// Plain functions without state; safe from any thread.
#pragma once

#include <string>

class CJsonRef;

namespace pageall {

constexpr int kFuncID = 4679;
constexpr int kRequestSize = 184;
constexpr int kHeadSize = 252;

// Page types of the page parameters' "PageType".
constexpr int kQuotePage = 0;
constexpr int kFiveDayPage = 1;
constexpr int kKLinePage = 2;

// The 184-byte request of the security for the page type; the page
// parameters (a JSON object; members missing read as 0) choose ticks,
// auction, five-day and K-line details. Order-book levels: 10 for quote
// level 1, else 5.
std::string BuildRequest(const std::string& code, int nSetcode, int nQuoteLevel, int nPageType, const CJsonRef& params);
// The K-line type a request asks for (its 16-bit field at 93).
unsigned RequestKLineType(const std::string& request);

// True when the answer is longer than its head, every section count is
// non-negative, the quote, extension and 240-byte records are whole or
// absent, and all twelve sections lie within the answer.
bool AnswerFits(const std::string& answer);

// The answer of the function cut from a page-all answer that fits; empty
// when the page type has none of that function (4653 and 4655 belong to the
// quote page, 4654 to the K-line page, 4670 to the five-day page), when the
// function is none of the eight, or when section 6 is empty for 4668. A
// K-line answer carries the page's K-line type at 24.
std::string BuildAnswer(int nFuncID, int nPageType, unsigned nKLineType, const std::string& pageAll);

}  // namespace pageall

// The columns of the combined quote (4651) and the quote lists (4652): the
// two 32-bit masks of the request, the value each bit carries and the order
// values follow each other in a row (first mask bits 0 to 31, then the
// served bits of the second mask in the order 0, 1, 2, 3, 4, 5, 6, 7, 11,
// 12, 14, 16, 17, 18, 19, 20, 8, 24, 25, 26, 27, 28, 30, 31). Bits the
// market does not serve are cleared from the answer's masks, so a row
// holds exactly one value per bit the answer announces.
//
// Plain functions; safe from any thread.
#pragma once

#include <cstdint>
#include <string>

#include "market/MarketData.h"

namespace market {

// The masks of the bits the market serves.
constexpr std::uint32_t kServedMask1 = 0xFFFFFFFFu;
constexpr std::uint32_t kServedMask2 = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) |
                                       (1u << 8) | (1u << 11) | (1u << 24) | (1u << 27) | (1u << 28) | (1u << 30) |
                                       (1u << 31);

// The combined quote (4651) also serves the average price (second mask
// bit 6), a fund's indicative net value (7), the transfer-system status
// (12), a STAR share's after-hours volume of the day (14, hands), the
// static and trailing P/E (16, 17), an option's exercise price, expiry
// date and underlying (18, 19, 20), the order ratio of the five levels
// (25) and a STAR share's trading phase (26), which the base-information
// panel asks for and the quote lists do not know.
constexpr std::uint32_t kServedMask2Combined = kServedMask2 | (1u << 6) | (1u << 7) | (1u << 12) | (1u << 14) |
                                               (1u << 16) | (1u << 17) | (1u << 18) | (1u << 19) | (1u << 20) |
                                               (1u << 25) | (1u << 26);

// The new-issue counts the composite indexes carry as their open interest.
struct IssueCounts {
    int m_nSubscriptions = 0;
    int m_nListings = 0;
    int m_nBonds = 0;
};

// One row: setcode, code (22), name (44), then the values of the masks.
std::string CombinedRow(const Quote& q, std::uint32_t nMask1, std::uint32_t nMask2, const IssueCounts* pCounts);
// A whole answer: masks, the total at 20, the row count at 24, the rows.
std::string CombinedAnswer(std::uint32_t nMask1, std::uint32_t nMask2, int nTotal, const std::string& rows, int nRows);
// The value a list sorts by for a column id (26.x column ids), or false
// for a column it cannot sort by.
bool SortValue(const Quote& q, int nColumn, double* pValue);

}  // namespace market

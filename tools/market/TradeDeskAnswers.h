// Small pieces the demo firm's answers share: numbers as the answers carry
// them, a refusal, and a list answered a page at a time.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "loopback/tcloopback.h"

namespace market {

// d with the given number of decimals.
inline std::string Decimal(double d, int nDecimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, d);
    return text;
}

// A refused call: its return code and UTF-8 message, no rows.
inline void Refuse(CTcLoopbackResult* pResult, int nReturn, const char* pszUtf8, WORD wField = 146) {
    pResult->m_nReturn = nReturn;
    pResult->m_strMessage = pszUtf8;
    pResult->m_fields = {wField};
    pResult->m_rows.clear();
}

// One column of a list: its field, the firm's title, hidden from the
// screens or not.
struct Column {
    WORD id;
    const char* title;
    bool hidden = false;
};

using Rows = std::vector<std::vector<std::string>>;

// The rows a list answer carries at most.
inline constexpr std::size_t kPageRows = 100;

// A page of the rows as the answer of a list: at most kPageRows rows from
// the row field 1207 names ("P" or nothing: the first), the whole count,
// and each row's position in field 1286.
inline void Answer(CTcLoopbackResult* pResult, const std::vector<Column>& columns, const Rows& all,
                   const std::function<std::string(WORD)>& field) {
    pResult->m_fields.clear();
    pResult->m_titles.clear();
    pResult->m_hidden.clear();
    for (const Column& c : columns) {
        pResult->m_fields.push_back(c.id);
        pResult->m_titles.push_back(c.title);
        pResult->m_hidden.push_back(c.hidden);
    }
    pResult->m_fields.push_back(1286);
    pResult->m_titles.push_back("定位串");
    pResult->m_hidden.push_back(true);
    const std::string position = field(1207);
    const std::size_t first =
        position.empty() || position[0] == 'P' ? 0 : static_cast<std::size_t>(std::max(0, std::atoi(position.c_str())));
    pResult->m_rows.clear();
    for (std::size_t i = first; i < all.size() && pResult->m_rows.size() < kPageRows; ++i) {
        pResult->m_rows.push_back(all[i]);
        pResult->m_rows.back().push_back(std::to_string(i + 1));
    }
    pResult->m_nTotal = static_cast<int>(all.size());
}

}  // namespace market

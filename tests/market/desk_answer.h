// Calls on the demo firm's desk, without a link, and the columns of their
// answers.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "market/TradeDesk.h"

namespace markettest {

// The answer of function func for the account (10001 unless named) with
// the given fields.
inline CTcLoopbackResult DeskCall(market::CTradeDesk* pDesk, WORD func, const std::map<WORD, std::string>& fields,
                                  const std::string& account = "10001") {
    CTcLoopbackResult result;
    EXPECT_TRUE(pDesk->Call(
        func, account, [&](WORD id) { return fields.count(id) ? fields.at(id) : std::string(); }, &result));
    return result;
}

// Column id of an answer's first row; "<none>" when absent.
inline std::string AnswerField(const CTcLoopbackResult& r, WORD id) {
    for (std::size_t i = 0; i < r.m_fields.size(); ++i)
        if (r.m_fields[i] == id && !r.m_rows.empty()) return r.m_rows[0].at(i);
    return "<none>";
}

// Column id of an answer's row; "<absent>" when either is absent.
inline std::string AnswerCell(const CTcLoopbackResult& r, std::size_t row, WORD id) {
    for (std::size_t i = 0; i < r.m_fields.size(); ++i)
        if (r.m_fields[i] == id && row < r.m_rows.size()) return r.m_rows[row][i];
    return "<absent>";
}

}  // namespace markettest

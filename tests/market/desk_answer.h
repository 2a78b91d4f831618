// Calls on the demo firm's desk, without a link, and the columns of their
// answers.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "market/TradeDesk.h"

namespace markettest {

// The answer of function func for account 10001 with the given fields.
inline CTcLoopbackResult DeskCall(market::CTradeDesk* pDesk, WORD func, const std::map<WORD, std::string>& fields) {
    CTcLoopbackResult result;
    EXPECT_TRUE(pDesk->Call(func, "10001",
                            [&](WORD id) { return fields.count(id) ? fields.at(id) : std::string(); }, &result));
    return result;
}

// Column id of an answer's first row; "<none>" when absent.
inline std::string AnswerField(const CTcLoopbackResult& r, WORD id) {
    for (std::size_t i = 0; i < r.m_fields.size(); ++i)
        if (r.m_fields[i] == id && !r.m_rows.empty()) return r.m_rows[0].at(i);
    return "<none>";
}

}  // namespace markettest

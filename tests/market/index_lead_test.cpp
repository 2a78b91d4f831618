// An index's minute lead: its move over the last five minutes in
// ten-thousandths of the previous close, up while it gains, down while it
// gives way.
#include <gtest/gtest.h>

#include <vector>

#include "market/IndexLead.h"

namespace {

std::vector<market::MinuteBar> Minutes(float fOpen, const std::vector<float>& closes) {
    std::vector<market::MinuteBar> minutes;
    for (float c : closes) {
        market::MinuteBar m;
        m.m_fOpen = minutes.empty() ? fOpen : minutes.back().m_fClose;
        m.m_fClose = c;
        minutes.push_back(m);
    }
    return minutes;
}

TEST(IndexMinuteLead, TheMoveOfTheLastFiveMinutesInTenThousandthsOfThePreviousClose) {
    // Up for six minutes, then down for four.
    const std::vector<market::MinuteBar> day =
        Minutes(3000, {3001, 3003, 3006, 3010, 3015, 3021, 3018, 3012, 3004, 2995});
    struct Case {
        std::size_t minute;
        float lead;
    };
    for (const Case& c : {Case{0, 10000.0f * 1 / 3000}, Case{4, 10000.0f * 15 / 3000}, Case{5, 10000.0f * 20 / 3000},
                          Case{6, 10000.0f * 15 / 3000}, Case{9, 10000.0f * -20 / 3000}}) {
        SCOPED_TRACE(c.minute);
        EXPECT_FLOAT_EQ(market::IndexMinuteLead(day, c.minute, 3000), c.lead);
    }
    EXPECT_LT(market::IndexMinuteLead(day, 8, 3000), 0) << "a falling stretch draws down";
}

TEST(IndexMinuteLead, NothingWithoutAMinuteOrAPreviousClose) {
    const std::vector<market::MinuteBar> day = Minutes(10, {10.5f, 11});
    EXPECT_EQ(market::IndexMinuteLead(day, 2, 10), 0);
    EXPECT_EQ(market::IndexMinuteLead(day, 1, 0), 0);
    EXPECT_EQ(market::IndexMinuteLead({}, 0, 10), 0);
}

}  // namespace

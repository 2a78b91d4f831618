// CNewIssues: the simulated market's new share and bond issues: a few a
// week, each with its subscription day, price, P/E, lottery day, success
// rate, subscription code and limit, and listing day. The table of a day
// holds the issues whose subscription lies within five trading days of it.
//
// Immutable; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "market/Columns.h"

namespace market {

struct NewIssue {
    int m_nSetcode = 0;
    bool m_bBond = false;
    std::string m_strCode;
    std::string m_strName;  // UTF-8
    int m_nSubscribeDate = 0;
    float m_fPrice = 0;
    float m_fPE = 0;
    int m_nLotteryDate = 0;
    float m_fSuccessRate = 0;  // percent
    int m_nSubscribeCode = 0;
    float m_fMaxShares = 0;  // ten-thousands of shares one account may ask for
    int m_nListDate = 0;
};

class CNewIssues {
public:
    explicit CNewIssues(std::uint64_t nSeed) : m_nSeed(nSeed) {}

    // The issues subscribed within five trading days of the day, the latest
    // subscription day first.
    std::vector<NewIssue> Around(int nDate) const;
    // Issues of a market subscribed and listed on a day, as the composite
    // index of that market carries them.
    IssueCounts CountsOn(int nSetcode, int nDate) const;

private:
    std::vector<NewIssue> OfWeek(int nMonday) const;

    std::uint64_t m_nSeed;
};

}  // namespace market

#include "market/NewIssues.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "market/Calendar.h"
#include "market/Random.h"

namespace market {

namespace {

enum : std::uint64_t { kStreamIssues = 401 };

const char* const kStems[] = {"智芯", "远航", "华科", "新锐", "恒信", "天工", "博越", "凌云",
                              "东昇", "瑞达", "安捷", "中瀚", "汇丰", "力源", "星耀", "青禾"};
const char* const kSuffixes[] = {"科技", "股份", "电子", "医药", "材料", "智能"};

}  // namespace

std::vector<NewIssue> CNewIssues::OfWeek(int nMonday) const {
    Rng rng(Key(m_nSeed, kStreamIssues, static_cast<std::uint64_t>(nMonday)));
    std::vector<NewIssue> out;
    const int nCount = rng.Range(1, 4);
    for (int i = 0; i < nCount; ++i) {
        NewIssue issue;
        issue.m_bBond = rng.Uniform() < 0.25;
        issue.m_nSetcode = rng.Range(0, 1);
        const int nSerial = rng.Range(1, 999);
        char code[8];
        if (issue.m_nSetcode == 1) {
            std::snprintf(code, sizeof code,
                          issue.m_bBond         ? "754%03d"
                          : rng.Uniform() < 0.4 ? "787%03d"
                                                : "732%03d",
                          nSerial);
        } else {
            std::snprintf(code, sizeof code,
                          issue.m_bBond         ? "370%03d"
                          : rng.Uniform() < 0.5 ? "301%03d"
                                                : "001%03d",
                          nSerial);
        }
        issue.m_strCode = code;
        issue.m_strName =
            std::string(kStems[rng.Range(0, static_cast<int>(std::size(kStems)) - 1)]) +
            (issue.m_bBond ? "转债" : kSuffixes[rng.Range(0, static_cast<int>(std::size(kSuffixes)) - 1)]);
        issue.m_nSubscribeDate = AddTradingDays(nMonday, rng.Range(0, 4));
        issue.m_fPrice = issue.m_bBond ? 100.0f : static_cast<float>(std::round((5 + rng.Uniform() * 60) * 100) / 100);
        issue.m_fPE = issue.m_bBond ? 0 : static_cast<float>(std::round((12 + rng.Uniform() * 40) * 100) / 100);
        issue.m_nLotteryDate = AddTradingDays(issue.m_nSubscribeDate, 2);
        issue.m_fSuccessRate = static_cast<float>(std::round(rng.Uniform() * 0.08 * 10000) / 10000);
        issue.m_nSubscribeCode = std::atoi(code);
        issue.m_fMaxShares = issue.m_bBond ? 100 : static_cast<float>(rng.Range(5, 40) * 0.5);
        issue.m_nListDate = AddTradingDays(issue.m_nSubscribeDate, rng.Range(7, 12));
        out.push_back(issue);
    }
    return out;
}

std::vector<NewIssue> CNewIssues::Around(int nDate) const {
    std::vector<NewIssue> out;
    const int nFrom = AddTradingDays(TradingDayOnOrBefore(nDate), -5);
    const int nTo = AddTradingDays(TradingDayOnOrBefore(nDate), 5);
    const int nFirstMonday = DateOfDay(DayNumber(nFrom) - Weekday(nFrom));
    for (int nMonday = nFirstMonday; nMonday <= nTo; nMonday = DateOfDay(DayNumber(nMonday) + 7)) {
        for (const NewIssue& issue : OfWeek(nMonday)) {
            if (issue.m_nSubscribeDate >= nFrom && issue.m_nSubscribeDate <= nTo) out.push_back(issue);
        }
    }
    // As an issue calendar lists them: the latest subscription day first.
    std::stable_sort(out.begin(), out.end(),
                     [](const NewIssue& a, const NewIssue& b) { return a.m_nSubscribeDate > b.m_nSubscribeDate; });
    return out;
}

IssueCounts CNewIssues::CountsOn(int nSetcode, int nDate) const {
    IssueCounts counts;
    // Listings come from the weeks before too.
    const int nFrom = AddTradingDays(TradingDayOnOrBefore(nDate), -15);
    const int nFirstMonday = DateOfDay(DayNumber(nFrom) - Weekday(nFrom));
    for (int nMonday = nFirstMonday; nMonday <= nDate; nMonday = DateOfDay(DayNumber(nMonday) + 7)) {
        for (const NewIssue& issue : OfWeek(nMonday)) {
            if (issue.m_nSetcode != nSetcode) continue;
            if (issue.m_nSubscribeDate == nDate) ++(issue.m_bBond ? counts.m_nBonds : counts.m_nSubscriptions);
            if (issue.m_nListDate == nDate) ++counts.m_nListings;
        }
    }
    return counts;
}

}  // namespace market

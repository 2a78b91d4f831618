// The trading sessions of each market, read from the home folder's
// trading-time table (syscfg/timecfg.ini): one line per market and code
// pattern, 'XX',pattern,open,close,skipped,skipped,open,close[,open,close
// [,open,close]] with HHMM times (2430 is half past midnight of the next
// day). A security takes the first line of its market whose pattern prefix
// (the pattern up to its first '?') occurs in its code, else the last line
// of its market, else 09:30-11:30 and 13:00-15:00: the rule the quote
// maintenance service uses. Setcodes 0 and 1 read the lines of 'SZ' and
// 'SH'.
//
// Immutable after loading; safe from any thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace market {

struct Security;

// The sessions of one trading day, in minutes of the day (open, close).
struct Sessions {
    std::vector<std::pair<int, int>> m_spans;

    int Minutes() const;
    // The minute of the day at which trading minute k (0-based) starts.
    int StartOf(int k) const;
    // The trading minutes that have begun at minute m of the day (the
    // maintenance service's count: 1 up to the first open).
    int CountAt(int nMinute) const;
    int FirstOpen() const { return m_spans.empty() ? 0 : m_spans.front().first; }
    int LastClose() const { return m_spans.empty() ? 0 : m_spans.back().second; }
    // A second of the day on the session day's own scale: before the first
    // open it counts from the day after when the day runs past midnight.
    int Extend(int nSeconds) const;
};

class CTradingHours {
public:
    // The default sessions only, until Load.
    CTradingHours();
    // False, with a reason, when the file cannot be read.
    bool Load(const std::string& strPath, std::string* pstrError);
    const Sessions& For(const Security& s) const;
    // The market's short name in the table ('SH' and so on, without quotes).
    static const char* MarketName(int nSetcode);

private:
    struct Row {
        std::string m_strMarket;
        std::string m_strPrefix;
        Sessions m_sessions;
    };
    std::vector<Row> m_rows;
    Sessions m_default;
};

}  // namespace market

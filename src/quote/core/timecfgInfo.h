// timecfgInfo: the trading-time table of the quote screens, one Timecfgmx
// row per market and code pattern, loaded at start-up from the home
// folder's "syscfg/timecfg.ini" (GB 18030 text, one row a line):
//
//   'SH',??????,0930,1130,0000,0000,1300,1500
//   'QS',????,0900,1130,1015,1030,1330,1500,2100,2300
//
// Fields 1 and 2 are the market's short name (quotes included) and the
// code pattern; then HHMM times: section 1 start and end, two fields this
// table does not use, section 2 start and end, and up to two more
// sections. Times past midnight run on (2430 is half past midnight of the
// next day). Markets whose hours follow daylight saving ('US', 'UZ' with
// pattern US??, 'WI' with A11?, A12? or A13?) start section 1 an hour
// later in winter mode and count it an hour shorter in summer mode; the
// mode comes from "config/mgrule.xml" (MgRule.h) against today's date of
// the toolkit clock, fixed when the table loads.
//
// A line that does not decode as GB 18030, or has fewer than four fields,
// is skipped. A missing file leaves the table empty.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "quote/core/Timecfgmx.h"

namespace kiv::platform {
class KeyedArchiver;
class KeyedUnarchiver;
}  // namespace kiv::platform

class timecfgInfo {
public:
    // Empties the table and loads both files of the current home folder.
    void loadTimeCfgFromFile();
    // Removes every row.
    void releasetiemcfgs() { m_timecfgs.clear(); }

    // The minute of the day of an HHMM time (930 -> 570, 2430 -> 1470).
    static std::int32_t transferFromNum(std::int32_t nHHMM);
    // The same as decimal text.
    static QString stringTransferFromNum(std::int32_t nHHMM);

    const std::vector<Timecfgmx>& timecfgs() const { return m_timecfgs; }
    void setTimecfgs(std::vector<Timecfgmx> rows) { m_timecfgs = std::move(rows); }

    // The row of a security among the rows of a market: the one whose
    // pattern matches the code best (GetSameIndex), the first of equal
    // ones; null when no row of the market matches. strjc is the market's
    // short name as the file writes it ("'SH'").
    const Timecfgmx* FindRow(const QString& strjc, const QString& code) const;

    // Keyed archiving: the rows under "timecfgInfoArray".
    static QString archiveClassName() { return QStringLiteral("timecfgInfo"); }
    void encodeWithCoder(kiv::platform::KeyedArchiver& coder) const;
    void initWithCoder(const kiv::platform::KeyedUnarchiver& coder);

private:
    std::vector<Timecfgmx> m_timecfgs;
};

// The company pages (F10) of the simulated universe: per security a list
// of chapters, each a title and a text, whose texts laid end to end form
// the security's F10 file. The figures agree with the simulation (name,
// industry, share capital, splits and dividends, prices and valuation);
// the rest (holders, managers, announcements, reports) is invented,
// deterministic by the market's seed. Tables are drawn with box-drawing
// characters and some full-width bars.
//
// A-shares have sixteen chapters, a few of them up to twenty; Hong Kong
// shares, funds and bonds a short set; indexes and blocks none. A file
// stays between 2 and 30 KB, and no chapter reaches 32,768 bytes.
//
// Thread-safety: pure functions of the market data.
#pragma once

#include <string>
#include <vector>

#include "market/MarketClock.h"
#include "market/MarketData.h"

namespace market {

struct F10Chapter {
    std::string m_strTitle;  // GBK
    std::string m_strText;   // GBK
};

std::vector<F10Chapter> F10Chapters(CMarketData& data, const Security& s, const MarketTime& now);
// The file that holds a security's chapters: "F10/<setcode>/<code>.txt",
// below 80 bytes; one fixture security (the last Shanghai A-share) has a
// path of exactly 80, the width of the chapter record's field.
std::string F10Path(const CUniverse& universe, const Security& s);
// The security a path names; null when none.
const Security* F10PathSecurity(const CUniverse& universe, const std::string& strPath);

}  // namespace market

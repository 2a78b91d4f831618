// The base data a trading client loads from the quote host over the
// auxiliary socket before it lets the user trade: the probes that time the
// hosts (4600, 4623), the host's date and code counts (4200, 4623), the
// code tables of Shenzhen and Shanghai in pages (4210, 4682), the extended
// markets' codes with their units and futures fields (9205), the host's
// version (4622), and the trading-time file of the home folder by length
// with its MD5 text (4629) and in parts read from the asked position
// (4631). Layouts in docs/market.md ("Base data over the auxiliary
// socket").
//
// Thread-safety: the answers read the universe, the clock and the file;
// any thread.
#pragma once

#include <string>

namespace market {

class CAuxService;
class CUniverse;
class CMarketClock;

struct HostVersion {
    int m_nMajor = 0;
    int m_nMinor = 0;      // hundredths: 1.02 is major 1, minor 2
    bool m_bQuit = false;  // a newer version forces the client to quit
};

// Hundredths of a version text ("1.0" gives 1 and 0, "1.02" 1 and 2).
HostVersion VersionOfText(const std::string& strVersion);
// The version of the program this market was built with.
HostVersion ProgramVersion();

// Codes served per page at most.
constexpr int kBaseDataPage = 500;
// A part of a file is at most this long.
constexpr int kBaseDataFilePart = 30000;

// Adds the base-data rows to the auxiliary socket's table; strTimeCfg is
// the trading-time file served as "timecfg.ini".
void AddBaseDataFunctions(CAuxService& aux, const CUniverse& universe, const CMarketClock& clock,
                          std::string strTimeCfg, HostVersion version);

}  // namespace market

// What the quote benchmarks send: a K-line redirect body of the market's
// first Shanghai stock, and a temporary home folder.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "market/Market.h"
#include "market/MarketData.h"

namespace kivbench {

// Request 4654 (48 bytes): daily bars, forward adjusted.
inline std::string KLineRequest(market::CMarket& m, int nBars) {
    const market::Security* pStock = nullptr;
    for (const market::Security& s : m.Universe().All()) {
        if (s.m_kind == market::Kind::kStock && s.m_nSetcode == 1) {
            pStock = &s;
            break;
        }
    }
    std::string r(48, '\0');
    r[0] = static_cast<char>(4654 & 0xFF);
    r[1] = static_cast<char>(4654 >> 8);
    r[2] = static_cast<char>(pStock->m_nSetcode);
    std::copy(pStock->m_strCode.begin(), pStock->m_strCode.end(), r.begin() + 4);
    r[26] = market::kDay;
    r[34] = static_cast<char>(nBars);
    r[38] = 1;
    return r;
}

// A new folder below the system's temporary folder ("" when none is made).
inline std::string TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiv-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

}  // namespace kivbench

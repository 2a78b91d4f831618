#include "SessionManager/quote/TradingTime.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vezeveza/check.h"

namespace {

TradingTimeEntry g_aTradingTimes[kTradingTimeRows];

constexpr int kLineSize = 1024;

const char* const kMarketNames[] = {
    /* 0-3 */ "NONE", "NONE", "NONE", "NONE",
    /* 4 */ "OZ",     "OD",   "OS",   "OJ",   "QQ",   "SQ",   "FE",   "FX",   "WI",   "GO",
    /* 14 */ "LM",    "IP",   "CO",   "NY",   "CB",   "TO",   "NB",   "NONE", "KB",   "NONE",
    /* 24 */ "NONE",  "NONE", "NONE", "FH",   "QZ",   "QD",   "QS",   "KH",   "KR",   "FU",
    /* 34 */ "FB",    "NONE", "NONE", "FW",   "HG",   "ML",   "CH",   "MG",   "TI",   "HB",
    /* 44 */ "SB",    "NONE", "SG",   "CZ",   "KG",   "KT",   "BH",   "NONE", "NONE", "NONE",
    /* 54 */ "NONE",  "HJ",   "TA",   "TB",   "TC",   "NONE", "MA",   "NONE", "ZZ",   "NONE",
    /* 64 */ "NONE",  "NONE", "NONE", "NONE", "NONE", "NONE", "NONE", "GH",   "NONE", "NONE",
    /* 74 */ "US",
};

int MinutesOfHHMM(const char* pszField) {
    int nValue = std::atoi(pszField);
    return nValue / 100 * 60 + nValue % 100;
}

void SetDefaultRow(TradingTimeEntry& row) {
    std::memset(&row, 0, sizeof row);
    row.anSessions[0][0] = 570;
    row.anSessions[0][1] = 690;
    row.anSessions[1][0] = 780;
    row.anSessions[1][1] = 900;
    row.nSessionCount = 2;
    row.nTotalMinutes = 240;
}

void ReadLine(char* pszLine, TradingTimeEntry& row) {
    std::vector<std::string> fields;
    for (const char* p = pszLine;;) {
        const char* pComma = std::strchr(p, ',');
        if (!pComma) {
            fields.emplace_back(p);
            break;
        }
        fields.emplace_back(p, static_cast<std::size_t>(pComma - p));
        p = pComma + 1;
    }
    clibSnprintf(row.szMarket, sizeof row.szMarket, "%s", fields[0].c_str());
    if (fields.size() > 1) {
        clibSnprintf(row.szPrefix, sizeof row.szPrefix, "%s", fields[1].c_str());
        if (char* pMark = std::strchr(row.szPrefix, '?')) *pMark = '\0';
    }
    std::size_t nField = 2;
    int nTotal = 0, nSession = 0;
    for (; nSession < 5; ++nSession) {
        if (nSession == 1) nField += 2;
        if (nField + 1 >= fields.size()) break;
        int nOpen = MinutesOfHHMM(fields[nField].c_str());
        int nClose = MinutesOfHHMM(fields[nField + 1].c_str());
        nField += 2;
        row.anSessions[nSession][0] = static_cast<std::int16_t>(nOpen);
        row.anSessions[nSession][1] = static_cast<std::int16_t>(nClose);
        nTotal += nClose - nOpen;
        if (nSession == 0) row.nDayOpen = nOpen;
    }
    row.nSessionCount = static_cast<std::int16_t>(nSession);
    row.nTotalMinutes = static_cast<std::int16_t>(nTotal);
    row.nDayClose = nSession > 0 ? row.anSessions[nSession - 1][1] : 0;
}

}  // namespace

int LoadTradingTimeTable(const char* pszPath) {
    std::FILE* pFile = std::fopen(pszPath ? pszPath : "", "rb");
    if (!pFile) return -1;
    std::memset(g_aTradingTimes, 0, sizeof g_aTradingTimes);
    int nRow = 1;
    char szLine[kLineSize];
    while (std::fgets(szLine, sizeof szLine, pFile)) {
        if (std::strlen(szLine) < 6) continue;
        szLine[std::strcspn(szLine, "\r\n")] = '\0';
        if (nRow >= kTradingTimeRows) continue;
        ReadLine(szLine, g_aTradingTimes[nRow]);
        ++nRow;
    }
    SetDefaultRow(g_aTradingTimes[0]);
    std::fclose(pFile);
    return 1;
}

const char* MarketAbbreviation(int nSetCode) {
    if (nSetCode < 0 || nSetCode >= static_cast<int>(sizeof kMarketNames / sizeof kMarketNames[0])) return "NONE";
    return kMarketNames[nSetCode];
}

const TradingTimeEntry* FindMarketTimeEntry(int nSetCode, const char* pszCode) {
    const char* pszPattern = MarketAbbreviation(nSetCode);
    const char* pszText = pszCode ? pszCode : "";
    int nResult = 0;
    for (int i = 1; i < kTradingTimeRows; ++i) {
        const TradingTimeEntry& row = g_aTradingTimes[i];
        if (!std::strstr(row.szMarket, pszPattern)) continue;
        nResult = i;
        if (row.szPrefix[0] && std::strstr(pszText, row.szPrefix)) break;
    }
    return &g_aTradingTimes[nResult];
}

const TradingTimeEntry* GetTradingTimeRow(int nIndex) {
    return nIndex >= 0 && nIndex < kTradingTimeRows ? &g_aTradingTimes[nIndex] : nullptr;
}

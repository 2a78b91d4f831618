// The trading-time table of the quote services: trading sessions per market
// and code prefix, read from "syscfg/timecfg.ini", with which the per-security
// quote state counts the trading minutes of the day.
//
// The file is text, one market per line: market pattern, code prefix (cut at
// its first "?"), then HHMM times: first-session open and close, two fields
// that are skipped, then the open and close of up to four more sessions.
// Lines shorter than 6 characters (line end included) are skipped; lines are
// read up to 1,023 characters. Row 0 is the default (09:30-11:30 and
// 13:00-15:00); rows 1 to 249 come from the file.
//
// Thread-safety: one table for the process, written only while a
// quote-maintenance service is constructed (at start-up, before any reader);
// lookups may run on any thread afterwards.
#pragma once

#include <cstdint>

// One row: sessions as minutes of the day.
struct TradingTimeEntry {
    char szMarket[15];  // market pattern, at most 14 characters
    char szPrefix[10];  // code prefix, at most 9 characters
    std::int32_t nDayOpen;
    std::int32_t nDayClose;
    std::int16_t anSessions[5][2];  // open, close; unused pairs 0
    std::int16_t nSessionCount;
    std::int16_t nTotalMinutes;
};

constexpr int kTradingTimeRows = 250;

// Reads the file into the table -> 1; -1 (the table unchanged) when it does
// not open.
int LoadTradingTimeTable(const char* pszPath);
// The market abbreviation of a setcode ("OZ" for 4 ... "US" for 74), "NONE"
// for every other.
const char* MarketAbbreviation(int nSetCode);
// The row of a security: the first row of its market whose prefix occurs in
// the code; without one the last row of the market; without any row of the
// market row 0.
const TradingTimeEntry* FindMarketTimeEntry(int nSetCode, const char* pszCode);
// Row nIndex (0 to 249) of the table.
const TradingTimeEntry* GetTradingTimeRow(int nIndex);

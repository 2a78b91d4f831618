// The data callback: the one function through which the formula engine asks
// its host (a chart) for anything beyond the bars it was given: quote
// snapshots, capital, security and company records, bars of other periods or
// securities, account data. The host registers it with
// CMainCalcInterface::SetDataCallback; it runs synchronously inside a
// calculation, on the main thread.
//
// Arguments: the security (code, market), the kind of data (below), where to
// write (null when only a count is asked), the number of elements wanted (-1:
// as many as exist), a from and a to date-time (packed as BarDateTimeKey; 0 =
// no limit), the calculation's request flag, and a kind-specific last
// argument (kind 103: a pointer to n int32 dates or null; kinds 90/91: the
// calculation's call argument; otherwise a count or -1).
//
// Result: the number of elements written; 0 or less means nothing.
#pragma once

#include <cstdint>

using CalcDataCallback = int32_t (*)(const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t count,
                                     uint64_t from, uint64_t to, uint32_t requestFlag, int64_t last);

// Kinds of data requests besides the period indexes 0-11 (count x packed
// bars, oldest first), with the size of one record.
constexpr int16_t kCalcDataLevel2 = 31;         // 184-byte level-2 statistics
constexpr int16_t kCalcDataAccount = 90;        // 220-byte account and positions
constexpr int16_t kCalcDataContract = 91;       // 88-byte trading contract
constexpr int16_t kCalcDataQuote5 = 102;        // 161-byte quote, five levels
constexpr int16_t kCalcDataCapital = 103;       // n x 8 bytes: total, circulating shares
constexpr int16_t kCalcDataQuote3 = 104;        // 103-byte quote, three levels
constexpr int16_t kCalcDataSecurityInfo = 105;  // 201-byte security information
constexpr int16_t kCalcDataCompany = 120;       // 200-byte company and industry
constexpr int16_t kCalcDataLimitPrices = 121;
constexpr int16_t kCalcDataMarketStatus = 122;  // at least 112 bytes
constexpr int16_t kCalcDataMinutesTraded = 130;
constexpr int16_t kCalcDataBeta = 163;
constexpr int16_t kCalcDataFinanceSeries = 171;  // 12-byte {int64 yyyymmdd, float32}
constexpr int16_t kCalcDataFinanceOne = 172;

constexpr int kLevel2RecordSize = 184;
constexpr int kAccountRecordSize = 220;
constexpr int kContractRecordSize = 88;
constexpr int kQuote5RecordSize = 161;
constexpr int kCapitalRecordSize = 8;
constexpr int kQuote3RecordSize = 103;
constexpr int kSecurityInfoRecordSize = 201;
constexpr int kCompanyRecordSize = 200;
constexpr int kMarketStatusRecordSize = 112;

// Offsets the runtime itself reads.
constexpr int kSecurityInfoSessions = 15;  // ten int16: the trading segments
constexpr int kSecurityInfoDelay = 35;     // int16 delay minutes

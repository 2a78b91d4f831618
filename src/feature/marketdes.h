// Board and instrument-class names of securities, and the index, A-share and
// B-share tests, from a security's market number (setcode) and code text.
//
// Markets 0 (Shenzhen) and 1 (Shanghai) are decided from the code's leading
// characters and its value; every other market number from the extended
// market name table, which stays empty until InitExtMarketNames fills it.
// All names are UTF-8 texts with static lifetime.
//
// Thread-safety: InitExtMarketNames runs once at start-up, before any
// lookup; after that every function may run on any thread.
#pragma once

#include "vezeveza/gnu2win.h"

// Fills the extended market name table (markets 4 to 76; the others stay
// without a name). Calling it again writes the same names.
void InitExtMarketNames();

// The description of a security. Markets 0 and 1: a name from the code, for
// every code. Markets 2 to 255: the table entry, null when unset. A negative
// market or one above 255: the empty text. A null code reads as empty.
const char* GetMarketDesByCode(int nSetcode, const char* lpszCode);

// Shanghai and Shenzhen index codes (board indexes included).
BOOL IsABzsCode(int nSetcode, const char* lpszCode);
// Indexes of the share-transfer system: market 44, codes beginning "899".
BOOL IsGzZsCode(int nSetcode, const char* lpszCode);
// Any index: the two tests above, or a market of indexes (12, 27, 37, 42,
// 70).
BOOL IsZsCode(int nSetcode, const char* lpszCode);
// A shares: "深圳A股", "上海A股", "创业板" or "中小板".
BOOL IsSHZSAgCode(int nSetcode, const char* lpszCode);
// B shares: "深圳B股" or "上海B股".
BOOL IsSHZSBgCode(int nSetcode, const char* lpszCode);

// Size-prefixed option records of the connection settings.
//
// Each record starts with its own size (signed 32-bit) and a flag that is 1
// while it holds its defaults. A record is copied by the size its source
// declares, so a shorter record written by an older version is taken as far
// as it goes and the rest keeps its defaults. The layouts are packed and
// little-endian; their owners give the fields their meaning.
//
// The routines work on the caller's records only; a record is used by one
// thread at a time.
#pragma once

#include <cstdint>

#include "vezeveza/gnu2win.h"

#pragma pack(push, 1)

// 166 bytes.
struct OptBlock {
    std::int32_t m_nSize;     // 166
    BYTE m_bDefault;          // 1
    std::int32_t m_nValue1;   // 102
    std::int32_t m_nValue2;   // 0
    std::int64_t m_llValue1;  // 15
    std::int64_t m_llValue2;  // -1
    std::int64_t m_llValue3;  // -1
    BYTE m_abData[129];       // zeros
};

// 517 bytes: a text of at most 511 characters and its terminator.
struct OptString {
    std::int32_t m_nSize;  // 517
    BYTE m_bDefault;       // 1
    char m_szText[512];    // empty
};

// 13 bytes.
struct OptIntPair {
    std::int32_t m_nSize;    // 13
    BYTE m_bDefault;         // 1
    std::int32_t m_nFirst;   // 1
    std::int32_t m_nSecond;  // 1
};

// 21 bytes.
struct OptInt64Pair {
    std::int32_t m_nSize;     // 21
    BYTE m_bDefault;          // 1
    std::int64_t m_llFirst;   // -1
    std::int64_t m_llSecond;  // -1
};

#pragma pack(pop)

static_assert(sizeof(OptBlock) == 166 && sizeof(OptString) == 517 && sizeof(OptIntPair) == 13 &&
              sizeof(OptInt64Pair) == 21);

// Init and Reset write the full size, flag 1 and the defaults; a null record
// is ignored.
void clibInitOptBlock(OptBlock* pRecord);
void clibInitOptString(OptString* pRecord);
void clibInitOptIntPair(OptIntPair* pRecord);
void clibInitOptInt64Pair(OptInt64Pair* pRecord);
void clibResetOptBlock(OptBlock* pRecord);
void clibResetOptString(OptString* pRecord);
void clibResetOptIntPair(OptIntPair* pRecord);
void clibResetOptInt64Pair(OptInt64Pair* pRecord);

// Copy: nothing when both are the same record; otherwise the destination
// gets its defaults, then (for a source that is not null) the first n bytes
// of the source, n being the source's size field read as unsigned and cut to
// the full size; the destination's size field becomes n.
void clibCopyOptBlock(OptBlock* pDest, const OptBlock* pSrc);
void clibCopyOptString(OptString* pDest, const OptString* pSrc);
void clibCopyOptIntPair(OptIntPair* pDest, const OptIntPair* pSrc);
void clibCopyOptInt64Pair(OptInt64Pair* pDest, const OptInt64Pair* pSrc);

// Clear the flag and store the value(s); the size field is not touched.
// The text is cut to 511 characters; null or empty leaves it empty.
void clibSetOptString(OptString* pRecord, const char* lpszText);
void clibSetOptIntPair(OptIntPair* pRecord, std::int32_t nFirst, std::int32_t nSecond);
void clibSetOptInt64Pair(OptInt64Pair* pRecord, std::int64_t llFirst, std::int64_t llSecond);

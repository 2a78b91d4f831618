#include "vezeveza/optrec.h"

#include <cstring>

namespace {

template <class Record>
void copyRecord(Record* pDest, const Record* pSrc, void (*init)(Record*)) {
    if (!pDest || pDest == pSrc) return;
    init(pDest);
    if (!pSrc) return;
    // A negative size read as unsigned is larger than any record: full.
    auto n = static_cast<std::uint32_t>(pSrc->m_nSize);
    if (n > sizeof(Record)) n = sizeof(Record);
    std::memcpy(static_cast<void*>(pDest), pSrc, n);
    pDest->m_nSize = static_cast<std::int32_t>(n);
}

}  // namespace

void clibInitOptBlock(OptBlock* pRecord) {
    if (!pRecord) return;
    std::memset(static_cast<void*>(pRecord), 0, sizeof(*pRecord));
    pRecord->m_nSize = sizeof(OptBlock);
    pRecord->m_bDefault = 1;
    pRecord->m_nValue1 = 102;
    pRecord->m_llValue1 = 15;
    pRecord->m_llValue2 = -1;
    pRecord->m_llValue3 = -1;
}

void clibInitOptString(OptString* pRecord) {
    if (!pRecord) return;
    std::memset(static_cast<void*>(pRecord), 0, sizeof(*pRecord));
    pRecord->m_nSize = sizeof(OptString);
    pRecord->m_bDefault = 1;
}

void clibInitOptIntPair(OptIntPair* pRecord) {
    if (!pRecord) return;
    pRecord->m_nSize = sizeof(OptIntPair);
    pRecord->m_bDefault = 1;
    pRecord->m_nFirst = 1;
    pRecord->m_nSecond = 1;
}

void clibInitOptInt64Pair(OptInt64Pair* pRecord) {
    if (!pRecord) return;
    pRecord->m_nSize = sizeof(OptInt64Pair);
    pRecord->m_bDefault = 1;
    pRecord->m_llFirst = -1;
    pRecord->m_llSecond = -1;
}

void clibResetOptBlock(OptBlock* pRecord) { clibInitOptBlock(pRecord); }
void clibResetOptString(OptString* pRecord) { clibInitOptString(pRecord); }
void clibResetOptIntPair(OptIntPair* pRecord) { clibInitOptIntPair(pRecord); }
void clibResetOptInt64Pair(OptInt64Pair* pRecord) { clibInitOptInt64Pair(pRecord); }

void clibCopyOptBlock(OptBlock* pDest, const OptBlock* pSrc) {
    copyRecord(pDest, pSrc, clibInitOptBlock);
}

void clibCopyOptString(OptString* pDest, const OptString* pSrc) {
    copyRecord(pDest, pSrc, clibInitOptString);
}

void clibCopyOptIntPair(OptIntPair* pDest, const OptIntPair* pSrc) {
    copyRecord(pDest, pSrc, clibInitOptIntPair);
}

void clibCopyOptInt64Pair(OptInt64Pair* pDest, const OptInt64Pair* pSrc) {
    copyRecord(pDest, pSrc, clibInitOptInt64Pair);
}

void clibSetOptString(OptString* pRecord, const char* lpszText) {
    if (!pRecord) return;
    pRecord->m_bDefault = 0;
    std::memset(pRecord->m_szText, 0, sizeof(pRecord->m_szText));
    if (lpszText) std::strncpy(pRecord->m_szText, lpszText, sizeof(pRecord->m_szText) - 1);
}

void clibSetOptIntPair(OptIntPair* pRecord, std::int32_t nFirst, std::int32_t nSecond) {
    if (!pRecord) return;
    pRecord->m_bDefault = 0;
    pRecord->m_nFirst = nFirst;
    pRecord->m_nSecond = nSecond;
}

void clibSetOptInt64Pair(OptInt64Pair* pRecord, std::int64_t llFirst, std::int64_t llSecond) {
    if (!pRecord) return;
    pRecord->m_bDefault = 0;
    pRecord->m_llFirst = llFirst;
    pRecord->m_llSecond = llSecond;
}

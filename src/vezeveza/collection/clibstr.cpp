// Buffers, sharing and the core operations of TClibStr.
//
// Buffer records come from four block pools (64, 128, 256 and 512 bytes of
// text) or, for longer texts, from the heap. A heap record is preceded by a
// small prefix holding the bytes of text the block really has room for; the
// record's own nAllocLength stays what the caller asked for, so a string
// that is appended to again and again can grow into that room in place while
// every size it reports is the one an exact allocation would give.
//
// The shared empty record is constant-initialised and never written, so
// strings constructed by other static initialisers may point at it before
// any code of this file has run.
#include "vezeveza/collection/clibstr.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vezeveza/check.h"
#include "vezeveza/collection/clibplex.h"
#include "vezeveza/collection/threadblocks.h"
#include "vezeveza/memory.h"

constinit TClibStrEmptyRecord g_clibStrEmptyRecord = {{-1, 0, 0}, {0, 0, 0, 0}};

namespace {

static_assert(offsetof(TClibStrEmptyRecord, text) == sizeof(TClibStrData));

constinit const char* const g_pchEmpty = g_clibStrEmptyRecord.text;

TClibStrData* emptyData() { return &g_clibStrEmptyRecord.header; }

// Size classes of the pooled buffers and their block sizes (record, text,
// terminator, rounded up to 16 bytes).
constexpr int kClassCount = 4;
// One more pool holds only the short texts made by a TClibStrSupply (a
// reader's values): ordinary strings never choose it.
constexpr int kPoolCount = kClassCount + 1;
constexpr int kSupplyPool = kClassCount;
constexpr int kClassLength[kPoolCount] = {64, 128, 256, 512, TClibStrSupply::kSmallText};
constexpr int kClassBlock[kPoolCount] = {80, 144, 272, 528, 32};
constexpr int kBlocksPerChunk = 64;
static_assert(sizeof(TClibStrData) == 12);
static_assert(sizeof(TClibStrData) + 512 + 1 <= 528);
static_assert(sizeof(TClibStrData) + TClibStrSupply::kSmallText + 1 <= 32);

// The pools are made on first use and never destroyed: strings held by
// static objects of any unit may be released after this unit's statics are
// gone, and their blocks must still have a pool to go back to. The chunks
// stay reachable through the pools until the process ends. Each pool is
// reached through its per-thread front, so that texts are made and dropped
// without a lock.
TClibThreadBlocks& pool(int nClass) {
    static TClibThreadBlocks* const pools[kPoolCount] = {
        new TClibThreadBlocks(new TClibFixedAlloc(kClassBlock[0], kBlocksPerChunk)),
        new TClibThreadBlocks(new TClibFixedAlloc(kClassBlock[1], kBlocksPerChunk)),
        new TClibThreadBlocks(new TClibFixedAlloc(kClassBlock[2], kBlocksPerChunk)),
        new TClibThreadBlocks(new TClibFixedAlloc(kClassBlock[3], kBlocksPerChunk)),
        new TClibThreadBlocks(new TClibFixedAlloc(kClassBlock[4], kBlocksPerChunk * 4)),
    };
    return *pools[nClass];
}

int poolClass(int nAllocLength) {
    for (int i = 0; i < kPoolCount; ++i)
        if (nAllocLength == kClassLength[i]) return i;
    return -1;
}

// In front of every heap record: the bytes of text the block has room for.
struct CHeapPrefix {
    int nCapacity;
    int nReserved;
};
static_assert(sizeof(CHeapPrefix) == 8);

CHeapPrefix* heapPrefix(TClibStrData* pData) { return reinterpret_cast<CHeapPrefix*>(pData) - 1; }

LONG refs(const TClibStrData* pData) { return __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE); }

[[noreturn]] void failAllocation() {
    clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "pData!=NULL");
    throw std::bad_alloc();
}

// A record for nLen bytes of text (nLen > 0): a pool block of the smallest
// class that holds it, or for more than 512 bytes a heap block with room for
// max(nLen, nCapacity) bytes.
TClibStrData* newData(int nLen, int nCapacity) {
    TClibStrData* pData = nullptr;
    int nAlloc = nLen;
    if (nLen <= kClassLength[kClassCount - 1]) {
        int c = 0;
        while (kClassLength[c] < nLen) ++c;
        pData = static_cast<TClibStrData*>(pool(c).Alloc());
        if (!pData) failAllocation();
        nAlloc = kClassLength[c];
    } else {
        if (nCapacity < nLen) nCapacity = nLen;
        std::size_t bytes =
            sizeof(CHeapPrefix) + sizeof(TClibStrData) + static_cast<std::size_t>(nCapacity) + 1;
        auto* pPrefix = static_cast<CHeapPrefix*>(clibMalloc(bytes));
        if (!pPrefix) failAllocation();
        pPrefix->nCapacity = nCapacity;
        pPrefix->nReserved = 0;
        pData = reinterpret_cast<TClibStrData*>(pPrefix + 1);
    }
    pData->nRefs = 1;
    pData->nDataLength = nLen;
    pData->nAllocLength = nAlloc;
    pData->data()[nLen] = '\0';
    return pData;
}

void freeData(TClibStrData* pData) {
    int c = poolClass(pData->nAllocLength);
    if (c >= 0) pool(c).Free(pData);
    else clibFree(heapPrefix(pData));
}

// Drops one reference; null and the empty record are ignored.
void releaseData(TClibStrData* pData) {
    if (!pData || pData == emptyData()) return;
    // A sole holder frees at once: no other string can take a reference to
    // a buffer it does not hold.
    if (refs(pData) == 1 || InterlockedDecrement(&pData->nRefs) <= 0) freeData(pData);
}

// Room for the text actually behind a record.
int capacityOf(TClibStrData* pData) {
    return poolClass(pData->nAllocLength) >= 0 || pData == emptyData()
               ? pData->nAllocLength
               : heapPrefix(pData)->nCapacity;
}

int checkedSum(int a, int b) {
    if (a > INT_MAX - b) failAllocation();
    return a + b;
}

}  // namespace

// --- Buffers and sharing ----------------------------------------------------

// --- Texts made and dropped in chains ------------------------------------------

bool TClibStrSupply::Refill() {
    m_pHead = pool(kSupplyPool).AllocChain(&m_nCount, &m_pTail);
    return m_nCount > 0;
}

TClibStrSupply::~TClibStrSupply() { pool(kSupplyPool).FreeChain(m_pHead, m_pTail, m_nCount); }

void TClibStrReturns::FlushChain() {
    pool(kSupplyPool).FreeChain(m_pHead, m_pTail, m_nCount);
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

void TClibStrReturns::Flush() {
    for (std::uint32_t nUsed = m_nUsed; nUsed; nUsed &= nUsed - 1)
        Settle(m_shared[__builtin_ctz(nUsed)]);
    m_nUsed = 0;
    if (m_nCount) FlushChain();
}

// When the references dropped are all the buffer has left, no string holds
// it any more and none can take a reference: it is freed without the atomic
// step, as a sole holder frees it.
void TClibStrReturns::Settle(const Shared& shared) {
    if (__atomic_load_n(&shared.pData->nRefs, __ATOMIC_ACQUIRE) == shared.nDropped ||
        __atomic_sub_fetch(&shared.pData->nRefs, shared.nDropped, __ATOMIC_ACQ_REL) == 0)
        freeData(shared.pData);
}

void TClibStr::AllocBuffer(int nLen) {
    if (nLen <= 0) {
        Init();
        return;
    }
    m_pchData = newData(nLen, nLen)->data();
}

void TClibStr::Release() {
    releaseData(GetData());
    Init();
}

void TClibStr::Unshare() {
    TClibStrData* pData = GetData();
    if (refs(pData) <= 1) return;
    // Copy first, release after: another holder's release must not free the
    // bytes being copied.
    AllocBuffer(pData->nDataLength);
    if (pData->nDataLength > 0) std::memcpy(m_pchData, pData->data(), pData->nDataLength + 1);
    releaseData(pData);
}

TClibStrData* TClibStr::AllocBeforeWrite(int nLen) {
    TClibStrData* pData = GetData();
    if (refs(pData) > 1 || pData->nAllocLength < nLen) {
        AllocBuffer(nLen);
        return pData;
    }
    return nullptr;
}

TClibStrData* TClibStr::GrowKeepingText(int nMinLen) {
    TClibStrData* pData = GetData();
    if (refs(pData) <= 1 && pData->nAllocLength >= nMinLen) return nullptr;
    int nOldLen = pData->nDataLength;
    AllocBuffer(nMinLen > nOldLen ? nMinLen : nOldLen);
    if (GetData() != emptyData()) {
        std::memcpy(m_pchData, pData->data(), nOldLen + 1);
        GetData()->nDataLength = nOldLen;
    }
    return pData;
}

void TClibStr::ConcatCopy(int nLen1, const char* pData1, int nLen2, const char* pData2) {
    AllocBuffer(checkedSum(nLen1, nLen2));
    if (nLen1 > 0) std::memcpy(m_pchData, pData1, nLen1);
    if (nLen2 > 0) std::memcpy(m_pchData + nLen1, pData2, nLen2);
}

void TClibStr::SetLengthInPlace(int nLen) {
    TClibStrData* pData = GetData();
    if (pData == emptyData()) return;
    pData->nDataLength = nLen;
    m_pchData[nLen] = '\0';
}

// --- Construction -----------------------------------------------------------

TClibStr::TClibStr(const TClibStr& src) {
    TClibStrData* pData = src.GetData();
    if (refs(pData) >= 0) {
        InterlockedIncrement(&pData->nRefs);
        m_pchData = src.m_pchData;
    } else {
        Init();
        *this = src.m_pchData;
    }
}

TClibStr::TClibStr(const char* psz) {
    Init();
    *this = psz;
}

TClibStr::TClibStr(const unsigned char* psz) {
    Init();
    *this = reinterpret_cast<const char*>(psz);
}

TClibStr::TClibStr(const char* pch, int nLength) {
    Init();
    if (nLength > 0) {
        AllocBuffer(nLength);
        std::memcpy(m_pchData, pch, nLength);
    }
}

TClibStr::TClibStr(char ch, int nRepeat) {
    Init();
    if (nRepeat > 0) {
        AllocBuffer(nRepeat);
        std::memset(m_pchData, ch, nRepeat);
    }
}

TClibStr::TClibStr(STRPLHTag, const char* pszFormat, ...) {
    Init();
    va_list argList;
    va_start(argList, pszFormat);
    FormatV(pszFormat, argList);
    va_end(argList);
}

TClibStr::TClibStr(STRPLHTag, int nValue) {
    Init();
    Format("%d", nValue);
}

TClibStr::TClibStr(STRPLHTag, double dValue, int nDecimals) {
    Init();
    char szFormat[32];
    if (nDecimals > 0) clibSnprintf(szFormat, sizeof szFormat, "%%.%df", nDecimals);
    else clibSnprintf(szFormat, sizeof szFormat, "%%f");
    Format(szFormat, dValue);
}

TClibStr::~TClibStr() { releaseData(GetData()); }

// --- Assignment -------------------------------------------------------------

TClibStr& TClibStr::operator=(const TClibStr& src) {
    if (m_pchData == src.m_pchData) return *this;
    TClibStrData* pMine = GetData();
    TClibStrData* pTheirs = src.GetData();
    if ((refs(pMine) < 0 && pMine != emptyData()) || refs(pTheirs) < 0) {
        AssignCopy(pTheirs->nDataLength, src.m_pchData);
    } else {
        InterlockedIncrement(&pTheirs->nRefs);
        releaseData(pMine);
        m_pchData = src.m_pchData;
    }
    return *this;
}

TClibStr& TClibStr::operator=(const char* psz) {
    AssignCopy(psz ? static_cast<int>(std::strlen(psz)) : 0, psz);
    return *this;
}

TClibStr& TClibStr::operator=(char ch) {
    TClibStrData* pData = GetData();
    if (refs(pData) > 1 || pData->nAllocLength == 0) {
        Release();
        AllocBuffer(1);
    }
    m_pchData[0] = ch;
    SetLengthInPlace(1);
    return *this;
}

void TClibStr::AssignCopy(int nSrcLen, const char* pszSrcData) {
    // The source may lie in the buffer being replaced: it is released only
    // after the copy.
    TClibStrData* pOld = AllocBeforeWrite(nSrcLen);
    if (nSrcLen > 0) std::memmove(m_pchData, pszSrcData, nSrcLen);
    SetLengthInPlace(nSrcLen);
    releaseData(pOld);
}

void TClibStr::Assign(const char* pSrc, int nCount) {
    if (!pSrc || nCount == 0) {
        Empty();
        return;
    }
    TClibStrData* pOld = GrowKeepingText(checkedSum(nCount, 1));
    std::memmove(m_pchData, pSrc, nCount);
    SetLengthInPlace(nCount);
    releaseData(pOld);
}

void TClibStr::Empty() {
    TClibStrData* pData = GetData();
    if (pData->nDataLength == 0) return;
    if (refs(pData) >= 0) Release();
    else SetLengthInPlace(0);
}

void TClibStr::SetAt(int nIndex, char ch) {
    Unshare();
    m_pchData[nIndex] = ch;
}

// --- Concatenation ----------------------------------------------------------

void TClibStr::ConcatInPlace(int nSrcLen, const char* pszSrcData) {
    if (nSrcLen <= 0) return;
    TClibStrData* pData = GetData();
    int nOldLen = pData->nDataLength;
    int nNewLen = checkedSum(nOldLen, nSrcLen);
    if (pData->nAllocLength < nNewLen && refs(pData) == 1 &&
        nNewLen > kClassLength[kClassCount - 1]) {
        // A text owned alone that outgrows its buffer is likely to be
        // appended to again: it gets a heap block with room to spare. It
        // reports the size an exact buffer would have, and grows into the
        // spare room in place until that is used up.
        if (capacityOf(pData) < nNewLen) {
            int nCapacity = capacityOf(pData) > INT_MAX / 2 ? INT_MAX : 2 * capacityOf(pData);
            TClibStrData* pNew = newData(nNewLen, nCapacity);
            std::memcpy(pNew->data(), m_pchData, nOldLen);
            std::memcpy(pNew->data() + nOldLen, pszSrcData, nSrcLen);
            m_pchData = pNew->data();
            releaseData(pData);
            return;
        }
        pData->nAllocLength = nNewLen;
    } else if (refs(pData) > 1 || pData->nAllocLength < nNewLen) {
        ConcatCopy(nOldLen, m_pchData, nSrcLen, pszSrcData);
        releaseData(pData);
        return;
    }
    std::memmove(m_pchData + nOldLen, pszSrcData, nSrcLen);
    SetLengthInPlace(nNewLen);
}

TClibStr& TClibStr::operator+=(const TClibStr& src) {
    ConcatInPlace(src.GetLength(), src.m_pchData);
    return *this;
}

TClibStr& TClibStr::operator+=(const char* psz) {
    if (psz) ConcatInPlace(static_cast<int>(std::strlen(psz)), psz);
    return *this;
}

TClibStr& TClibStr::operator+=(char ch) {
    ConcatInPlace(1, &ch);
    return *this;
}

TClibStr operator+(const TClibStr& a, const TClibStr& b) {
    TClibStr s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return s;
}

TClibStr operator+(const TClibStr& a, const char* psz) {
    TClibStr s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, psz ? static_cast<int>(std::strlen(psz)) : 0, psz);
    return s;
}

TClibStr operator+(const char* psz, const TClibStr& b) {
    TClibStr s;
    s.ConcatCopy(psz ? static_cast<int>(std::strlen(psz)) : 0, psz, b.GetLength(), b.m_pchData);
    return s;
}

TClibStr operator+(const TClibStr& a, char ch) {
    TClibStr s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, 1, &ch);
    return s;
}

TClibStr operator+(char ch, const TClibStr& b) {
    TClibStr s;
    s.ConcatCopy(1, &ch, b.GetLength(), b.m_pchData);
    return s;
}

// --- Direct buffer access ---------------------------------------------------

char* TClibStr::GetBuffer(int nMinBufLength) {
    releaseData(GrowKeepingText(nMinBufLength));
    return m_pchData;
}

void TClibStr::ReleaseBuffer(int nNewLength) {
    Unshare();
    if (nNewLength == -1) nNewLength = static_cast<int>(std::strlen(m_pchData));
    SetLengthInPlace(nNewLength);
}

char* TClibStr::SetLength(int nNewLength) {
    GetBuffer(nNewLength);
    SetLengthInPlace(nNewLength);
    return m_pchData;
}

void TClibStr::FreeExtra() {
    TClibStrData* pData = GetData();
    int nLen = pData->nDataLength;
    if (nLen == pData->nAllocLength && nLen == capacityOf(pData)) return;
    AllocBuffer(nLen);
    if (nLen > 0) std::memcpy(m_pchData, pData->data(), nLen);
    releaseData(pData);
}

char* TClibStr::LockBuffer() {
    Unshare();
    TClibStrData* pData = GetData();
    if (pData != emptyData()) __atomic_store_n(&pData->nRefs, -1, __ATOMIC_RELEASE);
    return m_pchData;
}

void TClibStr::UnlockBuffer() {
    TClibStrData* pData = GetData();
    // Only a locked buffer goes back to one owner: forcing the count of a
    // shared buffer to 1 would let one holder free it under the others.
    if (pData != emptyData() && refs(pData) < 0)
        __atomic_store_n(&pData->nRefs, 1, __ATOMIC_RELEASE);
}

// --- Formatting -------------------------------------------------------------

void TClibStr::Format(const char* pszFormat, ...) {
    va_list argList;
    va_start(argList, pszFormat);
    FormatV(pszFormat, argList);
    va_end(argList);
}

void TClibStr::FormatV(const char* pszFormat, va_list argList) {
    char* pszText = nullptr;
    int nLen = vasprintf(&pszText, pszFormat, argList);
    if (nLen < 0) {
        Empty();
        return;
    }
    TClibStrData* pOld = GrowKeepingText(nLen);
    if (GetData() != emptyData()) {
        std::memcpy(m_pchData, pszText, nLen + 1);
        SetLengthInPlace(static_cast<int>(std::strlen(m_pchData)));
    }
    releaseData(pOld);
    clibFree(pszText);
}

// --- Comparison -------------------------------------------------------------

bool operator==(const TClibStr& a, const TClibStr& b) { return std::strcmp(a.Str(), b.Str()) == 0; }

bool operator==(const TClibStr& a, const char* psz) {
    return std::strcmp(a.Str(), psz ? psz : "") == 0;
}

std::strong_ordering operator<=>(const TClibStr& a, const TClibStr& b) {
    return std::strcmp(a.Str(), b.Str()) <=> 0;
}

std::strong_ordering operator<=>(const TClibStr& a, const char* psz) {
    return std::strcmp(a.Str(), psz ? psz : "") <=> 0;
}

// --- Element routines -------------------------------------------------------

void clibConstructElements(TClibStr* pElements, int nCount) {
    for (int i = 0; i < nCount; ++i) new (pElements + i) TClibStr();
}

void clibDestructElements(TClibStr* pElements, int nCount) {
    for (int i = 0; i < nCount; ++i) pElements[i].~TClibStr();
}

void clibCopyElements(TClibStr* pDest, const TClibStr* pSrc, int nCount) {
    for (int i = 0; i < nCount; ++i) pDest[i] = pSrc[i];
}

void clibCopyElements(TClibStr* pDest, const LPCSTR* pSrc, int nCount) {
    for (int i = 0; i < nCount; ++i) pDest[i] = pSrc[i];
}

bool clibCompareElements(const TClibStr* pElement1, const TClibStr* pElement2) {
    return std::strcmp(pElement1->Str(), pElement2->Str()) == 0;
}

bool clibCompareElements(const TClibStr* pElement, const LPCSTR* pKey) {
    return std::strcmp(pElement->Str(), *pKey ? *pKey : "") == 0;
}

UINT clibHashKey(LPCSTR key, UINT nShift) {
    UINT h = 0;
    if (key) {
        for (const char* p = key; *p; ++p)
            h = h * 33 + static_cast<UINT>(static_cast<int>(static_cast<signed char>(*p)));
    }
    return h >> (nShift % 32);
}

UINT clibHashKey(const TClibStr& key, UINT nShift) { return clibHashKey(key.Str(), nShift); }

// --- Functions kept with the allocators -------------------------------------

void clibStrFreeAllocators() {
    for (int i = 0; i < kPoolCount; ++i) {
        pool(i).Pool()->FreeAll();
        pool(i).Forget();
    }
}

const char* const* clibStrEmptyRef() { return &g_pchEmpty; }

// TClibStr: the base library's 8-bit text type.
//
// A TClibStr is one pointer to its text. The text lives in a buffer record
// (TClibStrData) placed just in front of it, so the record is reached by
// stepping back from the text pointer. Copies share the buffer through a
// reference count and a holder copies the text only when it is about to
// change it (copy on write). Texts of up to 512 bytes take their buffers from
// four process-wide block pools (size classes of 64, 128, 256 and 512 bytes);
// longer texts go to the heap. Short texts made by a TClibStrSupply have a
// fifth pool of their own, of TClibStrSupply::kSmallText bytes. Every empty string that owns
// nothing points at one shared, never written empty record.
//
// The text may hold zero bytes inside its length; functions that take a C
// string or recompute a length stop at the first zero.
//
// Thread-safety: one object must not be changed by two threads at once, nor
// read while another thread changes it. Different objects that share one
// buffer may live on different threads: the count is changed only with
// atomic operations and every writer unshares first, so a shared buffer is
// never written.
//
// Allocation failure: a buffer that cannot be allocated is reported
// ("pData!=NULL") and std::bad_alloc is thrown; so is a length that would
// pass 2^31 - 1 bytes.
#pragma once

#include <compare>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "vezeveza/gnu2win.h"

// The record in front of every text.
struct TClibStrData {
    // Number of strings sharing the buffer (1 or more); -1 for a locked
    // buffer and for the shared empty record.
    LONG nRefs;
    // Bytes of text without the terminator; data()[nDataLength] is 0.
    int nDataLength;
    // Bytes of text the buffer holds without the terminator; 64, 128, 256 or
    // 512 for pool buffers (TClibStrSupply::kSmallText for those of a
    // supply), anything above 512 for heap buffers.
    int nAllocLength;

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

// The shared empty record (collection/clibstr.cpp): constant-initialised and
// never written, so an empty string is made inline, without a call, and
// before any initialiser of the library has run.
struct TClibStrEmptyRecord {
    TClibStrData header;
    char text[4];
};
extern TClibStrEmptyRecord g_clibStrEmptyRecord;

// Tag that selects the formatting constructors: TClibStr(STRPLH, "%d", n).
struct STRPLHTag {
    explicit constexpr STRPLHTag() = default;
};
inline constexpr STRPLHTag STRPLH{};

class TClibStr {
public:
    // The empty string; allocates nothing.
    TClibStr() { Init(); }
    // Shares the other's buffer; a locked other is copied up to its first
    // zero byte.
    TClibStr(const TClibStr& src);
    // Copy of a C string; null or "" gives the empty string.
    TClibStr(const char* psz);
    TClibStr(const unsigned char* psz);
    // Copy of nLength bytes, zero bytes included; 0 gives the empty string.
    TClibStr(const char* pch, int nLength);
    // nRepeat copies of ch; nRepeat <= 0 gives the empty string.
    TClibStr(char ch, int nRepeat);
    // The formatted text, as Format.
    TClibStr(STRPLHTag, const char* pszFormat, ...) __attribute__((format(printf, 3, 4)));
    // The value formatted with "%d".
    TClibStr(STRPLHTag, int nValue);
    // The value in fixed point with nDecimals digits (nDecimals > 0), else
    // with the C library's default of "%f".
    TClibStr(STRPLHTag, double dValue, int nDecimals);
    // UTF-16 text (terminated, or nCount units) converted to GBK.
    TClibStr(const WCHAR* pwsz);
    TClibStr(const WCHAR* pwch, int nCount);
    ~TClibStr();

    int GetLength() const { return GetData()->nDataLength; }
    // The text; never null.
    const char* Str() const { return m_pchData; }
    operator const char*() const { return m_pchData; }
    bool IsEmpty() const { return GetLength() == 0; }
    // The byte at nIndex; 0 <= nIndex <= GetLength() is the caller's duty.
    char GetAt(int nIndex) const { return m_pchData[nIndex]; }
    // Bytes the buffer holds without the terminator (its size class for
    // texts up to 512 bytes); 0 on the empty record.
    int GetAllocLength() const { return GetData()->nAllocLength; }

    // Shares the other's buffer. When this string is locked, or the other is
    // locked or empty, the other's bytes are copied in instead.
    TClibStr& operator=(const TClibStr& src);
    // AssignCopy of strlen bytes; null counts as "".
    TClibStr& operator=(const char* psz);
    // A text of one character, in a 64-class buffer unless the current
    // buffer is owned alone and not empty.
    TClibStr& operator=(char ch);
    // Copies nSrcLen bytes in. The buffer is replaced (the old text not
    // kept) only when it is shared or smaller than nSrcLen; a locked buffer
    // that is large enough stays locked.
    void AssignCopy(int nSrcLen, const char* pszSrcData);
    // Copies nCount bytes in, making room as GetBuffer(nCount + 1) does;
    // null or 0 empties the string.
    void Assign(const char* pSrc, int nCount);
    // Drops the text: a buffer shared or owned alone is released (the string
    // points at the empty record); a locked buffer stays with length 0.
    void Empty();
    // Unshares and writes ch at nIndex (0 <= nIndex < GetLength(), unchecked).
    void SetAt(int nIndex, char ch);
    // UTF-16 text (terminated, or nCount units) converted to GBK.
    TClibStr& AssignFromUtf16(const WCHAR* pwsz);
    TClibStr& AssignFromUtf16(const WCHAR* pwch, int nCount);

    // Appending; an empty source changes nothing, not even the sharing.
    TClibStr& operator+=(const TClibStr& src);
    TClibStr& operator+=(const char* psz);
    TClibStr& operator+=(char ch);
    void ConcatInPlace(int nSrcLen, const char* pszSrcData);

    friend TClibStr operator+(const TClibStr& a, const TClibStr& b);
    friend TClibStr operator+(const TClibStr& a, const char* psz);
    friend TClibStr operator+(const char* psz, const TClibStr& b);
    friend TClibStr operator+(const TClibStr& a, char ch);
    friend TClibStr operator+(char ch, const TClibStr& b);

    // A writable pointer to the text with room for at least nMinBufLength
    // bytes and a terminator. A shared or too small buffer is replaced by one
    // of max(length, nMinBufLength) holding the old text. The length stays.
    char* GetBuffer(int nMinBufLength);
    // Ends direct writing: unshares and sets the length to nNewLength, or to
    // strlen of the text for -1, then writes the terminator there.
    // nNewLength must not exceed GetAllocLength().
    void ReleaseBuffer(int nNewLength = -1);
    // GetBuffer(nNewLength), then the length becomes nNewLength.
    char* SetLength(int nNewLength);
    // Moves the text into a buffer of exactly its length (its size class,
    // or the empty record when empty).
    void FreeExtra();
    // Unshares and locks the buffer: until UnlockBuffer it is never shared
    // (copies of it copy the text). Returns the text pointer.
    char* LockBuffer();
    // Unlocks a locked buffer (count back to 1); other strings are left alone.
    void UnlockBuffer();

    // Replaces the text by the formatted text. When formatting fails the
    // string is emptied. A formatted zero byte ends the text there.
    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list argList);

    // --- Text operations (collection/clibstr_text.cpp) ---------------------
    //
    // Results that are the whole text share the buffer; every change
    // unshares first. Searches and case changes work byte by byte; trimming,
    // Replace(char, char) and Remove step through GBK characters (a byte of
    // 0xA0 or above starts a two-byte character) and compare only a
    // character's first byte.

    // Substrings. Negative starts and counts count as 0; ranges are cut to
    // the text; a start past the end gives the empty string.
    TClibStr Mid(int nFirst, int nCount) const;
    TClibStr Mid(int nFirst) const;
    TClibStr Left(int nCount) const;
    TClibStr Right(int nCount) const;
    // The leading run of bytes in (or not in) the set.
    TClibStr SpanIncluding(const char* pszCharSet) const;
    TClibStr SpanExcluding(const char* pszCharSet) const;

    // Searches: 0-based indexes, -1 when not found. Character 0 finds the
    // terminator. nStart >= 0 is the caller's duty.
    int Find(char ch, int nStart) const;
    int Find(char ch) const;
    // nStart == length searches the empty remainder; an empty needle gives 0.
    int Find(const char* pszSub, int nStart) const;
    int Find(const char* pszSub) const;
    int FindOneOf(const char* pszCharSet) const;
    int ReverseFind(char ch) const;

    // Cut the text before the first separator into out and remove it and
    // the separator from this string. Without a separator: with bKeep, out
    // is emptied and this string stays; otherwise out takes the whole text
    // and this string becomes empty. False, nothing changed, when empty.
    BOOL CutHead(char ch, TClibStr& out, BOOL bKeep);
    BOOL CutHead(const char* pszSep, TClibStr& out, BOOL bKeep);
    // out takes the text after the last ch, and this string keeps what is
    // before it; without ch, out takes all and this string becomes empty.
    // False, nothing changed, when empty.
    BOOL CutTail(char ch, TClibStr& out);

    // ASCII letters only, in place.
    void MakeUpper();
    void MakeLower();
    void SwapCase();

    // Trimming in place: white space, characters in a set, or one character.
    // A null or empty set leaves the text alone; TrimRight needs a set.
    void TrimLeft();
    void TrimLeft(const char* pszTargets);
    void TrimLeft(char chTarget);
    void TrimRight();
    void TrimRight(const char* pszTargets);
    void TrimRight(char chTarget);

    // Number of characters changed; equal characters change nothing.
    int Replace(char chOld, char chNew);
    // Number of (non-overlapping) occurrences replaced; inserted text is not
    // searched again. A null or empty old text changes nothing; a null new
    // text removes the occurrences.
    int Replace(const char* pszOld, const char* pszNew);
    // Removes every character starting with ch; returns the bytes removed.
    int Remove(char ch);
    // Inserts at nIndex clamped to 0..length; returns the new length. A
    // null text changes nothing.
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* pstr);

    // Code-page conversions (936 is GBK). A failed conversion gives an
    // empty string.
    // Replaces the text by nCount bytes of UTF-8 converted to the code page;
    // null or nCount 0 empties it.
    void SetFromUtf8(const char* pszUtf8, int nCount, UINT nCodePage);
    // The text, in the code page, as UTF-8.
    TClibStr ToUtf8(UINT nCodePage) const;
    // The text, as UTF-8, in the code page.
    TClibStr FromUtf8(UINT nCodePage) const;

    // Files. LoadFromFile reads the whole file (zero bytes included); false,
    // the string unchanged, for a null path or a file that does not open.
    // SaveToFile writes the text's bytes over the file; false for a null path
    // or when the file cannot be opened or written.
    BOOL LoadFromFile(const char* pszPath);
    BOOL SaveToFile(const char* pszPath) const;

private:
    TClibStrData* GetData() const { return reinterpret_cast<TClibStrData*>(m_pchData) - 1; }
    void Init() { m_pchData = g_clibStrEmptyRecord.text; }
    // Points at a new buffer of nLen bytes (count 1, length nLen, text
    // uninitialised but terminated), or at the empty record for 0.
    void AllocBuffer(int nLen);
    // Drops this string's reference and points at the empty record.
    void Release();
    // Copies a shared buffer before a write.
    void Unshare();
    // Makes room for nLen bytes without keeping the text; returns the
    // buffer it left, which the caller releases once it has read from it.
    TClibStrData* AllocBeforeWrite(int nLen);
    // Makes room for nMinLen bytes keeping the text; returns the buffer it
    // left, which the caller releases once it has read from it.
    TClibStrData* GrowKeepingText(int nMinLen);
    // Points at a new buffer holding the two pieces one after the other.
    void ConcatCopy(int nLen1, const char* pData1, int nLen2, const char* pData2);
    void SetLengthInPlace(int nLen);

    char* m_pchData;

    friend class TClibStrSupply;
    friend class TClibStrReturns;
};

// The most bytes clibCopyShort copies.
inline constexpr int kClibCopyShortMost = 32;

// Copies 1 to kClibCopyShortMost bytes as two pieces of one fixed size that
// overlap in the middle: a few moves instead of a loop or a call, for texts
// made or written by the thousand.
inline void clibCopyShort(char* pDest, const char* pSrc, int nLength) {
    if (nLength >= 16) {
        std::memcpy(pDest, pSrc, 16);
        std::memcpy(pDest + nLength - 16, pSrc + nLength - 16, 16);
    } else if (nLength >= 8) {
        std::memcpy(pDest, pSrc, 8);
        std::memcpy(pDest + nLength - 8, pSrc + nLength - 8, 8);
    } else if (nLength >= 4) {
        std::memcpy(pDest, pSrc, 4);
        std::memcpy(pDest + nLength - 4, pSrc + nLength - 4, 4);
    } else {
        pDest[0] = pSrc[0];
        pDest[nLength / 2] = pSrc[nLength / 2];
        pDest[nLength - 1] = pSrc[nLength - 1];
    }
}

// Texts made by the thousand, for a reader that builds a tree of them: the
// buffers of texts of up to kSmallText bytes come from a pool of their own,
// sized for them (most values of a document are that short), a chain at a
// time: one call to the thread's pool front per chain instead of one per
// text. Longer texts are made as AssignCopy makes them. Buffers not used go
// back when the supply is destroyed. Belongs to one thread.
class TClibStrSupply {
public:
    static constexpr int kSmallText = 19;

    TClibStrSupply() = default;
    ~TClibStrSupply();
    TClibStrSupply(const TClibStrSupply&) = delete;
    TClibStrSupply& operator=(const TClibStrSupply&) = delete;

    // Gives the string, which must be empty, the nLength bytes at pch (zero
    // bytes included) as AssignCopy does; 0 leaves it empty.
    void AssignTo(TClibStr& str, const char* pch, int nLength) {
        if (nLength <= 0) return;
        if (nLength > kSmallText || (!m_nCount && !Refill())) {
            str.AssignCopy(nLength, pch);
            return;
        }
        auto* pData = static_cast<TClibStrData*>(m_pHead);
        m_pHead = *static_cast<void**>(m_pHead);
        --m_nCount;
        // The next text's block is asked for now: its link is read when that
        // text is made, and a large tree's blocks lie beyond the caches.
        __builtin_prefetch(m_pHead, 1);
        pData->nRefs = 1;
        pData->nDataLength = nLength;
        pData->nAllocLength = kSmallText;
        char* pText = pData->data();
        clibCopyShort(pText, pch, nLength);
        pText[nLength] = '\0';
        str.m_pchData = pText;
    }

private:
    static_assert(kSmallText <= kClibCopyShortMost);
    bool Refill();
    void* m_pHead = nullptr;
    void* m_pTail = nullptr;
    int m_nCount = 0;
};

// Texts dropped by the thousand, for releasing a tree of them: buffers of
// the supply's pool held alone go back a chain at a time (when a chain is
// full and when the object is destroyed), and the references of buffers
// shared by many of the texts (keys of a tree's members) are given up
// together, one atomic step for a run of them. Until the object is
// destroyed, a shared buffer may keep references of strings already dropped.
// Belongs to one thread.
class TClibStrReturns {
public:
    // The slots of shared buffers are left unwritten: a mask tells the ones
    // in use, so that a tree of few distinct keys settles only those.
    TClibStrReturns() {}
    ~TClibStrReturns() { Flush(); }
    TClibStrReturns(const TClibStrReturns&) = delete;
    TClibStrReturns& operator=(const TClibStrReturns&) = delete;

    // Releases the string's buffer as its destructor does; the string is
    // then empty.
    void Drop(TClibStr& str) {
        TClibStrData* pData = str.GetData();
        const LONG nRefs = __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE);
        if (nRefs == 1 && pData->nAllocLength == TClibStrSupply::kSmallText) {
            *reinterpret_cast<void**>(pData) = m_pHead;
            if (!m_nCount) m_pTail = pData;
            m_pHead = pData;
            str.Init();
            if (++m_nCount == kChain) FlushChain();
            return;
        }
        if (nRefs > 1) {
            // The reference stays counted until its run is settled: the
            // buffer outlives every string that was dropped.
            const auto nSpot =
                static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pData) >> 4);
            const unsigned nSlot = (nSpot * 0x9E3779B1u) >> (32 - kSharedBits);
            Shared& shared = m_shared[nSlot];
            const std::uint32_t nBit = 1u << nSlot;
            if (!(m_nUsed & nBit) || shared.pData != pData) {
                if (m_nUsed & nBit) Settle(shared);
                m_nUsed |= nBit;
                shared.pData = pData;
                shared.nDropped = 0;
            }
            ++shared.nDropped;
            str.Init();
            return;
        }
        str.Release();
    }

private:
    static constexpr int kChain = 256;
    static constexpr unsigned kSharedBits = 5;
    static constexpr unsigned kShared = 1u << kSharedBits;
    static_assert(kShared <= 32, "one bit of the mask per slot");
    struct Shared {
        TClibStrData* pData;
        LONG nDropped;
    };
    void FlushChain();
    void Flush();
    // Gives up the dropped references of the buffer, freeing it when they
    // were the last.
    static void Settle(const Shared& shared);

    void* m_pHead = nullptr;
    void* m_pTail = nullptr;
    int m_nCount = 0;
    std::uint32_t m_nUsed = 0;
    Shared m_shared[kShared];
};

bool operator==(const TClibStr& a, const TClibStr& b);
bool operator==(const TClibStr& a, const char* psz);
// Byte order of the texts as strcmp gives it; null counts as "".
std::strong_ordering operator<=>(const TClibStr& a, const TClibStr& b);
std::strong_ordering operator<=>(const TClibStr& a, const char* psz);

// Element routines of the containers.

// Makes nCount uninitialised slots empty strings; allocates nothing.
void clibConstructElements(TClibStr* pElements, int nCount);
// Releases nCount strings; the slots are then uninitialised.
void clibDestructElements(TClibStr* pElements, int nCount);
// Assigns element by element.
void clibCopyElements(TClibStr* pDest, const TClibStr* pSrc, int nCount);
// Assigns C strings element by element; null gives the empty string.
void clibCopyElements(TClibStr* pDest, const LPCSTR* pSrc, int nCount);
// True when the two texts are equal under strcmp.
bool clibCompareElements(const TClibStr* pElement1, const TClibStr* pElement2);
bool clibCompareElements(const TClibStr* pElement, const LPCSTR* pKey);
// h = h * 33 + c over the bytes up to the terminator, c a signed byte, in
// unsigned 32-bit arithmetic; the result shifted right by nShift % 32.
// Null hashes as "".
UINT clibHashKey(LPCSTR key, UINT nShift);
UINT clibHashKey(const TClibStr& key, UINT nShift);

// --- Dumps and splitting (collection/clibstr_text.cpp) ----------------------

template <class T>
class TArray;
template <class T>
class TList;

// A dump of nSize bytes in lines of (nWidth - 1) / 3 bytes (all bytes in one
// line when that is not positive): "%02X " per byte, padded to the full
// line, " - ", the printable bytes ('.' for others), CR LF.
TClibStr clibHexDumpToStr(const void* pData, int nSize, int nWidth);
// The title line and 16-byte rows of clibLogHexDump, written to the runtime
// log in one piece, however long.
void clibLogHexDumpStr(const void* pData, int nSize, const char* pszFormat, ...)
    __attribute__((format(printf, 3, 4)));

// Empty the container(s), then add one piece per separator-delimited part of
// the text, its leading blanks and tabs removed (at most 4,095 bytes each).
// A trailing separator gives an empty last piece. An empty text gives no
// pieces, except for clibSplitToList, which gives one empty piece. The
// separator must not be empty.
void clibSplitToArray(const char* pszText, const char* pszSep, TArray<TClibStr>& arr);
void clibSplitToList(const char* pszText, const char* pszSep, TList<TClibStr>& list);
// The same, each piece cut at the first key separator into a key and a value
// at the same index (an empty value when there is no key separator).
void clibSplitPairsToArrays(const char* pszText, const char* pszSep, const char* pszKeySep,
                            TArray<TClibStr>& keys, TArray<TClibStr>& values);
void clibSplitPairsToLists(const char* pszText, const char* pszSep, const char* pszKeySep,
                           TList<TClibStr>& keys, TList<TClibStr>& values);

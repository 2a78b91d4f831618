// The growable array of the collection library.
//
// Instances: BYTE (the system's general byte buffer), WORD, DWORD (also under
// the name UINT), void* and TClibStr. Elements lie contiguously in one block
// from the C heap; users read m_pData and m_nSize directly and index without
// bounds checks. Slots that come into use are constructed (zero, or the empty
// string) and slots that leave use are destroyed. Pointer elements are not
// owned. No lock: an owner sharing an array guards it itself.
//
// A block that cannot be allocated is reported as a failed check; the
// operation then leaves the array as it was.
#pragma once

#include "vezeveza/collection/coll.h"

template <class T>
class TArray {
public:
    using Arg = typename TCollElement<T>::Arg;

    T* m_pData = nullptr;
    int m_nSize = 0;
    // The capacity as the growth rule computes it (below).
    int m_nMaxSize = 0;
    // Growth step in elements; 0 selects the automatic rule.
    int m_nGrowBy;

    explicit TArray(int nGrowBy);
    ~TArray();
    TArray(const TArray&) = delete;
    TArray& operator=(const TArray&) = delete;

    // Resizes to nNewSize elements (>= 0); nGrowBy other than -1 becomes
    // m_nGrowBy first. Size 0 frees the block. The first block holds
    // max(m_nGrowBy, nNewSize) elements; growing past the capacity raises it
    // to max(m_nMaxSize + step, nNewSize), where step is m_nGrowBy, or when
    // that is 0, 4 below 32 elements and m_nSize / 8 (at most 1024) above.
    void SetSize(int nNewSize, int nGrowBy = -1);
    // Saves every element into the section of a storing XML profile, or
    // replaces the content with the section's when it is loading; true. It
    // is built with the XML profiles: callers include and link
    // "litexml/coll_persist.h".
    bool Exchange(CXMLProfileSection& section);
    // Append copies of another array's elements, or of nCount elements read
    // from p; return the former size.
    int Append(const TArray& src);
    int Append(const T* p, int nCount);
    // Become a copy of another array, or of nCount elements read from p.
    void Copy(const TArray& src);
    void Copy(const T* p, int nCount);
    // Trims the capacity to the size; size 0 frees the block.
    void FreeExtra();
    // Grows to nIndex + 1 elements when needed, then stores the value.
    void SetAtGrow(int nIndex, Arg value) {
        if (nIndex >= m_nSize) {
            if (nIndex < m_nMaxSize) {
                // Growing inside the block, inline for appends one by one.
                TCollElement<T>::Construct(m_pData + m_nSize, nIndex + 1 - m_nSize);
                m_nSize = nIndex + 1;
            } else {
                SetSize(nIndex + 1);
                if (m_nSize <= nIndex) return;
            }
        }
        TCollElement<T>::Assign(m_pData[nIndex], value);
    }
    // Opens nCount slots at nIndex holding the value; an index at or past the
    // end first grows the array to nIndex (zero elements in between).
    void InsertAt(int nIndex, Arg value, int nCount);
    // Inserts copies of another array's elements at nStartIndex.
    void InsertAt(int nStartIndex, const TArray* pNewArray);
    // First index above nStartAfter (from 0 when negative) holding the value;
    // -1 when none. Strings compare exactly.
    int Find(Arg value, int nStartAfter) const;
    // Removes nCount existing elements at nIndex.
    void RemoveAt(int nIndex, int nCount);

private:
    // Elements the block really holds. The growth rule above would make
    // appending n elements one by one cost O(n^2) copies once the step is
    // capped (or fixed); the block therefore grows geometrically behind
    // m_nMaxSize, which keeps reporting the rule's capacity.
    int m_nAllocSize = 0;

    bool Reallocate(int nCapacity);
    // Makes nCount constructed slots at nIndex; false when no block could be
    // had (the array is then unchanged).
    bool OpenSlots(int nIndex, int nCount);
};

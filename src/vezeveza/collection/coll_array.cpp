#include "vezeveza/collection/coll_array.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "vezeveza/check.h"

namespace {

constexpr int kSmallArray = 32;
constexpr int kSmallStep = 4;
constexpr int kMaxAutoStep = 1024;
// The block grows by at least an eighth of itself. Below 8192 elements the
// automatic step already does that, so only large arrays and fixed steps
// reserve more than m_nMaxSize says.
constexpr int kReserveDivisor = 8;

// A capacity of at least nMinimum elements, without overflowing int.
int Clamp(long long wanted, int nMinimum) {
    return static_cast<int>(std::clamp<long long>(wanted, nMinimum, INT_MAX));
}

}  // namespace

template <class T>
TArray<T>::TArray(int nGrowBy) : m_nGrowBy(nGrowBy) {}

template <class T>
TArray<T>::~TArray() {
    if (!m_pData) return;
    TCollElement<T>::Destruct(m_pData, m_nSize);
    std::free(m_pData);
}

// Moves the elements into a block of nCapacity elements. Elements are
// relocated byte for byte: a string is a single pointer to its shared buffer,
// so moving its bytes moves the string without touching its count.
static_assert(sizeof(TClibStr) == sizeof(char*), "strings are relocated byte for byte");

template <class T>
bool TArray<T>::Reallocate(int nCapacity) {
    void* pNewData =
        std::realloc(static_cast<void*>(m_pData), static_cast<std::size_t>(nCapacity) * sizeof(T));
    CLIBVERIFY(pNewData != NULL);
    if (!pNewData) return false;
    m_pData = static_cast<T*>(pNewData);
    m_nAllocSize = nCapacity;
    return true;
}

template <class T>
void TArray<T>::SetSize(int nNewSize, int nGrowBy) {
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        if (m_pData) {
            TCollElement<T>::Destruct(m_pData, m_nSize);
            std::free(m_pData);
            m_pData = nullptr;
        }
        m_nSize = m_nMaxSize = m_nAllocSize = 0;
        return;
    }
    if (!m_pData) {
        int capacity = std::max(m_nGrowBy, nNewSize);
        m_pData = static_cast<T*>(std::malloc(static_cast<std::size_t>(capacity) * sizeof(T)));
        CLIBVERIFY(m_pData != NULL);
        if (!m_pData) return;
        TCollElement<T>::Construct(m_pData, nNewSize);
        m_nSize = nNewSize;
        m_nMaxSize = m_nAllocSize = capacity;
        return;
    }
    if (nNewSize <= m_nMaxSize) {
        if (nNewSize > m_nSize) {
            TCollElement<T>::Construct(m_pData + m_nSize, nNewSize - m_nSize);
        } else {
            TCollElement<T>::Destruct(m_pData + nNewSize, m_nSize - nNewSize);
        }
        m_nSize = nNewSize;
        return;
    }
    int step = m_nGrowBy;
    if (step == 0) step = m_nSize < kSmallArray ? kSmallStep : std::min(m_nSize / 8, kMaxAutoStep);
    int capacity = Clamp(static_cast<long long>(m_nMaxSize) + step, nNewSize);
    if (capacity > m_nAllocSize) {
        int reserve =
            Clamp(m_nAllocSize + static_cast<long long>(m_nAllocSize) / kReserveDivisor, capacity);
        if (!Reallocate(reserve)) return;
    }
    TCollElement<T>::Construct(m_pData + m_nSize, nNewSize - m_nSize);
    m_nSize = nNewSize;
    m_nMaxSize = capacity;
}

template <class T>
int TArray<T>::Append(const T* p, int nCount) {
    int oldSize = m_nSize;
    SetSize(oldSize + nCount);
    if (m_nSize == oldSize + nCount) TCollElement<T>::CopyN(m_pData + oldSize, p, nCount);
    return oldSize;
}

template <class T>
int TArray<T>::Append(const TArray& src) {
    // The source's block is read after the resize, so appending an array to
    // itself copies from the block that now holds its elements.
    int oldSize = m_nSize;
    int nCount = src.m_nSize;
    SetSize(oldSize + nCount);
    if (m_nSize == oldSize + nCount) TCollElement<T>::CopyN(m_pData + oldSize, src.m_pData, nCount);
    return oldSize;
}

template <class T>
void TArray<T>::Copy(const T* p, int nCount) {
    SetSize(nCount);
    if (m_nSize == nCount) TCollElement<T>::CopyN(m_pData, p, nCount);
}

template <class T>
void TArray<T>::Copy(const TArray& src) {
    if (&src == this) return;
    Copy(src.m_pData, src.m_nSize);
}

template <class T>
void TArray<T>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    if (m_nSize > 0) {
        if (!Reallocate(m_nSize)) return;
    } else {
        std::free(m_pData);
        m_pData = nullptr;
        m_nAllocSize = 0;
    }
    m_nMaxSize = m_nSize;
}

template <class T>
bool TArray<T>::OpenSlots(int nIndex, int nCount) {
    int oldSize = m_nSize;
    if (nIndex >= oldSize) {
        SetSize(nIndex + nCount);
        return m_nSize == nIndex + nCount;
    }
    SetSize(oldSize + nCount);
    if (m_nSize != oldSize + nCount) return false;
    // The slots just constructed at the end receive the moved elements.
    TCollElement<T>::Destruct(m_pData + oldSize, nCount);
    std::memmove(static_cast<void*>(m_pData + nIndex + nCount),
                 static_cast<const void*>(m_pData + nIndex),
                 static_cast<std::size_t>(oldSize - nIndex) * sizeof(T));
    TCollElement<T>::Construct(m_pData + nIndex, nCount);
    return true;
}

template <class T>
void TArray<T>::InsertAt(int nIndex, Arg value, int nCount) {
    if (!OpenSlots(nIndex, nCount)) return;
    for (int i = 0; i < nCount; ++i) TCollElement<T>::Assign(m_pData[nIndex + i], value);
}

template <class T>
void TArray<T>::InsertAt(int nStartIndex, const TArray* pNewArray) {
    int nCount = pNewArray->m_nSize;
    if (nCount == 0) return;
    if (!OpenSlots(nStartIndex, nCount)) return;
    TCollElement<T>::CopyN(m_pData + nStartIndex, pNewArray->m_pData, nCount);
}

template <class T>
int TArray<T>::Find(Arg value, int nStartAfter) const {
    for (int i = nStartAfter < 0 ? 0 : nStartAfter + 1; i < m_nSize; ++i) {
        if (TCollElement<T>::Equal(m_pData[i], value)) return i;
    }
    return -1;
}

template <class T>
void TArray<T>::RemoveAt(int nIndex, int nCount) {
    TCollElement<T>::Destruct(m_pData + nIndex, nCount);
    int nMove = m_nSize - (nIndex + nCount);
    if (nMove > 0) {
        std::memmove(static_cast<void*>(m_pData + nIndex),
                     static_cast<const void*>(m_pData + nIndex + nCount),
                     static_cast<std::size_t>(nMove) * sizeof(T));
    }
    m_nSize -= nCount;
}

template class TArray<BYTE>;
template class TArray<WORD>;
template class TArray<DWORD>;
template class TArray<void*>;
template class TArray<TClibStr>;

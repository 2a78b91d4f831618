// TIXTable: the growable table of plain records behind the dictionary's and
// the data set's lists.
//
// Two growth rules, both geometric enough for the sizes involved:
// Expand(n) makes room for n records by allocating n plus the grow step;
// Append grows, when the allocation is below twice the used count plus one,
// to twice the used count plus one plus the grow step. Records are copied
// with memcpy, so T must be trivially copyable. Memory comes from the base
// library's allocator; an allocation failure leaves the table as it was.
//
// Thread-safety: none.
#pragma once

#include <cstring>
#include <type_traits>
#include <utility>

#include "vezeveza/gnu2win.h"
#include "vezeveza/memory.h"

template <typename T>
class TIXTable {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    explicit TIXTable(DWORD dwGrowBy) : m_dwGrowBy(dwGrowBy) {}
    ~TIXTable() { Free(); }
    TIXTable(const TIXTable&) = delete;
    TIXTable& operator=(const TIXTable&) = delete;

    DWORD GetCount() const { return m_dwUsed; }
    DWORD GetAllocated() const { return m_dwAlloc; }
    T* GetData() { return m_pData; }
    const T* GetData() const { return m_pData; }
    T& operator[](DWORD i) { return m_pData[i]; }
    const T& operator[](DWORD i) const { return m_pData[i]; }

    // Room for at least dwCount records. FALSE when memory runs out.
    bool Expand(DWORD dwCount) {
        if (dwCount <= m_dwAlloc) return true;
        return Reallocate(static_cast<unsigned long long>(dwCount) + m_dwGrowBy);
    }
    // Appends one record. FALSE when memory runs out.
    bool Append(const T& item) {
        unsigned long long wanted = 2ull * m_dwUsed + 1;
        if (m_dwAlloc < wanted && !Reallocate(wanted + m_dwGrowBy)) return false;
        std::memcpy(static_cast<void*>(&m_pData[m_dwUsed]), &item, sizeof(T));
        ++m_dwUsed;
        return true;
    }
    // Appends n zeroed records (after Expand). FALSE when memory runs out.
    bool AppendZeroed(DWORD dwCount) {
        if (dwCount == 0) return true;
        if (!Expand(m_dwUsed + dwCount)) return false;
        std::memset(static_cast<void*>(m_pData + m_dwUsed), 0, sizeof(T) * dwCount);
        m_dwUsed += dwCount;
        return true;
    }
    // Drops records past the first dwCount (no reallocation).
    void SetCount(DWORD dwCount) {
        if (dwCount < m_dwUsed) m_dwUsed = dwCount;
    }
    // Replaces the content with a copy of another table's records.
    bool CopyFrom(const TIXTable& other) {
        if (other.m_dwUsed > m_dwAlloc && !Reallocate(other.m_dwUsed + 0ull + m_dwGrowBy)) return false;
        if (other.m_dwUsed) std::memcpy(static_cast<void*>(m_pData), other.m_pData, sizeof(T) * other.m_dwUsed);
        m_dwUsed = other.m_dwUsed;
        return true;
    }
    void Free() {
        clibFree(m_pData);
        m_pData = nullptr;
        m_dwAlloc = m_dwUsed = 0;
    }
    void Swap(TIXTable& other) {
        std::swap(m_pData, other.m_pData);
        std::swap(m_dwAlloc, other.m_dwAlloc);
        std::swap(m_dwUsed, other.m_dwUsed);
        std::swap(m_dwGrowBy, other.m_dwGrowBy);
    }

private:
    bool Reallocate(unsigned long long count) {
        if (count > 0xFFFFFFFFull / sizeof(T)) return false;
        auto* data = static_cast<T*>(clibMalloc(static_cast<std::size_t>(count) * sizeof(T)));
        if (!data) return false;
        if (m_dwUsed) std::memcpy(static_cast<void*>(data), m_pData, sizeof(T) * m_dwUsed);
        clibFree(m_pData);
        m_pData = data;
        m_dwAlloc = static_cast<DWORD>(count);
        return true;
    }

    T* m_pData = nullptr;
    DWORD m_dwAlloc = 0;
    DWORD m_dwUsed = 0;
    DWORD m_dwGrowBy;
};

/*
 * Keeps byte values by field ID in one growing array of slots, each slot owning its heap copy.
 * SetItem copies the input first, then finds or appends a slot and swaps the copy in; GetItem
 * copies out after the same FindSlot scan. Walk positions are raw pointers into the array, so they
 * hold only until AddSlot replaces it.
 */
#include "feature/wtcache.h"

#include <cstring>

#include "vezeveza/memory.h"

namespace {

constexpr int kGrowSlots = 50;

}  // namespace

CWtCache::CWtCache() = default;

CWtCache::~CWtCache() {
    for (WORD i = 0; i < m_wCount; ++i) clibFree(m_pSlots[i].pValue);
    clibFree(m_pSlots);
}

int CWtCache::FindSlot(WORD wFieldID) const {
    for (WORD i = 0; i < m_wCount; ++i) {
        if (m_pSlots[i].wFieldID == wFieldID) return i;
    }
    return -1;
}

int CWtCache::AddSlot(WORD wFieldID) {
    if (m_wCount >= m_wCapacity) {
        // The count is 16-bit: a full table of 65,535 slots cannot grow.
        int capacity = m_wCount + kGrowSlots;
        // Capacity climbs in fifties, so the last size a WORD can hold is 65,500; the next,
        // 65,550, is refused.
        if (capacity > 0xFFFF) return -1;
        auto* slots = static_cast<TSlot*>(clibMalloc(sizeof(TSlot) * capacity));
        if (!slots) return -1;
        std::memset(slots, 0, sizeof(TSlot) * capacity);
        if (m_wCount) std::memcpy(slots, m_pSlots, sizeof(TSlot) * m_wCount);
        // The value pointers moved with the slots, so only the old array is freed here, not the
        // values.
        clibFree(m_pSlots);
        m_pSlots = slots;
        m_wCapacity = static_cast<WORD>(capacity);
    }
    TSlot& slot = m_pSlots[m_wCount];
    slot = TSlot{wFieldID, 0, nullptr};
    return m_wCount++;
}

BOOL CWtCache::SetItem(WORD wFieldID, const void* pValue, int nLength) {
    WORD wLength = static_cast<WORD>(nLength);
    if (wLength && !pValue) wLength = 0;
    BYTE* copy = nullptr;
    // Copying before the lookup leaves the table untouched when memory runs out, and lets pValue
    // point into the value about to be freed.
    if (wLength) {
        copy = static_cast<BYTE*>(clibMalloc(wLength));
        if (!copy) return FALSE;
        std::memcpy(copy, pValue, wLength);
    }
    int index = FindSlot(wFieldID);
    if (index < 0) index = AddSlot(wFieldID);
    if (index < 0) {
        clibFree(copy);
        return FALSE;
    }
    TSlot& slot = m_pSlots[index];
    clibFree(slot.pValue);
    slot.pValue = copy;
    slot.wLength = wLength;
    return TRUE;
}

BOOL CWtCache::GetItem(WORD wFieldID, int nRoom, void* pBuffer, int* pnLength) const {
    int index = FindSlot(wFieldID);
    if (index < 0) return FALSE;
    const TSlot& slot = m_pSlots[index];
    if (slot.wLength > nRoom) return FALSE;
    if (slot.wLength) std::memcpy(pBuffer, slot.pValue, slot.wLength);
    if (pnLength) *pnLength = slot.wLength;
    return TRUE;
}

IXCACHEPOS CWtCache::GetStartPosition() const { return m_wCount ? static_cast<IXCACHEPOS>(&m_pSlots[0]) : nullptr; }

WORD CWtCache::GetNextItem(IXCACHEPOS& pos) const {
    auto* slot = static_cast<TSlot*>(pos);
    if (!slot || !m_pSlots || slot < m_pSlots || slot >= m_pSlots + m_wCount) {
        pos = nullptr;
        return 0;
    }
    WORD wFieldID = slot->wFieldID;
    ++slot;
    // The null position marks the end of a walk; a returned 0 may also be a stored ID.
    pos = slot < m_pSlots + m_wCount ? static_cast<IXCACHEPOS>(slot) : nullptr;
    return wFieldID;
}

// CWtCache: the values of the fields that the dictionary marks "cache",
// carried from one answer into the next request of a trading session.
//
// Slots stay in the order their field IDs were first stored; a lookup is a
// linear scan and the first match wins. Values are copied in and out.
//
// Thread-safety: none; a cache belongs to one session or data set at a time.
#pragma once

#include "vezeveza/gnu2win.h"

// A walking position over the slots (null: none).
typedef void* IXCACHEPOS;

class CWtCache {
public:
    CWtCache();
    virtual ~CWtCache();
    CWtCache(const CWtCache&) = delete;
    CWtCache& operator=(const CWtCache&) = delete;

    // Stores a copy of nLength bytes under the field ID, replacing (and
    // freeing) an earlier value. The length is kept in 16 bits; length 0
    // stores the ID with no value. FALSE only when memory runs out, the
    // store then unchanged.
    BOOL SetItem(WORD wFieldID, const void* pValue, int nLength);
    // FALSE when the ID is absent or its value is longer than nRoom bytes;
    // else copies the value into pBuffer, sets *pnLength and returns TRUE.
    BOOL GetItem(WORD wFieldID, int nRoom, void* pBuffer, int* pnLength) const;
    // The slot index of the ID, or -1.
    int FindSlot(WORD wFieldID) const;

    // Walking in slot order: the first position (null when empty); each
    // GetNextItem returns the ID there and moves on (null after the last).
    // An invalid position yields 0 and null.
    IXCACHEPOS GetStartPosition() const;
    WORD GetNextItem(IXCACHEPOS& pos) const;

    // Number of slots in use and allocated.
    WORD GetCount() const { return m_wCount; }
    WORD GetCapacity() const { return m_wCapacity; }

private:
    struct TSlot {
        WORD wFieldID;
        WORD wLength;
        BYTE* pValue;  // owned; null when the length is 0
    };

    // Appends an empty slot, growing by 50 slots when full; -1 when memory
    // runs out.
    int AddSlot(WORD wFieldID);

    TSlot* m_pSlots = nullptr;
    WORD m_wCount = 0;
    WORD m_wCapacity = 0;
};

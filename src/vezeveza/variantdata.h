// Keyed-part records: a small set of values, each named by a one-byte key,
// packed into one caller-owned buffer that can travel inside a packet
// unchanged and be read back on the other side without conversion.
//
// Record format (unsigned numbers, little-endian, unaligned):
//
//   offset 0          1 byte     part count N (0 to 255)
//   offset 1          5 x S      index: slot i < N = key (1 byte) + length
//                                (4 bytes); slots N to S - 1 are free
//   offset 1 + 5 x S  sum        the parts' bytes in index order, back to back
//
// S is 4 for N <= 4, else N rounded up to a multiple of 4 (256 at most), so
// the header is 21 bytes for up to 4 parts, 41 for 5 to 8, ... 1,281 at
// most. The used size is the header plus the part lengths; bytes behind it
// up to the capacity are room for growth. Lookups take the first slot with a
// key; storing a present key replaces that part in place.
//
// CKeyedPartBuffer holds the format and its operations once; CVariantData is
// the base library's class over it, and other layers that speak the same
// format derive their own class from CKeyedPartBuffer.
//
// Not thread-safe: an object and its buffer belong to one caller at a time.
// Nothing is allocated; the buffer is never owned.
#pragma once

#include "vezeveza/gnu2win.h"

// Where SetItem put a new part, for a caller that fills it in afterwards.
struct KEYEDPARTINFO {
    BYTE* pData;   // the part's bytes inside the buffer
    DWORD dwSize;  // the part's length
    DWORD dwRoom;  // capacity - used size before the part's bytes were added
};

class CKeyedPartBuffer {
public:
    // Result of the lookups for an absent part (and of a detached object).
    static constexpr DWORD kNotFound = 0xFFFFFFFF;

    // Detached: every operation but Create fails.
    CKeyedPartBuffer();
    virtual ~CKeyedPartBuffer();

    // Attaches to a buffer. A used size of 0 starts an empty record: the
    // whole capacity is zeroed and the used size becomes 21 (false, buffer
    // untouched, when the capacity is below 21). Otherwise the record must
    // occupy exactly usedSize bytes: a header or index reaching past it, or
    // lengths that do not sum to it, fail. False leaves the object detached.
    BOOL Create(void* buffer, DWORD capacity, DWORD usedSize);
    DWORD GetUsedSize() const;

    // Stores length bytes under key, replacing a present part in place (its
    // index position stays) or appending a new one. False, record unchanged,
    // when the buffer lacks room, for a 256th part, or for null data with a
    // non-zero length. data must not point into this record. info (may be
    // null) is filled only for a new part.
    BOOL SetItem(BYTE key, const void* data, DWORD length, KEYEDPARTINFO* info = nullptr);
    // Stores n characters of text and a zero byte: n is length (strlen when
    // negative), cut to maximum - 1 when maximum > 0 and length >= maximum.
    // False for a null text and as SetItem.
    BOOL SetItemString(BYTE key, int maximum, const char* text, int length);
    // True when the part was present and has been removed.
    BOOL RemoveItem(BYTE key);
    BOOL HasItem(BYTE key) const;
    // Offset of the part's bytes from the data area's start, and its slot
    // through index (may be null); kNotFound, index untouched, when absent.
    DWORD FindItem(BYTE key, BYTE* index) const;
    // The part's bytes inside the buffer (also for length 0); null if absent.
    BYTE* GetItemPtr(BYTE key) const;
    // The part's length; kNotFound when absent.
    DWORD GetItemSize(BYTE key) const;
    // Zero-fills size bytes of destination, then copies the part and returns
    // its length; kNotFound when absent or longer than size (and, leaving
    // the destination untouched, when detached).
    DWORD GetItem(BYTE key, void* destination, DWORD size) const;

protected:
    BOOL m_bAttached;
    BYTE* m_pBuffer;
    DWORD m_dwCapacity;
    DWORD m_dwUsedSize;
    BYTE* m_pCount;
    BYTE* m_pIndex;
    BYTE* m_pData;

private:
    struct Slot {
        DWORD index;
        DWORD offset;
        DWORD length;
    };
    bool find(BYTE key, Slot& slot) const;
    // Stores a part of length bytes: dataLength bytes of data, zeros after.
    BOOL store(BYTE key, const void* data, DWORD dataLength, DWORD length, KEYEDPARTINFO* info);
    DWORD count() const;
    DWORD slotLength(DWORD i) const;
    void setSlot(DWORD i, BYTE key, DWORD length);
};

// The base library's keyed-part record.
class CVariantData : public CKeyedPartBuffer {
public:
    CVariantData();
    ~CVariantData() override;
};

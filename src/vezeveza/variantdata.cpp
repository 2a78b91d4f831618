#include "vezeveza/variantdata.h"

#include <cstdint>
#include <cstring>

// The index grows and shrinks four slots (20 bytes) at a time, so appending
// parts moves the data area only at every fourth part. Every capacity test
// comes before the first byte moves, so a failed store leaves the record
// exactly as it was.

namespace {

constexpr DWORD kSlotSize = 5;
constexpr DWORD kSlotStep = 4;
constexpr DWORD kGrowth = kSlotSize * kSlotStep;
constexpr DWORD kMaxParts = 255;
constexpr DWORD kEmptySize = 1 + kGrowth;

DWORD slotsFor(DWORD parts) {
    return parts <= kSlotStep ? kSlotStep : (parts + kSlotStep - 1) / kSlotStep * kSlotStep;
}

DWORD headerFor(DWORD parts) { return 1 + kSlotSize * slotsFor(parts); }

DWORD loadDword(const BYTE* p) {
    return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
}

void storeDword(BYTE* p, DWORD value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(value >> (8 * i));
}

}  // namespace

CKeyedPartBuffer::CKeyedPartBuffer()
    : m_bAttached(FALSE),
      m_pBuffer(nullptr),
      m_dwCapacity(0),
      m_dwUsedSize(0),
      m_pCount(nullptr),
      m_pIndex(nullptr),
      m_pData(nullptr) {}

CKeyedPartBuffer::~CKeyedPartBuffer() = default;

DWORD CKeyedPartBuffer::count() const { return *m_pCount; }

DWORD CKeyedPartBuffer::slotLength(DWORD i) const {
    return loadDword(m_pIndex + kSlotSize * i + 1);
}

void CKeyedPartBuffer::setSlot(DWORD i, BYTE key, DWORD length) {
    m_pIndex[kSlotSize * i] = key;
    storeDword(m_pIndex + kSlotSize * i + 1, length);
}

BOOL CKeyedPartBuffer::Create(void* buffer, DWORD capacity, DWORD usedSize) {
    m_bAttached = FALSE;
    BYTE* bytes = static_cast<BYTE*>(buffer);
    if (!bytes || usedSize > capacity) return FALSE;
    if (usedSize == 0) {
        if (capacity < kEmptySize) return FALSE;
        std::memset(bytes, 0, capacity);
        usedSize = kEmptySize;
    }
    // The header must lie inside the used bytes before a slot is read.
    DWORD parts = bytes[0];
    DWORD header = headerFor(parts);
    if (header > usedSize) return FALSE;
    std::uint64_t total = header;
    for (DWORD i = 0; i < parts; ++i) {
        DWORD length = loadDword(bytes + 1 + kSlotSize * i + 1);
        total += length;
        if (length > usedSize || total > usedSize) return FALSE;
    }
    if (total != usedSize) return FALSE;

    m_pBuffer = bytes;
    m_dwCapacity = capacity;
    m_dwUsedSize = usedSize;
    m_pCount = bytes;
    m_pIndex = bytes + 1;
    m_pData = bytes + header;
    m_bAttached = TRUE;
    return TRUE;
}

DWORD CKeyedPartBuffer::GetUsedSize() const { return m_dwUsedSize; }

bool CKeyedPartBuffer::find(BYTE key, Slot& slot) const {
    if (!m_bAttached) return false;
    DWORD offset = 0;
    for (DWORD i = 0; i < count(); ++i) {
        DWORD length = slotLength(i);
        if (m_pIndex[kSlotSize * i] == key) {
            slot = {i, offset, length};
            return true;
        }
        offset += length;
    }
    return false;
}

BOOL CKeyedPartBuffer::SetItem(BYTE key, const void* data, DWORD length, KEYEDPARTINFO* info) {
    if (!data && length > 0) return FALSE;
    return store(key, data, length, length, info);
}

BOOL CKeyedPartBuffer::SetItemString(BYTE key, int maximum, const char* text, int length) {
    if (!text) return FALSE;
    std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    if (maximum > 0 && n >= static_cast<std::size_t>(maximum))
        n = static_cast<std::size_t>(maximum) - 1;
    if (n >= 0xFFFFFFFF) return FALSE;
    // The zero byte is written, not copied: a cut text still ends in one, and
    // no byte behind the given length is read.
    return store(key, text, static_cast<DWORD>(n), static_cast<DWORD>(n) + 1, nullptr);
}

BOOL CKeyedPartBuffer::store(BYTE key, const void* data, DWORD dataLength, DWORD length,
                             KEYEDPARTINFO* info) {
    if (!m_bAttached) return FALSE;
    Slot slot;
    BYTE* part = nullptr;
    if (find(key, slot)) {
        std::uint64_t newUsed = std::uint64_t{m_dwUsedSize} + length - slot.length;
        if (newUsed > m_dwCapacity) return FALSE;
        part = m_pData + slot.offset;
        DWORD tailStart = static_cast<DWORD>(part + slot.length - m_pBuffer);
        std::memmove(part + length, part + slot.length, m_dwUsedSize - tailStart);
        setSlot(slot.index, key, length);
        m_dwUsedSize = static_cast<DWORD>(newUsed);
    } else {
        DWORD parts = count();
        if (parts >= kMaxParts) return FALSE;
        bool grow = parts == slotsFor(parts);
        if (std::uint64_t{m_dwUsedSize} + (grow ? kGrowth : 0) + length > m_dwCapacity) {
            return FALSE;
        }
        if (grow) {
            DWORD dataBytes = static_cast<DWORD>(m_pBuffer + m_dwUsedSize - m_pData);
            std::memmove(m_pData + kGrowth, m_pData, dataBytes);
            std::memset(m_pData, 0, kGrowth);
            m_pData += kGrowth;
            m_dwUsedSize += kGrowth;
        }
        setSlot(parts, key, length);
        *m_pCount = static_cast<BYTE>(parts + 1);
        part = m_pBuffer + m_dwUsedSize;
        if (info) *info = {part, length, m_dwCapacity - m_dwUsedSize};
        m_dwUsedSize += length;
    }
    if (dataLength > 0) std::memcpy(part, data, dataLength);
    if (length > dataLength) std::memset(part + dataLength, 0, length - dataLength);
    return TRUE;
}

BOOL CKeyedPartBuffer::RemoveItem(BYTE key) {
    Slot slot;
    if (!find(key, slot)) return FALSE;
    DWORD parts = count();
    DWORD slots = slotsFor(parts);
    BYTE* slotStart = m_pIndex + kSlotSize * slot.index;
    std::memmove(slotStart, slotStart + kSlotSize, kSlotSize * (slots - slot.index - 1));
    std::memset(m_pIndex + kSlotSize * (slots - 1), 0, kSlotSize);

    BYTE* part = m_pData + slot.offset;
    BYTE* end = m_pBuffer + m_dwUsedSize;
    std::memmove(part, part + slot.length, end - (part + slot.length));
    m_dwUsedSize -= slot.length;

    if (slotsFor(parts - 1) < slots) {
        std::memmove(m_pData - kGrowth, m_pData, m_pBuffer + m_dwUsedSize - m_pData);
        m_pData -= kGrowth;
        m_dwUsedSize -= kGrowth;
    }
    *m_pCount = static_cast<BYTE>(parts - 1);
    return TRUE;
}

BOOL CKeyedPartBuffer::HasItem(BYTE key) const {
    Slot slot;
    return find(key, slot);
}

DWORD CKeyedPartBuffer::FindItem(BYTE key, BYTE* index) const {
    Slot slot;
    if (!find(key, slot)) return kNotFound;
    if (index) *index = static_cast<BYTE>(slot.index);
    return slot.offset;
}

BYTE* CKeyedPartBuffer::GetItemPtr(BYTE key) const {
    Slot slot;
    return find(key, slot) ? m_pData + slot.offset : nullptr;
}

DWORD CKeyedPartBuffer::GetItemSize(BYTE key) const {
    Slot slot;
    return find(key, slot) ? slot.length : kNotFound;
}

DWORD CKeyedPartBuffer::GetItem(BYTE key, void* destination, DWORD size) const {
    if (!m_bAttached || (!destination && size > 0)) return kNotFound;
    if (size > 0) std::memset(destination, 0, size);
    Slot slot;
    if (!find(key, slot) || slot.length > size) return kNotFound;
    if (slot.length > 0) std::memcpy(destination, m_pData + slot.offset, slot.length);
    return slot.length;
}

CVariantData::CVariantData() = default;

CVariantData::~CVariantData() = default;

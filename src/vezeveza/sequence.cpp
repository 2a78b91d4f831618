#include "vezeveza/sequence.h"

#include <cstdint>
#include <cstring>

// Every bound is computed in 64 bits, so a count large enough to wrap a
// 32-bit sum fails instead of passing the test.

CSequence::CSequence() : CSequence(nullptr, 0, 0) {}

CSequence::CSequence(void* buffer, DWORD capacity, DWORD length) {
    Attach(buffer, capacity, length);
}

CSequence::~CSequence() = default;

void CSequence::Attach(void* buffer, DWORD capacity, DWORD length) {
    m_pBuffer = static_cast<BYTE*>(buffer);
    m_dwCapacity = capacity;
    m_dwLength = length;
    m_dwCursor = 0;
    m_bOverflow = FALSE;
}

bool CSequence::roomKeepingLast(DWORD n) const {
    return std::uint64_t{m_dwCursor} + n < m_dwCapacity;
}

bool CSequence::roomFilling(DWORD n) const { return std::uint64_t{m_dwCursor} + n <= m_dwCapacity; }

void CSequence::put(const void* data, DWORD n) {
    if (n > 0) std::memcpy(m_pBuffer + m_dwCursor, data, n);
    m_dwCursor += n;
    if (m_dwCursor > m_dwLength) m_dwLength = m_dwCursor;
}

BOOL CSequence::fail() {
    m_bOverflow = TRUE;
    return FALSE;
}

BOOL CSequence::Write(const void* data, DWORD n) {
    if (!roomKeepingLast(n)) return fail();
    put(data, n);
    return TRUE;
}

BOOL CSequence::WriteBlank(DWORD n) {
    if (!roomKeepingLast(n)) return fail();
    m_dwCursor += n;
    if (m_dwCursor > m_dwLength) m_dwLength = m_dwCursor;
    return TRUE;
}

BOOL CSequence::writeFixed(DWORD value, DWORD size) {
    if (!roomKeepingLast(size)) return fail();
    BYTE bytes[4];
    for (DWORD i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
    put(bytes, size);
    return TRUE;
}

BOOL CSequence::WriteByte(BYTE value) { return writeFixed(value, 1); }
BOOL CSequence::WriteWord(WORD value) { return writeFixed(value, 2); }
BOOL CSequence::WriteDword(DWORD value) { return writeFixed(value, 4); }

BOOL CSequence::WriteString(const char* text) {
    const char* s = text ? text : "";
    std::size_t n = std::strlen(s) + 1;
    if (std::uint64_t{m_dwCursor} + n > m_dwCapacity) return fail();
    put(s, static_cast<DWORD>(n));
    return TRUE;
}

BOOL CSequence::WriteWordData(const void* data, DWORD n) {
    if (n > 0xFFFF || !roomFilling(2 + n)) return fail();
    BYTE prefix[2] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8)};
    put(prefix, 2);
    put(data, n);
    return TRUE;
}

BOOL CSequence::WriteByteData(const void* data, DWORD n) {
    if (n > 0xFF || !roomFilling(1 + n)) return fail();
    BYTE prefix = static_cast<BYTE>(n);
    put(&prefix, 1);
    put(data, n);
    return TRUE;
}

DWORD CSequence::BeginWordBlock() {
    DWORD position = m_dwCursor;
    if (!roomKeepingLast(2)) {
        fail();
        return kNoPosition;
    }
    const BYTE zero[2] = {0, 0};
    put(zero, 2);
    return position;
}

BOOL CSequence::EndWordBlock(DWORD position) {
    if (m_dwCursor < std::uint64_t{position} + 2) return FALSE;
    DWORD count = m_dwCursor - position - 2;
    if (count > 0xFFFF) return FALSE;
    m_pBuffer[position] = static_cast<BYTE>(count);
    m_pBuffer[position + 1] = static_cast<BYTE>(count >> 8);
    return TRUE;
}

BOOL CSequence::Read(void* destination, DWORD n) {
    if (std::uint64_t{m_dwCursor} + n > m_dwLength) return FALSE;
    if (n > 0) std::memcpy(destination, m_pBuffer + m_dwCursor, n);
    m_dwCursor += n;
    return TRUE;
}

BOOL CSequence::readFixed(DWORD& value, DWORD size) {
    if (std::uint64_t{m_dwCursor} + size > m_dwLength) return FALSE;
    value = 0;
    for (DWORD i = 0; i < size; ++i) value |= DWORD{m_pBuffer[m_dwCursor + i]} << (8 * i);
    m_dwCursor += size;
    return TRUE;
}

BOOL CSequence::ReadByte(BYTE& value) {
    DWORD v = 0;
    if (!readFixed(v, 1)) return FALSE;
    value = static_cast<BYTE>(v);
    return TRUE;
}

BOOL CSequence::ReadWord(WORD& value) {
    DWORD v = 0;
    if (!readFixed(v, 2)) return FALSE;
    value = static_cast<WORD>(v);
    return TRUE;
}

BOOL CSequence::ReadDword(DWORD& value) { return readFixed(value, 4); }

BOOL CSequence::ReadString(char* destination, DWORD size) {
    if (size == 0 || m_dwCursor >= m_dwLength) return FALSE;
    const BYTE* start = m_pBuffer + m_dwCursor;
    const void* end = std::memchr(start, 0, m_dwLength - m_dwCursor);
    if (!end) return FALSE;
    DWORD n = static_cast<DWORD>(static_cast<const BYTE*>(end) - start);
    DWORD copied = n < size - 1 ? n : size - 1;
    std::memcpy(destination, start, copied);
    destination[copied] = '\0';
    m_dwCursor += n + 1;
    return TRUE;
}

BOOL CSequence::ReadString(const char*& text) {
    text = "";
    if (m_dwCursor >= m_dwLength) return FALSE;
    const BYTE* start = m_pBuffer + m_dwCursor;
    const void* end = std::memchr(start, 0, m_dwLength - m_dwCursor);
    if (!end) return FALSE;
    text = reinterpret_cast<const char*>(start);
    m_dwCursor += static_cast<DWORD>(static_cast<const BYTE*>(end) - start) + 1;
    return TRUE;
}

bool CSequence::peekBlock(DWORD countSize, DWORD& count) const {
    if (std::uint64_t{m_dwCursor} + countSize > m_dwCapacity) return false;
    count = m_pBuffer[m_dwCursor];
    if (countSize == 2) count |= DWORD{m_pBuffer[m_dwCursor + 1]} << 8;
    return std::uint64_t{m_dwCursor} + countSize + count <= m_dwCapacity;
}

BOOL CSequence::ReadWordBlock(CSequence& target) {
    DWORD count = 0;
    if (!peekBlock(2, count)) return FALSE;
    target.Attach(m_pBuffer + m_dwCursor + 2, count, count);
    m_dwCursor += 2 + count;
    return TRUE;
}

BOOL CSequence::ReadWordData(const BYTE*& data, DWORD& count) {
    data = nullptr;
    count = 0;
    DWORD n = 0;
    if (!peekBlock(2, n)) return FALSE;
    if (n > 0) data = m_pBuffer + m_dwCursor + 2;
    count = n;
    m_dwCursor += 2 + n;
    return TRUE;
}

BOOL CSequence::ReadByteData(const BYTE*& data, DWORD& count) {
    data = nullptr;
    count = 0;
    DWORD n = 0;
    if (!peekBlock(1, n)) return FALSE;
    data = m_pBuffer + m_dwCursor + 1;
    count = n;
    m_dwCursor += 1 + n;
    return TRUE;
}

BOOL CSequence::copyBlock(DWORD countSize, void* destination, DWORD size, DWORD& count) {
    if (!destination || size == 0) return FALSE;
    std::memset(destination, 0, size);
    count = 0;
    DWORD n = 0;
    if (!peekBlock(countSize, n) || n > size) return FALSE;
    if (n > 0) std::memcpy(destination, m_pBuffer + m_dwCursor + countSize, n);
    count = n;
    m_dwCursor += countSize + n;
    return TRUE;
}

BOOL CSequence::CopyWordData(void* destination, DWORD size, DWORD& count) {
    return copyBlock(2, destination, size, count);
}

BOOL CSequence::CopyByteData(void* destination, DWORD size, DWORD& count) {
    return copyBlock(1, destination, size, count);
}

#include "feature/bytestream.h"

#include <cstdint>
#include <cstring>

// Sizes are compared in 64 bits, so no count can wrap a test around.

CByteStream::CByteStream(BYTE* pBuffer, DWORD dwCapacity, DWORD dwLengthMark)
    : m_pBuffer(pBuffer), m_dwCapacity(pBuffer ? dwCapacity : 0), m_dwLengthMark(dwLengthMark) {
    if (m_dwLengthMark > m_dwCapacity) m_dwLengthMark = m_dwCapacity;
}

CByteStream::~CByteStream() = default;

void CByteStream::Advance(DWORD dwCount, bool bRaiseMark) {
    m_dwPosition += dwCount;
    if (bRaiseMark && m_dwLengthMark < m_dwPosition) m_dwLengthMark = m_dwPosition;
}

BOOL CByteStream::Write(const void* pBytes, DWORD dwCount) {
    if ((!pBytes && dwCount) || std::uint64_t{m_dwPosition} + dwCount >= m_dwCapacity) {
        m_bOverflow = TRUE;
        return FALSE;
    }
    if (dwCount) std::memcpy(m_pBuffer + m_dwPosition, pBytes, dwCount);
    Advance(dwCount, true);
    return TRUE;
}

BOOL CByteStream::WriteString(const char* lpszText) {
    const char* text = lpszText ? lpszText : "";
    const std::uint64_t size = std::strlen(text) + 1;
    if (m_dwPosition + size > m_dwCapacity) {
        m_bOverflow = TRUE;
        return FALSE;
    }
    std::memcpy(m_pBuffer + m_dwPosition, text, size);
    Advance(static_cast<DWORD>(size), true);
    return TRUE;
}

int CByteStream::ReserveWord() {
    if (std::uint64_t{m_dwPosition} + 2 >= m_dwCapacity) {
        m_bOverflow = TRUE;
        return -1;
    }
    const int placeholder = static_cast<int>(m_dwPosition);
    m_pBuffer[m_dwPosition] = 0;
    m_pBuffer[m_dwPosition + 1] = 0;
    Advance(2, true);
    return placeholder;
}

BOOL CByteStream::FillWordLength(int nPlaceholder) {
    if (nPlaceholder < 0) return FALSE;
    const std::uint64_t end = static_cast<std::uint64_t>(nPlaceholder) + 2;
    if (m_dwPosition < end || m_dwPosition - end >= 65536) return FALSE;
    const auto length = static_cast<DWORD>(m_dwPosition - end);
    m_pBuffer[nPlaceholder] = static_cast<BYTE>(length);
    m_pBuffer[nPlaceholder + 1] = static_cast<BYTE>(length >> 8);
    return TRUE;
}

BOOL CByteStream::WriteBlock(const void* pBytes, DWORD dwCount, DWORD dwPrefix) {
    if ((!pBytes && dwCount) || std::uint64_t{m_dwPosition} + dwPrefix + dwCount > m_dwCapacity) {
        m_bOverflow = TRUE;
        return FALSE;
    }
    BYTE* p = m_pBuffer + m_dwPosition;
    p[0] = static_cast<BYTE>(dwCount);
    if (dwPrefix == 2) p[1] = static_cast<BYTE>(dwCount >> 8);
    if (dwCount) std::memcpy(p + dwPrefix, pBytes, dwCount);
    Advance(dwPrefix + dwCount, false);
    return TRUE;
}

BOOL CByteStream::WriteWordBlock(const void* pBytes, DWORD dwCount) { return WriteBlock(pBytes, dwCount, 2); }

BOOL CByteStream::WriteByteBlock(const void* pBytes, DWORD dwCount) { return WriteBlock(pBytes, dwCount, 1); }

BOOL CByteStream::Read(void* pOutput, DWORD dwCount) {
    if ((!pOutput && dwCount) || std::uint64_t{m_dwPosition} + dwCount > m_dwLengthMark) return FALSE;
    if (dwCount) std::memcpy(pOutput, m_pBuffer + m_dwPosition, dwCount);
    Advance(dwCount, false);
    return TRUE;
}

BOOL CByteStream::ReadString(char* pOutput, DWORD dwSize) {
    if (!pOutput || dwSize == 0 || m_dwPosition >= m_dwLengthMark) return FALSE;
    const BYTE* start = m_pBuffer + m_dwPosition;
    const void* zero = std::memchr(start, 0, m_dwLengthMark - m_dwPosition);
    if (!zero) return FALSE;
    const DWORD whole = static_cast<DWORD>(static_cast<const BYTE*>(zero) - start) + 1;
    const DWORD copied = whole < dwSize ? whole : dwSize;
    std::memcpy(pOutput, start, copied);
    pOutput[copied - 1] = 0;
    Advance(whole, false);
    return TRUE;
}

BOOL CByteStream::ReadBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount, DWORD dwPrefix) {
    if (!pOutput || dwSize == 0) return FALSE;
    std::memset(pOutput, 0, dwSize);
    if (std::uint64_t{m_dwPosition} + dwPrefix > m_dwLengthMark) return FALSE;
    const BYTE* p = m_pBuffer + m_dwPosition;
    const DWORD count = dwPrefix == 2 ? DWORD{p[0]} | DWORD{p[1]} << 8 : DWORD{p[0]};
    if (std::uint64_t{m_dwPosition} + dwPrefix + count > m_dwLengthMark || count > dwSize) return FALSE;
    if (count) std::memcpy(pOutput, p + dwPrefix, count);
    if (pdwCount) *pdwCount = count;
    Advance(dwPrefix + count, false);
    return TRUE;
}

BOOL CByteStream::ReadWordBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount) {
    return ReadBlock(pOutput, dwSize, pdwCount, 2);
}

BOOL CByteStream::ReadByteBlock(void* pOutput, DWORD dwSize, DWORD* pdwCount) {
    return ReadBlock(pOutput, dwSize, pdwCount, 1);
}

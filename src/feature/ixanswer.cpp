#include "feature/ixanswer.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxValue = 65534;

}  // namespace

CIXAnswer::CIXAnswer() : m_ix(nullptr, static_cast<CWtCache*>(nullptr)) {}

bool CIXAnswer::Open(const char* lpszStruct, const char* pText, std::size_t nLength, bool bRequest) {
    m_bOpen = false;
    if (!pText || nLength == 0) return false;
    m_text.assign(pText, pText + nLength);
    m_text.push_back('\0');
    const auto dwLength = static_cast<DWORD>(nLength);
    m_bOpen = bRequest ? m_ix.CreateStructToHostRead(lpszStruct, m_text.data(), dwLength) != FALSE
                       : m_ix.CreateStructToNodeRead(lpszStruct, m_text.data(), dwLength) != FALSE;
    return m_bOpen;
}

int CIXAnswer::GetReturnNo() { return m_bOpen ? m_ix.GetReturnNo() : -1; }

std::string CIXAnswer::GetErrmsg(std::size_t nMaxChars) {
    if (!m_bOpen) return std::string();
    std::vector<char> buffer(std::min(nMaxChars, kMaxValue) + 1, '\0');
    const char* lpszText = m_ix.GetErrmsg(buffer.data(), static_cast<WORD>(buffer.size()));
    return lpszText ? lpszText : "";
}

int CIXAnswer::GetTotalReturn() { return m_bOpen ? m_ix.GetTotalReturn() : -1; }

int CIXAnswer::GetLineCount() const { return m_bOpen ? static_cast<int>(m_ix.GetLineCount()) : 0; }

bool CIXAnswer::MoveToLine(int nRow) { return m_bOpen && nRow >= 0 && m_ix.MoveToLine(static_cast<DWORD>(nRow)); }

bool CIXAnswer::MoveNext() { return m_bOpen && m_ix.MoveNext(); }

std::string CIXAnswer::Value(const char* lpszField, std::size_t nMaxChars) {
    if (!m_bOpen || nMaxChars == 0) return std::string();
    std::vector<char> buffer(std::min(nMaxChars, kMaxValue) + 1, '\0');
    const char* lpszText = m_ix.GetItemValueFromKey(lpszField, buffer.data(), static_cast<WORD>(buffer.size()));
    return lpszText ? lpszText : "";
}

long CIXAnswer::LongValue(const char* lpszField) { return m_bOpen ? m_ix.GetItemLongValueFromKey(lpszField) : -1; }

bool CIXAnswer::HasField(const char* lpszField) const { return m_bOpen && m_ix.FindExtIndexByKey(lpszField) != 0xFFFF; }

std::vector<std::string> CIXAnswer::FieldKeys() const {
    std::vector<std::string> keys;
    for (WORD i = 0; m_bOpen && i < m_ix.GetFieldNum(); ++i) {
        const char* lpszKey = m_ix.GetFieldKeyAt(i);
        keys.push_back(lpszKey ? lpszKey : "");
    }
    return keys;
}

/*
 * Builds one request record over a buffer the object owns. The constructor opens the writer m_ix
 * on that buffer, and the setters check each field against the dictionary before handing its text
 * on. If opening fails, m_bOpen stays false and every later step refuses.
 */
#include "feature/ixrequest.h"

#include <cstdio>
#include <cstring>

CIXRequest::CIXRequest(const char* lpszStruct, std::size_t nBufferSize)
    : m_buffer(nBufferSize, '\0'),
      m_strStruct(lpszStruct ? lpszStruct : ""),
      m_pDict(IXDefaultStructDict()),
      m_ix(nullptr, static_cast<CWtCache*>(nullptr)) {
    m_bOpen = nBufferSize > 0 &&
              m_ix.CreateStructToNodeWrite(m_strStruct.c_str(), m_buffer.data(), static_cast<DWORD>(nBufferSize)) &&
              m_ix.ModifyPkgOpt(IXPKGOPT_FIELDKEYS, 0) && m_ix.InitBuffer();
}

bool CIXRequest::SetItemValue(const char* lpszField, const char* lpszValue) {
    if (!m_bOpen) return false;
    const char* lpszText = lpszValue ? lpszValue : "";
    // A missing dictionary counts as a missing field, so nothing can be set without one.
    const int nWidth = m_pDict ? m_pDict->FieldWidth(m_strStruct.c_str(), lpszField, false) : -1;
    if (nWidth < 0) {
        CIXCommon::IXTraceError("CIXRequest::SetItemValue:字典中没有字段(%s:%s)", m_strStruct.c_str(),
                                lpszField ? lpszField : "");
        return false;
    }
    // Widths count bytes, not characters; a text exactly as wide as the field passes.
    if (std::strlen(lpszText) > static_cast<std::size_t>(nWidth)) {
        CIXCommon::IXTraceError("CIXRequest::SetItemValue:字段超长(%s:%s)", m_strStruct.c_str(), lpszField);
        return false;
    }
    return m_ix.SetItemValue(lpszField, lpszText) != FALSE;
}

bool CIXRequest::SetItemLongValue(const char* lpszField, long nValue) {
    // Holds any 64-bit number: at most 20 characters with the sign, plus the zero.
    char szValue[24];
    std::snprintf(szValue, sizeof szValue, "%ld", nValue);
    return SetItemValue(lpszField, szValue);
}

bool CIXRequest::AddEOL() { return m_bOpen && m_ix.AddEOL(); }

bool CIXRequest::SetEOR() { return m_bOpen && m_ix.SetEOR(); }

int CIXRequest::GetBufferUsedSize() const { return m_bOpen ? static_cast<int>(m_ix.GetBufferUsedSize()) : 1; }

/*
 * Appends id=value pairs to one fixed buffer, cutting off again a pair that does not fit.
 */
#include "feature/wtcookies.h"

#include <cstdio>

CWtCookies::CWtCookies() = default;

CWtCookies::~CWtCookies() = default;

BOOL CWtCookies::AddItem(WORD wFieldID, const char* lpszValue) {
    if (m_nLength > kTextSize - 2) return FALSE;
    int room = kTextSize - m_nLength;
    const char* format = m_nLength ? "&%d=%s" : "%d=%s";
    int n = std::snprintf(m_szText + m_nLength, room, format, wFieldID, lpszValue ? lpszValue : "");
    // snprintf returns the untruncated length without the terminator, so n == room already means a
    // lost character.
    if (n < 0 || n >= room) {
        m_szText[m_nLength] = 0;
        return FALSE;
    }
    m_nLength += n;
    return TRUE;
}

// Small pieces the demo firm's answers share: numbers as the answers carry
// them and a refusal.
#pragma once

#include <cstdio>
#include <string>

#include "loopback/tcloopback.h"

namespace market {

// d with the given number of decimals.
inline std::string Decimal(double d, int nDecimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", nDecimals, d);
    return text;
}

// A refused call: its return code and UTF-8 message, no rows.
inline void Refuse(CTcLoopbackResult* pResult, int nReturn, const char* pszUtf8, WORD wField = 146) {
    pResult->m_nReturn = nReturn;
    pResult->m_strMessage = pszUtf8;
    pResult->m_fields = {wField};
    pResult->m_rows.clear();
}

}  // namespace market

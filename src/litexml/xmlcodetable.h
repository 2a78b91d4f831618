// CXMLCodeTable: the character references the XML writer puts in place of
// the bytes 1 to 31, "&", "<", ">" and the double quote ("&#%d;" of the byte
// value). The apostrophe and every byte from 128 up (GBK characters) are
// written unchanged.
//
// One table serves the whole process; it is built at compile time, so it
// is ready before any static document could be written, and is read-only.
#pragma once

#include "vezeveza/gnu2win.h"

class CXMLCodeTable {
public:
    constexpr CXMLCodeTable() : m_abEscape{}, m_aszRef{}, m_abRefLength{} {
        for (int v = 1; v < 32; ++v) Flag(v);
        Flag('&');
        Flag('<');
        Flag('>');
        Flag('"');
    }
    virtual constexpr ~CXMLCodeTable() = default;

    // The process's table.
    static const CXMLCodeTable& Get();

    bool IsEscaped(unsigned char ch) const { return m_abEscape[ch] != 0; }
    // The reference text of an escaped byte and its length.
    const char* Reference(unsigned char ch) const { return m_aszRef[ch]; }
    int ReferenceLength(unsigned char ch) const { return m_abRefLength[ch]; }

private:
    constexpr void Flag(int v) {
        m_abEscape[v] = 1;
        char* p = m_aszRef[v];
        int n = 0;
        p[n++] = '&';
        p[n++] = '#';
        if (v >= 10) p[n++] = static_cast<char>('0' + v / 10);
        p[n++] = static_cast<char>('0' + v % 10);
        p[n++] = ';';
        p[n] = '\0';
        m_abRefLength[v] = static_cast<BYTE>(n);
    }

    BYTE m_abEscape[256];
    char m_aszRef[256][7];
    BYTE m_abRefLength[256];
};

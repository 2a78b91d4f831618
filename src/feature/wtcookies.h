// CWtCookies: the id=value pairs an answer's return line carries in its
// cookies field, collected as one text "id=value&id=value...".
//
// Thread-safety: none; a cookie set belongs to one answer writer.
#pragma once

#include "vezeveza/gnu2win.h"

class CWtCookies {
public:
    CWtCookies();
    virtual ~CWtCookies();

    // Appends "%d=%s" (the first pair) or "&%d=%s" (later ones). TRUE when
    // the whole pair fits the 2,048-byte text with its terminator; a pair
    // that does not fit whole is refused and the text stays as it was.
    BOOL AddItem(WORD wFieldID, const char* lpszValue);
    int GetLength() const { return m_nLength; }
    const char* GetText() const { return m_szText; }

private:
    static constexpr int kTextSize = 2048;

    [[maybe_unused]] BYTE m_abyReserved[16] = {};
    char m_szText[kTextSize] = {};
    int m_nLength = 0;
};

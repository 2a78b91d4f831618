// CIXAnswer: an IX text of a named struct read from a copy: an answer on the
// calling side, or a request on the serving side. Fields are found by key
// without regard to case; rows are counted from 1.
//
// Thread-safety: one object per text, used by one thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "feature/ixcommon.h"

class CIXAnswer {
public:
    CIXAnswer();
    CIXAnswer(const CIXAnswer&) = delete;
    CIXAnswer& operator=(const CIXAnswer&) = delete;

    // Opens a copy of nLength bytes (a final zero byte may be counted);
    // false when the text does not read. bRequest reads a request.
    bool Open(const char* lpszStruct, const char* pText, std::size_t nLength, bool bRequest = false);
    bool IsOpen() const { return m_bOpen; }

    // The return number, -1 when there is none.
    int GetReturnNo();
    // The message, at most nMaxChars characters.
    std::string GetErrmsg(std::size_t nMaxChars);
    // The total of the return line; -1 when the text is not open.
    int GetTotalReturn();
    // Data rows of the text.
    int GetLineCount() const;
    bool MoveToLine(int nRow);
    bool MoveNext();

    // The current row's text of the field, at most nMaxChars characters
    // (65,534 at most); "" when the field is missing.
    std::string Value(const char* lpszField, std::size_t nMaxChars);
    // The field as a number (atol); -1 when it is missing.
    long LongValue(const char* lpszField);
    bool HasField(const char* lpszField) const;
    // The keys of the text's fields in their order.
    std::vector<std::string> FieldKeys() const;

private:
    std::vector<char> m_text;
    CIXCommon m_ix;
    bool m_bOpen = false;
};

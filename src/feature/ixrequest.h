// CIXRequest: one request record of a named struct (a platform call such as
// "ZXG:QueryVer") written into a zero-filled buffer of a fixed size: an IX
// text with header tags and field keys (package option 0x200), one row at a
// time. Every field is checked against the process's default dictionary
// (IXDefaultStructDict): a field the struct's request does not carry, or a
// text wider than the field, is refused and nothing is written.
//
// A refused step is reported by the caller with IXVERIFY, which logs it
// through IXVerifyFailed and lets the request go on, so a request is still
// sent without the field; callers that must not send such a request test the
// setter's result themselves.
//
// Thread-safety: one object per request, used by one thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "feature/ixbase.h"
#include "feature/ixcommon.h"
#include "feature/ixstructdict.h"

// Reports a failed request-building step and carries on.
#define IXVERIFY(expr)                                          \
    do {                                                        \
        if (!(expr)) IXVerifyFailed(__FILE__, __LINE__, #expr); \
    } while (0)

class CIXRequest {
public:
    CIXRequest(const char* lpszStruct, std::size_t nBufferSize);
    CIXRequest(const CIXRequest&) = delete;
    CIXRequest& operator=(const CIXRequest&) = delete;

    // False when the request could not be opened, the dictionary lacks the
    // field, the text is wider than the field or the buffer is full.
    bool SetItemValue(const char* lpszField, const char* lpszValue);
    // The number written "%d".
    bool SetItemLongValue(const char* lpszField, long nValue);
    bool AddEOL();
    bool SetEOR();

    // The record written so far, zero-terminated.
    const char* GetBuffer() const { return m_buffer.data(); }
    // Its length with the terminating zero byte: the body that is sent.
    int GetBufferUsedSize() const;

private:
    std::vector<char> m_buffer;
    std::string m_strStruct;
    std::shared_ptr<const CIXStructDict> m_pDict;
    CIXCommon m_ix;
    bool m_bOpen = false;
};

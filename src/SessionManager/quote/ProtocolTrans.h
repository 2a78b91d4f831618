// CProtocolTrans: the translation between keyed requests and answers (JSON
// objects) and the packed little-endian binary records of five quote-server
// functions: 4611 F10 configuration, 4612 F10 text, 4630 information titles,
// 4631 file and 4632 XML block. The quote data service owns one and uses it
// for every keyed redirect request and its answer.
//
// Requests: each JSON member is read by name (a missing one reads as 0 or
// the empty text); text fields are written NUL-terminated and cut to their
// width less one. Bytes of the buffer that a record does not list are left
// as they were.
//
// Answers: every count and text is read only where the answer holds it; an
// answer shorter than its counts announce gives -2 and writes nothing.
//
// Stateless: one object may be used from any number of threads.
#pragma once

#include "vezeveza/gnu2win.h"

struct JsonVariant;

class CProtocolTrans {
public:
    CProtocolTrans();
    ~CProtocolTrans();

    // Writes the binary request of the function from the JSON object into
    // the buffer. Returns its length (the record size); -1 for a function it
    // does not know (logged "错误协议 funcid=%d") and for a buffer smaller
    // than the record (reported "dwSize>=size_of(<record>)"), nothing
    // written then.
    int JsonToReq(JsonVariant* hRequest, short nFuncID, char* pBuffer, DWORD dwSize);
    // Fills the JSON object (which the caller owns) from the binary answer
    // of the function. 0; -1 for a function it does not know (logged
    // "错误协议 FuncID=%d"); -2 for an answer too short for its fixed part,
    // counts or records.
    int AnsToJson(short nFuncID, const char* pAnswer, int nLength, JsonVariant* hAnswer);
};

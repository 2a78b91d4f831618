// The secure-channel jobs of the 5X family carried in HTTP POST ("CT_5XH",
// packet family 14000; they run on "CT_5X" links as well):
//
//   CTAJob_5xhSSLShake  proves the link's secure channel: a fresh 16-byte
//                       nonce goes out, and the server must send it back
//                       enciphered with the link's session key. A link
//                       without cipher fails with 7/10012.
//   CTAJob_5xhSSLTouch  a touch of the link the server answers empty.
//
// They take no keys of their own; their outcome is "ErrType", "ErrCode"
// and "ErrInfo" (4 with the server's code and text for an error answer;
// 7/10001 time-out, 7/10004 no link or lost, 7/10006 a wrong nonce).
#pragma once

#include <vector>

#include "taapi/src/tajobrequest.h"

// Function numbers of the two requests (0xFD00 to 0xFDFF belong to the
// client families).
enum : WORD {
    TA5XH_FUNC_SHAKE = 0xFD01,
    TA5XH_FUNC_TOUCH = 0xFD02,
};

// The local error of a shake on a link without cipher.
constexpr int TA5XH_ERR_NOT_SECURE = 10012;

class CTAJob_5xhSSLShake : public CTAJobRequest {
public:
    explicit CTAJob_5xhSSLShake(const char* pszClassName) : CTAJobRequest(pszClassName) {}
    void OnAnswer(CTAFrame& answer) override;

protected:
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;

private:
    std::vector<BYTE> m_nonce;  // of the run, under m_lock
};

class CTAJob_5xhSSLTouch : public CTAJobRequest {
public:
    explicit CTAJob_5xhSSLTouch(const char* pszClassName) : CTAJobRequest(pszClassName) {}
    void OnAnswer(CTAFrame& answer) override;

protected:
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

// Registers the two jobs and the client class "CT_5XH".
void TARegister5XHClasses();

// The call jobs: one request on the client's link, one answer.
//
//   CTAJob_InetTQL   a TQL call: "Name" the function name, "Body" the
//                    request; the answer (an IX text or JSON, as the
//                    function defines) comes back in "Body"
//   CTAJob_Redirect  a request passed on by the server to the back end
//                    "Target" under request number "ReqNo" ("UseBridge" goes
//                    along); the answer bytes come back in "Body"
//   CTAJob_RAW       a raw command "CmdNo" with "Body" and the "Option"
//                    block (at most 255 bytes); the raw answer in "Body"
//   CTAJob_Version   the server's version: "Body" gets its version text,
//                    "ServerVer" (int) its protocol version and
//                    "ServerName" (text) its name
//
// Each finishes once: ErrType 0 with the answer; 4 with the server's code
// and text; 7 with 10008 when the request cannot be built (a TQL call without
// a name, an option block that is too long), 10006 when the answer is not
// one of this request, 10001 on time-out, 10004 when the link is lost.
//
// Thread-safety: as CTAJobRequest.
#pragma once

#include "taapi/src/tajobrequest.h"

// The common answer check of the call jobs: an answer must carry the
// function number of its request (or be an error answer).
class CTAJobCall : public CTAJobRequest {
public:
    explicit CTAJobCall(const char* pszClassName) : CTAJobRequest(pszClassName) {}
    void OnAnswer(CTAFrame& answer) override;

protected:
    // The function number of the request the class builds.
    virtual WORD RequestFunc() const = 0;
    // Reads a checked answer of RequestFunc; by default its body is "Body".
    virtual void OnCallAnswer(CTAFrame& answer);
};

class CTAJob_InetTQL : public CTAJobCall {
public:
    explicit CTAJob_InetTQL(const char* pszClassName) : CTAJobCall(pszClassName) {}

protected:
    WORD RequestFunc() const override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

class CTAJob_Redirect : public CTAJobCall {
public:
    explicit CTAJob_Redirect(const char* pszClassName) : CTAJobCall(pszClassName) {}

protected:
    WORD RequestFunc() const override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

class CTAJob_RAW : public CTAJobCall {
public:
    explicit CTAJob_RAW(const char* pszClassName) : CTAJobCall(pszClassName) {}

protected:
    WORD RequestFunc() const override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

class CTAJob_Version : public CTAJobCall {
public:
    explicit CTAJob_Version(const char* pszClassName) : CTAJobCall(pszClassName) {}
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    WORD RequestFunc() const override;
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
    void OnCallAnswer(CTAFrame& answer) override;
    void ResetResult() override;

private:
    int m_nServerVer = 0;  // guarded by m_lock
    std::string m_strServerName;
};

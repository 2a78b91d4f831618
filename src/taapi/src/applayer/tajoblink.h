// Jobs on the client's link:
//   CTAJob_InetTouch  a touch: a request the server answers empty
//   CTAJob_Close      closes the link at once
//   CTAJob_CloseEx    tells the server first (an orderly close), then closes
// Both close jobs finish with ErrType 0, also when there was no link; the
// link's end is reported by a finished "CTAJob_Closed", and requests still
// pending on it end as cancelled (10000).
#pragma once

#include "taapi/src/tajobrequest.h"

class CTAJob_InetTouch : public CTAJobRequest {
public:
    explicit CTAJob_InetTouch(const char* pszClassName) : CTAJobRequest(pszClassName) {}

protected:
    BOOL BuildRequest(CTAFrame& frame, std::string* pError) override;
};

class CTAJob_Close : public CTAJob {
public:
    explicit CTAJob_Close(const char* pszClassName) : CTAJob(pszClassName) {}

protected:
    void Run() override;
};

class CTAJob_CloseEx : public CTAJob {
public:
    explicit CTAJob_CloseEx(const char* pszClassName) : CTAJob(pszClassName) {}

protected:
    void Run() override;
    // The server has a few seconds to answer; the link is closed anyway.
    int RunTimeOutMs() const override;
    void OnTimeout() override;
};

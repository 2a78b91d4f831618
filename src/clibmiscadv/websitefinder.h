// CWebSiteFinder: a site finder whose probe is an HTTP/1.1 GET of a request
// path; a site that answers with a 2xx status has answered.
//
// The probe sends
//   <method, GET by default> <path> HTTP/1.1
//   Host: <host header, or host:port of the site>
//   <extra header text, or Accept and User-Agent lines>
//   Connection: close
// and reads the answer head (at most 65,536 bytes).
#pragma once

#include <string>

#include "clibmiscadv/sitefinder.h"

class CHTTPHeaders;

class CWebSiteFinder : public CSiteFinder {
public:
    CWebSiteFinder();
    ~CWebSiteFinder() override;

    // Takes the model's connection settings (null keeps them) and the
    // request's texts (path "/" when null or empty). True.
    BOOL Init(const IConnectParamSource* pCliModel, const char* lpszPath,
              const char* lpszHostHeader, const char* lpszExtraHeader);
    // The request method of the probes ("GET" when null or empty).
    void SetMethod(const char* lpszMethod);

protected:
    BOOL ProbeSite(int nIndex, SOCKET hSocket) override;
    // A site that answered with a 2xx status: status "OK", error 0, no
    // exception, back-end delay 0, load 0 of 100.
    virtual void OnReply(int nIndex, const CHTTPHeaders& headers);

private:
    std::string m_strPath = "/";
    std::string m_strMethod = "GET";
    std::string m_strHostHeader;
    std::string m_strExtraHeader;
};

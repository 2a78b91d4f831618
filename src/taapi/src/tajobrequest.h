// CTAJobRequest: the base of jobs that send one request on their client's
// link and finish with its answer ("CTAJob_InetTouch", and the families'
// request jobs). A class builds its request frame (function number, body,
// option area, frame flags) and may read the answer its own way; by default
// an answer finishes the job with its body in "Body", and an error answer
// (TA_FUNC_ERROR) with error type 4 and the server's code and text.
//
// The job fails with 10004 when its client has no open link, and with the
// link's code when the link ends before the answer; it is cancelled (10000)
// when the link is closed on purpose.
//
// Thread-safety: as CTAJob; OnAnswer runs on an I/O thread.
#pragma once

#include <string>

#include "taapi/src/tajob.h"
#include "taapi/src/tapacket.h"

class CTAPeer;

class CTAJobRequest : public CTAJob {
public:
    explicit CTAJobRequest(const char* pszClassName);

    // The link's answer to the request.
    virtual void OnAnswer(CTAFrame& answer);
    // The link ended before the answer came.
    void OnLinkLost(BOOL bOnPurpose, int nErrCode, const std::string& strReason);
    // Called by the link when the request is registered: false when the run
    // ended meanwhile (the link then forgets the request).
    BOOL AttachLink(CTAPeer* pPeer, DWORD dwTransId);

protected:
    // Fills the frame of the request; false, with a reason, when the job
    // cannot make one (it then fails with 10008).
    virtual BOOL BuildRequest(CTAFrame& frame, std::string* pError) = 0;
    // Sends the next request of a run that takes several (a file transfer),
    // after the answer of the one before, on the same link, and starts the
    // time-out anew. False when the run ended, or when the link is gone or
    // the frame cannot be encoded (the job is then finished with 10004 or
    // 10008).
    BOOL SendNext(CTAFrame& frame);
    void Run() override;
    void OnFinished() override;

private:
    CTAPeer* m_pPeer = nullptr;  // referenced while the request is pending
    DWORD m_dwTransId = 0;
};

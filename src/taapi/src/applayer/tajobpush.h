// Server pushes as jobs.
//
//   CTAJob_PushingX7ByRoute, CTAJob_PushingX7ByRoam, CTAJob_PushingX7ByChain
//                  one pushed X7 message each: "PushType" (int) and
//                  "PushBody" (bytes; "PushTQL" and "Body" read the same
//                  bytes). Push type 102 is a kick-out: the server has let
//                  this client go, and the session layer drops the link.
//   CT_INET        the engine's client class: a push frame it receives on
//                  its link becomes a finished push job of the frame's class
//                  in the engine's default queue, in the order the frames
//                  came. A push frame that does not read is logged and
//                  dropped; the link stays.
//
// A push job that its owner executes (a copy made for another receiver)
// finishes at once with ErrType 0.
//
// Thread-safety: as CTAJob; OnPush runs on an I/O thread, one frame of a
// link at a time.
#pragma once

#include "taapi/src/taclient.h"
#include "taapi/src/tajob.h"

class CTAJob_PushingX7 : public CTAJob {
public:
    explicit CTAJob_PushingX7(const char* pszClassName) : CTAJob(pszClassName) {}
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    void Run() override;
    BOOL UsesJobTimeOut() const override { return FALSE; }

private:
    int m_nPushType = 0;  // guarded by m_lock
};

class CTAClientInet : public CTAClient {
public:
    CTAClientInet(CTAEngine* pEngine, const char* pszClassName, int nFamily, int nClusterID)
        : CTAClient(pEngine, pszClassName, nFamily, nClusterID) {}
    void OnPush(CTAPeer* pPeer, CTAFrame& frame) override;

protected:
    ~CTAClientInet() override = default;
};

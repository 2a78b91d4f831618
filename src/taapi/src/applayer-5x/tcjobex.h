// CTcJobEx: the TC job of the 5X client family. It is a CTcJob (requests
// built and answers read by the TC API) whose transactions travel on a TA
// engine link: SendTalking hands each one to the job's carrier instead of a
// socket, and the carrier feeds the answer back through the TC job's answer
// dispatch. When the TC job is handed back (Submit) the carrier is told, so
// that the engine job around it can finish with the TC job's result.
//
// TA5XFrameOfRequest turns a TC request written into a transaction (header,
// option area, body) into the frame the engine's family-14 codec sends.
#pragma once

#include <cstdint>

#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/tapacket.h"

class CTcJobEx;

// What carries the transactions of a CTcJobEx.
class ITcJobCarrier {
public:
    // Sends the transaction (whose request is written) for the job; the
    // answer, or its failure, reaches the job later. False when it cannot be
    // sent: the carrier has then completed the job with the reason.
    virtual BOOL SendTalk(CTcJobEx* pJob, CSkepTransaction* pTrans, BOOL bHeartBeat) = 0;
    // The job was handed back (it completed).
    virtual void OnTcJobEnded(CTcJobEx* pJob) = 0;

protected:
    ~ITcJobCarrier() = default;
};

class CTcJobEx : public CTcJob {
public:
    // A job of the 5.x family (generic flags and caller's value 0) carried
    // by pCarrier; hold count 0, so that the first Resume does not run it.
    CTcJobEx(BYTE bFuncType, WORD wFuncID, BYTE bJobFlags, ITcJobCarrier* pCarrier);

    // Adds the job's transport flags and gives the transaction to the
    // carrier.
    BOOL SendTalking(CSkepTransaction* pTrans, CTcPeer* pPeer, BOOL bHeartBeat) override;
    // The TC job's hand-back when the client's model asks for it (its model
    // flag), else the generic one; then the carrier is told.
    void Submit() override;

    // Login steps 3 (code 5) and 12 (code 6): a login job whose step range
    // ends before the step ends there, successfully, with its step text
    // cleared; the rest of the login runs as a later job.
    void OnLoginHook(int nCode) override;

    // The step range of a login job's exchange: first and last step (0: no
    // bound).
    void SetStepRange(WORD wFirst, WORD wLast);
    WORD GetFirstStep() const { return m_wFirstStep; }
    WORD GetLastStep() const { return m_wLastStep; }
    // The carrier goes away: the job tells nobody any more.
    void DetachCarrier();

private:
    std::atomic<ITcJobCarrier*> m_pCarrier;
    WORD m_wFirstStep = 0;
    WORD m_wLastStep = 0;
};

// The frame of a written TC request: function number, option area, body,
// and the transaction's compression and cipher flags. False when the
// lengths in the header and the message do not fit its buffer.
BOOL TA5XFrameOfRequest(const CSkepTransaction* pTrans, CTAFrame& frame);

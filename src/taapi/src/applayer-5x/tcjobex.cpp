#include "taapi/src/applayer-5x/tcjobex.h"

#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"

CTcJobEx::CTcJobEx(BYTE bFuncType, WORD wFuncID, BYTE bJobFlags, ITcJobCarrier* pCarrier)
    : CTcJob(bFuncType, wFuncID, 0, 0, bJobFlags), m_pCarrier(pCarrier) {
    SetHoldCount(0);
}

void CTcJobEx::SetStepRange(WORD wFirst, WORD wLast) {
    m_wFirstStep = wFirst;
    m_wLastStep = wLast;
}

void CTcJobEx::OnLoginHook(int nCode) {
    if (m_nJobType != TCJK_LOGIN) return;
    if (nCode != TCJOB_LOGIN_STEP3 && nCode != TCJOB_LOGIN_STEP12) return;
    const WORD wStep = nCode == TCJOB_LOGIN_STEP3 ? 3 : 12;
    if (m_wLastStep != 0 && m_wLastStep < wStep) {
        SetStepText("");
        SetInfoAndComplete("%s", "");
    }
}

void CTcJobEx::DetachCarrier() { m_pCarrier.store(nullptr); }

BOOL CTcJobEx::SendTalking(CSkepTransaction* pTrans, CTcPeer* pPeer, BOOL bHeartBeat) {
    if (pTrans == nullptr || pPeer == nullptr) return FALSE;
    if (m_bJobFlags & TCJF_COMPRESS) pTrans->m_dwFlags |= TCTF_FORCE_COMPRESS;
    if (m_bJobFlags & TCJF_NO_CIPHER) pTrans->m_dwFlags |= TCTF_NO_CIPHER;
    if (bHeartBeat) pTrans->m_dwFlags |= TCTF_HEARTBEAT;
    ITcJobCarrier* pCarrier = m_pCarrier.load();
    if (pCarrier == nullptr) {
        pPeer->FreeTransaction(pTrans);
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", "通讯故障,功能提交失败。");
        return FALSE;
    }
    return pCarrier->SendTalk(this, pTrans, bHeartBeat);
}

void CTcJobEx::Submit() {
    CTcClient* pClient = GetClient();
    if (pClient != nullptr && pClient->GetCliModel() != nullptr &&
        pClient->GetCliModel()->m_bModelFlag != 0) {
        CTcJob::Submit();
    } else {
        m_nHold = -1;
        CSkepJob::Submit();
    }
    if (ITcJobCarrier* pCarrier = m_pCarrier.load()) pCarrier->OnTcJobEnded(this);
}

BOOL TA5XFrameOfRequest(const CSkepTransaction* pTrans, CTAFrame& frame) {
    const CSkepMsg* pMsg = pTrans ? pTrans->m_pReqMsg : nullptr;
    if (pMsg == nullptr || pMsg->m_pBuf == nullptr || pMsg->m_dwCapacity < TC_REQ_HEADER_SIZE) {
        return FALSE;
    }
    const BYTE* p = reinterpret_cast<const BYTE*>(pMsg->m_pBuf);
    const DWORD dwOption = p[5];
    const DWORD dwBody = pMsg->m_dwBodyLength;
    if (dwBody > TC_MAX_BODY || TC_REQ_HEADER_SIZE + dwOption + dwBody > pMsg->m_dwCapacity) {
        return FALSE;
    }
    frame = CTAFrame();
    frame.m_wFuncNo = TcGetWord(p + 10);
    frame.m_option.assign(p + TC_REQ_HEADER_SIZE, p + TC_REQ_HEADER_SIZE + dwOption);
    const BYTE* pBody = p + TC_REQ_HEADER_SIZE + dwOption;
    frame.m_body.assign(pBody, pBody + dwBody);
    if (pTrans->m_dwFlags & TCTF_FORCE_COMPRESS) frame.m_dwFlags |= TA_FRAMEF_FORCE_COMPRESS;
    if (pTrans->m_dwFlags & TCTF_NO_CIPHER) frame.m_dwFlags |= TA_FRAMEF_NO_CIPHER;
    return TRUE;
}

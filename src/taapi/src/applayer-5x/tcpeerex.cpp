#include "taapi/src/applayer-5x/tcpeerex.h"

#include <cstring>

#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"

CTcPeerEx::CTcPeerEx(CTcCliModel* pModel) : CTcPeer(pModel, pModel->GetProtocolLevel(0)) {}

BOOL CTcPeerEx::PutAnswer(CSkepTransaction* pTrans, WORD wFuncNo, const std::vector<BYTE>& body) {
    CTcCliModel* pModel = GetCliModel();
    if (body.size() > TC_MAX_BODY || pModel == nullptr) return FALSE;
    const DWORD dwLength = static_cast<DWORD>(body.size());
    CSkepMsg* pMsg = pTrans->m_pAnsMsg;
    if (pMsg == nullptr || !pModel->HoldMsgBuffer(pMsg, TC_ANS_HEADER_SIZE + dwLength + 1, TRUE)) {
        return FALSE;
    }
    BYTE* p = reinterpret_cast<BYTE*>(pMsg->m_pBuf);
    p[4] = TC_HEADER_VERSION;
    TcPutDword(p + 5, pTrans->m_dwTransID);
    TcPutWord(p + 10, wFuncNo);
    TcPutWord(p + 12, static_cast<WORD>(dwLength));
    TcPutWord(p + 14, static_cast<WORD>(dwLength));
    if (dwLength) std::memcpy(p + TC_ANS_HEADER_SIZE, body.data(), dwLength);
    pMsg->m_dwTotalLength = TC_ANS_HEADER_SIZE + dwLength;
    pMsg->m_dwBodyLength = dwLength;
    pMsg->m_wFuncID = wFuncNo;
    return TRUE;
}

#include "taapi/src/tajobrequest.h"

#include "taapi/src/taclient.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tatext.h"

using namespace kiv::taapi;

CTAJobRequest::CTAJobRequest(const char* pszClassName) : CTAJob(pszClassName) {}

void CTAJobRequest::Run() {
    CTAPeer* pPeer = GetClient() ? GetClient()->GetLink() : nullptr;
    if (!pPeer) {
        // Nothing left: the connection-failed code says so to the caller.
        FinishLocal(TAERR_CONNECT_FAILED, TAText("未连接服务器"));
        return;
    }
    CTAFrame frame;
    std::string strError;
    if (!BuildRequest(frame, &strError)) {
        pPeer->Release();
        FinishLocal(TAERR_REQUEST, (TAText("请求数据包错误: ") + strError).c_str());
        return;
    }
    if (!pPeer->SendRequest(this, frame, &strError)) {
        const BOOL bOpen = pPeer->IsOpen();
        pPeer->Release();
        if (bOpen) {
            FinishLocal(TAERR_REQUEST, (TAText("请求数据包错误: ") + strError).c_str());
        } else {
            // The first request of the run was not queued: nothing left.
            FinishLocal(TAERR_CONNECT_FAILED, TAText("连接已断开"));
        }
        return;
    }
    pPeer->Release();
}

BOOL CTAJobRequest::SendNext(CTAFrame& frame) {
    CTAPeer* pPeer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!IsRunningLocked()) return FALSE;
        // The request before has been answered: its entry is gone.
        pPeer = m_pPeer;
        m_pPeer = nullptr;
        m_dwTransId = 0;
    }
    if (!pPeer) {
        FinishLocal(TAERR_NOT_CONNECTED, TAText("连接已断开"));
        return FALSE;
    }
    RestartTimeOut();
    std::string strError;
    const BOOL bSent = pPeer->SendRequest(this, frame, &strError);
    const BOOL bOpen = pPeer->IsOpen();
    pPeer->Release();
    if (!bSent) {
        if (bOpen) {
            FinishLocal(TAERR_REQUEST, (TAText("请求数据包错误: ") + strError).c_str());
        } else {
            FinishLocal(TAERR_NOT_CONNECTED, TAText("连接已断开"));
        }
    }
    return bSent;
}

BOOL CTAJobRequest::AttachLink(CTAPeer* pPeer, DWORD dwTransId) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!IsRunningLocked()) return FALSE;
    pPeer->AddRef();
    m_pPeer = pPeer;
    m_dwTransId = dwTransId;
    return TRUE;
}

void CTAJobRequest::OnFinished() {
    CTAPeer* pPeer = nullptr;
    DWORD dwTransId = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pPeer = m_pPeer;
        dwTransId = m_dwTransId;
        m_pPeer = nullptr;
        m_dwTransId = 0;
    }
    if (pPeer) {
        pPeer->Forget(dwTransId);
        pPeer->Release();
    }
}

void CTAJobRequest::OnAnswer(CTAFrame& answer) {
    if (answer.m_wFuncNo == TA_FUNC_ERROR) {
        CTAErrorAnswer error;
        if (TAParseErrorAnswer(answer.m_body, error)) {
            Finish(TAERR_TYPE_SERVER, error.m_nCode, error.m_strText.c_str());
        } else {
            FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
        }
        return;
    }
    const std::string body(answer.m_body.begin(), answer.m_body.end());
    Finish(TAERR_TYPE_NONE, 0, "", &body);
}

void CTAJobRequest::OnLinkLost(BOOL bOnPurpose, int nErrCode, const std::string& strReason) {
    if (bOnPurpose) {
        Cancel(strReason.c_str());
    } else {
        FinishLocal(nErrCode, strReason.c_str());
    }
}

#include "taapi/src/applayer-5xh/ta5xhjobs.h"

#include "taapi/src/applayer-5x/ta5xclient.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tajobfactory.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

namespace {

constexpr int kNonceSize = 16;

// Error answers finish as the engine's requests do; true when it was one.
BOOL FinishedAsError(CTAJobRequest* pJob, CTAFrame& answer) {
    if (answer.m_wFuncNo != TA_FUNC_ERROR) return FALSE;
    pJob->CTAJobRequest::OnAnswer(answer);
    return TRUE;
}

template <class T>
CTAJob* Make5xh(const char* pszClassName) {
    return new T(pszClassName);
}

CTAClient* Make5XHClient(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    return new CTAClient5X(pEngine, pszClassName, TA_FAMILY_HTTP, nClusterID);
}

}  // namespace

BOOL CTAJob_5xhSSLShake::BuildRequest(CTAFrame& frame, std::string* pError) {
    std::vector<BYTE> nonce(kNonceSize);
    if (!GetEngine()->RandomBytes(nonce.data(), kNonceSize)) {
        *pError = TAText("无法产生随机数");
        return FALSE;
    }
    frame.m_wFuncNo = TA5XH_FUNC_SHAKE;
    frame.m_body = nonce;
    std::lock_guard<std::mutex> lock(m_lock);
    m_nonce = std::move(nonce);
    return TRUE;
}

void CTAJob_5xhSSLShake::OnAnswer(CTAFrame& answer) {
    if (FinishedAsError(this, answer)) return;
    std::vector<BYTE> nonce;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nonce = m_nonce;
    }
    if (answer.m_nCipher == TA_CIPHER_NONE) {
        FinishLocal(TA5XH_ERR_NOT_SECURE, TAText("安全通道未建立(连接未加密)"));
    } else if (answer.m_body != nonce) {
        FinishLocal(TAERR_UNPACK, TAText("安全通道握手应答不符"));
    } else {
        Finish(TAERR_TYPE_NONE, 0, "");
    }
}

BOOL CTAJob_5xhSSLTouch::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    frame.m_wFuncNo = TA5XH_FUNC_TOUCH;
    return TRUE;
}

void CTAJob_5xhSSLTouch::OnAnswer(CTAFrame& answer) {
    if (FinishedAsError(this, answer)) return;
    Finish(TAERR_TYPE_NONE, 0, "");
}

void TARegister5XHClasses() {
    CTAJobFactory::Register("CTAJob_5xhSSLShake", &Make5xh<CTAJob_5xhSSLShake>);
    CTAJobFactory::Register("CTAJob_5xhSSLTouch", &Make5xh<CTAJob_5xhSSLTouch>);
    CTAClientFactory::Register("CT_5XH", &Make5XHClient);
}

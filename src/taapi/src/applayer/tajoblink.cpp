#include "taapi/src/applayer/tajoblink.h"

#include <algorithm>

#include "taapi/src/taclient.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/taref.h"
#include "taapi/src/tatext.h"

using namespace kiv::taapi;

namespace {

constexpr int kOrderlyCloseWaitMs = 3000;

void CloseLinkOf(CTAClient* pClient) {
    if (CTAPeer* pPeer = pClient->GetLink()) {
        pPeer->Close(TRUE, TAERR_CANCELLED, TAText("连接已关闭"), TRUE);
        pPeer->Release();
    }
}

}  // namespace

BOOL CTAJob_InetTouch::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    frame.m_wFuncNo = TA_FUNC_TOUCH;
    frame.m_body.clear();
    return TRUE;
}

void CTAJob_Close::Run() {
    CloseLinkOf(GetClient());
    Finish(TAERR_TYPE_NONE, 0, "");
}

void CTAJob_CloseEx::Run() {
    CTAPeer* pPeer = GetClient()->GetLink();
    if (!pPeer) {
        Finish(TAERR_TYPE_NONE, 0, "");
        return;
    }
    pPeer->BeginClose();
    CTAFrame frame;
    frame.m_wFuncNo = TA_FUNC_CLOSE;
    CTAJobRef ref(this);
    TTARef<CTAPeer> link(pPeer);
    const BOOL bSent = pPeer->SendControl(frame, [ref, link](const CTAFrame*, const std::string&) {
        link->Close(TRUE, TAERR_CANCELLED, TAText("连接已关闭"), TRUE);
        ref->Finish(TAERR_TYPE_NONE, 0, "");
    });
    if (!bSent) {
        pPeer->Close(TRUE, TAERR_CANCELLED, TAText("连接已关闭"), TRUE);
        Finish(TAERR_TYPE_NONE, 0, "");
    }
    pPeer->Release();
}

int CTAJob_CloseEx::RunTimeOutMs() const {
    return std::min(CTAJob::RunTimeOutMs(), kOrderlyCloseWaitMs);
}

void CTAJob_CloseEx::OnTimeout() {
    CloseLinkOf(GetClient());
    Finish(TAERR_TYPE_NONE, 0, "");
}

#include "taapi/src/applayer-rpc/tarpc.h"

#include "taapi/src/applayer-rpc/tarpcframes.h"
#include "taapi/src/tajobfactory.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

namespace {

// The error type of a negative result code in the answer's body.
constexpr int kErrTypeReturnCode = 5;

CTAClient* MakeRPCClient(CTAEngine* pEngine, const char* pszClassName, int nClusterID) {
    return new CTAClientRPC(pEngine, pszClassName, nClusterID);
}

CTAJob* MakeInvoke(const char* pszClassName) { return new CTAJob_RPCInvoke(pszClassName); }

}  // namespace

CTAClientRPC::CTAClientRPC(CTAEngine* pEngine, const char* pszClassName, int nClusterID)
    : CTAClientInet(pEngine, pszClassName, TA_FAMILY_11, nClusterID) {}

void CTAClientRPC::OnPush(CTAPeer* pPeer, CTAFrame& frame) {
    if (frame.m_wFuncNo != TARPC_FUNC_PUSH) {
        CTAClientInet::OnPush(pPeer, frame);
        return;
    }
    CTAX7Push push;
    if (!TAParseX7Push(frame.m_body, push)) {
        GetEngine()->LogPrint(1, TAText("X7推送数据包错误(%s,Len=%u)"), GetClassName().c_str(),
                              static_cast<unsigned>(frame.m_body.size()));
        return;
    }
    CTAJob* pJob = GetEngine()->NewJob(this, TAX7PushClass(push.m_bMode), 0, 0, nullptr);
    if (!pJob) return;
    pJob->Set("PushType", push.m_nPushType);
    pJob->Set("PushBody", push.m_strBody.data(), static_cast<int>(push.m_strBody.size()));
    pJob->Execute();
    pJob->Release();
}

BOOL CTAJob_RPCInvoke::BuildRequest(CTAFrame& frame, std::string* pError) {
    const char* pszName = "";
    Get("Name", &pszName);
    const std::string strName = pszName;
    if (!TAMakeRPCInvokeSequence(strName, GetBody(), frame.m_body)) {
        *pError = "MakeRPCInvokeSequence Failed";
        return FALSE;
    }
    frame.m_wFuncNo = TARPC_FUNC_INVOKE;
    return TRUE;
}

void CTAJob_RPCInvoke::OnAnswer(CTAFrame& answer) {
    if (answer.m_wFuncNo == TA_FUNC_ERROR) {
        CTAJobRequest::OnAnswer(answer);
        return;
    }
    CTARPCResult result;
    if (answer.m_wFuncNo != TARPC_FUNC_INVOKE || !TAParseRPCResult(answer.m_body, result)) {
        FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
    } else if (result.m_nCode < 0) {
        Finish(kErrTypeReturnCode, result.m_nCode, result.m_strMessage.c_str());
    } else {
        Finish(TAERR_TYPE_NONE, 0, "", &result.m_strResult);
    }
}

void TARegisterRPCClasses() {
    CTAClientFactory::Register("CT_RPC", &MakeRPCClient);
    CTAClientFactory::Register("CT_MC", &MakeRPCClient);
    CTAJobFactory::Register("CTAJob_RPCInvoke", &MakeInvoke);
}

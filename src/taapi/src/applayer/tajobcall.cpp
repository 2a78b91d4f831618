#include "taapi/src/applayer/tajobcall.h"

#include <cstring>

#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tatext.h"

using namespace kiv::taapi;

namespace {

// The job's own properties, read the way its owner set them.
std::string TextProperty(CTAJob* pJob, const char* pszKey) {
    const char* psz = nullptr;
    pJob->Get(pszKey, &psz);
    return psz ? psz : "";
}

std::string BytesProperty(CTAJob* pJob, const char* pszKey) {
    const char* pData = nullptr;
    int nLength = 0;
    pJob->Get(pszKey, &pData, &nLength);
    return pData && nLength > 0 ? std::string(pData, static_cast<size_t>(nLength)) : std::string();
}

int IntProperty(CTAJob* pJob, const char* pszKey) {
    int n = 0;
    pJob->Get(pszKey, &n);
    return n;
}

}  // namespace

void CTAJobCall::OnAnswer(CTAFrame& answer) {
    if (answer.m_wFuncNo != TA_FUNC_ERROR && answer.m_wFuncNo != RequestFunc()) {
        FinishLocal(TAERR_UNPACK, TAText("应答与请求不符"));
        return;
    }
    if (answer.m_wFuncNo == TA_FUNC_ERROR) {
        CTAJobRequest::OnAnswer(answer);
        return;
    }
    OnCallAnswer(answer);
}

void CTAJobCall::OnCallAnswer(CTAFrame& answer) { CTAJobRequest::OnAnswer(answer); }

WORD CTAJob_InetTQL::RequestFunc() const { return TA_FUNC_TQL; }

BOOL CTAJob_InetTQL::BuildRequest(CTAFrame& frame, std::string* pError) {
    CTATqlRequest request;
    request.m_strName = TextProperty(this, "Name");
    if (request.m_strName.empty()) {
        *pError = TAText("功能名为空");
        return FALSE;
    }
    request.m_strBody = GetBody();
    frame.m_wFuncNo = TA_FUNC_TQL;
    frame.m_body = TABuildTqlRequest(request);
    return TRUE;
}

WORD CTAJob_Redirect::RequestFunc() const { return TA_FUNC_REDIRECT; }

BOOL CTAJob_Redirect::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    CTARedirectRequest request;
    request.m_nReqNo = IntProperty(this, "ReqNo");
    request.m_nTarget = IntProperty(this, "Target");
    request.m_nUseBridge = IntProperty(this, "UseBridge");
    request.m_strBody = GetBody();
    frame.m_wFuncNo = TA_FUNC_REDIRECT;
    frame.m_body = TABuildRedirectRequest(request);
    return TRUE;
}

WORD CTAJob_RAW::RequestFunc() const { return TA_FUNC_RAW; }

BOOL CTAJob_RAW::BuildRequest(CTAFrame& frame, std::string* pError) {
    CTARawRequest request;
    request.m_nCmdNo = IntProperty(this, "CmdNo");
    request.m_strOption = BytesProperty(this, "Option");
    if (request.m_strOption.size() > TA_RAW_MAX_OPTION) {
        *pError = TAText("选项过长");
        return FALSE;
    }
    request.m_strBody = GetBody();
    frame.m_wFuncNo = TA_FUNC_RAW;
    frame.m_body = TABuildRawRequest(request);
    return TRUE;
}

WORD CTAJob_Version::RequestFunc() const { return TA_FUNC_VERSION; }

BOOL CTAJob_Version::BuildRequest(CTAFrame& frame, std::string* /*pError*/) {
    frame.m_wFuncNo = TA_FUNC_VERSION;
    frame.m_body.clear();
    return TRUE;
}

void CTAJob_Version::OnCallAnswer(CTAFrame& answer) {
    CTAVersionAnswer version;
    if (!TAParseVersionAnswer(answer.m_body, version)) {
        FinishLocal(TAERR_UNPACK, TAText("数据解包失败。"));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!IsRunningLocked()) return;
        m_nServerVer = version.m_wProtocol;
        m_strServerName = version.m_strServerName;
    }
    Finish(TAERR_TYPE_NONE, 0, "", &version.m_strServerVersion);
}

void CTAJob_Version::ResetResult() {
    CTAJobCall::ResetResult();
    m_nServerVer = 0;
    m_strServerName.clear();
}

BOOL CTAJob_Version::GetV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "ServerVer") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, int*) = m_nServerVer;
        return TRUE;
    }
    if (pszKey && std::strcmp(pszKey, "ServerName") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, const char**) = m_strServerName.c_str();
        return TRUE;
    }
    return CTAJobCall::GetV(pszKey, args);
}

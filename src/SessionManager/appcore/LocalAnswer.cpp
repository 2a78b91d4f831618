// CDataServiceBase::PostLocalAnswer: an answer made by the service itself,
// delivered through the session like a server's.
#include <cstring>
#include <vector>

#include "SessionManager/DataServiceBase.h"
#include "SessionManager/TextHelpers.h"
#include "SessionManager/XLog.h"
#include "feature/ixcommon.h"
#include "litejson/json.h"
#include "litexml/ixverify.h"
#include "taapi/taapi.h"

using namespace kiv::mobile;

namespace {

constexpr DWORD kLocalRequestBuffer = 256;
constexpr DWORD kLocalAnswerBuffer = 1024;

// The IX answer: one row of "Content" (compact JSON) and "ContentType", and
// the return line (code, text). Empty when it cannot be written.
std::vector<char> BuildIXBody(const char* pszName, const char* pszContent, const char* pszContentType, int nErrorCode,
                              const char* pszErrorText) {
    char szRequest[kLocalRequestBuffer] = {};
    CIXCommon request(nullptr, nullptr);
    request.CreateStructToNodeWrite(pszName, szRequest, kLocalRequestBuffer);
    request.ModifyPkgOpt(512, 0);
    request.InitBuffer();
    request.SetItemValue("Req", "");
    request.AddEOL();
    if (!request.SetEOR()) IXVerifyFailed(__FILE__, __LINE__, "IXReq.SetEOR()");

    std::vector<char> answerBuffer(kLocalAnswerBuffer, '\0');
    CIXCommon answer(nullptr, nullptr);
    answer.CreateStructToHostWrite(pszName, answerBuffer.data(), kLocalAnswerBuffer, request.GetPkgOpt(), FALSE);
    answer.ModifyModeFlags(16, 0);
    answer.ModifyPkgOpt(0, 1024);
    answer.AddField("Content");
    answer.AddField("ContentType");
    answer.AddItemValue(pszContent);
    answer.AddItemValue(pszContentType);
    answer.AddEOL();
    answer.SetReturn2(nErrorCode, pszErrorText, 1);
    const char* pText = answer.GetBuffer();
    if (!pText) return {};
    return std::vector<char>(pText, pText + answer.GetBufferUsedSize());
}

// The JSON answer: {"ErrorCode", "ErrorInfo", "ContentType", "Content"}, the
// content an empty object when the code is not 0; the terminator counted.
std::vector<char> BuildJsonBody(JsonVariant* hContent, const char* pszContentType, int nErrorCode,
                                const char* pszErrorText) {
    JsonVariant* hRoot = JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    JsonVariant* hCode = JsonVariantCreateInt(nErrorCode);
    JsonVariant* hInfo = JsonVariantCreateString(pszErrorText);
    JsonVariant* hType = JsonVariantCreateString(pszContentType);
    JsonVariant* hValue =
        nErrorCode == 0 && hContent ? JsonVariantClone(hContent) : JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT);
    JsonVariantSetByName(hRoot, "ErrorCode", hCode);
    JsonVariantSetByName(hRoot, "ErrorInfo", hInfo);
    JsonVariantSetByName(hRoot, "ContentType", hType);
    JsonVariantSetByName(hRoot, "Content", hValue);
    TClibStr strText;
    JsonVariantToString(hRoot, TRUE, strText);
    for (JsonVariant* h : {hValue, hType, hInfo, hCode, hRoot}) JsonVariantRelease(h);
    return std::vector<char>(strText.Str(), strText.Str() + strText.GetLength() + 1);
}

}  // namespace

void CDataServiceBase::PostLocalAnswer(JsonVariant* hContent, const char* pszName, const char* pszContentType,
                                       int nErrorCode, const char* pszErrorText, bool bSetError) {
    if (!m_pIMBClient || !m_pISession) {
        FWLOG(XLOG_WARN, "m_pIMBClient 为空");
        return;
    }
    int nJobType =
        m_pISession->GetLocalAnsJobType(hContent, pszName, pszContentType, nErrorCode, pszErrorText, bSetError);
    kiv::taapi::IJob* pIJobSend =
        m_pISession->CreateJob("CTAJob_InetTQL", static_cast<std::int64_t>(m_nReqNo), nJobType);
    FWVERIFY(pIJobSend != nullptr, "pIJobSend != NULL");
    if (!pIJobSend) return;

    char szName[32];
    clibSnprintf(szName, sizeof szName, "Local:%s", pszName ? pszName : m_szServiceName);
    pIJobSend->Set("Name", szName);
    if (bSetError) {
        pIJobSend->Set("ErrInfo", Safe(pszErrorText));
        pIJobSend->Set("ErrType", nErrorCode);
        pIJobSend->Set("ErrCode", nErrorCode);
    }
    std::vector<char> body;
    if (m_bAnsIX) {
        TClibStr strContent;
        if (hContent) JsonVariantToString(hContent, TRUE, strContent);
        body = BuildIXBody(szName, strContent.Str(), Safe(pszContentType), nErrorCode, Safe(pszErrorText));
    } else {
        body = BuildJsonBody(hContent, Safe(pszContentType), nErrorCode, Safe(pszErrorText));
    }
    pIJobSend->Set("Body", body.data(), static_cast<int>(body.size()));

    SessionEvent event{SESSION_EVENT_JOB_COMPLETE, m_pISession, pIJobSend};
    m_pISession->OnRecvAfter(&event, FALSE);
    pIJobSend->Release();
}

#include "SessionManager/DataService_FW/TPMRequests.h"

#include "feature/ixcommon.h"
#include "litexml/ixverify.h"
#include "taapi/taapi.h"

namespace {

constexpr DWORD kRequestBuffer = 512;
constexpr int kErrmsgMax = 63;

}  // namespace

std::vector<char> BuildIXRequest(const char* pszStruct,
                                 const std::vector<std::pair<const char*, std::string>>& fields) {
    std::vector<char> buffer(kRequestBuffer, '\0');
    CIXCommon request(nullptr, nullptr);
    if (!request.CreateStructToNodeWrite(pszStruct, buffer.data(), kRequestBuffer))
        IXVerifyFailed(__FILE__, __LINE__, "IXReq.CreateStructToNodeWrite()");
    request.ModifyPkgOpt(512, 0);
    request.InitBuffer();
    for (const auto& [pszField, value] : fields) {
        if (!request.SetItemValue(pszField, value.c_str())) {
            const std::string statement = std::string("IXReq.SetItemValue(\"") + pszField + "\")";
            IXVerifyFailed(__FILE__, __LINE__, statement.c_str());
        }
    }
    request.AddEOL();
    if (!request.SetEOR()) IXVerifyFailed(__FILE__, __LINE__, "IXReq.SetEOR()");
    const DWORD dwUsed = request.GetBufferUsedSize();
    buffer.resize(dwUsed < kRequestBuffer ? dwUsed : kRequestBuffer);
    return buffer;
}

IXAnswerFields ReadIXAnswer(const char* pszStruct, const char* pBody, int nLength,
                            const std::vector<std::pair<const char*, int>>& fields) {
    IXAnswerFields answer;
    if (!pBody || nLength <= 0) return answer;
    std::vector<char> body(pBody, pBody + nLength);
    body.push_back('\0');
    CIXCommon ix(nullptr, nullptr);
    if (!ix.CreateStructToNodeRead(pszStruct, body.data(), static_cast<DWORD>(nLength))) return answer;
    answer.nReturn = ix.GetReturnNo();
    if (answer.nReturn != 0) {
        char szErr[kErrmsgMax + 1] = {};
        answer.errmsg = ix.GetErrmsg(szErr, sizeof szErr);
        return answer;
    }
    ix.MoveToLine(1);
    for (const auto& [pszField, nMax] : fields) {
        std::vector<char> value(static_cast<std::size_t>(nMax) + 1, '\0');
        answer.fields[pszField] = ix.GetItemValueFromKey(pszField, value.data(), static_cast<WORD>(value.size()));
    }
    return answer;
}

void SendTPMJob(kiv::mobile::ISession* pSession, const char* pszClass, const char* pszName,
                const std::vector<char>* pBody, int nJobType) {
    if (!pSession) return;
    kiv::taapi::IJob* pJob = pSession->CreateJob(pszClass, 0, nJobType);
    if (!pJob) return;
    if (pszName) pJob->Set("Name", pszName);
    if (pBody) pJob->Set("Body", static_cast<const void*>(pBody->data()), static_cast<int>(pBody->size()));
    pSession->Execute(pJob);
    pJob->Release();
}

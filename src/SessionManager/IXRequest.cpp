#include "SessionManager/IXRequest.h"

#include "feature/ixcommon.h"
#include "litexml/ixverify.h"

namespace {

constexpr int kErrmsgMax = 63;

}  // namespace

std::vector<char> BuildIXRequest(const char* pszStruct, const std::vector<std::pair<const char*, std::string>>& fields,
                                 DWORD dwCapacity) {
    std::vector<char> buffer(dwCapacity, '\0');
    CIXCommon request(nullptr, nullptr);
    if (!request.CreateStructToNodeWrite(pszStruct, buffer.data(), dwCapacity))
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
    buffer.resize(dwUsed < dwCapacity ? dwUsed : dwCapacity);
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

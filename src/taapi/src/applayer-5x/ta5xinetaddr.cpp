#include "taapi/src/applayer-5x/ta5xinetaddr.h"

#include <string>

#include "clibmiscadv/directio.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcPacket.h"
#include "vezeveza/profile.h"

namespace {

constexpr DWORD kRequestBody = 14;
constexpr DWORD kTransId = 1;
// The longest address text an answer may carry.
constexpr WORD kMaxAddressText = 127;

std::string ResolveHost(CTcCliModel* pModel, const char* pszHost) {
    const CIPAddr any = {};
    if (!(clibStrToIPAddr(pszHost) == any)) return pszHost;
    const std::string strCfg = std::string(pModel->GetHomePath()) + "connect.cfg";
    char address[256] = {};
    GetPrivateProfileString("HQHOST", pszHost, "", address, sizeof address, strCfg.c_str());
    return address[0] ? address : pszHost;
}

// The 26-byte request: the TC request header and a 14-byte body with the
// client's type, version and terminal kind.
void BuildRequest(CTcClient* pClient, BYTE* p) {
    TcWriteRequestHeader(p, TC_CIPHER_NONE, FALSE, kTransId, 0, TA5X_FUNC_INET_ADDRESS);
    TcPutWord(p + 6, kRequestBody);
    TcPutWord(p + 8, kRequestBody);
    BYTE* pBody = p + TC_REQ_HEADER_SIZE;
    if (pClient) {
        TcPutWord(pBody, pClient->GetClientType());
        TcPutWord(pBody + 2, pClient->GetClientVersion());
        pBody[4] = pClient->GetCliType();
    }
}

}  // namespace

BOOL QueryInetAddress(CTcCliModel* pModel, CTcClient* pClient, const char* pszHost, WORD wPort,
                      CIPAddr* pAddress) {
    if (pModel == nullptr || pszHost == nullptr || *pszHost == '\0' || pAddress == nullptr) {
        return FALSE;
    }
    const std::string strHost = ResolveHost(pModel, pszHost);
    CDirectIo io;
    io.InitFromCliModel(pModel);
    int nError = 0;
    SOCKET hSocket = io.OpenConnection(strHost.c_str(), wPort, &nError);
    if (hSocket == INVALID_SOCKET) return FALSE;
    BYTE request[TC_REQ_HEADER_SIZE + kRequestBody] = {};
    BuildRequest(pClient, request);
    BYTE answer[TC_ANS_HEADER_SIZE + kMaxAddressText + 1] = {};
    BOOL bOk = FALSE;
    int nHave = 0;
    if (io.SendData(hSocket, request, sizeof request, &nError) ==
        static_cast<int>(sizeof request)) {
        nHave = io.RecvData(hSocket, answer, sizeof answer, 0, TC_ANS_HEADER_SIZE, 0, &nError);
    }
    const WORD wPacked = TcGetWord(answer + 12);
    // A plain answer to this request whose text fits.
    if (nHave >= static_cast<int>(TC_ANS_HEADER_SIZE) && (answer[4] & 0xF0) == 0 &&
        TcGetDword(answer + 5) == kTransId && TcGetWord(answer + 10) == TA5X_FUNC_INET_ADDRESS &&
        wPacked == TcGetWord(answer + 14) && wPacked > 0 && wPacked <= kMaxAddressText) {
        const int nNeed = static_cast<int>(TC_ANS_HEADER_SIZE + wPacked);
        while (nHave > 0 && nHave < nNeed) {
            const int nMore =
                io.RecvData(hSocket, answer, sizeof answer, nHave, nNeed - nHave, 0, &nError);
            nHave = nMore > 0 ? nHave + nMore : -1;
        }
        if (nHave >= nNeed) {
            const std::string strText(reinterpret_cast<const char*>(answer + TC_ANS_HEADER_SIZE),
                                      wPacked);
            const CIPAddr address = clibStrToIPAddr(strText.c_str());
            const CIPAddr any = {};
            if (!(address == any)) {
                *pAddress = address;
                bOk = TRUE;
            }
        }
    }
    clibSockClose(hSocket);
    return bOk;
}

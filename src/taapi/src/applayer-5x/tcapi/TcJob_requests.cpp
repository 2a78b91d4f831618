// The request bodies of business calls (raw, simple, function), their IX
// records with the common, login, session and business fields, and the
// small version and location requests. Every body is written straight into
// the transaction's request buffer behind the 12-byte header; integers are
// little-endian.
//
// Identity block written by simple calls (at 14), function calls (at 13)
// and the client check (at 18), 26 bytes:
//   function type (1), function number (2), branch number (4), hardware
//   address (6), IPv4 address (4), request serial (4), dictionary version
//   (2), zero (3)
#include <cstring>
#include <string>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcJob.h"
#include "taapi/src/applayer-5x/tcapi/TcJobShared.h"
#include "taapi/src/applayer-5x/tcapi/TcLogRecord.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "taapi/src/applayer-5x/tcapi/TcSiteFinder.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"

using namespace tcjob;

namespace {

constexpr DWORD kIdentitySize = 26;

const char kOverflow[] = "参数太多或者太长,导致缓冲区溢出。";
const char kCreateFailed[] = "创建数据字典实例(%d-%d)失败，当前功能不被支持。";

// Texts of the client states that refuse a function call.
const char* StateText(int nState) {
    switch (nState) {
        case 1: return "未能连接到服务器,当前请求提交失败。";
        case 2: return "连接已经断开(2),当前请求提交失败,请检查网络状态或退出客户端后重新登录。";
        case 3: return "连接已经断开(1),当前请求提交失败,请检查网络状态或退出客户端后重新登录。";
        case 4: return "系统连接中,可能存在通讯故障,必要时请退出客户端后重新登录(1)。";
        case 5: return "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(2)。";
        case 6: return "用户注销操作尚未完成,当前请求提交失败。";
        case 7: return "系统重新连接失败,可能存在通讯故障,必要时请退出客户端后重新登录(1)。";
        case 8: return "系统重新连接失败,可能存在通讯故障,必要时请退出客户端后重新登录(2)。";
        case 9: return "用户已经注销了连接,当前请求提交失败。";
        case 10: return "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(3)。";
        default: return "客户机状态未知错误,当前请求提交失败。";
    }
}

BYTE* BodyOf(CSkepTransaction* pTrans) {
    return reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf);
}

// The IPv4 value of the client's address, else the connection's local
// address, else the address the server reported.
DWORD AddressOf(CTcClient* pClient, CTcPeer* pPeer) {
    DWORD dwAddress = clibIPAddrToIPv4(GetChainClientAddress(pClient));
    if (dwAddress == 0 && pPeer) dwAddress = clibIPAddrToIPv4(pPeer->GetLocalAddress());
    if (dwAddress == 0 && pPeer) dwAddress = clibIPAddrToIPv4(pPeer->GetInetAddress());
    return dwAddress;
}

std::uint64_t MacOf(CTcClient* pClient, CTcPeer* pPeer) {
    std::uint64_t nMac = pClient ? pClient->GetLastClient()->GetMac() : 0;
    if ((nMac & 0xFFFFFFFFFFFFull) == 0 && pPeer) nMac = pPeer->GetLocalMac();
    return nMac;
}

// The branch code: the configured entry point, else the server's.
WORD BranchCodeOf(CTcClient* pClient) {
    if (pClient == nullptr) return 0;
    CTcClient* pLast = pClient->GetLastClient();
    return pLast->GetEntryPoint() ? pLast->GetEntryPoint() : pLast->GetServerEntry();
}

}  // namespace

WORD TcJobBranchCode(CTcClient* pClient) { return BranchCodeOf(pClient); }

DWORD TcJobAddress(CTcClient* pClient, CTcPeer* pPeer) { return AddressOf(pClient, pPeer); }

std::uint64_t TcJobMac(CTcClient* pClient, CTcPeer* pPeer) { return MacOf(pClient, pPeer); }

BOOL CTcJob::GiveBack(CSkepTransaction* pTrans) {
    if (pTrans) {
        if (CTcPeer* pPeer = GetPeer()) pPeer->FreeTransaction(pTrans);
    }
    return FALSE;
}

void CTcJob::WriteIdentity(BYTE* p, CTcPeer* pPeer, BYTE bFuncType, WORD wFuncID) {
    CTcClient* pClient = GetClient();
    p[0] = bFuncType;
    TcPutWord(p + 1, wFuncID);
    TcPutDword(p + 3, pClient ? pClient->GetBranch() : 0);
    const std::uint64_t nMac = MacOf(pClient, pPeer);
    std::memcpy(p + 7, &nMac, 6);
    const DWORD dwAddress = AddressOf(pClient, pPeer);
    std::memcpy(p + 13, &dwAddress, 4);
    TcPutDword(p + 17, m_dwRequestSerial);
    TcPutWord(p + 21, m_pDict ? m_pDict->GetVersion() : 0);
    std::memset(p + 23, 0, 3);
}

// The admission of kinds 15, 16, 18 and of login steps 9 to 11.
BOOL CTcJob::AdmitCall(DWORD dwKind) {
    CTcClient* pClient = GetClient();
    const int nState = pClient ? pClient->GetState() : -1;
    if (dwKind == TCRK_FUNCTION && !(m_bJobFlags & TCJF_NO_STATE_CHECK)) {
        if (nState != TC_STATE_LOGGEDIN) {
            FailState(StateText(nState));
            return FALSE;
        }
    } else if (!(m_bJobFlags & TCJF_NO_STATE_CHECK) && dwKind != TCRK_LOGOUT &&
               dwKind != TCRK_FUNCTION) {
        if (nState != TC_STATE_CONNECTING && nState != TC_STATE_RECONNECTING) {
            FailState(kBusy);
            return FALSE;
        }
    }
    if (GetPeer() == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    return TRUE;
}

// ---- Raw call --------------------------------------------------------------------------------

BOOL CTcJob::SubmitRawCall(DWORD dwKind, WORD wFuncID, const CTcParameterSet* pParams) {
    m_bFuncType = m_bSentFuncType = 255;
    m_wFuncID = m_wSentFuncID = wFuncID;
    CTcPeer* pPeer = GetPeer();
    if (pPeer == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    CSkepTransaction* pTrans = NewCallTransaction(pPeer, wFuncID, 0, dwKind);
    if (pTrans == nullptr) return FALSE;
    if (m_nErrType != 0) {
        Complete();
        return GiveBack(pTrans);
    }
    BYTE* p = BodyOf(pTrans);
    DWORD dwRaw = 0;
    const DWORD dwRoom = kRequestBuffer - TC_REQ_HEADER_SIZE - 4 - 1;
    if (pParams && (pParams->IsOverflow() || !pParams->GetRawData(p + 16, dwRoom, &dwRaw))) {
        SetLocalErrorAndComplete(TC_ERR_OVERFLOW, "%s", kOverflow);
        return GiveBack(pTrans);
    }
    TcPutDword(p + 12, dwRaw);
    pTrans->m_pReqMsg->m_dwBodyLength = dwRaw < 2 ? 5 : dwRaw + 4;
    return SendTalking(pTrans, pPeer, FALSE);
}

// ---- IX record -------------------------------------------------------------------------------

BOOL CTcJob::BuildIXRecord(CSkepTransaction* pTrans, DWORD dwOffset, DWORD dwKind, BYTE bFuncType,
                           WORD wFuncID, const CTcParameterSet* pParams, DWORD* pdwLength) {
    CTcClient* pClient = GetClient();
    const BOOL bSimple = dwKind == TCRK_SIMPLE;
    const BOOL bCheck = dwKind == TCRK_CHECK_CLIENT;
    TcReplaceDict(&m_pDict, nullptr);
    if (bFuncType >= TC_FUNC_TYPES) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "cFuncType<ARRAYSIZE(m_apDicts)");
    } else if (pClient && (bSimple || bCheck) && bFuncType < 2) {
        TcReplaceDict(&m_pDict, pClient->GetEntryDict(bFuncType));
    } else if (pClient) {
        TcReplaceDict(&m_pDict, pClient->GetFuncDict(bFuncType));
    }
    if (m_pDict == nullptr) clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pDictRef!=__null");
    CTcCliModel* pModel = GetCliModel();
    m_dwRequestSerial = pModel ? pModel->NextRequestSerial() : 0;
    char* pRecord = reinterpret_cast<char*>(BodyOf(pTrans)) + dwOffset;
    const DWORD dwRoom = kRequestBuffer - dwOffset - 1;
    CIXCommon record(m_pDict ? m_pDict->GetDict() : nullptr,
                     m_pDict && !bSimple && !bCheck ? m_pDict->GetCache() : nullptr);
    if (m_pDict == nullptr || !record.CreateStructToNodeWrite(wFuncID, pRecord, dwRoom)) {
        SetLocalErrorAndComplete(TC_ERR_CREATE_REQUEST, kCreateFailed, bFuncType, wFuncID);
        return GiveBack(pTrans);
    }
    if (pParams) {
        if (pParams->IsOverflow()) {
            SetLocalErrorAndComplete(TC_ERR_OVERFLOW, "%s", kOverflow);
            return GiveBack(pTrans);
        }
        pParams->WriteTo(&record);
        if (dwKind == TCRK_FUNCTION) {
            char single[16] = {};
            pParams->GetString(1226, single, sizeof single, "");
            if (single[0] != '\0') m_resultSet.SetSinglePage(atoi(single) != 0);
        }
    }
    m_resultSet.GetParams()->WriteTo(&record);
    SetCommonFields(&record, bFuncType, wFuncID, bSimple);
    // Only business calls page: the result set of a login step holds the
    // login answer, whose rows are no page of the step's function.
    if (dwKind == TCRK_FUNCTION) {
        if (record.FindExtIndexByID(1207) != 0xFFFF) {
            char pos[64] = {};
            record.SetItemValue(1207, m_resultSet.GetPagePos(pos, sizeof pos));
        }
    }
    if (bSimple) {
        SetSimpleCallFields(&record);
    } else if (bFuncType == 0 && (wFuncID == 98 || wFuncID == 100)) {
        SetLoginFields(&record, wFuncID);
    } else if (bFuncType == 0 && wFuncID == 112) {
        SetSessionFields(&record);
    } else {
        SetBusinessFields(&record);
    }
    DWORD adwFigures[8] = {m_dwCallerNo, m_dwJobSerial, m_dwRequestSerial, 0, 0, 0, 0, 0};
    if (CTcPeer* pPeer = GetPeer()) {
        const DWORD* pSession = pPeer->GetSessionValues();
        adwFigures[3] = pSession[0];
        adwFigures[4] = pSession[3];
        adwFigures[5] = pSession[1];
        adwFigures[6] = pSession[2];
    }
    if (pModel) pModel->NotifyData(pClient, this, &record, 0, adwFigures);
    if (m_nErrType != 0) {
        Complete();
        return GiveBack(pTrans);
    }
    const CTcParameterSet* pOwn = m_resultSet.GetParams();
    const BYTE* pAttach = pOwn->GetAttachPtr();
    const DWORD dwAttach = pOwn->GetAttachSize();
    record.AddEOL();
    record.SetAttachAndEOR(pAttach, dwAttach);
    if (record.HasFatalError() || record.GetBuffer() != pRecord ||
        record.GetBufferUsedSize() > dwRoom) {
        SetLocalErrorAndComplete(TC_ERR_OVERFLOW, "%s", kOverflow);
        return GiveBack(pTrans);
    }
    *pdwLength = record.GetBufferUsedSize();
    return TRUE;
}

void CTcJob::SetCommonFields(CIXCommon* pRecord, BYTE bFuncType, WORD wFuncID, BOOL bSimple) {
    CTcClient* pClient = GetClient();
    CTcCliModel* pModel = GetCliModel();
    if (pClient == nullptr) return;
    char text[64];
    clibSnprintf(text, sizeof text, "%d", pClient->GetCliType());
    pRecord->SetItemValue(1206, text);
    const WORD wVersion = pClient->GetClientVersion();
    clibSnprintf(text, sizeof text, "%d.%02d.%d", wVersion >> 8, wVersion & 0xFF,
                 bSimple ? 0 : pClient->GetClientBuild());
    pRecord->SetItemValue(1203, text);
    pRecord->SetItemValue(1251, "1");
    if (bFuncType == 0 && wFuncID == 106) pRecord->SetItemValue(1248, pClient->GetSessionText());
    const BOOL bMachine = bSimple ||
                          (bFuncType == 0 && (wFuncID == 98 || wFuncID == 100 || wFuncID == 112)) ||
                          (bFuncType == 1 && (wFuncID == 800 || wFuncID == 804));
    if (bMachine && !(pModel && pModel->m_bNoMachineInfo)) {
        char info[1024] = {};
        pClient->GetTerminalInfo(GetPeer(), info, sizeof info);
        pRecord->SetItemValue(1235, info);
    }
}

// 1248, 1214, 1303 and 1216: what every login request carries after its
// account fields.
void CTcJob::SetLoginTail(CIXCommon* pRecord) {
    CTcClient* pClient = GetClient();
    pRecord->SetItemValue(1248, pClient->GetSessionText());
    const BOOL bRelogin =
        m_nJobType == TCJK_RELOGIN || pClient->GetState() == TC_STATE_RECONNECTING;
    pRecord->SetItemValue(1214, bRelogin ? "1" : "0");
    DWORD adwCodes[5] = {};
    pClient->GetServerCodes(adwCodes);
    char text[96] = {};
    if (adwCodes[1] != 0) {
        clibSnprintf(text, sizeof text, "%u,%08X,%u,%u,%08X", adwCodes[0], adwCodes[1], adwCodes[2],
                     adwCodes[3], adwCodes[4]);
    }
    pRecord->SetItemValue(1303, text);
    clibSnprintf(text, sizeof text, "%d", pClient->GetExtFlag());
    pRecord->SetItemValue(1216, text);
}

void CTcJob::SetLoginFields(CIXCommon* pRecord, WORD wFuncID) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) return;
    char type[8];
    clibSnprintf(type, sizeof type, "%d", pClient->GetAccountType());
    char secret[256] = {};
    if (wFuncID == 98) {
        pRecord->SetItemValue(1236, type);
        pRecord->SetItemValue(1237, pClient->GetAccount());
        pRecord->SetItemValue(1238, pClient->GetTradePassword(secret, sizeof secret), TRUE);
        pRecord->SetItemValue(1239, pClient->GetCommPassword(secret, sizeof secret), TRUE);
    } else {
        pRecord->SetItemValue(120, pClient->GetAccount());
        pRecord->SetItemValue(134, pClient->GetTradePassword(secret, sizeof secret), TRUE);
        pRecord->SetItemValue(125, type);
        pRecord->SetItemValue(123, pClient->GetAccount());
        pRecord->SetItemValue(138, pClient->GetCommPassword(secret, sizeof secret), TRUE);
    }
    std::memset(secret, 0, sizeof secret);
    SetLoginTail(pRecord);
}

void CTcJob::SetSessionFields(CIXCommon* pRecord) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) return;
    const BOOL bLogin = pClient->GetLoginUIDType() == 255;
    const char* pszAccount = bLogin ? pClient->GetAccount() : pClient->GetLoginUID();
    char type[8];
    clibSnprintf(type, sizeof type, "%d",
                 bLogin ? pClient->GetAccountType() : pClient->GetLoginUIDType());
    char secret[256] = {};
    pRecord->SetItemValue(120, pszAccount);
    pRecord->SetItemValue(134, pClient->GetTradePassword(secret, sizeof secret), TRUE);
    pRecord->SetItemValue(121, "");
    pRecord->SetItemValue(125, type);
    pRecord->SetItemValue(123, pszAccount);
    pRecord->SetItemValue(138, pClient->GetCommPassword(secret, sizeof secret), TRUE);
    pRecord->SetItemValue(110, pClient->GetField110());
    std::memset(secret, 0, sizeof secret);
}

void CTcJob::SetBusinessFields(CIXCommon* pRecord) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) return;
    char secret[256] = {};
    pRecord->SetItemValue(800, pClient->GetLoginUID());
    pRecord->SetItemValue(120, pClient->GetLoginUID());
    pRecord->SetItemValue(134, pClient->GetTradePassword(secret, sizeof secret), TRUE);
    pRecord->SetItemValue(110, pClient->GetField110());
    std::memset(secret, 0, sizeof secret);
    pRecord->SetCacheAndCookiesItems();
}

void CTcJob::SetSimpleCallFields(CIXCommon* pRecord) {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) return;
    char type[8];
    clibSnprintf(type, sizeof type, "%d", pClient->GetAccountType());
    char secret[256] = {};
    pRecord->SetItemValue(1236, type);
    pRecord->SetItemValue(1237, pClient->GetAccount());
    pRecord->SetItemValue(1238, pClient->GetTradePassword(secret, sizeof secret), TRUE);
    pRecord->SetItemValue(1239, pClient->GetCommPassword(secret, sizeof secret), TRUE);
    std::memset(secret, 0, sizeof secret);
    SetLoginTail(pRecord);
}

// ---- Simple and function calls ---------------------------------------------------------------

BOOL CTcJob::SubmitSimpleCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                              const CTcParameterSet* pParams) {
    if (!AdmitCall(dwKind)) return FALSE;
    CTcPeer* pPeer = GetPeer();
    const WORD wNumber = pPeer->GetSimpleCallFunc();
    CSkepTransaction* pTrans = NewCallTransaction(pPeer, wNumber, 28, dwKind);
    if (pTrans == nullptr) return FALSE;
    m_bSentFuncType = bFuncType;
    m_wSentFuncID = wFuncID;
    BYTE* p = BodyOf(pTrans);
    DWORD b = 0;
    if (wNumber == 3019) {
        const BOOL bIds = (pPeer->GetCapabilities() & 0x04) != 0;
        b = bIds ? 14 : 2;
    }
    DWORD dwLength = 0;
    if (!BuildIXRecord(pTrans, 44 + b, dwKind, bFuncType, wFuncID, pParams, &dwLength))
        return FALSE;
    TcPutWord(p + 12, BranchCodeOf(GetClient()));
    WriteIdentity(p + 14, pPeer, bFuncType, wFuncID);
    if (wNumber == 3019) {
        p[40] = b == 14 ? 2 : 0;
        p[41] = static_cast<BYTE>(b);
        if (b == 14) {
            TcPutDword(p + 42, m_dwCallerNo);
            TcPutDword(p + 46, m_dwJobSerial);
            TcPutDword(p + 50, m_dwRequestSerial);
        }
    }
    TcPutDword(p + 40 + b, dwLength);
    m_resultSet.SetRequest(dwKind, bFuncType, wFuncID, pParams);
    pTrans->m_pReqMsg->m_dwBodyLength = b + (dwLength ? dwLength : 1) + 4;
    LogCallRecord("CTAJob_TC50_SimpCall", p + 44 + b, dwLength, wFuncID);
    return SendTalking(pTrans, pPeer, FALSE);
}

CSkepTransaction* CTcJob::NewCallTransaction(CTcPeer* pPeer, WORD wNumber, BYTE nOptionLength,
                                             DWORD dwKind) {
    CTcCliModel* pModel = GetCliModel();
    CSkepTransaction* pTrans =
        pPeer->NewTransaction(SKEP_CLASS_LARGE, wNumber, kRequestBuffer, nOptionLength,
                              pModel ? pModel->m_bCipherMode : 0);
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return nullptr;
    }
    pTrans->m_dwIdentifier = dwKind;
    return pTrans;
}

void CTcJob::LogCallRecord(const char* pszJobClass, const BYTE* pRecord, DWORD dwLength,
                           WORD wFuncID) {
    CTcCliModel* pModel = GetCliModel();
    if (pModel == nullptr) return;
    pModel->LogText(
        4, this, "发送作业数据 %s, 0x%p, 0x%p, Data len=%u\r\n%s", pszJobClass,
        static_cast<void*>(GetClient()), static_cast<void*>(this), dwLength,
        TcFormatRecordForLog(reinterpret_cast<const char*>(pRecord), dwLength, wFuncID,
                             m_pDict ? m_pDict->GetDict() : nullptr, m_resultSet.GetParams())
            .c_str());
}

BOOL CTcJob::SubmitFunctionCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                                const CTcParameterSet* pParams) {
    if (!AdmitCall(dwKind)) return FALSE;
    CTcPeer* pPeer = GetPeer();
    const WORD wNumber = pPeer->GetFunctionCallFunc();
    CSkepTransaction* pTrans = NewCallTransaction(pPeer, wNumber, 27, dwKind);
    if (pTrans == nullptr) return FALSE;
    m_bSentFuncType = bFuncType;
    m_wSentFuncID = wFuncID;
    BYTE* p = BodyOf(pTrans);
    const BYTE bCaps = pPeer->GetCapabilities();
    BYTE bFlags = 0;
    DWORD b = 0;
    if (wNumber == 3021) {
        b = 2;
        if ((bCaps & 0x03) == 0x03) {
            bFlags |= 1;
            b += 32;
        }
        if (bCaps & 0x04) {
            bFlags |= 2;
            b += 12;
        }
    } else if (wNumber == 3018) {
        b = 32;
    }
    DWORD dwLength = 0;
    if (!BuildIXRecord(pTrans, 43 + b, dwKind, bFuncType, wFuncID, pParams, &dwLength))
        return FALSE;
    p[12] = 0;
    WriteIdentity(p + 13, pPeer, bFuncType, wFuncID);
    if (wNumber == 3021) {
        p[39] = bFlags;
        p[40] = static_cast<BYTE>(b);
        BYTE* pIds = p + 41 + ((bFlags & 1) ? 32 : 0);
        if (bFlags & 2) {
            TcPutDword(pIds, m_dwCallerNo);
            TcPutDword(pIds + 4, m_dwJobSerial);
            TcPutDword(pIds + 8, m_dwRequestSerial);
        }
    }
    TcPutDword(p + 39 + b, dwLength);
    // A later page keeps what the earlier pages merged.
    if (dwKind == TCRK_FUNCTION && m_resultSet.GetRowsReceived() == 0) {
        m_resultSet.SetRequest(dwKind, bFuncType, wFuncID, pParams);
    }
    pTrans->m_pReqMsg->m_dwBodyLength = b + (dwLength ? dwLength : 1) + 4;
    LogCallRecord("CTAJob_TC50_FuncCall", p + 43 + b, dwLength, wFuncID);
    return SendTalking(pTrans, pPeer, FALSE);
}

BOOL CTcJob::SubmitMultiPageCall(DWORD dwKind, BYTE bFuncType, WORD wFuncID,
                                 const CTcParameterSet* pParams, CTcResultSet* pResultSet) {
    if (pResultSet) pResultSet->SetRequest(dwKind, bFuncType, wFuncID, pParams);
    return SubmitFunctionCall(dwKind, bFuncType, wFuncID, pParams);
}

BOOL CTcJob::ResubmitFunctionCall(CTcResultSet* pResultSet) {
    return SubmitFunctionCall(pResultSet->GetKind(), pResultSet->GetFuncType(),
                              pResultSet->GetFuncID(), pResultSet->GetParams());
}

// ---- Version and location ------------------------------------------------------------------

BOOL CTcJob::CheckLatestVersion() {
    SetStepText("检查最新版本");
    CTcClient* pClient = GetClient();
    const int nState = pClient ? pClient->GetState() : -1;
    if (nState != TC_STATE_CONNECTING && nState != TC_STATE_RECONNECTING) {
        FailState(kBusy);
        return FALSE;
    }
    CTcPeer* pPeer = GetPeer();
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3003, 256, 0, 0) : nullptr;
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_VERSION;
    BYTE* p = BodyOf(pTrans);
    TcPutWord(p + 12, pClient->GetClientType());
    TcPutWord(p + 14, pClient->GetClientVersion());
    TcPutWord(p + 16, pClient->GetClientBuild());
    TcPutDword(p + 18, 7);
    pTrans->m_pReqMsg->m_dwBodyLength = 10;
    return SendTalking(pTrans, pPeer, FALSE);
}

BOOL CTcJob::QueryClientLocation() {
    SetStepText("获取客户端位置信息");
    CTcPeer* pPeer = GetPeer();
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, 3004, 256, 0, 0) : nullptr;
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_LOCATION;
    pTrans->m_pReqMsg->m_dwBodyLength = 1;
    return SendTalking(pTrans, pPeer, FALSE);
}

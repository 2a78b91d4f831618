// The TC job's object: construction, the hold count, the first run with its
// admission by client state, the hand-back that updates the client state,
// the pushed answer, and the small requests (heartbeat, notices, logout).
#include "taapi/src/applayer-5x/tcapi/TcJob.h"

#include <cstring>
#include <ctime>
#include <vector>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/tcapi/TcCliModel.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcapi/TcDict.h"
#include "taapi/src/applayer-5x/tcapi/TcJobShared.h"
#include "taapi/src/applayer-5x/tcapi/TcPeer.h"
#include "vezeveza/check.h"
#include "vezeveza/clibmisc/mt.h"
#include "vezeveza/datetime.h"

using namespace tcjob;

namespace {

// A screen may hand the new trade password of a change (136) under the
// field cipher; the client keeps it plain, as it keeps the login's, so
// that it can encipher it into every later request. A plain text stays as
// it is.
void KeepPlain(char* pszText, std::size_t nSize) {
    const DWORD dwLength = static_cast<DWORD>(std::strlen(pszText));
    if (dwLength == 0) return;
    std::vector<char> plain(nSize, 0);
    WORD wLength = 0;
    CIXCommon decoder(nullptr, static_cast<CWtCache*>(nullptr), 0);
    if (decoder.IXDecode(pszText, dwLength, TRUE, TRUE, FALSE, plain.data(),
                         static_cast<WORD>(nSize - 1), &wLength)) {
        std::memcpy(pszText, plain.data(), wLength);
        pszText[wLength] = '\0';
    }
    std::fill(plain.begin(), plain.end(), '\0');
}

int KindOfFlags(BYTE bJobFlags) {
    if (bJobFlags & TCJF_RAW) return TCJK_RAW_CALL;
    if (bJobFlags & TCJF_SIMPLE) return TCJK_SIMPLE_CALL;
    return TCJK_FUNC_CALL;
}

CSkepCliModel* ModelOf(CTcClient* pClient) { return pClient ? pClient->GetCliModel() : nullptr; }

}  // namespace

CTcJob::CTcJob(BYTE bFuncType, WORD wFuncID, DWORD dwGenericFlags, std::uintptr_t dwUserValue,
               BYTE bJobFlags)
    : CSkepJob(nullptr, KindOfFlags(bJobFlags), dwGenericFlags, dwUserValue),
      m_bFuncType(bFuncType),
      m_wFuncID(wFuncID),
      m_bSentFuncType(bFuncType),
      m_wSentFuncID(wFuncID),
      m_bJobFlags(bJobFlags) {}

CTcJob::CTcJob(CTcClient* pClient, DWORD dwCallerNo, int nKind, DWORD dwGenericFlags,
               const CTcParameterSet* pParams, std::uintptr_t dwUserValue, BYTE bJobFlags)
    : CSkepJob(ModelOf(pClient), nKind, dwGenericFlags, dwUserValue),
      m_dwCallerNo(dwCallerNo),
      m_bJobFlags(bJobFlags) {
    BindToClient(pClient);
    if (pParams) m_resultSet.GetParams()->CopyFrom(pParams);
    if (!(bJobFlags & TCJF_SUSPENDED)) Resume();
}

CTcJob::CTcJob(CTcClient* pClient, DWORD dwCallerNo, BYTE bFuncType, WORD wFuncID,
               DWORD dwGenericFlags, const CTcParameterSet* pParams, std::uintptr_t dwUserValue,
               BYTE bJobFlags)
    : CSkepJob(ModelOf(pClient), KindOfFlags(bJobFlags), dwGenericFlags, dwUserValue),
      m_dwCallerNo(dwCallerNo),
      m_bFuncType(bFuncType),
      m_wFuncID(wFuncID),
      m_bSentFuncType(bFuncType),
      m_wSentFuncID(wFuncID),
      m_bJobFlags(bJobFlags) {
    BindToClient(pClient);
    if (pParams) m_resultSet.GetParams()->CopyFrom(pParams);
    if (!(bJobFlags & TCJF_SUSPENDED)) Resume();
}

CTcJob::CTcJob(CTcClient* pClient, const BYTE* pHead, DWORD dwLength, const BYTE* pRecord)
    : CSkepJob(ModelOf(pClient), TCJK_PUSHED, 0, 0), m_nHold(-1) {
    if (pClient) SetClientAndPeer(pClient, pClient->GetTcPeer());
    m_bFuncType = pHead ? pHead[0] : 255;
    const WORD wStruct = pHead ? TcGetWord(pHead + 1) : 0;
    m_wFuncID = static_cast<WORD>(wStruct - 1);
    m_bSentFuncType = m_bFuncType;
    m_wSentFuncID = m_wFuncID;
    m_resultSet.SetRequest(17, m_bFuncType, m_wFuncID, nullptr);
    if (dwLength == 0 || dwLength > 0xFFFF || pRecord == nullptr) {
        SetError(SKEP_ERR_LOCAL, TC_ERR_BAD_LENGTH, "%s", kBadLength);
        return;
    }
    CTcDict* pDict = nullptr;
    if (pClient && m_bFuncType < TC_FUNC_TYPES) pDict = pClient->GetFuncDict(m_bFuncType);
    if (m_bFuncType >= TC_FUNC_TYPES) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "cFuncType<ARRAYSIZE(m_apDicts)");
    }
    TcReplaceDict(&m_pDict, pDict);
    std::vector<char> text(reinterpret_cast<const char*>(pRecord),
                           reinterpret_cast<const char*>(pRecord) + dwLength);
    CIXCommon answer(m_pDict ? m_pDict->GetDict() : nullptr,
                     m_pDict ? m_pDict->GetCache() : nullptr);
    if (m_pDict == nullptr || !answer.CreateStructToNodeRead(wStruct, text.data(), dwLength)) {
        SetError(SKEP_ERR_LOCAL, TC_ERR_BAD_DICT, kBadDict, m_bFuncType, wStruct);
        return;
    }
    char message[260] = {};
    if (answer.GetReturnNo() < 0) {
        answer.GetErrmsg(message, sizeof message);
        SetError(6, answer.GetReturnNo(), "%s", message);
        return;
    }
    m_resultSet.SetDict(m_pDict, TRUE);
    int nRows = 0;
    m_resultSet.MergeAnswer(&answer, TRUE, &nRows);
    if (m_resultSet.GetReturnNo() < 0) {
        SetError(6, m_resultSet.GetReturnNo(), "%s",
                 m_resultSet.GetErrmsg(message, sizeof message));
    }
}

CTcJob::~CTcJob() {
    for (TCCONNATTEMPT& attempt : m_attempts) {
        if (attempt.m_pPeer == nullptr) continue;
        attempt.m_pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
        attempt.m_pPeer->DelRef();
    }
    SetClientAndPeer(nullptr, nullptr);
    TcReplaceDict(&m_pDict, nullptr);
}

void CTcJob::BindToClient(CTcClient* pClient) {
    if (pClient == nullptr) return;
    SetClientAndPeer(pClient, pClient->GetTcPeer());
    m_dwJobSerial = pClient->GetCliModel()->NextJobSerial();
}

CTcPeer* CTcJob::GetPeer() const { return dynamic_cast<CTcPeer*>(m_pPeer); }

CTcClient* CTcJob::GetClient() const { return dynamic_cast<CTcClient*>(m_pClient); }

CTcCliModel* CTcJob::GetCliModel() const {
    if (m_pCliModel) return dynamic_cast<CTcCliModel*>(m_pCliModel);
    // A job built without a model (the 5X family's) works with its client's.
    CTcClient* pClient = GetClient();
    return pClient ? pClient->GetCliModel() : nullptr;
}

BOOL CTcJob::SetParamSet(const CTcParameterSet* pParams) {
    m_resultSet.GetParams()->CopyFrom(pParams);
    return TRUE;
}

BOOL CTcJob::SetJobLong(int nIndex, DWORD dwValue) {
    if (nIndex != 0) return FALSE;
    m_dwJobLong = dwValue;
    return TRUE;
}

DWORD CTcJob::GetJobLong(int nIndex) const { return nIndex == 0 ? m_dwJobLong : 0; }

BOOL CTcJob::CopyResultFrom(CTcJob* pOther) {
    if (pOther == nullptr || m_nErrType != 0 || pOther->m_nErrType != 0) return FALSE;
    return m_resultSet.MergeFrom(&pOther->m_resultSet);
}

CTcResultSet* CTcJob::GetResultSet() { return m_nErrType == 0 ? &m_resultSet : nullptr; }

void CTcJob::SetStepText(const char* pszText) {
    clibSnprintf(m_szStepText, sizeof m_szStepText, "%s", pszText ? pszText : "");
    if (CTcCliModel* pModel = GetCliModel()) pModel->NotifyJob(this, TCJOB_STEP_TEXT);
}

BOOL CTcJob::SendTalking(CSkepTransaction* pTrans, CTcPeer* pPeer, BOOL bHeartBeat) {
    if (pTrans == nullptr || pPeer == nullptr) return FALSE;
    if (m_bJobFlags & TCJF_COMPRESS) pTrans->m_dwFlags |= TCTF_FORCE_COMPRESS;
    if (m_bJobFlags & TCJF_NO_CIPHER) pTrans->m_dwFlags |= TCTF_NO_CIPHER;
    if (bHeartBeat) pTrans->m_dwFlags |= TCTF_HEARTBEAT;
    return pPeer->SendTransaction(pTrans, this);
}

void CTcJob::InitFunction(BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams,
                          BYTE bJobFlags) {
    m_bFuncType = bFuncType;
    m_wFuncID = wFuncID;
    m_bSentFuncType = bFuncType;
    m_wSentFuncID = wFuncID;
    m_bJobFlags = bJobFlags;
    m_resultSet.GetParams()->CopyFrom(pParams);
}

void CTcJob::FailState(const char* pszText) {
    SetLocalErrorAndComplete(TC_ERR_CLIENT_STATE, "%s", pszText);
}

// ---- Hold count ---------------------------------------------------------------------------

void CTcJob::Suspend() {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pObject!=__null");
        return;
    }
    CAutoLock lock(pClient->GetLock());
    if (m_nHold >= 0) ++m_nHold;
}

void CTcJob::Resume() {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) {
        clibVerifyFailed(CLIB_SOURCE_NAME, __LINE__, "m_pObject!=__null");
        return;
    }
    pClient->AddRef(CLIB_SOURCE_NAME, __LINE__);
    {
        CAutoLock lock(pClient->GetLock());
        if (m_nHold > 0 && --m_nHold == 0) {
            m_nResumeMs = clibGetTimeMs();
            if (m_nStep == 0) {
                RunFirst();
            } else {
                RunNext();
            }
        }
    }
    pClient->DelRef(CLIB_SOURCE_NAME, __LINE__);
}

void CTcJob::RunFirst() {
    CTcClient* pClient = GetClient();
    ++m_nAttempts;
    m_nFirstRunMs = clibGetTimeMs();
    AddRef(CLIB_SOURCE_NAME, __LINE__);
    const int nState = pClient->GetState();
    const char* pszRefusal = nullptr;
    switch (m_nJobType) {
        case TCJK_RAW_CALL:
        case TCJK_SIMPLE_CALL:
        case TCJK_FUNC_CALL:
            if (!(m_bJobFlags & TCJF_BY_CLIENT)) {
                LeaveCriticalSection(pClient->GetLock());
                pClient->GetCliModel()->QueueReconnect(pClient, TCRC_REASON_CALL, time(nullptr));
                EnterCriticalSection(pClient->GetLock());
                if (m_pPeer == nullptr) SetClientAndPeer(pClient, pClient->GetTcPeer());
            }
            if (m_pPeer == nullptr) pszRefusal = kConnectionLost;
            m_nGeneration = pClient->GetGeneration();
            break;
        case TCJK_LOGIN:
        case TCJK_RELOGIN:
            if (nState == TC_STATE_LOGGEDIN) {
                pszRefusal = "尚未从服务器注销,当前请求提交失败。";
            } else if (nState == TC_STATE_CONNECTING && m_nAttempts == 1) {
                pszRefusal = "正在登录到服务器,当前请求提交失败。";
            } else if (nState == TC_STATE_RECONNECTING && m_nAttempts == 1) {
                pszRefusal = "正在重连连接到服务器,当前请求提交失败。";
            } else if (nState == TC_STATE_LOGGINGOUT) {
                pszRefusal = "正在从服务器注销,当前请求提交失败。";
            } else if (nState == TC_STATE_BROKEN_IN_JOB) {
                pszRefusal = "系统重新连接中,可能存在通讯故障,必要时请退出客户端后重新登录(4)。";
            } else {
                pClient->SetState(m_nJobType == TCJK_LOGIN ? TC_STATE_CONNECTING
                                                           : TC_STATE_RECONNECTING);
                m_nGeneration = pClient->NextGeneration();
            }
            break;
        case TCJK_CONNECT:
            if (nState != TC_STATE_NEW) {
                pszRefusal = "连接必须为空连接。";
            } else {
                pClient->SetState(TC_STATE_CONNECTING);
                m_nGeneration = pClient->NextGeneration();
            }
            break;
        default: m_nGeneration = pClient->GetGeneration(); break;
    }
    if (pszRefusal != nullptr) {
        FailState(pszRefusal);
        DelRef(CLIB_SOURCE_NAME, __LINE__);
        return;
    }
    if (CTcCliModel* pModel = GetCliModel()) {
        pModel->NotifyJob(this, m_nAttempts == 1 ? TCJOB_STARTING : TCJOB_RESTARTING, m_bFuncType,
                          m_wFuncID, reinterpret_cast<std::intptr_t>(m_resultSet.GetParams()));
    }
    if (m_nErrType != 0) {
        Complete();
    } else if (m_nHold < 1) {
        RunAction();
    }
    DelRef(CLIB_SOURCE_NAME, __LINE__);
}

void CTcJob::RunNext() {
    if (m_nErrType != 0) {
        Complete();
        return;
    }
    if (m_nJobType == TCJK_CONNECT) {
        SetInfoAndComplete("%s", "");
    } else if (m_nJobType == TCJK_LOGIN || m_nJobType == TCJK_RELOGIN) {
        const int nState = GetClient()->GetState();
        if (nState != TC_STATE_LOGGEDIN && nState != TC_STATE_CONNECTING &&
            nState != TC_STATE_RECONNECTING) {
            SetLocalErrorAndComplete(TC_ERR_CLIENT_STATE, "%s", kConnectionLost);
        } else {
            RunLoginSteps();
        }
    }
}

// ---- Hand-back ------------------------------------------------------------------------------

void CTcJob::Submit() {
    CTcClient* pClient = GetClient();
    if (pClient == nullptr) {
        m_nHold = -1;
        CSkepJob::Submit();
        return;
    }
    CTcCliModel* pModel = pClient->GetCliModel();
    {
        CAutoLock lock(pClient->GetLock());
        m_nHold = -1;
        if ((m_nErrType == SKEP_ERR_LOCAL && m_nErrCode == TC_ERR_CLIENT_STATE) ||
            (m_nAttempts > 0 && m_nGeneration != pClient->GetGeneration())) {
            m_bStale = 1;
        }
        if (m_nJobType == TCJK_FUNC_CALL && m_bFuncType == 0 && m_wFuncID == 106 &&
            m_nErrType == 0) {
            if (!(pClient->GetClientInfo(TC_INFO_VALUE) & TC_CLIENT_NO_TRADE_CHECK)) {
                char password[4096] = {};
                m_resultSet.GetParams()->GetString(136, password, sizeof password, "");
                KeepPlain(password, sizeof password);
                pClient->SetTradePassword(password);
                std::memset(password, 0, sizeof password);
            }
            if (CIXCommon* pAnswer = m_resultSet.GetDataSet()) {
                pAnswer->MoveToLine(1);
                pClient->SetSessionText(pAnswer);
            }
        }
        if (m_nJobType == TCJK_CONNECT) {
            // A connect job refused for a busy or logged-in client, or one of
            // a round that is over, must not reset that client's state.
            if (!m_bStale) pClient->SetState(TC_STATE_NEW);
        } else if (m_nJobType == TCJK_LOGIN || m_nJobType == TCJK_RELOGIN) {
            const bool bRelogin = m_nJobType == TCJK_RELOGIN;
            if (m_nErrType != 0) {
                if (!m_bStale) {
                    pClient->SetState(bRelogin ? TC_STATE_RELOGINFAILED : TC_STATE_LOGINFAILED);
                    if (CTcPeer* pPeer = pClient->GetTcPeer()) {
                        pPeer->AddRef();
                        pClient->BindPeer(nullptr, pClient->GetLock());
                        pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
                        pPeer->DelRef();
                    }
                }
                if (bRelogin && pModel) {
                    const int nFailures = pClient->GetFailureCount();
                    pModel->NotifyReloginFailed(
                        pClient, this, nFailures,
                        pModel->m_nFailureLimit != 0 && nFailures >= pModel->m_nFailureLimit);
                }
            } else {
                const int nFailures = pClient->GetFailureCount();
                if (!m_bStale) pClient->SetState(TC_STATE_LOGGEDIN);
                if (bRelogin && pModel) pModel->NotifyReloginDone(pClient, this, nFailures);
            }
        }
    }
    CSkepJob::Submit();
}

// ---- Small requests ---------------------------------------------------------------------------

BOOL CTcJob::SendHeartbeat() {
    SetStepText("发送心跳");
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    if (pPeer == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    CSkepTransaction* pTrans = pPeer->NewTransaction(SKEP_CLASS_TINY, 3001, 256, 0, 0);
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = TCRK_HEARTBEAT;
    BYTE* p = reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf);
    TcPutDword(p + 12, pClient ? pClient->GetBranch() : 0);
    TcPutDword(p + 16, pPeer->GetMessageFirst());
    TcPutDword(p + 20, pClient ? pClient->GetServerNumberB() : 0);
    TcPutDword(p + 24, 0);
    pTrans->m_pReqMsg->m_dwBodyLength = 17;
    CTcCliModel* pModel = GetCliModel();
    const int nFactor = pModel ? pModel->m_nHeartBeatInterval : 20;
    pTrans->m_dwTimeoutMs = static_cast<DWORD>(nFactor * 2000 + 2000);
    return SendTalking(pTrans, pPeer, TRUE);
}

BOOL CTcJob::QuerySystemNotice() {
    SetStepText("获取系统公告信息");
    return SendNotice(TCRK_SYSTEM_NOTICE, 3008, FALSE);
}

BOOL CTcJob::QueryBranchNotice() {
    SetStepText("获取营业部公告信息");
    return SendNotice(TCRK_BRANCH_NOTICE, 3009, TRUE);
}

BOOL CTcJob::SendNotice(DWORD dwKind, WORD wFuncID, BOOL bBranch) {
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetClient();
    const int nState = pClient ? pClient->GetState() : -1;
    // The notices are asked while a connection is being made.
    if (nState != TC_STATE_CONNECTING && nState != TC_STATE_RECONNECTING) {
        FailState(kBusy);
        return FALSE;
    }
    CSkepTransaction* pTrans =
        pPeer ? pPeer->NewTransaction(SKEP_CLASS_TINY, wFuncID, 256, 0, 0) : nullptr;
    if (pTrans == nullptr) {
        SetLocalErrorAndComplete(TC_ERR_NO_CONNECTION, "%s", kNoConnection);
        return FALSE;
    }
    pTrans->m_dwIdentifier = dwKind;
    if (bBranch) {
        TcPutDword(reinterpret_cast<BYTE*>(pTrans->m_pReqMsg->m_pBuf) + 12, pClient->GetBranch());
    }
    pTrans->m_pReqMsg->m_dwBodyLength = bBranch ? 4 : 1;
    return SendTalking(pTrans, pPeer, FALSE);
}

BOOL CTcJob::StartLogout() {
    CTcClient* pClient = GetClient();
    const int nOld = pClient->GetState();
    pClient->SetState(TC_STATE_LOGGINGOUT);
    CTcPeer* pPeer = pClient->GetTcPeer();
    if (nOld == TC_STATE_LOGGEDIN && pPeer != nullptr && GetCliModel()->m_bLogoutRequest) {
        return SubmitFunctionCall(TCRK_LOGOUT, 0, 116, nullptr);
    }
    pClient->SetState(TC_STATE_LOGGEDOUT);
    if (pPeer) pPeer->CloseWithError(6, SKEP_ERR_CLOSED, "", TRUE);
    SetInfoAndComplete("%s", "");
    return TRUE;
}

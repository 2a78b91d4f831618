#include "taapi/src/applayer-5x/ta5xjob.h"

#include <cstring>
#include <vector>

#include "feature/ixcommon.h"
#include "taapi/src/applayer-5x/ta5xclient.h"
#include "taapi/src/applayer-5x/tcapi/TcClient.h"
#include "taapi/src/applayer-5x/tcpeerex.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/taprotocol.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/taref.h"
#include "taapi/src/tatext.h"
#include "vezeveza/encoding.h"

using namespace kiv::taapi;

namespace {

// Local error of an answer that is missing or cannot be read.
constexpr int kErrPacket = 10013;

// Login parameter fields: account, account type, trade and communication
// passwords.
constexpr WORD kFieldAccount = 120;
constexpr WORD kFieldAccountType = 125;
constexpr WORD kFieldTradePassword = 134;
constexpr WORD kFieldCommPassword = 138;

// The largest DODAD text an answer is written into.
constexpr DWORD kMaxDodadText = 64u << 20;

// The TC API keeps its texts in UTF-8, the engine in GBK. A TC job holds
// UTF-8 only, so an engine text it is given is converted on the way in and
// its result text once on the way out.
std::string TcTextOfEngine(const std::string& strGbk) {
    if (strGbk.empty()) return strGbk;
    // A GBK character takes at most three bytes in UTF-8.
    std::string strUtf8(strGbk.size() * 3 / 2 + 4, '\0');
    const int nBytes = clibGbkToUtf8(strGbk.data(), static_cast<int>(strGbk.size()), strUtf8.data(),
                                     static_cast<int>(strUtf8.size()));
    strUtf8.resize(static_cast<size_t>(nBytes > 0 ? nBytes : 0));
    return strUtf8;
}

std::string EngineTextOfTc(const std::string& strUtf8) {
    if (strUtf8.empty()) return strUtf8;
    std::string strGbk(strUtf8.size() + 1, '\0');
    const int nBytes = clibUtf8ToGbk(strUtf8.data(), static_cast<int>(strUtf8.size()),
                                     strGbk.data(), static_cast<int>(strGbk.size()));
    strGbk.resize(static_cast<size_t>(nBytes > 0 ? nBytes : 0));
    return strGbk;
}

}  // namespace

CTAJob_TC50::CTAJob_TC50(const char* pszClassName, Kind nKind, BOOL bDodad)
    : CTAJob(pszClassName), m_nKind(nKind), m_bDodad(bDodad) {}

CTAJob_TC50::~CTAJob_TC50() {
    if (m_pTc) {
        m_pTc->DetachCarrier();
        m_pTc->DelRef();
    }
}

BOOL CTAJob_TC50::SetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    std::unique_lock<std::mutex> lock(m_lock);
    if (Is(pszKey, "FuncID")) {
        m_wFuncID = static_cast<WORD>(va_arg(args, int));
    } else if (Is(pszKey, "FuncType")) {
        m_bFuncType = static_cast<BYTE>(va_arg(args, int));
    } else if (Is(pszKey, "ParamString")) {
        const int nField = va_arg(args, int);
        const char* pszText = va_arg(args, const char*);
        return m_params.SetString(static_cast<WORD>(nField), pszText, va_arg(args, int) != 0);
    } else if (Is(pszKey, "ParamInt")) {
        const int nField = va_arg(args, int);
        return m_params.SetInt(static_cast<WORD>(nField), va_arg(args, int));
    } else if (Is(pszKey, "ParamUInt")) {
        const int nField = va_arg(args, int);
        return m_params.SetUInt(static_cast<WORD>(nField), static_cast<DWORD>(va_arg(args, int)));
    } else if (Is(pszKey, "ParamByte")) {
        const int nField = va_arg(args, int);
        return m_params.SetByte(static_cast<WORD>(nField), static_cast<BYTE>(va_arg(args, int)));
    } else if (Is(pszKey, "ParamBinary")) {
        const int nField = va_arg(args, int);
        const void* pData = va_arg(args, const void*);
        const int nLength = va_arg(args, int);
        const BOOL bEncode = va_arg(args, int) != 0;
        if (nLength < 0 || nLength > 0xFFFF) return FALSE;
        return m_params.SetBinary(static_cast<WORD>(nField), pData, static_cast<WORD>(nLength),
                                  bEncode);
    } else if (Is(pszKey, "ParamAttach") || Is(pszKey, "ParamRaw")) {
        const void* pData = va_arg(args, const void*);
        const int nLength = va_arg(args, int);
        if (nLength < 0) return FALSE;
        return Is(pszKey, "ParamAttach") ? m_params.SetAttach(pData, static_cast<DWORD>(nLength))
                                         : m_params.SetRawData(pData, static_cast<DWORD>(nLength));
    } else if (Is(pszKey, "ParamSet")) {
        m_params.CopyFrom(va_arg(args, const CTcParameterSet*));
    } else if (Is(pszKey, "JobLong")) {
        m_dwJobLong = static_cast<DWORD>(va_arg(args, int));
    } else if (Is(pszKey, "TransRang")) {
        m_wFirstStep = static_cast<WORD>(va_arg(args, int));
        m_wLastStep = static_cast<WORD>(va_arg(args, int));
    } else {
        lock.unlock();
        return CTAJob::SetV(pszKey, args);
    }
    return TRUE;
}

BOOL CTAJob_TC50::GetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    if (Is(pszKey, "ResultSet")) {
        const BOOL bSucceeded = !IsRunning() && GetErrType() == TAERR_TYPE_NONE;
        std::lock_guard<std::mutex> lock(m_lock);
        CTcResultSet* pResult = bSucceeded && m_pTc ? m_pTc->GetResultSet() : nullptr;
        *va_arg(args, CIXCommon**) = pResult ? pResult->GetDataSet() : nullptr;
        return TRUE;
    }
    std::unique_lock<std::mutex> lock(m_lock);
    if (Is(pszKey, "FuncID")) {
        *va_arg(args, int*) = m_wFuncID;
    } else if (Is(pszKey, "FuncType")) {
        *va_arg(args, int*) = m_bFuncType;
    } else if (Is(pszKey, "JobLong")) {
        *va_arg(args, int*) = static_cast<int>(m_dwJobLong);
    } else {
        lock.unlock();
        return CTAJob::GetV(pszKey, args);
    }
    return TRUE;
}

void CTAJob_TC50::Run() {
    auto* pClient = dynamic_cast<CTAClient5X*>(GetClient());
    if (pClient == nullptr || pClient->GetTcClient() == nullptr) {
        FinishLocal(TAERR_NOT_CONNECTED, TAText("不是交易客户端,无法提交交易作业"));
        return;
    }
    CTAPeer* pLink = pClient->GetLink();
    if (pLink == nullptr) {
        // No link to send on: nothing left, which the connection-failed
        // code tells the caller (a lost link would leave it in doubt).
        FinishLocal(TAERR_CONNECT_FAILED, TAText("未连接服务器"));
        return;
    }
    pLink->Release();
    CTcClient* pTcClient = pClient->GetTcClient();
    if (pTcClient->GetTcPeer() != pClient->GetTcPeer()) {
        // A failed login unbinds the TC client; the link still stands.
        pTcClient->BindPeer(pClient->GetTcPeer(), pTcClient->GetLock());
    }
    auto* pTc = new CTcJobEx(m_bFuncType, m_wFuncID, 0, this);
    pTc->SetClientAndPeer(pClient->GetTcClient(), pClient->GetTcPeer());
    pTc->SetParamSet(&m_params);
    pTc->SetJobLong(0, m_dwJobLong);
    pTc->SetStepRange(m_wFirstStep, m_wLastStep);
    CTcJobEx* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pOld = m_pTc;
        m_pTc = pTc;
        pTc->AddRef();
    }
    if (pOld) {
        pOld->DetachCarrier();
        pOld->DelRef();
    }
    StartRequest(pClient, pTc);
    pTc->DelRef();
}

void CTAJob_TC50::StartRequest(CTAClient5X* pClient, CTcJobEx* pTc) {
    CTcParameterSet* pParams = pTc->GetParamSet();
    switch (m_nKind) {
        case kRawCall:
            pTc->SetJobKind(TCJK_RAW_CALL);
            pTc->SubmitRawCall(TCRK_RAW, m_wFuncID, pParams);
            break;
        case kSimpleCall:
            pClient->GetTcClient()->SetState(TC_STATE_CONNECTING);
            pTc->SetJobKind(TCJK_SIMPLE_CALL);
            pTc->SubmitSimpleCall(TCRK_SIMPLE, m_bFuncType, m_wFuncID, pParams);
            break;
        case kFuncCall:
            pTc->SetJobKind(TCJK_FUNC_CALL);
            pTc->SubmitFunctionCall(TCRK_FUNCTION, m_bFuncType, m_wFuncID, pParams);
            break;
        case kMultiPageCall:
            pTc->SetJobKind(TCJK_FUNC_CALL);
            pTc->SubmitMultiPageCall(TCRK_FUNCTION, m_bFuncType, m_wFuncID, pParams,
                                     pTc->GetResultSetAlways());
            break;
        case kLogin: {
            CTcClient* pTcClient = pClient->GetTcClient();
            char account[64] = {};
            char trade[256] = {};
            char comm[256] = {};
            pParams->GetString(kFieldAccount, account, sizeof account, "");
            pParams->GetString(kFieldTradePassword, trade, sizeof trade, "");
            pParams->GetString(kFieldCommPassword, comm, sizeof comm, "");
            const LONG nType = pParams->GetInt(kFieldAccountType, pTcClient->GetAccountType());
            pTcClient->SetAccount(static_cast<BYTE>(nType), account, trade, comm);
            std::memset(trade, 0, sizeof trade);
            std::memset(comm, 0, sizeof comm);
            pTc->SetJobKind(TCJK_LOGIN);
            // The link stands: the client is logging in on it, also after a
            // login that failed.
            pTcClient->SetState(TC_STATE_CONNECTING);
            if (m_wFirstStep > 1) {
                // A later stage of a login: the steps before it ran in an
                // earlier job on the same link.
                pTc->SetStepNumber(m_wFirstStep - 1);
                pTc->RunLoginSteps();
            } else {
                // The link is the connection: the login begins at step 1.
                pTc->SetStepNumber(0);
                pTc->QueryServerInfo(pTcClient->GetClientType(),
                                     static_cast<DWORD>(pTcClient->GetClientInfo(TC_INFO_VALUE)));
            }
            break;
        }
    }
}

BOOL CTAJob_TC50::SendTalk(CTcJobEx* pJob, CSkepTransaction* pTrans, BOOL /*bHeartBeat*/) {
    auto* pClient = dynamic_cast<CTAClient5X*>(GetClient());
    CTcPeer* pTcPeer = pClient->GetTcPeer();
    CTAFrame frame;
    if (!TA5XFrameOfRequest(pTrans, frame)) {
        pTcPeer->FreeTransaction(pTrans);
        pJob->SetLocalErrorAndComplete(TAERR_REQUEST, "%s", "请求数据包错误");
        return FALSE;
    }
    CTAPeer* pLink = pClient->GetLink();
    if (pLink == nullptr) {
        pTcPeer->FreeTransaction(pTrans);
        pJob->SetErrorAndComplete(TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED, "%s", "连接已断开");
        return FALSE;
    }
    std::uint64_t nSend = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (IsRunningLocked() && pJob == m_pTc && m_pPending == nullptr) {
            m_pPending = pTrans;
            m_pLink = pLink;
            m_dwLinkTransId = 0;
            nSend = ++m_nSend;
        }
    }
    if (nSend == 0) {
        // The run ended meanwhile, or the job has a transaction out already.
        pLink->Release();
        pTcPeer->FreeTransaction(pTrans);
        return FALSE;
    }
    TTARef<CTAJob_TC50> self(this);
    const BOOL bSent = pLink->SendControl(
        frame, [self, nSend](const CTAFrame* pAnswer, const std::string& strError) {
            self->OnLinkAnswer(nSend, pAnswer, strError);
        });
    if (!bSent) {
        BOOL bMine = FALSE;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_nSend == nSend && m_pPending == pTrans) {
                m_pPending = nullptr;
                m_pLink = nullptr;
                bMine = TRUE;
            }
        }
        if (!bMine) return FALSE;
        pLink->Release();
        pTcPeer->FreeTransaction(pTrans);
        pJob->SetErrorAndComplete(TAERR_TYPE_LOCAL, TAERR_NOT_CONNECTED, "%s", "连接已断开");
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_nSend == nSend && m_pPending == pTrans) m_dwLinkTransId = frame.m_dwTransId;
    return TRUE;
}

// An answer of another function than the request's goes to the TC job as it
// is: its answer check turns an error notice into the server's error and
// any other function into its own error.
void CTAJob_TC50::OnLinkAnswer(std::uint64_t nSend, const CTAFrame* pAnswer,
                               const std::string& /*strError*/) {
    CSkepTransaction* pTrans = nullptr;
    CTAPeer* pLink = nullptr;
    CTcJobEx* pTc = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (nSend != m_nSend || m_pPending == nullptr || !IsRunningLocked()) return;
        pTrans = m_pPending;
        pLink = m_pLink;
        m_pPending = nullptr;
        m_pLink = nullptr;
        m_dwLinkTransId = 0;
        pTc = m_pTc;
        pTc->AddRef();
    }
    if (pLink) pLink->Release();
    CTcPeerEx* pPeer = dynamic_cast<CTAClient5X*>(GetClient())->GetTcPeer();
    if (pAnswer == nullptr) {
        // The link ended before the answer.
        pTrans->m_bFailed = 1;
        pTrans->m_nErrType = TAERR_TYPE_LOCAL;
        pTrans->m_nErrCode = TAERR_NOT_CONNECTED;
    } else if (pAnswer->m_wFuncNo == TA_FUNC_ERROR) {
        CTAErrorAnswer error;
        pPeer->FreeTransaction(pTrans);
        if (TAParseErrorAnswer(pAnswer->m_body, error)) {
            pTc->SetErrorAndComplete(TAERR_TYPE_SERVER, error.m_nCode, "%s",
                                     TcTextOfEngine(error.m_strText).c_str());
        } else {
            pTc->SetErrorAndComplete(TAERR_TYPE_LOCAL, kErrPacket, "%s", "数据解包错误。");
        }
        pTc->DelRef();
        return;
    } else if (!pPeer->PutAnswer(pTrans, pAnswer->m_wFuncNo, pAnswer->m_body)) {
        pPeer->FreeTransaction(pTrans);
        pTc->SetErrorAndComplete(TAERR_TYPE_LOCAL, kErrPacket, "%s", "数据解包错误。");
        pTc->DelRef();
        return;
    }
    AnswerTransaction(pTc, pPeer, pTrans);
    pTc->DelRef();
}

void CTAJob_TC50::AnswerTransaction(CTcJobEx* pTc, CTcPeer* pPeer, CSkepTransaction* pTrans) {
    if (pTrans->m_bFailed) {
        const int nType = pTrans->m_nErrType;
        const int nCode = pTrans->m_nErrCode;
        pPeer->FreeTransaction(pTrans);
        pTc->SetErrorAndComplete(nType, nCode, "通讯错误或者客户机错误(%d:%d)。", nType, nCode);
        return;
    }
    if (pTrans->m_pAnsMsg == nullptr || pTrans->m_pAnsMsg->m_dwTotalLength == 0) {
        pPeer->FreeTransaction(pTrans);
        pTc->SetLocalErrorAndComplete(kErrPacket, "%s", "数据包错误。");
        return;
    }
    // The TC job reads the answer and releases the transaction; a login job
    // goes on with its next step.
    if (pTc->m_nJobType == TCJK_LOGIN) pTc->SetHoldCount(0);
    pTc->OnEvent(pPeer, pTrans);
}

void CTAJob_TC50::OnTcJobEnded(CTcJobEx* pTc) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (pTc != m_pTc || !IsRunningLocked()) return;
    }
    int nType = 0;
    int nCode = 0;
    std::string strText;
    {
        std::lock_guard<std::recursive_mutex> guard(pTc->m_lock);
        nType = pTc->m_nErrType;
        nCode = pTc->m_nErrCode;
        strText = EngineTextOfTc(pTc->m_szErrText);
    }
    if (nType == TAERR_TYPE_NONE && (m_bDodad || m_nKind == kRawCall)) {
        std::string body;
        if (m_bDodad) {
            body = DodadText(pTc);
        } else {
            const std::vector<BYTE>& raw = pTc->GetResultSetAlways()->GetRawData();
            body.assign(raw.begin(), raw.end());
        }
        Finish(nType, nCode, strText.c_str(), &body);
        return;
    }
    Finish(nType, nCode, strText.c_str());
}

std::string CTAJob_TC50::DodadText(CTcJobEx* pTc) const {
    CTcResultSet* pResult = pTc->GetResultSet();
    CIXCommon* pDataSet = pResult ? pResult->GetDataSet() : nullptr;
    if (pDataSet == nullptr) return std::string();
    for (DWORD dwRoom = 64u << 10; dwRoom <= kMaxDodadText; dwRoom *= 4) {
        std::vector<char> text(dwRoom);
        DWORD dwSize = dwRoom;
        if (pDataSet->SaveToMIX(FALSE, pDataSet->GetStructName(), text.data(), &dwSize)) {
            return std::string(text.data(), dwSize);
        }
    }
    return std::string();
}

void CTAJob_TC50::OnFinished() {
    CSkepTransaction* pTrans = nullptr;
    CTAPeer* pLink = nullptr;
    DWORD dwTransId = 0;
    CTcJobEx* pTc = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pTrans = m_pPending;
        pLink = m_pLink;
        dwTransId = m_dwLinkTransId;
        m_pPending = nullptr;
        m_pLink = nullptr;
        m_dwLinkTransId = 0;
        ++m_nSend;
        pTc = m_pTc;
        if (pTc) pTc->AddRef();
    }
    if (pLink) {
        pLink->Forget(dwTransId);
        pLink->Release();
    }
    if (pTc == nullptr) return;
    if (pTrans) dynamic_cast<CTAClient5X*>(GetClient())->GetTcPeer()->FreeTransaction(pTrans);
    if (!pTc->IsCompleted()) {
        // A time-out or a cancellation ends the TC job too.
        int nType = 0;
        int nCode = 0;
        const char* pszInfo = "";
        Get("ErrType", &nType);
        Get("ErrCode", &nCode);
        Get("ErrInfo", &pszInfo);
        pTc->SetErrorAndComplete(nType, nCode, "%s", TcTextOfEngine(pszInfo).c_str());
    }
    pTc->DelRef();
}

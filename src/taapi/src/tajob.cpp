#include "taapi/src/tajob.h"

#include <cstring>

#include "taapi/src/taclient.h"
#include "taapi/src/tajobqueue.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

namespace {

constexpr size_t kMaxErrInfo = 1023;

std::string MakeBytes(const char* pData, int nLength) {
    if (!pData || nLength <= 0) return std::string();
    return std::string(pData, static_cast<size_t>(nLength));
}

}  // namespace

CTAJob::CTAJob(const char* pszClassName) : m_strClassName(pszClassName ? pszClassName : "") {}

CTAJob::~CTAJob() {
    if (m_pQueue) m_pQueue->Release();
    if (m_pClient) m_pClient->ReleaseRef();
    if (m_pEngine) m_pEngine->Release();
}

void CTAJob::AddRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

int CTAJob::Release() {
    const int nLeft = m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nLeft == 0) delete this;
    return nLeft;
}

void CTAJob::Bind(CTAEngine* pEngine, CTAClient* pClient, CTAJobQueue* pQueue, int nJobType,
                  std::int64_t nJobData) {
    m_pEngine = pEngine;
    m_pEngine->AddRef();
    m_pClient = pClient;
    if (m_pClient) m_pClient->AddRef();
    m_pQueue = pQueue;
    if (m_pQueue) m_pQueue->AddRef();
    m_nJobType = nJobType;
    m_nJobData = nJobData;
}

BOOL CTAJob::SetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "AddRef")) {
        AddRef();
    } else if (Is(pszKey, "Name")) {
        m_strName = MakeText(va_arg(args, const char*));
    } else if (Is(pszKey, "Body")) {
        const char* pData = va_arg(args, const char*);
        m_strBody = MakeBytes(pData, va_arg(args, int));
    } else if (Is(pszKey, "Option")) {
        const char* pData = va_arg(args, const char*);
        m_strOption = MakeBytes(pData, va_arg(args, int));
    } else if (Is(pszKey, "ReqNo")) {
        m_nReqNo = va_arg(args, int);
    } else if (Is(pszKey, "Target")) {
        m_nTarget = va_arg(args, int);
    } else if (Is(pszKey, "CmdNo")) {
        m_nCmdNo = va_arg(args, int);
    } else if (Is(pszKey, "JobType")) {
        m_nJobType = va_arg(args, int);
    } else if (Is(pszKey, "JobDataString")) {
        const char* psz = va_arg(args, const char*);
        m_bHasJobDataString = psz != nullptr;
        m_strJobDataString = psz ? psz : "";
    } else if (Is(pszKey, "JobTimeOut")) {
        m_nJobTimeOut = va_arg(args, int);
    } else if (Is(pszKey, "ErrType")) {
        m_nErrType = va_arg(args, int);
    } else if (Is(pszKey, "ErrCode")) {
        m_nErrCode = va_arg(args, int);
    } else if (Is(pszKey, "ErrInfo")) {
        m_strErrInfo = MakeText(va_arg(args, const char*)).substr(0, kMaxErrInfo);
    } else if (Is(pszKey, "NoTouch")) {
        m_nNoTouch = va_arg(args, int);
    } else if (Is(pszKey, "UseBridge")) {
        m_nUseBridge = va_arg(args, int);
    } else if (Is(pszKey, "RateControl")) {
        m_nRateControl = va_arg(args, int);
    } else if (Is(pszKey, "TFSParamFlag")) {
        m_nTFSParamFlag = va_arg(args, int);
    } else if (Is(pszKey, "TFSParam")) {
        m_strTFSRoute = MakeText(va_arg(args, const char*));
        m_strTFSLocalPath = MakeText(va_arg(args, const char*));
        m_nTFSFlag = va_arg(args, int);
    } else {
        if (m_pEngine) {
            m_pEngine->LogPrint(1, TAText("不支持Key-->%s(%s)"), pszKey, m_strClassName.c_str());
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CTAJob::GetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "ObjClsName")) {
        *va_arg(args, const char**) = m_strClassName.c_str();
    } else if (Is(pszKey, "Client")) {
        *va_arg(args, IClient**) = m_pClient;
    } else if (Is(pszKey, "Name")) {
        *va_arg(args, const char**) = m_strName.c_str();
    } else if (Is(pszKey, "Body")) {
        *va_arg(args, const char**) = m_strBody.data();
        *va_arg(args, int*) = static_cast<int>(m_strBody.size());
    } else if (Is(pszKey, "Option")) {
        *va_arg(args, const char**) = m_strOption.data();
        *va_arg(args, int*) = static_cast<int>(m_strOption.size());
    } else if (Is(pszKey, "ReqNo")) {
        *va_arg(args, int*) = m_nReqNo;
    } else if (Is(pszKey, "Target")) {
        *va_arg(args, int*) = m_nTarget;
    } else if (Is(pszKey, "CmdNo")) {
        *va_arg(args, int*) = m_nCmdNo;
    } else if (Is(pszKey, "JobType")) {
        *va_arg(args, int*) = m_nJobType;
    } else if (Is(pszKey, "JobData")) {
        *va_arg(args, std::int64_t*) = m_nJobData;
    } else if (Is(pszKey, "JobDataString")) {
        *va_arg(args, const char**) = m_bHasJobDataString ? m_strJobDataString.c_str() : nullptr;
    } else if (Is(pszKey, "JobTimeOut")) {
        *va_arg(args, int*) = m_nJobTimeOut;
    } else if (Is(pszKey, "ErrType")) {
        *va_arg(args, int*) = m_nErrType;
    } else if (Is(pszKey, "ErrCode")) {
        *va_arg(args, int*) = m_nErrCode;
    } else if (Is(pszKey, "ErrInfo")) {
        *va_arg(args, const char**) = m_strErrInfo.c_str();
    } else if (Is(pszKey, "JobEvent")) {
        *va_arg(args, int*) = m_nJobEvent;
    } else if (Is(pszKey, "NoTouch")) {
        *va_arg(args, int*) = m_nNoTouch;
    } else if (Is(pszKey, "UseBridge")) {
        *va_arg(args, int*) = m_nUseBridge;
    } else if (Is(pszKey, "RateControl")) {
        *va_arg(args, int*) = m_nRateControl;
    } else if (Is(pszKey, "TFSParamFlag")) {
        *va_arg(args, int*) = m_nTFSParamFlag;
    } else {
        if (m_pEngine) {
            m_pEngine->LogPrint(1, TAText("不支持Key-->%s(%s)"), pszKey, m_strClassName.c_str());
        }
        return FALSE;
    }
    return TRUE;
}

int CTAJob::RunTimeOutMs() const {
    return m_nJobTimeOut > 0 ? m_nJobTimeOut : m_pEngine->GetJobTimeOutMs();
}

void CTAJob::ResetResult() {
    m_nErrType = 0;
    m_nErrCode = 0;
    m_strErrInfo.clear();
}

BOOL CTAJob::Execute() {
    std::uint64_t nRun = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state == kRunning) return FALSE;
        m_state = kRunning;
        nRun = ++m_nRun;
        m_nJobEvent = TAJOB_EVENT_STARTED;
        ResetResult();
    }
    AddRef();  // the engine's while the job runs; Finish gives it back
    if (!m_pEngine->JobStarted(this)) {
        FinishLocal(TAERR_CANCELLED, TAText("作业已取消(引擎已停止)"));
        return TRUE;
    }
    m_pEngine->LogPrint(4, TAText("作业开始 %s Job=%p"), m_strClassName.c_str(),
                        static_cast<void*>(this));
    if (UsesJobTimeOut()) {
        const int nTimeOut = RunTimeOutMs();
        CTAJobRef ref(this);
        const std::uint64_t nTimer =
            m_pEngine->GetTimers().Add(nTimeOut, [ref, nRun] { ref->TimeOut(nRun); });
        BOOL bEnded = FALSE;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_state == kRunning && m_nRun == nRun) {
                m_nTimerID = nTimer;
            } else {
                bEnded = TRUE;
            }
        }
        if (bEnded) {
            m_pEngine->GetTimers().Cancel(nTimer);
            return TRUE;
        }
    }
    Run();
    return TRUE;
}

void CTAJob::RestartTimeOut() {
    std::uint64_t nRun = 0;
    std::uint64_t nOld = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kRunning || m_nTimerID == 0) return;
        nRun = m_nRun;
        nOld = m_nTimerID;
        m_nTimerID = 0;
    }
    m_pEngine->GetTimers().Cancel(nOld);
    CTAJobRef ref(this);
    const std::uint64_t nTimer =
        m_pEngine->GetTimers().Add(RunTimeOutMs(), [ref, nRun] { ref->TimeOut(nRun); });
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state == kRunning && m_nRun == nRun && m_nTimerID == 0) {
            m_nTimerID = nTimer;
            return;
        }
    }
    m_pEngine->GetTimers().Cancel(nTimer);
}

BOOL CTAJob::Finish(int nErrType, int nErrCode, const char* pszErrInfo, const std::string* pBody) {
    std::uint64_t nTimer = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kRunning) return FALSE;
        m_state = kFinished;
        m_nErrType = nErrType;
        m_nErrCode = nErrCode;
        m_strErrInfo = std::string(pszErrInfo ? pszErrInfo : "").substr(0, kMaxErrInfo);
        // "Body" is the answer once the run ended: a failed run has none,
        // and must not hand back its request as one.
        if (nErrType != TAERR_TYPE_NONE) {
            m_strBody.clear();
        } else if (pBody) {
            m_strBody = *pBody;
        }
        nTimer = m_nTimerID;
        m_nTimerID = 0;
    }
    if (nTimer) m_pEngine->GetTimers().Cancel(nTimer);
    OnFinished();
    m_pEngine->LogPrint(4, TAText("作业完成 %s Job=%p ErrType=%d ErrCode=%d ErrInfo=%s"),
                        m_strClassName.c_str(), static_cast<void*>(this), nErrType, nErrCode,
                        pszErrInfo ? pszErrInfo : "");
    m_pEngine->JobFinished(this);
    Release();
    return TRUE;
}

BOOL CTAJob::FinishLocal(int nErrCode, const char* pszErrInfo) {
    return Finish(TAERR_TYPE_LOCAL, nErrCode, pszErrInfo);
}

void CTAJob::Cancel(const char* pszWhy) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kRunning) return;
        m_nJobEvent = TAJOB_EVENT_CANCELLED;
    }
    FinishLocal(TAERR_CANCELLED, pszWhy ? pszWhy : TAText("作业已取消"));
}

void CTAJob::TimeOut(std::uint64_t nRun) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kRunning || m_nRun != nRun) return;
    }
    OnTimeout();
}

void CTAJob::OnTimeout() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != kRunning) return;
        m_nJobEvent = TAJOB_EVENT_TIMEDOUT;
    }
    FinishLocal(TAERR_TIMEOUT, TAText("作业超时"));
}

BOOL CTAJob::IsRunning() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == kRunning;
}

void CTAJob::SetJobEvent(int nEvent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nJobEvent = nEvent;
}

int CTAJob::GetErrType() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nErrType;
}

std::string CTAJob::GetBody() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strBody;
}

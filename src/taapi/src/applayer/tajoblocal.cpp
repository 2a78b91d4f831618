#include "taapi/src/applayer/tajoblocal.h"

#include <cstring>

#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

void CTAJob_Null::Run() {
    int nErrType = 0;
    int nErrCode = 0;
    const char* pszErrInfo = "";
    Get("ErrType", &nErrType);
    Get("ErrCode", &nErrCode);
    Get("ErrInfo", &pszErrInfo);
    const std::string strErrInfo = pszErrInfo;
    Finish(nErrType, nErrCode, strErrInfo.c_str());
}

BOOL CTAJob_Time::SetV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "Time") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nTime = va_arg(args, int);
        return TRUE;
    }
    return CTAJob::SetV(pszKey, args);
}

BOOL CTAJob_Time::GetV(const char* pszKey, va_list args) {
    if (pszKey && std::strcmp(pszKey, "Time") == 0) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, int*) = m_nTime;
        return TRUE;
    }
    return CTAJob::GetV(pszKey, args);
}

void CTAJob_Time::Run() {
    int nSeconds = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nSeconds = m_nTime;
    }
    std::uint64_t nTimer = 0;
    if (nSeconds >= 0 && nSeconds <= 0x7FFFFFFF / 1000) {
        CTAJobRef ref(this);
        nTimer = GetEngine()->GetTimers().Add(nSeconds * 1000,
                                              [ref] { ref->Finish(TAERR_TYPE_NONE, 0, ""); });
    }
    if (!nTimer) {
        FinishLocal(TAERR_TIMECHAIN, TAText("加入时间链失败"));
        return;
    }
    BOOL bEnded = FALSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (IsRunningLocked()) {
            m_nTimer = nTimer;
        } else {
            bEnded = TRUE;
        }
    }
    if (bEnded) GetEngine()->GetTimers().Cancel(nTimer);
}

void CTAJob_Time::OnFinished() {
    std::uint64_t nTimer = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        nTimer = m_nTimer;
        m_nTimer = 0;
    }
    if (nTimer) GetEngine()->GetTimers().Cancel(nTimer);
}

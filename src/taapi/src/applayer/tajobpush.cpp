/*
 * Turns push frames from the server into finished jobs. CTAClientInet::OnPush maps the function
 * number to a job class, parses the body, fills a new job and executes it; the job's Run has
 * nothing to request and finishes at once. The pushed bytes live in the base job's "Body", and
 * only the push type is kept here.
 */
#include "taapi/src/applayer/tajobpush.h"

#include <cstring>

#include "taapi/src/applayer/tajobframes.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

namespace {

bool IsPushBody(const char* pszKey) { return Is(pszKey, "PushBody") || Is(pszKey, "PushTQL"); }

// Null means "not a push this client turns into a job", and OnPush then leaves the frame to the
// base class.
const char* PushClassOf(WORD wFuncNo) {
    switch (wFuncNo) {
        case TA_FUNC_PUSH_ROUTE: return "CTAJob_PushingX7ByRoute";
        case TA_FUNC_PUSH_ROAM: return "CTAJob_PushingX7ByRoam";
        case TA_FUNC_PUSH_CHAIN: return "CTAJob_PushingX7ByChain";
        default: return nullptr;
    }
}

}  // namespace

BOOL CTAJob_PushingX7::SetV(const char* pszKey, va_list args) {
    // The lock covers this key alone and is released before the base class handles any other.
    if (Is(pszKey, "PushType")) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nPushType = va_arg(args, int);
        return TRUE;
    }
    // The pushed bytes are the job's body under every name.
    return CTAJob::SetV(IsPushBody(pszKey) ? "Body" : pszKey, args);
}

BOOL CTAJob_PushingX7::GetV(const char* pszKey, va_list args) {
    if (Is(pszKey, "PushType")) {
        std::lock_guard<std::mutex> lock(m_lock);
        *va_arg(args, int*) = m_nPushType;
        return TRUE;
    }
    return CTAJob::GetV(IsPushBody(pszKey) ? "Body" : pszKey, args);
}

void CTAJob_PushingX7::Run() { Finish(TAERR_TYPE_NONE, 0, ""); }

void CTAClientInet::OnPush(CTAPeer* pPeer, CTAFrame& frame) {
    const char* pszClass = PushClassOf(frame.m_wFuncNo);
    if (!pszClass) {
        CTAClient::OnPush(pPeer, frame);
        return;
    }
    CTAPushMessage push;
    // A body that cannot be parsed costs only this one message; the link is not touched.
    if (!TAParsePush(frame.m_body, push)) {
        GetEngine()->LogPrint(1, TAText("推送数据包错误(%s,Func=%u,Len=%u)"),
                              GetClassName().c_str(), frame.m_wFuncNo,
                              static_cast<unsigned>(frame.m_body.size()));
        return;
    }
    CTAJob* pJob = GetEngine()->NewJob(this, pszClass, 0, 0, nullptr);
    if (!pJob) return;
    // Both values must be set before Execute, because Run finishes the job immediately.
    pJob->Set("PushType", push.m_nPushType);
    pJob->Set("PushBody", push.m_strBody.data(), static_cast<int>(push.m_strBody.size()));
    pJob->Execute();
    // Gives up the reference NewJob returned; from here on the job lives by the references others
    // hold.
    pJob->Release();
}

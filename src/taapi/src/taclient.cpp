/*
 * Keeps one client's options and its single link behind m_lock. The client holds a reference on
 * the engine from constructor to destructor, and one on its link from AttachLink until DetachLink
 * or a newer link takes it out. Closing a link and calling OnLinkChanged happen after the lock is
 * let go, because such calls may come back into the client and the mutex is not recursive. Release
 * sets a mark that AttachLink reads, so that a link opened late is closed rather than kept.
 */
#include "taapi/src/taclient.h"

#include <cstring>

#include "taapi/src/tajob.h"
#include "taapi/src/taoptkey.h"
#include "taapi/src/tapeer.h"
#include "taapi/src/tatext.h"
#include "taapi/taengine.h"

using namespace kiv::taapi;

namespace {

// Copies at most 127 bytes and adds the ending zero, so the caller's buffer must hold 128 bytes. A
// text of 200 bytes is cut after byte 127.
void CopyText(char* pszOut, const std::string& strText) {
    const size_t n = std::min<size_t>(strText.size(), 127);
    std::memcpy(pszOut, strText.data(), n);
    pszOut[n] = 0;
}

}  // namespace

CTAClient::CTAClient(CTAEngine* pEngine, const char* pszClassName, int nFamily, int nClusterID)
    : m_pEngine(pEngine),
      m_strClassName(pszClassName ? pszClassName : ""),
      m_nFamily(nFamily),
      m_nClusterID(nClusterID) {
    m_pEngine->AddRef();
    m_pEngine->RegisterClient(this);
}

CTAClient::~CTAClient() {
    // Unregistering comes first: the Release below may give back the engine's last reference and
    // delete it.
    m_pEngine->UnregisterClient(this);
    m_pEngine->Release();
}

void CTAClient::AddRef() { m_nRefs.fetch_add(1, std::memory_order_relaxed); }

int CTAClient::Release() {
    CTAPeer* pLink = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bReleased = TRUE;
        pLink = m_pLink;
        // A reference of this call's own. Once the lock is free, DetachLink on another thread may
        // give the client's reference back, and Close must still find the object.
        if (pLink) pLink->AddRef();
    }
    if (pLink) {
        pLink->Close(TRUE, TAERR_CANCELLED, TAText("客户端已释放"), FALSE);
        pLink->Release();
    }
    return ReleaseRef();
}

int CTAClient::ReleaseRef() {
    // fetch_sub returns the count before the subtraction, hence the -1. Just one caller can see 0,
    // and acq_rel makes the writes of the other holders visible to it before the delete.
    const int nLeft = m_nRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (nLeft == 0) delete this;
    return nLeft;
}

BOOL CTAClient::SetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "Separator")) {
        // Keeps the low byte: 380 is stored as 124, and -1 as 255.
        m_nSeparator = va_arg(args, int) & 0xFF;
    } else if (Is(pszKey, "IdentityInfo")) {
        CTAIdentity& id = m_identity;
        // The arguments are taken strictly in this order and by these types. A caller that leaves
        // one out shifts those after it.
        id.m_strText1 = MakeText(va_arg(args, const char*));
        id.m_strText2 = MakeText(va_arg(args, const char*));
        id.m_nValue3 = va_arg(args, int);
        id.m_strVersion = MakeText(va_arg(args, const char*));
        for (int& nValue : id.m_nValues) nValue = va_arg(args, int);
        id.m_strText10 = MakeText(va_arg(args, const char*));
        id.m_strText11 = MakeText(va_arg(args, const char*));
        id.m_strText12 = MakeText(va_arg(args, const char*));
    } else if (Is(pszKey, "ClusterID")) {
        m_nClusterID = va_arg(args, int);
    } else if (Is(pszKey, "HaveBalance")) {
        m_bHaveBalance = va_arg(args, int) != 0;
    } else if (Is(pszKey, "KivPName")) {
        m_strKivPName = MakeText(va_arg(args, const char*));
    } else if (Is(pszKey, "QSID")) {
        m_nQSID = va_arg(args, int);
        m_strQSID = MakeText(va_arg(args, const char*));
    } else {
        m_pEngine->LogPrint(1, TAText("不支持Key-->%s(%s)"), pszKey, m_strClassName.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL CTAClient::GetV(const char* pszKey, va_list args) {
    if (!pszKey) return FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    if (Is(pszKey, "HostID")) {
        *va_arg(args, int*) = m_pLink ? m_nHostID : 0;
    } else if (Is(pszKey, "ClusterID")) {
        int* pnCluster = va_arg(args, int*);
        int* pnHost = va_arg(args, int*);
        // Without a cluster the call fails and leaves both of the caller's ints as they were.
        if (m_nClusterID <= 0) return FALSE;
        *pnCluster = m_nClusterID;
        *pnHost = m_pLink ? m_nHostID : 0;
    } else if (Is(pszKey, "EthernetIp")) {
        CopyText(va_arg(args, char*), m_pLink ? m_strEthernetIp : std::string());
    } else if (Is(pszKey, "InternetIp")) {
        CopyText(va_arg(args, char*), m_pLink ? m_strInternetIp : std::string());
    } else if (Is(pszKey, "Separator")) {
        *va_arg(args, int*) = m_nSeparator;
    } else if (Is(pszKey, "HaveBalance")) {
        *va_arg(args, int*) = m_bHaveBalance;
    } else {
        m_pEngine->LogPrint(1, TAText("不支持Key-->%s(%s)"), pszKey, m_strClassName.c_str());
        return FALSE;
    }
    return TRUE;
}

BOOL CTAClient::Execute(IJob* pJob) {
    auto* pTAJob = dynamic_cast<CTAJob*>(pJob);
    // The cast also gives null for a null job and for a job of another implementation, so both end
    // here with FALSE.
    if (!pTAJob || pTAJob->GetClient() != this) return FALSE;
    return pTAJob->Execute();
}

int CTAClient::GetClusterID() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nClusterID;
}

CTAIdentity CTAClient::GetIdentity() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_identity;
}

BOOL CTAClient::GetHaveBalance() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bHaveBalance;
}

CTAPeer* CTAClient::GetLink() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // Taken under the lock, so that DetachLink cannot give back the last reference between reading
    // the pointer and using it.
    if (m_pLink) m_pLink->AddRef();
    return m_pLink;
}

void CTAClient::AttachLink(CTAPeer* pPeer, int nHostID, const std::string& strEthernetIp,
                           const std::string& strInternetIp) {
    CTAPeer* pOld = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bReleased) {
            // Nobody owns the client any more: a link opened for it now
            // would keep it alive.
            pOld = pPeer;
            pPeer = nullptr;
        }
    }
    if (!pPeer) {
        // This path took no reference on the link, so it gives none back.
        pOld->Close(TRUE, TAERR_CANCELLED, TAText("客户端已释放"), FALSE);
        return;
    }
    // The client's own reference, taken before m_pLink shows the link to other threads; DetachLink
    // or the next AttachLink gives it back.
    pPeer->AddRef();
    pPeer->MarkAttached();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        pOld = m_pLink;
        m_pLink = pPeer;
        m_nHostID = nHostID;
        m_strEthernetIp = strEthernetIp;
        m_strInternetIp = strInternetIp;
    }
    if (pOld) {
        pOld->Close(TRUE, TAERR_CANCELLED, TAText("连接被新连接取代"), FALSE);
        pOld->Release();
    }
    OnLinkChanged(pPeer);
}

BOOL CTAClient::DetachLink(CTAPeer* pPeer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The link must still be the current one. When an old link reports its end after a new one
        // was attached, the new one stays and OnLinkChanged is not called.
        if (m_pLink != pPeer) return FALSE;
        m_pLink = nullptr;
    }
    pPeer->Release();
    OnLinkChanged(nullptr);
    return TRUE;
}

void CTAClient::OnPush(CTAPeer* /*pPeer*/, CTAFrame& frame) {
    m_pEngine->LogPrint(2, TAText("未处理的推送(%s,Func=%u,Len=%u)"), m_strClassName.c_str(),
                        frame.m_wFuncNo, static_cast<unsigned>(frame.m_body.size()));
}

void CTAClient::BuildHeartbeat(CTAFrame& frame) { frame.m_wFuncNo = TA_FUNC_HEARTBEAT; }

void CTAClient::OnLinkChanged(CTAPeer* /*pLink*/) {}

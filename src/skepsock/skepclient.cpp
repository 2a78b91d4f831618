/*
 * Counts references to a client and ties it to one peer, on which it holds a reference.
 */
#include "skepsock/skepclient.h"

#include "skepsock/skeppeer.h"
#include "vezeveza/clibmisc/mt.h"

CSkepClient::CSkepClient(CSkepCliModel* pCliModel) : m_pCliModel(pCliModel) {}

CSkepClient::~CSkepClient() { BindPeer(nullptr, nullptr); }

LONG CSkepClient::AddRef() { return ++m_nRefs; }

LONG CSkepClient::DelRef() {
    LONG refs = --m_nRefs;
    if (refs == 0) delete this;
    return refs;
}

LONG CSkepClient::AddRef(const char*, int) { return AddRef(); }

BOOL CSkepClient::TryAddRef() {
    LONG refs = m_nRefs.load();
    while (refs > 0) {
        // A failed exchange reloads refs, so the loop tests for zero again before it retries.
        if (m_nRefs.compare_exchange_weak(refs, refs + 1)) return TRUE;
    }
    return FALSE;
}

LONG CSkepClient::DelRef(const char*, int) { return DelRef(); }

void CSkepClient::OnHeartBeat() {}

void CSkepClient::BindPeer(CSkepPeer* pPeer, CRITICAL_SECTION* pLock) {
    CAutoLock lock(pLock);
    // Taken before the old reference is dropped, so binding the same peer again cannot free it.
    if (pPeer) pPeer->AddRef();
    CSkepPeer* old;
    {
        std::lock_guard<std::mutex> guard(m_peerLock);
        old = m_pPeer;
        m_pPeer = pPeer;
    }
    if (pPeer) pPeer->SetClient(this);
    if (old && old != pPeer) old->ReleaseClient(this);
    if (old) old->DelRef();
}

CSkepPeer* CSkepClient::GetPeer() {
    std::lock_guard<std::mutex> guard(m_peerLock);
    // Counted under the lock, or BindPeer could release the peer first.
    if (m_pPeer) m_pPeer->AddRef();
    return m_pPeer;
}

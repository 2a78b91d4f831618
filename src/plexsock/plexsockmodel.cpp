/*
 * Runs one completion port with its I/O threads for a set of registered sockets. A single mutex
 * guards the started flag, the port's set-up and teardown, and the socket set. The flag is the
 * gate: GetIocpInst hands out the port only between a successful Startup and the next Stop.
 */
#include "plexsock/plexsockmodel.h"

#include "plexsock/plexsock.h"

CPlexSockModel::CPlexSockModel(ISysRSManager5* pISysRSManager, int nIoThreads)
    : m_pISysRSManager(pISysRSManager), m_nIoThreads(nIoThreads < 1 ? 1 : nIoThreads) {}

CPlexSockModel::~CPlexSockModel() { Cleanup(); }

BOOL CPlexSockModel::Startup() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bStarted) return TRUE;
    if (!m_pISysRSManager) return FALSE;
    // The flag is set only after both steps succeed, so a failed start leaves GetIocpInst
    // returning null and a later Startup tries again.
    if (!m_iocp.Create() || !m_iocp.StartThreads(m_pISysRSManager, m_nIoThreads, "PlexSock")) {
        return FALSE;
    }
    m_bStarted = true;
    return TRUE;
}

void CPlexSockModel::Stop() {
    std::lock_guard<std::mutex> guard(m_lock);
    // Sockets are closed first, so that callers blocked on them return;
    // their aborted operations complete on this thread.
    for (CPlexSock* sock : m_sockets) sock->Close();
    m_iocp.StopThreads();
    m_bStarted = false;
}

void CPlexSockModel::Cleanup() {
    // Stop takes the lock itself and std::mutex is not recursive, so Cleanup locks only after Stop
    // has returned.
    Stop();
    std::lock_guard<std::mutex> guard(m_lock);
    m_iocp.Destroy();
}

BOOL CPlexSockModel::IsStarted() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bStarted;
}

CIocpInst* CPlexSockModel::GetIocpInst() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bStarted ? &m_iocp : nullptr;
}

int CPlexSockModel::GetSocketCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_sockets.size());
}

void CPlexSockModel::AddSocket(CPlexSock* pSock) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sockets.insert(pSock);
}

void CPlexSockModel::RemoveSocket(CPlexSock* pSock) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_sockets.erase(pSock);
}

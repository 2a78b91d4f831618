// CPlexSockModel: the socket model of the blocking sockets (CPlexSock and
// the HTTP request socket CWebSocket): one completion port with its I/O
// threads, run through a resource manager, and the list of the sockets
// made on it.
//
// Life: constructed idle; Startup creates the port (when missing) and the
// I/O threads; Stop stops the threads and closes every socket still in the
// model (a caller blocked on one returns with SOCKERR_CLOSED); Cleanup stops
// and deletes the port's epoll instance (the port object itself lives as
// long as the model, so a socket woken late never meets a freed port). The
// model can be started again after either. The sockets made on a model
// must be destroyed before it.
//
// Thread-safety: Startup, Stop and Cleanup are called by the owner; the
// sockets call the rest from any thread.
#pragma once

#include <mutex>
#include <unordered_set>

#include "clibmiscadv/iocpinst.h"
#include "vezeveza/gnu2win.h"

class CPlexSock;
class ISysRSManager5;

class CPlexSockModel {
public:
    // nIoThreads below 1 counts as 1.
    CPlexSockModel(ISysRSManager5* pISysRSManager, int nIoThreads);
    // Cleanup.
    virtual ~CPlexSockModel();
    CPlexSockModel(const CPlexSockModel&) = delete;
    CPlexSockModel& operator=(const CPlexSockModel&) = delete;

    // True when the port and its I/O threads run (also when they ran
    // already); false without a manager or when the system refuses.
    BOOL Startup();
    void Stop();
    void Cleanup();
    BOOL IsStarted() const;

    // The port while the model runs, else null. Sockets use it; the pointer
    // stays valid for the model's life.
    CIocpInst* GetIocpInst();
    ISysRSManager5* GetRSManager() const { return m_pISysRSManager; }
    int GetSocketCount() const;

    // Called by the sockets' constructors and destructors.
    void AddSocket(CPlexSock* pSock);
    void RemoveSocket(CPlexSock* pSock);

private:
    ISysRSManager5* m_pISysRSManager;
    int m_nIoThreads;
    mutable std::mutex m_lock;
    CIocpInst m_iocp;
    bool m_bStarted = false;
    std::unordered_set<CPlexSock*> m_sockets;
};

// CSkepClient: one user of a client model, bound to at most one connection
// at a time; the base of the protocol clients (the TC client).
//
// Reference counted (the creator holds the first reference); the
// connection's heartbeat runs the client's OnHeartBeat on the model's
// heartbeat thread while the two are bound.
//
// Thread-safety: the reference operations and GetPeer may run on any
// thread; BindPeer runs under the lock its caller names.
#pragma once

#include <atomic>
#include <mutex>

#include "vezeveza/gnu2win.h"

class CSkepCliModel;
class CSkepPeer;

class CSkepClient {
public:
    explicit CSkepClient(CSkepCliModel* pCliModel);
    // Unbinds a connection still bound.
    virtual ~CSkepClient();
    CSkepClient(const CSkepClient&) = delete;
    CSkepClient& operator=(const CSkepClient&) = delete;

    virtual LONG AddRef();
    // Deletes the client at zero.
    virtual LONG DelRef();
    virtual LONG AddRef(const char* lpszFile, int nLine);
    virtual LONG DelRef(const char* lpszFile, int nLine);
    // The heartbeat hook; nothing here.
    virtual void OnHeartBeat();
    // Binds the connection (null: none) under the lock (null: none): the
    // new one is referenced and told its client, the old one released and
    // told it has none.
    virtual void BindPeer(CSkepPeer* pPeer, CRITICAL_SECTION* pLock);

    // The bound connection with a reference taken, or null.
    CSkepPeer* GetPeer();
    // A reference unless the client is already being destroyed.
    BOOL TryAddRef();
    CSkepCliModel* m_pCliModel;

protected:
    std::atomic<LONG> m_nRefs{1};
    std::mutex m_peerLock;
    CSkepPeer* m_pPeer = nullptr;
};

// CShortLink: one extra connection of the short-link pool to the quote
// cluster, beside the main quote session. A link owns a session of its own,
// made through the session manager under its own name and set up to close
// itself when idle (CO_LAZYCON); it carries one request at a time, keeps at
// most one job parked while its session connects, and hands its session's
// events, one per notification, to its owner.
//
// The balance link "ShortLink_Balance" only learns the cluster's best host
// (it balances, "LazyTimeOut" 3); ordinary links "XXXXXX_ShortLink_<n>" are
// pinned to a host ("HostID", "HaveBalance" 0 on the engine client) and mark
// their jobs "NoTouch".
//
// Lifetime: reference counted, starting at 0; every holder (the pool's
// lists and maps, its routines while they work) takes a reference. The last
// Release destroys the session by name.
//
// Thread-safety: OnMsgNotify runs on the engine thread that appends the
// session's event; the other operations are called by the pool under its
// base lock or from its own paths. The marks are atomic; the parked job is
// guarded by a lock of the link's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "SessionManager/appcore/IAppCore.h"
#include "SessionManager/appcore/ISession.h"

class CShortLink;

// Who receives a link's events (the pool).
class IShortLinkOwner {
public:
    virtual void OnLinkEvent(CShortLink* pLink, kiv::mobile::SessionEvent* pEvent) = 0;

protected:
    ~IShortLinkOwner() = default;
};

class CShortLink : public kiv::mobile::IMsgNotify {
public:
    static constexpr const char* kBalanceName = "ShortLink_Balance";

    CShortLink(IShortLinkOwner* pOwner, kiv::mobile::IAppCore* pCore);
    CShortLink(const CShortLink&) = delete;
    CShortLink& operator=(const CShortLink&) = delete;

    long AddRef() { return ++m_nRef; }
    // Destroys the link when the count reaches 0 -> the new count.
    long Release();

    void SetInfo(const char* pszHostID, const char* pszOID, const char* pszClusterID);
    // Makes and sets up the session; runs once -> true.
    bool Create(unsigned nIndex, int nLazyTimeOut, bool bBalance);
    // Marks the connect and asks the session to connect.
    void Connect();
    // Releases the parked job, clears SendPending, exits the session without
    // detaching it.
    void Close();
    // A new "CTAJob_Redirect" job marked "NoTouch" (one reference for the
    // caller), or null without a session or job.
    kiv::taapi::IJob* CreateJob();
    // Parks the job (a reference is taken), releasing one parked before.
    void SetPending(kiv::taapi::IJob* pJob);
    // Takes the parked job out: the caller receives its reference (null:
    // none).
    kiv::taapi::IJob* TakePending();
    bool HasPending();

    // Takes one event of the session and hands it to the owner.
    void OnMsgNotify() override;

    kiv::mobile::ISession* GetSession() const { return m_pSession; }
    const std::string& GetName() const { return m_strName; }
    bool IsBalance() const { return m_bBalance; }
    // Connected and logged in.
    bool IsReady();
    bool IsConnected();

    std::atomic<bool> m_bConnectPending{false};
    std::atomic<bool> m_bSendPending{false};
    std::atomic<bool> m_bFailed{false};
    std::atomic<int> m_nJobsMade{0};
    std::atomic<int> m_nAnswers{0};
    std::atomic<std::int64_t> m_tLastExecTime;  // seconds since 1970

private:
    ~CShortLink() override;

    IShortLinkOwner* m_pOwner;
    kiv::mobile::ISession* m_pSession = nullptr;  // one reference held
    kiv::mobile::IAppCore* m_pCore;
    std::string m_strOID, m_strClusterID, m_strHostID, m_strName;
    bool m_bCreated = false;
    unsigned m_nIndex = 0;
    bool m_bBalance = false;
    std::int64_t m_tCreated;
    std::mutex m_pendingLock;
    kiv::taapi::IJob* m_pJobPending = nullptr;  // one reference held
    std::atomic<long> m_nRef{0};
};

// CTAClient: one engine client (kiv::taapi::IClient): a class of link
// ("CT_INET", family 11 unless its cluster names another), the cluster it
// connects to, the identity it presents when it opens a link, and the link
// it holds at most one of at a time. Its jobs run on that link.
//
// Properties: see taapi/taapi.h. Thread-safe: options are read and written
// under the client's lock; the link is replaced only by the open and close
// jobs and by the link itself when it dies.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "taapi/src/tapacket.h"
#include "taapi/src/taprotocol.h"
#include "taapi/taapi.h"

class CTAEngine;
class CTAPeer;

class CTAClient : public kiv::taapi::IClient {
public:
    // nFamily: the packet family of the class (TA_FAMILY_*).
    CTAClient(CTAEngine* pEngine, const char* pszClassName, int nFamily, int nClusterID);
    CTAClient(const CTAClient&) = delete;
    CTAClient& operator=(const CTAClient&) = delete;

    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;
    // The owner's release: the client's link is closed (without a report),
    // then the owner's reference given back. Jobs and links keep the object
    // alive with references of their own (AddRef, ReleaseRef).
    int Release() override;
    void AddRef();
    int ReleaseRef();
    // Runs a job bound to this client; FALSE for another client's job or a
    // running one.
    BOOL Execute(kiv::taapi::IJob* pJob) override;

    CTAEngine* GetEngine() const { return m_pEngine; }
    const std::string& GetClassName() const { return m_strClassName; }
    int GetFamily() const { return m_nFamily; }
    int GetClusterID() const;
    CTAIdentity GetIdentity() const;
    BOOL GetHaveBalance() const;

    // The link jobs run on, with a reference (release it), or null.
    CTAPeer* GetLink() const;
    // Makes an opened link the client's link (referencing it), with the host
    // it reached and the addresses of its two ends; a link held before is
    // closed quietly. A client its owner has released closes the link
    // instead.
    void AttachLink(CTAPeer* pPeer, int nHostID, const std::string& strEthernetIp,
                    const std::string& strInternetIp);
    // Forgets the link when it is the client's; true when it was.
    BOOL DetachLink(CTAPeer* pPeer);
    // A frame the server sent unasked on the client's link (I/O thread).
    // Client families that take pushes override it; here it is logged and
    // dropped.
    virtual void OnPush(CTAPeer* pPeer, CTAFrame& frame);
    // The frame the link sends when it has been idle: the engine's
    // heartbeat here; client families with a heartbeat of their own fill it
    // in (called on the timer thread).
    virtual void BuildHeartbeat(CTAFrame& frame);

protected:
    // The client's link changed: pLink is the new one, or null when the
    // client has none any more. Called after the change, without the lock.
    virtual void OnLinkChanged(CTAPeer* pLink);

    ~CTAClient() override;

private:
    CTAEngine* m_pEngine;
    const std::string m_strClassName;
    const int m_nFamily;
    std::atomic<int> m_nRefs{1};

    mutable std::mutex m_lock;
    BOOL m_bReleased = FALSE;  // the owner gave its reference back
    int m_nClusterID;
    int m_nSeparator = 0;
    BOOL m_bHaveBalance = TRUE;
    CTAIdentity m_identity;
    std::string m_strKivPName;
    int m_nQSID = 0;
    std::string m_strQSID;
    CTAPeer* m_pLink = nullptr;
    int m_nHostID = 0;
    std::string m_strEthernetIp;
    std::string m_strInternetIp;
};

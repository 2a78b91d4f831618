// The open jobs: "CTAJob_Open" opens its client's link to a host of the
// client's cluster; "CTAJob_OpenEx" does the same and then asks the server
// for its time ("ServerNow").
//
// Which hosts: "HostID" (not 0) names one; otherwise, with "UseBalance" 1 and
// a client that balances ("HaveBalance"), every host of the cluster with a
// weight above 0 (only those of the carrier "YYS" when some host has it);
// otherwise the cluster's first host.
//
// Balancing: all chosen hosts are opened at once; a host's score is the
// time its open took (connect and handshake) times 100 over its weight, and
// the lowest score wins. The job decides as soon as no host still opening
// could beat the best score, or when the window ("BalanceTimeout", else the
// engine's) ends; the other links are closed. With "UseIPV6" and an
// "IPV4ToIPV6" prefix, IPv4 host addresses are reached through the prefix.
//
// Results: ErrType 0 with the client holding the link ("HostID",
// "EthernetIp", "InternetIp" of the client tell where); 10003 when the
// cluster is not configured; 10005 with the last reason when no host opened.
// A client whose link is open already finishes at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "taapi/src/tajob.h"

class CTAPeer;
struct CTAClusterConfig;

class CTAJob_Open : public CTAJob {
public:
    explicit CTAJob_Open(const char* pszClassName) : CTAJob(pszClassName) {}
    BOOL SetV(const char* pszKey, va_list args) override;
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    ~CTAJob_Open() override;
    void Run() override;
    void OnFinished() override;
    BOOL UsesJobTimeOut() const override { return FALSE; }
    // The client holds the opened link; the job finishes here.
    virtual void Opened(CTAPeer* pPeer);

private:
    struct Attempt {
        CTAPeer* m_pPeer = nullptr;  // referenced
        int m_nHostID = 0;
        int m_nWeight = 100;
        BOOL m_bDone = FALSE;
        BOOL m_bOpened = FALSE;
        std::int64_t m_nElapsedMs = 0;
    };

    void OnAttempt(std::uint64_t nGeneration, size_t nIndex, CTAPeer* pPeer, BOOL bOpened,
                   const std::string& strError);
    void OnWindowEnd();
    void OnDecideTimer();
    // Under m_lock: the index of the winner, -1 to wait, -2 when every host
    // failed; nElapsedMs counts from the start. May arm the decision timer.
    int Judge(std::int64_t nElapsedMs, BOOL bWindowOver);
    void Resolve(int nWinner);
    std::string AddressOf(const std::string& strAddress) const;

    int m_nUseBalance = 0;
    int m_nHostID = 0;
    int m_nBalanceTimeout = 0;
    int m_nUseIPV6 = 0;
    std::string m_strIPV4ToIPV6;
    std::string m_strYYS;

    std::vector<Attempt> m_attempts;
    std::uint64_t m_nGeneration = 0;  // of the run the attempts belong to
    std::int64_t m_nStartMs = 0;
    BOOL m_bResolved = FALSE;
    std::uint64_t m_nWindowTimer = 0;
    std::uint64_t m_nDecideTimer = 0;
    std::string m_strLastError;
};

class CTAJob_OpenEx : public CTAJob_Open {
public:
    explicit CTAJob_OpenEx(const char* pszClassName) : CTAJob_Open(pszClassName) {}
    BOOL GetV(const char* pszKey, va_list args) override;

protected:
    void Opened(CTAPeer* pPeer) override;

private:
    int m_nServerNow = 0;
};

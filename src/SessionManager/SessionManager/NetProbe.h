// The session manager's network probes, which the sessions' open jobs use:
// whether the machine sits on an IPv6-only network (an IPv6 DNS server and a
// global IPv6 address), and the first address a host name resolves to, by
// which a network that synthesises IPv6 addresses from IPv4 ones shows its
// prefix.
//
// Each probe reads its source through INetProbeSource: the interface list,
// the resolver's DNS servers and the resolver, so tests feed them. The
// system's source reads getifaddrs, /etc/resolv.conf and getaddrinfo with
// AI_V4MAPPED | AI_ADDRCONFIG. Lines go to the framework log.
//
// Thread-safety: the probes keep no state; the source is set before the
// sessions open links.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// One address of one interface.
struct NetAddress {
    std::string strInterface;
    bool bUp = false;
    bool bLoopback = false;
    int nFamily = 0;         // AF_INET or AF_INET6; others are not listed
    std::string strAddress;  // text; empty when it could not be converted
};

class INetProbeSource {
public:
    virtual ~INetProbeSource() = default;
    // Every IPv4 and IPv6 address of every interface -> false when the
    // interfaces cannot be listed.
    virtual bool ListAddresses(std::vector<NetAddress>* pAddresses) = 0;
    // The resolver's DNS servers as written in its state -> false when the
    // state cannot be read.
    virtual bool ListDnsServers(std::vector<std::string>* pServers) = 0;
    // The text of the first address the host resolves to (service "http",
    // any family, stream sockets) -> 0, or the resolver's error code.
    virtual int ResolveFirst(const char* pszHost, std::string* pText) = 0;
};

class CSystemNetProbeSource : public INetProbeSource {
public:
    // The resolver state's file.
    explicit CSystemNetProbeSource(const char* pszResolvConf = "/etc/resolv.conf");
    bool ListAddresses(std::vector<NetAddress>* pAddresses) override;
    bool ListDnsServers(std::vector<std::string>* pServers) override;
    int ResolveFirst(const char* pszHost, std::string* pText) override;

private:
    std::string m_strResolvConf;
};

class CNetProbe {
public:
    // Null: the system's source.
    explicit CNetProbe(INetProbeSource* pSource = nullptr);
    void SetSource(INetProbeSource* pSource);

    // An up, non-loopback interface has an IPv6 address that is not
    // link-local ("fe80").
    bool HasGlobalIPv6Address();
    // Some DNS server is IPv6 and HasGlobalIPv6Address holds; the
    // interfaces are not listed otherwise.
    bool IsIPv6OnlyNetwork();
    // The first address the host resolves to, as text; empty when it does
    // not resolve.
    std::string ResolveHostAddress(const char* pszHost);

private:
    INetProbeSource* Source();

    std::atomic<INetProbeSource*> m_pSource;
};

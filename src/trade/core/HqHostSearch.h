// HqHostSearch: measures, one worker thread per host, how fast each quote
// host answers the probe request, and picks the fastest. A waiter thread
// waits until every host but one has answered (or failed), or at most 4 s,
// then picks the measured host with the smallest round trip (the first of
// equal times) and hands its index, or -1, to the main thread. The wait is
// a timed one: it ends at its limit by itself, so no timer on the main
// thread has to wake the waiter.
//
// A worker first asks for the host's proper address (the host's IPv6
// address when it has one, the address itself when it has none, empty
// when the lookup failed) and connects by it: over IPv6 to that address;
// over IPv4 when it is the address itself; and, when the lookup failed for
// an IPv4 address written as text, over IPv6 through the NAT64 prefix
// first and over IPv4 when that fails.
//
// The workers and the waiter share only a state object they co-own; the
// result goes to the main thread through a guarded reference and is
// dropped when the guard's object is gone. The search object stops its
// threads' waits and joins them when it goes or starts anew, so none
// outlives it and none keeps it waiting longer than a look at the stop
// flag (50 ms) or a host-name lookup.
//
// Thread-safety: Start and the destructor on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class QObject;

struct HqProbeSite {
    QString ip;
    int port = 0;
    bool bfindbest = false;  // measured
    double ntime = -1;       // seconds the connect took; -1 before or when it failed
    double stime = -1;       // seconds from sending to the end of the answer
};

// One connect attempt of a probe: the address family and the address.
struct HqProbeRoute {
    int family = 0;  // AF_INET or AF_INET6
    QString address;
    bool operator==(const HqProbeRoute&) const = default;
};

struct HqSearchTiming {
    std::chrono::milliseconds wait{4000};  // the waiter's limit
    std::chrono::milliseconds io{10000};   // per connect, send and answer
};

class HqHostSearch {
public:
    static constexpr double kFailedTime = 9999999999.0;

    using Timing = HqSearchTiming;
    // The proper address of a host and port (blocking; called on the
    // workers): "" when the lookup fails, else the host's last IPv6
    // address, or the host unchanged when it has none.
    using ProperAddress = std::function<QString(const QString& host, int port)>;

    HqHostSearch() = default;
    ~HqHostSearch();
    HqHostSearch(const HqHostSearch&) = delete;
    HqHostSearch& operator=(const HqHostSearch&) = delete;

    // Starts a search unless one runs (false then). done runs on the main
    // thread with the best index and the measured sites, unless guard is
    // gone by then.
    bool Start(std::vector<HqProbeSite> sites, const QByteArray& probeBody, QObject* guard,
               std::function<void(int best, const std::vector<HqProbeSite>& sites)> done,
               HqSearchTiming timing = HqSearchTiming());
    bool running() const;
    // The lookup the workers use; without one every host is its own
    // proper address (connected over IPv4).
    void setProperAddress(ProperAddress lookup) { m_properAddress = std::move(lookup); }

    // The pick: measured, connected, with the smallest round trip below
    // 10000 s; -1 for none.
    static int PickBest(const std::vector<HqProbeSite>& sites);
    // The connect attempts for a host address given its proper address, in
    // the order they are tried.
    static std::vector<HqProbeRoute> Routes(const QString& address, const QString& proper);
    // Probes one host over TCP: connect by its routes, the 10-byte header
    // and the body, the answer read until it is whole.
    // A stop flag that turns true ends every wait at once (the site then
    // counts as failed).
    static void ProbeSite(HqProbeSite& site, const QByteArray& probeBody, std::chrono::milliseconds io,
                          const ProperAddress& lookup = {}, const std::atomic<bool>* stop = nullptr);

    // The host id to make the default after a search, when the best site
    // is a host of the cluster other than its "DefHost"; none otherwise.
    static std::optional<QString> BalanceHostId(const QVariantMap& cluster, const QVariantList& hosts,
                                                const HqProbeSite& best);

private:
    struct State;
    void StopAndJoin();

    ProperAddress m_properAddress;
    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_threads;
};

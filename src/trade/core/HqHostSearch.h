// HqHostSearch: measures, one worker thread per host, how fast each quote
// host answers the probe request, and picks the fastest. A waiter thread
// waits until every host but one has answered (or failed), or at most 4 s,
// then picks the measured host with the smallest round trip (the first of
// equal times) and hands its index, or -1, to the main thread.
//
// The workers and the waiter share only a state object they co-own; the
// result goes to the main thread through a guarded reference and is
// dropped when the guard's object is gone. The search object joins its
// threads when it goes, so none outlives it.
//
// Thread-safety: Start and the destructor on the main thread.
#pragma once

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

struct HqSearchTiming {
    std::chrono::milliseconds wait{4000};  // the waiter's limit
    std::chrono::milliseconds io{10000};   // per connect, send and answer
};

class HqHostSearch {
public:
    static constexpr double kFailedTime = 9999999999.0;

    using Timing = HqSearchTiming;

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

    // The pick: measured, connected, with the smallest round trip below
    // 10000 s; -1 for none.
    static int PickBest(const std::vector<HqProbeSite>& sites);
    // Probes one host over TCP: connect, the 10-byte header and the body,
    // the answer read until it is whole.
    static void ProbeSite(HqProbeSite& site, const QByteArray& probeBody, std::chrono::milliseconds io);

    // The host id to make the default after a search, when the best site
    // is a host of the cluster other than its "DefHost"; none otherwise.
    static std::optional<QString> BalanceHostId(const QVariantMap& cluster, const QVariantList& hosts,
                                                const HqProbeSite& best);

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_threads;
};

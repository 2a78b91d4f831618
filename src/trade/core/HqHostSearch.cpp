#include "trade/core/HqHostSearch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtEndian>

#include "ui/common/HostAddress.h"
#include "ui/platform/Timer.h"

struct HqHostSearch::State {
    std::mutex mutex;
    std::condition_variable condition;
    int threadCount = 0;  // minus the hosts still being measured
    bool running = false;
    std::vector<HqProbeSite> sites;
    // Set when the search goes or a new one starts: every wait ends.
    std::atomic<bool> stop{false};
};

namespace {

using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The longest a worker waits before it looks at the stop flag again.
constexpr std::chrono::milliseconds kStopLook{50};

// True when the socket is ready for events within timeout; false after
// the time-out, an error or a stop.
bool WaitFor(int fd, short events, std::chrono::milliseconds timeout, const std::atomic<bool>* stop) {
    const SteadyClock::time_point end = SteadyClock::now() + timeout;
    for (;;) {
        if (stop && stop->load()) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now());
        if (left.count() < 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min(left, kStopLook).count()));
        if (ready < 0 && errno != EINTR) return false;
        if (ready == 1) return (entry.revents & events) != 0;
    }
}

// A socket connected over the route's family, or -1.
int Connect(const HqProbeRoute& route, int port, std::chrono::milliseconds timeout, const std::atomic<bool>* stop) {
    if (route.address.isEmpty()) return -1;
    addrinfo hints{};
    hints.ai_family = route.family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(route.address.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int result = -1;
    for (addrinfo* at = found; at && result < 0; at = at->ai_next) {
        const int fd = ::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) continue;
        int error = 0;
        socklen_t length = sizeof error;
        const bool connected = ::connect(fd, at->ai_addr, at->ai_addrlen) == 0 ||
                               (errno == EINPROGRESS && WaitFor(fd, POLLOUT, timeout, stop) &&
                                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0);
        if (connected) result = fd;
        else ::close(fd);
    }
    ::freeaddrinfo(found);
    return result;
}

bool SendAll(int fd, const QByteArray& bytes, std::chrono::milliseconds timeout, const std::atomic<bool>* stop) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT, timeout, stop)) return false;
        const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += n;
    }
    return true;
}

}  // namespace

HqHostSearch::~HqHostSearch() { StopAndJoin(); }

void HqHostSearch::StopAndJoin() {
    if (m_state) {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
        m_state->condition.notify_all();
    }
    for (std::thread& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
}

bool HqHostSearch::running() const {
    if (!m_state) return false;
    const std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

int HqHostSearch::PickBest(const std::vector<HqProbeSite>& sites) {
    int best = -1;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        const HqProbeSite& site = sites[i];
        if (!site.bfindbest || site.ntime < 0 || site.stime < 0 || site.stime >= 10000) continue;
        if (best < 0 || site.stime < sites[static_cast<std::size_t>(best)].stime) best = static_cast<int>(i);
    }
    return best;
}

std::vector<HqProbeRoute> HqHostSearch::Routes(const QString& address, const QString& proper) {
    if (proper.isEmpty() && HostAddress::IsIPv4Literal(address))
        return {{AF_INET6, HostAddress::Nat64Address(address).value_or(QString())}, {AF_INET, address}};
    if (proper == address) return {{AF_INET, address}};
    return {{AF_INET6, proper}};
}

void HqHostSearch::ProbeSite(HqProbeSite& site, const QByteArray& probeBody, std::chrono::milliseconds io,
                             const ProperAddress& lookup, const std::atomic<bool>* stop) {
    site.bfindbest = true;
    const QString proper = lookup ? lookup(site.ip, site.port) : site.ip;
    const SteadyClock::time_point connectStart = SteadyClock::now();
    int fd = -1;
    for (const HqProbeRoute& route : Routes(site.ip, proper))
        if ((fd = Connect(route, site.port, io, stop)) >= 0) break;
    if (fd < 0) {
        site.ntime = -1;
        return;
    }
    site.ntime = SecondsSince(connectStart);
    QByteArray frame;
    const auto put16 = [&frame](std::uint16_t value) {
        const std::uint16_t le = qToLittleEndian(value);
        frame.append(reinterpret_cast<const char*>(&le), 2);
    };
    frame.append('\0');
    put16(1);
    put16(1);
    frame.append('\1');
    put16(static_cast<std::uint16_t>(probeBody.size()));
    put16(static_cast<std::uint16_t>(probeBody.size()));
    frame.append(probeBody);
    const SteadyClock::time_point sendStart = SteadyClock::now();
    if (!SendAll(fd, frame, io, stop)) {
        site.stime = kFailedTime;
        ::close(fd);
        return;
    }
    QByteArray answer;
    char piece[10240];
    while (WaitFor(fd, POLLIN, io, stop)) {
        const ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n <= 0) break;
        answer.append(piece, n);
        if (n == static_cast<ssize_t>(sizeof piece)) break;
        if (answer.size() >= 14 && answer.size() == qFromLittleEndian<std::uint16_t>(answer.constData() + 12) + 16)
            break;
    }
    site.stime = SecondsSince(sendStart);
    ::close(fd);
}

bool HqHostSearch::Start(std::vector<HqProbeSite> sites, const QByteArray& probeBody, QObject* guard,
                         std::function<void(int, const std::vector<HqProbeSite>&)> done, Timing timing) {
    if (running()) return false;
    // The last search's result is out; hosts it still measures no longer
    // matter.
    StopAndJoin();
    for (HqProbeSite& site : sites) {
        site.bfindbest = false;
        site.ntime = -1;
    }
    auto state = std::make_shared<State>();
    state->running = true;
    state->threadCount = -static_cast<int>(sites.size());
    state->sites = std::move(sites);
    m_state = state;
    QPointer<QObject> target(guard);
    m_threads.emplace_back([state, target, done = std::move(done), timing] {
        std::vector<HqProbeSite> measured;
        int best = -1;
        {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->condition.wait_for(lock, timing.wait, [&] { return state->threadCount >= -1 || state->stop; });
            best = PickBest(state->sites);
            measured = state->sites;
            state->running = false;
        }
        kiv::platform::postToMain(target, [done, best, measured] {
            if (done) done(best, measured);
        });
    });
    for (std::size_t i = 0; i < state->sites.size(); ++i) {
        m_threads.emplace_back([state, i, probeBody, timing, lookup = m_properAddress] {
            HqProbeSite site;
            {
                const std::lock_guard<std::mutex> lock(state->mutex);
                site = state->sites[i];
            }
            ProbeSite(site, probeBody, timing.io, lookup, &state->stop);
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->sites[i] = site;
            ++state->threadCount;
            state->condition.notify_all();
        });
    }
    return true;
}

std::optional<QString> HqHostSearch::BalanceHostId(const QVariantMap& cluster, const QVariantList& hosts,
                                                   const HqProbeSite& best) {
    for (const QVariant& entry : hosts) {
        const QVariantMap host = entry.toMap();
        if (host.value(QStringLiteral("Addr")).toString() != best.ip ||
            host.value(QStringLiteral("Port")).toString().trimmed().toInt() != best.port)
            continue;
        const QString id = host.value(QStringLiteral("ID")).toString();
        if (id == cluster.value(QStringLiteral("DefHost")).toString()) return std::nullopt;
        return id;
    }
    return std::nullopt;
}

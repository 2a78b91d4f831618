// CIocpWaitSet: where a thread that serves a receive itself
// (CIocpInst::ServeRecv) waits: an epoll set of the sockets it served and a
// bell its other wakers ring. The set keeps the sockets between servings,
// so that a serving costs one wait and no setting up; a socket leaves it
// when it closes, or when its arrival wakes the set's thread while that
// serves another socket.
//
// One thread waits in a set at a time; any thread rings it.
#pragma once

#include <cstdint>
#include <mutex>

class CIocpWaitSet {
public:
    // Events of the bell carry this key; a socket's carry its own (never 0).
    static constexpr std::uint64_t kBellKey = 0;

    CIocpWaitSet();
    ~CIocpWaitSet();
    CIocpWaitSet(const CIocpWaitSet&) = delete;
    CIocpWaitSet& operator=(const CIocpWaitSet&) = delete;

    // False when the system refused the set or its bell.
    bool IsValid() const { return m_hEpoll >= 0 && m_hBell >= 0; }
    // Ends the current or next wait; stays rung until Silence.
    void Ring();
    // Takes a ring away, so that the next wait waits.
    void Silence();

    int GetEpoll() const { return m_hEpoll; }
    // Unique for the life of the process (descriptors are reused).
    std::uint64_t GetId() const { return m_nId; }

private:
    int m_hEpoll = -1;
    int m_hBell = -1;  // eventfd
    std::mutex m_lock;
    bool m_bRung = false;  // under the lock: the bell holds a ring
    const std::uint64_t m_nId;
};

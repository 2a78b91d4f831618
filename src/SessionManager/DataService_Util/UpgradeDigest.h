// CUpgradeDigest: the MD5 and the SHA-256 of a package's bytes, summed on a
// thread of its own while the pieces are written, so that the checks of a
// complete file neither read it back nor hold up the transfer: the next
// piece travels while the last one is summed.
//
// A sum covers a file written from its first byte in one go; a transfer
// resumed from the disk has none, and its checks read the file.
//
// Thread-safety: one caller at a time (the upgrade service holds its run
// lock); the worker only touches the queue under the object's lock and the
// sums until it is joined.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "security/md5.h"
#include "security/sha2core.h"

class CUpgradeDigest {
public:
    struct Sums {
        std::uint8_t md5[16];
        std::uint8_t sha256[32];
        bool bMD5;  // the MD5 was asked for
    };

    CUpgradeDigest() = default;
    ~CUpgradeDigest();
    CUpgradeDigest(const CUpgradeDigest&) = delete;
    CUpgradeDigest& operator=(const CUpgradeDigest&) = delete;

    // Starts over for a file whose first byte comes next; the MD5 only when
    // asked for.
    void Start(bool bMD5);
    // The next bytes of the file (copied); ignored when not started. Waits
    // while the worker is far behind.
    void Feed(const char* pData, std::size_t nLength);
    // Forgets the sum (a transfer that stops or goes on from the disk).
    void Stop();
    // The sums of the bytes fed since Start once they are done; false when
    // not started or when other than nLength bytes were fed. Stops.
    bool Finish(std::uint64_t nLength, Sums* pSums);

private:
    void Run();
    // Ends the worker; its queue is summed first unless dropped.
    void Join(bool bDrop);

    std::mutex m_lock;
    std::condition_variable m_wake;  // a piece, the end, or room in the queue
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spare;  // emptied buffers for the next pieces
    bool m_bEnd = false;
    std::thread m_worker;

    bool m_bStarted = false;
    std::uint64_t m_nFed = 0;
    MD5Context m_md5{};
    security::Sha256State m_sha{};
    Sums m_sums{};
};

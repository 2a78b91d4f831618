// CUpgradeWriter: writes the pieces of a package's file in order on a
// thread of its own, and sums them (MD5 when asked, SHA-256) when the file
// is written from its first byte. The next piece travels while the last one
// goes to the disk, and the checks of a complete file need not read it back.
//
// Written() is the end of the bytes written and flushed so far: what a saved
// state may claim. A write that fails drops the pieces after it; the caller
// learns of it at its next Write or at Finish.
//
// Thread-safety: one caller at a time (the upgrade service holds its run
// lock); the worker touches the queue and the counts under the object's
// lock, the file and the sums only until it is joined.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "security/md5.h"
#include "security/sha2core.h"

class CUpgradeWriter {
public:
    struct Sums {
        std::uint8_t md5[16];
        std::uint8_t sha256[32];
        bool bMD5;  // the MD5 was asked for
    };

    CUpgradeWriter() = default;
    // Writes what is still queued.
    ~CUpgradeWriter();
    CUpgradeWriter(const CUpgradeWriter&) = delete;
    CUpgradeWriter& operator=(const CUpgradeWriter&) = delete;

    // Starts writing to the file (not owned; open until End or Finish),
    // positioned at the offset. Sums only from offset 0; the MD5 only when
    // asked for. Writes in the caller's thread when no thread can start.
    void Start(FILE* pFile, std::uint64_t nOffset, bool bMD5);
    // Queues the next bytes of the file (copied); waits while the worker is
    // far behind. False, queueing nothing, after a write failed or when not
    // started.
    bool Write(const char* pData, std::size_t nLength);
    std::uint64_t Written();
    // Writes what is queued and lets the file go; false when a write
    // failed. The sums are taken when the file was written from its first
    // byte and ends at nLength (*pbSums says whether they were).
    bool Finish(std::uint64_t nLength, Sums* pSums, bool* pbSums);
    // Writes what is queued and lets the file go, without sums.
    void End();

private:
    void Run();
    // Writes and sums one piece -> false when the write failed.
    bool Put(const std::string& piece);
    void Join();

    std::mutex m_lock;
    std::condition_variable m_wake;  // a piece, the end, or room in the queue
    std::deque<std::string> m_queue;
    std::vector<std::string> m_spare;  // emptied buffers for the next pieces
    bool m_bEnd = false;
    bool m_bFailed = false;
    std::uint64_t m_nWritten = 0;
    std::thread m_worker;

    FILE* m_pFile = nullptr;
    bool m_bStarted = false;
    bool m_bSum = false;
    MD5Context m_md5{};
    security::Sha256State m_sha{};
    Sums m_sums{};
};

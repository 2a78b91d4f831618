#include "SessionManager/DataService_Util/UpgradeWriter.h"

#include <system_error>
#include <utility>

namespace {

// Pieces waiting for the disk before Write waits: about 2 MB of pieces.
constexpr std::size_t kMaxQueued = 32;
// A larger buffer (a whole file in one answer) is not kept for reuse.
constexpr std::size_t kMaxSpare = 1024 * 1024;

}  // namespace

CUpgradeWriter::~CUpgradeWriter() { Join(); }

void CUpgradeWriter::Start(FILE* pFile, std::uint64_t nOffset, bool bMD5) {
    Join();
    m_pFile = pFile;
    m_bStarted = pFile != nullptr;
    m_bSum = nOffset == 0;
    m_sums = Sums{};
    m_sums.bMD5 = bMD5;
    MD5Init(&m_md5);
    security::Sha256Start(&m_sha, false);
    m_bEnd = false;
    m_bFailed = false;
    m_nWritten = nOffset;
    if (!m_bStarted) return;
    try {
        m_worker = std::thread(&CUpgradeWriter::Run, this);
    } catch (const std::system_error&) {
        // Write puts every piece itself.
    }
}

bool CUpgradeWriter::Write(const char* pData, std::size_t nLength) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_bStarted || m_bFailed) return false;
    if (nLength == 0) return true;
    std::string piece;
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    }
    lock.unlock();
    piece.assign(pData, nLength);
    lock.lock();
    if (!m_worker.joinable()) {
        lock.unlock();
        const bool ok = Put(piece);
        lock.lock();
        if (ok) m_nWritten += nLength;
        m_bFailed = !ok;
        return ok;
    }
    m_wake.wait(lock, [this] { return m_queue.size() < kMaxQueued || m_bFailed; });
    if (m_bFailed) return false;
    m_queue.push_back(std::move(piece));
    lock.unlock();
    m_wake.notify_all();
    return true;
}

std::uint64_t CUpgradeWriter::Written() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nWritten;
}

bool CUpgradeWriter::Finish(std::uint64_t nLength, Sums* pSums, bool* pbSums) {
    Join();
    *pbSums = false;
    if (!m_bStarted) return true;
    m_bStarted = false;
    m_pFile = nullptr;
    if (m_bFailed) return false;
    if (m_bSum && m_nWritten == nLength) {
        *pSums = m_sums;
        if (m_sums.bMD5) MD5Final(pSums->md5, &m_md5);
        security::Sha256Finish(&m_sha, pSums->sha256);
        *pbSums = true;
    }
    return true;
}

void CUpgradeWriter::End() {
    Join();
    m_bStarted = false;
    m_pFile = nullptr;
}

bool CUpgradeWriter::Put(const std::string& piece) {
    if (std::fwrite(piece.data(), 1, piece.size(), m_pFile) != piece.size() || std::fflush(m_pFile) != 0) return false;
    if (!m_bSum) return true;
    if (m_sums.bMD5) MD5Update(&m_md5, piece.data(), static_cast<std::uint32_t>(piece.size()));
    security::Sha256Feed(&m_sha, reinterpret_cast<const std::uint8_t*>(piece.data()),
                         static_cast<std::uint32_t>(piece.size()));
    return true;
}

void CUpgradeWriter::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bEnd || !m_queue.empty(); });
        if (m_queue.empty()) return;
        std::string piece = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        m_wake.notify_all();
        const bool ok = Put(piece);
        lock.lock();
        if (ok) {
            m_nWritten += piece.size();
        } else {
            // The bytes after a hole are of no use.
            m_bFailed = true;
            for (std::string& dropped : m_queue) {
                if (dropped.capacity() <= kMaxSpare) m_spare.push_back(std::move(dropped));
            }
            m_queue.clear();
            m_wake.notify_all();
        }
        if (piece.capacity() <= kMaxSpare) m_spare.push_back(std::move(piece));
    }
}

void CUpgradeWriter::Join() {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bEnd = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

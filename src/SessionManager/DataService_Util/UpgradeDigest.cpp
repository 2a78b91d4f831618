#include "SessionManager/DataService_Util/UpgradeDigest.h"

#include <system_error>
#include <utility>

namespace {

// Pieces waiting to be summed before Feed waits: about 2 MB of pieces.
constexpr std::size_t kMaxQueued = 32;
// A larger buffer (a whole file in one answer) is not kept for reuse.
constexpr std::size_t kMaxSpare = 1024 * 1024;

}  // namespace

CUpgradeDigest::~CUpgradeDigest() { Join(true); }

void CUpgradeDigest::Start(bool bMD5) {
    Join(true);
    m_bStarted = false;
    m_nFed = 0;
    m_sums = Sums{};
    m_sums.bMD5 = bMD5;
    MD5Init(&m_md5);
    security::Sha256Start(&m_sha, false);
    m_bEnd = false;
    try {
        m_worker = std::thread(&CUpgradeDigest::Run, this);
        m_bStarted = true;
    } catch (const std::system_error&) {
        // No thread: the checks read the file instead.
    }
}

void CUpgradeDigest::Feed(const char* pData, std::size_t nLength) {
    if (!m_bStarted || nLength == 0) return;
    std::unique_lock<std::mutex> lock(m_lock);
    m_wake.wait(lock, [this] { return m_queue.size() < kMaxQueued; });
    std::string piece;
    if (!m_spare.empty()) {
        piece = std::move(m_spare.back());
        m_spare.pop_back();
    }
    piece.assign(pData, nLength);
    m_queue.push_back(std::move(piece));
    m_nFed += nLength;
    lock.unlock();
    m_wake.notify_all();
}

void CUpgradeDigest::Stop() {
    Join(true);
    m_bStarted = false;
}

bool CUpgradeDigest::Finish(std::uint64_t nLength, Sums* pSums) {
    if (!m_bStarted) return false;
    Join(false);
    m_bStarted = false;
    if (m_nFed != nLength) return false;
    *pSums = m_sums;
    if (m_sums.bMD5) MD5Final(pSums->md5, &m_md5);
    security::Sha256Finish(&m_sha, pSums->sha256);
    return true;
}

void CUpgradeDigest::Run() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bEnd || !m_queue.empty(); });
        if (m_queue.empty()) return;
        std::string piece = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        m_wake.notify_all();
        if (m_sums.bMD5) MD5Update(&m_md5, piece.data(), static_cast<std::uint32_t>(piece.size()));
        security::Sha256Feed(&m_sha, reinterpret_cast<const std::uint8_t*>(piece.data()),
                             static_cast<std::uint32_t>(piece.size()));
        lock.lock();
        if (piece.capacity() <= kMaxSpare) m_spare.push_back(std::move(piece));
    }
}

void CUpgradeDigest::Join(bool bDrop) {
    if (!m_worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (bDrop) {
            for (std::string& piece : m_queue) m_spare.push_back(std::move(piece));
            m_queue.clear();
        }
        m_bEnd = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

#include "vezeveza/collection/threadblocks.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "vezeveza/check.h"
#include "vezeveza/collection/clibplex.h"

namespace {

constexpr int kMaxFronts = TClibThreadBlocks::kMaxFronts;

// A chain of free blocks linked through their first word.
struct Magazine {
    void* pHead = nullptr;
    void* pTail = nullptr;
    int nCount = 0;
};

// What one thread keeps of one front: blocks are taken from and given back
// to `current`; `spare` is a full or emptied chain held in reserve.
struct Chain {
    Magazine current;
    Magazine spare;
    std::uint32_t nGeneration = 0;
    // Blocks the thread took less those it gave back (either may be larger):
    // written by the thread only, read by Outstanding on any thread.
    std::atomic<std::int64_t> nOutstanding{0};

    void Count(std::int64_t nDelta) {
        nOutstanding.store(nOutstanding.load(std::memory_order_relaxed) + nDelta,
                           std::memory_order_relaxed);
    }
};

void* Next(void* p) { return *static_cast<void**>(p); }

void Link(void* p, void* pNext) { *static_cast<void**>(p) = pNext; }

}  // namespace

// Whole chains handed back by threads, under their own lock.
struct TClibThreadBlocks::CDepot {
    std::mutex lock;
    std::vector<Magazine> chains;

    void Put(const Magazine& m) {
        if (!m.nCount) return;
        std::lock_guard<std::mutex> guard(lock);
        chains.push_back(m);
    }
    bool Take(Magazine* m) {
        std::lock_guard<std::mutex> guard(lock);
        if (chains.empty()) return false;
        *m = chains.back();
        chains.pop_back();
        return true;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(lock);
        chains.clear();
    }
};

// The chains of one thread, registered from the thread's first use of any
// front until it ends.
struct TClibThreadChains {
    TClibThreadChains();
    ~TClibThreadChains();
    TClibThreadChains(const TClibThreadChains&) = delete;
    TClibThreadChains& operator=(const TClibThreadChains&) = delete;

    Chain chains[kMaxFronts];

    // Fills the thread's empty current chain of the front: from its spare,
    // the depot or the pool. False when the pool has no memory.
    static bool Refill(TClibThreadBlocks& front, Chain& c) {
        Magazine& m = c.current;
        if (c.spare.nCount) {
            m = c.spare;
            c.spare = Magazine();
            return true;
        }
        if (front.m_pDepot->Take(&m)) return true;
        m.pHead = front.m_pAlloc->AllocChain(TClibThreadBlocks::kBatch, &m.nCount, &m.pTail);
        return m.pHead != nullptr;
    }
};

namespace {

// The fronts and the running threads' chains; made once, never destroyed,
// since threads may end after the static objects are gone.
struct Registry {
    std::mutex lock;
    TClibThreadBlocks* fronts[kMaxFronts] = {};
    int nFronts = 0;
    std::vector<TClibThreadChains*> threads;
    // Outstanding counts of threads that ended and of calls passed straight
    // to the pools.
    std::int64_t retired[kMaxFronts] = {};
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();
    return *registry;
}

// Set once the thread's chains are destroyed: from then on the fronts pass
// the thread's calls to the pools.
thread_local bool t_bEnded = false;
thread_local TClibThreadChains t_chains;

// A chain whose pool was emptied by FreeAll since the thread last used it
// holds freed memory: it is dropped unread.
Chain& ChainOf(int nSlot, const std::atomic<std::uint32_t>& generation) {
    Chain& c = t_chains.chains[nSlot];
    const std::uint32_t nGeneration = generation.load(std::memory_order_acquire);
    if (c.nGeneration != nGeneration) {
        c.current = Magazine();
        c.spare = Magazine();
        c.nGeneration = nGeneration;
    }
    return c;
}

}  // namespace

TClibThreadChains::TClibThreadChains() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.threads.push_back(this);
}

TClibThreadChains::~TClibThreadChains() {
    t_bEnded = true;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    for (int i = 0; i < registry.nFronts; ++i) {
        Chain& c = chains[i];
        TClibThreadBlocks* pFront = registry.fronts[i];
        registry.retired[i] += c.nOutstanding.load(std::memory_order_relaxed);
        if (c.nGeneration != pFront->m_nGeneration.load(std::memory_order_acquire)) continue;
        for (Magazine* m : {&c.current, &c.spare}) {
            pFront->m_pDepot->Put(*m);
            *m = Magazine();
        }
    }
    registry.threads.erase(std::remove(registry.threads.begin(), registry.threads.end(), this),
                           registry.threads.end());
}

TClibThreadBlocks::TClibThreadBlocks(TClibFixedAlloc* pAlloc)
    : m_pAlloc(pAlloc), m_pDepot(new CDepot()), m_nSlot(-1) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    CLIBVERIFY(registry.nFronts < kMaxFronts);
    if (registry.nFronts >= kMaxFronts) return;
    m_nSlot = registry.nFronts++;
    registry.fronts[m_nSlot] = this;
}

namespace {

// Calls passed straight to the pool are counted among the retired ones.
void CountDirect(int nSlot, std::int64_t nDelta) {
    if (nSlot < 0) return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.retired[nSlot] += nDelta;
}

}  // namespace

void* TClibThreadBlocks::Alloc() {
    if (m_nSlot < 0 || t_bEnded) {
        void* p = m_pAlloc->Alloc();
        if (p) CountDirect(m_nSlot, 1);
        return p;
    }
    Chain& c = ChainOf(m_nSlot, m_nGeneration);
    Magazine& m = c.current;
    if (!m.nCount && !TClibThreadChains::Refill(*this, c)) return nullptr;
    void* p = m.pHead;
    m.pHead = Next(p);
    if (!--m.nCount) m.pTail = nullptr;
    c.Count(1);
    return p;
}

void TClibThreadBlocks::Free(void* p) {
    if (!p) return;
    if (m_nSlot < 0 || t_bEnded) {
        m_pAlloc->Free(p);
        CountDirect(m_nSlot, -1);
        return;
    }
    Chain& c = ChainOf(m_nSlot, m_nGeneration);
    if (c.current.nCount == kBatch) {
        m_pDepot->Put(c.spare);
        c.spare = c.current;
        c.current = Magazine();
    }
    Magazine& m = c.current;
    if (!m.nCount) m.pTail = p;
    Link(p, m.pHead);
    m.pHead = p;
    ++m.nCount;
    c.Count(-1);
}

void* TClibThreadBlocks::AllocChain(int* pnCount, void** ppTail) {
    *pnCount = 0;
    *ppTail = nullptr;
    if (m_nSlot < 0 || t_bEnded) {
        void* pHead = m_pAlloc->AllocChain(kBatch, pnCount, ppTail);
        if (pHead) CountDirect(m_nSlot, *pnCount);
        return pHead;
    }
    Chain& c = ChainOf(m_nSlot, m_nGeneration);
    if (!c.current.nCount && !TClibThreadChains::Refill(*this, c)) return nullptr;
    const Magazine m = c.current;
    c.current = Magazine();
    c.Count(m.nCount);
    *pnCount = m.nCount;
    *ppTail = m.pTail;
    return m.pHead;
}

void TClibThreadBlocks::FreeChain(void* pHead, void* pTail, int nCount) {
    if (!pHead || nCount <= 0) return;
    if (m_nSlot < 0 || t_bEnded) {
        for (int i = 0; i < nCount; ++i) {
            void* pNext = i + 1 < nCount ? Next(pHead) : nullptr;
            m_pAlloc->Free(pHead);
            pHead = pNext;
        }
        CountDirect(m_nSlot, -nCount);
        return;
    }
    Chain& c = ChainOf(m_nSlot, m_nGeneration);
    c.Count(-nCount);
    Magazine& m = c.current;
    if (m.nCount + nCount <= kBatch) {
        Link(pTail, m.pHead);
        if (!m.nCount) m.pTail = pTail;
        m.pHead = pHead;
        m.nCount += nCount;
        return;
    }
    Link(pTail, nullptr);
    m_pDepot->Put(c.spare);
    c.spare = m;
    m = Magazine{pHead, pTail, nCount};
}

std::int64_t TClibThreadBlocks::Outstanding() const {
    if (m_nSlot < 0) return 0;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    std::int64_t n = registry.retired[m_nSlot];
    for (const TClibThreadChains* pThread : registry.threads)
        n += pThread->chains[m_nSlot].nOutstanding.load(std::memory_order_relaxed);
    return n;
}

void TClibThreadBlocks::Forget() {
    m_pDepot->Clear();
    m_nGeneration.fetch_add(1, std::memory_order_acq_rel);
}
